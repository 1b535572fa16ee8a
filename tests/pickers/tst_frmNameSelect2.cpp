// The new-visit kana picker "顧客選択" over a board standing in (and once over the real
// board), with the visit history and the customer screen standing in: what the board
// gets from 来店, what the opened screens are handed, the choice dialog of a
// double-click, and the refusals.
#include "common/basTidewell.h"
#include "common/era.h"
#include "common/globals.h"
#include "common/screen.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "pickers/contracts.h"
#include "pickers/frmNameSelect2.h"
#include "pickers/frmNameSelect2_Sub.h"
#include "reception/contracts.h"
#include "reception/frmUketuke.h"
#include "support/builders.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// Checks the picker that receives a visit: F1 adds a visit to the board, F2 opens the history, F3
// the customer record, and a double-click asks which of the three is meant. init installs a modal
// handler that answers the choice dialog with the value in choice and, for any other screen,
// records what it was handed in opened before closing it. The clock and the sale counter are
// fixed, so the new visit always has the number 41 and a known time. Tests of refusals compare a
// dump of the whole database before and after.
void registerPickerScreens();

namespace {
using B = frmUketukeContract;
using P = frmNameSelect2Contract;
const QDate kDay(2026, 12, 15);
// The odd 30 seconds are there to be dropped: the visit is stored as 11:05:00.
const QDateTime kNow(kDay, QTime(11, 5, 30));

QVariant value(const QString& sql) { return gcnDB->scalar(sql); }

// The new visit's work row and sale, as "ID|date|user|name|sort|rireki|syousai" and
// "ID|date|user|shinki|rezi" (- for Null).
QString newRow() {
    // 41 is the number after the 40 that init puts into the counter. A Null in any joined column
    // makes the whole text Null, so a half-filled row cannot match.
    return value("SELECT WUketuke_ID || '|' || WUketuke_Date || '|' || WUketuke_User || '|' || "
                 "WUketuke_UserName || '|' || WUketuke_Sort || '|' || WUketuke_Rireki || '|' || "
                 "Wuketuke_Syousai FROM WrkUketuke WHERE WUketuke_ID = 41")
        .toString();
}
QString newSale() {
    // Only the register column may be Null, in a sale not yet settled, hence the COALESCE around
    // that one alone.
    return value("SELECT Uriage_ID || '|' || Uriage_Date || '|' || Uriage_User || '|' || "
                 "Uriage_Shinki || '|' || COALESCE(Uriage_Rezi, '-') FROM TblUriage "
                 "WHERE Uriage_TenpoCD = 1 AND Uriage_ID = 41")
        .toString();
}

// A screen the picker opened, and what it was handed.
struct Opened {
    // Copied at the moment of opening, because the globals and the caller's cells can change once
    // the screen has closed.
    QString screen, caller;
    qint32 id = 0;
    int row = 0;
    QString name;  // the history's customer: the caller's lblName at giRow
};
}  // namespace

class NameSelect2Test : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<ScriptedMessages> msgs;
    // The clock that init replaced, put back in cleanup.
    std::function<QDateTime()> clock;
    std::unique_ptr<Screen> board;
    QPointer<frmNameSelect2> picker;
    // The replaced factories in the order they were registered, history first and customer screen
    // second; cleanup relies on that order.
    QList<ScreenFactory> factories;
    QVector<Opened> opened;
    QString choice;  // the choice dialog's answer: a button, or "ESC" for the key
    // Whether the choice dialog's history button was active when the dialog came up.
    bool historyOffered = false;
    // Runs while the opened screen is still up, so a test can change data the way that screen
    // would.
    std::function<void(Screen*)> onOpen;

    void open() {
        board = standIn<B>();
        // The picker takes over this date; aVisitIsReceived finds it in the picker's own lblDate.
        setControlText(board.get(), B::lblDate, formatWareki(kDay));
        board->showModeless();
        picker = new frmNameSelect2;
        picker->showModeless();
        QVERIFY(QTest::qWaitForWindowActive(picker));
    }
    // さ: 58 桜井 (ｻｸﾗｲ) in cell 1, 57 佐藤 (ｻﾄｳ) in cell 2.
    void listSa() { click(picker, "cmdKana", 11); }
    // Four cells here, as the wildcard test lists four customers; unused cells stay blank between
    // the commas.
    QString cellIds() {
        QStringList ids;
        for (int n = 1; n <= 4; ++n) ids << controlText(picker, "lblUser_ID", n);
        return ids.join(',');
    }
    // Chooses cell 2 and runs the command: by its key, or by a double-click and the
    // dialog's button.
    void run(const QString& how, Qt::Key key, const char* button) {
        if (how == "key") {
            click(picker, "lblName", 2);
            QTest::keyClick(picker, key);
        } else {
            // Set before the double-click, because the modal handler reads it while the click is
            // still being handled.
            choice = button;
            QTest::mouseDClick(ctl(picker, "lblName", 2), Qt::LeftButton);
        }
    }

