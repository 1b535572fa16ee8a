// The reception board's data as plain functions: the work table built from one day of
// sales, the day totals, the walk-in, the deletion of a visit, the arrival time and the
// carte photo files.
#include "common/globals.h"
#include "common/services.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/rowwatch.h"
#include "reception/board.h"
#include "reception/kartephoto.h"
#include "support/builders.h"
#include "support/recordsetdump.h"
#include "support/rulesupport.h"

#include <QDir>
#include <QTest>

namespace {
// Runs the board's functions against a database and photo folder made new for each test. The
// helpers store sales, lines, customers and staff; buildUketuke turns one shop's day into the work
// table WrkUketuke, and the tests read the tables back as joined text. The functions take the
// connection, the shop and the present time as arguments, while the helpers here use the shared
// gcnDB. Changes that must happen whole or not at all are repeated with failing statements, and
// the database is compared with a dump taken before.
const QDate kDay(2026, 12, 15);
// The 42 seconds tell two rules apart: journal and archive entries keep them, 09:05:42, while an
// arrival stamp is cut to the minute, 09:05:00.
const QDateTime kNow(kDay, QTime(9, 5, 42));

QDateTime at(int h, int m, const QDate& d = kDay) { return QDateTime(d, QTime(h, m)); }
QVariant value(const QString& sql, const Params& p = {}) { return gcnDB->scalar(sql, p); }
// A NULL answer becomes an empty text here. group_concat over no rows is NULL, so an empty
// expected text in the tests means that no row was found.
QString text(const QString& sql, const Params& p = {}) { return value(sql, p).toString(); }

void addMiddleClass(int did, int tid, const QString& name) {
    gcnDB->exec("INSERT OR REPLACE INTO TblTyuBunrui (TBunrui_DID, TBunrui_TID, TBunrui_Name) "
                "VALUES (?, ?, ?)",
                {did, tid, name});
}

// One day of the shop: a settled visit with a carte and discounts (10), an open walk-in
// (11), a settled visit of twelve lines whose register staff has left (12), beside a
// visit of another shop (13) and one of the day before (14) that must not count.
void addFixtureDay() {
    addStaff({.id = 1, .sei = "佐藤"});
    addStaff({.id = 2, .sei = "鈴木"});
    addMiddleClass(1, 1, "カット");
    addMiddleClass(2, 1, "シャンプー");
    addMiddleClass(3, 1, "割引");
    addCustomer({.id = 57, .name = "山田 花子"});
    addCustomer({.id = 58, .name = "田中 一郎"});
    // History: 57 was settled here before; 58 only came without settling.
    addSale({.id = 5, .date = at(10, 0, kDay.addDays(-14)), .user = 57, .rezi = 2});
    addSale({.id = 6, .date = at(10, 0, kDay.addDays(-7)), .user = 58, .rezi = std::nullopt});

    // The board shows each amount with its own tax: 5000 + 500 = 5500, 4000 + 400 = 4400 and 1000
    // + 100 = 1100.
    addSale({.id = 10,
             .date = at(10, 0),
             .user = 57,
             .rezi = 2,
             .goukei1 = 5000,
             .goukei2 = 4000,
             .goukei3 = 1000,
             .tax1 = 500,
             .tax2 = 400,
             .tax3 = 100});
    addSaleLine({.id = 10, .did = 1, .tid = 1, .staff = 1, .gNebiki = -300, .gNebikiTax = -30});
    // A product line shows its quantity, 3個, where others show the staff. Its discount is counted
    // once and not per piece: -100 - 10 = -110.
    addSaleLine({.id = 10,
                 .did = 2,
                 .tid = 1,
                 .staff = 1,
                 .quantity = 3,
                 .sNebiki = -100,
                 .sNebikiTax = -10});
    // The class must have no row when the board is built, so that the line tests a lookup that
    // finds nothing. The line still has to show, with its class number alone.
    gcnDB->exec("DELETE FROM TblTyuBunrui WHERE TBunrui_DID = 1 AND TBunrui_TID = 20");
    addSaleLine({.id = 10, .did = 1, .tid = 20});  // its middle class was removed, no staff
    gcnDB->exec("INSERT INTO TblKarute (Karute_UriageID, Karute_User) VALUES (10, 57)");

    addSale({.id = 11, .date = at(11, 30), .rezi = std::nullopt});

    // Staff 99 is never added, so the visit is settled but has no name to show. It arrives at
    // 10:00 like sale 10, which leaves the order of the two to their sale numbers.
    addSale({.id = 12,
             .date = at(10, 0),
             .user = 58,
             .rezi = 99,
             .goukei1 = 2000,
             .goukei2 = 2000,
             .goukei3 = 0,
             .tax1 = 200,
             .tax2 = 200,
             .tax3 = 0});
    // These fill all ten pairs of text columns, so the two lines after them have no place on the
    // board. The discount on the eleventh still has to count in the day totals.
    for (int n = 1; n <= 10; ++n) addSaleLine({.id = 12, .did = 1, .tid = 1, .staff = 2});
    addSaleLine({.id = 12, .did = 4, .gNebiki = -1000, .gNebikiTax = -100});
    addSaleLine({.id = 12, .did = 5});

    // If the shop were not checked, this sale would add 9000 + 900 to the day's 7700 and give
    // 17600.
    addSale({.shop = 2,
             .id = 13,
             .date = at(12, 0),
             .user = 57,
             .rezi = 1,
             .goukei1 = 9000,
             .tax1 = 900});
    addSaleLine({.shop = 2, .id = 13, .did = 1, .gNebiki = -5000, .sNebiki = -5000});
    // 23:59 is the last minute before the day begins, so the sale tests the lower bound of the
    // day's range.
    addSale(
        {.id = 14, .date = at(23, 59, kDay.addDays(-1)), .rezi = 1, .goukei1 = 7000, .tax1 = 700});
    addSaleLine({.id = 14, .did = 1, .gNebiki = -7000});
}

// In SQL a NULL joined with || makes the whole text NULL. Columns that may be NULL therefore go
// through COALESCE and show as <null>; a NULL in one of the others empties the text and fails the
// comparison.
QString workRow(int id) {
    return text("SELECT WUketuke_Date || '|' || WUketuke_User || '|' || "
                "COALESCE(WUketuke_UserName, '<null>') || '|' || "
                "COALESCE(WUketuke_Kingaku, '<null>') || '|' || "
                "COALESCE(WUketuke_Gjyutu, '<null>') || '|' || "
                "COALESCE(WUketuke_Syouhin, '<null>') || '|' || "
                "COALESCE(WUketuke_Rezi, '<null>') || '|' || WUketuke_Rireki || '|' || "
                "Wuketuke_Syousai || '|' || WUketuke_Karute || '|' || WUketuke_Sort "
                "FROM WrkUketuke WHERE WUketuke_ID = ?",
                {id});
}

// Gives the ten name and staff pairs of a row as one text, '-' standing for NULL. An empty name
// and a missing one thus look different: "分類1 /-" is a line without class name and staff, "-/-" a
// pair no line filled.
QString lineTexts(int id) {
    QStringList cols;
    for (int n = 1; n <= 10; ++n)
        cols << QString("COALESCE(WUketuke_G%1Name, '-') || '/' || "
                        "COALESCE(WUketuke_G%1Tantou, '-')")
                    .arg(n);
    return text("SELECT " + cols.join(" || ',' || ") + " FROM WrkUketuke WHERE WUketuke_ID = ?",
                {id});
}

// The table read whole, highest sort number first. The tests take this as the measure for the rows
// a build answers and for a snapshot brought up to date.
Recordset workTable() {
    return gcnDB->query("SELECT * FROM WrkUketuke ORDER BY WUketuke_Sort DESC");
}

void addPhoto(const QString& name) { writeFile(kartePhotoFolder() + "/" + name, "photo"); }
// The names are sorted as text, so 112_1.jpg comes before 12.jpg in the expected lists.
QStringList photos() { return QDir(kartePhotoFolder()).entryList(QDir::Files, QDir::Name); }
}  // namespace

