// A shop's database made by an earlier version: brought up to today's schema at start-up,
// with the same figures as a file made today from the same rows; a file of a later version
// refused; the kept figures right through a walk-in's re-settlement; every index a query
// names brought in. The faults on the way are swept in tst_filesweep.
#include "app/frmMain.h"
#include "app/oldshop.h"
#include "app/schemaupgrade.h"
#include "app/startup.h"
#include "common/services.h"
#include "common/widgets.h"
#include "customers/userrecord.h"
#include "reception/contracts.h"
#include "reception/frmUketuke.h"
#include "reports/analysis/salesanalysis.h"
#include "reports/ledger/nippou.h"
#include "support/testsupport.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace oldshop;

namespace {

bool start() {
    releaseInstanceLock();
    gcnDB.reset();
    frmMain menu;
    return startUp(menu);
}

QString rowsOf(Connection& db, const QString& table) {
    const Recordset rs = db.query(QStringLiteral("SELECT * FROM %1").arg(table));
    QStringList out;
    for (int r = 0; r < rs.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rs.columnCount(); ++c) cells << rs.value(r, c).toString();
        out << cells.join('|');
    }
    return out.join('\n');
}

QString numbers(const auto& values) {
    QStringList out;
    for (double v : values) out << QString::number(v);
    return out.join(',');
}

// What the screens show of the salon, through their rules: the board of each day and its
// totals, the customer screen's visits, the search's figures (the kept ones), the daily
// report of both days and the sales summaries.
QString salonFigures(Connection& db) {
    QStringList out;
    for (const QDate& day : {kDay1, kDay2}) {
        buildUketuke(db, 1, day);
        const DayTotals t = dayTotals(db, 1, day);
        out << "board " + rowsOf(db, "WrkUketuke ORDER BY WUketuke_Sort") +
                   QString(" %1 %2 %3 %4").arg(t.raiten).arg(t.uriage).arg(t.gjyutu).arg(t.syouhin);
    }
    for (int id : {1, 2, 3}) {
        const auto u = loadUser(db, 1, id, kDay2);
        out << "customer " + (u ? u->visits + ' ' + u->first + ' ' + u->lastVisit : "-");
    }
    out << "kept " + rowsOf(db, "TblUserRaiten ORDER BY URaiten_TenpoCD, URaiten_User");
    const NippouRun n = runNippou(db, 1, kDay1, kDay2, kDay1, NippouOptions{},
                                  readNippouSettings(db, NippouSettings{}));
    for (const typNippou& d : n.days)
        out << "daily " + numbers(d.Kingaku) + ' ' + numbers(d.Ninzuu) + ' ' + numbers(d.Komi);
    const SalesPeriod period{kDay1, kDay2};
    fillCategorySummary(db, 1, 1, period, true);
    out << "category " + rowsOf(db, "WrkResult1 ORDER BY rowid");
    fillPeriodSummary(db, 1, PeriodMode::Day, period, false);
    out << "period " + rowsOf(db, "WrkResult2 ORDER BY rowid");
    fillStaffSummary(db, 1, period, StaffOptions{});
    out << "staff " + rowsOf(db, "WrkResult2 ORDER BY rowid");
    return out.join('\n');
}

// A file made today, changed as a later version might have, closed.
QString laterFile(TestFolder& folder, const QString& change) {
    gcnDB->execScript(change);
    gcnDB.reset();
    return folder.file("Lumisalo.mdb");
}

}  // namespace

class UpgradeTest : public QObject {
    Q_OBJECT
private slots:
    void everyEarlierSchemaComesUpToToday_data() {
        QTest::addColumn<QString>("schema");
        for (const char* s : kSchemas) QTest::newRow(s) << QString(s);
    }
    // Start-up copies the file beside itself and brings it up to today's schema: the same
    // objects and rows as a file made today, the kept figures as counted from the sales,
    // and the same figures on every screen. The next start finds nothing to do.
    void everyEarlierSchemaComesUpToToday() {
        QFETCH(QString, schema);
        OldShop shop(schema);
        {
            Connection old(shop.db(), Connection::Mode::ReadOnly);
            QCOMPARE(checkSchema(old).state, SchemaCheck::Older);
        }
        ScriptedMessages msgs;
        EndRecorder end;
        QVERIFY(start());
        QCOMPARE(msgs.texts(), QStringList());
        QCOMPARE(schemaOf(*gcnDB), shop.today.schema);
        QCOMPARE(sortedDump(*gcnDB), shop.today.rows);
        QCOMPARE(figuresOffTheRecount(*gcnDB), 0);
        QCOMPARE(readFile(beforeUpgradeCopy(shop.db())), shop.oldBytes);
        const QString figures = salonFigures(*gcnDB);
        {
            Connection today(shop.todayDir.filePath("today.mdb"));
            QCOMPARE(figures, salonFigures(today));
        }
        QCOMPARE(checkSchema(*gcnDB).state, SchemaCheck::Current);
        QVERIFY(plainlyCurrent(*gcnDB));
        QVERIFY(start());
        QCOMPARE(readFile(beforeUpgradeCopy(shop.db())), shop.oldBytes);
        releaseInstanceLock();
    }

