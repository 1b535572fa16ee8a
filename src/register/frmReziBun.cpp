/*
 * Edits a numbered set of receipt messages in memory and writes them to the database only on the
 * saving way out. The constructor builds the widgets, loads the messages, and ends in the list
 * state. A click on a title moves to the edit state, where the boxes hold a working copy;
 * deciding, deleting or backing out returns to the list. miEditNo tells the two states apart, zero
 * meaning list, and the enabled flags of the boxes, rows, bar and buttons are switched along with
 * it.
 */
#include "register/frmReziBun.h"

#include "common/basTidewell.h"
#include "common/commandrow.h"
#include "common/gridnavigator.h"
#include "common/helpers.h"
#include "common/lengthmessage.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/typedlimit.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "register/contracts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

constexpr int kRows = 10;
constexpr int kTop = 52;
constexpr int kRowHeight = 30;
// The bar's value is the message number shown in the bottom row, so its lowest value equals the
// number of rows.
constexpr int kBarMin = 10;
constexpr quint32 kDefaultColour = 0xC0C0FF;
constexpr quint32 kEditColour = 0xFFFF00;

// The parameter hides the function of the same name, which is why the body calls it with a leading
// ::. The parent owns the label.
QLabel* heading(QWidget* parent, const QString& text, const QRect& place) {
    auto* l = new CaptionLabel(text, parent);
    ::place(l, place);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return l;
}

}  // namespace

frmReziBun::frmReziBun() {
    setObjectName(frmReziBunContract::screen);
    setWindowTitle(QStringLiteral("レシート文面登録"));
    placeFixedSize(this, 840, 450);
    setChecksCanUnload(true);

    heading(this, QStringLiteral("レシートタイトル"), QRect(60, 8, 356, 40));
    heading(this, QStringLiteral("通常使う     文面"), QRect(424, 8, 76, 40));
    for (int i = 1; i <= kRows; ++i) {
        Row& r = m_rows[i];
        const int y = kTop + (i - 1) * kRowHeight;
        // Siblings created later lie on top in Qt, so the background must come before the number
        // and title it sits behind. The default mark follows its own background for the same
        // reason, and so receives the clicks.
        r.back = new QLabel(this);
        r.back->setObjectName(controlName(QStringLiteral("lblBack"), i));
        ::place(r.back, 16, y, 400, kRowHeight - 2);
        r.id = new QLabel(this);
        r.id->setObjectName(controlName(QStringLiteral("lblID"), i));
        ::place(r.id, 16, y, 40, kRowHeight - 2);
        r.id->setAlignment(Qt::AlignCenter);
        auto* name = new ClickLabel(this);
        name->setObjectName(controlName(QStringLiteral("lblName"), i));
        ::place(name, 60, y, 356, kRowHeight - 2);
        name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        name->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        name->setCursor(Qt::PointingHandCursor);
        connect(name, &ClickLabel::clicked, this, [this, i] { openMessage(i); });
        r.name = name;
        r.defaultBack = new QLabel(this);
        r.defaultBack->setObjectName(controlName(QStringLiteral("lblDefaultBack"), i));
        ::place(r.defaultBack, 424, y, 76, kRowHeight - 2);
        r.defaultBack->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        auto* mark = new ClickLabel(this);
        mark->setObjectName(controlName(QStringLiteral("lblDefault"), i));
        ::place(mark, 424, y, 76, kRowHeight - 2);
        mark->setAlignment(Qt::AlignCenter);
        connect(mark, &ClickLabel::clicked, this, [this, i] { markDefault(i); });
        r.mark = mark;
    }
    m_bar =
        listScrollBar(this, QStringLiteral("vsbBar"), QRect(506, kTop, 20, kRows * kRowHeight - 2),
                      kBarMin, 99, 9, [this] { mprcDispList(); });

    // The edit area; Tab and the arrows go round its six boxes.
    auto* grid = new GridNavigator(this, {.enterWraps = true, .upDownWraps = true});
    auto* titleCaption = new QLabel(QStringLiteral("レシートタイトル"), this);
    ::place(titleCaption, 548, kTop, 276, 20);
    auto* textCaption = new QLabel(QStringLiteral("レシート文面"), this);
    ::place(textCaption, 548, kTop + 62, 276, 20);
    // Box 0 is the title and boxes 1 to 5 are the text lines, so line k of a message, counted from
    // 0, belongs to box k + 1.
    for (int b = 0; b < 6; ++b) {
        auto* e = new QLineEdit(this);
        e->setObjectName(b == 0 ? QStringLiteral("txtTitle")
                                : QStringLiteral("txtBunmen%1").arg(b));
        ::place(e, 548, b == 0 ? kTop + 22 : kTop + 84 + (b - 1) * 32, 276, 26);
        limitTypedChars(e, kReziBunUnits);
        e->setEnabled(false);
        m_boxes[b] = e;
        grid->addField(e, [this, b] { return checkLength(b); });
    }
    // Focus landing here goes on to the title while a message is open. In the list state the boxes
    // are disabled and cannot take focus, so it goes to the screen's own holder. The tab reason
    // makes the line edit select its text.
    new FocusHolder(this, QStringLiteral("PicFocus3"), [this](Qt::FocusReason) {
        if (m_boxes[0]->isEnabled())
            m_boxes[0]->setFocus(Qt::TabFocusReason);
        else
            focusHolder()->setFocus(Qt::OtherFocusReason);
    });

    const CommandRow keys(this, {.first = QRect(16, 388, 150, 44), .pitch = 162, .pointSize = 11},
                          {{"F1", QStringLiteral("決　　定")},
                           {"F2"},
                           {"F3", QStringLiteral("削　　除")},
                           {"F4", QStringLiteral("登録せず戻　　る")},
                           {"ESC", QStringLiteral("登録して戻　　る")}});
    m_decide = keys.button("F1");
    m_delete = keys.button("F3");
    m_save = keys.button("ESC");
    keys.onPress("F1", [this] { decide(); });
    keys.onPress("F3", [this] { deleteMessage(); });
    keys.onPress("F4", [this] { leaveWithoutSaving(); });
    keys.onPress("ESC", [this] { saveAndLeave(); });

    // A fresh screen each opening: nothing of an earlier one, the default included, shows.
    m_messages = loadReceiptMessages(*gcnDB);
    // Needs the bar, rows, boxes and buttons to exist and the messages to be loaded, since it
    // redraws the list from them.
    backToList();
}

