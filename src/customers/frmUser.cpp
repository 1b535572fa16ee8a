/*
 * Runs the customer registration screen from its locked, empty state through a new number or a
 * loaded customer to saving, deleting or cancelling. The constructor builds the widgets and
 * start() reads the data, so a screen can be built ahead of its use. miMode (1 new, 2 stored),
 * m_loadedId and mlPoint remember what the boxes were filled from; form() gathers them with the
 * box contents into one UserForm, which checkAndSave() checks and stores. cancel() leads back to
 * the locked state or closes the screen. Other screens are reached through globals such as glID,
 * glPickedUser and gfrmCaller, set before they open.
 */
#include "customers/frmUser.h"

#include "common/placement.h"
#include "common/inputmode.h"
#include "common/vbformat.h"
#include "common/basTidewell.h"
#include "common/gridnavigator.h"
#include "common/helpers.h"
#include "common/imecapture.h"
#include "common/kanaconv.h"
#include "common/era.h"
#include "common/frmCalendar.h"
#include "common/lengthmessage.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/typedlimit.h"
#include "common/widgets.h"
#include "customers/birthdate.h"
#include "customers/contracts.h"
#include "customers/handback.h"
#include "customers/numbers.h"
#include "customers/storedphoto.h"
#include "customers/usercascade.h"
#include "customers/referrallist.h"
#include "customers/usercheck.h"
#include "customers/userphoto.h"
#include "customers/zipentry.h"
#include "customers/userrecord.h"
#include "data/connection.h"
#include "settings/contracts.h"
#include "pickers/frmMasterSelect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kValueError = QStringLiteral("入力値エラー");
const QString kLengthError = QStringLiteral("文字数エラー");
const QString kMenuReturn = QStringLiteral("メ ニ ュ ーへ 戻 る");
const QString kDetailReturn = QStringLiteral("登録せず戻　　る");
constexpr int kChosen = 0xFFFF00;

// The year box's two shapes share their right edge, next to "年".
const QRect kYearWide(twips(5040), 350, twips(615), 24);
// Both shapes end at 5655 twips (5040 + 615 and 5280 + 375), so a change to one needs the matching
// change to the other.
const QRect kYearNarrow(twips(5280), 350, twips(375), 24);

bool isDigitBox(const QObject* o) { return o->property("digitsOnly").toBool(); }

// Works on the digits without the sign, from the right: 1234567 becomes 1234,567 and then
// 1,234,567. A minus is put back at the end, so -1234 gives -1,234 and -123 gets no stray
// separator.
QString grouped(qint64 v) {
    QString digits = QString::number(v < 0 ? -v : v);
    for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
    return v < 0 ? QStringLiteral("-") + digits : digits;
}

// Holds at most one screen built by prepare() until open() hands it out.
ScreenAhead<frmUser> g_prepared;

}  // namespace

frmUser::frmUser() : frmUser(true) {}

