// The database layer: bound values, typed reads, the snapshot and transactions.
#include "common/globals.h"
#include "data/connection.h"
#include "data/datetext.h"
#include "data/recordset.h"
#include "data/transaction.h"
#include "support/rulesupport.h"

#include <QFile>
#include <QTest>

#include <ctime>

// Checks the layer between typed Qt values and the SQLite file. Date texts are first read on their
// own; then values are bound, written and read back through whole-result, row-by-row and
// single-statement reads, and finally through edits and transactions. A test that touches the
// database opens its own DataFolder first and then works through the global gcnDB, so it needs no
// rows from another test. The one state shared by the whole run is the time zone, which is set
// before the first test.
class DataTest : public QObject {
    Q_OBJECT
private slots:
    // Away from UTC, and with a daylight-saving gap (2014-03-30 02:30 does not exist
    // there), so that a reading through the local zone shows.
    void initTestCase() {
        // Changing the variable is not enough by itself: tzset() makes the C library read it
        // again, and both must happen before a test converts a date.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    // shopForms picks the reader: false sends the text to readIsoDate, true to readDateText.
    // "2024/05/01" stands in both groups, refused by the first and read as a date by the second.
    void storedDates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shopForms");
        QTest::addColumn<QString>("expected");  // "date time" as read, "-" when not a date
        QTest::newRow("iso date") << "2024-05-01" << false << "2024-05-01 -";
        QTest::newRow("iso seconds") << "2024-05-01 09:05:03" << false << "2024-05-01 09:05:03";
        // The ISO reader fills in missing seconds as 00, while the slashed form below must give
        // its seconds or be refused.
        QTest::newRow("iso minutes") << "2024-05-01 23:59" << false << "2024-05-01 23:59:00";
        QTest::newRow("iso midnight") << "2024-05-01 00:00:00" << false << "2024-05-01 00:00:00";
        // One-digit parts are refused here but accepted with slashes, as "2024/5/1 9:05:03" below
        // shows.
        QTest::newRow("iso one-digit month") << "2024-5-01" << false << "-";
        QTest::newRow("iso one-digit hour") << "2024-05-01 9:05:03" << false << "-";
        QTest::newRow("iso T") << "2024-05-01T09:05:03" << false << "-";
        QTest::newRow("iso no day") << "2024-02-30" << false << "-";
        QTest::newRow("iso hour 24") << "2024-05-01 24:00:00" << false << "-";
        QTest::newRow("iso trailing") << "2024-05-01 09:05:03x" << false << "-";
        QTest::newRow("shop text not iso") << "2024/05/01" << false << "-";
        QTest::newRow("shop date") << "2024/05/01" << true << "2024-05-01 -";
        QTest::newRow("shop short") << "2024/5/1" << true << "2024-05-01 -";
        QTest::newRow("shop time") << "2024/5/1 9:05:03" << true << "2024-05-01 09:05:03";
        QTest::newRow("shop no seconds") << "2024/05/01 09:05" << true << "-";
        QTest::newRow("shop mixed marks") << "2024/05-01" << true << "-";
        QTest::newRow("shop zero day") << "1980/05/00" << true << "-";
        QTest::newRow("shop zero year") << "0000/05/12" << true << "-";
        QTest::newRow("leap day") << "2024/2/29" << true << "2024-02-29 -";
        QTest::newRow("two-digit year") << "24/05/01" << true << "-";
        QTest::newRow("empty") << "" << true << "-";
    }
    void storedDates() {
        QFETCH(QString, text);
        QFETCH(bool, shopForms);
        QFETCH(QString, expected);
        const StoredDate d = shopForms ? readDateText(text) : readIsoDate(text);
        // Folds the result into one string so that a row can state validity, date and time
        // together. "2024-05-01 -" is a date without a time, which differs from "2024-05-01
        // 00:00:00", where midnight was written out.
        const QString got = !d.isValid()
                                ? QStringLiteral("-")
                                : d.date.toString(Qt::ISODate) + QLatin1Char(' ') +
                                      (d.hasTime ? d.time.toString(QStringLiteral("HH:mm:ss"))
                                                 : QStringLiteral("-"));
        QCOMPARE(got, expected);
        // The string above shows "-" for a missing time whatever the field holds, so this checks
        // separately that such a time is midnight and not an invalid QTime.
        if (d.isValid() && !d.hasTime) QCOMPARE(d.time, QTime(0, 0));
    }