    // The board, which read the kept figures and a speed index no first file had, opens on
    // the oldest file once it is upgraded and lists the day's visits.
    void theBoardOpensOnTheOldestFileUpgraded() {
        OldShop shop(kSchemas[0]);
        ScriptedMessages msgs;
        EndRecorder end;
        QVERIFY(start());
        const auto clock = setClock([] { return QDateTime(kDay1, QTime(18, 0)); });
        auto* board = new frmUketuke;
        board->showModeless();
        QStringList rows;
        for (int r = 1; r <= 4; ++r)
            rows << controlText(board, frmUketukeContract::lblID, r) + " " +
                        controlText(board, frmUketukeContract::lblName, r);
        QCOMPARE(rows, (QStringList{"3 ", "2 田中 一郎", "1 山田 花子", " "}));
        QCOMPARE(msgs.texts(), QStringList());
        setClock(clock);
        releaseInstanceLock();
    }

    // The progress window is on the screen, drawn as it stands, while a step of the upgrade
    // holds (the copy beside the file), saying which step of how many.
    void theProgressWindowIsOnTheScreenWhileAStepHolds() {
        OldShop shop(kSchemas[0]);
        ScriptedMessages msgs;
        EndRecorder end;
        const auto faults = setFileFaults([&](FileStep step, const QString& path) {
            if (step == FileStep::Rename && path.endsWith(".before-upgrade")) QThread::msleep(500);
            return 0;
        });
        ProgressLooks looks;
        QVERIFY(start());
        setFileFaults(faults);
        const QStringList& seen = looks.seen;
        QCOMPARE(seen.filter(QRegularExpression("^shown ")), seen);
        QVERIFY2(QRegularExpression("^shown データベースをこの版のルミサロに合わせています．．． "
                                    "更新前のデータベースを写しています 0/[1-9][0-9]+$")
                     .match(seen.value(0))
                     .hasMatch(),
                 qPrintable(seen.value(0)));
        QVERIFY(!findScreen("frmSplash"));
        releaseInstanceLock();
    }

