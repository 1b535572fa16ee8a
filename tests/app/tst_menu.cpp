// The menu built from the shipped rows, each command, the keys and the activation.
#include "app/frmMain.h"
#include "app/screens.h"
#include "common/screenregistry.h"
#include "app/startup.h"
#include "common/basTidewell.h"
#include "common/widgets.h"
#include "data/recordset.h"
#include "settings/contracts.h"
#include "support/testsupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// A screen standing in for one that is built elsewhere.
class Stub : public Screen {
public:
    // Tests find the children by object name: newCustomerAndSalesExport reads the label to see
    // what the menu handed over, and a click on cmdESC unloads the stub, which is how the menu
    // gets its turn again.
    explicit Stub(const QString& name) {
        setObjectName(name);
        auto* sel = new QLabel(this);
        sel->setObjectName(frmMasterOutContract::lblSelect);
        auto* esc = new QPushButton("戻る", this);
        esc->setObjectName("cmdESC");
        connect(esc, &QPushButton::clicked, this, [this] { unload(); });
        connect(this, &Screen::activated, this, [this] { ++activations; });
    }
    int activations = 0;
};

// Names of the stubs built so far, in order. The factories below append to it and init() empties
// it, so a test can compare the whole list.
QStringList opened;
// The screens the program registers itself, before the stubs stand in for some.
QStringList realScreens;

// Replaces the factories of these names with ones that note the name and return a stub. The lambda
// may keep the bare pointer n because string literals live as long as the program. frmUriageNippou
// is not in the list, so its test opens the real screen and leaves no trace in opened.
void registerStubs() {
    for (const char* n : {"frmSystem", "frmResult1", "frmResult2", "frmResult5", "frmUser",
                          "frmMasterOut", "frmUketuke", "frmKokyakuSurch", "frmAppTitle"})
        registerScreen(QString::fromLatin1(n), [n] {
            opened << QString::fromLatin1(n);
            return new Stub(QString::fromLatin1(n));
        });
}

// isVisibleTo asks whether a button would show if the menu did, so the answer holds even while the
// menu itself is hidden. The list is sorted because findChildren follows the object tree, not the
// button numbers.
QStringList shownButtons(const frmMain& menu) {
    QStringList out;
    for (auto* b : menu.findChildren<QPushButton*>())
        if (b->isVisibleTo(&menu)) out << b->objectName() + "=" + b->text();
    out.sort();
    return out;
}

}  // namespace

// Tests share one process and one screen registry, but each gets its own data folder, database,
// recorders and menu from init() and gives them back in cleanup().
class MenuTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<EndRecorder> end;
    // Owned by the fixture through a plain pointer: init() creates it and cleanup() deletes it, so
    // a test must not delete it.
    frmMain* menu = nullptr;