    // Covers the whole trip of a date column: text in, typed value out, typed value bound back,
    // and the order of dates against date-times.
    void datesReadBackAsStored() {
        DataFolder folder;
        // The fields come back as written, whatever the zone; a text that is no date stays text.
        for (const char* t : {"2014-03-30 02:30:00", "2024-05-01", "2024/05/01", "x"})
            gcnDB->exec("INSERT INTO TblMove (Move_TenpoCD, Move_Date) VALUES (1, ?)", {t});
        // Ordering by rowid keeps the order of insertion, so row n of the result is the nth text
        // of the list above.
        const Recordset rs = gcnDB->query("SELECT Move_Date FROM TblMove ORDER BY rowid");
        // 02:30 falls in the hour that the local zone skips, so a conversion through local time
        // would move it to another hour.
        QCOMPARE(rs.value(0, 0).toDateTime().toString("yyyy-MM-dd HH:mm:ss"),
                 QString("2014-03-30 02:30:00"));
        // Without a time part the value is a plain QDate, not a QDateTime at midnight, so a reader
        // can still tell the two apart.
        QCOMPARE(rs.value(1, 0).typeId(), QMetaType::QDate);
        // A query types only the ISO forms; the slashed form stays a string and needs readDateText
        // to become a date.
        QCOMPARE(rs.value(2, 0), QVariant("2024/05/01"));
        QCOMPARE(rs.value(3, 0), QVariant("x"));
        // Bound back, a value read writes the same text.
        gcnDB->exec("UPDATE TblMove SET Move_Date = ? WHERE rowid = 2", {rs.value(0, 0)});
        // Appending '' turns the column into an expression, which has no declared type in SQLite,
        // so the stored text itself comes back and not a typed date.
        QCOMPARE(gcnDB->scalar("SELECT Move_Date || '' FROM TblMove WHERE rowid = 2").toString(),
                 QString("2014-03-30 02:30:00"));
        // A date and a date-time sort by their fields.
        QVERIFY(compareValues(QDate(2024, 5, 1), rs.value(0, 0)) > 0);
        // A plain date counts as midnight of its day, so it equals a date-time at 00:00 and sorts
        // before later times of that day.
        QCOMPARE(
            compareValues(QDate(2014, 3, 30), QDateTime(QDate(2014, 3, 30), QTime(0, 0), Qt::UTC)),
            0);
    }

