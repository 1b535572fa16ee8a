// The reception board "受付・入力" over a fresh database: opened from the menu, its
// rows and continuation rows, scrolling, sorting by the headers, the row highlight,
// the activation after a dialog, the calendar, and what each cell and command hands
// to the screen it opens (stand-ins named as the real screens).
#include "app/frmMain.h"
#include "app/screens.h"
#include "app/startup.h"
#include "common/basTidewell.h"
#include "common/era.h"
#include "common/screen.h"
#include "common/screenfit.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "reception/board.h"
#include "reception/contracts.h"
#include "reception/frmUketuke.h"
#include "platform/datetimesettings.h"
#include "platform/printers.h"
#include "support/builders.h"
#include "support/printrecord.h"
#include "support/recordsetdump.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace {
using B = frmUketukeContract;
// The fixed today of these tests, a Tuesday. The weekday texts (火) here and (土) three days earlier
// depend on it, as do the dates written out in the SQL, so it can't be moved alone.
const QDate kDay(2026, 12, 15);

// Describes one visit with only what a test cares about; the defaults give an open walk-in of the
// day with no lines, no amount and no carte.
struct Visit {
    int id;
    QTime time;
    int user = 0;
    QString name = {};  // the customer's; a walk-in (user 0) has none
    int items = 0;      // "分類1 カットk" lines by 田中
    // Left invalid, the visit has no amount at all, which the board shows as an empty cell; that
    // is different from an amount of 0.
    QVariant kingaku = {};
    QString rezi = {};  // 田中 settled it; empty: open
    bool rireki = false;
    bool karute = false;
    bool discount = false;  // the last line is a discount
    QVariant day = kDay;
};
// A sale of the day, with its customer, lines, earlier settled visit and carte, as the
// board's build turns it into a row of the work table.
void addVisit(const Visit& v) {
    const QDate day = v.day.toDate();
    // Staff member 1 is shared by all visits of a test, so the row is inserted only by the first
    // call.
    if (!gcnDB->scalar("SELECT COUNT(*) FROM TblTantou WHERE Tantou_ID = 1").toInt())
        addStaff({.id = 1, .sei = "田中"});
    // A customer is stored once. A second visit with the same user number keeps the name given
    // first, whatever name it carries itself.
    if (v.user != 0 &&
        !gcnDB->scalar("SELECT COUNT(*) FROM TblUser WHERE User_ID = ?", {v.user}).toInt())
        addCustomer({.id = v.user, .name = v.name});
    SaleRow sale{.id = v.id, .date = QDateTime(day, v.time), .user = v.user};
    // Only whether the text is empty matters: any name settles the sale with staff member 1, so a
    // name other than 田中 would still appear as 田中 on the board.
    sale.rezi = v.rezi.isEmpty() ? std::nullopt : std::optional<int>(1);
    if (v.kingaku.isValid()) {
        // The same figure goes into both totals with no tax. The board shows it once, not doubled:
        // visits of 5500 and 3300 add up to 8,800 in the menu test.
        sale.goukei1 = v.kingaku.toLongLong();
        sale.tax1 = 0;
        sale.goukei2 = v.kingaku.toLongLong();
        sale.tax2 = 0;
    }
    addSale(sale);
    // The earlier visit takes the id plus 1000 and lies 30 days back, so it stays off the day's
    // board. Test ids must therefore stay below 1000 to avoid a clash.
    if (v.rireki)
        addSale({.id = v.id + 1000, .date = QDateTime(day.addDays(-30), v.time), .user = v.user});
    if (v.karute) gcnDB->exec("INSERT INTO TblKarute (Karute_UriageID) VALUES (?)", {v.id});
    for (int k = 1; k <= v.items; ++k) {
        const bool discount = v.discount && k == v.items;
        const int did = discount ? 3 : 1;
        // Several visits use the same line numbers and so the same category keys; replacing the
        // row lets each call write it again without a key conflict.
        gcnDB->exec("INSERT OR REPLACE INTO TblTyuBunrui (TBunrui_DID, TBunrui_TID, TBunrui_Name) "
                    "VALUES (?, ?, ?)",
                    {did, k, discount ? QString() : QString("カット%1").arg(k)});
        addSaleLine({.id = v.id, .did = did, .tid = k, .staff = discount ? 0 : 1});
    }
}

// Row -1 is passed for controls that stand once on the board, such as the date or the totals, and
// 1 to 15 for those repeated on each row.
QString cell(QWidget* board, const QString& name, int row) { return controlText(board, name, row); }
// The sale ids on rows 1..n, "+" after a continuation row's.
QString rowIds(QWidget* board, int n = 15) {
    // A visit with seven items above a walk-in reads "2 2+ 1 .": a row with an id but no arrival
    // time is a continuation, and a row without an id is empty. One string thus checks order,
    // continuation and the end of the list.
    QStringList out;
    for (int r = 1; r <= n; ++r) {
        const QString id = cell(board, "lblID", r);
        out << (id.isEmpty() ? "." : id + (cell(board, "lblRaiten", r).isEmpty() ? "+" : ""));
    }
    return out.join(' ');
}
// Every control of a screen as a line: kind, name, place, visibility, text, font, pointer,
// colours, tip, and a scroll bar's range and value; in the order the screen made them.
QStringList controlStates(const QWidget* screen) {
    // The window's title and size come first, then one line for each descendant. Two boards
    // compare equal only if their controls were also made in the same order.
    QStringList out{
        QString("%1 %2x%3").arg(screen->windowTitle()).arg(screen->width()).arg(screen->height())};
    for (const QWidget* w : screen->findChildren<QWidget*>()) {
        QString text;
        if (auto* l = qobject_cast<const QLabel*>(w))
            text = l->text();
        else if (auto* b = qobject_cast<const QAbstractButton*>(w))
            text = b->text();
        else if (auto* bar = qobject_cast<const QScrollBar*>(w))
            text = QString("%1..%2@%3").arg(bar->minimum()).arg(bar->maximum()).arg(bar->value());
        const QRect g = w->geometry();
        const QPalette& p = w->palette();
        // isHidden asks for the control's own flag, so a control inside a hidden parent still
        // counts as shown. Kinds other than labels, buttons and scroll bars get an empty text
        // field.
        out << QStringList{w->metaObject()->className(),
                           w->objectName(),
                           QString("%1,%2 %3x%4")
                               .arg(g.x())
                               .arg(g.y())
                               .arg(g.width())
                               .arg(g.height()),
                           w->isHidden() ? "hidden" : "shown",
                           w->isEnabled() ? "enabled" : "disabled",
                           text,
                           w->font().toString(),
                           QString::number(int(w->cursor().shape())),
                           p.color(QPalette::Window).name(),
                           p.color(QPalette::Button).name(),
                           p.color(QPalette::WindowText).name(),
                           w->autoFillBackground() ? "filled" : "clear",
                           w->toolTip()}
                   .join('|');
    }
    return out;
}
// A row counts as lit when the background of its lblGyou label is filled; the colour itself is not
// looked at.
bool lit(QWidget* board, int row) { return ctl(board, "lblGyou", row)->autoFillBackground(); }
// Sends the enter event straight to the widget, so the result does not depend on where the real
// pointer is. No leave event goes to the widget entered before, so the board must put out the old
// row by itself.
void enter(QWidget* w) {
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(w, &e);
}