// With reading false the widgets are built without touching the database, and start() has to run
// before the screen is used.
frmUser::frmUser(bool reading) {
    setObjectName(frmUserContract::screen);
    setWindowTitle(QStringLiteral("お客様登録"));
    placeFixedSize(this, 800, 600);
    // Only the screen's own return, 登録 and 取消 unload it.
    setChecksCanUnload(true);

    m_keys = CommandRow(this, {.first = QRect(4, 20, 76, 44), .pitch = 79, .pointSize = 9},
                        {{"ESC", kMenuReturn},
                         {"F1", QStringLiteral("登　　録")},
                         {"F2", QStringLiteral("取　　消")},
                         {"F3", QStringLiteral("来店履歴")},
                         {"F4", QStringLiteral("削　　除")},
                         {"F5", QStringLiteral("新　　規（空番号）")},
                         {"F6", QStringLiteral("新　　規（末尾）")},
                         {"F7", QStringLiteral("修正カナから")},
                         {"F8", QStringLiteral("修正番号から")},
                         {"F9", QStringLiteral("ＣＳＶ出力")}});
    // These three carry names of their own, and functionKey() reaches their buttons through
    // m_keys.
    m_keys.button("F6")->setObjectName(QStringLiteral("cmdNew"));
    m_keys.button("F7")->setObjectName(controlName(QStringLiteral("cmdSurch"), 1));
    m_keys.button("F8")->setObjectName(controlName(QStringLiteral("cmdSurch"), 2));
    connect(m_keys.button("ESC"), &QPushButton::clicked, this, [this] { leave(); });
    m_keys.onPress("F1", [this] { registerCustomer(); });
    m_keys.onPress("F2", [this] { cancel(); });
    m_keys.onPress("F5", [this] { takeNewNumber(true); });
    m_keys.onPress("F6", [this] { takeNewNumber(false); });
    m_keys.onPress("F3", [this] { showHistory(); });
    m_keys.onPress("F4", [this] { deleteCustomer(); });
    m_keys.onPress("F9", [this] { exportCsv(); });
    m_keys.onPress("F7", [this] { loadCustomer(1); });
    m_keys.onPress("F8", [this] { loadCustomer(2); });

    caption(QStringLiteral("会員番号"), QRect(8, 80, 70, 24));
    txtID = edit("txtID", QRect(80, 80, 100, 24), 9, true);
    caption(QStringLiteral("現在ポイント"), QRect(200, 80, 90, 24));
    txtPoint = edit("txtPoint", QRect(292, 80, 100, 24), 11, true);
    txtPoint->setAlignment(Qt::AlignRight);
    caption(QStringLiteral("初回来店日"), QRect(410, 80, 80, 24));
    // The first visit is chosen in the calendar, which writes its answer into this button.
    auto* first = new ClickLabel(this);
    first->setObjectName(frmUserContract::lblFirst);
    place(first, 492, 80, 130, 24);
    first->setFrameStyle(QFrame::Panel | QFrame::Raised);
    connect(first, &ClickLabel::clicked, this, [this] { chooseFirstVisit(); });
    lblFirst = first;
    // showCustomer() alone fills it, so it keeps the loaded name while txtName is being edited.
    lblName = new QLabel(this);
    lblName->setObjectName(frmUserContract::lblName);
    lblName->hide();

    caption(QStringLiteral("お客様名"), QRect(8, 110, 70, 24));
    txtName = edit("txtName", QRect(80, 110, 250, 24), 40);
    buildGroup(m_sex, "picSex", "lblSex", {QStringLiteral("男性"), QStringLiteral("女性")},
               QRect(340, 110, 120, 24));
    buildGroup(m_marry, "picMarry", "lblMarry", {QStringLiteral("既婚"), QStringLiteral("未婚")},
               QRect(470, 110, 120, 24));
    caption(QStringLiteral("カナ"), QRect(8, 140, 70, 24));
    // A reading is measured as it is stored, in half-width katakana.
    txtKana = edit("txtKana", QRect(80, 140, 250, 24), 20, false, TypedMeasure::HalfWidthKana);
    setInputMode(txtKana, InputMode::HalfKana);
    // The two mail choices end before the figures' column at 640.
    caption(QStringLiteral("ＤＭ発行"), QRect(340, 140, 62, 24));
    buildGroup(m_dm, "picDM", "lblDM", {QStringLiteral("要"), QStringLiteral("不要")},
               QRect(404, 140, 80, 24));
    caption(QStringLiteral("メール送信"), QRect(492, 140, 72, 24));
    buildGroup(m_dmMail, "picDMMail", "lblDMMail", {QStringLiteral("要"), QStringLiteral("不要")},
               QRect(566, 140, 70, 24));

    caption(QStringLiteral("郵便番号"), QRect(8, 170, 70, 24));
    txtZip1 = edit("txtZip1", QRect(80, 170, 40, 24), 3, true);
    caption(QStringLiteral("－"), QRect(122, 170, 14, 24));
    txtZip2 = edit("txtZip2", QRect(138, 170, 50, 24), 4, true);
    cmdZip = new QPushButton(QStringLiteral("住所から郵便番号検索"), this);
    cmdZip->setObjectName(QStringLiteral("cmdZip"));
    place(cmdZip, 200, 170, 170, 24);
    caption(QStringLiteral("住所１"), QRect(8, 200, 70, 24));
    txtAddress1 = edit("txtAddress1", QRect(80, 200, 420, 24), 50);
    caption(QStringLiteral("住所２"), QRect(8, 230, 70, 24));
    txtAddress2 = edit("txtAddress2", QRect(80, 230, 420, 24), 50);
    // Lies over the address boxes while shown, hence hidden at the start; m_zip is given it
    // together with the boxes it serves.
    dblZip = new QListWidget(this);
    dblZip->setObjectName(QStringLiteral("dblZip"));
    place(dblZip, 80, 200, 420, 120);
    dblZip->hide();

    caption(QStringLiteral("ＴＥＬ１"), QRect(8, 260, 70, 24));
    txtTel = edit("txtTel", QRect(80, 260, 120, 24), 13);
    caption(QStringLiteral("ＴＥＬ２"), QRect(208, 260, 60, 24));
    txtTel2 = edit("txtTel2", QRect(270, 260, 120, 24), 13);
    caption(QStringLiteral("携帯"), QRect(398, 260, 40, 24));
    txtKeitai = edit("txtKeitai", QRect(440, 260, 120, 24), 13);
    // Telephones and mail addresses are typed with the input method off.
    for (QLineEdit* e : {txtTel, txtTel2, txtKeitai}) setInputMode(e, InputMode::Off);
    for (int i = 1; i <= 2; ++i) {
        // Slots 1 and 2 are used, which makes 3 - i the other box.
        chkMail[i] =
            new QCheckBox(i == 1 ? QStringLiteral("メール１") : QStringLiteral("メール２"), this);
        chkMail[i]->setObjectName(controlName(QStringLiteral("chkMail"), i));
        place(chkMail[i], 8, 260 + 30 * i, 72, 24);
        // At most one address is the one mail goes to.
        connect(chkMail[i], &QCheckBox::clicked, this, [this, i] {
            // The clicked signal comes from the user's own action, so the setChecked() calls in
            // showCustomer() and clearItems() do not pass through here.
            if (chkMail[i]->isChecked()) chkMail[3 - i]->setChecked(false);
        });
    }
    txtMail = edit("txtMail", QRect(80, 290, 420, 24), 50);
    txtMail2 = edit("txtMail2", QRect(80, 320, 420, 24), 50);
    for (QLineEdit* e : {txtMail, txtMail2}) setInputMode(e, InputMode::Off);

    caption(QStringLiteral("生年月日"), QRect(8, 350, 70, 24));
    // The captions must keep the order of the Gengou enum: an entry's position, counted from 1, is
    // used directly as the era value.
    buildGroup(m_gengou, "picGengou", "lblGengou",
               {QStringLiteral("明治"), QStringLiteral("大正"), QStringLiteral("昭和"),
                QStringLiteral("平成"), QStringLiteral("西暦")},
               QRect(80, 350, 250, 24));
    // Four digits for a Western year; the era shape takes two (see eventFilter).
    txtY = edit("txtY", kYearNarrow, 4, true);
    caption(QStringLiteral("年"), QRect(378, 350, 16, 24));
    txtM = edit("txtM", QRect(396, 350, 25, 24), 2, true);
    caption(QStringLiteral("月"), QRect(422, 350, 16, 24));
    txtD = edit("txtD", QRect(440, 350, 25, 24), 2, true);
    caption(QStringLiteral("日"), QRect(466, 350, 16, 24));
    caption(QStringLiteral("（"), QRect(484, 350, 14, 24));
    txtOld = edit("txtOld", QRect(498, 350, 25, 24), 2, true);
    caption(QStringLiteral("才）"), QRect(524, 350, 30, 24));

    // The three arrays run in step, one position per lookup. A click on any of the four labels
    // opens the same picker, which handles them together.
    const char* lookups[] = {"lblArea", "lblJob", "lblTantou", "lblKikkake"};
    const char16_t* lookupCaptions[] = {u"地域", u"職業", u"主担当者", u"きっかけ"};
    QLabel** lookupLabels[] = {&lblArea, &lblJob, &lblTantou, &lblKikkake};
    for (int i = 0; i < 4; ++i) {
        caption(QString::fromUtf16(lookupCaptions[i]), QRect(8 + 150 * i, 380, 60, 24));
        auto* l = new ClickLabel(this);
        l->setObjectName(QString::fromLatin1(lookups[i]));
        connect(l, &ClickLabel::clicked, this, [this] { chooseLookups(); });
        place(l, 70 + 150 * i, 380, 84, 24);
        l->setFrameStyle(QFrame::Panel | QFrame::Raised);
        l->setFitsText(true);  // a list's name of ten letters shows whole
        *lookupLabels[i] = l;
    }

    caption(QStringLiteral("紹介者"), QRect(8, 410, 70, 24));
    // A number, or the beginning of a kana reading to search by.
    // The referrer's boxes take characters; the name's 40 units are checked on Enter.
    txtSyoukai = edit("txtSyoukai", QRect(80, 410, 90, 24), 9, false, TypedMeasure::Characters);
    setInputMode(txtSyoukai, InputMode::HalfKana);
    txtSyoukaiName =
        edit("txtSyoukaiName", QRect(176, 410, 220, 24), 40, false, TypedMeasure::Characters);
    dblSyoukai = new QListWidget(this);
    dblSyoukai->setObjectName(QStringLiteral("dblSyoukai"));
    place(dblSyoukai, 176, 410, 220, 100);
    dblSyoukai->hide();
    caption(QStringLiteral("紹介した人"), QRect(410, 410, 80, 24));
    lblSyoukaiCnt = new QLabel(this);
    lblSyoukaiCnt->setObjectName(QStringLiteral("lblSyoukaiCnt"));
    place(lblSyoukaiCnt, 492, 410, 50, 24);
    cmdSyoukaiList = new QPushButton(QStringLiteral("一覧表示"), this);
    cmdSyoukaiList->setObjectName(QStringLiteral("cmdSyoukaiList"));
    place(cmdSyoukaiList, 546, 410, 76, 24);
    connect(cmdSyoukaiList, &QPushButton::clicked, this, [this] {
        focusHolder()->setFocus(Qt::OtherFocusReason);
        const auto show = [this](qint32) {
            // Makes loadCustomer() take the number already in glPickedUser. It is switched off
            // again straight after, or the next 修正 key would skip its picker.
            mbDirectLoad = true;
            loadCustomer(1);
            mbDirectLoad = false;
        };
        openReferralList(lblSyoukaiCnt->text(), txtID->text(),
                         {.checkAndSave = [this] { return checkAndSave(); }, .show = show});
    });

    for (int i = 0; i < 3; ++i) {
        lblFreeTitle[i] = new QLabel(this);
        lblFreeTitle[i]->setObjectName(QStringLiteral("lblUser%1").arg(i + 1));
        place(lblFreeTitle[i], 8 + 205 * i, 440, 200, 20);
        cboFree[i] = new QComboBox(this);
        cboFree[i]->setObjectName(QStringLiteral("cboFree%1").arg(i + 1));
        cboFree[i]->setEditable(true);
        // Qt must not add typed text to the rows by itself; checkAndSave() extends the lists once
        // the customer is stored.
        cboFree[i]->setInsertPolicy(QComboBox::NoInsert);
        place(cboFree[i], 8 + 205 * i, 460, 200, 24);
    }

    caption(QStringLiteral("備考"), QRect(8, 494, 70, 24));
    txtBikou = new QPlainTextEdit(this);
    txtBikou->setObjectName(QStringLiteral("txtBikou"));
    place(txtBikou, 80, 494, 420, 90);
    caption(QStringLiteral("連名発行"), QRect(510, 494, 70, 24));
    buildGroup(m_renmei, "picRenmei", "lblRenmei",
               {QStringLiteral("する"), QStringLiteral("しない")}, QRect(580, 494, 110, 24));
    caption(QStringLiteral("連名グループ"), QRect(510, 524, 90, 24));
    cmdFamilyList = new QPushButton(QStringLiteral("一覧表示"), this);
    cmdFamilyList->setObjectName(QStringLiteral("cmdFamilyList"));
    place(cmdFamilyList, 604, 524, 76, 24);
    connect(cmdFamilyList, &QPushButton::clicked, this, [this] { showFamily(); });

    auto figure = [this](const QString& title, const char* name, int y) {
        caption(title, QRect(640, y, 90, 20));
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        place(l, 640, y + 20, 150, 20);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return l;
    };
    lblRaitenKaisuu = figure(QStringLiteral("来店回数"), "lblRaitenKaisuu", 80);
    lblSaisyuuRaiten = figure(QStringLiteral("最終来店日"), "lblSaisyuuRaiten", 124);
    lblUpdate = figure(QStringLiteral("データ更新日"), "lblUpdate", 168);
    lblPicUpdate = figure(QStringLiteral("画像更新日"), "lblPicUpdate", 212);
    // The photo area, 2505 × 3000 twips, with its three commands in a row below it.
    const QRect photoArea(625, 256, twips(2505), twips(3000));
    auto photoButton = [this, photoArea](const QString& text, const char* name, int i) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        place(b, photoArea.x() + 56 * i, photoArea.bottom() + 4, 55, 28);
        QFont f = ownType(b);
        f.setPointSize(8);
        setType(b, f);
        return b;
    };
    cmdPicRead = photoButton(QStringLiteral("画像取込"), "cmdPicRead", 0);
    cmdPicMuki = photoButton(QStringLiteral("90度回転"), "cmdPicMuki", 1);
    cmdPicCls = photoButton(QStringLiteral("画像消去"), "cmdPicCls", 2);
    // The photo part is given pointers to msPicExt, mlMuki and m_picUpdate, the same members that
    // clearItems() resets and form() reads. They have to stay members of this screen for as long
    // as it lives.
    m_photo = new UserPhoto(this, photoArea, {lblPicUpdate, cmdPicRead, cmdPicMuki, cmdPicCls},
                            {&msPicExt, &mlMuki, &m_picUpdate});

    // Readings of the name are kept in half-width form; an emptied name empties them.
    gprcImeCapture(txtName, txtKana, vbNarrow);
    connect(txtName, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty()) txtKana->clear();
    });
    // Leaving the points shows them separated; any other text stays as typed.
    connect(txtPoint, &QLineEdit::editingFinished, this, [this] {
        // The limits match those of checkPoint(), so a number outside them stays as typed for that
        // check to report. 12345 turns into 12,345.
        if (const auto v = parsePoints(txtPoint->text()); v && *v >= -99999999 && *v <= 999999999)
            txtPoint->setText(grouped(*v));
    });
    m_zip = new ZipCodeEntry(
        this, {txtZip1, txtZip2, txtAddress1, txtAddress2, dblZip, m_dm.frame, cmdZip});
    // Comes after all boxes have been made, since it registers their pointers for Enter, Tab and
    // the checks.
    buildNavigation();
    if (reading) start();
}

