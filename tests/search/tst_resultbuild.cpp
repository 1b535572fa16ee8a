// The result rows put together in code (with helper threads reading chunks of members)
// against the build statement's, value for value and kind for kind, over customers
// chosen for the edges; and the stored values only the statement works out.
#include "common/globals.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "search/resultbuild.h"
#include "search/searchrun.h"
#include "support/rulesupport.h"

#include <QTest>

Q_DECLARE_METATYPE(CodeBuild)

namespace {

const QDate kToday(2006, 12, 25);

// Shop 1's customers 1-8 chosen for the edges and 20-59 plain ones, shop 2's customer 3,
// and sales of both shops.
void salon(Connection& db) {
    db.execScript(QStringLiteral(R"(
UPDATE TblSystem SET System_Tenpo = 1;
INSERT INTO TblUser (User_TenpoCD, User_ID, User_Name, User_Kana, User_Tantou, User_Tel, User_Birth,
  User_First, User_Point, User_Zip, User_Address1, User_Address2, User_SendAddress, User_RenmeiF) VALUES
 (1, 1, '青木', 'ｱｵｷ', 2, '03-1111', '1976/05/10', NULL, 5, '1540004', '東京都', '1-2', 'a@x.jp', 1),
 (1, 2, NULL, NULL, 3, NULL, '0000/03/05', '2006-12-25 10:00', NULL, NULL, NULL, NULL, NULL, NULL),
 (1, 3, '菅野', '', NULL, '', NULL, '2001-04-01', 0, '', '', NULL, '', 2),
 (1, 4, x'00ff', 'ｷﾀ', 2, '5', x'313937362F30352F3130', 2453730, 7, NULL, NULL, NULL, NULL, 0),
 (1, 5, 'a' || char(0) || 'b', 'ﾀﾅｶ', 0, NULL, '１９７６/05/10', '2006-02-30', 1, NULL, NULL, NULL, NULL, 1),
 (1, 6, '朴', 'ｱ', 2, NULL, '2006/12/26', '', 0, NULL, NULL, NULL, NULL, 2),
 (1, 7, '松田', 'ﾏﾂﾀﾞ', 1, x'', '1906/12/25', '2006-12-25', 3, NULL, NULL, NULL, NULL, NULL),
 (1, 8, '山田', 'ﾔﾏﾀﾞ', 2, NULL, '1976/12/26', NULL, NULL, NULL, NULL, NULL, NULL, 2),
 (2, 3, '他店', 'ｱｱｱ', 3, '9', '1950/01/01', NULL, 100, NULL, NULL, NULL, NULL, 1);
INSERT INTO TblTantou (Tantou_TenpoCD, Tantou_ID, Tantou_Sei) VALUES
 (1, 2, '佐藤'), (1, 0, ''), (2, 3, '鈴木');
INSERT INTO TblUriage (Uriage_TenpoCD, Uriage_ID, Uriage_Date, Uriage_User, Uriage_Rezi,
  Uriage_Goukei1, Uriage_Tax1, Uriage_Point) VALUES
 (1, 1, '2006-04-10 10:00:00', 1, 1, 8000, 400, 5),
 (1, 2, '2006-11-20 15:00:00', 1, 1, 2001, 100, 3),
 (2, 3, '2003-01-20 09:00:00', 1, 1, 500, 25, 1),
 (1, 4, '2006-09-25 10:00:00', 2, 1, 1000, 50, 0),
 (2, 5, '2006-12-20 10:00:00', 3, 1, 700, 35, 2),
 (1, 6, '2006/01/05 10:00:00', 4, 1, 1000, 50, 0),
 (1, 7, '2006-01-06', 4, 1, 1000, 50, 0),
 (1, 8, '2006-10-01 10:00:00', 5, NULL, 1000, 50, 0),
 (1, 9, '2006-08-25 23:00:00', 6, 1, NULL, NULL, NULL),
 (1, 10, '2006-12-01 11:00:00', 0, 1, 100, 5, 0);
UPDATE TblUserRaiten SET URaiten_Last = '2006-13-01' WHERE URaiten_User = 2;
UPDATE TblUserRaiten SET URaiten_First = NULL WHERE URaiten_User = 6;
DELETE FROM WrkUserCount;
DELETE FROM WrkUserSurch;
WITH RECURSIVE n(i) AS (SELECT 20 UNION ALL SELECT i + 1 FROM n WHERE i < 59)
INSERT INTO TblUser (User_TenpoCD, User_ID, User_Name, User_Kana, User_Tantou, User_Birth, User_Point)
  SELECT 1, i, 'N' || i, 'ｶ' || (i % 7), i % 3, '19' || (40 + i) || '/0' || (1 + i % 9) || '/1' || (i % 10), i FROM n;
INSERT INTO TblUriage (Uriage_TenpoCD, Uriage_ID, Uriage_Date, Uriage_User, Uriage_Rezi,
  Uriage_Goukei1, Uriage_Tax1, Uriage_Point)
  SELECT 1 + User_ID % 2, 100 + User_ID, '2006-0' || (1 + User_ID % 9) || '-10 10:00:00', User_ID, 1,
    User_ID * 100, User_ID * 5, User_ID % 4 FROM TblUser WHERE User_ID >= 20 AND User_ID % 5 <> 0;
INSERT INTO WrkUserCount VALUES (1), (2), (3), (3), (4), (5), (6), (7), (0), (NULL), (99);
INSERT INTO WrkUserCount SELECT User_ID FROM TblUser WHERE User_ID >= 20 AND User_ID % 4 <> 0;
INSERT INTO WrkUserSurch SELECT column1, 10000 FROM (VALUES (1), (2), (3), (4), (5), (6), (7), (8), (0), (99), (NULL));
INSERT INTO WrkUserSurch SELECT User_ID, 10000 FROM TblUser WHERE User_ID >= 20;
)"));
}

// Every column of WrkSurch of every row, in the rows' order: kind and bytes.
QStringList dump(Connection& db) {
    const Recordset cols =
        db.query(QStringLiteral("SELECT name FROM pragma_table_info('WrkSurch')"));
    QStringList cells;
    for (int r = 0; r < cols.recordCount(); ++r)
        cells << QStringLiteral("typeof(%1) || ':' || hex(%1)").arg(cols.value(r, 0).toString());
    QStringList out;
    const Recordset rs = db.query(
        QStringLiteral("SELECT %1 FROM WrkSurch ORDER BY rowid").arg(cells.join(" || '|' || ")));
    for (int r = 0; r < rs.recordCount(); ++r) out << rs.value(r, 0).toString();
    return out;
}

QStringList rowsOf(const QString& sql) {
    QStringList out;
    const Recordset rs = gcnDB->query(sql);
    for (int r = 0; r < rs.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rs.columnCount(); ++c)
            cells << (rs.value(r, c).isNull() ? QStringLiteral("-") : rs.value(r, c).toString());
        out << cells.join('|');
    }
    return out;
}

struct WayFor {
    explicit WayFor(ResultBuildWay way) : before(setResultBuildWay(way)) {}
    ~WayFor() { setResultBuildWay(before); }
    ResultBuildWay before;
};

}  // namespace

class ResultBuildTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFolder> folder;

private slots:
    void init() {
        folder = std::make_unique<DataFolder>();
        salon(*gcnDB);
    }
    void cleanup() { folder.reset(); }

    // The rows in code are the statement's (read by two helpers and this thread, twenty
    // members a chunk, and by this thread alone; inserted by sixteen and one by one); a value of a
    // kind only SQL works out leaves the rows to the statement, which makes them as before.
    void theRowsAreTheStatements_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<CodeBuild>("way");        // of the matching members
        QTest::addColumn<CodeBuild>("othersWay");  // of the base less them (member 8)
        QTest::newRow("edges as stored") << QString() << CodeBuild::Built << CodeBuild::Built;
        // Members close together are read by ranges of the tables, these each by its key.
        QTest::newRow("members far apart")
            << "DELETE FROM WrkUserCount WHERE WUserCount_ID >= 20 AND WUserCount_ID % 8 <> 1"
            << CodeBuild::Built << CodeBuild::Built;
        QTest::newRow("a real staff number")
            << "UPDATE TblUser SET User_Tantou = 2.5 WHERE User_ID = 1" << CodeBuild::Built
            << CodeBuild::Built;
        QTest::newRow("a text staff number")
            << "UPDATE TblUser SET User_Tantou = 'x' WHERE User_ID = 8" << CodeBuild::Built
            << CodeBuild::Built;
        QTest::newRow("a real point past the sixteenth row")
            << "UPDATE TblUser SET User_Point = 1.5 WHERE User_ID = 58" << CodeBuild::LeftToSql
            << CodeBuild::Built;
        QTest::newRow("a real amount")
            << "UPDATE TblUserRaiten SET URaiten_Kingaku = 10.5 WHERE URaiten_User = 2"
            << CodeBuild::LeftToSql << CodeBuild::Built;
        QTest::newRow("a text visit count")
            << "UPDATE TblUserRaiten SET URaiten_Suu = 'x' WHERE URaiten_User = 1 AND "
               "URaiten_TenpoCD = 2"
            << CodeBuild::LeftToSql << CodeBuild::Built;
        QTest::newRow("a number for a last day")
            << "UPDATE TblUserRaiten SET URaiten_Last = 20061225 WHERE URaiten_User = 4"
            << CodeBuild::LeftToSql << CodeBuild::Built;
        QTest::newRow("a text point") << "UPDATE TblUser SET User_Point = '12a' WHERE User_ID = 7"
                                      << CodeBuild::LeftToSql << CodeBuild::Built;
        QTest::newRow("points past 64 bits")
            << "UPDATE TblUserRaiten SET URaiten_Point = 9223372036854775807 WHERE URaiten_User = "
               "2;"
               "UPDATE TblUser SET User_Point = 1 WHERE User_ID = 2"
            << CodeBuild::LeftToSql << CodeBuild::Built;
        QTest::newRow("a text member number")
            << "INSERT INTO WrkUserCount VALUES ('5'); INSERT INTO WrkUserSurch VALUES ('x', 10000)"
            << CodeBuild::Built << CodeBuild::LeftToSql;
    }
    void theRowsAreTheStatements() {
        QFETCH(QString, change);
        QFETCH(CodeBuild, way);
        QFETCH(CodeBuild, othersWay);
        if (!change.isEmpty()) gcnDB->execScript(change);
        for (const bool matching : {true, false}) {
            const QString members =
                matching ? "SELECT WUserCount_ID AS id FROM WrkUserCount"
                         : "SELECT WUserSurch_UserID AS id FROM WrkUserSurch WHERE "
                           "WUserSurch_Group = 10000 EXCEPT SELECT WUserCount_ID FROM WrkUserCount";
            const BuildInput in{matching, false, searchWindow({}, kToday), 1, kToday};
            QStringList bySql;
            {
                const WayFor sql(ResultBuildWay::InSql);
                QVERIFY(buildResult(*gcnDB, in));
                bySql = dump(*gcnDB);
            }
            // The edges the rows hold: a staff name of the shop only, the shop's customer of
            // a number two shops use, a blob name, days left to date() (a number, a day past
            // its month, another form, the later of two forms), ages out of range or unknown.
            if (matching && change.isEmpty())
                QCOMPARE(rowsOf("SELECT WSurch_ID, typeof(WSurch_Name) || hex(WSurch_Name), "
                                "WSurch_Tantou, WSurch_OLD, "
                                "WSurch_FirstDate, WSurch_LastDate, WSurch_RaitenSuu, "
                                "WSurch_Point FROM WrkSurch WHERE WSurch_ID < 20 ORDER BY 1"),
                         (QStringList{"1|textE99D92E69CA8|佐藤|30|2003-01-20|2006-11-20|3|14",
                                      "2|null|-|-|2006-12-25|-|1|0",
                                      "3|textE88F85E9878E|-|-|2001-04-01|2006-12-20|1|2",
                                      "4|blob00FF|佐藤|-|2005-12-25|-|2|7",
                                      "5|text610062||-|2006-02-30|-|0|1",
                                      "6|textE69CB4|佐藤|-|-|2006-08-25|1|0",
                                      "7|textE69DBEE794B0|-|-|2006-12-25|-|0|3"}));
            for (const ResultBuildWay w : {ResultBuildWay::InCode, ResultBuildWay::Measured}) {
                const WayFor code(w);
                gcnDB->exec("DELETE FROM WrkSurch");
                const CodeBuild expected = matching ? way : othersWay;
                QCOMPARE(buildRowsInCode(*gcnDB, members, 1, kToday, true), expected);
                if (expected == CodeBuild::Built) QCOMPARE(dump(*gcnDB), bySql);
                gcnDB->exec("DELETE FROM WrkSurch");
                QVERIFY(buildResult(*gcnDB, in));
                QCOMPARE(dump(*gcnDB), bySql);
            }
        }
    }

    // The list's opening order and sums taken from the keys the build gathered as it wrote
    // the rows are those SQL gives for the table as it is at the load: after a write to
    // another table, and after every kind of write to WrkSurch itself, inside a transaction
    // or not, and after a build inside a caller's transaction that is rolled back.
    void theListOrderIsTheTables_data() {
        QTest::addColumn<QString>("before");  // run before the build, its transaction open
        QTest::addColumn<QString>("between");
        QTest::newRow("nothing between") << QString() << QString();
        QTest::newRow("a blob for a reading")
            << "UPDATE TblUser SET User_Kana = x'b1' WHERE User_ID = 3" << QString();
        QTest::newRow("a snapshot between") << QString() << "snapshot";
        QTest::newRow("a reading changed") << QString()
                                           << "UPDATE WrkSurch SET WSurch_Kana = 'ﾝ' WHERE "
                                              "WSurch_ID = 6";
        QTest::newRow("an amount changed")
            << QString() << "UPDATE WrkSurch SET WSurch_Kingaku = 7 WHERE WSurch_ID = 1";
        QTest::newRow("a row deleted") << QString() << "DELETE FROM WrkSurch WHERE WSurch_ID = 7";
        QTest::newRow("emptied") << QString() << "DELETE FROM WrkSurch";
        QTest::newRow("emptied, a row put back")
            << QString()
            << "CREATE TEMP TABLE k AS SELECT * FROM WrkSurch WHERE WSurch_ID = 1; DELETE FROM "
               "WrkSurch; INSERT INTO WrkSurch SELECT * FROM k; DROP TABLE k";
        QTest::newRow("a change rolled back")
            << QString() << "BEGIN; UPDATE WrkSurch SET WSurch_Kana = NULL; ROLLBACK";
        QTest::newRow("built inside a transaction rolled back")
            << "UPDATE TblUser SET User_Kana = 'ﾝ' || User_ID WHERE User_ID >= 20"
            << "ROLLBACK";
    }
    void theListOrderIsTheTables() {
        QFETCH(QString, before);
        QFETCH(QString, between);
        const bool outer = between == u"ROLLBACK";
        for (const ResultBuildWay w : {ResultBuildWay::InCode, ResultBuildWay::Measured}) {
            const WayFor code(w);
            // Rows of another build first, so that a rolled back one leaves them.
            QVERIFY(buildResult(*gcnDB, {false, false, searchWindow({}, kToday), 1, kToday}));
            if (outer) gcnDB->execScript("BEGIN");
            if (!before.isEmpty()) gcnDB->execScript(before);
            QVERIFY(buildResult(*gcnDB, {true, false, searchWindow({}, kToday), 1, kToday}));
            if (between == u"snapshot")
                savePassSnapshot(*gcnDB, 1);
            else if (!between.isEmpty())
                gcnDB->execScript(between);
            ResultList list;
            list.load(*gcnDB, resultOrders()[1].first);
            const Recordset shown = list.rows(*gcnDB, 0, 100);
            QStringList ids;
            for (int r = 0; r < shown.recordCount(); ++r) ids << shown.value(r, 0).toString();
            QCOMPARE(ids, rowsOf("SELECT WSurch_ID FROM WrkSurch ORDER BY WSurch_Kana, WSurch_ID"));
            QCOMPARE(QStringList(QStringLiteral("%1|%2|%3")
                                     .arg(list.sums()[0])
                                     .arg(list.sums()[1])
                                     .arg(list.sums()[2])),
                     rowsOf("SELECT ifnull(SUM(WSurch_Kingaku), 0), ifnull(SUM(WSurch_RaitenSuu), "
                            "0), ifnull(SUM(WSurch_Point), 0) FROM WrkSurch"));
        }
    }

    // The warmer's room is touched and given back whatever comes first: started again before
    // it finished, touched whole, finished twice, ended while still touching (the sanitizers
    // see the rest).
    void theWarmerGivesItsRoomBack() {
        SearchMemoryWarmer warmer;
        warmer.start(20000);
        warmer.start(3000);
        warmer.awaitTouched();
        warmer.finish();
        warmer.finish();
        SearchMemoryWarmer ended;
        ended.start(50000);
    }

    // Members without a customer row of the shop: nobody, and the shown rows stay.
    void nobodyLeavesTheShownRows() {
        QVERIFY(buildResult(*gcnDB, {true, false, searchWindow({}, kToday), 1, kToday}));
        const QStringList shown = dump(*gcnDB);
        gcnDB->execScript("DELETE FROM WrkUserCount; INSERT INTO WrkUserCount VALUES (0), (99), "
                          "(NULL), (99)");
        for (const ResultBuildWay w : {ResultBuildWay::InCode, ResultBuildWay::Measured}) {
            const WayFor code(w);
            QVERIFY(!buildResult(*gcnDB, {true, false, searchWindow({}, kToday), 1, kToday}));
            QCOMPARE(dump(*gcnDB), shown);
        }
    }
};

QTEST_APPLESS_MAIN(ResultBuildTest)
#include "tst_resultbuild.moc"