// The screens the board opens, each a stand-in that notes what it was handed and closes.
struct Opened {
    QString screen, caller;
    // The starting values of -1 differ from all rows and ids expected in the tests, so a value
    // that was never handed over can't pass as one.
    int row = -1;
    qint32 id = -1;
    bool registerJump = false;
    QString saisyu;
    bool clockRunning = true;
    bool busyWhenCreated = false, busyWhenLoaded = false;
};
}  // namespace

class UketukeTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<ScriptedMessages> msgs;
    std::function<QDateTime()> clock;
    // The board may be gone after its return key, so tests that close it check the pointer before
    // they ask whether it is unloaded.
    QPointer<frmUketuke> board;
    QVector<Opened> opened;
    std::function<void(Screen*)> onOpen;  // what a stand-in does before it closes
    bool busyWhenCreated = false;

    void openBoard() {
        board = new frmUketuke;
        board->showModeless();
    }

private slots:
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        giTenpoCD = 1;
        // Keeps the clock that was in force, since the setting is shared by the whole program and
        // cleanup must put it back.
        clock = setClock([] { return QDateTime(kDay, QTime(11, 0)); });
        opened.clear();
        onOpen = nullptr;
        for (const char* n : {"frmTimeSelect", "frmNameSelect", "frmNameSelect2", "frmNameSelect3",
                              "frmRireki", "frmUser", "frmKoumokuSelect", "frmKarute"})
            registerScreen(n, [this, n] {
                busyWhenCreated = QApplication::overrideCursor() != nullptr;
                return makeStandIn(n, {}).release();
            });
        setModalHandler([this](Screen* s) {
            // The customer screen gets its opener through a global of its own; the other screens
            // use the common one.
            QWidget* caller = s->objectName() == "frmUser" ? gfrmUserCaller : gfrmCaller;
            opened << Opened{s->objectName(),
                             caller ? caller->objectName() : QString(),
                             giRow,
                             glID,
                             gbRegisterJump,
                             board ? cell(board, "SaisyuGyou", -1) : QString(),
                             board && board->findChild<QTimer*>("Timer1")->isActive(),
                             busyWhenCreated,
                             QApplication::overrideCursor() != nullptr};
            if (onOpen) onOpen(s);
            // Leaving ends the modal call; without it the click in the test would not return.
            s->leave();
        });
    }
    void cleanup() {
        // The board goes first, while its clock, messages and database are still there. Deleting
        // is harmless when the board has already closed, because the QPointer is then null.
        delete board;
        setModalHandler(nullptr);
        setClock(clock);
        msgs.reset();
        folder.reset();
    }

    void opensFromTheMenuWithTodaysVisits() {
        setModalHandler(nullptr);
        registerAllScreens();
        QFile ini(folder->file("Lumisalo.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[AppTitle]\r\nName=Salon\r\n");
        ini.close();
        addVisit({.id = 1, .time = QTime(9, 5)});
        addVisit({.id = 2, .time = QTime(10, 30), .user = 57, .name = "佐藤", .kingaku = 5500});
        addVisit({.id = 3, .time = QTime(9, 40), .user = 58, .name = "桜井", .kingaku = 3300});
        std::unique_ptr<frmMain> menu(new frmMain);
        QVERIFY(startUp(*menu));
        menu->showModeless();
        click(menu.get(), "MnuClick", 1);
        board = qobject_cast<frmUketuke*>(findScreen(B::screen));
        QVERIFY(board);
        QVERIFY(!menu->isVisible());
        verifyContract(board, B::controls);
        QCOMPARE(board->windowTitle(), QStringLiteral("受付・入力"));
        QCOMPARE(cell(board, "lblDate", -1), formatWareki(kDay));
        // The newest arrival stands on top, whatever the order of insertion: 10:30, 9:40, 9:05
        // gives 2, 3, 1.
        QCOMPARE(rowIds(board, 4), QString("2 3 1 ."));
        QCOMPARE(cell(board, "lblRaiten", 1), QString("10:30"));
        QCOMPARE(cell(board, "lblRaitenKei", -1), QString("3"));
        QCOMPARE(cell(board, "lblUriageKei", -1), QString("8,800"));
        QCOMPARE(cell(board, "lblGjyutuKei", -1), QString("8,800"));
        QCOMPARE(cell(board, "lblSyouhinKei", -1), QString("0"));
        QCOMPARE(cell(board, "lblGNebikiKei", -1), QString("0"));
        // The close box leaves it open; the return shows the menu again.
        pressCloseBox(board);
        QVERIFY(!board->isUnloaded());
        QTest::keyClick(board, Qt::Key_Escape);
        QVERIFY(!board || board->isUnloaded());
        QVERIFY(menu->isVisible());
    }

    // The board the menu opens after it has waited (its controls made ahead, the evening
    // before) is the board it opens at once: the same controls in the same states, the
    // same pixels, the same rows.
    void theBoardMadeAheadIsTheBoardMadeAtOnce() {
        setModalHandler(nullptr);
        registerAllScreens();
        QFile ini(folder->file("Lumisalo.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[AppTitle]\r\nName=Salon\r\n");
        ini.close();
        addVisit({.id = 1, .time = QTime(9, 5)});
        addVisit({.id = 2,
                  .time = QTime(10, 0),
                  .user = 57,
                  .name = "佐藤",
                  .items = 7,
                  .kingaku = 12345,
                  .rezi = "田中",
                  .rireki = true,
                  .karute = true,
                  .discount = true});
        addVisit({.id = 3, .time = QTime(9, 40), .user = 58, .name = "桜井", .kingaku = 3300});
        // The board is made ahead one minute before midnight on the day before. Anything dated
        // that it kept from then would show up in the comparison with a board made on the day
        // itself.
        setClock([] { return QDateTime(kDay.addDays(-1), QTime(23, 59)); });
        std::unique_ptr<frmMain> menu(new frmMain);
        QVERIFY(startUp(*menu));
        menu->showModeless();
        QTRY_VERIFY_WITH_TIMEOUT(!warmUpsPending(), 30000);
        QPointer<QWidget> ahead;
        // The prepared board is a top-level window that exists but is hidden. It is remembered so
        // that the test can prove the first opening uses this very object.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == B::screen && w->isHidden()) ahead = w;
        QVERIFY(ahead);
        setClock([] { return QDateTime(kDay, QTime(11, 0)); });
        struct Seen {
            QStringList controls;
            QImage pixels;
        };
        auto openFromMenu = [&] {
            click(menu.get(), "MnuClick", 1);
            board = qobject_cast<frmUketuke*>(findScreen(B::screen));
            if (!board || !QTest::qWaitForWindowExposed(board)) return Seen{};
            // Once the clock has ticked on it.
            if (!QTest::qWaitFor([&] { return !cell(board, "CtlDigital1", -1).isEmpty(); }))
                return Seen{};
            return Seen{controlStates(board), board->grab().toImage()};
        };
        const Seen first = openFromMenu();
        QCOMPARE(static_cast<QWidget*>(board.data()), ahead.data());
        QCOMPARE(rowIds(board, 5), QString("2 2+ 3 1 ."));
        QCOMPARE(cell(board, "lblDate", -1), formatWareki(kDay));
        QTest::keyClick(board, Qt::Key_Escape);
        QVERIFY(menu->isVisible());
        const Seen second = openFromMenu();
        // The prepared board serves one opening only; the second must be another object, or the
        // comparison would set the board against itself.
        QVERIFY(static_cast<QWidget*>(board.data()) != ahead.data());
        // A failed opening returns an empty record, and two empty records would compare equal, so
        // the first one is checked for content. The picture is checked in the same way.
        QVERIFY(!first.controls.isEmpty());
        QCOMPARE(first.controls, second.controls);
        QVERIFY(!first.pixels.isNull());
        QCOMPARE(first.pixels, second.pixels);
        QTest::keyClick(board, Qt::Key_Escape);
    }

    // What the window shows (the picture Qt painted, as the screen holds it) is the board
    // drawn whole and anew, after each change of most of its cells and after the opening of
    // the board made ahead: nothing of the rows before stays behind, and the buttons' looks
    // made ahead are the looks drawn at once.
    void theWindowShowsTheBoardDrawnWhole() {
        const QDate other = kDay.addDays(-3);
        // The remainders mix the rows: zero to six items, every second visit settled, every third
        // with a carte, every fifth with a discount. Neighbouring rows thus differ, and visits 6
        // and 13 need a continuation row, so leftovers of an earlier painting would be seen.
        for (int i = 1; i <= 18; ++i)
            addVisit({.id = i,
                      .time = QTime(20, 0).addSecs(-600 * i),
                      .user = 100 + i,
                      .name = QString("顧客%1").arg(i),
                      .items = i % 7,
                      .kingaku = 1000 * i,
                      .rezi = i % 2 ? "田中" : "",
                      .karute = i % 3 == 0,
                      .discount = i % 5 == 0});
        for (int i = 31; i <= 34; ++i)
            addVisit({.id = i, .time = QTime(9, i), .items = 1, .day = other});
        // Preparing first makes open hand out the board made ahead, whose first painting is the
        // case under test.
        frmUketuke::prepare();
        board = frmUketuke::open();
        board->showModeless();
        QVERIFY(QTest::qWaitForWindowExposed(board));
        QVERIFY2(windowShowsItDrawnAnew(board), "opened");
        setModalHandler([&](Screen* cal) {
            cal->findChild<QCalendarWidget*>("MonthView1")->setSelectedDate(other);
            click(cal, "cmdF1");
        });
        click(board, "lblDate");
        QCOMPARE(rowIds(board, 5), QString("34 33 32 31 ."));
        QVERIFY2(windowShowsItDrawnAnew(board), "another day");
        // The label is put back to kDay while the handler still picks the other day, so this click
        // ends on that day's four visits again.
        setControlText(board, B::lblDate, formatWareki(kDay));
        click(board, "lblDate");
        QVERIFY2(windowShowsItDrawnAnew(board), "the day again");
        ctl<QScrollBar>(board, "VScroll1")->setValue(3);
        QVERIFY2(windowShowsItDrawnAnew(board), "scrolled");
        click(board, "cmdNo");
        QVERIFY2(windowShowsItDrawnAnew(board), "sorted");
        QTest::keyClick(board, Qt::Key_F1);
        QVERIFY2(windowShowsItDrawnAnew(board), "a walk-in");
    }

    void theWarmUpTouchesNoDataAndLeavesNoWindow() {
        addVisit({.id = 1, .time = QTime(9, 5), .user = 57, .name = "佐藤", .kingaku = 5500});
        // Fills the work table beforehand, so that a warm-up that emptied or rebuilt it would have
        // something to spoil.
        buildUketuke(*gcnDB, 1, kDay);
        verifyWarmUpLeavesNothing(&frmUketuke::warmUp);
    }

    void rowsOfTheVisits() {
        addVisit({.id = 1, .time = QTime(9, 5)});
        addVisit({.id = 2,
                  .time = QTime(10, 0),
                  .user = 57,
                  .name = "佐藤",
                  .items = 7,
                  .kingaku = 12345,
                  .rezi = "田中",
                  .rireki = true,
                  .karute = true,
                  .discount = true});
        openBoard();
        // A row has room for five items. Visit 2 has seven, so items 1 to 5 stand on row 1 and
        // items 6 and 7 on row 2, which pushes the walk-in down to row 3.
        QCOMPARE(rowIds(board, 4), QString("2 2+ 1 ."));
        // Tobashi is 1 here with one continuation row on the board; the scrolling test finds 0
        // while such a row is cut off at the bottom.
        QCOMPARE(cell(board, "Tobashi", -1), QString("1"));
        // The visit with a customer, settled, on rows 1 and 2.
        QCOMPARE(cell(board, "lblNo", 1), QString("57"));
        QVERIFY(!ctl<QLabel>(board, "lblName", 1)->font().bold());
        QCOMPARE(cell(board, "lblRireki", 1), QString("表示"));
        QCOMPARE(cell(board, "lblSyousai", 1), QString("表示"));
        QCOMPARE(cell(board, "lblRezi", 1), QString(" ¥12,345"));
        QCOMPARE(cell(board, "lblReziTan", 1), QString("田中"));
        QCOMPARE(cell(board, "lblKarute", 1), QString("済"));
        QCOMPARE(cell(board, "lblKoumoku5", 1), QString("分類1 カット5"));
        // The hand pointer marks cells that react to a click. This one has an amount to take to
        // the register; the walk-in on row 3 has none and keeps the arrow.
        QCOMPARE(ctl(board, "lblReziTobiClick", 1)->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(cell(board, "lblKoumoku1", 2), QString("分類1 カット6"));
        QCOMPARE(cell(board, "lblKoumoku2", 2), QString("値 引  "));
        // Asks whether the marker would show if the board were visible, so the check does not
        // depend on the window being on screen.
        QVERIFY(ctl(board, "MarKoumoku2", 2)->isVisibleTo(board));
        QCOMPARE(ctl(board, "MarKoumoku2", 2)->palette().color(QPalette::Window),
                 vbColor(0xC0C0FF));
        QVERIFY(!ctl(board, "MarKoumoku3", 2)->isVisibleTo(board));
        QCOMPARE(cell(board, "lblNo", 2), QString());
        // The line is left out where a row continues the visit above, but an empty row such as row
        // 4 keeps it.
        QVERIFY(!ctl(board, "LineGyou", 2)->isVisibleTo(board));
        QVERIFY(ctl(board, "cmdDelete", 1)->isEnabled());
        QVERIFY(!ctl(board, "cmdDelete", 2)->isEnabled());
        QCOMPARE(ctl(board, "lblName", 2)->cursor().shape(), Qt::ArrowCursor);
        // The items cell is the exception on a continuation row: it stays clickable, while the
        // name cell does not.
        QCOMPARE(ctl(board, "lblReziClick", 2)->cursor().shape(), Qt::PointingHandCursor);
        // The walk-in on row 3: bold, no detail, no amount, no carte.
        QCOMPARE(cell(board, "lblNo", 3), QString("0"));
        QVERIFY(ctl<QLabel>(board, "lblName", 3)->font().bold());
        QCOMPARE(cell(board, "lblSyousai", 3), QString());
        QCOMPARE(cell(board, "lblRezi", 3), QString());
        QCOMPARE(ctl(board, "lblReziTobiClick", 3)->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(cell(board, "lblKarute", 3), QString("未"));
        QVERIFY(ctl<QLabel>(board, "lblKarute", 3)->font().bold());
        // An empty row.
        QVERIFY(!ctl(board, "cmdDelete", 4)->isEnabled());
        QCOMPARE(ctl(board, "lblReziClick", 4)->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(ctl(board, "LineGyou", 4)->isVisibleTo(board));
    }

    void scrollingByTheBarAndTheWheel() {
        // Seventeen visits, the 15th from the top with a continuation row.
        for (int i = 1; i <= 17; ++i)
            addVisit({.id = i, .time = QTime(20, 0).addSecs(-60 * i), .items = i == 15 ? 6 : 1});
        openBoard();
        auto* bar = ctl<QScrollBar>(board, "VScroll1");
        QCOMPARE(bar->minimum(), 1);
        // The bar counts visits, not rows: 17 visits give 1 to 17, although they fill 18 rows.
        QCOMPARE(bar->maximum(), 17);
        QCOMPARE(cell(board, "lblID", 15), QString("15"));  // its first row only
        QCOMPARE(cell(board, "Tobashi", -1), QString("0"));
        bar->setValue(2);
        // With visit 2 on top, rows 1 to 13 hold visits 2 to 14 and rows 14 and 15 hold both rows
        // of visit 15. Section 12 counts from zero, so the text begins at row 13.
        QCOMPARE(rowIds(board).section(' ', 12), QString("14 15 15+"));
        QCOMPARE(cell(board, "Tobashi", -1), QString("1"));
        // A notch toward the user shows the next visit on top, also in small steps.
        QWidget* over = ctl(board, "lblName", 5);
        // Four steps of 30 make up the 120 units of one wheel notch. The board must add them up
        // and move by one visit, from 2 to 3, instead of ignoring small steps or moving four
        // times.
        for (int i = 0; i < 4; ++i) {
            QWheelEvent w(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -30),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(over, &w);
        }
        QCOMPARE(bar->value(), 3);
        // The last visit may stand alone on top with empty rows below it, and a further notch must
        // not push the bar past its maximum.
        bar->setValue(17);
        QCOMPARE(rowIds(board, 3), QString("17 . ."));
        QWheelEvent w(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &w);
        QCOMPARE(bar->value(), 17);
    }

    void emptyBoard() {
        openBoard();
        auto* bar = ctl<QScrollBar>(board, "VScroll1");
        // Without visits the range is 0 to 0, whereas it starts at 1 as soon as there is one.
        // Sorting by a header must also cope with having no rows.
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 0);
        QCOMPARE(rowIds(board, 2), QString(". ."));
        QCOMPARE(cell(board, "lblRaitenKei", -1), QString("0"));
        QCOMPARE(cell(board, "lblUriageKei", -1), QString("0"));
        click(board, "cmdName");
        QCOMPARE(rowIds(board, 2), QString(". ."));
    }

    // In the program's font, each total inside the window, right after its own
    // caption with its unit behind it, and the next caption farther off.
    void theDayTotalsStandBesideTheirCaptions() {
        const QFont before = QApplication::font();
        // The font is set for the making of the board and then put back, because the application
        // font is shared with the other tests.
        QApplication::setFont(programFont());
        // A seven-digit amount gives a long total, 1,234,567, so a label that is too narrow for it
        // is noticed.
        addVisit({.id = 1, .time = QTime(9, 5), .user = 57, .name = "佐藤", .kingaku = 1234567});
        openBoard();
        QApplication::setFont(before);
        const char* totals[][3] = {
            {"lblRaitenKei", "来店者数", "名"},       {"lblUriageKei", "本日売上合計", "円"},
            {"lblGjyutuKei", "分類１売上合計", "円"}, {"lblSyouhinKei", "分類２売上合計", "円"},
            {"lblGNebikiKei", "分類１値引", "円"},    {"lblSNebikiKei", "分類２値引", "円"}};
        // Captions and units have no object names, and 円 occurs five times. The leftmost match at
        // or beyond the given position is therefore taken, which ties each text to its own total.
        auto labelOf = [this](const QString& text, int after) -> QLabel* {
            QLabel* found = nullptr;
            for (auto* l : board->findChildren<QLabel*>())
                if (l->objectName().isEmpty() && l->text() == text && l->x() >= after &&
                    (!found || l->x() < found->x()))
                    found = l;
            return found;
        };
        QCOMPARE(placed(board).width(), 1170);
        int prevEnd = 0;
        for (auto& t : totals) {
            auto* value = ctl<QLabel>(board, t[0]);
            auto* caption = labelOf(QString::fromUtf8(t[1]), prevEnd);
            auto* unit = labelOf(QString::fromUtf8(t[2]), value->x());
            QVERIFY2(caption && unit, t[0]);
            QVERIFY2(caption->fontMetrics().horizontalAdvance(caption->text()) <= caption->width(),
                     t[1]);
            QVERIFY2(value->fontMetrics().horizontalAdvance(value->text()) <=
                         value->contentsRect().width(),
                     t[0]);
            // In Qt a rectangle's right edge is its last pixel, so labels that touch give a
            // distance of 1; 0 or less means that they overlap.
            const int own = value->x() - caption->geometry().right();
            QVERIFY2(own > 0 && own <= 8, t[0]);
            QVERIFY2(unit->x() > value->geometry().right() &&
                         unit->x() - value->geometry().right() <= 8,
                     t[0]);
            // The gap before a caption must exceed the gap between that caption and its figure, or
            // the figure could be read with the wrong text. The first caption has nothing before
            // it and is exempt.
            QVERIFY2(caption->x() - prevEnd > own || prevEnd == 0, t[1]);
            QVERIFY2(unit->geometry().right() < board->width(), t[2]);
            prevEnd = unit->geometry().right();
        }
    }

    // Drawn smaller, a row's bold or plain customer keeps the board's own type however often
    // the rows are filled again: each fill never takes the type drawn smaller for its own.
    void aRowsTypeStaysItsOwnAsTheRowsAreFilledAgain() {
        // If a fill took the reduced type for the board's own, 11.25 points would become about 9.8
        // after one fill and 8.5 after the next. Three header clicks after the opening would bring
        // that out.
        const DrawnAt drawnAt(0.87);
        addVisit({.id = 1, .time = QTime(9, 0), .user = 30, .name = "井上"});
        addVisit({.id = 2, .time = QTime(10, 0)});
        openBoard();
        for (const char* header : {"cmdName", "cmdName", "cmdRaiten"}) click(board, header);
        for (int n = 1; n <= 2; ++n) {
            auto* name = ctl<QLabel>(board, "lblName", n);
            QCOMPARE(ownType(name).pointSizeF(), 11.25);
            // Compares by the name shown and not by row number, so the check holds in whichever
            // order the last click leaves the rows.
            QCOMPARE(ownType(name).bold(), name->text() != "井上");
        }
    }

    void headersSortTheRowsInMemory() {
        addVisit({.id = 1, .time = QTime(9, 0), .user = 30, .name = "井上", .kingaku = 1000});
        addVisit({.id = 2, .time = QTime(10, 0), .user = 10, .name = "佐藤", .karute = true});
        addVisit({.id = 3, .time = QTime(11, 0), .kingaku = 9000});
        openBoard();
        QCOMPARE(rowIds(board, 3), QString("3 2 1"));
        auto back = [&](const char* h) { return ctl(board, h)->palette().color(QPalette::Button); };
        QCOMPARE(back("cmdRaiten"), vbColor(0xC0FFFF));
        // Another row the database has now is not read: sorting uses the board's rows.
        addVisit({.id = 4, .time = QTime(12, 0)});
        // Row 4 is now in the work table behind the board's back. The empty fourth row after the
        // next click shows that sorting did not read the table again.
        buildUketuke(*gcnDB, giTenpoCD, kDay);
        click(board, "cmdName");
        // The walk-in's sale has no customer name: it comes first.
        QCOMPARE(rowIds(board, 4), QString("3 1 2 ."));
        QCOMPARE(back("cmdName"), vbColor(0xC0FFFF));
        QCOMPARE(back("cmdRaiten"), vbColor(0xEFEFEF));
        click(board, "cmdName");
        QCOMPARE(rowIds(board, 3), QString("2 1 3"));
        // Amounts sort from the largest down on the first click, 9000 then 1000, and the visit
        // without an amount comes last; the name header starts the other way round.
        click(board, "cmdRezi");
        QCOMPARE(rowIds(board, 3), QString("3 1 2"));
        click(board, "cmdKarute");
        // Only visit 2 has a carte. The others tie and keep the order they had, 3 before 1, so a
        // sort builds on the one before; the second click moves visit 2 to the top and still
        // leaves 3 before 1.
        QCOMPARE(rowIds(board, 3), QString("3 1 2"));
        click(board, "cmdKarute");
        QCOMPARE(rowIds(board, 3), QString("2 3 1"));
        click(board, "cmdSyousai");
        // Visits with a customer come before the walk-in, and within them the order 2, 1 from the
        // last sort is kept.
        QCOMPARE(rowIds(board, 3), QString("2 1 3"));
        click(board, "cmdRaiten");
        click(board, "cmdRaiten");
        QCOMPARE(rowIds(board, 3), QString("1 2 3"));
        // The sort numbers follow, so the next reading keeps this order.
        QCOMPARE(gcnDB
                     ->scalar("SELECT group_concat(WUketuke_ID, ' ') FROM (SELECT WUketuke_ID "
                              "FROM WrkUketuke WHERE WUketuke_ID < 4 ORDER BY WUketuke_Sort DESC)")
                     .toString(),
                 QString("1 2 3"));
        // Sorting while scrolled keeps the position.
        ctl<QScrollBar>(board, "VScroll1")->setValue(2);
        click(board, "cmdNo");
        QCOMPARE(rowIds(board, 2), QString("2 1"));
    }

    void aRefusedSortKeepsTheOrder() {
        addVisit({.id = 1, .time = QTime(9, 0), .user = 3, .name = "井上"});
        addVisit({.id = 2, .time = QTime(10, 0), .user = 4, .name = "佐藤"});
        openBoard();
        QVERIFY(sweepScreenSave(
                    board,
                    [&] {
                        click(board, "cmdName");
                        // A run ends in one of two states: sorted, or refused with the old order
                        // 2, 1 and the header without its sort colour. A half-done sort fits
                        // neither and fails.
                        if (rowIds(board, 2) != "1 2") {
                            QCOMPARE(rowIds(board, 2), QString("2 1"));
                            QCOMPARE(ctl(board, "cmdName")->palette().color(QPalette::Button),
                                     vbColor(0xEFEFEF));
                        }
                    },
                    *msgs) > 0);
        QCOMPARE(rowIds(board, 2), QString("1 2"));
    }

    void theRowUnderThePointerIsLit() {
        addVisit({.id = 1, .time = QTime(9, 0), .user = 3, .name = "井上"});
        addVisit({.id = 2, .time = QTime(10, 0), .user = 4, .name = "佐藤", .items = 6});
        openBoard();
        QCOMPARE(rowIds(board, 4), QString("2 2+ 1 ."));
        enter(ctl(board, "lblName", 1));
        // Rows 1 and 2 belong to the same visit, so the pointer on either of them must light both.
        QVERIFY(lit(board, 1) && lit(board, 2) && !lit(board, 3));
        enter(ctl(board, "lblReziClick", 2));
        QVERIFY(lit(board, 1) && lit(board, 2));
        enter(ctl(board, "cmdDelete", 3));
        QVERIFY(!lit(board, 1) && !lit(board, 2) && lit(board, 3));
        // Entering an empty row lights nothing but still puts out the row lit before.
        enter(ctl(board, "lblName", 4));  // an empty row
        QVERIFY(!lit(board, 3) && !lit(board, 4));
        enter(ctl(board, "lblKarute", 3));
        // The two headers differ: over cmdSyousai the lit row stays lit, over cmdKarute it goes
        // out.
        enter(ctl(board, "cmdSyousai"));
        QVERIFY(lit(board, 3));
        enter(ctl(board, "cmdKarute"));
        QVERIFY(!lit(board, 3));
    }

    void cellHandOffs_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("screen");  // empty: nothing opens
        QTest::addColumn<int>("giRow");
        QTest::addColumn<int>("glID");
        QTest::addColumn<bool>("registerJump");
        QTest::newRow("time") << "lblRaiten" << 1 << "frmTimeSelect" << 1 << 11 << false;
        QTest::newRow("member number") << "lblNo" << 1 << "frmNameSelect3" << 1 << 11 << false;
        QTest::newRow("name") << "lblName" << 1 << "frmNameSelect" << 1 << 11 << false;
        // History and detail are about the person, so they are handed customer number 57; the
        // other cells hand over sale number 11.
        QTest::newRow("history") << "lblRireki" << 1 << "frmRireki" << 1 << 57 << false;
        QTest::newRow("detail") << "lblSyousai" << 1 << "frmUser" << 1 << 57 << false;
        QTest::newRow("items") << "lblReziClick" << 1 << "frmKoumokuSelect" << 1 << 11 << false;
        // A click on row 2 hands over row 1, the first row of the visit, because the opened screen
        // writes back by that number.
        QTest::newRow("items of the continuation row")
            << "lblReziClick" << 2 << "frmKoumokuSelect" << 1 << 11 << false;
        // The register cell opens the same screen as the items cell; only the jump flag tells the
        // two apart.
        QTest::newRow("register") << "lblReziTobiClick" << 1 << "frmKoumokuSelect" << 1 << 11
                                  << true;
        QTest::newRow("carte") << "lblKarute" << 1 << "frmKarute" << 1 << 11 << false;
        QTest::newRow("a walk-in's member number")
            << "lblNo" << 3 << "frmNameSelect3" << 3 << 12 << false;
        QTest::newRow("a walk-in's items")
            << "lblReziClick" << 3 << "frmKoumokuSelect" << 3 << 12 << false;
        for (const char* c :
             {"lblRaiten", "lblNo", "lblName", "lblSyousai", "lblKarute", "lblReziTobiClick"})
            QTest::newRow(qPrintable(QString("continuation row ") + c))
                << c << 2 << "" << 0 << 0 << false;
        QTest::newRow("a walk-in's detail") << "lblSyousai" << 3 << "" << 0 << 0 << false;
        QTest::newRow("a walk-in's history") << "lblRireki" << 3 << "" << 0 << 0 << false;
        QTest::newRow("no amount at the register")
            << "lblReziTobiClick" << 3 << "" << 0 << 0 << false;
        for (const char* c : {"lblRaiten", "lblName", "lblReziClick", "lblKarute"})
            QTest::newRow(qPrintable(QString("empty row ") + c)) << c << 5 << "" << 0 << 0 << false;
    }
    void cellHandOffs() {
        QFETCH(QString, control);
        QFETCH(int, row);
        QFETCH(QString, screen);
        // These locals hide the globals of the same names, so the comparisons below are against
        // the expected columns and not against whatever the board left in the globals.
        QFETCH(int, giRow);
        QFETCH(int, glID);
        QFETCH(bool, registerJump);
        addVisit({.id = 11,
                  .time = QTime(10, 0),
                  .user = 57,
                  .name = "佐藤",
                  .items = 6,
                  .kingaku = 5500,
                  .rireki = true});
        addVisit({.id = 12, .time = QTime(9, 0)});
        openBoard();
        QCOMPARE(rowIds(board, 3), QString("11 11+ 12"));
        // Starts at 1 so that the 0 found at the opening proves the board reset it.
        setControlText(board, B::SaisyuGyou, "1");
        // Set to the opposite of what is expected, so a cell that forgets to write the flag fails
        // instead of passing by luck.
        gbRegisterJump = !registerJump;
        click(board, control, row);
        if (screen.isEmpty()) {
            QCOMPARE(opened.size(), 0);
            return;
        }
        QCOMPARE(opened.size(), 1);
        const Opened o = opened.first();
        QCOMPARE(o.screen, screen);
        QCOMPARE(o.caller, QString(B::screen));
        QCOMPARE(o.row, giRow);
        QCOMPARE(o.id, glID);
        if (screen == "frmKoumokuSelect") {
            QCOMPARE(o.registerJump, registerJump);
            QCOMPARE(o.saisyu, QString("0"));
        }
        // The clock stands still only while the carte is open.
        QCOMPARE(o.clockRunning, screen != "frmKarute");
        QVERIFY(board->findChild<QTimer*>("Timer1")->isActive());
        // The name and item cells show the busy pointer until the screen has loaded.
        QCOMPARE(o.busyWhenCreated, screen == "frmNameSelect" || screen == "frmKoumokuSelect");
        QVERIFY(!o.busyWhenLoaded);
        QVERIFY(!QApplication::overrideCursor());
    }

    void theDetailCellShowsWhatTheCustomerScreenStored() {
        addVisit({.id = 11, .time = QTime(10, 0), .user = 57, .name = "佐藤"});
        openBoard();
        // Plays the part of the customer screen, which changes the name in the work table; the
        // row's cell must show it without the board being opened again.
        onOpen = [](Screen*) {
            gcnDB->exec(
                "UPDATE WrkUketuke SET WUketuke_UserName = '佐藤花子' WHERE WUketuke_User = 57");
        };
        click(board, "lblSyousai", 1);
        QCOMPARE(cell(board, "lblName", 1), QString("佐藤花子"));
    }

    // Whatever the customer screen wrote on the work table, and whatever was written on it
    // while the board stood without reading it, the board's rows after the screen are the
    // table read whole in its order, and its cells show them.
    void afterTheCustomerScreenTheBoardHoldsTheTable_data() {
        QTest::addColumn<QString>("before");  // written while the board stood
        QTest::addColumn<QString>("during");  // written by the customer screen
        const QString rename =
            "UPDATE WrkUketuke SET WUketuke_UserName = '佐藤花子' WHERE WUketuke_User = 57";
        QTest::newRow("nothing") << ""
                                 << "";
        QTest::newRow("a rename") << "" << rename;
        QTest::newRow("a row written before")
            << "UPDATE WrkUketuke SET WUketuke_UserName = '鈴木', WUketuke_G1Name = '分類1 x' "
               "WHERE WUketuke_ID = 13"
            << rename;
        // The statements do run, but the table ends as it was. A board that noted the change and
        // kept the new name would differ from the table.
        QTest::newRow("a rename rolled back") << ""
                                              << "BEGIN; " + rename + "; ROLLBACK";
        QTest::newRow("a row removed") << ""
                                       << "DELETE FROM WrkUketuke WHERE WUketuke_ID = 12";
        QTest::newRow("emptied whole") << ""
                                       << "DELETE FROM WrkUketuke";
        QTest::newRow("a row added")
            << ""
            << "INSERT INTO WrkUketuke (WUketuke_ID, WUketuke_Sort, WUketuke_User, "
               "WUketuke_Date) VALUES (99, 10, 0, '2026-12-15 12:00:00')";
        QTest::newRow("a row moved up")
            << ""
            << "UPDATE WrkUketuke SET WUketuke_Sort = 10 WHERE WUketuke_ID = 11";
        // Adding 5 to each number touches every row but keeps their order, so the cells must
        // follow while the visible list stays the same.
        QTest::newRow("every row renumbered")
            << ""
            << "UPDATE WrkUketuke SET WUketuke_Sort = WUketuke_Sort + 5";
    }
    void afterTheCustomerScreenTheBoardHoldsTheTable() {
        QFETCH(QString, before);
        QFETCH(QString, during);
        addVisit({.id = 11, .time = QTime(10, 0), .user = 57, .name = "佐藤", .items = 6});
        addVisit({.id = 12, .time = QTime(10, 30), .user = 58, .name = "田中", .items = 2});
        addVisit({.id = 13, .time = QTime(11, 0), .user = 59, .name = "山本", .rezi = "田中"});
        addVisit({.id = 14, .time = QTime(9, 0), .user = 57, .name = "佐藤"});
        openBoard();
        // Runs after the board has read its rows, so the board does not know of this change until
        // the customer screen closes.
        if (!before.isEmpty()) gcnDB->execScript(before);
        onOpen = [&](Screen*) {
            if (!during.isEmpty()) gcnDB->execScript(during);
        };
        click(board, "lblSyousai", 1);
        const Recordset table =
            gcnDB->query("SELECT * FROM WrkUketuke ORDER BY WUketuke_Sort DESC");
        // Compares all cells of all rows in order, including columns that no control shows.
        QCOMPARE(recordsetCells(board->rows()), recordsetCells(table));
        QStringList ids, names;
        // Builds the expected screen from the table: a sixth item name means a second row, noted
        // as "+". With the untouched visits this gives 13, 12, 11, +, 14. The size counts the plus
        // signs too, as each takes up one of the 15 rows.
        for (int r = 0; r < table.recordCount() && ids.size() < 15; ++r) {
            ids << table.value(r, "WUketuke_ID").toString();
            names << table.value(r, "WUketuke_UserName").toString();
            if (!table.value(r, "WUketuke_G6Name").toString().isEmpty()) ids << "+";
        }
        QStringList shownIds, shownNames;
        for (int n = 1; n <= 15; ++n) {
            const QString id = cell(board, "lblID", n);
            if (id.isEmpty()) break;
            shownIds << (cell(board, "lblRaiten", n).isEmpty() ? "+" : id);
            if (!cell(board, "lblRaiten", n).isEmpty()) shownNames << cell(board, "lblName", n);
        }
        QCOMPARE(shownIds, ids);
        QCOMPARE(shownNames, names);
    }

    void pickerKeysOpenThePickers() {
        openBoard();
        // A leftover row number, so that the 0 checked below shows that the key cleared it; these
        // pickers are not opened from a row.
        giRow = 5;
        QTest::keyClick(board, Qt::Key_F3);
        QTest::keyClick(board, Qt::Key_F4);
        QTest::keyClick(board, Qt::Key_F2);
        // Three keys but two screens: F2 must open nothing.
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0].screen, QString("frmNameSelect2"));
        QCOMPARE(opened[1].screen, QString("frmNameSelect3"));
        QCOMPARE(opened[1].row, 0);
    }

    void returnsLeaveTheMenuItsJump_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("jump");
        QTest::newRow("ESC") << int(Qt::Key_Escape) << "";
        QTest::newRow("F5 customer search") << int(Qt::Key_F5) << "2";
        QTest::newRow("F6 reports") << int(Qt::Key_F6) << "3";
        QTest::newRow("F7 settings") << int(Qt::Key_F7) << "4";
    }
    void returnsLeaveTheMenuItsJump() {
        QFETCH(int, key);
        QFETCH(QString, jump);
        auto menu = standIn<frmMainContract>();
        setMenuScreen(menu.get());
        openBoard();
        QTest::keyClick(board, Qt::Key(key));
        QVERIFY(!board || board->isUnloaded());
        QCOMPARE(controlText(menu.get(), frmMainContract::lblMenuJump), jump);
        setMenuScreen(nullptr);
    }

    void activationAfterADialog() {
        addVisit({.id = 1, .time = QTime(9, 0), .user = 3, .name = "井上", .kingaku = 1000});
        addVisit({.id = 2, .time = QTime(10, 0), .user = 4, .name = "佐藤"});
        openBoard();
        click(board, "cmdName");
        ctl<QScrollBar>(board, "VScroll1")->setValue(2);
        // A dialog that changed an amount: the totals follow, the rows are not painted.
        onOpen = [](Screen*) {
            // Visit 2 is on row 1 because the bar stands at 2. The total becomes 1000 + 4000 =
            // 5,000, while the amount cell of that very row stays empty: only the totals are
            // worked out again.
            gcnDB->exec("UPDATE WrkUketuke SET WUketuke_Kingaku = 4000 WHERE WUketuke_ID = 2");
            gbRefresh = true;
        };
        click(board, "lblName", 1);
        QCOMPARE(cell(board, "lblUriageKei", -1), QString("5,000"));
        QCOMPARE(cell(board, "lblRezi", 1), QString());
        QVERIFY(!gbRefresh);
        // A picker that received a visit: sorted again by name, from the first row.
        onOpen = [](Screen*) {
            // Names are ordered by character code and not by reading, so 阿部 comes after 井上 and 佐藤
            // and visit 3 ends up last, although it arrived latest.
            addVisit({.id = 3, .time = QTime(11, 0), .user = 5, .name = "阿部"});
            buildUketuke(*gcnDB, giTenpoCD, kDay);
            gbResort = true;
        };
        QTest::keyClick(board, Qt::Key_F3);
        QCOMPARE(rowIds(board, 3), QString("1 2 3"));
        QCOMPARE(ctl<QScrollBar>(board, "VScroll1")->value(), 1);
        QCOMPARE(cell(board, "lblRaitenKei", -1), QString("3"));
        QVERIFY(gbResort);
        // Until the next build every activation sorts again.
        onOpen = [](Screen*) {
            // A sort number of 99 would bring visit 3 to the top if the board merely read the
            // table. Finding it last again shows that the board sorted by name once more.
            gcnDB->exec("UPDATE WrkUketuke SET WUketuke_Sort = 99 WHERE WUketuke_ID = 3");
        };
        ctl<QScrollBar>(board, "VScroll1")->setValue(2);
        QTest::keyClick(board, Qt::Key_F4);
        QCOMPARE(rowIds(board, 3), QString("1 2 3"));
        QCOMPARE(ctl<QScrollBar>(board, "VScroll1")->value(), 1);
    }

    void walkInsStandOnTheTopRow() {
        // The last number given out is set to 40, so the two walk-ins become 41 and 42. Both
        // arrive at 11:00 by the fixed clock, and the later one stands on top.
        gcnDB->exec("UPDATE TblSystem SET System_UriageID = 40 WHERE System_ID = 1");
        addVisit({.id = 1, .time = QTime(9, 0), .user = 3, .name = "井上", .rezi = "田中"});
        openBoard();
        QTest::keyClick(board, Qt::Key_F1);
        QTest::keyClick(board, Qt::Key_F1);
        QCOMPARE(msgs->texts(), QStringList());
        QCOMPARE(rowIds(board, 4), QString("42 41 1 ."));
        QCOMPARE(cell(board, "lblRaiten", 1), QString("11:00"));
        QCOMPARE(cell(board, "lblName", 1), QString("＊未設定＊"));
        QVERIFY(ctl<QLabel>(board, "lblName", 1)->font().bold());
        QCOMPARE(cell(board, "lblRaitenKei", -1), QString("3"));
        // Visit 1 was made settled so that only the two new walk-ins count as open sales here.
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblUriage WHERE Uriage_Rezi IS NULL").toInt(),
                 2);
    }

    void deletingAVisit() {
        addVisit({.id = 1, .time = QTime(9, 0), .user = 3, .name = "井上", .kingaku = 1000});
        addVisit({.id = 2, .time = QTime(10, 0), .user = 4, .name = "佐藤", .kingaku = 2000});
        openBoard();
        QCOMPARE(cell(board, "lblUriageKei", -1), QString("3,000"));
        msgs->answer(vbNo);
        click(board, "cmdDelete", 1);
        QCOMPARE(msgs->shown.last().text, QString("削除しますか？"));
        QCOMPARE(rowIds(board, 2), QString("2 1"));
        // A refused deletion leaves the row as the database still holds it.
        QVERIFY(sweepScreenSave(
                    board,
                    [&] {
                        msgs->answer(vbYes);
                        click(board, "cmdDelete", 1);
                        // In each run the answer is given anew, since each click asks again. The
                        // visit is then either gone or still there as before; no state in between
                        // is accepted.
                        if (rowIds(board, 2) != "1 .") QCOMPARE(rowIds(board, 2), QString("2 1"));
                    },
                    *msgs) > 0);
        QCOMPARE(rowIds(board, 2), QString("1 ."));
        QCOMPARE(cell(board, "lblRaitenKei", -1), QString("1"));
        QCOMPARE(cell(board, "lblUriageKei", -1), QString("1,000"));
        // The remaining visit moved up to row 1, so row 2 is empty and its delete button must be
        // off.
        QVERIFY(!ctl(board, "cmdDelete", 2)->isEnabled());
    }

    void theScreenPrint() {
        addVisit({.id = 1, .time = QTime(9, 0)});
        openBoard();
        RecordingPrinter printer;
        auto* timer = board->findChild<QTimer*>("Timer1");
        // With no printer the key ends in a message. The clock must still be running afterwards,
        // since printing stops it.
        auto names = setPrinterNames([] { return QStringList(); });
        QTest::keyClick(board, Qt::Key_F8);
        QCOMPARE(msgs->texts(), QStringList{"プリンタが存在しません。"});
        QVERIFY(timer->isActive());
        setPrinterNames([] { return QStringList{"Office"}; });
        msgs->answer(vbNo);
        QTest::keyClick(board, Qt::Key_F8);
        QCOMPARE(msgs->shown.last().text, QString("現在の表示画面を印刷します。"));
        QCOMPARE(printer.jobs.size(), 0);
        // While it prints, the date carries its weekday and the commands are covered.
        QString shownDate;
        bool covered = false;
        // The board's state during printing can only be seen from inside this handler. It also
        // stores the job itself, because it stands in for the recorder's own handling.
        setPrintHandler([&](const PrintDocument& doc, const QString& name) {
            shownDate = cell(board, "lblDate", -1);
            covered = ctl(board, "Picture2")->isVisibleTo(board) && !timer->isActive();
            printer.jobs << RecordingPrinter::Job{name, doc};
            return PrintResult{};
        });
        QSignalSpy ticks(timer, &QTimer::timeout);
        // Waits for a clock tick, as the calendar test also does before it reads the weekday,
        // which the printed date must carry.
        QVERIFY(ticks.wait(30000));
        msgs->answer(vbYes);
        QTest::keyClick(board, Qt::Key_F8);
        QCOMPARE(printer.jobs.size(), 1);
        QCOMPARE(printer.jobs[0].printer, QString("Office"));
        QCOMPARE(printer.last().pageSize, QSizeF(297, 210));
        QCOMPARE(printer.last().pages.size(), 1);
        QCOMPARE(itemsOf<PrintImage>(printer.last().pages[0]).size(), 1);
        QCOMPARE(shownDate, formatWareki(kDay) + "(火)");
        QVERIFY(covered);
        // The weekday, the cover over the commands and the stopped clock last only as long as the
        // printing; all three must be undone.
        QCOMPARE(cell(board, "lblDate", -1), formatWareki(kDay));
        QVERIFY(!ctl(board, "Picture2")->isVisibleTo(board));
        QVERIFY(timer->isActive());
        setPrinterNames(names);
    }

    void theCalendarChoosesAnotherDay() {
        addVisit({.id = 1, .time = QTime(9, 0)});
        openBoard();
        click(board, "cmdName");
        // The handler reads this variable at each opening: a valid date is picked and confirmed,
        // an empty one makes it press the return button instead.
        QDate chosen = kDay.addDays(-3);
        setModalHandler([&](Screen* cal) {
            cal->findChild<QCalendarWidget*>("MonthView1")->setSelectedDate(chosen);
            click(cal, chosen.isValid() ? "cmdF1" : "cmdESC");
        });
        click(board, "lblDate");
        QCOMPARE(cell(board, "lblDate", -1), formatWareki(kDay.addDays(-3)));
        // The board was sorted by name before. Choosing another day drops that and goes back to
        // newest first, with the arrival header coloured again.
        QCOMPARE(board->orderBy(), QString("WUketuke_Date DESC,WUketuke_ID DESC"));
        QCOMPARE(ctl(board, "cmdRaiten")->palette().color(QPalette::Button), vbColor(0xC0FFFF));
        QVERIFY(!gbRefresh);
        QSignalSpy ticks(board->findChild<QTimer*>("Timer1"), &QTimer::timeout);
        QVERIFY(ticks.wait(30000));
        // Shown because the chosen day is not the clock's day; the check waits for a tick first.
        QVERIFY(ctl(board, "lblDateMode")->isVisibleTo(board));
        QCOMPARE(cell(board, "lblWeek", -1), QString("(土)"));
        // 戻る keeps the date.
        chosen = QDate();
        click(board, "lblWeek");
        QCOMPARE(cell(board, "lblDate", -1), formatWareki(kDay.addDays(-3)));
    }

    void theClockOpensTheDateAndTimeSettings() {
        int opens = 0;
        // Replaces the opening of the system's settings window by a counter, and the old opener is
        // put back after the click.
        auto previous = setDateTimeSettingsOpener([&] { ++opens; });
        openBoard();
        click(board, "CtlDigital1");
        setDateTimeSettingsOpener(previous);
        QCOMPARE(opens, 1);
        QVERIFY(board->isVisible());
        QVERIFY(board->findChild<QTimer*>("Timer1")->isActive());
    }

    void theCalendarShowsOnlyTheChosenDaysVisits() {
        const QDate other = kDay.addDays(-3);
        addVisit({.id = 1, .time = QTime(9, 0), .user = 3, .name = "井上", .kingaku = 1000});
        addVisit({.id = 2, .time = QTime(10, 0), .user = 4, .name = "佐藤", .day = other});
        addVisit({.id = 3, .time = QTime(9, 0), .user = 5, .name = "阿部", .day = other});
        openBoard();
        QCOMPARE(rowIds(board, 2), QString("1 ."));
        setModalHandler([&](Screen* cal) {
            cal->findChild<QCalendarWidget*>("MonthView1")->setSelectedDate(other);
            click(cal, "cmdF1");
        });
        // A refused build leaves the board with what the table holds: the first day's rows.
        {
            // The fault lives only in this block, so the next choice of a date runs without it.
            StatementFaults faults;
            faults.failAt(1);
            click(board, "lblDate");
            QVERIFY(faults.fired);
        }
        QCOMPARE(msgs->texts().size(), 1);
        QVERIFY(msgs->texts().first().startsWith("データの更新に失敗しました。"));
        QVERIFY(!board->isUnloaded());
        // After a refused build the date cell already shows the new day while the rows are still
        // those of the first one; the message tells the user of the failure.
        QCOMPARE(cell(board, "lblDate", -1), formatWareki(other));
        QCOMPARE(rowIds(board, 2), QString("1 ."));
        setControlText(board, B::lblDate, formatWareki(kDay));
        click(board, "lblDate");
        QCOMPARE(rowIds(board, 3), QString("2 3 ."));
        QCOMPARE(cell(board, "lblRaitenKei", -1), QString("2"));
        QCOMPARE(cell(board, "lblUriageKei", -1), QString("0"));
    }

    // Whichever write of a date change the database refuses, the board shows the rows
    // the work table holds and says so.
    void aRefusedDateChangeShowsWhatTheTableHolds() {
        const QDate other = kDay.addDays(-3);
        addVisit({.id = 1, .time = QTime(9, 0)});
        addVisit({.id = 2, .time = QTime(10, 0), .day = other});
        addVisit({.id = 3, .time = QTime(9, 0), .day = other});
        openBoard();
        setModalHandler([&](Screen* cal) {
            cal->findChild<QCalendarWidget*>("MonthView1")->setSelectedDate(other);
            click(cal, "cmdF1");
        });
        auto shown = [&] {
            // Drops the marks of empty rows and sorts the ids, so what is compared is which visits
            // are shown and not their order.
            QStringList ids = rowIds(board, 4).remove('.').simplified().split(' ');
            ids.sort();
            return ids.join(' ');
        };
        auto held = [&] {
            QStringList ids;
            const Recordset rs = gcnDB->query("SELECT WUketuke_ID FROM WrkUketuke");
            for (int r = 0; r < rs.recordCount(); ++r) ids << rs.value(r, 0).toString();
            ids.sort();
            return ids.join(' ');
        };
        // Fails the first statement, then the second and so on. When a click needs fewer than n
        // statements the fault does not fire, the date change has gone through whole, and the loop
        // ends with the other day's visits 2 and 3.
        for (int n = 1;; ++n) {
            // Puts the first day's visit back into the work table, so every round starts from the
            // same rows.
            buildUketuke(*gcnDB, 1, kDay);
            const int before = msgs->texts().size();
            StatementFaults faults;
            faults.failAt(n);
            click(board, "lblDate");
            if (!faults.fired) break;
            QCOMPARE(msgs->texts().size(), before + 1);
            // No fixed result is expected, because it depends on which statement failed: the board
            // may show the old rows or the new ones, as long as they are the ones in the table.
            QCOMPARE(shown(), held());
        }
        QCOMPARE(shown(), QString("2 3"));
    }
};

// Creates the QApplication that the widgets need and runs the private slots. The .moc file is
// included after it because the class with Q_OBJECT is declared in a source file.
QTEST_MAIN(UketukeTest)
#include "tst_frmUketuke.moc"