// Does the reading that the constructor leaves out for a prepared screen. It needs an open gcnDB.
void frmUser::start() {
    for (int i = 0; i < 3; ++i) {
        lblFreeTitle[i]->setText(gfunNullToEmpty(gsFreeName[i]));
        msFreeList[i] = readFreeList(*gcnDB, i + 1);
    }
    m_zip->openDirectory();
    // The shop's code goes into nearly all later customer queries, so it is read before any
    // customer can be loaded.
    mlTenpoCD = gcnDB->scalar(QStringLiteral("SELECT System_Tenpo FROM TblSystem")).toInt();
    // Has to follow the reading of the free lists, because clearItems() fills the three combos
    // from msFreeList.
    lockScreen();
    // What the opener asked for is carried out when the screen first becomes active. Later
    // activations, such as the return from a dialog, must not load the customer again over what
    // has been typed.
    connect(this, &Screen::activated, this, [this] {
        if (!mbFirstActivate) return;
        mbFirstActivate = false;
        onFirstActivation();
    });
}

void frmUser::prepare() {
    // A second call changes nothing while a screen is still waiting.
    if (g_prepared.held()) return;
    auto* screen = new frmUser(false);
    screen->create();
    g_prepared.hold(screen);
}

// The database is read at this point and not in prepare(), so a screen that has waited still opens
// with the current lists.
frmUser* frmUser::open() { return g_prepared.take(&frmUser::start); }

void frmUser::warmUp() {
    // The save converts the reading.
    warmKanaConversion();
    if (!gcnDB) return;  // the screen reads its lists and the shop as it opens
    // The default constructor runs start(), which uses gcnDB without a test of its own; hence the
    // return above when there is no connection.
    frmUser screen;
    drawOffScreen(&screen);
    // The return key as the board's detail cell shows it.
    QPushButton* esc = screen.m_keys.button("ESC");
    esc->setText(kDetailReturn);
    drawOffScreen(esc);
}

QLabel* frmUser::caption(const QString& text, const QRect& geometry) {
    auto* l = new QLabel(text, this);
    place(l, geometry);
    return l;
}

// Makes a box with its length limit and this screen's event filter. A digit box also carries the
// property that eventFilter() tests before it lets a key through.
QLineEdit* frmUser::edit(const char* name, const QRect& geometry, int maxUnits, bool digitsOnly,
                         TypedMeasure measure) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    place(e, geometry);
    limitTyped(e, maxUnits, measure);
    if (digitsOnly) {
        e->setProperty("digitsOnly", true);
        // Digits typed with the input method on, or pasted, count as typed.
        connect(e, &QLineEdit::textChanged, e, [e](const QString& t) {
            const QString half = halfWidthDigits(t);
            // setText() below sends textChanged again; on that second pass the text is already
            // half-width and the handler ends here.
            if (half == t) return;
            // setText() puts the caret at the end, so its place is remembered for someone
            // correcting the middle of a number.
            const int at = e->cursorPosition();
            e->setText(half);
            e->setCursorPosition(at);
        });
        setInputMode(e, InputMode::Digits);
    }
    e->installEventFilter(this);
    return e;
}

// Builds a row of labels that work as one choice. Entries count from 1 and a value of 0 means none
// chosen. The group is captured by reference in the click handlers, so it must be a member of the
// screen and not a temporary.
void frmUser::buildGroup(Group& g, const char* frame, const char* entry,
                         const QStringList& captions, const QRect& geometry) {
    g.frame = new QFrame(this);
    g.frame->setObjectName(QString::fromLatin1(frame));
    place(g.frame, geometry);
    // Reached by Enter, the arrows and a click on an entry; Tab passes over it.
    g.frame->setFocusPolicy(Qt::ClickFocus);
    g.frame->installEventFilter(this);
    g.count = int(captions.size());
    const int w = geometry.width() / g.count;
    for (int i = 1; i <= g.count; ++i) {
        auto* b = new LabelButton(
            g.frame, controlName(QString::fromLatin1(entry), i),
            controlName(QString::fromLatin1(entry) + QStringLiteral("Kubomi"), i), captions[i - 1]);
        place(b, (i - 1) * w, 0, w, geometry.height());
        b->setAlignment(Qt::AlignCenter);
        g.entries[i] = b;
        // The era takes its own path, because changing it also empties the year box and alters its
        // shape.
        connect(b, &LabelButton::clicked, this, [this, &g, i] {
            if (&g == &m_gengou)
                chooseGengou(i);
            else
                choose(g, i);
            g.frame->setFocus(Qt::MouseFocusReason);
        });
    }
}