    void laterFilesAreRefusedUnopened_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("told");
        const QString newer = "より新しい版";
        QTest::newRow("a higher mark")
            << QString("PRAGMA application_id = %1")
                   .arg((kSchemaMark << 16) | (shippedSchema().level + 1))
            << newer;
        QTest::newRow("an index this version does not know")
            << "CREATE INDEX TblUser_Later ON TblUser (User_Name)" << newer;
        QTest::newRow("a trigger this version does not know")
            << "CREATE TRIGGER TblUser_Later AFTER DELETE ON TblUser BEGIN SELECT 1; END" << newer;
        QTest::newRow("a table this version does not know")
            << "CREATE TABLE TblLater (Later_ID INTEGER)" << newer;
        QTest::newRow("a column this version does not know")
            << "ALTER TABLE TblUser ADD COLUMN User_Later INTEGER" << newer;
        QTest::newRow("another program's mark") << "PRAGMA application_id = 123"
                                                << "ルミサロのデータベースではありません。";
        QTest::newRow("a shop table missing") << "DROP TABLE TblKarute"
                                              << "ルミサロのデータベースではありません。";
        QTest::newRow("a shop table without a column the program reads")
            << "DROP TABLE TblKarute; CREATE TABLE TblKarute (Karute_UriageID INTEGER)"
            << "データベースの形が、この版のルミサロと合いません（TblKarute.Karute_User）";
    }
    // Told in the shop's words; the file and its folder are left exactly as they were.
    void laterFilesAreRefusedUnopened() {
        QFETCH(QString, change);
        QFETCH(QString, told);
        TestFolder folder;
        QVERIFY(plainlyCurrent(*gcnDB));
        const QString db = laterFile(folder, change);
        const QByteArray bytes = readFile(db);
        ScriptedMessages msgs;
        EndRecorder end;
        QVERIFY(!start());
        QCOMPARE(end.count, 1);
        QCOMPARE(msgs.texts().size(), 1);
        QVERIFY2(msgs.texts()[0].contains(told), qPrintable(msgs.texts()[0]));
        QCOMPARE(readFile(db), bytes);
        QCOMPARE(readFile(beforeUpgradeCopy(db)), QByteArray("<missing>"));
        releaseInstanceLock();
    }

    // A work table is the program's own: one missing from a file is made again, and the
    // board builds in its copy for the run as on any file.
    void aMissingWorkTableIsMadeAgain() {
        TestFolder folder;
        fillSalon();
        laterFile(folder, "DROP TABLE WrkUketuke");
        ScriptedMessages msgs;
        EndRecorder end;
        QVERIFY(start());
        QCOMPARE(msgs.texts(), QStringList());
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM main.sqlite_master WHERE name = 'WrkUketuke'")
                     .toInt(),
                 1);
        buildUketuke(*gcnDB, 1, kDay1);
        QCOMPARE(dayTotals(*gcnDB, 1, kDay1).raiten, 3);
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM main.WrkUketuke").toInt(), 0);
        releaseInstanceLock();
    }

    // A failed copy beside the file stops the upgrade before its first write: told, the
    // file as it was, the program not started.
    void aFullDiskIsToldAndTheFileStays() {
        OldShop shop(kSchemas[0]);
        ScriptedMessages msgs;
        EndRecorder end;
        (void)setFileFaults(
            [](FileStep step, const QString&) { return step == FileStep::Write ? ENOSPC : 0; });
        QVERIFY(!start());
        (void)setFileFaults(nullptr);
        QCOMPARE(msgs.texts(),
                 QStringList{"データベースをこの版のルミサロに合わせられませんでした。データベース"
                             "は元のままです。\r\nディスクの空き容量が不足しています。\r\n" +
                             beforeUpgradeCopy(shop.db()) + "\r\n" + shop.db()});
        QCOMPARE(readFile(shop.db()), shop.oldBytes);
        QCOMPARE(end.count, 1);
        releaseInstanceLock();
    }

    // Member 0 keeps no figures; a sale settled again, moved from a walk-in to a member and
    // back, or from a member to a walk-in, leaves every kept figure as the sales count it.
    void aWalkInsResettlementKeepsTheFigures() {
        TestFolder folder;
        fillSalon();
        QCOMPARE(figuresOffTheRecount(*gcnDB), 0);
        const char* const steps[] = {
            "UPDATE TblUriage SET Uriage_Goukei1 = 3500, Uriage_Tax1 = 350 WHERE Uriage_ID = 3",
            "UPDATE TblUriage SET Uriage_User = 2 WHERE Uriage_ID = 3",
            "UPDATE TblUriage SET Uriage_User = 0 WHERE Uriage_ID = 3",
            "UPDATE TblUriage SET Uriage_User = 0 WHERE Uriage_ID = 1",
            "UPDATE TblUriage SET Uriage_Rezi = NULL WHERE Uriage_ID = 7",
            "UPDATE TblUriage SET Uriage_User = 1, Uriage_Rezi = 1 WHERE Uriage_ID = 7",
        };
        for (const char* sql : steps) {
            gcnDB->exec(sql);
            QVERIFY2(figuresOffTheRecount(*gcnDB) == 0, sql);
        }
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblUserRaiten WHERE URaiten_User = 0").toInt(),
                 0);
        QCOMPARE(gcnDB->scalar("SELECT URaiten_Uriage FROM TblUserRaiten WHERE URaiten_User = 1")
                     .toInt(),
                 2);
    }

    // A query may force its plan with INDEXED BY only on an index the upgrade brings in.
    void everyIndexAQueryNamesIsBroughtIn() {
        QStringList indexes;
        for (const SchemaObject& o : shippedSchema().objects)
            if (o.type == "index") indexes << o.name;
        QStringList named;
        QDirIterator it(LUMISALO_TESTS_DIR "/../src", {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        // A literal broken over lines is joined first.
        const QRegularExpression joins("\"\\s*\\n\\s*(QStringLiteral\\()?\"");
        const QRegularExpression indexed("INDEXED\\s+BY\\s+(\\w+)");
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll()).replace(joins, QString());
            for (auto m = indexed.globalMatch(text); m.hasNext();) named << m.next().captured(1);
        }
        QVERIFY(named.size() > 10);
        for (const QString& name : named) QVERIFY2(indexes.contains(name), qPrintable(name));
    }

    // A change to the program's objects in db/schema.sql raises the mark at its end and adds
    // the schema before it to tests/app/schemas (and to the list in oldshop.h), so that the
    // upgrade from it is tested; then this table takes the new level and its fingerprint.
    void theSchemaChangesWithItsMark() {
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (const SchemaObject& o : shippedSchema().objects) h.addData(o.sql.toUtf8());
        const QByteArray fingerprint = h.result().toHex().left(12);
        const QList<QPair<int, QByteArray>> levels{{1, "e2fbceff0359"}};
        QCOMPARE(QPair(shippedSchema().level, fingerprint), levels.last());
    }
};

QTEST_MAIN(UpgradeTest)
#include "tst_upgrade.moc"
