/*
 * Lets the user edit the program's title against a live preview, whose label holds the text, font
 * and colour that are saved. Typing in the box feeds the label, while F1 and F2 change its font
 * and colour through choosers that a caller can replace. The constructor connects all this first
 * and then loads the stored title. Until ESC has checked the text and written the label's look to
 * the settings file, changes live only in the preview, so F4 just leaves.
 */
#include "app/frmAppTitle.h"

#include "app/apptitle.h"
#include "app/inifile.h"
#include "common/basTidewell.h"
#include "common/commandrow.h"
#include "common/placement.h"
#include "common/helpers.h"
#include "common/lengthmessage.h"
#include "common/messages.h"
#include "common/typedlimit.h"
#include "common/widgets.h"

#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Used unless others are set. Each method turns Qt's own sign of a cancelled dialog into an empty
// result.
class DialogChoosers : public TitleChoosers {
public:
    std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) override {
        bool ok = false;
        // Qt's own dialogs, in Japanese whatever the desktop's theme would put instead
        // (GTK's speak the session's language).
        const QFont f = QFontDialog::getFont(&ok, initial, parent, QStringLiteral("フォント"),
                                             QFontDialog::DontUseNativeDialog);
        // On Cancel getFont returns the initial font, so only ok tells a cancel from choosing the
        // same font again.
        if (!ok) return std::nullopt;
        return f;
    }
    std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) override {
        const QColor c = QColorDialog::getColor(initial, parent, QStringLiteral("色の設定"),
                                                QColorDialog::DontUseNativeDialog);
        if (!c.isValid()) return std::nullopt;
        return c;
    }
};

DialogChoosers g_dialogs;
TitleChoosers* g_choosers = nullptr;

// Looked up at each use, so choosers set while an editor is open take effect at its next F1 or F2.
TitleChoosers& choosers() { return g_choosers ? *g_choosers : g_dialogs; }

// "Noto Sans CJK JP [GOOG]" names the face "Noto Sans CJK JP".
QString bareFamily(const QString& family) {
    // Qt adds the foundry in brackets when several foundries offer the same family; a name without
    // one is returned whole.
    const qsizetype foundry = family.indexOf(QLatin1String(" ["));
    return foundry < 0 ? family : family.left(foundry);
}

}  // namespace

void setTitleChoosers(TitleChoosers* c) { g_choosers = c; }

// Passes only a face that Qt lists for Japanese, compared without the foundry and whatever the
// case, so that "noto sans cjk jp" matches "Noto Sans CJK JP [GOOG]".
bool fontHasShiftJis(const QString& family) {
    for (const QString& f : QFontDatabase::families(QFontDatabase::Japanese))
        if (bareFamily(f).compare(family, Qt::CaseInsensitive) == 0) return true;
    return false;
}

frmAppTitle::frmAppTitle() {
    setObjectName(QStringLiteral("frmAppTitle"));
    setWindowTitle(QStringLiteral("ソフト名変更"));
    placeFixedSize(this, 800, 330);
    setChecksCanUnload(true);

    // The preview, framed as on the menu.
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("fraAppTitle"));
    place(m_frame, 20, 10, 760, 100);
    m_frame->setAutoFillBackground(true);
    m_title = new QLabel(QStringLiteral("美容室ルミサロ"), m_frame);
    m_title->setObjectName(QStringLiteral("lblAppTitle"));
    {
        QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
        f.setPointSizeF(50.25);
        f.setBold(true);
        f.setItalic(false);
        setType(m_title, f);
        QPalette p = m_title->palette();
        p.setColor(QPalette::WindowText, vbColor(255));
        m_title->setPalette(p);
    }

    auto* caption = new QLabel(QStringLiteral("ソフト名"), this);
    caption->setObjectName(QStringLiteral("lblAppTitleCaption"));
    place(caption, 40, 136, 90, 28);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("txtAppTitle"));
    place(m_text, 130, 134, 520, 32);
    // cmdESC_Click reads this limit back for its own check and message, so one change here covers
    // all three.
    m_text->setMaxLength(40);
    filterTypedText(m_text);
    {
        QFont f = ownType(m_text);
        f.setPointSize(14);
        setType(m_text, f);
    }
    // The preview follows the box; it is centred again only by a new font.
    auto follow = [this] {
        // adjustSize keeps the label's top left corner, so a longer text grows to the right.
        m_title->setText(m_text->text());
        m_title->adjustSize();
    };
    connect(m_text, &QLineEdit::textChanged, this, follow);
    connect(m_text, &QLineEdit::editingFinished, this, follow);

    m_check = new QLabel(QStringLiteral("フォントチェック用"), this);
    m_check->setObjectName(QStringLiteral("lblCheck"));
    m_check->hide();

    // Its blank key stays enabled, as the old screen had it.
    const CommandRow keys(this,
                          {.first = QRect(40, 220, 136, 70),
                           .pitch = 146,
                           .pointSize = 11,
                           .labelHeight = 18,
                           .blankDisabled = false},
                          {{"ESC", QStringLiteral("登録して戻　　る")},
                           {"F1", QStringLiteral("フォント\n変更")},
                           {"F2", QStringLiteral("文字色\n変更")},
                           {"F3"},
                           {"F4", QStringLiteral("登録せず戻　　る")}});
    // Numbers follow the order of the keys: ESC gets lblKey0, F4 gets lblKey4.
    int n = 0;
    for (const char* k : {"ESC", "F1", "F2", "F3", "F4"})
        keys.label(QLatin1String(k))->setObjectName(QStringLiteral("lblKey%1").arg(n++));
    connect(keys.button("ESC"), &QPushButton::clicked, this, &frmAppTitle::cmdESC_Click);
    connect(keys.button("F1"), &QPushButton::clicked, this, &frmAppTitle::cmdF1_Click);
    connect(keys.button("F2"), &QPushButton::clicked, this, &frmAppTitle::cmdF2_Click);
    connect(keys.button("F4"), &QPushButton::clicked, this, &frmAppTitle::cmdF4_Click);

    // The load.
    mfunLoadTitle();
    if (Screen* menu = menuScreen()) {
        QPalette p = m_frame->palette();
        p.setColor(QPalette::Window, menu->palette().color(menu->backgroundRole()));
        m_frame->setPalette(p);
    }
    // A first title cannot be left without saving.
    if (trimSpaces(m_title->text()).isEmpty()) keys.button("F4")->setEnabled(false);
}