// A group holding the focus shows a border on light grey; left, it is white without one. The
// colour is the frame's own palette, so the chosen entry's fill keeps showing through.
void frmUser::showGroupFocus(Group& g, bool focused) {
    g.frame->setFrameStyle(focused ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    g.frame->setAutoFillBackground(true);
    QPalette p = g.frame->palette();
    p.setColor(QPalette::Window, vbColor(focused ? 0xE0E0E0 : 0xFFFFFF));
    g.frame->setPalette(p);
}

// Marks one entry and unmarks the rest; 0 unmarks them all. The mail group also rules the two
// address check boxes: 1 enables them, 2 unticks and disables them, and 0 leaves them as they are.
void frmUser::choose(Group& g, int value) {
    g.value = value;
    for (int i = 1; i <= g.count; ++i) g.entries[i]->setChosen(i == value, vbColor(kChosen));
    if (&g == &m_dmMail && value != 0) {
        // Mail goes out only while it is wanted.
        for (int i = 1; i <= 2; ++i) {
            if (value == 2) chkMail[i]->setChecked(false);
            chkMail[i]->setEnabled(value == 1);
        }
    }
}

// For a choice made by the user. The year is emptied because the same figure means another year in
// another era: 5 is 1930 in 昭和 but 1993 in 平成. showCustomer() and yearFromAge() supply the year
// themselves and call choose() and setYearShape() instead.
void frmUser::chooseGengou(int gengou) {
    choose(m_gengou, gengou);
    txtY->clear();
    setYearShape(gengou == Seireki);
}

// The property is what limits the typed digits, read by eventFilter() at each key; the box's own
// limit stays at four for both shapes.
void frmUser::setYearShape(bool wide) {
    place(txtY, wide ? kYearWide : kYearNarrow);
    txtY->setProperty("yearDigits", wide ? 4 : 2);
}

void frmUser::buildNavigation() {
    // Up and Down are left out here because eventFilter() moves between the boxes by its own
    // table.
    m_grid = new GridNavigator(this, {.upDown = false});
    auto length = [this](QLineEdit* box, int limit) {
        return [this, box, limit] { return checkLength(box, limit); };
    };
    // This order is for Enter and differs from the tab order set below: the choice groups take
    // part here, while Tab passes over them.
    m_grid->addField(txtID, [this] { return checkId(); });
    m_grid->addField(txtPoint, [this] { return checkPoint(); });
    m_grid->addField(txtName, length(txtName, 40));
    m_grid->addField(m_sex.frame);
    m_grid->addField(m_marry.frame);
    m_grid->addField(txtKana, [this] {
        // The length counts in the half-width form, where a voiced letter such as ガ takes two
        // characters, so a reading can be longer than it looks in the box.
        if (gfunCheckByteLen(asHalfKanaMode(txtKana->text()), 0, 20)) return true;
        msgBox(tooLongMessage(20), vbOKOnly | vbCritical, kLengthError);
        return false;
    });
    m_grid->addField(m_dm.frame);
    m_grid->addField(m_dmMail.frame);
    m_grid->addField(txtZip1, [this] { return m_zip->enterZip1(); });
    m_grid->addField(txtZip2, [this] { return m_zip->enterZip2(); });
    m_grid->addField(txtAddress1, length(txtAddress1, 50));
    m_grid->addField(txtAddress2, length(txtAddress2, 50));
    m_grid->addField(txtTel, length(txtTel, 13));
    m_grid->addField(txtTel2, length(txtTel2, 13));
    m_grid->addField(txtKeitai, length(txtKeitai, 13));
    m_grid->addField(txtMail, length(txtMail, 50));
    m_grid->addField(txtMail2, length(txtMail2, 50));
    m_grid->addField(m_gengou.frame);
    m_grid->addField(txtY, [this] { return checkBirthPart(txtY); });
    m_grid->addField(txtM, [this] { return checkBirthPart(txtM); });
    m_grid->addField(txtD, [this] {
        // The age is worked out after the day has passed its check. No result leaves the age box
        // alone; an empty result, for an age outside 0 to 99, clears it.
        if (!checkBirthPart(txtD)) return false;
        if (const auto age =
                ageFromEntry(m_gengou.value, txtY->text(), txtM->text(), txtD->text(), today()))
            txtOld->setText(*age);
        return true;
    });
    m_grid->addField(txtOld, [this] {
        if (!checkBirthPart(txtOld)) return false;
        // Enter in the age box leads on through the picker for the four lookup labels, which puts
        // the focus into txtSyoukai when it is done.
        chooseLookups();
        return true;
    });
    m_grid->addField(txtSyoukai, [this] { return referrerEntered(); });
    // Installing the same filter once more moves it to the front, since Qt calls the filter
    // installed last first.
    txtSyoukai->installEventFilter(this);
    dblSyoukai->installEventFilter(this);
    connect(dblSyoukai, &QListWidget::itemDoubleClicked, this, [this] { takeReferrer(); });
    m_grid->addField(txtSyoukaiName, length(txtSyoukaiName, 40));
    for (QComboBox* c : cboFree) {
        m_grid->addField(c, [this, c] {
            if (gfunCheckByteLen(c->currentText(), 0, 40)) return true;
            msgBox(tooLongMessage(40), vbOKOnly | vbCritical, kLengthError);
            return false;
        });
    }
    m_grid->addField(m_renmei.frame);
    // Past the last field Enter goes into the remarks, which take Enter themselves:
    // this screen's filter sees it before the navigator's.
    m_renmei.frame->removeEventFilter(this);
    m_renmei.frame->installEventFilter(this);
    for (QComboBox* c : cboFree) c->installEventFilter(this);
    txtBikou->installEventFilter(this);

    setTabOrder(txtID, txtPoint);
    QWidget* order[] = {txtID,          txtPoint,       txtName,     txtKana,     txtZip1,
                        txtZip2,        cmdZip,         txtAddress1, txtAddress2, txtTel,
                        txtTel2,        txtKeitai,      chkMail[1],  txtMail,     chkMail[2],
                        txtMail2,       txtY,           txtM,        txtD,        txtOld,
                        txtSyoukai,     txtSyoukaiName, cboFree[0],  cboFree[1],  cboFree[2],
                        cmdSyoukaiList, cmdFamilyList,  txtBikou};
    // setTabOrder() places its second widget behind the first, so the pairs must be chained from
    // front to back.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

bool frmUser::checkLength(QLineEdit* box, int limit) {
    if (gfunCheckByteLen(box->text(), 0, limit)) return true;
    msgBox(tooLongMessage(limit), vbOKOnly | vbCritical, kLengthError);
    return false;
}

bool frmUser::checkId() {
    if (!digitsInRange(txtID->text(), 1, 999999999)) {
        msgBox(
            QStringLiteral("会員番号が正しくありません。\r\n1～999999999以内で入力してください。"),
            vbOKOnly | vbCritical, kValueError);
        return false;
    }
    // Can be dereferenced because the range check above has already read the same text as a
    // number.
    const qint64 id = *parseDigits(txtID->text());
    // A stored customer may keep its own number. A new customer, or a stored one whose number was
    // changed, must have one that is free.
    if (miMode == 2 && id == m_loadedId) return true;
    if (memberNumberTaken(*gcnDB, mlTenpoCD, id)) {
        msgBox(QStringLiteral("入力されたお客様番号はすでに使用されています。"),
               vbOKOnly | vbCritical, QStringLiteral("ＩＤ重複"));
        return false;
    }
    return true;
}

// These limits are repeated where the constructor regroups the points; change both together.
bool frmUser::checkPoint() {
    const auto v = parsePoints(txtPoint->text());
    if (v && *v >= -99999999 && *v <= 999999999) return true;
    msgBox(QStringLiteral(
               "ポイントが正しくありません。\r\n-99999999～999999999以内で入力してください。"),
           vbOKOnly | vbCritical, kValueError);
    return false;
}

// An empty part passes, as each part of the birth date may be unknown. The bounds start out as
// those of an era year, 1 to 99, and are replaced for the other boxes and for a Western year; the
// message quotes whichever pair applied.
bool frmUser::checkBirthPart(QLineEdit* box) {
    if (box->text().isEmpty()) return true;
    struct Bound {
        int min, max;
        const char16_t* what;
    } b{1, 99, u"年"};
    if (box == txtY && m_gengou.value == Seireki) b = {1868, 2099, u"年"};
    if (box == txtM) b = {1, 12, u"月"};
    if (box == txtD) b = {1, 31, u"日"};
    if (box == txtOld) b = {0, 99, u"年齢"};
    if (digitsInRange(box->text(), b.min, b.max)) return true;
    msgBox(QString::fromUtf16(b.what) +
               QStringLiteral("が正しくありません。\r\n%1～%2以内で入力してください。")
                   .arg(b.min)
                   .arg(b.max),
           vbOKOnly | vbCritical, kValueError);
    return false;
}

// Runs when the age box loses the focus and fills the year if it is still blank. An age of 43 with
// 10 May, entered on 9 May 2024, gives 1980, shown as 昭和 55, or as 1980 when 西暦 is chosen.
void frmUser::yearFromAge() {
    const auto y = yearFromAgeEntry(m_gengou.value, txtY->text(), txtOld->text(), txtM->text(),
                                    txtD->text(), today());
    if (!y) return;
    if (y->gengou != m_gengou.value) {
        // The era may differ from the one chosen, or none may be chosen yet. choose() sets it
        // without the emptying that chooseGengou() does, and the shape follows separately.
        choose(m_gengou, y->gengou);
        setYearShape(y->gengou == Seireki);
    }
    txtY->setText(y->gengou == Seireki ? QStringLiteral("%1").arg(y->year, 4, 10, QLatin1Char('0'))
                                       : QString::number(y->year));
}

// Focus events are acted on and then still passed to the base class. Key presses are tested from
// the special to the general: candidate list, choice groups, remarks, digit boxes and last the
// table of moves. A returned true swallows the key, so a digit refused by its box never reaches
// the later steps.
bool frmUser::eventFilter(QObject* obj, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (obj == txtOld) yearFromAge();
        // The candidates live only while the list has the focus.
        if (obj == dblSyoukai) {
            dblSyoukai->hide();
            dblSyoukai->setEnabled(false);
            dblSyoukai->clear();
            m_referrers.clear();
        }
        for (Group* g : groups())
            if (obj == g->frame) showGroupFocus(*g, false);
    }
    if (event->type() == QEvent::FocusIn) {
        // Remembered so that referrerEntered() can tell whether the number has been changed since.
        if (obj == txtSyoukai) msSyoukaiEntry = txtSyoukai->text();
        for (Group* g : groups())
            if (obj == g->frame && g->entries[1]->isEnabled()) showGroupFocus(*g, true);
        // Address 1 is entered to go on writing it: the caret at the end, nothing selected.
        if (obj == txtAddress1)
            QTimer::singleShot(0, txtAddress1, [this] {
                // Runs once the focus event is over, because a QLineEdit reached by Tab selects
                // its whole text while handling that event.
                txtAddress1->deselect();
                txtAddress1->end(false);
            });
    }
    if (event->type() != QEvent::KeyPress) return Screen::eventFilter(obj, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int k = key->key();
    auto go = [](QWidget* w) {
        w->setFocus(Qt::TabFocusReason);
        return true;
    };

    if (obj == dblSyoukai && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
        takeReferrer();
        return true;
    }
    // The choice groups: Left and Right move the choice round.
    for (Group* g : groups()) {
        if (obj != g->frame || (k != Qt::Key_Left && k != Qt::Key_Right)) continue;
        const int step = k == Qt::Key_Left ? -1 : 1;
        // Wraps round within 1 to count. With five eras, Right on 5 gives (4 + 1 + 5) % 5 + 1 = 1
        // and Left on 1 gives (0 - 1 + 5) % 5 + 1 = 5. With nothing chosen, either key takes the
        // first entry.
        int v = g->value == 0 ? 1 : (g->value - 1 + step + g->count) % g->count + 1;
        if (g == &m_gengou)
            chooseGengou(v);
        else
            choose(*g, v);
        return true;
    }
    if (obj == m_renmei.frame && (k == Qt::Key_Return || k == Qt::Key_Enter)) return go(txtBikou);
    if (obj == txtBikou) {
        auto* b = txtBikou;
        // Up leaves the remarks from the very start of the text when nothing is selected. In all
        // other cases the result is false and the text box handles the key itself, Enter included.
        return k == Qt::Key_Up && b->textCursor().position() == 0 &&
               !b->textCursor().hasSelection() && go(m_renmei.frame);
    }

    // Keys without a printable character, such as Backspace, and shortcuts with Ctrl or Alt pass
    // by, so editing and pasting still work.
    if (isDigitBox(obj) && !key->text().isEmpty() && key->text().at(0).isPrint() &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Number boxes take the digits only, full width ones as their ASCII form.
        const QString t = halfWidthDigits(key->text());
        if (!(t.size() == 1 && t.at(0).isDigit() && t.at(0).unicode() < 0x80)) return true;
        // Selected digits are taken off the count because typing replaces them: a full two-digit
        // era year that is selected as a whole can be typed over.
        if (obj == txtY && txtY->text().size() - txtY->selectedText().size() >=
                               txtY->property("yearDigits").toInt())
            return true;
        // The box would insert the full-width character as it came, so the ASCII digit is inserted
        // here and the key is swallowed. A plain digit goes on to the box.
        if (t != key->text()) {
            static_cast<QLineEdit*>(obj)->insert(t);
            return true;
        }
    }

    // Up and Down between the boxes, as the shop's old screen moved.
    struct Move {
        QWidget *up, *down, *left, *right;
    };
    // A null entry for Up or Down means the key does nothing; a null entry for Left or Right
    // leaves it to the box, which moves its caret.
    const QHash<QObject*, Move> moves = {
        {txtID, {nullptr, txtPoint, nullptr, nullptr}},
        {txtPoint, {txtID, txtName, nullptr, nullptr}},
        {txtName, {txtPoint, txtKana, nullptr, nullptr}},
        {txtKana, {txtName, m_dm.frame, nullptr, nullptr}},
        {txtAddress1, {txtZip1, txtAddress2, nullptr, nullptr}},
        {txtAddress2, {txtAddress1, txtTel, nullptr, nullptr}},
        {txtTel, {txtAddress2, txtKeitai, nullptr, nullptr}},
        {txtTel2, {txtAddress2, txtKeitai, nullptr, nullptr}},
        {txtKeitai, {txtTel, txtMail, nullptr, nullptr}},
        {txtMail, {txtKeitai, txtMail2, nullptr, nullptr}},
        {txtMail2, {txtMail, m_gengou.frame, nullptr, nullptr}},
        {txtY, {txtMail2, txtSyoukai, nullptr, txtM}},
        {txtM, {txtMail2, txtSyoukai, txtY, txtD}},
        {txtD, {txtMail2, txtSyoukai, txtM, txtOld}},
        {txtOld, {txtMail2, txtSyoukai, txtD, nullptr}},
        {txtSyoukai, {txtY, cboFree[0], nullptr, txtSyoukaiName}},
        {txtSyoukaiName, {txtSyoukai, cboFree[0], txtSyoukai, nullptr}},
    };
    const auto it = moves.constFind(obj);
    if (it == moves.constEnd()) return Screen::eventFilter(obj, event);
    // The cast holds because the table's keys are all line edits; a widget of another kind must
    // not be added as a key.
    auto* box = static_cast<QLineEdit*>(obj);
    switch (k) {
    case Qt::Key_Up: return it->up ? go(it->up) : true;
    case Qt::Key_Down: return it->down ? go(it->down) : true;
    case Qt::Key_Left:
        // Left leaves the referrer's name only when nothing is selected (as entered, all is).
        if (obj == txtSyoukaiName && box->hasSelectedText()) return Screen::eventFilter(obj, event);
        // The focus moves sideways from the edge of the text, so the arrows keep working inside
        // it.
        return it->left && caretAtStart(box) && go(it->left);
    case Qt::Key_Right: return it->right && caretAtEnd(box) && go(it->right);
    default: return Screen::eventFilter(obj, event);
    }
}

// Escape goes to the postal code part first, and the screen is left if that part had no use for
// it. F6 to F8 are handled here because their buttons were given other names; the remaining keys
// go to the base class.
bool frmUser::functionKey(int key) {
    if (key == Qt::Key_Escape) {
        // The return acts in every state, also while its button is disabled.
        if (m_zip->escape()) return true;
        leave();
        return true;
    }
    const QHash<int, QString> renamed = {{Qt::Key_F6, QStringLiteral("F6")},
                                         {Qt::Key_F7, QStringLiteral("F7")},
                                         {Qt::Key_F8, QStringLiteral("F8")}};
    if (renamed.contains(key)) {
        QPushButton* b = m_keys.button(renamed[key]);
        // Reports the key as not handled when its button is not active, so the shortcut cannot do
        // what the button forbids.
        if (!isActive(b)) return false;
        b->click();
        return true;
    }
    return Screen::functionKey(key);
}

// Gives an empty name when no screen is set as caller, which then matches none of the openers
// tested for.
QString frmUser::opener() const {
    return gfrmUserCaller ? gfrmUserCaller->objectName() : QString();
}

// For these openers cancel() closes the screen once the customer is dealt with; otherwise it stays
// open for the next one.
bool frmUser::openedForOneCustomer() const {
    const QString o = opener();
    return o == QLatin1String("frmUketuke") || o == QLatin1String("frmNameSelect") ||
           o == QLatin1String("frmNameSelect2") || o == QLatin1String("frmNameSelect3") ||
           o == QLatin1String("frmKokyakuSurch");
}

// Chooses the starting state by who opened the screen: a new number for a picker, the customer in
// glID for screens that show one, and otherwise the locked state that start() has left.
void frmUser::onFirstActivation() {
    const QString o = opener();
    QPushButton* esc = m_keys.button("ESC");
    auto detailReturn = [esc] {
        esc->setText(kDetailReturn);
        esc->setToolTip(QStringLiteral("データを更新せず元の画面に戻ります"));
    };
    if (o == QLatin1String("frmNameSelect") ||
        (o == QLatin1String("frmNameSelect3") && glID == 0)) {
        // A new customer for the picker: nothing else may be loaded, and no way back
        // but through 登録 or 取消.
        m_keys.button("F7")->setEnabled(false);
        m_keys.button("F8")->setEnabled(false);
        esc->setEnabled(false);
        // The picker frmNameSelect asks for the lowest free number with glDlgResult 1; in the
        // other cases the number after the highest is taken.
        takeNewNumber(o == QLatin1String("frmNameSelect") && glDlgResult == 1);
    } else if (o == QLatin1String("frmNameSelect2") || o == QLatin1String("frmNameSelect3") ||
               o == QLatin1String("frmUketuke")) {
        detailReturn();
        // Switched off before the load, so they are off even when no customer is found. After a
        // successful load showCustomer() decides on F4 anew.
        for (const char* k : {"F4", "F5", "F6", "F7", "F8"}) m_keys.button(k)->setEnabled(false);
        loadCustomer(1);
    } else if (o == QLatin1String("frmKokyakuSurch")) {
        loadCustomer(1);
        detailReturn();
    }
}

// Leaves out the mail check boxes, the photo buttons and the referral list button, because their
// state depends on more than whether a customer is shown; the callers set those themselves.
void frmUser::setItemsEnabled(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             txtID,          txtPoint,    txtName,    txtKana,    txtZip1,    txtZip2,
             txtAddress1,    txtAddress2, txtTel,     txtTel2,    txtKeitai,  txtMail,
             txtMail2,       txtY,        txtM,       txtD,       txtOld,     txtSyoukai,
             txtSyoukaiName, txtBikou,    cboFree[0], cboFree[1], cboFree[2], cmdZip,
             lblFirst,       lblArea,     lblJob,     lblTantou,  lblKikkake, cmdFamilyList})
        w->setEnabled(on);
    for (Group* g : groups()) {
        g->frame->setEnabled(on);
        for (int i = 1; i <= g->count; ++i) g->entries[i]->setEnabled(on);
    }
}

