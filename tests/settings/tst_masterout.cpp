// The master export and the sales CSV screen, run as the shop runs them, against
// one small fixture; the files are compared byte for byte with golden copies.
#include "common/basTidewell.h"
#include "common/cp932.h"
#include "common/frmFolderSelect.h"
#include "common/services.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "platform/filecopy.h"
#include "settings/contracts.h"
#include "settings/csvexport.h"
#include "settings/frmMasterOut.h"
#include "settings/frmUriageCsv.h"
#include "support/heldwork.h"
#include "support/testsupport.h"

#include <QCalendarWidget>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

namespace {

// Builds one parameterised INSERT from the map. Column names, question marks and values are
// gathered in the same pass, so the nth mark belongs to the nth column whatever order QVariantMap
// sorts its keys into. Table and column names go into the SQL text as they are, so pass literals
// here and leave data to the bound values.
void insert(const QString& table, const QVariantMap& row) {
    QStringList cols, marks;
    Params params;
    for (auto it = row.begin(); it != row.end(); ++it) {
        cols << it.key();
        marks << "?";
        params << it.value();
    }
    gcnDB->exec("INSERT INTO " + table + " (" + cols.join(",") + ") VALUES (" + marks.join(",") +
                    ")",
                params);
}

// One row of TblSyoBunrui, keyed by the three numbers d, t and s. The amounts are QVariant so that
// a caller can pass QVariant() for a column without a value, which is a different case from 0.
void item(int d, int t, int s, const QString& name, QVariant kingaku, QVariant tax, QVariant point,
          QVariant satei, int supplier = 0) {
    insert("TblSyoBunrui", {{"SBunrui_DID", d},
                            {"SBunrui_TID", t},
                            {"SBunrui_SID", s},
                            {"SBunrui_Name", name},
                            {"SBunrui_Kingaku", kingaku},
                            {"SBunrui_Tax", tax},
                            {"SBunrui_Point", point},
                            {"SBunrui_Satei", satei},
                            {"SBunrui_Siiresaki", supplier}});
}

// One sale header without lines. rezi decides whether the visit counts as settled: the fixture
// passes a number for settled sales and QVariant() for open ones. The columns after it default to
// 0, so a sale that matters just for its date or customer stays short.
void sale(int shop, int id, const QString& date, int user, QVariant rezi, QVariant point = 0,
          QVariant simei = 0, QVariant goukei = 0, QVariant tax = 0) {
    insert("TblUriage", {{"Uriage_TenpoCD", shop},
                         {"Uriage_ID", id},
                         {"Uriage_Date", date},
                         {"Uriage_User", user},
                         {"Uriage_Rezi", rezi},
                         {"Uriage_Point", point},
                         {"Uriage_Simei", simei},
                         {"Uriage_Goukei1", goukei},
                         {"Uriage_Tax1", tax}});
}

// One line of a sale. The shop is fixed to 1, so a line given the id of shop 2's sale 301 would
// not belong to that sale.
void line(int id, int renban, int d, int t, int s, int kosuu, int kingaku, int tax, int staff,
          QVariant simei) {
    insert("TblUriageMeisai", {{"UMeisai_TenpoCD", 1},
                               {"UMeisai_ID", id},
                               {"UMeisai_Renban", renban},
                               {"UMeisai_DID", d},
                               {"UMeisai_TID", t},
                               {"UMeisai_SID", s},
                               {"UMeisai_Kosuu", kosuu},
                               {"UMeisai_Kingaku", kingaku},
                               {"UMeisai_Tax", tax},
                               {"UMeisai_Tantou", staff},
                               {"UMeisai_Simei", simei}});
}

// Items of the three classes, customers of two shops and a few sales around 1 and 2 May 2024.
void fixture() {
    // These are updates, so the rows must already be in the new database; an UPDATE that finds no
    // row changes nothing and reports nothing. The comma in the name makes the export deal with
    // its own separator inside a value.
    gcnDB->exec("UPDATE TblTyuBunrui SET TBunrui_Name = 'カット,ブロー' WHERE TBunrui_DID = 1 AND "
                "TBunrui_TID = 1");
    gcnDB->exec("UPDATE TblTyuBunrui SET TBunrui_Name = 'カラー' WHERE TBunrui_DID = 1 AND "
                "TBunrui_TID = 2");
    gcnDB->exec("UPDATE TblTyuBunrui SET TBunrui_Name = 'ヘアケア' WHERE TBunrui_DID = 2 AND "
                "TBunrui_TID = 1");
    gcnDB->exec(
        "UPDATE TblTyuBunrui SET TBunrui_Name = '割引' WHERE TBunrui_DID = 3 AND TBunrui_TID = 1");
    gcnDB->exec("UPDATE TblTyuBunrui SET TBunrui_Name = '来店動機' WHERE TBunrui_DID = 3 AND "
                "TBunrui_TID = 2");
    // Goes in before the items of group 1, so an export that relied on the order of insertion
    // would write this row too early.
    item(1, 2, 3, "カラー, 全体", 6000, 600, 0, 0);
    // The name holds a wave dash. Unicode has both this character and the full-width tilde, while
    // common Shift_JIS tables give the two a single code, so the conversion has to settle which
    // one it accepts.
    item(1, 1, 1, "カット〜ショート", 4000, 400, 10, 5);
    // The point is Null here and 0 in other rows, which brings both cases before the comparison
    // with the golden file.
    item(1, 1, 2, "前髪カット", 1000, 100, QVariant(), 0);
    item(2, 1, 1, "シャンプー", 2000, 200, 2, 1, 0);
    item(2, 1, 2, "リンス", 1500, 150, 1, 0, 9);  // no such supplier
    item(2, 1, 3, "トリートメント剤", 3000, 300, 3, 0, 5);
    item(3, 1, 1, "初回割引", -500, -50, 0, 0);
    item(3, 2, 1, "紹介", 0, 0, 0, 0);
    // Supplier 5 belongs to item 2-1-3. Item 2-1-1 has supplier 0 and item 2-1-2 has 9, so the
    // fixture covers a supplier that is found, one that is not set and one that is unknown.
    gcnDB->exec("INSERT INTO tblSiiresaki (Siiresaki_ID, Siiresaki_Name) VALUES (5, '問屋')");

    gcnDB->exec("INSERT INTO TblArea (Area_ID, Area_Name, Area_Sort) VALUES (1, '北区', 1)");
    gcnDB->exec("INSERT INTO TblJob (Job_ID, Job_Name, Job_Sort) VALUES (1, '会社員', 1)");
    gcnDB->exec("INSERT INTO TblKikkake (Kikkake_ID, Kikkake_Name, Kikkake_Sort) VALUES (1, "
                "'チラシ,看板', 1)");
    gcnDB->exec("INSERT INTO TblTantou (Tantou_TenpoCD, Tantou_ID, Tantou_Sei, Tantou_Mei, "
                "Tantou_Sort) VALUES "
                "(1, 1, '佐藤', '一郎', 1), (1, 2, '鈴木', 'ハナ,コ', 2)");
    // The full customer, with the awkward values gathered in one row: a comma in the name,
    // half-width kana, a postcode padded with blanks, a wave dash, a birth date without a day,
    // quotation marks and a line break in the remarks. User_Free2 is left out, so an empty column
    // stands between two filled ones.
    insert("TblUser", {{"User_TenpoCD", 1},
                       {"User_ID", 1},
                       {"User_Name", "山田,花子"},
                       {"User_Kana", "ﾔﾏﾀﾞ ﾊﾅｺ"},
                       {"User_Zip", "123    "},
                       {"User_Address1", "東京都〜区"},
                       {"User_Address2", "1-2-3"},
                       {"User_Tel", "03-1111-2222"},
                       {"User_Keitai", "090-1234-5678"},
                       {"User_Mail", "a@example.jp"},
                       {"User_Birth", "1980/05/00"},
                       {"User_Area", 1},
                       {"User_Job", 1},
                       {"User_Kikkake", 1},
                       {"User_Tantou", 1},
                       {"User_Syoukai", 0},
                       {"User_Free1", "A,B"},
                       {"User_Free3", "\"引用\""},
                       {"User_Bikou", "一行目\r\n二行目"},
                       {"User_Sex", 2},
                       {"User_Marry", 1},
                       {"User_DM", 1},
                       {"User_DMMail", 2},
                       {"User_RenmeiF", 1},
                       {"User_Point", 10},
                       {"User_Update", "2024/05/01"},
                       {"User_PicUpdate", "2024/04/30"}});
    // The sparse customer: most columns are not given, the birth date is all zeros and staff
    // number 9 has no row in TblTantou.
    insert("TblUser", {{"User_TenpoCD", 1},
                       {"User_ID", 2},
                       {"User_Name", "田中"},
                       {"User_Birth", "0000/00/00"},
                       {"User_Syoukai", 1},
                       {"User_Tantou", 9}});
    // Has the same User_ID as shop 1's first customer, so visits and names come out right only
    // when both the shop and the number are matched. Staff number 1 exists in shop 1 but not in
    // shop 2.
    insert("TblUser", {{"User_TenpoCD", 2},
                       {"User_ID", 1},
                       {"User_Name", "鈴木"},
                       {"User_Birth", "1975/00/00"},
                       {"User_First", "2020-01-15"},
                       {"User_Syoukai", 1},
                       {"User_Tantou", 1},
                       {"User_Sex", 1},
                       {"User_Marry", 2},
                       {"User_DM", 2},
                       {"User_DMMail", 1},
                       {"User_RenmeiF", 2},
                       {"User_Point", 3}});
    // Customer number 0 is a real row with a placeholder name, and sale 205 refers to it.
    insert("TblUser", {{"User_TenpoCD", 1}, {"User_ID", 0}, {"User_Name", "＊未設定＊"}});

    // Settled visits count for User.csv; open ones do not.
    sale(1, 201, "2024-03-01 10:00:00", 1, 1, 5);
    sale(1, 202, "2024-04-02 15:30:00", 1, 1, 7);
    // Same customer number as the sales above but in shop 2, so it belongs to the other customer
    // 1.
    sale(2, 301, "2024-02-10 11:00:00", 1, 2, 4);
    // The totals agree with the three lines that follow. Amount: 4000 + 2 x -500 - 100 = 2900.
    // Tax: 400 + 2 x -25 - 10 = 340. Change a line and the header together.
    sale(1, 203, "2024-05-01 09:00:00", 1, QVariant(), 100, 1, 2900, 340);
    line(203, 1, 1, 1, 1, 1, 4000, 400, 1, 0);
    line(203, 2, 3, 1, 1, 2, -500, -25, 2, 1);
    line(203, 11, 4, 0, 0, 1, -100, -10, 1, 0);  // a whole-bill discount has no item
    // Midnight is the first moment of 2 May, the edge where a period ending on 1 May and one
    // ending on 2 May part.
    sale(1, 204, "2024-05-02 00:00:00", 2, QVariant(), 0, QVariant(), 2000, 200);
    line(204, 1, 2, 1, 1, 1, 2000, 200, 1, QVariant());
    line(204, 2, 2, 1, 3, 1, 3000, 300, 7, 0);  // staff 7 has no row: kept, no staff name
    sale(1, 205, "2024-05-02 12:00:00", 0, QVariant(), 0, 0, 500, 50);
    // One day past the period of 1 to 2 May that the menu test chooses.
    sale(1, 206, "2024-05-03 10:00:00", 1, QVariant(), 0, 0, 500, 50);
    sale(1, 207, "2024-05-01 10:00:00", 99, QVariant(), 0, 0, 500, 50);  // no such customer

    // The second name holds a comma, like the group name above, so text that comes from a setting
    // is tried as well as text from a table.
    gsFreeName = {"趣味", "血液型,型", "来店理由"};
}

// Returns a readable text instead of the bytes when the file cannot be opened, so the failing
// QCOMPARE shows which golden copy is absent. The text differs from the one fileBytes() gives, so
// two missing files do not compare as equal.
QByteArray golden(const QString& name) {
    // The source folder by name: a compiler cache may hand the file a relative path.
    QFile f(QStringLiteral(LUMISALO_TESTS_DIR "/settings/golden/") + name);
    if (!f.open(QIODevice::ReadOnly)) return "missing golden " + name.toUtf8();
    return f.readAll();
}

// Opened without the Text flag, so the CR LF pairs reach the comparison as they are on the disk.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "missing " + path.toUtf8();
    return f.readAll();
}