bool frmAppTitle::mfunLoadTitle() {
    // One reading of the file for the name and the look.
    const IniFile ini = IniFile::read(iniPath());
    const QString name = ini.value(QStringLiteral("AppTitle"), QStringLiteral("Name"));
    m_text->setText(name);
    // An empty stored name leaves the empty box unchanged, so it sends no textChanged. Without
    // this line the label would keep its sample name, and the constructor would then leave F4
    // enabled.
    m_title->setText(name);
    applyTitleStyle(m_title, ini);
    centreTitleLabel(m_title, m_frame);
    setAppTitle(m_title->text());
    return true;
}

bool frmAppTitle::mfunSaveTitle() { return saveTitleLook(m_title, iniPath()); }

void frmAppTitle::cmdESC_Click() {
    // Taking the focus from the box ends its editing, so the label has followed before anything is
    // saved.
    focusHolder()->setFocus();
    const QString text = m_text->text();
    // The trimmed text serves this test only; leading and trailing spaces stay in the label that
    // is saved.
    if (trimSpaces(text).isEmpty()) {
        msgBox(QStringLiteral("ソフト名を入力してください。"), vbOKOnly | vbCritical,
               QStringLiteral("入力エラー"));
        m_text->setFocus();
        return;
    }
    if (!gfunCheckByteLen(text, 1, m_text->maxLength())) {
        msgBox(tooLongMessage(m_text->maxLength(), QStringLiteral("ソフト名"), 1),
               vbOKOnly | vbCritical, QStringLiteral("文字数エラー"));
        m_text->setFocus();
        return;
    }
    // A file that cannot be written is told, and the editor stays open with the text.
    bool saved = false;
    if (!guarded([&] { saved = mfunSaveTitle(); }) || !saved) return;
    leave();
}

// The preview changes only after the chosen face has passed the check. Family, size, weight and
// slant are then copied into the label's present font, so its other attributes stay and an
// underline chosen in the dialog is ignored.
void frmAppTitle::cmdF1_Click() {
    focusHolder()->setFocus();
    // The dialog offers and answers the title's type as it is set, not as it is drawn.
    const std::optional<QFont> chosen = choosers().chooseFont(this, ownType(m_title));
    if (!chosen) return;
    const QString face = chosen->family();
    setType(m_check, QFont(face));
    if (!fontHasShiftJis(face)) {
        msgBox(QStringLiteral("使用不可のフォントです。"), vbOKOnly | vbExclamation,
               QStringLiteral("選択エラー"));
        return;
    }
    QFont f = ownType(m_title);
    f.setFamily(face);
    // A font sized in pixels answers -1 here; the label then keeps its old size.
    if (chosen->pointSizeF() > 0) f.setPointSizeF(chosen->pointSizeF());
    f.setBold(chosen->bold());
    f.setItalic(chosen->italic());
    setType(m_title, f);
    centreTitleLabel(m_title, m_frame);
    m_frame->update();
}

void frmAppTitle::cmdF2_Click() {
    focusHolder()->setFocus();
    const std::optional<QColor> chosen =
        choosers().chooseColour(this, m_title->palette().color(QPalette::WindowText));
    if (!chosen) return;
    QPalette p = m_title->palette();
    p.setColor(QPalette::WindowText, *chosen);
    m_title->setPalette(p);
    m_frame->update();
}

// The file still holds the last saved title, which the menu reads again once this editor closes.
void frmAppTitle::cmdF4_Click() {
    focusHolder()->setFocus();
    leave();
}