// Empties what is shown but leaves miMode, m_loadedId, mlPoint and miSyoukaiTenpo alone. Code that
// fills the screen afterwards has to set these four, as takeNewNumber() and showCustomer() do.
void frmUser::clearItems() {
    for (QLineEdit* e : {txtID, txtPoint, txtName, txtKana, txtZip1, txtZip2, txtAddress1,
                         txtAddress2, txtTel, txtTel2, txtKeitai, txtMail, txtMail2, txtY, txtM,
                         txtD, txtOld, txtSyoukai, txtSyoukaiName})
        e->clear();
    txtBikou->clear();
    for (QLabel* l : {lblName, lblFirst, lblUpdate, lblPicUpdate, lblRaitenKaisuu, lblSaisyuuRaiten,
                      lblSyoukaiCnt, lblArea, lblJob, lblTantou, lblKikkake})
        l->clear();
    for (int i = 0; i < 3; ++i) {
        cboFree[i]->clear();
        cboFree[i]->addItems(msFreeList[i]);
        cboFree[i]->setCurrentIndex(0);
        // Choosing the first row puts its text into the edit field, so the field is blanked last.
        cboFree[i]->setEditText(QString());
    }
    for (int i = 1; i <= 2; ++i) chkMail[i]->setChecked(false);
    for (Group* g : groups()) {
        g->value = 0;
        for (int i = 1; i <= g->count; ++i) g->entries[i]->setChosen(false);
    }
    setYearShape(false);
    miArea = miJob = miTantou = miKikkake = 0;
    msPicExt.clear();
    mlMuki = 0;
    m_photo->clear();
    m_picUpdate = QDate();
}