// Drives each modal dialog by its name while it is open, and records the order.
struct Dialogs {
    // Holds dialogs without a driver too, so a test also notices a dialog it did not expect.
    QStringList opened;
    // Keyed by object name and looked up at the moment a dialog opens, so a test can replace a
    // driver between two runs.
    QHash<QString, std::function<void(Screen*)>> drive;
    Dialogs() {
        // The handler keeps a pointer to this object, so the object must live, in one place, as
        // long as dialogs can open. It is re-entered when a driver opens a further dialog, as the
        // sales screen does with the calendar.
        setModalHandler([this](Screen* s) {
            opened << s->objectName();
            // A copy of the driver, so the table may change while it runs. For a name without an
            // entry the copy is empty and the dialog is just recorded.
            const auto f = drive.value(s->objectName());
            if (f) f(s);
        });
    }
    ~Dialogs() { setModalHandler(nullptr); }
    // The folder chooser: opens the folder and confirms, as a double click and 実行 do.
    void chooseFolder(const QString& folder, std::function<void()> after = {}) {
        // Captured by value, because the dialog opens long after chooseFolder() has returned. The
        // optional step runs once the folder is confirmed but before control is back with the code
        // that opened the chooser, which lets a test alter the disk between the choice and the
        // export.
        drive["frmFolderSelect"] = [folder, after](Screen* s) {
            qobject_cast<frmFolderSelect*>(s)->openFolder(folder);
            QTest::keyClick(s, Qt::Key_F1);
            if (after) after();
        };
    }
};