private slots:
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        // Fixed before any screen is opened, so no time on the board or in the tables depends on
        // the real clock.
        clock = setClock([] { return kNow; });
        giTenpoCD = 1;
        opened.clear();
        onOpen = nullptr;
        choice.clear();
        historyOffered = false;
        addCustomer({.id = 57, .name = "佐藤", .kana = "ｻﾄｳ"});
        addCustomer({.id = 58, .name = "桜井", .kana = "ｻｸﾗｲ"});
        // 57 was here last month; 58 has an open sale of last week only.
        addSale({.id = 3, .date = QDateTime(QDate(2026, 11, 20), QTime(10, 0)), .user = 57});
        // No register staff means an open sale, and an open sale does not count as history.
        addSale({.id = 4,
                 .date = QDateTime(QDate(2026, 12, 8), QTime(10, 0)),
                 .user = 58,
                 .rezi = std::nullopt});
        // Today's walk-in stands on the board already.
        addSale({.id = 7, .date = QDateTime(kDay, QTime(10, 0)), .rezi = std::nullopt});
        // Sort value 1, so a visit received on top of it gets 2.
        gcnDB->exec("INSERT INTO WrkUketuke (WUketuke_ID, WUketuke_User, WUketuke_UserName, "
                    "WUketuke_Sort) VALUES (7, 0, '＊未設定＊', 1)");
        gcnDB->exec("UPDATE TblSystem SET System_UriageID = 40 WHERE System_ID = 1");
        for (const QString& n : {QString(frmRirekiContract::screen), QString("frmUser")})
            factories << registerScreen(n, [n] { return makeStandIn(n, {}).release(); });
        setModalHandler([this](Screen* s) {
            if (s->objectName() == frmNameSelect2_Sub::screen) {
                // Read before the click, as the answer closes the dialog.
                historyOffered = Screen::isActive(ctl<QPushButton>(s, "cmdF2"));
                if (choice == "ESC")
                    QTest::keyClick(s, Qt::Key_Escape);
                else
                    click(s, choice);
                return;
            }
            const bool user = s->objectName() == "frmUser";
            // The two screens learn their caller from different globals, the customer screen from
            // gfrmUserCaller and the history from gfrmCaller.
            QWidget* caller = user ? gfrmUserCaller : gfrmCaller;
            // A name is read for the history alone, since it finds its customer's name in the
            // caller's cell at giRow.
            opened << Opened{s->objectName(), caller ? caller->objectName() : QString(), glID,
                             giRow, user ? QString() : controlText(caller, P::lblName, giRow)};
            if (onOpen) onOpen(s);
            // Closes the screen again so that the picker's call returns and it can carry on.
            s->leave();
        });
    }
    void cleanup() {
        delete picker;
        board.reset();
        setModalHandler(nullptr);
        // value() gives an empty factory instead of failing if init broke off before both were
        // recorded.
        registerScreen(frmRirekiContract::screen, factories.value(0));
        registerScreen("frmUser", factories.value(1));
        factories.clear();
        setClock(clock);
        msgs.reset();
        folder.reset();
    }

    void aVisitIsReceived_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("F1") << "key";
        QTest::newRow("double-click, 来店") << "double-click";
    }
    void aVisitIsReceived() {
        QFETCH(QString, how);
        open();
        verifyContract(picker, P::controls);
        QCOMPARE(controlText(picker, "lblDate"), formatWareki(kDay));
        listSa();
        // Both ways must end in the same stored visit; the double-click merely passes through the
        // dialog first.
        run(how, Qt::Key_F1, "cmdF1");
        QCOMPARE(msgs->texts(), QStringList());
        QVERIFY(!picker || picker->isUnloaded());
        if (how != "key") QVERIFY(historyOffered);
        // On top of the board, stamped now; settled here last month, so no first visit.
        QCOMPARE(newRow(), QString("41|2026-12-15 11:05:00|57|佐藤|2|-1|-1"));
        QCOMPARE(newSale(), QString("41|2026-12-15 11:05:00|57|0|-"));
        // The counter is moved on to the number just used, so the next visit would be 42.
        QCOMPARE(value("SELECT System_UriageID FROM TblSystem").toInt(), 41);
        QCOMPARE(value("SELECT COUNT(*) FROM TblUriage_log").toInt(), 0);
        QCOMPARE(glID, 57);
        QVERIFY(gbRefresh);
        // The board is told to sort again as well as to refresh, since the new row belongs on top.
        QVERIFY(gbResort);
        QVERIFY(opened.isEmpty());
    }

    void theHistoryOfTheChosenCustomer_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("F2") << "key";
        QTest::newRow("double-click, 履歴表示") << "double-click";
    }
    void theHistoryOfTheChosenCustomer() {
        QFETCH(QString, how);
        open();
        listSa();
        // Taken after the search and before the command, so any write made by showing the history
        // would count as a difference.
        const QString before = databaseDump(*gcnDB);
        run(how, Qt::Key_F2, "cmdF2");
        QCOMPARE(msgs->texts(), QStringList());
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].screen, QString("frmRireki"));
        QCOMPARE(opened[0].caller, QString("frmNameSelect2"));
        QCOMPARE(opened[0].id, 57);
        // The row is the number of the chosen cell, which leads the history to the name in that
        // cell.
        QCOMPARE(opened[0].row, 2);
        QCOMPARE(opened[0].name, QString("佐藤"));
        QVERIFY(picker && !picker->isUnloaded());
        QCOMPARE(giPick, qint16(2));
        QCOMPARE(databaseDump(*gcnDB), before);
    }

    // The customer screen renames the customer: the list shows it at once, and the
    // choice stays only when one customer alone matches.
    void theRecordOfTheChosenCustomer_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("alone");  // the key ｻﾄ, else ｻ
        QTest::newRow("F3, two listed") << "key" << false;
        QTest::newRow("double-click, 詳細表示") << "double-click" << false;
        QTest::newRow("F3, the only one") << "key" << true;
    }
    void theRecordOfTheChosenCustomer() {
        QFETCH(QString, how);
        QFETCH(bool, alone);
        // Changes the name and not the kana, so the customer still matches the search and only the
        // shown text differs.
        onOpen = [](Screen*) {
            gcnDB->exec("UPDATE TblUser SET User_Name = '佐藤花子' WHERE User_ID = 57");
        };
        open();
        listSa();
        if (alone) {
            // With ｻﾄ typed, 57 is alone in the list and is chosen without a click.
            click(picker, "cmdKana", 20);  // と
            QCOMPARE(giPick, qint16(1));
            QTest::keyClick(picker, Qt::Key_F3);
        } else {
            run(how, Qt::Key_F3, "cmdF3");
        }
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].screen, QString("frmUser"));
        QCOMPARE(opened[0].caller, QString("frmNameSelect2"));
        QCOMPARE(opened[0].id, 57);
        QVERIFY(picker && !picker->isUnloaded());
        QCOMPARE(cellIds(), alone ? QString("57,,,") : QString("58,57,,"));
        QCOMPARE(controlText(picker, "lblName", alone ? 1 : 2), QString("佐藤花子"));
        // The list is searched afresh after the customer screen closes, which drops a choice made
        // by hand, while a single hit is chosen again.
        QCOMPARE(giPick, qint16(alone ? 1 : 0));
        // Still just the walk-in: looking at the record receives nobody.
        QCOMPARE(value("SELECT COUNT(*) FROM WrkUketuke").toInt(), 1);
    }

    void refusals_data() {
        QTest::addColumn<int>("cell");  // 0: none chosen
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("message");
        const QString none = "顧客を選択するか、一名に絞り込んでください";
        QTest::newRow("来店, none chosen") << 0 << int(Qt::Key_F1) << none;
        QTest::newRow("履歴表示, none chosen") << 0 << int(Qt::Key_F2) << none;
        QTest::newRow("詳細表示, none chosen") << 0 << int(Qt::Key_F3) << none;
        QTest::newRow("来店, on the board already")
            << 2 << int(Qt::Key_F1) << "すでに来店されています";
        // 58's only earlier sale is open.
        QTest::newRow("履歴表示 without history") << 1 << int(Qt::Key_F2) << "履歴はありません。";
    }
    void refusals() {
        QFETCH(int, cell);
        QFETCH(int, key);
        QFETCH(QString, message);
        // 57's visit of today, settled already.
        addSale({.id = 8, .date = QDateTime(kDay, QTime(9, 0)), .user = 57});
        gcnDB->exec("INSERT INTO WrkUketuke (WUketuke_ID, WUketuke_User, WUketuke_Sort) "
                    "VALUES (8, 57, 2)");
        open();
        listSa();
        if (cell) click(picker, "lblName", cell);
        // The counter is part of the dump, so a number taken before the refusal would show.
        const QString before = databaseDump(*gcnDB);
        QTest::keyClick(picker, Qt::Key(key));
        QCOMPARE(msgs->texts(), QStringList{message});
        QVERIFY(picker && !picker->isUnloaded());
        QVERIFY(opened.isEmpty());
        QCOMPARE(giPick, qint16(cell));
        // No sale number used up.
        QCOMPARE(databaseDump(*gcnDB), before);
    }

    void aDoubleClickAsks_data() {
        QTest::addColumn<int>("cell");
        QTest::addColumn<bool>("history");
        QTest::addColumn<QString>("answer");
        // Cell 1 is 58, whose only sale is open, so the dialog must not offer the history there;
        // cell 2 is 57, who has one.
        QTest::newRow("with history, ｷｬﾝｾﾙ") << 2 << true << "cmdESC";
        QTest::newRow("without history, ESC") << 1 << false << "ESC";
    }
    void aDoubleClickAsks() {
        QFETCH(int, cell);
        QFETCH(bool, history);
        QFETCH(QString, answer);
        open();
        listSa();
        const QString before = databaseDump(*gcnDB);
        choice = answer;
        QTest::mouseDClick(ctl(picker, "lblName", cell), Qt::LeftButton);
        QCOMPARE(historyOffered, history);
        // After a cancel the answer cell is empty again, so no command follows from it.
        QCOMPARE(controlText(picker, P::lblNameSelect2_Sub), QString());
        QVERIFY(picker && !picker->isUnloaded());
        // The double-click's choice outlasts the cancelled dialog.
        QCOMPARE(giPick, qint16(cell));
        QVERIFY(opened.isEmpty());
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(databaseDump(*gcnDB), before);
    }

    void theChoiceDialogAnswersByItsButtons_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("answer");  // "open": still open
        QTest::newRow("来店") << "cmdF1"
                              << "1";
        QTest::newRow("履歴表示") << "cmdF2"
                                  << "2";
        QTest::newRow("詳細表示") << "cmdF3"
                                  << "3";
        QTest::newRow("ｷｬﾝｾﾙ") << "cmdESC"
                               << "";
        QTest::newRow("ESC") << "key ESC"
                             << "";
        QTest::newRow("F1 is no key here") << "key F1"
                                           << "open";
        QTest::newRow("Enter neither") << "key Enter"
                                       << "open";
        QTest::newRow("the close box") << "close box"
                                       << "open";
    }
    void theChoiceDialogAnswersByItsButtons() {
        QFETCH(QString, action);
        QFETCH(QString, answer);
        auto opener = standIn<P>();
        opener->showModeless();
        // Set before the dialog is made, because its answer is written into a control of this
        // caller.
        gfrmCaller = opener.get();
        QPointer<frmNameSelect2_Sub> dialog = new frmNameSelect2_Sub;
        dialog->showModeless();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QCOMPARE(dialog->windowTitle(), QString("来店・履歴・詳細　選択"));
        // The focus rests on no command button, which is why Enter answers nothing.
        QCOMPARE(focused(), QString("PicFocus1"));
        const QHash<QString, Qt::Key> keys{
            {"key ESC", Qt::Key_Escape}, {"key F1", Qt::Key_F1}, {"key Enter", Qt::Key_Return}};
        if (keys.contains(action))
            QTest::keyClick(QApplication::focusWidget(), keys[action]);
        else if (action == "close box")
            pressCloseBox(dialog);
        else
            click(dialog, action);
        // An open dialog has written no answer, and neither has a cancelled one, so the closed
        // state is checked separately to tell them apart.
        const bool open = answer == "open";
        QCOMPARE(!dialog || dialog->isUnloaded(), !open);
        QCOMPARE(controlText(opener.get(), P::lblNameSelect2_Sub), open ? QString() : answer);
        delete dialog;
    }

    void aRefusedVisitLeavesEverythingAsItWas() {
        open();
        listSa();
        click(picker, "lblName", 2);
        const int writes = sweepScreenSave(
            picker, [&] { QTest::keyClick(picker, Qt::Key_F1); }, *msgs);
        // Fewer writes would mean that one of the three was never put to the test.
        QVERIFY(writes >= 3);  // the counter, the work row, the sale
        QVERIFY(!picker || picker->isUnloaded());
        // Number 41 and sort value 2 even after the refused attempts: none of them may use up a
        // number or leave a row behind.
        QCOMPARE(newRow(), QString("41|2026-12-15 11:05:00|57|佐藤|2|-1|-1"));
        QVERIFY(gbResort);
    }

    void typedWildcardsAreMatchedAsTyped_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("ids");
        // In a LIKE pattern % and _ stand for other characters and would match more than one of
        // these customers; here each has to find only itself.
        QTest::newRow("%") << "ｱ%"
                           << "61,,,";
        QTest::newRow("_") << "ｱ_"
                           << "63,,,";
        // The doubled backslash is C++ escaping; the box receives a single one.
        QTest::newRow("backslash") << "ｱ\\"
                                   << "64,,,";
        // Sorted by the second character's code: %, backslash, underscore, then the kana ｲ.
        QTest::newRow("all four") << "ｱ"
                                  << "61,64,63,62";
    }
    void typedWildcardsAreMatchedAsTyped() {
        QFETCH(QString, key);
        QFETCH(QString, ids);
        addCustomer({.id = 61, .name = "一", .kana = "ｱ%ﾊ"});
        addCustomer({.id = 62, .name = "二", .kana = "ｱｲ"});
        addCustomer({.id = 63, .name = "三", .kana = "ｱ_ｲ"});
        addCustomer({.id = 64, .name = "四", .kana = "ｱ\\ｲ"});
        open();
        type(picker->findChild<QLineEdit*>("txtFilter"), key);
        QCOMPARE(cellIds(), ids);
    }

    void escHandsBackNothing() {
        open();
        listSa();
        click(picker, "lblName", 2);
        const QString before = databaseDump(*gcnDB);
        // Starts from leftovers, so a false flag and a 0 afterwards prove that Escape resets them.
        gbRefresh = true;
        glPickedUser = 5;
        pressCloseBox(picker);
        QVERIFY(picker && !picker->isUnloaded());
        QTest::keyClick(picker, Qt::Key_Escape);
        QVERIFY(!picker || picker->isUnloaded());
        QCOMPARE(glPickedUser, 0);
        QVERIFY(!gbRefresh);
        QVERIFY(!gbResort);
        QCOMPARE(databaseDump(*gcnDB), before);
    }

    // The board's F3 opens the picker by name; after 来店 the board shows the visit on
    // its top row, as stored.
    void theBoardShowsTheNewVisitOnTop() {
        // Makes the real picker available by name, since the board asks for it that way.
        registerPickerScreens();
        auto* real = new frmUketuke;
        board.reset(real);
        real->showModeless();
        // Replaces the handler from init, which would close the picker without choosing anyone;
        // cleanup removes this one too.
        setModalHandler([&](Screen* s) {
            QCOMPARE(s->objectName(), QString("frmNameSelect2"));
            QCOMPARE(controlText(s, "lblDate"), formatWareki(kDay));
            click(s, "cmdKana", 11);
            click(s, "lblName", 2);
            QTest::keyClick(s, Qt::Key_F1);
        });
        QTest::keyClick(real, Qt::Key_F3);
        QCOMPARE(msgs->texts(), QStringList());
        // Visit 41 comes above the walk-in 7, as its sort value is the higher one.
        QCOMPARE(controlText(real, B::lblID, 1), QString("41"));
        QCOMPARE(controlText(real, B::lblRaiten, 1), QString("11:05"));
        QCOMPARE(controlText(real, B::lblNo, 1), QString("57"));
        QCOMPARE(controlText(real, B::lblName, 1), QString("佐藤"));
        QCOMPARE(controlText(real, B::lblRireki, 1), QString("表示"));
        QCOMPARE(controlText(real, B::lblSyousai, 1), QString("表示"));
        QCOMPARE(controlText(real, B::lblID, 2), QString("7"));
        // The walk-in and the new visit make two.
        QCOMPARE(controlText(real, "lblRaitenKei"), QString("2"));
    }
};

QTEST_MAIN(NameSelect2Test)
#include "tst_frmNameSelect2.moc"