    void cursorReadsRowByRow_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");  // one "a|b" per row
        QTest::newRow("no rows") << "SELECT Job_ID, Job_Name FROM TblJob WHERE Job_ID > 90"
                                 << QStringList{};
        QTest::newRow("ordered") << "SELECT Job_ID, Job_Name FROM TblJob ORDER BY Job_ID DESC"
                                 << QStringList{"3|会社員", "2|<null>", "1|学生"};
        // The placeholders fill in order of appearance: 7 goes into the comparison and 2 into the
        // WHERE. Job 2 has Job_Sort 7, so the comparison yields 1 and the row reads "2|1".
        QTest::newRow("bound") << "SELECT Job_ID, Job_Sort = ? FROM TblJob WHERE Job_ID = ?"
                               << QStringList{"2|1"};
    }
    void cursorReadsRowByRow() {
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        DataFolder folder;
        gcnDB->exec("INSERT INTO TblJob (Job_ID, Job_Name, Job_Sort) VALUES (1, '学生', 3), "
                    "(2, NULL, 7), (3, '会社員', 1)");
        // Parameters are passed only when the text has placeholders, so that the number of values
        // matches the statement.
        Cursor c(*gcnDB, sql, sql.contains('?') ? Params{7, 2} : Params{});
        QCOMPARE(c.columnCount(), 2);
        QStringList rows;
        while (c.next()) {
            QStringList cells;
            for (int i = 0; i < 2; ++i)
                cells << (c.value(i).isNull() ? QStringLiteral("<null>") : c.value(i).toString());
            rows << cells.join('|');
        }
        QCOMPARE(rows, expected);
        // SQLite may run a finished statement again from its first row when it is stepped once
        // more, so the cursor itself has to remember that it ended.
        QVERIFY(!c.next());  // stays at the end rather than starting again
    }

    void cursorFindsColumnsOnce() {
        DataFolder folder;
        gcnDB->exec("INSERT INTO TblMove (Move_TenpoCD, Move_DeiriF, Move_Date) VALUES "
                    "(1, -1, '2024-05-01 10:00:00'), (2, 0, '2024-05-02')");
        Cursor c(*gcnDB, "SELECT Move_TenpoCD, Move_DeiriF, Move_Date FROM TblMove ORDER BY 1");
        QCOMPARE(c.findColumn("move_deirif"), 1);  // without regard to case
        // The two lookups differ on an unknown name: findColumn answers -1 for a column that may
        // be absent, column throws for one that must exist.
        QCOMPARE(c.findColumn("Move_Count"), -1);
        QVERIFY_THROWS_EXCEPTION(DbError, c.column("Move_Count"));
        // The positions are looked up once before the first row is fetched and stay good for the
        // rows that follow.
        const int in = c.column("Move_DeiriF"), date = c.column("Move_Date");
        QVERIFY(c.next());
        QCOMPARE(c.value(in), QVariant(true));  // typed as a query types it
        // The type follows the text in each row, not the column alone: this row gives a date-time,
        // the next one a plain date from the same column.
        QCOMPARE(c.value(date).typeId(), QMetaType::QDateTime);
        QVERIFY(c.next());
        QCOMPARE(c.value(in), QVariant(false));
        QCOMPARE(c.value(date), QVariant(QDate(2024, 5, 2)));
        // Three columns were selected, so valid indexes are 0 to 2 and 3 must throw.
        QVERIFY_THROWS_EXCEPTION(DbError, c.value(3));
        QVERIFY(!c.next());
    }

    // Only one row is inserted, which is why the reads and the UPDATE below need no WHERE.
    void typedValuesRoundTrip() {
        DataFolder folder;
        Connection& db = *gcnDB;
        db.exec("INSERT INTO TblMove (Move_TenpoCD, Move_ID, Move_Date, Move_DeiriF, Move_Count) "
                "VALUES (?, ?, ?, ?, ?)",
                {1, 7, QDate(2026, 12, 15), true, 3});
        QCOMPARE(db.scalar("SELECT Move_DeiriF FROM TblMove").toBool(), true);
        // Truth values are stored as -1 for true, so SQL that compares such a column with 1 would
        // miss them. typeof shows that the number is stored as an integer, not as text.
        QCOMPARE(
            db.scalar("SELECT typeof(Move_DeiriF) || ':' || Move_DeiriF FROM TblMove").toString(),
            QStringLiteral("integer:-1"));
        QCOMPARE(db.scalar("SELECT Move_Date FROM TblMove").toDate(), QDate(2026, 12, 15));
        QCOMPARE(db.scalar("SELECT Move_Date || '' FROM TblMove").toString(),
                 QStringLiteral("2026-12-15"));
        db.exec("UPDATE TblMove SET Move_Date = ?", {QDateTime(QDate(2026, 1, 2), QTime(9, 5, 7))});
        // A date-time is written by its fields and comes back marked UTC. The expected value must
        // be UTC too: the same fields in the local zone would be another instant and would not
        // compare equal.
        QCOMPARE(db.scalar("SELECT Move_Date FROM TblMove").toDateTime(),
                 QDateTime(QDate(2026, 1, 2), QTime(9, 5, 7), Qt::UTC));
        QVERIFY(db.scalar("SELECT Move_TID FROM TblMove").isNull());
    }

    // A value read as a number without a QVariant is what the QVariant gives (Null as 0).
    void aNumberReadsAsTheValueDoes_data() {
        QTest::addColumn<QString>("value");
        // These are the inputs where two conversions could part ways: 9007199254740993 is 2^53 +
        // 1, which a double cannot hold exactly, and SQLite's own conversion takes 12 from '12abc'
        // where Qt's gives 0.
        for (const char* v : {"NULL", "12", "-3.5", "9007199254740993", "'12'", "' 7.5'", "'12abc'",
                              "'abc'", "x'3132'"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }
    void aNumberReadsAsTheValueDoes() {
        QFETCH(QString, value);
        DataFolder folder;
        // The value is joined into the SQL and not bound, so that each literal keeps its own
        // SQLite type: null, integer, real, text or blob.
        Statement s(gcnDB->handle(), "SELECT " + value);
        QVERIFY(s.step());
        QCOMPARE(s.real(0), s.isNull(0) ? 0.0 : s.value(0).toDouble());
    }
    void aTruthValueReadsAsANumberAsItsValueDoes() {
        DataFolder folder;
        gcnDB->exec("UPDATE TblSystem SET System_TimeK = -1");
        Statement s(gcnDB->handle(), "SELECT System_TimeK FROM TblSystem");
        QVERIFY(s.step());
        QCOMPARE(s.real(0), s.value(0).toDouble());
    }

    // One parameter bound again: the statement runs again with it, the others as they were.
    void aParameterBoundAgainKeepsTheOthers() {
        DataFolder folder;
        Statement s(gcnDB->handle(), "SELECT ?1 * 10 + ?2, ?3");
        // Parameters count from 1 and result columns from 0. The first run gives 1 * 10 + 2 = 12.
        s.bind({1, 2, QStringLiteral("x")});
        QVERIFY(s.step());
        QCOMPARE(s.integer(0), 12);
        // Binding one value also rewinds the statement, so the next step() delivers a row again.
        // Now 1 * 10 + 7 = 17.
        s.bindAt(2, 7);
        QVERIFY(s.step());
        QCOMPARE(s.integer(0), 17);
        QCOMPARE(s.value(1).toString(), QStringLiteral("x"));
        s.bindAt(1, 3);
        QVERIFY(s.step());
        // 3 * 10 + 7 = 37 holds only if the 7 bound earlier is still in place; the original 2
        // would give 32.
        QCOMPARE(s.integer(0), 37);
        // The statement has three parameters, so position 4 is an error and is not silently
        // ignored.
        QVERIFY_THROWS_EXCEPTION(DbError, s.bindAt(4, 1));
    }

    void typedTextStaysText() {
        DataFolder folder;
        // A bound text is never SQL, whatever it holds.
        const QString evil = QStringLiteral("x'); DROP TABLE TblJob; --");
        gcnDB->exec("INSERT INTO TblJob (Job_ID, Job_Name, Job_Sort) VALUES (?, ?, ?)",
                    {1, evil, 1});
        // Had the text been joined into the SQL, its quote would have ended the literal and the
        // rest would have run; reading the row back shows that the table still stands.
        QCOMPARE(gcnDB->scalar("SELECT Job_Name FROM TblJob WHERE Job_ID = 1").toString(), evil);
    }

    // A leading U+FEFF is part of the text, not a mark of its encoding.
    void aLeadingByteOrderMarkStays() {
        DataFolder folder;
        // A decoder that swallows a leading mark would shorten the first text, leave one mark of
        // the two in the second and empty the third. The last has its mark at the end, where it
        // must stay as well.
        const QString texts[] = {QStringLiteral("\uFEFF山田"), QStringLiteral("\uFEFF\uFEFFx"),
                                 QStringLiteral("\uFEFF"), QStringLiteral("a\uFEFF")};
        int id = 0;
        for (const QString& t : texts) {
            ++id;
            gcnDB->exec("INSERT INTO TblJob (Job_ID, Job_Name, Job_Sort) VALUES (?, ?, ?)",
                        {id, t, id});
            QCOMPARE(gcnDB->scalar("SELECT Job_Name FROM TblJob WHERE Job_ID = ?", {id}).toString(),
                     t);
        }
    }

    void recordsetFindSortBookmark() {
        DataFolder folder;
        Recordset rs = gcnDB->query("SELECT * FROM TblMenuItem WHERE SwitchboardID = ?", {1});
        QCOMPARE(rs.recordCount(), 6);
        QVERIFY(rs.findEqual("itemnumber", 3));  // names without regard to case
        QCOMPARE(rs["ItemText"].toString(), QStringLiteral("集計表・グラフ"));
        const int mark = rs.bookmark();
        // The search goes on from the current record, item 3, and item 2 lies behind it. A failed
        // search leaves the recordset at its end, so a caller must move to a record before reading
        // fields again.
        QVERIFY(!rs.findEqual("ItemNumber", 2));  // forward only
        QVERIFY(rs.eof());
        rs.sort("ItemNumber DESC");
        rs.moveFirst();
        QCOMPARE(rs["ItemNumber"].toInt(), 5);
        // The bookmark was taken before the sort and still leads to item 3, so it names the record
        // and not its place in the order.
        rs.gotoBookmark(mark);
        QCOMPARE(rs["ItemNumber"].toInt(), 3);
        QVERIFY_THROWS_EXCEPTION(DbError, rs["NoSuchColumn"]);
    }

    void recordsetUpdateWritesByKey() {
        DataFolder folder;
        Recordset rs =
            gcnDB->query("SELECT * FROM TblTyuBunrui WHERE TBunrui_DID = 1 ORDER BY TBunrui_TID");
        // update() is given the names of the key columns but no values, so the current record has
        // to be the one to change; this search puts it there.
        rs.findEqual("TBunrui_TID", 2);
        rs.update(*gcnDB, "TblTyuBunrui", {"TBunrui_DID", "TBunrui_TID"}, "TBunrui_Name",
                  "新しい名前");
        // The record in memory shows the new name at once, without another query.
        QCOMPARE(rs["TBunrui_Name"].toString(), QStringLiteral("新しい名前"));
        // Exactly one row in the table may carry the name; more would mean that the key did not
        // narrow the write to TBunrui_DID 1 and TBunrui_TID 2.
        QCOMPARE(
            gcnDB
                ->scalar("SELECT COUNT(*) FROM TblTyuBunrui WHERE TBunrui_Name = ?", {"新しい名前"})
                .toInt(),
            1);
    }

    void transactionRollsBackUnlessCommitted() {
        DataFolder folder;
        auto count = [] { return gcnDB->scalar("SELECT COUNT(*) FROM TblJob").toInt(); };
        try {
            // Declared inside the try block so that leaving it by the exception destroys the
            // transaction, which undoes the first insert before count() runs.
            Transaction t(*gcnDB);
            gcnDB->exec("INSERT INTO TblJob (Job_ID, Job_Name, Job_Sort) VALUES (1, 'a', 1)");
            gcnDB->exec(
                "INSERT INTO TblJob (Job_ID, Job_Name, Job_Sort) VALUES (1, 'b', 2)");  // key clash
            t.commit();
        } catch (const DbError& e) {
            QCOMPARE(e.code(), 19);  // constraint
        }
        // This also catches a missing error: had the second insert passed, the commit would have
        // left rows here.
        QCOMPARE(count(), 0);
        QVERIFY(!gcnDB->inTransaction());
        {
            Transaction outer(*gcnDB);
            gcnDB->exec("INSERT INTO TblJob (Job_ID, Job_Name, Job_Sort) VALUES (1, 'a', 1)");
            {
                // It ends without a commit, so job 2 is undone alone, while job 1 stays with the
                // outer transaction and is committed. That leaves the count of 1 below.
                Transaction inner(*gcnDB);  // a savepoint
                gcnDB->exec("INSERT INTO TblJob (Job_ID, Job_Name, Job_Sort) VALUES (2, 'b', 2)");
            }
            outer.commit();
        }
        QCOMPARE(count(), 1);
    }

    void rebuiltWorkTablesNeverReachTheShopsFile_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("insert");
        QTest::newRow("the board's") << "WrkUketuke"
                                     << "INSERT INTO WrkUketuke (WUketuke_ID) VALUES (1)";
        QTest::newRow("the visit history's") << "WrkRireki"
                                             << "INSERT INTO WrkRireki (WRireki_ID) VALUES (1)";
        QTest::newRow("the search result") << "WrkSurch"
                                           << "INSERT INTO WrkSurch (WSurch_ID) VALUES (1)";
        QTest::newRow("a pass's snapshot") << "WrkUserCountBak"
                                           << "INSERT INTO WrkUserCountBak (WUserCountBak_CntID, "
                                              "WUserCountBak_UserID) VALUES (1, 1)";
    }
    void rebuiltWorkTablesNeverReachTheShopsFile() {
        QFETCH(QString, table);
        QFETCH(QString, insert);
        DataFolder folder;
        {
            // The insert is committed first, so an empty table in the file cannot be explained by
            // a transaction still open.
            Transaction t(*gcnDB);
            gcnDB->exec(insert);
            t.commit();
        }
        const QString count = QStringLiteral("SELECT COUNT(*) FROM ") + table;
        QCOMPARE(gcnDB->scalar(count).toInt(), 1);
        // A second connection to the same path sees what the file holds, not what gcnDB keeps to
        // itself. The table must exist there too, or the count would throw.
        Connection file(gcnDB->path(), Connection::Mode::ReadOnly);
        QCOMPARE(file.scalar(count).toInt(), 0);
        // The shop's own tables are written to the file as ever.
        gcnDB->exec("INSERT INTO TblJob (Job_ID, Job_Name, Job_Sort) VALUES (1, 'a', 1)");
        // The same second connection sees this new row, which shows that the 0 above was not a
        // stale view.
        QCOMPARE(file.scalar("SELECT COUNT(*) FROM TblJob").toInt(), 1);
    }

    void openRefusesWhatIsNoDatabase() {
        DataFolder folder(false);
        QVERIFY_THROWS_EXCEPTION(DbError, Connection(folder.file("missing.mdb")));
        // SQLite can create a missing file on opening; a mistyped path must not leave an empty
        // database behind.
        QVERIFY(!QFile::exists(folder.file("missing.mdb")));
        QFile f(folder.file("jet.mdb"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The length is given because the text begins with a zero byte, which would otherwise end
        // it at once: 4 bytes and 15 letters and spaces make 19.
        f.write(QByteArray("\x00\x01\x00\x00Standard Jet DB", 19) + QByteArray(4096, 'x'));
        f.close();
        try {
            Connection c(folder.file("jet.mdb"));
            // QFAIL records the failure and returns without throwing, so the catch below cannot
            // hide it.
            QFAIL("a Jet file opened");
        } catch (const DbError& e) {
            QCOMPARE(e.code(), 26);  // not a database
        }
    }

    void schemaHoldsEveryTable() {
        DataFolder folder;
        const QStringList tables = {"TblSystem",
                                    "TblMenuItem",
                                    "TblTantou",
                                    "TblArea",
                                    "TblJob",
                                    "TblKikkake",
                                    "TblUriageCsv",
                                    "TblDaiBunrui",
                                    "TblTyuBunrui",
                                    "TblSyoBunrui",
                                    "TblMove",
                                    "tblSiiresaki",
                                    "TblUser",
                                    "TblYoyaku",
                                    "TblYoyakuMeisai",
                                    "TblKarute",
                                    "WrkUketuke",
                                    "WrkRireki",
                                    "TblUriage",
                                    "TblUriageMeisai",
                                    "TblUriageTeisei",
                                    "TblUriageTeiseiMeisai",
                                    "TblUser_log",
                                    "TblUriage_log",
                                    "TblUriageTeisei_log",
                                    "TblNebikiWariate",
                                    "WrkNebikiWariate",
                                    "TblReziBun",
                                    "TblSysRezi",
                                    "TblSurchJyouken",
                                    "WrkSurch",
                                    "WrkUserSurch",
                                    "WrkUserCount",
                                    "WrkUserCountBak",
                                    "WrkUserFirst",
                                    "WrkUserSum",
                                    "TblMail",
                                    "TblTack",
                                    "TblFamily",
                                    "tblSysPrint",
                                    "WrkResult1",
                                    "WrkResult2",
                                    "WrkResult4"};
        // Names are compared without regard to case, as SQLite itself resolves them, and a failure
        // reports the table concerned.
        for (const QString& t : tables)
            QVERIFY2(gcnDB->scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND "
                                   "name = ? COLLATE NOCASE",
                                   {t})
                             .toInt() == 1,
                     qPrintable(t));
        // A new data folder brings starting rows as well as tables; the counts from here on fail
        // if that set of rows changes.
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblSystem").toInt(), 1);
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblTyuBunrui WHERE TBunrui_DID <= 3").toInt(),
                 60);
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblUriageCsv WHERE UriageCsv_ID = 1").toInt(),
                 15);
    }
};

// Runs the tests without creating an application object, so a test added here cannot count on one.
// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(DataTest)
#include "tst_data.moc"