private slots:
    // The order matters: the snapshot is taken between the two registrations. Taken after the
    // stubs, it would also hold names that only a stub provides, and
    // everyShippedKeyOpensARegisteredScreen could pass for a screen the program does not register.
    void initTestCase() {
        registerAllScreens();
        realScreens = registeredScreens();
        registerStubs();
    }

    // Runs before each test. The database and the settings file must be in the folder before
    // startUp reads them, and the recorders must exist before it can show a message or end the
    // program. The opened list is emptied last, so nothing from the start counts in a test.
    void init() {
        folder = std::make_unique<TestFolder>(false);
        makeDatabase(folder->file("Lumisalo.mdb"));
        // A title is set, so the first activation asks nothing.
        QFile ini(folder->file("Lumisalo.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[AppTitle]\r\nName=Salon\r\n");
        ini.close();
        msgs = std::make_unique<ScriptedMessages>();
        end = std::make_unique<EndRecorder>();
        menu = new frmMain;
        QVERIFY(startUp(*menu));
        menu->showModeless();
        opened.clear();
    }

    // Undoes init() with the menu first, while the recorders and the folder it worked with still
    // exist.
    void cleanup() {
        delete menu;
        end.reset();
        msgs.reset();
        folder.reset();
    }

    // Follows each Command 2 row from its key through screenFor to the registered names. With
    // toBuild empty, every such key must lead to a registered screen; the second loop has work
    // only when names are put in that list.
    void everyShippedKeyOpensARegisteredScreen() {
        // The screens still to be built: each leaves the list when it is registered.
        const QStringList toBuild;
        const Recordset rs = gcnDB->query("SELECT Argument FROM TblMenuItem WHERE Command = 2");
        // Without a lower bound, a query that found no rows would skip the loop and pass with
        // nothing checked.
        QVERIFY(rs.recordCount() > 20);
        for (int i = 0; i < rs.recordCount(); ++i) {
            const QString key = rs.value(i, 0).toString();
            const QString screen = frmMain::screenFor(key);
            QVERIFY2(!screen.isEmpty(), qPrintable(key + ": no screen for the key"));
            QVERIFY2(realScreens.contains(screen) || toBuild.contains(screen),
                     qPrintable(key + ": " + screen + " is not registered"));
        }
        for (const QString& s : toBuild)
            QVERIFY2(!realScreens.contains(s), qPrintable(s + " is built: take it off the list"));
    }

    void pageOneShowsTheFiveMainButtons() {
        QCOMPARE(ctl<QLabel>(menu, "lblTitle")->text(), QStringLiteral("メインメニュー"));
        QCOMPARE(shownButtons(*menu),
                 (QStringList{"MnuClick_1=売上・カルテ登録", "MnuClick_2=ＤＭ発行・メール送信",
                              "MnuClick_3=集計表・グラフ", "MnuClick_4=初期登録・特殊処理",
                              "MnuClick_5=終了"}));
        QVERIFY(!ctl(menu, "Shape1")->isVisibleTo(menu));
    }

    // Page 9 is made up here. The values of a row are page, item, text, command and argument: item
    // 0 gives the title, and item 2 shows although its Command is 0. Item 21 has Command 1 with
    // argument '1', so pressing it leads back to page 1.
    void subPageShowsOnlyItsRows() {
        gcnDB->execScript(
            "INSERT INTO TblMenuItem VALUES (9, 0, '小頁', 0, NULL), (9, 1, 'A', 2, 'frmSystem'),"
            "(9, 2, 'B', 0, NULL), (9, 21, '戻る', 1, '1');");
        menu->mprcShowMenu(9);
        QStringList expected{"cmdClick_1=A", "cmdClick_2=B", "cmdClick_21=戻る"};
        // String order is not number order: after "cmdClick_2" comes '=' in one entry and '1' in
        // the other, and '1' sorts first, so button 21 stands before button 2. Sorting both lists
        // the same way avoids writing that order by hand.
        expected.sort();
        QCOMPARE(shownButtons(*menu), expected);
        QCOMPARE(ctl<QLabel>(menu, "lblTitle")->text(), QStringLiteral("小頁"));
        QVERIFY(ctl(menu, "Shape1")->isVisibleTo(menu));
        QTest::keyClick(menu, Qt::Key_Escape);  // Esc presses button 21
        QCOMPARE(menu->currentPage(), qint16(1));
    }

    // Button and page numbers are separate: main button 4 leads to page 3, because the page comes
    // from the row's argument and not from the button.
    void commandOneOpensThePageOfItsArgument() {
        QTest::mouseClick(ctl<QPushButton>(menu, "MnuClick", 4), Qt::LeftButton);
        QCOMPARE(menu->currentPage(), qint16(3));
        QCOMPARE(ctl<QPushButton>(menu, "cmdClick", 12)->text(), QStringLiteral("システムマスタ"));
        QVERIFY(menu->isVisible());
    }

    // The click builds the stub and hides the menu; Esc on the stub unloads it, and the menu
    // returns without being asked to. The last check makes sure the closed screen can no longer be
    // found by name.
    void screenOpensHidesTheMenuAndComesBack() {
        menu->mprcShowMenu(3);
        ctl<QPushButton>(menu, "cmdClick", 12)->click();  // システムマスタ
        QCOMPARE(opened, QStringList{"frmSystem"});
        Screen* s = findScreen("frmSystem");
        QVERIFY(s && s->isVisible());
        QVERIFY(!menu->isVisible());
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->currentPage(), qint16(3));  // the same sub-page again
        QVERIFY(!findScreen("frmSystem"));
    }

    void theDailyReportOpensFromItsButton() {
        menu->mprcShowMenu(2);
        auto* button = ctl<QPushButton>(menu, "cmdClick", 12);
        QCOMPARE(button->text(), QString("売上日報"));
        button->click();
        Screen* s = findScreen("frmUriageNippou");
        QVERIFY(s && s->isVisible());
        QVERIFY(!menu->isVisible());
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(menu->isVisible());
        QVERIFY(!findScreen("frmUriageNippou"));
    }

    // Item 1 is given a key that does open a screen from page 3, so the refusal here comes from
    // the page and not from the key. Item 2 then shows that page one still opens the search.
    void mainPageOpensOnlyTheBoardAndTheSearch() {
        gcnDB->exec("UPDATE TblMenuItem SET Argument = 'frmSystem' WHERE SwitchboardID = 1 AND "
                    "ItemNumber = 1");
        menu->mprcShowMenu(1);
        menu->mnuClick(1);
        QVERIFY(opened.isEmpty());
        QVERIFY(menu->isVisible());
        menu->mnuClick(2);
        QCOMPARE(opened, QStringList{"frmKokyakuSurch"});
    }

    // Several keys share a screen and differ in the mode: frmGijyutu and frmSyou both open
    // frmResult1, with 1 and 2. The mode alone does not name the report either, since 3 goes with
    // both frmResult5 and frmResult2.
    void reportKeysSetTheMode_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("mode");
        QTest::newRow("frmGijyutu") << "frmGijyutu"
                                    << "frmResult1" << 1;
        QTest::newRow("frmSyou") << "frmSyou"
                                 << "frmResult1" << 2;
        QTest::newRow("frmTan") << "frmTan"
                                << "frmResult5" << 3;
        QTest::newRow("frmTime") << "frmTime"
                                 << "frmResult2" << 3;
        QTest::newRow("frmTantouM") << "frmTantouM"
                                    << "frmResult2" << 5;
    }
    void reportKeysSetTheMode() {
        QFETCH(QString, key);
        QFETCH(QString, screen);
        QFETCH(int, mode);
        gcnDB->execScript("INSERT INTO TblMenuItem VALUES (9, 0, 'x', 0, NULL);");
        gcnDB->exec("INSERT INTO TblMenuItem VALUES (9, 1, 'x', 2, ?)", {key});
        menu->mprcShowMenu(9);
        // No row expects 0, so a mode left by the row before cannot make this one pass.
        giResultMode = 0;
        menu->cmdClick(1);
        QCOMPARE(opened, QStringList{screen});
        QCOMPARE(int(giResultMode), mode);
    }

    // Three different reasons to open nothing: a key the menu does not know, a known key in the
    // wrong case, and a known key under Command 7. In each case the menu stays on the screen.
    void unknownKeysOpenNothing() {
        gcnDB->execScript(
            "INSERT INTO TblMenuItem VALUES (9, 0, 'x', 0, NULL), (9, 1, 'x', 2, 'frmSiiresaki'),"
            "(9, 2, 'x', 2, 'frmsystem'), (9, 3, 'x', 7, 'frmSystem');");
        menu->mprcShowMenu(9);
        for (int n = 1; n <= 3; ++n) menu->cmdClick(n);
        QVERIFY(opened.isEmpty());
        QVERIFY(menu->isVisible());
    }

    // The 99 plays an id left from earlier work; item 1 must set it to 0 and name the menu as the
    // caller. frmUser is unloaded before the next command, and item 16 must put its argument "1"
    // into the label of the screen it opens.
    void newCustomerAndSalesExport() {
        menu->mprcShowMenu(3);
        glID = 99;
        menu->cmdClick(1);  // お客様登録
        QCOMPARE(glID, 0);
        QCOMPARE(gfrmUserCaller.data(), menu);
        findScreen("frmUser")->unload();
        menu->cmdClick(16);  // 売上データ出力: Command 3 "1"
        Screen* s = findScreen("frmMasterOut");
        QVERIFY(s);
        QCOMPARE(controlText(s, frmMasterOutContract::lblSelect), QStringLiteral("1"));
        QVERIFY(!menu->isVisible());
    }

    void titleEditorIsModalAndTheMenuStays() {
        bool menuShownDuring = false;
        setModalHandler([&](Screen* dlg) {
            menuShownDuring = menu->isVisible();
            dlg->unload();
        });
        menu->mprcShowMenu(3);
        menu->cmdClick(18);  // ソフト名変更
        // The handler refers to a local variable, so it is removed before the checks: a failing
        // check returns at once and would leave it installed for later tests.
        setModalHandler(nullptr);
        QCOMPARE(opened, QStringList{"frmAppTitle"});
        QVERIFY(menuShownDuring);
        QVERIFY(menu->isVisible());
    }

    // Unlike the exit on page one, which first asks about a backup, this command ends the program
    // once without a message and leaves the connection open.
    void commandSixOnASubPageEndsAtOnce() {
        gcnDB->execScript(
            "INSERT INTO TblMenuItem VALUES (9, 0, 'x', 0, NULL), (9, 5, '終了', 6, NULL);");
        menu->mprcShowMenu(9);
        menu->cmdClick(5);
        QCOMPARE(end->count, 1);
        QVERIFY(msgs->shown.isEmpty());
        QVERIFY(gcnDB);  // no closing of the connection
    }

    // The label holds a main button's number, not a page: "3" presses button 3, which opens page
    // 2. The menu acts on it when it comes back and empties it, so that the request is not
    // repeated. The second round uses "1", whose button opens a screen instead of a page.
    void jumpRequestPressesAMainButton() {
        menu->mprcShowMenu(3);
        menu->cmdClick(12);
        Screen* s = findScreen("frmSystem");
        // A screen leaves "3" (reports) and unloads; the menu then opens page 2.
        verifyContract(menu, frmMainContract::controls);
        QVERIFY(setControlText(menu, frmMainContract::lblMenuJump, "3"));
        s->unload();
        QCOMPARE(menu->currentPage(), qint16(2));
        QCOMPARE(controlText(menu, "lblMenuJump"), QString());
        menu->mprcShowMenu(3);
        menu->cmdClick(12);
        setControlText(menu, "lblMenuJump", "1");
        findScreen("frmSystem")->unload();
        QCOMPARE(opened.last(), QStringLiteral("frmUketuke"));
    }

    void closeBoxAndUnloadAreRefused() {
        pressCloseBox(menu);
        QVERIFY(menu->isVisible());
        QVERIFY(!menu->unload());  // gbCanUnload is not set
        QVERIFY(!menu->isUnloaded());
    }

    void focusedSubButtonTurnsCyan() {
        menu->mprcShowMenu(2);
        // A widget gets the keyboard focus only in an active window, so the colour is not checked
        // before the window is active.
        QVERIFY(QTest::qWaitForWindowActive(menu));
        auto* b = ctl<QPushButton>(menu, "cmdClick", 3);
        b->setFocus(Qt::TabFocusReason);
        // Visual Basic colours keep blue in the high byte and red in the low one: 0xFFFF00 is blue
        // FF, green FF, red 00, which is cyan. Read as RGB it would be yellow.
        QCOMPARE(b->palette().color(QPalette::Button), vbColor(0xFFFF00));
        QVERIFY(ctl<QPushButton>(menu, "cmdClick", 2)->palette().color(QPalette::Button) !=
                vbColor(0xFFFF00));
    }

    void escOnPageOneIsTheExit() {
        msgs->answer(vbNo);  // no backup
        QTest::keyClick(menu, Qt::Key_Escape);
        QVERIFY(msgs->texts().value(0).startsWith("バックアップを作成しますか？"));
        QCOMPARE(end->count, 1);
    }

    void everyShippedKeyOpensItsScreen() {
        // Each Command 2 row of the shipped menu names a key the menu knows.
        Recordset rs = gcnDB->query("SELECT SwitchboardID, ItemNumber, Argument FROM TblMenuItem "
                                    "WHERE Command = 2 ORDER BY SwitchboardID, ItemNumber");
        QVERIFY(rs.recordCount() >= 29);
        QStringList keys;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) keys << rs["Argument"].toString();
        keys.removeDuplicates();
        // The duplicates were removed just before, so equal counts mean that no key stands in two
        // rows.
        QCOMPARE(keys.size(), rs.recordCount());
        for (const char* k :
             {"frmGijyutu", "frmGizyutu", "frmUser", "frmRestore", "frmAppTitle", "frmUriageNippou",
              "frmTeisei", "frmKikkake", "frmReziBun", "frmMail"})
            QVERIFY2(keys.contains(QString::fromLatin1(k)), k);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(MenuTest)
#include "tst_menu.moc"