// The fixture owns the data folder from init to cleanup, so rows and photos written by one test do
// not reach the next.
class BoardTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFolder> folder;

private slots:
    void init() {
        folder = std::make_unique<DataFolder>();
        giTenpoCD = 1;
    }
    // QTest calls this after a failed test too. The file faults are switched off before the folder
    // is released, so a handler set by a test reaches neither the teardown nor the next test.
    void cleanup() {
        (void)setFileFaults(nullptr);
        folder.reset();
    }

    void lineTextsByClass_data() {
        QTest::addColumn<int>("did");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("tantou");
        QTest::newRow("services") << 1 << "分類1 カット" << QVariant("佐藤");
        QTest::newRow("product: the quantity, never the staff")
            << 2 << "分類2 カット" << QVariant("3個");
        QTest::newRow("discount") << 3 << "値 引  カット" << QVariant("佐藤");
        QTest::newRow("register discount") << 4 << "値 引  カット" << QVariant("佐藤");
    }
    void lineTextsByClass() {
        QFETCH(int, did);
        QFETCH(QString, name);
        QFETCH(QVariant, tantou);
        // Staff and quantity are passed for every class, and the class alone decides which of them
        // is shown. Class 2 answers 3個 and the others 佐藤; classes 3 and 4 share the discount label
        // instead of showing their number.
        const BoardLineText t = boardLineText(did, "カット", "佐藤", 3);
        QCOMPARE(t.name, name);
        QCOMPARE(t.tantou, tantou);
        // No staff is Null, not an empty text.
        if (did != 2) QVERIFY(boardLineText(did, QString(), QString(), 1).tantou.isNull());
    }

    void buildsOneRowPerSaleOfTheShopAndDay() {
        addFixtureDay();
        gcnDB->exec("INSERT INTO WrkUketuke (WUketuke_ID) VALUES (99)");  // a former day's row
        // The build has to empty the table first: row 99 belongs to no sale and must be gone
        // afterwards.
        buildUketuke(*gcnDB, 1, kDay);

        QCOMPARE(text("SELECT group_concat(WUketuke_ID) FROM (SELECT WUketuke_ID FROM "
                      "WrkUketuke ORDER BY WUketuke_Sort DESC)"),
                 "11,12,10");  // latest first; equal times by the higher sale
        // After the staff name come Rireki, Syousai, Karute and the sort number, with -1 for yes.
        // Customer 57 settled a sale on an earlier day, the sale has lines, and TblKarute holds a
        // row for it. Sort number 1 is the lowest place of three.
        QCOMPARE(workRow(10), "2026-12-15 10:00:00|57|山田 花子|5500|4400|1100|鈴木|-1|-1|-1|1");
        // A walk-in has no name once built; its amounts are as stored.
        QCOMPARE(workRow(11), "2026-12-15 11:30:00|0|<null>|<null>|<null>|<null>|<null>|0|0|0|3");
        // Settled by staff who has left: no name; an earlier visit never settled is no history.
        QCOMPARE(workRow(12), "2026-12-15 10:00:00|58|田中 一郎|2200|2200|0|<null>|0|-1|0|2");
        // The third line has a class number but neither a class name nor staff, so its name ends
        // in a blank and its staff is NULL. The seven pairs after it stay NULL.
        QCOMPARE(lineTexts(10), "分類1 カット/佐藤,分類2 シャンプー/3個,分類1 /-,-/-,-/-,-/-,-/-,"
                                "-/-,-/-,-/-");
        // The first ten lines in order; the register's two discount lines show nowhere.
        QCOMPARE(lineTexts(12), QStringList(10, "分類1 カット/鈴木").join(','));
    }

    // The rows a build answers are the table read back whole in its order, value for value
    // and kind for kind: amounts in fractions of a yen (one whole only with its tax), a time
    // stored without its seconds, a plain date, lines stored out of their order.
    void theBuildAnswersTheRowsAsTheTableReadsThemBack() {
        addFixtureDay();
        addSale({.id = 20, .date = at(9, 30), .user = 57, .rezi = 1});
        addSale({.id = 21, .date = at(0, 0), .rezi = 2});
        // 100.5 + 10.5 gives the whole number 111, while 0.25 + 0 keeps its fraction, so both
        // kinds of number occur in one row.
        gcnDB->exec("UPDATE TblUriage SET Uriage_Goukei1 = 100.5, Uriage_Tax1 = 10.5, "
                    "Uriage_Goukei2 = 0.25, Uriage_Tax2 = 0, Uriage_Date = '2026-12-15 09:30' "
                    "WHERE Uriage_ID = 20");
        gcnDB->exec("UPDATE TblUriage SET Uriage_Date = '2026-12-15' WHERE Uriage_ID = 21");
        addSaleLine({.id = 20, .renban = 3, .did = 2, .tid = 1, .quantity = 2});
        addSaleLine({.id = 20, .renban = 1, .did = 1, .tid = 1, .staff = 1});
        addSaleLine({.id = 21, .did = 3, .tid = 1, .staff = 7});
        const Recordset built = buildUketuke(*gcnDB, 1, kDay);
        QCOMPARE(recordsetCells(built), recordsetCells(workTable()));
        // The rows stand as 11, 12, 10, 20, 21, so index 3 is sale 20. Its sum comes back as an
        // integer, as the table would answer it, and not as 111.0.
        QCOMPARE(built.value(3, "WUketuke_Kingaku"), QVariant(qint64(111)));
        QCOMPARE(built.value(3, "WUketuke_G1Name"), QVariant("分類1 カット"));
    }

    // The history mark beside a recount of the customer's settled sales of the shop before
    // the day, after each kind of write of the sales: a first visit, an earlier one never
    // settled, one settled earlier on the day itself, one in another shop, a walk-in's,
    // then a sale deleted, settled later, moved to another customer, added and moved off
    // the day.
    void theHistoryMarkIsARecountOfTheSettledSalesBefore() {
        // Works the marks out from TblUriage alone, without the build. The first date bounds the
        // history, the other two the day, from its start up to but not including the next.
        // Customer 0 gets no mark, however many walk-ins were settled before.
        auto recount = [] {
            return text("SELECT group_concat(id || ':' || mark, ' ') FROM (SELECT u.Uriage_ID AS "
                        "id, CASE WHEN u.Uriage_User <> 0 AND EXISTS (SELECT 1 FROM TblUriage h "
                        "WHERE h.Uriage_TenpoCD = u.Uriage_TenpoCD AND h.Uriage_User = "
                        "u.Uriage_User AND h.Uriage_Rezi IS NOT NULL AND h.Uriage_Date < ?) THEN "
                        "-1 ELSE 0 END AS mark FROM TblUriage u WHERE u.Uriage_TenpoCD = 1 AND "
                        "u.Uriage_Date >= ? AND u.Uriage_Date < ? ORDER BY id)",
                        {kDay, kDay, kDay.addDays(1)});
        };
        // Builds the table anew at each call, since a mark is only as fresh as the last build.
        // Ordering by sale number lets the text line up with that of the recount.
        auto marks = [] {
            buildUketuke(*gcnDB, 1, kDay);
            return text("SELECT group_concat(WUketuke_ID || ':' || WUketuke_Rireki, ' ') FROM "
                        "(SELECT * FROM WrkUketuke ORDER BY WUketuke_ID)");
        };
        const QDate before = kDay.addDays(-1);
        addSale({.id = 1, .date = at(23, 59, before), .user = 21, .rezi = 1});
        addSale({.id = 2, .date = at(10, 0, kDay.addDays(-7)), .user = 22, .rezi = std::nullopt});
        addSale({.id = 3, .date = at(9, 0), .user = 23, .rezi = 1});
        addSale({.shop = 2, .id = 4, .date = at(10, 0, before), .user = 24, .rezi = 1});
        addSale({.id = 6, .date = at(10, 0, before), .user = 0, .rezi = 1});
        addSale({.id = 7, .date = at(10, 0, kDay.addDays(-30)), .user = 27, .rezi = 1});
        // Sale 100 + n belongs to customer 20 + n, save n = 6, a walk-in. So 101 asks about
        // customer 21, whose sale 1 counts, and 105 about customer 25, who has no earlier sale
        // yet.
        for (int n = 1; n <= 7; ++n)
            addSale({.id = 100 + n, .date = at(10, n), .user = n == 6 ? 0 : 20 + n, .rezi = 1});
        // Two lines on one sale must not give two rows for 101.
        addSaleLine({.id = 101, .did = 1});
        addSaleLine({.id = 101, .did = 2});

        // The writes add up, each working on what the ones before left; the empty one checks the
        // starting state. Moving sale 1 from customer 21 to 25, for instance, takes the mark from
        // 101 and gives it to 105. The last one takes sale 3 off the day, so it leaves the list
        // and becomes history for 103.
        const std::pair<QString, QString> steps[] = {
            {"", "3:0 101:-1 102:0 103:0 104:0 105:0 106:0 107:-1"},
            {"DELETE FROM TblUriage WHERE Uriage_ID = 7",
             "3:0 101:-1 102:0 103:0 104:0 105:0 106:0 107:0"},
            {"UPDATE TblUriage SET Uriage_Rezi = 2 WHERE Uriage_ID = 2",
             "3:0 101:-1 102:-1 103:0 104:0 105:0 106:0 107:0"},
            {"UPDATE TblUriage SET Uriage_User = 25 WHERE Uriage_ID = 1",
             "3:0 101:0 102:-1 103:0 104:0 105:-1 106:0 107:0"},
            {"INSERT INTO TblUriage (Uriage_TenpoCD, Uriage_ID, Uriage_Date, Uriage_User, "
             "Uriage_Rezi) VALUES (1, 8, '2026-12-14 18:00:00', 24, 1)",
             "3:0 101:0 102:-1 103:0 104:-1 105:-1 106:0 107:0"},
            {"UPDATE TblUriage SET Uriage_Date = '2026-12-14 09:00:00' WHERE Uriage_ID = 3",
             "101:0 102:-1 103:-1 104:-1 105:-1 106:0 107:0"},
        };
        for (const auto& [write, want] : steps) {
            if (!write.isEmpty()) gcnDB->exec(write);
            const QString got = marks();
            // The recount follows the data and the written list is fixed, so a mistake common to
            // the build and the recount would still show in the second comparison.
            QCOMPARE(got, recount());
            QCOMPARE(got, want);
        }
    }

    // A snapshot brought up to date from the rows a watch saw written is the table read
    // whole; one that cannot be is left as it was, for a whole read.
    void theSnapshotIsBroughtUpToDateFromTheRowsWritten_data() {
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("refreshed");
        QTest::newRow("nothing") << "" << true;
        QTest::newRow("a rename")
            << "UPDATE WrkUketuke SET WUketuke_UserName = 'x' WHERE WUketuke_User = 57" << true;
        // Doubling turns 1, 2, 3 into 2, 4, 6. The rows keep their places, so new values can be
        // put into the snapshot without moving anything.
        QTest::newRow("sort numbers in the same order")
            << "UPDATE WrkUketuke SET WUketuke_Sort = WUketuke_Sort * 2" << true;
        QTest::newRow("a rename rolled back")
            << "BEGIN; UPDATE WrkUketuke SET WUketuke_UserName = 'x'; ROLLBACK" << true;
        QTest::newRow("another table") << "UPDATE TblUser SET User_Name = 'x'" << true;
        QTest::newRow("another order")
            << "UPDATE WrkUketuke SET WUketuke_Sort = -WUketuke_Sort" << false;
        // Equal numbers no longer say which row comes first, so the order can only come from a new
        // read.
        QTest::newRow("equal sort numbers") << "UPDATE WrkUketuke SET WUketuke_Sort = 1" << false;
        QTest::newRow("a row removed") << "DELETE FROM WrkUketuke WHERE WUketuke_ID = 11" << false;
        QTest::newRow("emptied whole") << "DELETE FROM WrkUketuke" << false;
        QTest::newRow("a row added")
            << "INSERT INTO WrkUketuke (WUketuke_ID, WUketuke_Sort) VALUES (1, 0)" << false;
        // Sale 11 already had number 3, so its place would be the same. REPLACE, however, removes
        // the old row and adds a new one, which counts as rows added or removed.
        QTest::newRow("a row replaced")
            << "INSERT OR REPLACE INTO WrkUketuke (WUketuke_ID, WUketuke_Sort) VALUES (11, 3)"
            << false;
    }
    void theSnapshotIsBroughtUpToDateFromTheRowsWritten() {
        QFETCH(QString, write);
        QFETCH(bool, refreshed);
        addFixtureDay();
        buildUketuke(*gcnDB, 1, kDay);
        Recordset rs = workTable();
        const QStringList was = recordsetCells(rs);
        // The watch has to be in place before the write, because the refresh relies on what it
        // saw.
        const RowWatch watch(*gcnDB, "WrkUketuke");
        // The rollback case holds three statements in one text, hence execScript rather than exec.
        if (!write.isEmpty()) gcnDB->execScript(write);
        QCOMPARE(refreshBoardSnapshot(*gcnDB, rs, watch), refreshed);
        // After a refusal the snapshot must still hold its old cells, not a mixture of old and new
        // rows.
        QCOMPARE(recordsetCells(rs), refreshed ? recordsetCells(workTable()) : was);
        if (refreshed) QCOMPARE(rs.position(), 0);
    }
    void aWatchOutlivingItsConnectionWatchesNothing() {
        auto other = std::make_unique<Connection>(gcnDB->path());
        // Both connections have the same database path, yet the watch answers for one of them
        // only: it is tied to the connection, not to the file. It must still answer after that
        // connection is gone.
        const RowWatch orphan(*other, "WrkUketuke");
        QVERIFY(orphan.watches(*other));
        QVERIFY(!orphan.watches(*gcnDB));
        other.reset();
        QVERIFY(!orphan.watches(*gcnDB));
        QVERIFY(!orphan.rowsAddedOrRemoved());
    }

    void theBuildOfADayWithoutSalesLeavesNothing() {
        addFixtureDay();
        buildUketuke(*gcnDB, 1, kDay);
        // The second build finds no sales but must still clear the three rows of the first. The
        // totals of such a day are zeros.
        buildUketuke(*gcnDB, 1, kDay.addDays(1));
        QCOMPARE(boardVisitorCount(*gcnDB), 0);
        const DayTotals t = dayTotals(*gcnDB, 1, kDay.addDays(1));
        QCOMPARE(QList<qint64>({t.raiten, t.uriage, t.gjyutu, t.syouhin, t.gNebiki, t.sNebiki}),
                 QList<qint64>(6, 0));
    }

    void dayTotalsCountTheShopsSalesOnly() {
        addFixtureDay();
        buildUketuke(*gcnDB, 1, kDay);
        const DayTotals t = dayTotals(*gcnDB, 1, kDay);
        QCOMPARE(t.raiten, 3);
        // Sales 10 and 12 give 5500 + 2200 = 7700, and 4400 + 2200 = 6600 for the next figure. The
        // open walk-in counts as a visitor, but its NULL amounts add nothing.
        QCOMPARE(t.uriage, 7700);
        QCOMPARE(t.gjyutu, 6600);
        QCOMPARE(t.syouhin, 1100);
        // Shop 2's discounts on the same day and the day before's stay out.
        QCOMPARE(t.gNebiki, -330 - 1100);
        QCOMPARE(t.sNebiki, -110);
    }

    // What the warm-up draws: the customers of the shop's day only, every middle class,
    // the shop's own staff.
    void theDaysTextsAreTheShopsOfTheDay() {
        addFixtureDay();
        addCustomer({.id = 59, .name = "木村 健"});
        addSale({.id = 15, .date = at(18, 0, kDay.addDays(-1)), .user = 59});
        addCustomer({.shop = 2, .id = 60, .name = "高田 光"});
        addSale({.shop = 2, .id = 16, .date = at(12, 0), .user = 60});
        addStaff({.shop = 2, .id = 3, .sei = "高橋"});
        BoardDayTexts t = boardDayTexts(*gcnDB, 1, kDay);
        // The order of the names is left open, so they are sorted first. Comparing the whole list
        // then shows that each customer comes once and that the walk-in adds no empty name.
        t.names.sort();
        QCOMPARE(t.names, (QStringList{"山田 花子", "田中 一郎"}));
        for (const char* c : {"カット", "シャンプー", "割引"})
            QVERIFY2(t.classes.contains(QString::fromUtf8(c)), c);
        QVERIFY(t.staff.contains("佐藤") && t.staff.contains("鈴木"));
        QVERIFY(!t.staff.contains("高橋"));
    }

    void aFailedBuildLeavesTheTableAsItWas() {
        addFixtureDay();
        // The table is first filled with the day before, so that a failed build has rows to lose.
        // The dump then shows whether they came back.
        buildUketuke(*gcnDB, 1, kDay.addDays(-1));
        const QString before = databaseDump(*gcnDB);
        // The sweep repeats the build with a statement failing, and the second function checks the
        // state after a failure. The DbError is expected and swallowed. The build gets through at
        // the end, which is why the three visitors can be counted afterwards.
        const int writes = sweepStatementFaults(
            [&] {
                try {
                    buildUketuke(*gcnDB, 1, kDay);
                } catch (const DbError&) {
                }
            },
            [&](int) {
                QCOMPARE(databaseDump(*gcnDB), before);
                // A transaction left open would take in the writes that follow, so equal data
                // alone is not enough.
                QVERIFY(!gcnDB->inTransaction());
            });
        QVERIFY(writes >= 4);  // BEGIN, the delete, the rows' one insert (numbered), COMMIT
        QCOMPARE(boardVisitorCount(*gcnDB), 3);
    }

    // The build writes each row with its sort number; numbering the built table again in
    // the first order changes nothing: equal arrival times with and without lines, the first
    // and the last minute of the day, a lower sale arriving later.
    void theBuildsNumbersAreThoseOfTheFirstOrder() {
        addFixtureDay();
        addSale({.id = 20, .date = at(10, 0), .rezi = std::nullopt});
        addSale({.id = 3, .date = at(10, 0), .user = 57, .rezi = 1});
        addSaleLine({.id = 3, .did = 2, .tid = 1, .quantity = 2});
        addSale({.id = 21, .date = at(0, 0), .rezi = std::nullopt});
        addSale({.id = 2, .date = at(23, 59), .rezi = 1});
        buildUketuke(*gcnDB, 1, kDay);
        const QStringList built = recordsetCells(workTable());
        // First comes 23:59, then 11:30, then the four sales of 10:00 by falling number, 20, 12,
        // 10 and 3, and last midnight. Sale 2 leads despite its low number because the time counts
        // first.
        QCOMPARE(text("SELECT group_concat(WUketuke_ID) FROM (SELECT WUketuke_ID FROM "
                      "WrkUketuke ORDER BY WUketuke_Sort DESC)"),
                 "2,11,20,12,10,3,21");
        applyBoardSort(*gcnDB, kBoardDefaultOrder);
        QCOMPARE(built, recordsetCells(workTable()));
    }

    void sortNumbersFollowTheOrder() {
        // The three rows get the names C, A and B, so neither the order of storing nor the row
        // number gives the expected order by chance.
        for (int id : {1, 2, 3})
            gcnDB->exec("INSERT INTO WrkUketuke (WUketuke_ID, WUketuke_UserName) VALUES (?, ?)",
                        {id, QString("CAB").mid(id - 1, 1)});
        // The first row in the wanted order gets the highest number, A 3, B 2, C 1, because the
        // board reads the numbers downwards. That leaves the top free for a new visit with the
        // next number.
        applyBoardSort(*gcnDB, "WUketuke_UserName");
        QCOMPARE(text("SELECT group_concat(WUketuke_UserName || WUketuke_Sort) FROM "
                      "(SELECT * FROM WrkUketuke ORDER BY WUketuke_Sort DESC)"),
                 "A3,B2,C1");
    }

    void arrivalStamps_data() {
        QTest::addColumn<QDate>("boardDay");
        QTest::addColumn<QDateTime>("stamp");
        QTest::newRow("today: the current minute") << kDay << at(9, 5);
        // A visit entered for another day gets that day's last minute, 23:59, whatever the present
        // time is.
        QTest::newRow("another day: its end") << kDay.addDays(-3) << at(23, 59, kDay.addDays(-3));
    }
    void arrivalStamps() {
        QFETCH(QDate, boardDay);
        QFETCH(QDateTime, stamp);
        QCOMPARE(arrivalStamp(boardDay, kNow), stamp);
    }

    void walkInsTakeTheNextSaleAndTheTop() {
        // The counter holds the last number given out, so 40 makes the next sale 41.
        gcnDB->exec("UPDATE TblSystem SET System_UriageID = 40 WHERE System_ID = 1");
        const WalkIn first = receiveWalkIn(*gcnDB, 1, kDay, kNow);
        QCOMPARE(first.sale, 41);
        QCOMPARE(first.sort, 1);  // an empty board
        // With a highest sort number of 7 the next visit must get 8. Counting the rows would give
        // 3 and put the visit below this one.
        gcnDB->exec("INSERT INTO WrkUketuke (WUketuke_ID, WUketuke_Sort) VALUES (30, 7)");
        const WalkIn second = receiveWalkIn(*gcnDB, 1, kDay.addDays(-1), kNow);
        QCOMPARE(second.sale, 42);
        QCOMPARE(second.sort, 8);
        QCOMPARE(value("SELECT System_UriageID FROM TblSystem").toInt(), 42);
        // A new walk-in carries a placeholder name in the work table only. A later build takes the
        // name from the customer and leaves it NULL for customer 0.
        QCOMPARE(text("SELECT WUketuke_Date || '|' || WUketuke_User || '|' || WUketuke_UserName "
                      "FROM WrkUketuke WHERE WUketuke_ID = 42"),
                 "2026-12-14 23:59:00|0|＊未設定＊");
        QCOMPARE(text("SELECT Uriage_TenpoCD || '|' || Uriage_Date || '|' || Uriage_User || '|' || "
                      "COALESCE(Uriage_Rezi, 'open') FROM TblUriage WHERE Uriage_ID = 41"),
                 "1|2026-12-15 09:05:00|0|open");
        QVERIFY(!visitSettled(*gcnDB, 1, 41));
    }

    void aFailedWalkInLeavesNothing() {
        const QString before = databaseDump(*gcnDB);
        const int writes = sweepStatementFaults(
            [&] {
                try {
                    (void)receiveWalkIn(*gcnDB, 1, kDay, kNow);
                } catch (const DbError&) {
                }
            },
            [&](int) {
                QCOMPARE(databaseDump(*gcnDB), before);
                QVERIFY(!gcnDB->inTransaction());
            });
        QVERIFY(writes >= 5);  // BEGIN, the counter, two rows, COMMIT
        // The run that gets through at the end adds exactly one visit; the failed ones left
        // neither a row nor a raised counter.
        QCOMPARE(boardVisitorCount(*gcnDB), 1);
    }

    void settledIsReadFromTheStoredSale() {
        addSale({.id = 7, .rezi = 99});  // no such staff: the board shows no name
        addSale({.id = 8, .rezi = std::nullopt});
        // Sale 8 is settled in shop 2 but open in shop 1, so the question must go by both numbers.
        // Sale 9 does not exist and counts as not settled.
        addSale({.shop = 2, .id = 8, .rezi = 1});
        QVERIFY(visitSettled(*gcnDB, 1, 7));
        QVERIFY(!visitSettled(*gcnDB, 1, 8));
        QVERIFY(!visitSettled(*gcnDB, 1, 9));
    }

    void deletingAVisit_data() {
        QTest::addColumn<bool>("settled");
        QTest::addColumn<int>("journalBefore");  // 0 none
        QTest::addColumn<bool>("archived");      // an earlier archive copy there already
        QTest::addColumn<QString>("journal");    // the sale's journal rows after
        QTest::addColumn<QString>("archive");    // the archive rows of the new copy
        // The %1 is the number of the archive copy: 1 in an empty archive, 6 when copy 5 is there
        // already. In "1|12|12" stand Teisei_Shinki, Teisei_Point and the number of the deleted
        // sale.
        const QString copy = "1|%1|2026-12-15 09:05:42|57|2|5000|4000|1000|500|400|100|1|12|12|"
                             "2026-12-15 10:00:00";
        QTest::newRow("open: nothing kept") << false << 0 << false << QString() << QString();
        QTest::newRow("settled, journal changed: now deleted")
            << true << 2 << false << "3|2026-12-15 09:05:42" << copy.arg(1);
        QTest::newRow("settled, journal still added: it goes")
            << true << 1 << true << QString() << copy.arg(6);
        QTest::newRow("settled, no journal: a deleted entry")
            << true << 0 << false << "3|2026-12-15 09:05:42" << copy.arg(1);
    }
    void deletingAVisit() {
        QFETCH(bool, settled);
        QFETCH(int, journalBefore);
        QFETCH(bool, archived);
        QFETCH(QString, journal);
        QFETCH(QString, archive);
        addSale({.id = 12,
                 .date = at(10, 0),
                 .user = 57,
                 .rezi = settled ? std::optional<int>(2) : std::nullopt,
                 .goukei1 = 5000,
                 .goukei2 = 4000,
                 .goukei3 = 1000,
                 .tax1 = 500,
                 .tax2 = 400,
                 .tax3 = 100,
                 .shinki = 1,
                 .point = 12});
        // Price, quantity and class differ from line to line, so a copy that mixed up lines or
        // columns would show in the archive.
        for (int n = 1; n <= 3; ++n)
            addSaleLine({.id = 12,
                         .did = n,
                         .tid = 2,
                         .sid = 3,
                         .price = 1000 * n,
                         .tax = 100,
                         .staff = 4,
                         .quantity = n,
                         .satei = 7});
        // The same sale number in another shop, and another visit of the board.
        addSale({.shop = 2, .id = 12, .rezi = 1});
        addSaleLine({.shop = 2, .id = 12});
        addSale({.id = 13});
        gcnDB->exec("INSERT INTO WrkUketuke (WUketuke_ID) VALUES (12), (13)");
        gcnDB->exec("INSERT INTO TblKarute (Karute_UriageID) VALUES (12), (13)");
        gcnDB->exec(
            "INSERT INTO TblNebikiWariate (Nebiki_TenpoCD, Nebiki_UriageID) VALUES (1, 12)");
        if (journalBefore)
            gcnDB->exec("INSERT INTO TblUriage_log VALUES (12, ?, '2026-12-01 09:00:00')",
                        {journalBefore});
        if (archived)
            gcnDB->exec("INSERT INTO TblUriageTeisei (Teisei_ID, Teisei_UriageID) VALUES (5, 12)");
        // Only 12_1.jpg and 12_3.bmp belong to sale 12. Of the others, 112_1.jpg merely ends like
        // one of them, 12.jpg lacks the photo number and 13_1.jpg is another sale's.
        for (const char* name : {"12_1.jpg", "12_3.bmp", "112_1.jpg", "12.jpg", "13_1.jpg"})
            addPhoto(name);

        // The result speaks of the photo files. A failure in the database comes as a DbError
        // instead and would end the test.
        QVERIFY(deleteVisit(*gcnDB, 1, 12, kNow).ok());

        QCOMPARE(text("SELECT group_concat(WUketuke_ID) FROM WrkUketuke"), "13");
        QCOMPARE(text("SELECT group_concat(Karute_UriageID) FROM TblKarute"), "13");
        QCOMPARE(text("SELECT group_concat(Uriage_TenpoCD || ':' || Uriage_ID) FROM (SELECT * FROM "
                      "TblUriage ORDER BY Uriage_TenpoCD, Uriage_ID)"),
                 "1:13,2:12");
        // The one line left is shop 2's, though its sale has the same number 12.
        QCOMPARE(text("SELECT group_concat(UMeisai_TenpoCD) FROM TblUriageMeisai"), "2");
        // deleteVisit does not touch this table, so the row for sale 12 is still there.
        QCOMPARE(value("SELECT COUNT(*) FROM TblNebikiWariate").toInt(), 1);
        QCOMPARE(photos(), QStringList({"112_1.jpg", "12.jpg", "13_1.jpg"}));
        // At most one entry is left for the sale. A changed one turns from 2 into 3 and takes the
        // time of the deletion in place of its old date.
        QCOMPARE(text("SELECT group_concat(UriageLog_Mode || '|' || UriageLog_Date) FROM "
                      "TblUriage_log WHERE UriageLog_ID = 12"),
                 journal);
        const int id = archived ? 6 : 1;
        QCOMPARE(text("SELECT Teisei_TenpoCD || '|' || Teisei_ID || '|' || Teisei_Date || '|' || "
                      "Teisei_User || '|' || Teisei_Rezi || '|' || Teisei_Goukei1 || '|' || "
                      "Teisei_Goukei2 || '|' || Teisei_Goukei3 || '|' || Teisei_Tax1 || '|' || "
                      "Teisei_Tax2 || '|' || Teisei_Tax3 || '|' || Teisei_Shinki || '|' || "
                      "Teisei_Point || '|' || Teisei_UriageID || '|' || Teisei_UriageDate "
                      "FROM TblUriageTeisei WHERE Teisei_ID = ?",
                      {id}),
                 archive);
        // The lines keep their numbers and values under the number of the new copy. An open visit
        // is not archived, so the answer is empty.
        QCOMPARE(text("SELECT group_concat(TMeisai_TenpoCD || '|' || TMeisai_Renban || '|' || "
                      "TMeisai_DID || '|' || TMeisai_TID || '|' || TMeisai_SID || '|' || "
                      "TMeisai_Kingaku || '|' || TMeisai_Tax || '|' || TMeisai_Tantou || '|' || "
                      "TMeisai_Satei || '|' || TMeisai_Kosuu, ',') FROM TblUriageTeiseiMeisai "
                      "WHERE TMeisai_ID = ?",
                      {id}),
                 settled ? "1|1|1|2|3|1000|100|4|7|1,1|2|2|2|3|2000|100|4|7|2,"
                           "1|3|3|2|3|3000|100|4|7|3"
                         : "");
        // The archive copy gets a journal entry of its own, with mode 1 and the time of the
        // deletion.
        QCOMPARE(text("SELECT group_concat(TeiseiLog_ID || '|' || TeiseiLog_Mode || '|' || "
                      "TeiseiLog_Date) FROM TblUriageTeisei_log"),
                 settled ? QString("%1|1|2026-12-15 09:05:42").arg(id) : QString());
    }

    void aFailedDeletionLeavesTheVisitAndItsPhotos() {
        addSale({.id = 12, .rezi = 2});
        addSaleLine({.id = 12});
        addSaleLine({.id = 12});
        gcnDB->exec("INSERT INTO WrkUketuke (WUketuke_ID) VALUES (12)");
        gcnDB->exec("INSERT INTO TblKarute (Karute_UriageID) VALUES (12)");
        gcnDB->exec("INSERT INTO TblUriage_log VALUES (12, 2, '2026-12-01 09:00:00')");
        addPhoto("12_1.jpg");
        const QString before = databaseDump(*gcnDB);
        const int writes = sweepStatementFaults(
            [&] {
                try {
                    (void)deleteVisit(*gcnDB, 1, 12, kNow);
                } catch (const DbError&) {
                }
            },
            [&](int) {
                QCOMPARE(databaseDump(*gcnDB), before);
                QVERIFY(!gcnDB->inTransaction());
                // A removed file cannot be rolled back. The photo must therefore outlast a failure
                // at any statement, COMMIT included, and go only once the deletion is final.
                QCOMPARE(photos(), QStringList("12_1.jpg"));
            });
        QVERIFY(writes >= 10);  // BEGIN, the archive (three), the journal, four deletes, COMMIT
        QCOMPARE(value("SELECT COUNT(*) FROM TblUriage").toInt(), 0);
        QVERIFY(photos().isEmpty());
    }

    void aPhotoThatWillNotGoIsToldAfterTheDeletion() {
        addSale({.id = 12, .rezi = std::nullopt});
        addPhoto("12_1.jpg");
        addPhoto("12_2.jpg");
        (void)setFileFaults([](FileStep step, const QString& path) {
            // The handler answers an error code for the step, 0 letting it go on. Only the removal
            // of 12_1.jpg is refused.
            return step == FileStep::Remove && path.endsWith("12_1.jpg") ? EACCES : 0;
        });
        const FileResult r = deleteVisit(*gcnDB, 1, 12, kNow);
        // The refused file is told in the result and not thrown, because the deletion in the
        // database is already committed and cannot be taken back.
        QCOMPARE(r.code, FileResult::kAccess);
        QCOMPARE(value("SELECT COUNT(*) FROM TblUriage").toInt(), 0);  // the visit is gone
        QCOMPARE(photos(), QStringList("12_1.jpg"));                   // the others still went
    }

    void photoFilesOfASale_data() {
        QTest::addColumn<qint32>("sale");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("name");  // empty: names no file
        QTest::newRow("photo 1") << 12 << 1 << "jpg"
                                 << "12_1.jpg";
        QTest::newRow("letter case kept") << 12 << 3 << "BMP"
                                          << "12_3.BMP";
        QTest::newRow("photo 4") << 12 << 4 << "jpg" << QString();
        QTest::newRow("no extension") << 12 << 1 << QString() << QString();
        // A separator in the extension would turn the file name into a path to somewhere else, so
        // no name is given.
        QTest::newRow("a path in the extension") << 12 << 1 << "jpg/../x" << QString();
        QTest::newRow("no sale") << 0 << 1 << "jpg" << QString();
    }
    void photoFilesOfASale() {
        QFETCH(qint32, sale);
        QFETCH(int, n);
        QFETCH(QString, ext);
        QFETCH(QString, name);
        // An empty name in the data means an empty answer, not the bare folder path.
        QCOMPARE(kartePhotoPath(sale, n, ext),
                 name.isEmpty() ? QString() : kartePhotoFolder() + "/" + name);
    }

    void theSalesPhotosAreTheExactNames() {
        // The near misses each break one part of the pattern: another sale number, no photo
        // number, no extension, a photo number of 4, and a second extension.
        for (const char* name :
             {"12_1.jpg", "12_3.bmp", "112_1.jpg", "12.jpg", "12_1", "12_4.jpg", "12_1.jpg.bak"})
            addPhoto(name);
        QStringList found;
        for (const QString& path : kartePhotoFilesOf(12)) found << QFileInfo(path).fileName();
        QCOMPARE(found, QStringList({"12_1.jpg", "12_3.bmp"}));
    }

    void theArrivalTime_data() {
        QTest::addColumn<bool>("settled");
        QTest::addColumn<int>("journalBefore");
        QTest::addColumn<QString>("journal");
        QTest::newRow("open: no journal") << false << 0 << QString();
        QTest::newRow("settled: a changed entry") << true << 0 << "2|2026-12-15 09:05:42";
        // An entry already there keeps its mode and its date, so a sale journalled as 1 does not
        // turn into a changed one.
        QTest::newRow("settled with an entry: kept") << true << 1 << "1|2026-12-01 09:00:00";
    }
    void theArrivalTime() {
        QFETCH(bool, settled);
        QFETCH(int, journalBefore);
        QFETCH(QString, journal);
        // The sale lies two days before kNow. This shows that the new time is joined to the
        // visit's own date and not to today's.
        const QDate other = kDay.addDays(-2);
        addSale({.id = 12,
                 .date = at(10, 0, other),
                 .rezi = settled ? std::optional<int>(99) : std::nullopt});
        addSale({.shop = 2, .id = 12, .date = at(10, 0)});
        gcnDB->exec("INSERT INTO WrkUketuke (WUketuke_ID, WUketuke_Date) VALUES (12, ?)",
                    {at(10, 0, other)});
        if (journalBefore)
            gcnDB->exec("INSERT INTO TblUriage_log VALUES (12, ?, '2026-12-01 09:00:00')",
                        {journalBefore});
        setArrivalTime(*gcnDB, 1, 12, QTime(0, 15), kNow);
        // Its own date, the new time; the other shop's sale of that number untouched.
        QCOMPARE(text("SELECT WUketuke_Date || '' FROM WrkUketuke"), "2026-12-13 00:15:00");
        QCOMPARE(text("SELECT group_concat(Uriage_Date) FROM (SELECT * FROM TblUriage ORDER BY "
                      "Uriage_TenpoCD)"),
                 "2026-12-13 00:15:00,2026-12-15 10:00:00");
        QCOMPARE(text("SELECT group_concat(UriageLog_Mode || '|' || UriageLog_Date) FROM "
                      "TblUriage_log"),
                 journal);
    }

    void aFailedArrivalTimeLeavesTheVisit() {
        // The visit is settled so that the journal entry is among the writes that can fail.
        addSale({.id = 12, .date = at(10, 0), .rezi = 2});
        gcnDB->exec("INSERT INTO WrkUketuke (WUketuke_ID, WUketuke_Date) VALUES (12, ?)",
                    {at(10, 0)});
        const QString before = databaseDump(*gcnDB);
        const int writes = sweepStatementFaults(
            [&] {
                try {
                    setArrivalTime(*gcnDB, 1, 12, QTime(14, 30), kNow);
                } catch (const DbError&) {
                }
            },
            [&](int) {
                QCOMPARE(databaseDump(*gcnDB), before);
                QVERIFY(!gcnDB->inTransaction());
            });
        QVERIFY(writes >= 5);
        // The run that gets through must still work after all the failed ones, and it stores the
        // new time on the same date.
        QCOMPARE(text("SELECT Uriage_Date || '' FROM TblUriage"), "2026-12-15 14:30:00");
    }

    void anArrivalTimeForAVisitThatIsNotThereIsRefused_data() {
        QTest::addColumn<QString>("gone");
        // The time is kept both in the work row and in the sale, and the change needs both. In the
        // second case the sale still exists under shop 2, so finding its number alone is not
        // enough.
        QTest::newRow("no work row") << "DELETE FROM WrkUketuke";
        QTest::newRow("no sale in this shop") << "UPDATE TblUriage SET Uriage_TenpoCD = 2";
    }
    void anArrivalTimeForAVisitThatIsNotThereIsRefused() {
        QFETCH(QString, gone);
        addSale({.id = 12, .date = at(10, 0)});
        gcnDB->exec("INSERT INTO WrkUketuke (WUketuke_ID, WUketuke_Date) VALUES (12, ?)",
                    {at(10, 0)});
        gcnDB->exec(gone);
        const QString before = databaseDump(*gcnDB);
        QVERIFY_THROWS_EXCEPTION(DbError, setArrivalTime(*gcnDB, 1, 12, QTime(9, 0), kNow));
        // The dump was taken after the row had gone, so it shows that the refusal left no half
        // change: the record that does exist keeps its 10:00.
        QCOMPARE(databaseDump(*gcnDB), before);
    }
};

// No application object is created, so the tests here cannot count on an event loop.
QTEST_APPLESS_MAIN(BoardTest)
#include "tst_board.moc"
