// The kana picker "顧客選択" over each of its openers, which stand in with the
// controls their contracts declare, driven by clicks and keys.
#include "common/basTidewell.h"
#include "common/placement.h"
#include "common/era.h"
#include "common/globals.h"
#include "common/screen.h"
#include "common/screenfit.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/widgets.h"
#include "customers/contracts.h"
#include "data/connection.h"
#include "pickers/frmNameSelect.h"
#include "pickers/frmNameSelect_Sub.h"
#include "reception/contracts.h"
#include "search/contracts.h"
#include "support/builders.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

void registerCustomerScreens();

namespace {
using B = frmUketukeContract;
const QDate kBoardDay(2026, 12, 15);
// The board row the visit stands on; boardCell reads this row and no other.
constexpr int kRow = 3;
// ID of today's sale and of its work row, both added in init; some queries below spell it out as
// 7.
constexpr int kSale = 7;

QString boardCell(QWidget* board, const Control& cell) { return controlText(board, cell, kRow); }
QVariant value(const QString& sql) { return gcnDB->scalar(sql); }
}  // namespace

class NameSelectTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;
    // Collects the messages the screens show, so a test can compare their texts or require that
    // there were none.
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<Screen> opener;
    // Not an owner in the usual sense: it turns null once the picker is deleted, which is why the
    // tests accept either a null picker or an unloaded one as closed.
    QPointer<frmNameSelect> picker;

    // The opener shown with the hand-over values it sets, then the picker over it.
    void open(const QString& by) {
        if (by == B::screen) {
            opener = standIn<B>();
            setControlText(opener.get(), B::lblDate, formatWareki(kBoardDay));
            setControlText(opener.get(), B::lblNo, "0", kRow);
            setControlText(opener.get(), B::lblName, "＊未設定＊", kRow);
            // Number and name start out bold so that a choice can be seen to make them plain. The
            // font is built from ownType, the type before the drawing scale is applied, and handed
            // back through setType, so the scale is not applied twice.
            for (const Control& c : {B::lblNo, B::lblName}) {
                QFont f = ownType(ctl(opener.get(), c, kRow));
                f.setBold(true);
                setType(ctl(opener.get(), c, kRow), f);
            }
            // The board hands over its row and its sale through these two globals;
            // escHandsBackNothing checks that both survive a cancelled picker.
            giRow = kRow;
            glID = kSale;
        } else if (by == frmKokyakuSurchContract::screen) {
            opener = standIn<frmKokyakuSurchContract>();
            // With this flag set, a choice comes back as a referrer condition in the search
            // screen's list.
            gbReferrerMode = true;
        } else if (by == frmUserContract::screen) {
            opener = standIn<frmUserContract>();
        } else {
            opener = makeStandIn(by, {});
            glID = 0;
        }
        opener->showModeless();
        // Set before the picker is created, because the picker's commands and the way it answers
        // depend on who opened it.
        gfrmCaller = opener.get();
        picker = new frmNameSelect;
        picker->showModeless();
        QVERIFY(QTest::qWaitForWindowActive(picker));
    }
    QPushButton* button(const char* name) { return ctl<QPushButton>(picker, name); }
    // IDs of the first three cells, with blanks kept: two hits read "58,57," and an empty list
    // reads ",,".
    QString cellIds() {
        QStringList ids;
        for (int n = 1; n <= 3; ++n) ids << controlText(picker, "lblUser_ID", n);
        return ids.join(',');
    }
    // Looks at both sides of a store, the cells on the screen and the work table, so a write that
    // reached only one of them shows up.
    bool boardUnchanged() {
        return boardCell(opener.get(), B::lblNo) == "0" &&
               boardCell(opener.get(), B::lblSyousai).isEmpty() &&
               value("SELECT WUketuke_User FROM WrkUketuke").toInt() == 0;
    }

