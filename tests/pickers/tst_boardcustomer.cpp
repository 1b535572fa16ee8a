// The checks and the store behind a customer put on a visit of the reception board,
// as plain functions.
#include "common/globals.h"
#include "data/connection.h"
#include "pickers/boardcustomer.h"
#include "support/builders.h"
#include "support/rulesupport.h"

#include <QTest>

namespace {
// Tests the lookups and writes that put a customer on a visit of the board, either a visit already
// there or a new one. A visit is a row in WrkUketuke and a row in TblUriage with the same number,
// and most checks read both back as one joined string. Tests start from a new data folder with
// customer 57 on record. The writing functions must be all or nothing, so faults are injected into
// their statements and the whole database is compared with a dump taken before. The time carries
// 30 seconds to show where seconds are kept and where they are dropped.
const QDateTime kNow(QDate(2026, 12, 15), QTime(11, 5, 30));
const QDate kBoardDay(2026, 12, 15);

// A visit of the board day: sale 7 with its work row, received at 10:00 for nobody.
void addVisit(int sale = 7, int user = 0) {
    // Uriage_Rezi is left out, so the visit is open until a test sets it.
    gcnDB->exec("INSERT INTO TblUriage (Uriage_TenpoCD, Uriage_ID, Uriage_Date, Uriage_User) "
                "VALUES (1, ?, ?, ?)",
                {sale, QDateTime(kBoardDay, QTime(10, 0)), user});
    // The work row gets no shop here; it is tied to the sale by the number alone.
    gcnDB->exec("INSERT INTO WrkUketuke (WUketuke_ID, WUketuke_User, WUketuke_UserName) "
                "VALUES (?, ?, ?)",
                {sale, user, user ? "前の客" : "＊未設定＊"});
}

// Writes a sale without a work row, so the visit belongs to the history but does not stand on the
// board. An open one has Null in Uriage_Rezi.
void addSettled(int shop, int id, const QDateTime& at, int user, bool settled = true) {
    gcnDB->exec("INSERT INTO TblUriage (Uriage_TenpoCD, Uriage_ID, Uriage_Date, Uriage_User, "
                "Uriage_Rezi) VALUES (?, ?, ?, ?, ?)",
                {shop, id, at, user, settled ? QVariant(3) : QVariant()});
}

QVariant value(const QString& sql) { return gcnDB->scalar(sql); }
}  // namespace

class BoardCustomerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFolder> folder;

