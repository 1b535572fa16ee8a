/*
 * Shows the menu, whose pages are rows of TblMenuItem put on a fixed set of buttons, and carries
 * out the row behind each press. mprcShowMenu reads a page into mrsMenu and captions the buttons;
 * a click goes through act, which finds the row again in the same mrsMenu, so a page must be
 * loaded before a press can do anything. From there another page is shown, a screen opened by the
 * rules of kOpenRules, or the program ended. A hidden label's text can also press an item of page
 * 1 when the menu is activated again.
 */
#include "app/frmMain.h"

#include "app/apptitle.h"
#include "app/inifile.h"
#include "common/screenregistry.h"
#include "common/basTidewell.h"
#include "common/contracts.h"
#include "common/helpers.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "settings/contracts.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// Ties the Argument of a menu row to the screen it opens. Several keys may share a screen and
// differ only in the mode: frmDay opens frmResult2 with 1, frmMonth with 2.
struct OpenRule {
    const char* key;
    const char* screen;
    int resultMode;  // -1: giResultMode is left alone
};

// Menu keys compare exactly, case included; "frmGijyutu" (a report) and
// "frmGizyutu" (the services master) are different keys.
const OpenRule kOpenRules[] = {
    {"frmGijyutu", "frmResult1", 1},
    {"frmSyou", "frmResult1", 2},
    {"frmTan", "frmResult5", 3},
    {"frmDay", "frmResult2", 1},
    {"frmMonth", "frmResult2", 2},
    {"frmTime", "frmResult2", 3},
    {"frmWeekly", "frmResult2", 4},
    {"frmTantouM", "frmResult2", 5},
    {"frmResult3", "frmResult3", -1},
    {"frmResult4", "frmResult4", 1},
    {"frmTeisei", "frmResult4", 2},
    {"frmJob", "frmJob", -1},
    {"frmArea", "frmArea", -1},
    {"frmBunrui", "frmBunrui", -1},
    {"frmTantou", "frmTantou", -1},
    {"frmGizyutu", "frmGizyutu", -1},
    {"frmUser", "frmUser", -1},
    {"frmSystem", "frmSystem", -1},
    {"frmNebiki", "frmNebiki", -1},
    {"frmSyouhin", "frmSyouhin", -1},
    {"frmMail", "frmMail", -1},
    {"frmRestore", "frmRestore", -1},
    {"frmReziBun", "frmReziBun", -1},
    {"frmMasterOut", "frmMasterOut", -1},
    {"frmKikkake", "frmKikkake", -1},
    {"frmAppTitle", "frmAppTitle", -1},
    {"frmUriageNippou", "frmUriageNippou", -1},
    {"frmUketuke", "frmUketuke", -1},
    {"frmKokyakuSurch", "frmKokyakuSurch", -1},
};

const OpenRule* openRule(const QString& key) {
    for (const OpenRule& r : kOpenRules)
        if (key == QLatin1String(r.key)) return &r;
    return nullptr;
}

// The leading number of a text, as Val reads it.
int leadingNumber(const QString& text) {
    // Leading spaces are skipped and signs are not read: " 12a" gives 12, "-3" and "a1" give 0.
    int i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    int n = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        n = n * 10 + (text[i].unicode() - '0');
        any = true;
        // Bounds n well inside int: the last step taken starts from 32767 at most, so it ends at
        // 327679 at most.
        if (n > 32767) break;
    }
    return any ? n : 0;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QRect& geometry,
                        int pointSize) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    place(b, geometry);
    QFont f = ownType(b);
    f.setPointSize(pointSize);
    f.setBold(true);
    setType(b, f);
    b->setCursor(Qt::PointingHandCursor);
    b->hide();
    return b;
}

}  // namespace