// The state with no customer: everything empty and disabled, with F5 to F8 as the ways to begin.
// F1 to F4 need a customer and are off.
void frmUser::lockScreen() {
    clearItems();
    setItemsEnabled(false);
    for (int i = 1; i <= 2; ++i) chkMail[i]->setEnabled(false);
    for (QPushButton* b : {cmdSyoukaiList, cmdPicRead, cmdPicMuki, cmdPicCls}) b->setEnabled(false);
    for (const char* k : {"F1", "F2", "F3", "F4"}) m_keys.button(k)->setEnabled(false);
    for (const char* k : {"F5", "F6", "F7", "F8"}) m_keys.button(k)->setEnabled(true);
    focusHolder()->setFocus(Qt::OtherFocusReason);
}

void frmUser::takeNewNumber(bool lowest) {
    // The number is looked for before anything is cleared, so a failed search leaves the screen as
    // it was.
    const auto id = lowest ? lowestFreeNumber(*gcnDB, mlTenpoCD) : nextNumber(*gcnDB, mlTenpoCD);
    if (!id) {
        msgBox(lowest ? QStringLiteral("空番号はありません。")
                      : QStringLiteral("すでに最大値の会員番号が登録されています。"),
               vbOKOnly | vbInformation);
        return;
    }
    clearItems();
    miMode = 1;
    // 0 stands for no stored customer, so checkId() tests whatever number is in the box.
    m_loadedId = 0;
    mlPoint = 0;
    miSyoukaiTenpo = 0;
    txtID->setText(QString::number(*id));
    // form() reads this caption as no first visit.
    lblFirst->setText(QStringLiteral("来店なし"));
    lblUpdate->setText(formatWareki(today()));
    txtPoint->setText(QStringLiteral("0"));
    choose(m_dm, 1);
    choose(m_dmMail, 1);
    choose(m_renmei, 1);
    setItemsEnabled(true);
    for (int i = 1; i <= 2; ++i) chkMail[i]->setEnabled(true);
    cmdPicRead->setEnabled(true);
    // A customer not stored yet cannot be anybody's referrer, so there is no list to show.
    cmdSyoukaiList->setEnabled(false);
    for (const char* k : {"F1", "F2"}) m_keys.button(k)->setEnabled(true);
    for (const char* k : {"F3", "F4", "F5", "F6", "F7", "F8"}) m_keys.button(k)->setEnabled(false);
    txtID->setFocus(Qt::OtherFocusReason);
}

// Finds the number to load in one of three ways: the referral list has already put it in
// glPickedUser, the opener gave it in glID, or a picker is shown, by kana for index 1 and by
// number for 2. The customer is then read afresh from the database.
void frmUser::loadCustomer(int index) {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    const QString o = opener();
    if (mbDirectLoad) {
        // The referral list's choice, already in glPickedUser.
    } else if (o == QLatin1String("frmKokyakuSurch") || o == QLatin1String("frmNameSelect2") ||
               o == QLatin1String("frmNameSelect3") || o == QLatin1String("frmUketuke")) {
        glPickedUser = glID;
    } else {
        gfrmCaller = this;
        // Set to 0 beforehand so that a picker closed without a choice can be told from one that
        // answered.
        glPickedUser = 0;
        const bool opened = guarded([index] {
            if (Screen* picker = createScreen(index == 1 ? frmNameSelectContract::screen
                                                         : QStringLiteral("frmNoSelect")))
                picker->showModal();
        });
        // A picker that failed or gave no answer leaves the screen unchanged.
        if (!opened || glPickedUser == 0) return;
    }
    std::optional<LoadedUser> u;
    {
        // The inner block ends the busy cursor before a message can appear.
        BusyCursor busy;
        u = loadUser(*gcnDB, mlTenpoCD, glPickedUser, today());
    }
    if (!u) {
        msgBox(QStringLiteral("選択されたお客様が不正です。"), vbOKOnly | vbCritical,
               QStringLiteral("データエラー"));
        return;
    }
    showCustomer(*u);
}

