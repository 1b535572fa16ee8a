// The staff choosers in each mode: the lines they file and the controls they write.
#include "common/basTidewell.h"
#include "common/messages.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "entry/contracts.h"
#include "pickers/frmMenuTantou.h"
#include "pickers/frmTantouSelect.h"
#include "pickers/staffchoice.h"
#include "support/builders.h"
#include "reception/contracts.h"
#include "reports/analysis/contracts.h"
#include "search/contracts.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

namespace {

// Staff 1..n of shop 1 in ID order, slot = ID; names 姓k / 名k.
void addStaffMembers(int n) {
    for (int id = 1; id <= n; ++id)
        addStaff({.id = id, .sei = QString("姓%1").arg(id), .mei = QString("名%1").arg(id)});
}

// The customer search as the choosers see it, with its condition lines.
struct SearchStandIn {
    // Owns the screen. The list below is a plain pointer into it and is initialised from it, so
    // this member has to be declared first.
    std::unique_ptr<Screen> screen = standIn<frmKokyakuSurchContract>();
    QListWidget* list = ctl<QListWidget>(screen.get(), frmKokyakuSurchContract::lstJyouken);
    // Leaves the screen open with its lines filled in, as the chooser expects to find it. Tests
    // create this before they run a chooser and keep it alive until they have read the lines back.
    explicit SearchStandIn(const QStringList& lines) {
        list->addItems(lines);
        screen->setChecksCanUnload(true);
        screen->showModeless();
    }
    QStringList lines() const {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
};

// Takes the display row, counted from 1, and not the staff ID: with three staff and a former one,
// ID 300 is on row 4.
void clickRow(QWidget* dlg, int row) {
    QTest::mouseClick(ctl(dlg, "lblTantou", row), Qt::LeftButton);
}

// Opens the dialog modally and drives it while it is open.
void runModal(Screen* dlg, const std::function<void(Screen*)>& drive) {
    // The dialog may delete itself on closing, so it is watched through a QPointer. After
    // showModal it must be gone or unloaded; the handler is cleared first, so that it can't act on
    // a later dialog.
    QPointer<Screen> d = dlg;
    setModalHandler([&](Screen* s) { drive(s); });
    dlg->showModal();
    setModalHandler(nullptr);
    QVERIFY(!d || d->isUnloaded());
}

}  // namespace

class StaffChoosersTest : public QObject {
    Q_OBJECT
private slots:
    // The exact text matters, down to the two blanks between the names. For menu staff the second
    // argument picks the ending: 2 gives 指名, 1 gives フリー and 0 gives none.
    void linesAsTheSearchReadsThem() {
        QCOMPARE(mainStaffLine({3, "山田  花子"}), QString("主担当が「3:山田  花子」"));
        QCOMPARE(menuStaffLine({12, "佐藤  一郎"}, 2), QString("ﾒﾆｭｰ担当が「12:佐藤  一郎」指名"));
        QCOMPARE(menuStaffLine({12, "佐藤  一郎"}, 1),
                 QString("ﾒﾆｭｰ担当が「12:佐藤  一郎」フリー"));
        QCOMPARE(menuStaffLine({300, "旧  "}, 0), QString("ﾒﾆｭｰ担当が「300:旧  」"));
    }