private slots:
    void init() {
        // The folder comes first and goes last: the rows below are written after it is made, and
        // cleanup takes down picker, opener and messages before it.
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        // The same store number as in the sale inserted below.
        giTenpoCD = 1;
        // 57 and 58 share the first kana ｻ and are listed by kana, ｸ before ﾄ, so 58 stands in
        // cell 1 and 57 in cell 2. 60 must stay out of every ｻ search.
        addCustomer({.id = 57, .name = "佐藤", .kana = "ｻﾄｳ"});
        addCustomer({.id = 58, .name = "桜井", .kana = "ｻｸﾗｲ"});
        addCustomer({.id = 60, .name = "田中", .kana = "ﾀﾅｶ"});
        // 57 was here last month; today's visit on the board is for nobody yet.
        addSale(
            {.id = 3, .date = QDateTime(QDate(2026, 11, 20), QTime(10, 0)), .user = 57, .rezi = 2});
        // Uriage_Rezi is not given here, so the sale counts as not settled until a test sets it.
        gcnDB->exec("INSERT INTO TblUriage (Uriage_TenpoCD, Uriage_ID, Uriage_Date, Uriage_User) "
                    "VALUES (1, ?, '2026-12-15 10:00:00', 0)",
                    {kSale});
        gcnDB->exec("INSERT INTO WrkUketuke (WUketuke_ID, WUketuke_User, WUketuke_UserName) "
                    "VALUES (?, 0, '＊未設定＊')",
                    {kSale});
    }
    void cleanup() {
        delete picker;
        opener.reset();
        msgs.reset();
        folder.reset();
    }

    void aKeyNarrowsTheCells() {
        open(frmUserContract::screen);
        verifyContract(picker, frmNameSelectContract::controls);
        // This label is up only until the first search and is gone once there are hits to show.
        QVERIFY(ctl(picker, "lblKakushi")->isVisible());
        QCOMPARE(focused(), QString("txtFilter"));
        // The pad's keys are numbered in kana order from あ as 1, so さ is 11 and と is 20.
        click(picker, "cmdKana", 11);  // さ
        QCOMPARE(cellIds(), QString("58,57,"));
        QVERIFY(!ctl(picker, "lblKakushi")->isVisible());
        // Two customers match, so neither is chosen; a choice without a click needs a single hit.
        QCOMPARE(giPick, qint16(0));
        click(picker, "cmdKana", 20);  // と: the only one is chosen
        QCOMPARE(cellIds(), QString("57,,"));
        QCOMPARE(giPick, qint16(1));
        // A single hit also moves the focus to 決定, so Enter can confirm it straight away.
        QCOMPARE(focused(), QString("cmdF1"));
        click(picker, "cmdClear");
        QCOMPARE(cellIds(), QString(",,"));
        QCOMPARE(giPick, qint16(0));
    }

    void theSearchBoxHoldsFifteenCharacters() {
        open(frmUserContract::screen);
        QLineEdit* box = ctl<QLineEdit>(picker, "txtFilter");
        // Kanji stay full width: fifteen of them, not fifteen half-width units.
        type(box, QString(16, QChar(u'山')));
        QCOMPARE(box->text(), QString(15, QChar(u'山')));
        box->clear();
        // The limit has to hold for the pad as well, which fills the box by another road than
        // typing: the sixteenth press adds nothing.
        for (int i = 0; i < 16; ++i) click(picker, "cmdKana", 1);  // ｱ from the pad
        QCOMPARE(box->text(), QString(15, QChar(u'ｱ')));
    }

    void newCustomerOnlyForTheBoard_data() {
        QTest::addColumn<QString>("by");
        QTest::addColumn<bool>("active");
        QTest::newRow("board") << QString(B::screen) << true;
        QTest::newRow("customer screen") << QString(frmUserContract::screen) << false;
        QTest::newRow("joint-name groups") << "frmFamily" << false;
        QTest::newRow("customer search") << QString(frmKokyakuSurchContract::screen) << false;
    }
    void newCustomerOnlyForTheBoard() {
        QFETCH(QString, by);
        QFETCH(bool, active);
        QStringList opened;
        // Notes each modal screen's name and unloads it at once, so the picker gets no answer and
        // the test sees only whether F4 opened something.
        const auto previous = setModalHandler([&](Screen* s) {
            opened << s->objectName();
            s->unload();
        });
        open(by);
        // An unavailable command has an empty caption, and its key must then do nothing, which the
        // F4 press below checks.
        QCOMPARE(button("cmdF4")->text(), active ? QString("顧客新規登録") : QString());
        // F2 is blank for all four openers, the board included.
        QVERIFY(button("cmdF2")->text().isEmpty());
        QTest::keyClick(picker, Qt::Key_F4);
        setModalHandler(previous);
        QCOMPARE(opened, active ? QStringList{"frmNameSelect_Sub"} : QStringList{});
    }

    void aChoiceAnswersTheOpener_data() {
        QTest::addColumn<QString>("by");
        QTest::addColumn<bool>("doubleClick");  // else a click and Enter on 決定
        QTest::addColumn<double>("scale");
        QTest::newRow("customer screen") << QString(frmUserContract::screen) << false << 1.0;
        QTest::newRow("joint-name groups, double-click") << "frmFamily" << true << 1.0;
        QTest::newRow("customer search")
            << QString(frmKokyakuSurchContract::screen) << false << 1.0;
        QTest::newRow("board, double-click") << QString(B::screen) << true << 1.0;
        QTest::newRow("board") << QString(B::screen) << false << 1.0;
        // At a scale other than 1 the cell's drawn font differs from its own type, so a font
        // written back without scaling would be noticed.
        QTest::newRow("board drawn smaller") << QString(B::screen) << false << 0.87;
    }
    void aChoiceAnswersTheOpener() {
        QFETCH(QString, by);
        QFETCH(bool, doubleClick);
        QFETCH(double, scale);
        // Made before the screens, so they are built at this scale, and kept to the end of the
        // test because the font comparison reads drawScale() again.
        const DrawnAt drawnAt(scale);
        open(by);
        click(picker, "cmdKana", 11);
        if (doubleClick) {
            // The double-click both chooses and confirms, so no key follows it.
            QTest::mouseDClick(ctl(picker, "lblName", 2), Qt::LeftButton);
        } else {
            click(picker, "lblName", 2);
            QCOMPARE(focused(), QString("cmdF1"));
            // Enter goes to whatever has the focus, so this works only because the click has moved
            // it to 決定.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QVERIFY(msgs->shown.isEmpty());
        QVERIFY(!picker || picker->isUnloaded());
        QVERIFY(gbRefresh);
        // Each opener is answered in its own place: the customer screen in glPickedUser, the
        // joint-name groups in glID, the customer search in its condition list, and the board in
        // its cells and the database.
        if (by == frmUserContract::screen) {
            QCOMPARE(glPickedUser, 57);
        } else if (by == "frmFamily") {
            QCOMPARE(glID, 57);
            // The ID goes out through glID alone here; glPickedUser must stay empty.
            QCOMPARE(glPickedUser, 0);
        } else if (by == frmKokyakuSurchContract::screen) {
            auto* list = ctl<QListWidget>(opener.get(), frmKokyakuSurchContract::lstJyouken);
            QCOMPARE(list->count(), 1);
            QCOMPARE(list->item(0)->text(), QString("紹介者が「57:佐藤」"));
        } else {
            QWidget* board = opener.get();
            QCOMPARE(boardCell(board, B::lblNo), QString("57"));
            QCOMPARE(boardCell(board, B::lblName), QString("佐藤"));
            for (const Control& c : {B::lblNo, B::lblName}) {
                // Plain as set, and drawn as small as the rest of the board.
                const QWidget* l = ctl(board, c, kRow);
                QVERIFY(!l->font().bold() && !ownType(l).bold());
                QCOMPARE(l->font(), smallerType(ownType(l), drawScale(), l->logicalDpiY()));
            }
            QCOMPARE(boardCell(board, B::lblRireki), QString("表示"));  // last month's visit
            QCOMPARE(boardCell(board, B::lblSyousai), QString("表示"));
            // User, name and history flag run together: 57, 佐藤 and -1, where -1 is a set flag. In
            // SQL a Null in any part makes the whole result Null, so a missing value fails too.
            QCOMPARE(value("SELECT WUketuke_User || WUketuke_UserName || WUketuke_Rireki "
                           "FROM WrkUketuke")
                         .toString(),
                     QString("57佐藤-1"));
            // The second figure is 0, no first visit, because of the sale of 20 November.
            QCOMPARE(value("SELECT Uriage_User || '|' || Uriage_Shinki FROM TblUriage "
                           "WHERE Uriage_ID = 7")
                         .toString(),
                     QString("57|0"));
            // Not settled: no journal row.
            QCOMPARE(value("SELECT COUNT(*) FROM TblUriage_log").toInt(), 0);
        }
    }

    void theBoardRefuses_data() {
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QString>("message");
        QTest::newRow("no choice") << false << "顧客を選択するか、一名に絞り込んでください";
        QTest::newRow("on another row") << true << "すでに来店されています";
    }
    void theBoardRefuses() {
        QFETCH(bool, choose);
        QFETCH(QString, message);
        // Customer 57 already stands on the board under another visit. Without a choice that does
        // not matter yet: the missing choice is reported first.
        gcnDB->exec("INSERT INTO WrkUketuke (WUketuke_ID, WUketuke_User) VALUES (8, 57)");
        open(B::screen);
        click(picker, "cmdKana", 11);
        if (choose) click(picker, "lblName", 2);
        QTest::keyClick(picker, Qt::Key_F1);
        QCOMPARE(msgs->texts(), QStringList{message});
        QVERIFY(picker && !picker->isUnloaded());
        // A refusal keeps the choice, so the user can go on from where the message came up.
        QCOMPARE(giPick, qint16(choose ? 2 : 0));
        QVERIFY(boardUnchanged());
    }

    void aRefusedStoreLeavesTheBoardRowAsItWas() {
        open(B::screen);
        // Settled: a journal row too, though the row shows no register staff.
        gcnDB->exec("UPDATE TblUriage SET Uriage_Rezi = 3 WHERE Uriage_ID = 7");
        click(picker, "cmdKana", 11);
        click(picker, "lblName", 2);
        // The callback checks the board before it presses F1, so whenever it runs again it also
        // proves that the attempt before left nothing behind, on the screen or in the work table.
        const int writes = sweepScreenSave(
            picker,
            [&] {
                QVERIFY(boardUnchanged());
                QTest::keyClick(picker, Qt::Key_F1);
            },
            *msgs);
        // A lower bound, so the sweep cannot pass by finding hardly anything to refuse.
        QVERIFY(writes >= 6);
        QCOMPARE(boardCell(opener.get(), B::lblNo), QString("57"));
        // Exactly one journal row after all attempts: the refused ones must not have left theirs.
        QCOMPARE(value("SELECT COUNT(*) FROM TblUriage_log WHERE UriageLog_Mode = 2").toInt(), 1);
    }

    // 顧客新規登録: the number dialog answered with a key, then the customer screen
    // standing in, handing back what its save would (0: nothing was stored).
    void aNewCustomerFromThePicker_data() {
        QTest::addColumn<QString>("dialogKey");
        QTest::addColumn<int>("handBack");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<int>("numbering");  // glDlgResult as the customer screen found it
        const QStringList both{"frmNameSelect_Sub", "frmUser"};
        // The two buttons hand the customer screen a different numbering, 1 for 空番号 and 2 for 末尾.
        QTest::newRow("空番号, stored") << "cmdF1" << 61 << both << 1;
        QTest::newRow("末尾, stored") << "cmdF2" << 61 << both << 2;
        QTest::newRow("末尾, not stored") << "cmdF2" << 0 << both << 2;
        // After a cancel the customer screen never opens, so the 61 is not used and the numbering
        // keeps its starting value of -1.
        QTest::newRow("ｷｬﾝｾﾙ") << "cmdESC" << 61 << QStringList{"frmNameSelect_Sub"} << -1;
        QTest::newRow("ESC") << "ESC" << 61 << QStringList{"frmNameSelect_Sub"} << -1;
    }
    void aNewCustomerFromThePicker() {
        QFETCH(QString, dialogKey);
        QFETCH(int, handBack);
        QFETCH(QStringList, opened);
        QFETCH(int, numbering);
        const auto factory = registerScreen(frmUserContract::screen, [] {
            return makeStandIn(frmUserContract::screen, frmUserContract::controls).release();
        });
        QStringList shown;
        int foundNumbering = -1;
        // One handler serves both modal screens in turn and tells them apart by object name; the
        // number dialog is answered and left before the customer screen's part.
        const auto previous = setModalHandler([&](Screen* s) {
            shown << s->objectName();
            if (s->objectName() == "frmNameSelect_Sub") {
                if (dialogKey == "ESC")
                    QTest::keyClick(s, Qt::Key_Escape);
                else
                    click(s, dialogKey);
                return;
            }
            foundNumbering = glDlgResult;
            QCOMPARE(gfrmUserCaller.data(), static_cast<QWidget*>(picker.data()));
            // With the global caller changed, the board row can only be filled if the picker does
            // not look its opener up here again afterwards.
            gfrmCaller = s;  // the customer screen opens dialogs of its own
            glPickedUser = handBack;
            // The new name travels through the picker's own control, the ID through glPickedUser.
            if (handBack)
                setControlText(gfrmUserCaller, frmNameSelectContract::txtShinki, "新井 一郎");
            s->unload();
        });
        open(B::screen);
        click(picker, "cmdKana", 11);
        QTest::keyClick(picker, Qt::Key_F4);
        setModalHandler(previous);
        registerScreen(frmUserContract::screen, factory);

        QCOMPARE(shown, opened);
        QCOMPARE(foundNumbering, numbering);
        // Stored takes both: the customer screen was reached, and it handed back an ID. In every
        // other case the picker stays open.
        const bool stored = opened.size() == 2 && handBack != 0;
        QCOMPARE(!picker || picker->isUnloaded(), stored);
        if (!stored) {
            QVERIFY(boardUnchanged());
            QCOMPARE(cellIds(), QString("58,57,"));  // the search is as it was
            return;
        }
        QWidget* board = opener.get();
        QCOMPARE(boardCell(board, B::lblNo), QString("61"));
        QCOMPARE(boardCell(board, B::lblName), QString("新井 一郎"));
        QVERIFY(!ctl(board, B::lblName, kRow)->font().bold());
        // A customer just entered has no earlier visit, so the history cell stays empty while the
        // detail cell is filled.
        QCOMPARE(boardCell(board, B::lblRireki), QString());
        QCOMPARE(boardCell(board, B::lblSyousai), QString("表示"));
        QCOMPARE(
            value("SELECT WUketuke_User || '|' || Wuketuke_Syousai FROM WrkUketuke").toString(),
            QString("61|-1"));
        // The second figure is 1 here, a first visit, unlike the 0 for customer 57.
        QCOMPARE(value("SELECT Uriage_User || '|' || Uriage_Shinki FROM TblUriage "
                       "WHERE Uriage_ID = 7")
                     .toString(),
                 QString("61|1"));
        QVERIFY(gbRefresh);
    }

    // The whole road of a walk-in customer, on the real customer screen: a first visit
    // entered there makes the visit no first one.
    void aWalkInRegisteredOnTheCustomerScreenStandsOnTheRow_data() {
        QTest::addColumn<bool>("firstVisitEntered");
        QTest::addColumn<QString>("sale");
        QTest::newRow("new customer") << false << "1|1";
        QTest::newRow("a first visit entered") << true << "1|0";
    }
    void aWalkInRegisteredOnTheCustomerScreenStandsOnTheRow() {
        QFETCH(bool, firstVisitEntered);
        registerCustomerScreens();
        // Serves three screens; whatever is neither the number dialog nor the calendar is taken
        // for the customer screen. The calendar is opened by the click on lblFirst, so the handler
        // is then entered a second time while the customer screen's call is still running.
        const auto previous = setModalHandler([&](Screen* s) {
            if (s->objectName() == "frmNameSelect_Sub") {
                click(s, "cmdF1");  // 空番号
                return;
            }
            if (s->objectName() == "frmCalendar") {
                QTest::keyClick(s, Qt::Key_F1);  // today
                return;
            }
            // The customers on file are 57, 58 and 60, so the lowest free number is 1.
            QCOMPARE(controlText(s, "txtID"), QString("1"));
            type(ctl<QLineEdit>(s, "txtName"), "新井");
            type(ctl<QLineEdit>(s, "txtKana"), "ｱﾗｲ");
            if (firstVisitEntered)
                QTest::mouseClick(ctl(s, frmUserContract::lblFirst), Qt::LeftButton);
            QTest::keyClick(s, Qt::Key_F1);  // 登録, answered yes
            QVERIFY(s->isUnloaded());
        });
        open(B::screen);
        // Pressed without any search before it: a new customer needs no choice in the list.
        QTest::keyClick(picker, Qt::Key_F4);
        setModalHandler(previous);
        QVERIFY(!picker || picker->isUnloaded());
        QCOMPARE(boardCell(opener.get(), B::lblNo), QString("1"));
        QCOMPARE(boardCell(opener.get(), B::lblName), QString("新井"));
        QCOMPARE(value("SELECT User_Name FROM TblUser WHERE User_ID = 1").toString(),
                 QString("新井"));
        QTEST(value("SELECT Uriage_User || '|' || Uriage_Shinki FROM TblUriage "
                    "WHERE Uriage_ID = 7")
                  .toString(),
              "sale");
    }

    void theNumberDialogAnswersByItsButtons_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer");  // -1: still open
        QTest::newRow("空番号") << "cmdF1" << 1;
        QTest::newRow("末尾") << "cmdF2" << 2;
        QTest::newRow("ｷｬﾝｾﾙ") << "cmdESC" << 0;
        QTest::newRow("ESC") << "key ESC" << 0;
        QTest::newRow("F1 is no key here") << "key F1" << -1;
        QTest::newRow("F2 neither") << "key F2" << -1;
        QTest::newRow("Enter") << "key Enter" << -1;
        QTest::newRow("the close box") << "close box" << -1;
    }
    void theNumberDialogAnswersByItsButtons() {
        QFETCH(QString, action);
        QFETCH(int, answer);
        QPointer<frmNameSelect_Sub> dialog = new frmNameSelect_Sub;
        dialog->showModeless();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // No button answers -1, so finding it afterwards means that nothing was written.
        glDlgResult = -1;
        const QHash<QString, Qt::Key> keys{{"key ESC", Qt::Key_Escape},
                                           {"key F1", Qt::Key_F1},
                                           {"key F2", Qt::Key_F2},
                                           {"key Enter", Qt::Key_Return}};
        // Keys go to the focused widget, as a user's would, rather than to a button picked by the
        // test.
        if (keys.contains(action))
            QTest::keyClick(QApplication::focusWidget(), keys[action]);
        else if (action == "close box")
            pressCloseBox(dialog);
        else
            click(dialog, action);
        QCOMPARE(glDlgResult, answer);
        // The dialog has to be closed exactly when it gave an answer; 0 for cancel counts as one.
        QCOMPARE(!dialog || dialog->isUnloaded(), answer >= 0);
        delete dialog;
    }

    void escHandsBackNothing() {
        open(B::screen);
        click(picker, "cmdKana", 11);
        click(picker, "lblName", 2);
        // Both globals are given leftovers on purpose, so the checks below show that Escape clears
        // them and does not merely leave them alone.
        gbRefresh = true;
        glPickedUser = 5;
        // The close box must not shut the picker; Escape is the way out.
        pressCloseBox(picker);
        QVERIFY(picker && !picker->isUnloaded());
        QTest::keyClick(picker, Qt::Key_Escape);
        QVERIFY(!picker || picker->isUnloaded());
        QCOMPARE(glPickedUser, 0);
        QVERIFY(!gbRefresh);
        // The opener's own hand-over values are not part of what is cleared.
        QCOMPARE(glID, kSale);
        QCOMPARE(giRow, qint16(kRow));
        QVERIFY(boardUnchanged());
    }
};

QTEST_MAIN(NameSelectTest)
#include "tst_frmNameSelect.moc"