frmMain::frmMain() {
    setObjectName(frmMainContract::screen);
    setWindowTitle(QStringLiteral("Main"));
    placeFixedSize(this, 800, 600);
    setChecksCanUnload(true);

    m_appFrame = new QFrame(this);
    m_appFrame->setObjectName(QStringLiteral("fraAppTitle"));
    place(m_appFrame, 20, 4, 760, 100);
    m_appTitle = new QLabel(QStringLiteral("美容室ルミサロ"), m_appFrame);
    m_appTitle->setObjectName(QStringLiteral("lblAppTitle"));
    {
        QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
        f.setPointSizeF(50.25);
        f.setBold(true);
        setType(m_appTitle, f);
        QPalette p = m_appTitle->palette();
        p.setColor(QPalette::WindowText, vbColor(255));
        m_appTitle->setPalette(p);
    }

    m_title = new QLabel(QStringLiteral("メインメニュー"), this);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    place(m_title, 20, 105, 760, 36);
    m_title->setAlignment(Qt::AlignCenter);
    {
        QFont f = ownType(m_title);
        f.setPointSize(18);
        f.setBold(true);
        setType(m_title, f);
    }

    // Stays hidden: a number put in its text makes onActivated press that item of page 1.
    m_jump = new QLabel(this);
    m_jump->setObjectName(frmMainContract::lblMenuJump);
    m_jump->hide();

    // The empty first entry lets the button number serve as index. These captions hold until
    // mprcShowMenu puts the table's texts over them.
    static const char* mainCaptions[] = {
        "",    "売上・カルテ登録", "ＤＭ発行・メール送信", "集計表・グラフ", "初期登録・特殊処理",
        "終了"};
    for (int n = 1; n <= 5; ++n) {
        m_main[n] = makeButton(this, controlName(QStringLiteral("MnuClick"), n),
                               QRect(200, 150 + (n - 1) * 86, 400, 72), 18);
        m_main[n]->setText(QString::fromUtf8(mainCaptions[n]));
        connect(m_main[n], &QPushButton::clicked, this, [this, n] { mnuClick(n); });
    }
    // Number 12, for instance, is the second in the right column: left 420, top 150 + 1 * 38 =
    // 188.
    for (int n = 1; n <= 21; ++n) {
        // Two columns of ten, the return button alone at the bottom right.
        const QRect g = n == 21 ? QRect(420, 545, 340, 40)
                                : QRect(n <= 10 ? 40 : 420, 150 + ((n - 1) % 10) * 38, 340, 34);
        m_sub[n] = makeButton(this, controlName(QStringLiteral("cmdClick"), n), g, 12);
        m_sub[n]->installEventFilter(this);
        connect(m_sub[n], &QPushButton::clicked, this, [this, n] { cmdClick(n); });
    }
    auto* shape = new QFrame(this);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setFrameStyle(QFrame::Box | QFrame::Plain);
    place(shape, 30, 144, 740, 392);
    shape->lower();
    m_decor << shape;
    // The lines run in pairs, left and right, after every second row of buttons: 3 and 4 both lie
    // at 146 + 2 * 76 = 298, from 30 and 410.
    for (int i = 1; i <= 8; ++i) {
        auto* line = new QFrame(this);
        line->setObjectName(QStringLiteral("Line%1").arg(i));
        line->setFrameStyle(QFrame::HLine | QFrame::Plain);
        place(line, 30 + (i - 1) % 2 * 380, 146 + ((i - 1) / 2 + 1) * 76, 360, 2);
        line->lower();
        m_decor << line;
    }

    connect(this, &Screen::activated, this, &frmMain::onActivated);
    setMenuScreen(this);
}

bool frmMain::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::FocusIn)
        if (auto* b = qobject_cast<QPushButton*>(obj)) paintFocus(b);
    return Screen::eventFilter(obj, ev);
}

// Repaints all 21 each time, so the button that had the highlight loses it without a focus-out
// event being handled.
void frmMain::paintFocus(QPushButton* focused) {
    for (int n = 1; n <= 21; ++n) {
        QPalette p = m_sub[n]->palette();
        p.setColor(QPalette::Button,
                   m_sub[n] == focused ? vbColor(0xFFFF00) : palette().color(QPalette::Window));
        m_sub[n]->setPalette(p);
    }
}

void frmMain::mprcShowMenu(qint16 page) {
    // Read before anything is hidden: should the query throw, the old page stays on screen with
    // its own rows.
    mrsMenu =
        gcnDB->query(QStringLiteral("SELECT * FROM TblMenuItem WHERE SwitchboardID = ?"), {page});
    m_page = page;
    for (int n = 1; n <= 21; ++n) m_sub[n]->hide();
    for (int n = 1; n <= 5; ++n) m_main[n]->hide();
    for (QFrame* d : m_decor) d->setVisible(page != 1);
    mrsMenu.moveFirst();
    // A page without a title row shows no title.
    m_title->setText(mrsMenu.findEqual(QStringLiteral("ItemNumber"), 0)
                         ? gfunNullToEmpty(mrsMenu[QStringLiteral("ItemText")])
                         : QString());
    const int last = page == 1 ? 5 : 21;
    for (int n = 1; n <= last; ++n) {
        // Every search starts from the top, so the rows may come in any order; a number without a
        // row leaves its button hidden.
        mrsMenu.moveFirst();
        if (!mrsMenu.findEqual(QStringLiteral("ItemNumber"), n)) continue;
        QPushButton* b = page == 1 ? m_main[n] : m_sub[n];
        b->setText(gfunNullToEmpty(mrsMenu[QStringLiteral("ItemText")]));
        b->show();
    }
}

void frmMain::mnuClick(int n) {
    guarded([&] { act(n, true); });
}

void frmMain::cmdClick(int n) {
    guarded([&] { act(n, false); });
}