// Fills the screen from a loaded customer without clearing it first, so each box is set even when
// its value is empty. A box added to the screen has to be added here, in form() and in
// clearItems() alike.
void frmUser::showCustomer(const LoadedUser& u) {
    const UserForm& f = u.form;
    miMode = 2;
    m_loadedId = f.loadedId;
    // Kept as the figure the points started from; form() passes it on beside the text of the box.
    mlPoint = f.shownPoint;
    m_picUpdate = f.picUpdate;
    lblFirst->setText(u.first);
    lblRaitenKaisuu->setText(u.visits);
    lblSaisyuuRaiten->setText(u.lastVisit);
    lblSyoukaiCnt->setText(u.referred);
    txtPoint->setText(f.point);
    lblUpdate->setText(u.update);
    lblPicUpdate->setText(u.picUpdate);
    txtID->setText(f.id);
    // Must come before the reading, because an empty name clears txtKana through its textChanged
    // handler.
    txtName->setText(f.name);
    lblName->setText(f.name);
    txtKana->setText(f.kana);
    choose(m_sex, f.sex);
    txtZip1->setText(f.zip1);
    txtZip2->setText(f.zip2);
    txtAddress1->setText(f.address1);
    txtAddress2->setText(f.address2);
    txtTel->setText(f.tel);
    txtMail->setText(f.mail);
    // Uses choose() and not chooseGengou(), since the year is filled in from the record just
    // below.
    choose(m_gengou, f.gengou);
    setYearShape(f.gengou == Seireki);
    txtY->setText(f.year);
    txtM->setText(f.month);
    txtD->setText(f.day);
    txtOld->setText(f.age);
    miArea = f.area;
    miTantou = f.tantou;
    miJob = f.job;
    miKikkake = f.kikkake;
    lblArea->setText(u.areaName);
    lblTantou->setText(u.tantouName);
    lblJob->setText(u.jobName);
    lblKikkake->setText(u.kikkakeName);
    miSyoukaiTenpo = f.syoukaiTenpo;
    txtSyoukai->setText(f.syoukai);
    txtSyoukaiName->setText(f.syoukaiName);
    for (int i = 0; i < 3; ++i) cboFree[i]->setEditText(f.free[i]);
    txtBikou->setPlainText(f.bikou);
    choose(m_marry, f.marry);
    choose(m_dm, f.dm);
    // Ticked before the mail choice is made, because choose() unticks both boxes again when mail
    // is not wanted.
    for (int i = 1; i <= 2; ++i) chkMail[i]->setChecked(f.mailSend == i);
    // No stored choice takes the marks off and leaves the two check boxes as they are.
    if (f.dmMail == 0) {
        for (int i = 1; i <= 2; ++i) m_dmMail.entries[i]->setChosen(false);
        m_dmMail.value = 0;
    } else {
        choose(m_dmMail, f.dmMail);
    }
    choose(m_renmei, f.renmei);
    txtTel2->setText(f.tel2);
    txtKeitai->setText(f.keitai);
    txtMail2->setText(f.mail2);
    msPicExt = f.picExt;
    mlMuki = f.muki;

    setItemsEnabled(true);
    // Compares with the finished caption, so the wording that loadUser() gives for no referrals
    // must stay the same as here; the visit count below works in the same way.
    cmdSyoukaiList->setEnabled(u.referred != QStringLiteral("0人"));
    txtID->setFocus(Qt::OtherFocusReason);
    for (const char* k : {"F1", "F2"}) m_keys.button(k)->setEnabled(true);
    const QString o = opener();
    m_keys.button("F4")->setEnabled(deleteAllowed(o));
    for (const char* k : {"F5", "F6", "F7", "F8"}) m_keys.button(k)->setEnabled(false);
    m_keys.button("F3")->setEnabled(u.visits != QStringLiteral("0回"));
    cmdPicRead->setEnabled(true);
    // UserPhoto was given these buttons too, so showStored() comes after this and can still change
    // their state.
    cmdPicMuki->setEnabled(false);
    cmdPicCls->setEnabled(false);
    m_photo->showStored(f.loadedId);
}

// Takes a snapshot of the screen without changing it. Box texts go in mostly as typed, since
// checking them is left to checkUserForm().
UserForm frmUser::form() const {
    UserForm f;
    f.mode = miMode;
    f.loadedId = m_loadedId;
    f.shownPoint = mlPoint;
    f.id = txtID->text();
    f.point = txtPoint->text();
    f.name = txtName->text();
    f.kana = txtKana->text();
    f.zip1 = txtZip1->text();
    f.zip2 = txtZip2->text();
    f.address1 = txtAddress1->text();
    f.address2 = txtAddress2->text();
    f.tel = txtTel->text();
    f.tel2 = txtTel2->text();
    f.keitai = txtKeitai->text();
    f.mail = txtMail->text();
    f.mail2 = txtMail2->text();
    f.gengou = m_gengou.value;
    f.year = txtY->text();
    f.month = txtM->text();
    f.day = txtD->text();
    f.age = txtOld->text();
    f.syoukaiTenpo = miSyoukaiTenpo;
    // The number is looked up together with miSyoukaiTenpo, the shop it belongs to.
    f.syoukai = halfWidthDigits(txtSyoukai->text());  // typed with the input method on
    f.syoukaiName = txtSyoukaiName->text();
    for (int i = 0; i < 3; ++i) f.free[i] = cboFree[i]->currentText();
    f.bikou = txtBikou->toPlainText();
    f.sex = m_sex.value;
    f.area = miArea;
    f.job = miJob;
    f.tantou = miTantou;
    f.kikkake = miKikkake;
    f.marry = m_marry.value;
    f.dm = m_dm.value;
    f.dmMail = m_dmMail.value;
    f.renmei = m_renmei.value;
    // Folds the two check boxes into one figure: 1 or 2 for the ticked address, 0 for neither.
    // showCustomer() spreads it out again.
    f.mailSend = chkMail[1]->isChecked() ? 1 : chkMail[2]->isChecked() ? 2 : 0;
    f.first = parseWareki(lblFirst->text());  // "来店なし": none
    f.picExt = msPicExt;
    f.muki = mlMuki;
    f.picUpdate = m_picUpdate;
    return f;
}