    // Goes through a whole edit of one search condition: confirming too early, choosing and
    // releasing, then filing. The line named in gsCondition is replaced, and the other lines stay.
    void searchModeFilesOneLinePerStaff() {
        ScriptedMessages msgs;
        TestFolder folder;
        addStaffMembers(3);
        // Has no first name, so its caption is the family name followed by the two separating
        // blanks.
        gcnDB->exec("INSERT INTO TblTantou (Tantou_TenpoCD, Tantou_ID, Tantou_Sei, Tantou_Sort) "
                    "VALUES (1, 300, '旧', 300)");
        // Holds the line to be edited, a line of another kind and a second main staff line. That
        // last one starts below the visit date and is expected above it at the end.
        SearchStandIn search(
            {"主担当が「9:前  」", "初回来店日が「2006/01/01以後」", "主担当が「7:他  」"});
        gsCondition = "主担当が「9:前  」";  // the line being edited
        giTantou = 100;
        auto* dlg = new frmTantouSelect;
        // The constructor takes the mode and resets the global, so the value has to be set again
        // for each chooser.
        QCOMPARE(giTantou, quint8(0));
        // The three staff and the former one with ID 300.
        QCOMPARE(dlg->entryCount(), 4);
        // Former staff are listed, in grey.
        auto* former = ctl<QLabel>(dlg, "lblTantou", 4);
        QCOMPARE(former->text(), QString("旧  "));
        QCOMPARE(former->palette().color(QPalette::WindowText), vbColor(0x808080));
        runModal(dlg, [&](Screen* d) {
            // F1 confirms. With nothing chosen it only brings up the message and the dialog stays
            // open, which the clicks below depend on.
            QTest::keyClick(d, Qt::Key_F1);  // nothing chosen yet
            QCOMPARE(msgs.texts(), QStringList{"担当者を選択してください"});
            QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbCritical));
            QCOMPARE(msgs.shown[0].title, appTitle());
            clickRow(d, 1);
            clickRow(d, 2);
            clickRow(d, 2);  // chosen again: released
            clickRow(d, 4);
            // The filled background of this label is what marks a row as chosen: row 1 was clicked
            // once, row 2 twice.
            QVERIFY(ctl<QLabel>(d, "lblTantouKubomi", 1)->autoFillBackground());
            QVERIFY(!ctl<QLabel>(d, "lblTantouKubomi", 2)->autoFillBackground());
            QTest::keyClick(d, Qt::Key_F1);
        });
        // Filed in list order, each new line first: the edited line is replaced by both.
        QCOMPARE(search.lines(),
                 (QStringList{"主担当が「300:旧  」", "主担当が「1:姓1  名1」",
                              "主担当が「7:他  」", "初回来店日が「2006/01/01以後」"}));
        // Set once the lines have been filed; the Escape test checks that it stays false when
        // nothing was.
        QVERIFY(gbRefresh);
        // The chooser closed itself; that lets the search screen no closer to closing.
        QVERIFY(!search.screen->unload());
    }

    // A row is chosen before Escape, so this shows that the choice is dropped: no new line, no
    // refresh and no message.
    void escapeFilesNothing() {
        ScriptedMessages msgs;
        TestFolder folder;
        addStaffMembers(2);
        SearchStandIn search({"初回来店日が「2006/01/01以後」"});
        giTantou = 100;
        runModal(new frmTantouSelect, [&](Screen* d) {
            clickRow(d, 1);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QCOMPARE(search.lines(), QStringList{"初回来店日が「2006/01/01以後」"});
        QVERIFY(!gbRefresh);
        QVERIFY(msgs.shown.isEmpty());
    }

    // Customer 26 exists in shop 2 only. For shop 1 that is a customer without a row, and neither
    // the customer nor the entry screen receives the staff.
    void itemEntryTakesTheMainStaff_data() {
        QTest::addColumn<QString>("memberShown");
        QTest::addColumn<bool>("written");
        QTest::newRow("the visit's customer") << "25" << true;
        QTest::newRow("no customer row") << "26" << false;
    }
    // In item entry the chosen staff member becomes the customer's main staff. The customer number
    // is read from the reception board, the choice is stored in TblUser, and ID and name are then
    // shown on the item entry screen.
    void itemEntryTakesTheMainStaff() {
        QFETCH(QString, memberShown);
        QFETCH(bool, written);
        ScriptedMessages msgs;
        TestFolder folder;
        addStaffMembers(2);
        gcnDB->execScript("INSERT INTO TblTantou (Tantou_TenpoCD, Tantou_ID, Tantou_Sei, "
                          "Tantou_Sort) VALUES (1, 101, '旧', 101);"
                          "INSERT INTO TblUser (User_TenpoCD, User_ID, User_Tantou) VALUES (1, 25, "
                          "NULL), (2, 26, NULL);");
        auto board = standIn<frmUketukeContract>();
        // A different number on row 2 shows that the customer is taken from the row in giRow,
        // which is 3, and not from a neighbour.
        setControlText(board.get(), frmUketukeContract::lblNo, "0", 2);
        setControlText(board.get(), frmUketukeContract::lblNo, memberShown, 3);
        board->showModeless();
        const auto entry = standIn<frmKoumokuSelectContract>();
        // Disabled here so that the check at the end can tell that the chooser enabled them. It
        // does so in both cases, whether or not a customer was found.
        for (int i = 0; i <= 1; ++i) ctl(entry.get(), "optSyuTanSimei", i)->setEnabled(false);
        entry->showModeless();
        // A plain pointer to the board, which must outlive the dialog.
        gfrmCaller = board.get();
        giRow = 3;
        giTantou = 101;
        auto* dlg = new frmTantouSelect;
        QCOMPARE(dlg->entryCount(), 2);  // former staff are not offered here
        runModal(dlg, [&](Screen* d) {
            clickRow(d, 1);
            // Row 1 was clicked before, yet 2 is what gets stored: only one staff member can be
            // chosen here, and the double click replaces the earlier choice.
            QTest::mouseDClick(ctl(d, "lblTantou", 2), Qt::LeftButton);  // chooses and confirms
        });
        QCOMPARE(controlText(entry.get(), "lblSyuTanID"), written ? QString("2") : QString());
        QCOMPARE(controlText(entry.get(), "lblSyuTantou"),
                 written ? QString("姓2  名2") : QString());
        const QVariant stored = gcnDB->scalar(
            "SELECT User_Tantou FROM TblUser WHERE User_TenpoCD = 1 AND User_ID = 25");
        // NULL is read as 0, so one comparison covers both cases.
        QCOMPARE(stored.isNull() ? 0 : stored.toInt(), written ? 2 : 0);
        // Customer 26 has the number shown in the second case but belongs to shop 2, and must keep
        // an empty main staff.
        QVERIFY(gcnDB->scalar("SELECT User_Tantou FROM TblUser WHERE User_TenpoCD = 2").isNull());
        QVERIFY(ctl(entry.get(), "optSyuTanSimei", 0)->isEnabled());
        QVERIFY(ctl(entry.get(), "optSyuTanSimei", 1)->isEnabled());
        QVERIFY(!gbRefresh);
        QVERIFY(msgs.shown.isEmpty());
    }

    // When the database refuses the update, one message appears, the dialog stays open, and
    // neither the customer nor the entry screen is changed.
    void aRefusedMainStaffWriteKeepsTheChooserOpen() {
        ScriptedMessages msgs;
        TestFolder folder;
        addStaffMembers(2);
        gcnDB->exec("INSERT INTO TblUser (User_TenpoCD, User_ID) VALUES (1, 25)");
        auto board = standIn<frmUketukeContract>();
        setControlText(board.get(), frmUketukeContract::lblNo, "25", 1);
        board->showModeless();
        const auto entry = standIn<frmKoumokuSelectContract>();
        entry->showModeless();
        gfrmCaller = board.get();
        giRow = 1;
        giTantou = 101;  // opened from item entry
        auto* dlg = new frmTantouSelect;
        bool stayed = false;
        runModal(dlg, [&](Screen* d) {
            // Created only once the dialog is open, so that the fault hits the statement run on
            // confirming and not the loading of the staff list.
            StatementFaults faults;
            faults.failAt(1);
            QTest::mouseDClick(ctl(d, "lblTantou", 2), Qt::LeftButton);
            // Has to be noted while the handler still runs, since runModal expects the dialog to
            // be gone or unloaded by the time showModal has returned.
            stayed = !d->isUnloaded();
        });
        QVERIFY(stayed);
        QCOMPARE(msgs.shown.size(), 1);
        // Only the beginning is compared, so the rest of the message is left open.
        QVERIFY(msgs.shown[0].text.startsWith("データの更新に失敗しました。"));
        QCOMPARE(controlText(entry.get(), "lblSyuTanID"), QString());
        QVERIFY(gcnDB->scalar("SELECT User_Tantou FROM TblUser").isNull());
    }

    // The mode decides which report receives the answer: 200 goes to frmResult5 and 0 to
    // frmResult1.
    void reportsTakeOneStaffMember_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("report");
        QTest::newRow("staff analysis") << 200 << "frmResult5";
        QTest::newRow("category summary") << 0 << "frmResult1";
    }
    void reportsTakeOneStaffMember() {
        QFETCH(int, mode);
        QFETCH(QString, report);
        ScriptedMessages msgs;
        TestFolder folder;
        addStaffMembers(3);
        gcnDB->exec("INSERT INTO TblTantou (Tantou_TenpoCD, Tantou_ID, Tantou_Sei, Tantou_Mei, "
                    "Tantou_Sort) "
                    "VALUES (1, 300, '旧', NULL, 300)");
        // Opens one of the two reports with its staff ID at 0, so that a later write to the label
        // can be seen.
        const auto reportStandIn = [](bool staffAnalysis) {
            auto s = staffAnalysis ? standIn<frmResult5Contract>() : standIn<frmResult1Contract>();
            setControlText(s.get(), "lblTantouID", "0");
            s->showModeless();
            return s;
        };
        // Both reports are open at the same time, so the chooser can't get by with writing to
        // whichever one it finds.
        const auto other = reportStandIn(report != "frmResult5");  // keeps its labels
        const auto screen = reportStandIn(report == "frmResult5");
        giTantou = quint8(mode);
        runModal(new frmTantouSelect, [&](Screen* d) {
            clickRow(d, 1);
            clickRow(d, 4);  // one choice: the later click wins
            QVERIFY(!ctl<QLabel>(d, "lblTantouKubomi", 1)->autoFillBackground());
            QTest::keyClick(d, Qt::Key_F1);
        });
        // ID 300 is beyond the range of a quint8 and would turn into 44 there, so this also shows
        // that the full ID is kept.
        QCOMPARE(controlText(screen.get(), "lblTantouID"), QString("300"));
        QCOMPARE(controlText(screen.get(), "lblTantou"), QString("旧  "));
        QCOMPARE(controlText(other.get(), "lblTantouID"), QString("0"));
        QCOMPARE(giTantou, quint8(0));
    }

    // Here the scroll value is the number of the entry on the first display row. Twenty entries on
    // twelve rows give a highest value of 20 - 12 + 1 = 9, at which the rows show 9 to 20.
    void listScrollsOverTwelve() {
        ScriptedMessages msgs;
        TestFolder folder;
        addStaffMembers(20);
        giTantou = 200;
        auto* dlg = new frmTantouSelect;
        auto* bar = ctl<QScrollBar>(dlg, "vsbTantou");
        QCOMPARE(bar->minimum(), 1);
        QCOMPARE(bar->maximum(), 9);
        bar->setValue(9);
        QCOMPARE(controlText(dlg, "lblTantou", 1), QString("姓9  名9"));
        QCOMPARE(controlText(dlg, "lblTantou", 12), QString("姓20  名20"));
        // This dialog was never shown, so nothing else closes it and the test deletes it itself.
        delete dlg;
        // Twelve or fewer: nothing scrolls, and rows past the last entry cannot be chosen.
        gcnDB->exec("DELETE FROM TblTantou WHERE Tantou_ID > 2");
        dlg = new frmTantouSelect;
        bar = ctl<QScrollBar>(dlg, "vsbTantou");
        // Minimum and maximum are both 1, which leaves the bar no room to move.
        QCOMPARE(bar->maximum(), 1);
        QVERIFY(ctl<QLabel>(dlg, "lblTantou", 2)->isEnabled());
        QVERIFY(!ctl<QLabel>(dlg, "lblTantou", 3)->isEnabled());
        QCOMPARE(controlText(dlg, "lblTantou", 3), QString());
        delete dlg;
    }

    // Follows the two marks of menu staff, フリー and 指名, from the check boxes into the filed lines.
    // The edited menu line is replaced by three new ones, and the main staff line stays at the
    // end.
    void menuStaffWithMarks() {
        ScriptedMessages msgs;
        TestFolder folder;
        addStaffMembers(3);
        SearchStandIn search({"ﾒﾆｭｰ担当が「5:前  」フリー", "主担当が「7:他  」"});
        gsCondition = "ﾒﾆｭｰ担当が「5:前  」フリー";
        runModal(new frmMenuTantou, [&](Screen* d) {
            auto* free1 = ctl<QCheckBox>(d, "chkFree", 1);
            auto* simei1 = ctl<QCheckBox>(d, "chkSimei", 1);
            // Before its row is chosen a mark can't be set and shows no caption; choosing the row
            // brings up both captions.
            QVERIFY(!free1->isEnabled());
            QCOMPARE(free1->text(), QString());
            clickRow(d, 1);
            QCOMPARE(free1->text(), QString("フリー"));
            QCOMPARE(simei1->text(), QString("指名"));
            QTest::mouseClick(free1, Qt::LeftButton);
            QTest::mouseClick(simei1, Qt::LeftButton);  // the two exclude each other
            // Clicking 指名 second has taken the earlier フリー away again.
            QVERIFY(!free1->isChecked());
            QVERIFY(simei1->isChecked());
            QCOMPARE(simei1->palette().color(QPalette::Window), vbColor(0xFFFF00));
            // The mark survives releasing and choosing the entry again.
            clickRow(d, 1);
            // Releasing the row clears and disables the box on screen, but the mark is remembered
            // and returns with the next click on the row.
            QVERIFY(!simei1->isEnabled());
            QVERIFY(!simei1->isChecked());
            clickRow(d, 1);
            QVERIFY(simei1->isChecked());
            clickRow(d, 2);  // chosen with no mark
            clickRow(d, 3);
            // The three rows now cover every ending: 指名 on row 1, none on row 2 and フリー on row 3.
            // Each new line is put first, so they are filed in the order 3, 2, 1.
            QTest::mouseClick(ctl<QCheckBox>(d, "chkFree", 3), Qt::LeftButton);
            QTest::keyClick(d, Qt::Key_F1);
        });
        QCOMPARE(search.lines(),
                 (QStringList{"ﾒﾆｭｰ担当が「3:姓3  名3」フリー", "ﾒﾆｭｰ担当が「2:姓2  名2」",
                              "ﾒﾆｭｰ担当が「1:姓1  名1」指名", "主担当が「7:他  」"}));
        QVERIFY(gbRefresh);
        // The chooser closed itself; that lets the search screen no closer to closing.
        QVERIFY(!search.screen->unload());
    }
};

QTEST_MAIN(StaffChoosersTest)
#include "tst_staffchoosers.moc"