// Clicks an entry by its exact text. The rectangle of an item is in viewport coordinates, so the
// click goes to the viewport and not to the list itself. A failed QVERIFY2 leaves just this
// helper: the test is marked as failed, but its next lines still run.
void clickEntry(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found.first()).center());
}

QStringList entries(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// A period of two days puts both dates in the file name. For a single day the name holds one date,
// as the later tests expect.
const QString kSalesRange = "売上データ 2024年5月1日～2024年5月2日.csv";

}  // namespace

// Each test builds its own messages, folder and rows, while the clock, the dialog handler and the
// file hook are global and have to be put back after use.
class MasterOutTest : public QObject {
    Q_OBJECT
private slots:
    // Noon on 1 May 2024 is the present for the screens, which makes that day the start of the
    // sales period and fixes the dates in the file names.
    void init() {
        setClock([] { return QDateTime(QDate(2024, 5, 1), QTime(12, 0)); });
    }
    // Runs after the locals of the test are gone. Screens closed with Escape are still asked
    // isUnloaded() afterwards, so they have to outlive their closing; deletions left in the queue
    // are carried out here, before the next test opens its own screens.
    void cleanup() {
        setClock(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void writesEveryMasterFileByteForByte() {
        ScriptedMessages msgs;
        TestFolder folder;
        fixture();
        QTemporaryDir out;
        Dialogs dialogs;
        dialogs.chooseFolder(out.path());
        auto* s = new frmMasterOut;
        s->showModeless();
        // The numbers stand for files: 2 and 3 are the two item files, 4 is Nebiki.csv and 5 is
        // User.csv. Number 1, the sales file, is left out, so no sales screen opens.
        for (int n = 2; n <= 5; ++n) click(s, "lblKoumoku", n);
        click(s, "lblKoumoku", 3);  // a second click unticks
        QVERIFY(!s->isTicked(3));
        QVERIFY(!ctl<QLabel>(s, "lblKoumokuKubomi", 3)->autoFillBackground());
        click(s, "lblKoumoku", 3);
        QVERIFY(ctl<QLabel>(s, "lblKoumokuKubomi", 2)->autoFillBackground());
        QCOMPARE(ctl<QLabel>(s, "lblKoumokuKubomi", 2)->palette().color(QPalette::Window),
                 vbColor(0xFFFF00));
        // The whole run, from the folder chooser to the closing message, takes place inside this
        // key press, so the checks below need no waiting.
        QTest::keyClick(s, Qt::Key_F1);

        // One chooser serves the four files, and one message closes the run.
        QCOMPARE(dialogs.opened, QStringList{"frmFolderSelect"});
        QCOMPARE(msgs.texts(), QStringList{"処理が終了しました。"});
        QCOMPARE(msgs.shown[0].title, QString("処理終了"));
        QCOMPARE(msgs.shown[0].style, int(vbInformation));
        QCOMPARE(fileBytes(out.filePath("分類１.csv")), golden("bunrui1.csv"));
        QCOMPARE(fileBytes(out.filePath("分類２.csv")), golden("bunrui2.csv"));
        QCOMPARE(fileBytes(out.filePath("Nebiki.csv")), golden("nebiki.csv"));
        QCOMPARE(fileBytes(out.filePath("User.csv")), golden("user.csv"));
        // Exactly the four ticked files, with no extra file left beside them.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 4);
        // The folder is passed on through a global, which must be empty again once the run is
        // over.
        QVERIFY(gsFolder.isEmpty());
        QVERIFY(s->isTicked(2) && s->isTicked(5));  // the ticks stay for the next run
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(s->isUnloaded());
    }

    // An export that lasts shows the progress window, drawn, with the rows written, and
    // closes it before its message.
    void aLongExportShowsTheProgressWindow() {
        ScriptedMessages msgs;
        TestFolder folder;
        giTenpoCD = 1;
        // A recursive query makes the 1500 customers in one statement. The fixture is not loaded,
        // so the total shown in the window is exactly 1500.
        gcnDB->exec("INSERT INTO TblUser (User_TenpoCD, User_ID, User_Name) WITH RECURSIVE "
                    "n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
                    "SELECT 1, i, '客' || i FROM n");
        QTemporaryDir out;
        Dialogs dialogs;
        dialogs.chooseFolder(out.path());
        ProgressLooks looks;
        // The hook is asked before a file step and returns 0 to let it go ahead. Here it serves as
        // a brake: at the rename the rows are written, and the export waits until the window has
        // been seen with the full count. Without the wait a quick export could end before that was
        // drawn.
        const auto previous = setFileFaults([&](FileStep step, const QString& path) {
            if (step == FileStep::Rename && path.endsWith("/User.csv"))
                looks.waitUntilSeen(QStringLiteral("User.csv 1500/1500"));
            return 0;
        });
        auto* s = new frmMasterOut;
        s->showModeless();
        click(s, "lblKoumoku", 5);
        QTest::keyClick(s, Qt::Key_F1);
        // Put back before the checks, because a failing QCOMPARE returns from the test, and the
        // hook refers to locals that would then be gone.
        setFileFaults(previous);
        QCOMPARE(msgs.texts(), QStringList{"処理が終了しました。"});
        // value(0) gives an empty string when nothing was seen, so the comparison fails with a
        // message instead of reading past the end of the list.
        QCOMPARE(looks.seen.filter(QStringLiteral("ＣＳＶ")).value(0),
                 QStringLiteral("shown ＣＳＶファイルを作成しています．．． User.csv 1500/1500"));
        QVERIFY(!findScreen("frmSplash"));
        QTest::keyClick(s, Qt::Key_Escape);
    }

    void salesFileFromTheMenusSalesCommand() {
        ScriptedMessages msgs;
        TestFolder folder;
        fixture();
        Screen menu;
        menu.setObjectName("frmMain");
        setMenuScreen(&menu);
        menu.show();
        QTemporaryDir out;
        Dialogs dialogs;
        dialogs.chooseFolder(out.path());
        QStringList offered;
        dialogs.drive["frmUriageCsv"] = [&](Screen* d) {
            verifyContract(d, frmUriageCsvContract::controls);  // what the calendar writes
            offered = entries(ctl<QListWidget>(d, "lstKoumoku"));
            QCOMPARE(controlText(d, "lblDateFrom"), QString("2024年5月1日"));
            // The calendar opens inside this click and is driven by its own entry in the table, so
            // the new date is already in place on the next line.
            click(d, "lblDateTo");
            QCOMPARE(controlText(d, "lblDateTo"), QString("2024年5月2日"));
            QVERIFY(!ctl<QLabel>(d, "lblDateTo")->autoFillBackground());
            // F3 takes over the available names, so the stored choice below must equal what was
            // offered.
            QTest::keyClick(d, Qt::Key_F3);
            QTest::keyClick(d, Qt::Key_F1);
        };
        dialogs.drive["frmCalendar"] = [](Screen* c) {
            QVERIFY(
                ctl<QLabel>(gfrmCaller2, "lblDateTo")->autoFillBackground());  // red while choosing
            // 1 tells the calendar that the end date is being chosen. The cast is there because
            // QCOMPARE wants the same type on both sides.
            QCOMPARE(giDateSide, quint8(1));
            c->findChild<QCalendarWidget*>("MonthView1")->setSelectedDate(QDate(2024, 5, 2));
            QTest::keyClick(c, Qt::Key_F1);
        };
        // An arbitrary mark: the dialogs of the run set results of their own, and the caller's
        // value must be the same afterwards.
        glDlgResult = 5;
        // As the menu's command 3 opens it.
        auto* s = new frmMasterOut;
        verifyContract(s, frmMasterOutContract::controls);
        // The preset number ticks that entry and starts its run when the screen is shown, so no
        // click and no F1 follow for the master screen.
        setControlText(s, frmMasterOutContract::lblSelect, "1");
        s->setHidesMenu(true);
        // Returns after the run has finished; the dialogs and the file are checked straight away.
        s->showModeless();

        QCOMPARE(dialogs.opened, (QStringList{"frmFolderSelect", "frmUriageCsv", "frmCalendar"}));
        QCOMPARE(offered.size(), 15);
        QVERIFY(s->isTicked(1));
        QCOMPARE(fileBytes(out.filePath(kSalesRange)), golden("uriage.csv"));
        QCOMPARE(uriageCsvNames(*gcnDB, 2), offered);
        QCOMPARE(glDlgResult, 5);
        QCOMPARE(msgs.texts(), QStringList{"処理が終了しました。"});
        // The menu stays hidden after the export and comes back when the master screen is closed.
        QVERIFY(menu.isHidden());
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(menu.isVisible());
    }

    void saleRowsForOneDayAndAKeptFile() {
        ScriptedMessages msgs;
        TestFolder folder;
        fixture();
        // The last name is not in the catalogue, as an old stored choice might be.
        storeUriageCsvChoice(*gcnDB, {"売上番号", "会員番号", "主担当", "備考"});
        QTemporaryDir out;
        Dialogs dialogs;
        dialogs.chooseFolder(out.path());
        QStringList shownChoice;
        dialogs.drive["frmUriageCsv"] = [&](Screen* d) {
            shownChoice = entries(ctl<QListWidget>(d, "lstSelect"));
            // The catalogue has 15 names. Three of the four stored ones are in it and move to the
            // other list, which leaves 12.
            QCOMPARE(ctl<QListWidget>(d, "lstKoumoku")->count(), 12);
            QTest::keyClick(d, Qt::Key_F1);
        };
        auto* s = new frmMasterOut;
        s->showModeless();
        click(s, "lblKoumoku", 1);
        QTest::keyClick(s, Qt::Key_F1);
        QCOMPARE(shownChoice, (QStringList{"売上番号", "会員番号", "主担当", "備考"}));
        // Sale 203 has three lines but gives one row, as the chosen columns describe the sale and
        // not its lines. Sale 207 of the same day is absent because customer 99 has no row; the
        // lack of lines is not the reason, since sale 201 in the test of unholdable characters has
        // none and is written.
        const QString path = out.filePath("売上データ 2024年5月1日.csv");
        // One line per sale; a name outside the catalogue is an empty column.
        QCOMPARE(fileBytes(path),
                 toCp932("売上番号,会員番号,主担当,備考\r\n203,1,佐藤　一郎,\r\n"));
        QCOMPARE(msgs.texts(), QStringList{"処理が終了しました。"});

        // Again, keeping the old file: the run stops without a message.
        msgs.shown.clear();
        // A second file is ticked to show that refusing the sales file ends the run: the item file
        // must not appear either.
        click(s, "lblKoumoku", 2);
        QFile::remove(path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        // Answers are queued beforehand, because the question comes up inside the key press.
        msgs.answer(vbNo);
        glDlgResult = 0;
        QTest::keyClick(s, Qt::Key_F1);
        QCOMPARE(msgs.texts(),
                 QStringList{"過去に出力した売上データのファイルが存在します。削除しますか？"});
        QCOMPARE(msgs.shown[0].title, QString("削除確認"));
        QCOMPARE(msgs.shown[0].style, int(vbYesNo));
        QCOMPARE(fileBytes(path), QByteArray("old"));
        QVERIFY(!QFile::exists(out.filePath("分類１.csv")));
        QCOMPARE(glDlgResult, 0);
    }

    // While the sales query sorts before its first row, the screens are painted, the
    // reading is a step of its own under the file's name and the progress window stands
    // above the dialog the export was started from, by half a second.
    void theSalesWindowStandsAboveItsDialogWhileTheQueryHolds() {
        ScriptedMessages msgs;
        TestFolder folder;
        fixture();
        QTemporaryDir out;
        Dialogs dialogs;
        dialogs.chooseFolder(out.path());
        // Turns null when the dialog is deleted, so the callback below can test it at whatever
        // moment it is called.
        QPointer<Screen> dialog;
        // The callback runs while the query is held and adds an entry just for what it finds true.
        // A condition that does not hold therefore shows up as a gap in the list compared at the
        // end.
        HeldWork held([&dialog](QStringList& seen) {
            auto* w = findScreen("frmSplash");
            if (w->windowHandle() && dialog &&
                w->windowHandle()->transientParent() == dialog->windowHandle())
                seen << "above its dialog";
            if (QGuiApplication::focusWindow() == w->windowHandle()) seen << "active";
            seen << controlText(w, "lblStep");
        });
        dialogs.drive["frmUriageCsv"] = [&](Screen* d) {
            // Noted before F1, since the export starts from inside this dialog and the window is
            // compared with it while F1 is still being handled.
            dialog = d;
            QTest::keyClick(d, Qt::Key_F3);
            QTest::keyClick(d, Qt::Key_F1);
        };
        auto* s = new frmMasterOut;
        s->showModeless();
        click(s, "lblKoumoku", 1);
        QTest::keyClick(s, Qt::Key_F1);
        QCOMPARE(held.seen, (QStringList{"shown " + kCsvWorking + " 売上データ 2024年5月1日.csv",
                                         "busy pointer", "above its dialog", "active",
                                         "データを読んでいます"}));
        QCOMPARE(fileBytes(out.filePath("売上データ 2024年5月1日.csv")).isEmpty(), false);
        QCOMPARE(msgs.texts(), QStringList{"処理が終了しました。"});
        QVERIFY(!findScreen("frmSplash"));
        QTest::keyClick(s, Qt::Key_Escape);
    }

    // The sales file's rows, once sorted, are written as a step of their own: the count
    // is the rows written of all of them, beside the step's name, under the file's name
    // alone (a long period's name and the step fit the window each on its line).
    void theSalesFileCountsTheRowsItWrites() {
        ScriptedMessages msgs;
        TestFolder folder;
        fixture();
        // 3,000 lines of one sale of 2024/5/1 beside the fixture's three: the file's first
        // piece goes out after a thousand rows or two were told.
        gcnDB->exec("INSERT INTO TblUriageMeisai (UMeisai_TenpoCD, UMeisai_ID, UMeisai_Renban, "
                    "UMeisai_DID, UMeisai_TID, UMeisai_SID, UMeisai_Kingaku, UMeisai_Tax, "
                    "UMeisai_Tantou, UMeisai_Kosuu) WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL "
                    "SELECT i + 1 FROM n WHERE i < 3099) SELECT 1, 203, i, 1, 1, 1, 4000, 400, "
                    "1, 1 FROM n");
        QTemporaryDir out;
        Dialogs dialogs;
        dialogs.chooseFolder(out.path());
        // F3 chooses the line columns as well, so the file has a row for a line of the sale rather
        // than one for the sale.
        dialogs.drive["frmUriageCsv"] = [&](Screen* d) {
            QTest::keyClick(d, Qt::Key_F3);
            QTest::keyClick(d, Qt::Key_F1);
        };
        const QString file = QStringLiteral("売上データ 2024年5月1日.csv");
        ProgressLooks looks;
        // The rows written so far, by thousands, of all of them.
        const QRegularExpression kWritten(QStringLiteral("データを書き出しています [12]000/3003$"));
        // Just the first write waits. By a later one the count may have passed 2000, and the
        // pattern, which accepts 1000 or 2000, might not be seen again.
        bool first = true;
        const auto previous = setFileFaults([&](FileStep step, const QString&) {
            if (step == FileStep::Write && first) {
                first = false;
                looks.waitUntilSeen(kWritten);
            }
            // Holds the rename until the closing step has been drawn, for the same reason as the
            // wait at the first write.
            if (step == FileStep::Rename) looks.waitUntilSeen(QStringLiteral("閉じています"));
            return 0;
        });
        auto* s = new frmMasterOut;
        s->showModeless();
        click(s, "lblKoumoku", 1);
        QTest::keyClick(s, Qt::Key_F1);
        setFileFaults(previous);
        QCOMPARE(msgs.texts(), QStringList{"処理が終了しました。"});
        const QString title = "shown " + kCsvWorking + " " + file + " ";
        QVERIFY2(!looks.seen.filter(kWritten).isEmpty(), qPrintable(looks.seen.join('\n')));
        QVERIFY(looks.seen.filter(kWritten).first().startsWith(title));
        QCOMPARE(looks.seen.filter("閉じています"),
                 QStringList{title + "ファイルを閉じています 3003/3003"});
        // 3000 added lines and the fixture's three make 3003 rows; the heading makes 3004 line
        // ends.
        QCOMPARE(fileBytes(out.filePath(file)).count("\r\n"), 3004);
        QTest::keyClick(s, Qt::Key_Escape);
    }

    void salesScreenChoosesAndDrops() {
        ScriptedMessages msgs;
        TestFolder folder;
        fixture();
        // Overrides the clock of init(). The period then starts on 1 June 2024, a day without
        // sales.
        setClock([] { return QDateTime(QDate(2024, 6, 1), QTime(12, 0)); });
        // Filled by hand, because the screen is opened here without the master screen and its
        // folder chooser.
        gsFolder = QDir::tempPath();
        auto* d = new frmUriageCsv;
        d->showModeless();
        auto* avail = ctl<QListWidget>(d, "lstKoumoku");
        auto* chosen = ctl<QListWidget>(d, "lstSelect");
        QCOMPARE(d->focusWidget(), avail);  // the focus starts on the available names

        QTest::keyClick(d, Qt::Key_F1);  // nothing chosen
        QCOMPARE(msgs.texts(), QStringList{"出力する項目を選択してください。"});
        QCOMPARE(msgs.shown[0].style, int(vbExclamation));
        // The refusal comes before anything is stored.
        QVERIFY(uriageCsvNames(*gcnDB, 2).isEmpty());

        // Clicked in the opposite order to the list, so the check below can tell list order from
        // click order. A second plain click adds to the selection instead of replacing it.
        clickEntry(avail, "金額");
        clickEntry(avail, "売上番号");
        click(d, "cmdSelect");
        QCOMPARE(entries(chosen), (QStringList{"売上番号", "金額"}));  // in list order
        clickEntry(avail, "お客様名");
        click(d, "cmdSelect");
        QCOMPARE(entries(chosen), (QStringList{"売上番号", "金額", "お客様名"}));  // appended
        QVERIFY(!entries(avail).contains("お客様名"));
        clickEntry(chosen, "売上番号");
        click(d, "cmdCancel");
        QCOMPARE(entries(avail).first(), QString("売上番号"));  // back at its catalogue place
        QCOMPARE(d->chosen(), (QStringList{"金額", "お客様名"}));
        QTest::keyClick(d, Qt::Key_F4);
        QVERIFY(d->chosen().isEmpty());
        QCOMPARE(d->available(), uriageCsvNames(*gcnDB, 1));

        // A period without sales: the choice is stored and the screen stays.
        msgs.shown.clear();
        clickEntry(avail, "会員番号");
        click(d, "cmdSelect");
        // Every write of the stored choice failing in turn keeps the earlier choice.
        QVERIFY(sweepScreenSave(
                    d, [&] { QTest::keyClick(d, Qt::Key_F1); }, msgs) > 2);
        QCOMPARE(msgs.texts(), QStringList{"売上データがありません。"});
        QCOMPARE(msgs.shown[0].style, int(vbInformation));
        QVERIFY(!d->isUnloaded());
        QCOMPARE(uriageCsvNames(*gcnDB, 2), QStringList{"会員番号"});

        // Cancelling stores nothing.
        QTest::keyClick(d, Qt::Key_F3);
        // The choice made by F3 is on the screen when Escape comes, so the stored name below shows
        // that it was dropped.
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(d->isUnloaded());
        QCOMPARE(glDlgResult, -1);
        QCOMPARE(uriageCsvNames(*gcnDB, 2), QStringList{"会員番号"});
    }

    void runWithoutTicksOrFolder() {
        ScriptedMessages msgs;
        TestFolder folder;
        fixture();
        Dialogs dialogs;
        dialogs.drive["frmFolderSelect"] = [](Screen* s) { QTest::keyClick(s, Qt::Key_Escape); };
        auto* s = new frmMasterOut;
        s->showModeless();
        // Without ticks the message comes first and the folder chooser does not open.
        QTest::keyClick(s, Qt::Key_F1);
        QCOMPARE(msgs.texts(), QStringList{"データを選択してください"});
        QCOMPARE(msgs.shown[0].style, int(vbOKOnly));
        QVERIFY(dialogs.opened.isEmpty());
        click(s, "lblKoumoku", 5);
        QTest::keyClick(s, Qt::Key_F1);
        QCOMPARE(dialogs.opened, QStringList{"frmFolderSelect"});
        // The list was not cleared, so the one message is still the earlier one about the missing
        // ticks.
        QCOMPARE(msgs.shown.size(), 1);  // cancelled silently
        QVERIFY(s->isTicked(5));
    }

    void existingFilesAndEmptyTables() {
        ScriptedMessages msgs;
        TestFolder folder;
        fixture();
        // Leaves Nebiki.csv without a row to write.
        gcnDB->exec("DELETE FROM TblSyoBunrui WHERE SBunrui_DID = 3");
        QTemporaryDir out;
        for (const char* n : {"分類１.csv", "Nebiki.csv"}) {
            QFile f(out.filePath(QString::fromUtf8(n)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        Dialogs dialogs;
        dialogs.chooseFolder(out.path());
        auto* s = new frmMasterOut;
        setControlText(s, "lblSelect", "2");
        // Five answers for two runs, used in order. The first run takes No for 分類１.csv and OK for
        // the closing message. The second takes Yes for Nebiki.csv, OK for the notice of no data
        // and OK for the closing message.
        msgs.answer(vbNo);  // keep 分類１.csv
        msgs.answer(vbOK);
        msgs.answer(vbYes);  // replace Nebiki.csv
        msgs.answer(vbOK);
        msgs.answer(vbOK);
        // A modal opener: the run starts on the first activation.
        dialogs.drive["frmMasterOut"] = [&](Screen* m) {
            QCOMPARE(msgs.texts(),
                     (QStringList{"過去に出力した分類１のファイルが存在します。削除しますか？",
                                  "処理が終了しました。"}));
            msgs.shown.clear();
            // The tick from the first run is still set, so this click removes it and the second
            // run handles number 4 alone.
            click(m, "lblKoumoku", 2);
            click(m, "lblKoumoku", 4);
            QTest::keyClick(m, Qt::Key_F1);
            QTest::keyClick(m, Qt::Key_Escape);
        };
        s->showModal();
        QCOMPARE(fileBytes(out.filePath("分類１.csv")), QByteArray("old"));
        // Yes removed the old file, and with no rows to write no new one took its place.
        QVERIFY(!QFile::exists(out.filePath("Nebiki.csv")));
        QCOMPARE(msgs.texts(),
                 (QStringList{"過去に出力した来店動機・値引のファイルが存在します。削除しますか？",
                              "来店動機・値引きは登録されていません。", "処理が終了しました。"}));
        QCOMPARE(msgs.shown[1].title, QString("データ無し"));
        QCOMPARE(msgs.shown[1].style, int(vbOKOnly));
    }

    // Names the shop really has, and line breaks left in old data.
    void unholdableCharactersAreMarkedAndCountedOncePerRun() {
        ScriptedMessages msgs;
        TestFolder folder;
        // Two characters that Shift_JIS lacks. The second lies outside the basic plane and takes
        // two UTF-16 units, yet it must count as one character and become one mark. The comma is
        // expected back as a full-width one.
        item(1, 1, 1, "Café, 𠮷", 1000, 100, 0, 0);
        insert("TblUser", {{"User_TenpoCD", 1},
                           {"User_ID", 1},
                           {"User_Name", "𠮷田\r\n花子"},
                           {"User_Address1", "本町\n1\t丁目"},
                           {"User_Bikou", "一行目\r\n二行目"}});
        // A settled sale without lines, on the day of the clock.
        sale(1, 201, "2024-05-01 10:00:00", 1, 1);
        storeUriageCsvChoice(*gcnDB, {"売上番号", "お客様名"});
        QTemporaryDir out;
        Dialogs dialogs;
        dialogs.chooseFolder(out.path());
        dialogs.drive["frmUriageCsv"] = [](Screen* d) { QTest::keyClick(d, Qt::Key_F1); };
        auto* s = new frmMasterOut;
        s->showModeless();
        for (int n : {1, 2, 5}) click(s, "lblKoumoku", n);
        QTest::keyClick(s, Qt::Key_F1);
        // The sales file is reported by itself: one character, in the customer's name. The master
        // files are reported together: two in the item name and one in the customer's name make
        // three.
        QCOMPARE(msgs.texts(),
                 (QStringList{"Shift_JISで表せない文字1文字を「〓」に置き換えました。",
                              "Shift_JISで表せない文字3文字を「〓」に置き換えました。",
                              "処理が終了しました。"}));
        QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbInformation));
        QCOMPARE(fileBytes(out.filePath("売上データ 2024年5月1日.csv")),
                 toCp932("売上番号,お客様名\r\n201,〓田  花子\r\n"));
        QVERIFY(fileBytes(out.filePath("分類１.csv")).contains(toCp932(",Caf〓、 〓,")));
        const QByteArray user = fileBytes(out.filePath("User.csv"));
        // Equal counts of LF and CR show that no break from the data is left inside a record. In
        // the name CR LF became two blanks, in the address LF and tab became one each, and in the
        // remarks CR LF became a single blank.
        QCOMPARE(user.count('\n'), 2);  // the header and one record
        QCOMPARE(user.count('\r'), 2);
        QVERIFY(user.contains(toCp932(",〓田  花子,")));
        QVERIFY(user.contains(toCp932(",本町 1 丁目,")));
        QVERIFY(user.contains(toCp932(",一行目 二行目,")));
        // The database keeps the names as they are.
        QCOMPARE(gcnDB->scalar("SELECT User_Name FROM TblUser").toString(),
                 QStringLiteral("𠮷田\r\n花子"));
    }

    void aFailingWriterStopsTheRun() {
        ScriptedMessages msgs;
        TestFolder folder;
        fixture();
        QTemporaryDir out;
        // A folder inside the temporary one, so it can vanish while the outer one stays for the
        // second half of the test.
        const QString gone = out.filePath("gone");
        QVERIFY(QDir().mkpath(gone));
        Dialogs dialogs;
        // The folder disappears after it was chosen (a medium pulled out).
        dialogs.chooseFolder(gone, [gone] { QDir(gone).removeRecursively(); });
        auto* s = new frmMasterOut;
        s->showModeless();
        click(s, "lblKoumoku", 2);
        click(s, "lblKoumoku", 5);
        QTest::keyClick(s, Qt::Key_F1);
        // A single message for two ticked files: the first failure ends the run, without the
        // second file and without the closing message.
        QCOMPARE(msgs.texts(), QStringList{"76   パスが見つかりません。"});
        QCOMPARE(msgs.shown[0].style, int(vbOKOnly));
        QCOMPARE(msgs.shown[0].title, appTitle());
        QVERIFY(!QFile::exists(out.filePath("gone/User.csv")));

        // An old file that cannot be replaced ends the run with the writer's failure.
        msgs.shown.clear();
        // A directory with contents under the file's own name. It counts as an existing file for
        // the question, but it cannot be replaced by one.
        QVERIFY(QDir().mkpath(out.filePath("User.csv/inside")));
        dialogs.chooseFolder(out.path());
        // Removes the tick kept from the failed run, so User.csv is the one file left to write.
        click(s, "lblKoumoku", 2);
        msgs.answer(vbYes);
        QTest::keyClick(s, Qt::Key_F1);
        QCOMPARE(msgs.texts(),
                 (QStringList{"過去に出力したお客様情報のファイルが存在します。削除しますか？",
                              "75   パス/ファイル アクセス エラーです。"}));
        QVERIFY(QFileInfo::exists(out.filePath("User.csv/inside")));
        QCOMPARE(msgs.shown[1].style, int(vbOKOnly));
    }
};

// Creates a QApplication, which the widgets need.
QTEST_MAIN(MasterOutTest)
#include "tst_masterout.moc"