private slots:
    // Customers 12 and 99, used further down, get no customer record here.
    void init() {
        folder = std::make_unique<DataFolder>();
        giTenpoCD = 1;
        addCustomer({.id = 57, .name = "佐藤"});
    }
    // Releases the folder before the next init. Without this the new folder would be built while
    // the old one still existed, because an assignment to the pointer frees the old object last.
    void cleanup() { folder.reset(); }

    void earlierVisitsAreSettledOnesOfTheShopBeforeTheBoardDay_data() {
        QTest::addColumn<int>("shop");
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<bool>("settled");
        QTest::addColumn<bool>("counts");
        // The last second before the board day still counts, and midnight at its start no longer
        // does, so the two rows enclose the limit from both sides.
        const QDateTime dayBefore(kBoardDay.addDays(-1), QTime(23, 59, 59));
        QTest::newRow("settled, the day before") << 1 << dayBefore << true << true;
        QTest::newRow("settled, on the board day")
            << 1 << QDateTime(kBoardDay, QTime(0, 0)) << true << false;
        QTest::newRow("unsettled, before") << 1 << dayBefore << false << false;
        QTest::newRow("another shop") << 2 << dayBefore << true << false;
    }
    void earlierVisitsAreSettledOnesOfTheShopBeforeTheBoardDay() {
        QFETCH(int, shop);
        QFETCH(QDateTime, at);
        QFETCH(bool, settled);
        QFETCH(bool, counts);
        addSettled(shop, 3, at, 57, settled);
        QCOMPARE(hasEarlierVisit(*gcnDB, 1, 57, kBoardDay), counts);
    }

    // The last argument is the sale being edited, and its own row is left out of the search.
    // Customer 57 stands on sale 7, so the answer is no for 7 and yes for 8.
    void aCustomerStandsOnTheBoardOnce() {
        addVisit(7, 57);
        addVisit(8);
        QVERIFY(!onAnotherBoardRow(*gcnDB, 57, 7));  // chosen again for its own row
        QVERIFY(onAnotherBoardRow(*gcnDB, 57, 8));
        QVERIFY(!onAnotherBoardRow(*gcnDB, 12, 8));
    }

    // Here no row is left out, unlike in the search for another row: a customer about to get a new
    // visit has no row of their own yet.
    void anyVisitOfTheBoardCounts() {
        addVisit(7, 57);
        QVERIFY(onBoard(*gcnDB, 57));
        QVERIFY(!onBoard(*gcnDB, 12));
    }

    // A new visit for a customer: the history mark from settled visits before the board
    // day, a first visit without history nor first-visit date (or customer record).
    void receivesANewVisitForTheCustomer_data() {
        QTest::addColumn<bool>("earlier");    // a settled visit the day before
        QTest::addColumn<bool>("firstDate");  // on record
        QTest::addColumn<int>("member");
        QTest::addColumn<QString>("work");  // Rireki|Syousai
        QTest::addColumn<int>("shinki");
        QTest::newRow("first visit") << false << false << 57 << "0|-1" << 1;
        // The marks in the work row are stored as -1 for true and 0 for false, while Uriage_Shinki
        // uses 1 and 0.
        QTest::newRow("with history") << true << false << 57 << "-1|-1" << 0;
        // The two marks are independent: a first-visit date rules out a first visit, but it does
        // not count as history, which needs a settled sale.
        QTest::newRow("a first-visit date") << false << true << 57 << "0|-1" << 0;
        QTest::newRow("no customer record") << false << false << 99 << "0|-1" << 1;
    }
    void receivesANewVisitForTheCustomer() {
        QFETCH(bool, earlier);
        QFETCH(bool, firstDate);
        QFETCH(int, member);
        QFETCH(QString, work);
        QFETCH(int, shinki);
        // The counter holds the last number given out, so the new visit takes 41 and the counter
        // must stand at 41 afterwards.
        gcnDB->exec("UPDATE TblSystem SET System_UriageID = 40 WHERE System_ID = 1");
        addVisit(7, 12);
        // The new row goes one above the highest sort number, here 4 + 1 = 5.
        gcnDB->exec("UPDATE WrkUketuke SET WUketuke_Sort = 4");
        if (earlier) addSettled(1, 3, QDateTime(kBoardDay.addDays(-1), QTime(10, 0)), member);
        if (firstDate)
            gcnDB->exec("UPDATE TblUser SET User_First = '2026-01-05' WHERE User_ID = 57");
        // The name is stored as handed over, not read from the customer record: 57 is on record as
        // 佐藤, but the work row must show 佐藤 様.
        const PickedVisit v = receivePickedVisit(*gcnDB, 1, kBoardDay, kNow, member, "佐藤 様");
        QCOMPARE(v.sale, 41);
        QCOMPARE(v.rireki, earlier);
        QCOMPARE(v.shinki, shinki == 1);
        QCOMPARE(value("SELECT System_UriageID FROM TblSystem").toInt(), 41);
        // The time is 11:05:00 although the clock says 11:05:30, because a visit is stored to the
        // minute. Joining with || yields Null as soon as one column is Null, so a column left
        // unfilled fails the comparison too.
        QCOMPARE(value("SELECT WUketuke_Date || '|' || WUketuke_User || '|' || WUketuke_UserName "
                       "|| '|' || WUketuke_Sort || '|' || WUketuke_Rireki || '|' || "
                       "Wuketuke_Syousai FROM WrkUketuke WHERE WUketuke_ID = 41")
                     .toString(),
                 QString("2026-12-15 11:05:00|%1|佐藤 様|5|").arg(member) + work);
        // Uriage_Rezi is expected to be Null, which would blank the whole joined string, so it is
        // replaced by a word first.
        QCOMPARE(value("SELECT Uriage_TenpoCD || '|' || Uriage_Date || '|' || Uriage_User || '|' "
                       "|| Uriage_Shinki || '|' || COALESCE(Uriage_Rezi, 'open') FROM TblUriage "
                       "WHERE Uriage_ID = 41")
                     .toString(),
                 QString("1|2026-12-15 11:05:00|%1|%2|open").arg(member).arg(shinki));
        // The new sale is open, and an open sale gets no journal row.
        QCOMPARE(value("SELECT COUNT(*) FROM TblUriage_log").toInt(), 0);
    }

    // The clock's time makes sense only on the clock's own day. For a board three days back the
    // visit is put at 23:59 of that day, and on an empty board it gets sort number 1.
    void aNewVisitOnAnotherDayIsAt2359() {
        const PickedVisit v =
            receivePickedVisit(*gcnDB, 1, kBoardDay.addDays(-3), kNow, 57, "佐藤");
        QCOMPARE(v.sale, 1);
        QCOMPARE(value("SELECT WUketuke_Date || '|' || WUketuke_Sort FROM WrkUketuke").toString(),
                 QString("2026-12-12 23:59:00|1"));
        QCOMPARE(value("SELECT Uriage_Date || '' FROM TblUriage").toString(),
                 QString("2026-12-12 23:59:00"));
    }

    void aFailedNewVisitLeavesNothing() {
        addVisit(7, 12);
        const QString before = databaseDump(*gcnDB);
        const int writes = sweepStatementFaults(
            [&] {
                try {
                    (void)receivePickedVisit(*gcnDB, 1, kBoardDay, kNow, 57, "佐藤");
                } catch (const DbError&) {
                }
            },
            [&](int) {
                // The dump also covers the sale counter, so a failed attempt must not use up a
                // number.
                QCOMPARE(databaseDump(*gcnDB), before);
                QVERIFY(!gcnDB->inTransaction());
            });
        QVERIFY(writes >= 5);  // BEGIN, the counter, two rows, COMMIT
        // The visit from the setup and exactly one new one: the failed attempts left no row, and
        // the sweep ended with a save that went through.
        QCOMPARE(value("SELECT COUNT(*) FROM WrkUketuke").toInt(), 2);
    }

    void storesTheCustomerOnTheVisit_data() {
        QTest::addColumn<bool>("rireki");
        QTest::addColumn<bool>("firstDate");  // a first-visit date in the customer record
        QTest::addColumn<bool>("carte");
        QTest::addColumn<bool>("settled");
        QTest::addColumn<int>("journalBefore");  // mode of a journal row there already, 0 none
        QTest::addColumn<int>("shinki");
        QTest::addColumn<QString>("journal");  // the visit's journal rows after
        // A journal row of mode 2 at the current time. Unlike the visit times, it keeps the
        // seconds.
        const QString added = "2|2026-12-15 11:05:30";
        QTest::newRow("first visit, unsettled")
            << false << false << false << false << 0 << 1 << QString();
        // No earlier sale of customer 57 is in the database here, so both marks follow the history
        // flag passed in and not a search.
        QTest::newRow("with history, settled: a journal row")
            << true << false << true << true << 0 << 0 << added;
        QTest::newRow("a first-visit date on record")
            << false << true << true << false << 0 << 0 << QString();
        // The row of mode 1 must keep its mode and date, and no second row may join it.
        QTest::newRow("settled with a journal row: kept")
            << false << false << false << true << 1 << 1 << "1|2026-12-01 09:00:00";
    }
    void storesTheCustomerOnTheVisit() {
        QFETCH(bool, rireki);
        QFETCH(bool, firstDate);
        QFETCH(bool, carte);
        QFETCH(bool, settled);
        QFETCH(int, journalBefore);
        QFETCH(int, shinki);
        QFETCH(QString, journal);
        // The visit belongs to customer 12 at first, so each table has an old value that must be
        // replaced by 57.
        addVisit(7, 12);
        // The same sale number in another shop is another visit.
        addSettled(2, 7, QDateTime(kBoardDay, QTime(9, 0)), 99);
        if (firstDate)
            gcnDB->exec("UPDATE TblUser SET User_First = '2026-01-05' WHERE User_ID = 57");
        // The carte starts with the old customer and must move to 57 together with the sale.
        if (carte)
            gcnDB->exec("INSERT INTO TblKarute (Karute_UriageID, Karute_User) VALUES (7, 12)");
        if (journalBefore)
            gcnDB->exec("INSERT INTO TblUriage_log VALUES (7, ?, '2026-12-01 09:00:00')",
                        {journalBefore});

        // Without a shop in the condition this also reaches sale 7 of shop 2, which is settled
        // with the same value already.
        if (settled) gcnDB->exec("UPDATE TblUriage SET Uriage_Rezi = 3 WHERE Uriage_ID = 7");
        mprcSetUser(*gcnDB, 1, {.sale = 7, .member = 57, .name = "佐藤", .rireki = rireki}, kNow);

        QCOMPARE(value("SELECT WUketuke_User || '|' || WUketuke_UserName || '|' || WUketuke_Rireki "
                       "|| '|' || Wuketuke_Syousai FROM WrkUketuke WHERE WUketuke_ID = 7")
                     .toString(),
                 QString("57|佐藤|%1|-1").arg(rireki ? -1 : 0));
        QCOMPARE(value("SELECT Uriage_User || '|' || Uriage_Shinki FROM TblUriage "
                       "WHERE Uriage_TenpoCD = 1 AND Uriage_ID = 7")
                     .toString(),
                 QString("57|%1").arg(shinki));
        // A store that looked for the sale by number alone would have put 57 here as well.
        QCOMPARE(value("SELECT Uriage_User FROM TblUriage WHERE Uriage_TenpoCD = 2").toInt(), 99);
        // Without a carte row group_concat gives Null, which reads as an empty string, so this
        // also shows that no carte was created.
        QCOMPARE(value("SELECT group_concat(Karute_User) FROM TblKarute").toString(),
                 carte ? "57" : "");
        // A second journal row would show up as another entry after a comma and fail the
        // comparison.
        QCOMPARE(value("SELECT group_concat(UriageLog_Mode || '|' || UriageLog_Date) "
                       "FROM TblUriage_log WHERE UriageLog_ID = 7")
                     .toString(),
                 journal);
    }

    // A new visit from a picker, on a board with visits of these sort numbers.
    void receivesANewVisit_data() {
        QTest::addColumn<bool>("rireki");     // a settled visit before the board day
        QTest::addColumn<bool>("firstDate");  // a first-visit date in the customer record
        QTest::addColumn<QList<int>>("sorts");
        QTest::addColumn<QDate>("boardDay");
        QTest::addColumn<QString>("row");   // ID|date|user|name|sort|rireki|syousai
        QTest::addColumn<QString>("sale");  // shop|ID|date|user|shinki|rezi
        // On an empty board the first sort number is 1.
        QTest::newRow("first visit, empty board") << false << false << QList<int>{} << kBoardDay
                                                  << "41|2026-12-15 11:05:00|57|佐藤|1|0|-1"
                                                  << "1|41|2026-12-15 11:05:00|57|1|-";
        // The highest number decides, not the latest row: the rows carry 9 and then 2, and the new
        // visit gets 10, not 3.
        QTest::newRow("with history, on top of the board")
            << true << false << QList<int>{9, 2} << kBoardDay
            << "41|2026-12-15 11:05:00|57|佐藤|10|-1|-1"
            << "1|41|2026-12-15 11:05:00|57|0|-";
        // The board day is five days before the clock's day, so the visit is put at 23:59:00 of
        // the board day.
        QTest::newRow("a first-visit date, another day's board")
            << false << true << QList<int>{1} << QDate(2026, 12, 10)
            << "41|2026-12-10 23:59:00|57|佐藤|2|0|-1"
            << "1|41|2026-12-10 23:59:00|57|0|-";
    }
    void receivesANewVisit() {
        QFETCH(bool, rireki);
        QFETCH(bool, firstDate);
        QFETCH(QList<int>, sorts);
        QFETCH(QDate, boardDay);
        QFETCH(QString, row);
        QFETCH(QString, sale);
        gcnDB->exec("UPDATE TblSystem SET System_UriageID = 40 WHERE System_ID = 1");
        // The history is only prepared as a sale. No flag is passed to the call below, which has
        // to find this visit by itself.
        if (rireki) addSettled(1, 3, QDateTime(QDate(2026, 11, 2), QTime(10, 0)), 57);
        if (firstDate)
            gcnDB->exec("UPDATE TblUser SET User_First = '2026-01-05' WHERE User_ID = 57");
        // These rows only occupy sort numbers. They belong to customer 0 and so do not count as a
        // visit of 57, and their numbers from 10 on stay clear of the expected 41.
        for (int i = 0; i < sorts.size(); ++i)
            gcnDB->exec("INSERT INTO WrkUketuke (WUketuke_ID, WUketuke_User, WUketuke_Sort) "
                        "VALUES (?, 0, ?)",
                        {10 + i, sorts[i]});

        const std::optional<ReceivedVisit> v =
            receiveCustomerVisit(*gcnDB, 1, 57, "佐藤", boardDay, kNow);
        // Ends the test when no visit came back, before the value is read through the pointer
        // syntax below.
        QVERIFY(v);
        QCOMPARE(v->sale, 41);
        QCOMPARE(value("SELECT System_UriageID FROM TblSystem").toInt(), 41);
        QCOMPARE(value("SELECT WUketuke_ID || '|' || WUketuke_Date || '|' || WUketuke_User || '|' "
                       "|| WUketuke_UserName || '|' || WUketuke_Sort || '|' || WUketuke_Rireki || "
                       "'|' || Wuketuke_Syousai FROM WrkUketuke WHERE WUketuke_ID = 41")
                     .toString(),
                 row);
        QCOMPARE(value("SELECT Uriage_TenpoCD || '|' || Uriage_ID || '|' || Uriage_Date || '|' || "
                       "Uriage_User || '|' || Uriage_Shinki || '|' || COALESCE(Uriage_Rezi, '-') "
                       "FROM TblUriage WHERE Uriage_ID = 41")
                     .toString(),
                 sale);
        // As the sale is still open, the journal stays empty.
        QCOMPARE(value("SELECT COUNT(*) FROM TblUriage_log").toInt(), 0);
    }

    void aNewVisitOnceADay_data() {
        QTest::addColumn<bool>("settled");
        QTest::newRow("open visit on the board") << false;
        QTest::newRow("settled visit on the board") << true;
    }
    // The customer is already on the board, so the call returns no visit instead of throwing.
    // Settling the first visit does not make room for a second one.
    void aNewVisitOnceADay() {
        QFETCH(bool, settled);
        addVisit(7, 57);
        if (settled) gcnDB->exec("UPDATE TblUriage SET Uriage_Rezi = 3");
        const QString before = databaseDump(*gcnDB);
        QVERIFY(!receiveCustomerVisit(*gcnDB, 1, 57, "佐藤", kBoardDay, kNow));
        // Nothing written, not even the sale counter.
        QCOMPARE(databaseDump(*gcnDB), before);
        // The refusal is a normal return, not an error, and even then no transaction may stay
        // open.
        QVERIFY(!gcnDB->inTransaction());
    }

    void aVisitThatIsNotThereIsRefused_data() {
        QTest::addColumn<QString>("gone");
        // The sale is still there, but the board has no row for it.
        QTest::newRow("no work row") << "DELETE FROM WrkUketuke";
        // The work row is still there, but the sale now belongs to shop 2 while the call asks for
        // shop 1.
        QTest::newRow("no sale in this shop") << "UPDATE TblUriage SET Uriage_TenpoCD = 2";
    }
    void aVisitThatIsNotThereIsRefused() {
        QFETCH(QString, gone);
        addVisit();
        gcnDB->exec(gone);
        const QString before = databaseDump(*gcnDB);
        // With only one half of the visit present the call must throw, and the half that does
        // exist must keep its old customer.
        QVERIFY_THROWS_EXCEPTION(DbError, mprcSetUser(*gcnDB, 1, {7, 57, "佐藤", false}, kNow));
        QCOMPARE(databaseDump(*gcnDB), before);
    }

    void aFailureAtAnyStatementLeavesTheVisitAsItWas() {
        addVisit(7, 12);
        // A carte and a settled sale bring in the two optional writes, so that the sweep reaches
        // each of the four: work row, sale, carte and journal.
        gcnDB->exec("INSERT INTO TblKarute (Karute_UriageID, Karute_User) VALUES (7, 12)");
        gcnDB->exec("UPDATE TblUriage SET Uriage_Rezi = 3 WHERE Uriage_TenpoCD = 1");
        const QString before = databaseDump(*gcnDB);
        const int writes = sweepStatementFaults(
            [&] {
                try {
                    // The same call is repeated for each fault, which works only if a failed
                    // attempt leaves the old customer in place.
                    mprcSetUser(*gcnDB, 1,
                                {.sale = 7, .member = 57, .name = "佐藤", .rireki = false}, kNow);
                } catch (const DbError&) {
                }
            },
            [&](int) {
                QCOMPARE(databaseDump(*gcnDB), before);
                QVERIFY(!gcnDB->inTransaction());
            });
        QVERIFY(writes >= 6);  // BEGIN, four writes, COMMIT
        // One journal row after all attempts: the failed ones left none behind, and the one that
        // succeeded added its own.
        QCOMPARE(value("SELECT COUNT(*) FROM TblUriage_log").toInt(), 1);
    }
};

// Runs the tests without an application object. The moc file is included below because the class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(BoardCustomerTest)
#include "tst_boardcustomer.moc"