// With the bar at 10, rows 1 to 10 show messages 1 to 10; at 99, row 1 gives 99 + 1 - 10 = 90 and
// row 10 gives 99.
int frmReziBun::slotOfRow(int i) const { return m_bar->value() + i - kBarMin; }

void frmReziBun::mprcDispList() {
    for (int i = 1; i <= kRows; ++i) {
        const int n = slotOfRow(i);
        Row& r = m_rows[i];
        r.id->setText(QString::number(n));
        r.name->setText(m_messages.mtReziBun[n].Title);
        // A message without a title cannot be clicked as the default. The stored title counts, not
        // the text in the box, so a new message becomes markable only after it has been decided.
        r.mark->setEnabled(!m_messages.mtReziBun[n].Title.isEmpty());
        const bool isDefault = n == m_messages.defaultNo;
        setFilled(r.defaultBack, isDefault, kDefaultColour);
        r.mark->setText(isDefault ? QStringLiteral("設定") : QString());
        setFilled(r.back, n == miEditNo, kEditColour);
    }
}

void frmReziBun::openMessage(int i) {
    // Set before the redraw below, which fills the background of the row whose number matches.
    miEditNo = slotOfRow(i);
    const typReziBun& s = m_messages.mtReziBun[miEditNo];
    m_boxes[0]->setText(s.Title);
    for (int k = 0; k < 5; ++k) m_boxes[k + 1]->setText(s.Text[k]);
    // Must come before the focus call, because a disabled box does not accept focus.
    for (QLineEdit* e : m_boxes) e->setEnabled(true);
    m_decide->setEnabled(true);
    m_delete->setEnabled(true);
    m_save->setEnabled(false);
    m_boxes[0]->setFocus(Qt::OtherFocusReason);
    // Locking the titles and the bar keeps another message from replacing the text being typed and
    // keeps the edited row in view.
    for (int r = 1; r <= kRows; ++r) m_rows[r].name->setEnabled(false);
    m_bar->setEnabled(false);
    mprcDispList();
}