bool frmUser::checkAndSave() {
    // Check and save work on this one copy, so what is stored is what was checked.
    const UserForm f = form();
    // Handed in as a question so that a doubtful mail address can be accepted by the user; the
    // preset button is No.
    const auto failure = checkUserForm(f, *gcnDB, mlTenpoCD, [] {
        return msgBox(
                   QStringLiteral("メールアドレスが不正です。\r\n\r\nこのまま登録を続けますか？"),
                   vbYesNo | vbCritical | vbDefaultButton2) == vbYes;
    });
    if (failure) {
        // A failure without text shows no message and just moves the focus.
        if (!failure->text.isEmpty()) msgBox(failure->text, vbOKOnly | vbCritical, failure->title);
        // The box is found by its object name, so renaming a control means changing the name used
        // in the check as well.
        if (QWidget* w = findChild<QWidget*>(failure->focus)) w->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const bool bySearch = opener() == QLatin1String("frmKokyakuSurch");
    FileResult files;
    if (!guardedSave([&] {
            BusyCursor busy;
            files = saveUserAndPhoto(*gcnDB, mlTenpoCD, f, now(), bySearch);
        }))
        return false;
    // Trouble with the photo files is reported but does not undo the result: the customer has been
    // saved by then, so the steps below still run.
    if (!files.ok()) msgBox(photoFilesFailureText(files), vbOKOnly | vbCritical);
    // Newly typed free texts join the lists in memory, so the next customer is offered them
    // without another read.
    for (int i = 0; i < 3; ++i) extendFreeList(msFreeList[i], f.free[i]);
    if (bySearch) gbRefresh = true;
    // The number can be dereferenced because checkUserForm() has let the form pass, and 999999999
    // fits into 32 bits.
    applyHandBack(handBackAfterSave(opener(), qint32(*parseDigits(f.id)), f.name));
    return true;
}

// Returns the answer to the opener where one is expected; otherwise glPickedUser keeps its value.
// The name goes into the caller's own hidden control, so it is written just for an opener that has
// it.
void frmUser::applyHandBack(const HandBack& h) {
    if (!h.applies) return;
    glPickedUser = h.id;
    if (h.writesName) setControlText(gfrmUserCaller, frmNameSelectContract::txtShinki, h.name);
}

void frmUser::registerCustomer() {
    if (msgBox(QStringLiteral("データを登録します。よろしいですか？"), vbYesNo | vbQuestion,
               QStringLiteral("更新確認")) != vbYes)
        return;
    // After a refused or failed save the entries stay on the screen for correction.
    if (!checkAndSave()) return;
    cancel();
}

// For actions that need the customer in the database first. Unlike registerCustomer() it keeps the
// customer on the screen, so the members have to be brought to the state of a loaded one. A false
// result means the action must not go on.
bool frmUser::saveBeforeOpening(const QString& question) {
    if (msgBox(question + QStringLiteral("\r\n登録します。よろしいですか？"),
               vbYesNo | vbQuestion) != vbYes)
        return false;
    if (!checkAndSave()) return false;
    // The customer is stored now: a later 登録 updates this row.
    const qint32 id = qint32(*parseDigits(txtID->text()));
    miMode = 2;
    m_loadedId = id;
    // The stored figures the next save measures its changes against.
    if (const auto u = loadUser(*gcnDB, mlTenpoCD, id, today())) {
        // If 100 points were raised to 150 and saved, keeping 100 here would make the next save
        // see the same 50 as a new change.
        mlPoint = u->form.shownPoint;
        m_picUpdate = u->form.picUpdate;
    }
    for (const char* k : {"F1", "F2"}) m_keys.button(k)->setEnabled(true);
    m_keys.button("F4")->setEnabled(deleteAllowedAfterSave(opener()));
    for (const char* k : {"F5", "F6", "F7", "F8"}) m_keys.button(k)->setEnabled(false);
    return true;
}

void frmUser::deleteCustomer() {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    if (msgBox(QStringLiteral("データを削除します。過去の売上が有る場合お客様未設定に変更されます。"
                              "\rよろしいですか？"),
               vbYesNo | vbQuestion, QStringLiteral("削除確認")) != vbYes)
        return;
    // Deletes by the number the customer was loaded under, because the number box may have been
    // edited since.
    const qint32 id = m_loadedId;
    FileResult files;
    if (!guardedSave([&] {
            BusyCursor busy;
            files = deleteUser(*gcnDB, mlTenpoCD, id, now());
        }))
        return;
    if (!files.ok()) msgBox(photoFilesFailureText(files), vbOKOnly | vbCritical);
    gbUserDeleted = true;
    // The current glPickedUser is passed in so that the answer can depend on whether the opener
    // was holding this customer.
    applyHandBack(handBackAfterDelete(opener(), id, glPickedUser));
    cancel();
}

void frmUser::showHistory() {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    // A customer not stored yet goes by the number in the box, with 0 when that cannot be read; a
    // stored one by the number it was loaded under.
    glID = miMode == 1 ? qint32(parseDigits(txtID->text()).value_or(0)) : m_loadedId;
    // Held in a QPointer because the former caller could be destroyed while the history is open;
    // it then reads as null instead of dangling.
    const QPointer<QWidget> kept = gfrmCaller;
    gfrmCaller = this;
    if (guarded([] {
            if (Screen* s = createScreen(QStringLiteral("frmRireki"))) s->showModal();
        }))
        gfrmCaller = kept;
}

void frmUser::exportCsv() {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    // An enabled 登録 key means a customer is on the screen, whose entries are saved before the
    // export. In the locked state the export opens directly.
    if (m_keys.button("F1")->isEnabled() &&
        !saveBeforeOpening(QStringLiteral("登録後、ＣＳＶ出力を行います。")))
        return;
    guarded([] {
        if (Screen* s = createScreen(frmMasterOutContract::screen)) {
            // Written before the screen is shown, so that it is in place when showModal() starts.
            setControlText(s, frmMasterOutContract::lblSelect, QStringLiteral("5"));
            s->showModal();
        }
    });
}

void frmUser::chooseFirstVisit() {
    if (!lblFirst->isEnabled()) return;
    // The calendar finds lblFirst through this global, reads the present date from it and writes
    // the chosen one back.
    gfrmCaller2 = this;
    guarded([] { (new frmCalendar)->showModal(); });
}

void frmUser::showFamily() {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    if (!saveBeforeOpening(QStringLiteral("登録後、連名グループ一覧を表示します。"))) return;
    // glID is lent to the family list and put back afterwards, because loadCustomer() may still
    // need the opener's number. m_loadedId is current, as the save just above has set it.
    const qint32 kept = glID;
    glID = m_loadedId;
    if (guarded([] {
            if (Screen* s = createScreen(QStringLiteral("frmFamily"))) s->showModal();
        }))
        glID = kept;
}

// Handles Enter in the referrer's box. Blank text passes, a whole number from 1 to 999999999 is
// looked up as a member number, and anything else is searched as the beginning of a kana reading.
// Returning false after a message marks the entry as refused.
bool frmUser::referrerEntered() {
    const QString typed = txtSyoukai->text();
    if (trimBlanks(typed).isEmpty()) return true;
    const QString number = halfWidthDigits(trimBlanks(typed));
    const QString noData = QStringLiteral("お客様データ無し");
    if (!digitsInRange(number, 1, 999999999)) {
        m_referrers = searchReferrers(*gcnDB, typed);
        if (m_referrers.isEmpty()) {
            msgBox(QStringLiteral("該当するフリガナのお客様は登録されていません。"), vbOKOnly,
                   noData);
            return false;
        }
        dblSyoukai->clear();
        for (const ReferrerRow& r : m_referrers) dblSyoukai->addItem(r.name);
        dblSyoukai->setEnabled(true);
        dblSyoukai->show();
        dblSyoukai->raise();
        dblSyoukai->setCurrentRow(0);
        // Last of these steps: eventFilter() hides and empties the list as soon as it loses the
        // focus, so it must be filled and visible before it is given it.
        dblSyoukai->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // Unchanged since the box was entered: nothing to look up again.
    if (typed == msSyoukaiEntry) return true;
    const auto r = findReferrer(*gcnDB, mlTenpoCD, *parseDigits(number));
    if (!r) {
        msgBox(QStringLiteral("お客様が存在しません。"), vbOKOnly, noData);
        return false;
    }
    // Number and shop together name the referrer, so the shop has to change whenever the number
    // does.
    miSyoukaiTenpo = r->shop;
    txtSyoukaiName->setText(r->name);
    return true;
}

void frmUser::takeReferrer() {
    const int row = dblSyoukai->currentRow();
    if (row < 0 || row >= m_referrers.size()) return;
    // Moving the focus below makes the list lose it, and eventFilter() then empties m_referrers;
    // so the row is copied and the focus is moved last.
    const ReferrerRow r = m_referrers[row];
    miSyoukaiTenpo = r.shop;
    txtSyoukai->setText(QString::number(r.id));
    txtSyoukaiName->setText(r.name);
    cboFree[0]->setFocus(Qt::OtherFocusReason);
}

// Lends the four codes and names to the picker through globals, copies the answer back and empties
// the globals again. The codes travel as eight-bit values, so they must lie between 0 and 255.
void frmUser::chooseLookups() {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    giPickedArea = quint8(miArea);
    giPickedJob = quint8(miJob);
    giTantou = quint8(miTantou);
    giPickedKikkake = quint8(miKikkake);
    gsPickedArea = lblArea->text();
    gsPickedJob = lblJob->text();
    gsPickedStaff = lblTantou->text();
    gsPickedKikkake = lblKikkake->text();
    // 戻る writes nothing back, so the values handed in return as they were.
    if (guarded([] { (new frmMasterSelect)->showModal(); })) {
        miArea = giPickedArea;
        miJob = giPickedJob;
        miTantou = giTantou;
        miKikkake = giPickedKikkake;
        lblArea->setText(gsPickedArea);
        lblJob->setText(gsPickedJob);
        lblTantou->setText(gsPickedStaff);
        lblKikkake->setText(gsPickedKikkake);
    }
    // Emptied after the copy, also when opening failed, so that no other screen finds this
    // customer's choices there.
    giPickedArea = giPickedJob = giTantou = giPickedKikkake = 0;
    gsPickedArea.clear();
    gsPickedJob.clear();
    gsPickedStaff.clear();
    gsPickedKikkake.clear();
    // Entry goes on at the referrer, whether the picker was opened by a click or by Enter in the
    // age box.
    txtSyoukai->setFocus(Qt::OtherFocusReason);
}

// The common end of 取消, a registration and a deletion. The screen is emptied and locked first, and
// then closed if it was opened for a single customer.
void frmUser::cancel() {
    lockScreen();
    if (openedForOneCustomer()) leave();
}
