// The database layer: bound values, typed reads, the snapshot and transactions.
#include "common/globals.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"
#include "support/rulesupport.h"

#include <QFile>
#include <QTest>

class DataTest : public QObject {
    Q_OBJECT
private slots:
    void typedValuesRoundTrip() {
        DataFolder folder;
        Connection& db = *gcnDB;
        db.exec("INSERT INTO TblMove (Move_TenpoCD, Move_ID, Move_Date, Move_DeiriF, Move_Count) "
                "VALUES (?, ?, ?, ?, ?)",
                {1, 7, QDate(2026, 12, 15), true, 3});
        QCOMPARE(db.scalar("SELECT Move_DeiriF FROM TblMove").toBool(), true);
        QCOMPARE(
            db.scalar("SELECT typeof(Move_DeiriF) || ':' || Move_DeiriF FROM TblMove").toString(),
            QStringLiteral("integer:-1"));
        QCOMPARE(db.scalar("SELECT Move_Date FROM TblMove").toDate(), QDate(2026, 12, 15));
        QCOMPARE(db.scalar("SELECT Move_Date || '' FROM TblMove").toString(),
                 QStringLiteral("2026-12-15"));
        db.exec("UPDATE TblMove SET Move_Date = ?", {QDateTime(QDate(2026, 1, 2), QTime(9, 5, 7))});
        QCOMPARE(db.scalar("SELECT Move_Date FROM TblMove").toDateTime(),
                 QDateTime(QDate(2026, 1, 2), QTime(9, 5, 7)));
        QVERIFY(db.scalar("SELECT Move_TID FROM TblMove").isNull());
    }

    void typedTextStaysText() {
        DataFolder folder;
        // A bound text is never SQL, whatever it holds.
        const QString evil = QStringLiteral("x'); DROP TABLE TblJob; --");
        gcnDB->exec("INSERT INTO TblJob (Job_ID, Job_Name, Job_Sort) VALUES (?, ?, ?)",
                    {1, evil, 1});
        QCOMPARE(gcnDB->scalar("SELECT Job_Name FROM TblJob WHERE Job_ID = 1").toString(), evil);
    }

    void recordsetFindSortBookmark() {
        DataFolder folder;
        Recordset rs = gcnDB->query("SELECT * FROM TblMenuItem WHERE SwitchboardID = ?", {1});
        QCOMPARE(rs.recordCount(), 6);
        QVERIFY(rs.findEqual("itemnumber", 3));  // names without regard to case
        QCOMPARE(rs["ItemText"].toString(), QStringLiteral("集計表・グラフ"));
        const int mark = rs.bookmark();
        QVERIFY(!rs.findEqual("ItemNumber", 2));  // forward only
        QVERIFY(rs.eof());
        rs.sort("ItemNumber DESC");
        rs.moveFirst();
        QCOMPARE(rs["ItemNumber"].toInt(), 5);
        rs.gotoBookmark(mark);
        QCOMPARE(rs["ItemNumber"].toInt(), 3);
        QVERIFY_THROWS_EXCEPTION(DbError, rs["NoSuchColumn"]);
    }

    void recordsetUpdateWritesByKey() {
        DataFolder folder;
        Recordset rs =
            gcnDB->query("SELECT * FROM TblTyuBunrui WHERE TBunrui_DID = 1 ORDER BY TBunrui_TID");
        rs.findEqual("TBunrui_TID", 2);
        rs.update(*gcnDB, "TblTyuBunrui", {"TBunrui_DID", "TBunrui_TID"}, "TBunrui_Name",
                  "新しい名前");
        QCOMPARE(rs["TBunrui_Name"].toString(), QStringLiteral("新しい名前"));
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
            Transaction t(*gcnDB);
            gcnDB->exec("INSERT INTO TblJob (Job_ID, Job_Name, Job_Sort) VALUES (1, 'a', 1)");
            gcnDB->exec(
                "INSERT INTO TblJob (Job_ID, Job_Name, Job_Sort) VALUES (1, 'b', 2)");  // key clash
            t.commit();
        } catch (const DbError& e) {
            QCOMPARE(e.code(), 19);  // constraint
        }
        QCOMPARE(count(), 0);
        QVERIFY(!gcnDB->inTransaction());
        {
            Transaction outer(*gcnDB);
            gcnDB->exec("INSERT INTO TblJob (Job_ID, Job_Name, Job_Sort) VALUES (1, 'a', 1)");
            {
                Transaction inner(*gcnDB);  // a savepoint
                gcnDB->exec("INSERT INTO TblJob (Job_ID, Job_Name, Job_Sort) VALUES (2, 'b', 2)");
            }
            outer.commit();
        }
        QCOMPARE(count(), 1);
    }

    void openRefusesWhatIsNoDatabase() {
        DataFolder folder(false);
        QVERIFY_THROWS_EXCEPTION(DbError, Connection(folder.file("missing.mdb")));
        QVERIFY(!QFile::exists(folder.file("missing.mdb")));
        QFile f(folder.file("jet.mdb"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x00\x01\x00\x00Standard Jet DB", 19) + QByteArray(4096, 'x'));
        f.close();
        try {
            Connection c(folder.file("jet.mdb"));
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
        for (const QString& t : tables)
            QVERIFY2(gcnDB->scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND "
                                   "name = ? COLLATE NOCASE",
                                   {t})
                             .toInt() == 1,
                     qPrintable(t));
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblSystem").toInt(), 1);
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblTyuBunrui WHERE TBunrui_DID <= 3").toInt(),
                 60);
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblUriageCsv WHERE UriageCsv_ID = 1").toInt(),
                 15);
    }
};

QTEST_APPLESS_MAIN(DataTest)
#include "tst_data.moc"