void frmReziBun::markDefault(int i) {
    m_messages.defaultNo = slotOfRow(i);
    mprcDispList();
}

// Drops whatever is in the boxes, so a caller that wants to keep the text must store it first.
void frmReziBun::backToList() {
    for (QLineEdit* e : m_boxes) {
        e->clear();
        e->setEnabled(false);
    }
    miEditNo = 0;
    mprcDispList();
    for (int r = 1; r <= kRows; ++r) m_rows[r].name->setEnabled(true);
    m_bar->setEnabled(true);
    m_decide->setEnabled(false);
    m_delete->setEnabled(false);
    m_save->setEnabled(true);
}

bool frmReziBun::checkLength(int box) {
    if (gfunCheckByteLen(m_boxes[box]->text(), 0, kReziBunUnits)) return true;
    msgBox(tooLongMessage(kReziBunUnits), vbOKOnly | vbCritical, QStringLiteral("文字数エラー"));
    return false;
}

void frmReziBun::decide() {
    if (!m_decide->isEnabled() || miEditNo == 0) return;
    std::array<QString, 5> lines;
    for (int k = 0; k < 5; ++k) lines[k] = m_boxes[k + 1]->text();
    // Nothing is stored until the check passes; on failure the edit stays open with its text, and
    // the focus goes to the box the check names.
    if (const auto failure = checkReziBunEdit(m_boxes[0]->text(), lines)) {
        msgBox(failure->text, vbOKOnly | vbCritical, failure->title);
        m_boxes[failure->field]->setFocus(Qt::OtherFocusReason);
        return;
    }
    typReziBun& s = m_messages.mtReziBun[miEditNo];
    s.Title = m_boxes[0]->text();
    s.Text = lines;
    // An emptied default is no default any more, as after 削除: the save then asks for one.
    if (s.Title.isEmpty() && m_messages.defaultNo == miEditNo) m_messages.defaultNo = 0;
    backToList();
}

void frmReziBun::deleteMessage() {
    if (!m_delete->isEnabled() || miEditNo == 0) return;
    if (msgBox(QStringLiteral("文面を削除します。よろしいですか？"), vbYesNo | vbQuestion,
               QStringLiteral("削除確認")) != vbYes)
        return;
    // Only the contents are emptied; the slot stays, so the other messages keep their numbers.
    typReziBun& s = m_messages.mtReziBun[miEditNo];
    s.Title.clear();
    for (QString& t : s.Text) t.clear();
    if (m_messages.defaultNo == miEditNo) m_messages.defaultNo = 0;
    backToList();
}

void frmReziBun::leaveWithoutSaving() {
    // During an edit this abandons only the open message; a second press, now from the list,
    // leaves the screen and drops the changes decided earlier too.
    if (miEditNo != 0) {
        backToList();
        return;
    }
    leave();
}

void frmReziBun::saveAndLeave() {
    if (!m_save->isEnabled()) return;
    if (!hasDefaultMessage(m_messages)) {
        msgBox(QStringLiteral("通常使う文面をひとつ選択してください。"), vbOKOnly,
               QStringLiteral("デフォルト文面選択"));
        return;
    }
    // If the save does not succeed, the screen stays open with the edited messages still in
    // memory. The busy cursor lives only inside the lambda, so it ends with the write.
    if (!guardedSave([&] {
            BusyCursor busy;
            saveReceiptMessages(*gcnDB, m_messages);
        }))
        return;
    leave();
}