// Does nothing when the page has no such row, or when its Command is null or unlisted.
void frmMain::act(int itemNumber, bool mainPage) {
    mrsMenu.moveFirst();
    if (!mrsMenu.findEqual(QStringLiteral("ItemNumber"), itemNumber)) return;
    const QVariant command = mrsMenu[QStringLiteral("Command")];
    const QString argument = gfunNullToEmpty(mrsMenu[QStringLiteral("Argument")]);
    switch (command.isNull() ? 0 : command.toInt()) {
    case 1: mprcShowMenu(qint16(leadingNumber(argument))); break;
    case 2: openScreen(argument, mainPage); break;
    case 3:
        if (!mainPage && argument == QLatin1String("1")) {
            if (Screen* s = createScreen(frmMasterOutContract::screen)) {
                setControlText(s, frmMasterOutContract::lblSelect, QStringLiteral("1"));
                s->setHidesMenu(true);
                s->showModeless();
            }
        }
        break;
    case 6:
        if (mainPage)
            mprcExit(*this);
        else
            endProgram(0);  // at once: no backup, no compaction
        break;
    default: break;
    }
}

QString frmMain::screenFor(const QString& key) {
    const OpenRule* rule = openRule(key);
    return rule ? QLatin1String(rule->screen) : QString();
}

// The rule and the screen are checked before any shared value changes, so a refused key leaves
// giResultMode, glID and gfrmUserCaller as they were. These are set before createScreen, so the
// new screen can already read them while it is built. From the main page only two keys are let
// through.
void frmMain::openScreen(const QString& argument, bool mainPage) {
    if (mainPage && argument != QLatin1String("frmUketuke") &&
        argument != QLatin1String("frmKokyakuSurch"))
        return;
    const OpenRule* rule = openRule(argument);
    if (!rule || !hasScreen(QLatin1String(rule->screen))) return;
    if (rule->resultMode >= 0) giResultMode = quint8(rule->resultMode);
    if (argument == QLatin1String("frmUser")) {
        glID = 0;
        gfrmUserCaller = this;
    }
    Screen* s = createScreen(QLatin1String(rule->screen));
    if (!s) return;
    // showModal returns when the editor closes, so the reload picks up a newly saved title; after
    // F4 it reads the old one again.
    if (argument == QLatin1String("frmAppTitle")) {
        s->showModal();
        mfunLoadTitle();
        return;
    }
    s->setHidesMenu(true);
    s->showModeless();
}

// Goes by the buttons on show rather than m_page. Esc counts as handled even if the item has no
// row.
bool frmMain::functionKey(int key) {
    if (key != Qt::Key_Escape) return false;
    // Esc is the exit on page 1, the return button (21) elsewhere.
    if (m_main[5]->isVisibleTo(this))
        mnuClick(5);
    else
        cmdClick(21);
    return true;
}

void frmMain::onActivated() {
    gbCanUnload = false;
    if (mbFirstActivate) {
        // Cleared before the question is asked, so that an activation caused by the message box
        // closing does not ask again.
        mbFirstActivate = false;
        if (mbAskRename) {
            mbAskRename = false;
            if (msgBox(QStringLiteral("ソフト名を変更しますか？"), vbYesNo | vbQuestion,
                       QStringLiteral("確認")) == vbYes) {
                if (Screen* s = createScreen(QStringLiteral("frmAppTitle"))) {
                    s->showModal();
                    mfunLoadTitle();
                }
            } else {
                guarded([&] { mfunSaveTitle(); });
            }
        }
        return;
    }
    if (m_jump->text().isEmpty()) return;
    const int n = leadingNumber(m_jump->text());
    // Emptied before the jump, so the next activation does not repeat it.
    m_jump->clear();
    guarded([&] { mprcShowMenu(1); });
    update();
    // mnuClick looks in the rows just loaded for page 1, so "2" acts like a click on its second
    // button. The exit, 5, cannot be reached this way.
    if (n >= 1 && n <= 4) mnuClick(n);
}

// Unlike the editor, the menu drops spaces at the ends of the stored name. The style comes before
// the centring because the font decides the label's size.
void frmMain::mfunLoadTitle() {
    // One reading of the file for the name and the look.
    const IniFile ini = IniFile::read(iniPath());
    m_appTitle->setText(trimSpaces(ini.value(QStringLiteral("AppTitle"), QStringLiteral("Name"))));
    // A blank title keeps the label's look; the start-up shows the product's name then.
    if (!m_appTitle->text().isEmpty()) applyTitleStyle(m_appTitle, ini);
    centreTitleLabel(m_appTitle, m_appFrame);
    m_appFrame->update();
    setAppTitle(m_appTitle->text());
}

void frmMain::mfunSaveTitle() { saveTitleLook(m_appTitle, iniPath()); }

QString frmMain::shownTitle() const { return m_appTitle->text(); }

// Changes the label only; neither the settings file nor setAppTitle is told.
void frmMain::setShownTitle(const QString& title) {
    m_appTitle->setText(title);
    centreTitleLabel(m_appTitle, m_appFrame);
}
