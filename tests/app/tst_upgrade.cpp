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
#include "entry/billlines.h"
#include "entry/salecommit.h"
#include "reception/contracts.h"
#include "reception/frmUketuke.h"
#include "reports/analysis/salesanalysis.h"
#include "reports/ledger/nippou.h"
#include "support/heldwork.h"
#include "support/testsupport.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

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

// What a failure for room adds: a small salon's file needs about a megabyte.
const QString kRoomNeeded =
    "\r\n更新には、データベースのあるディスクに約 1 MB（データベースの約 1.3 倍）の空きが要り"
    "ます。空きを作ってから、もう一度起動してください。";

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
        ProgressLooks looks;
        // The copy's step moves its bar by the bytes written: once whole, before it is put in
        // place, the bar is past 0 with the count unchanged.
        BarLook bar(QStringLiteral("更新前のデータベースを写しています"));
        const auto faults = setFileFaults([&](FileStep step, const QString& path) {
            if (step == FileStep::Rename && path.endsWith(".before-upgrade")) {
                looks.waitUntilSeen(QStringLiteral("写しています"));
                bar.waitUntilMoved();
            }
            return 0;
        });
        QVERIFY(start());
        setFileFaults(faults);
        const QStringList& seen = looks.seen;
        QCOMPARE(seen.filter(QRegularExpression("^shown ")), seen);
        QVERIFY2(QRegularExpression("^shown データベースをこの版のルミサロに合わせています．．． "
                                    "更新前のデータベースを写しています 0/[1-9][0-9]+$")
                     .match(seen.value(0))
                     .hasMatch(),
                 qPrintable(seen.value(0)));
        QVERIFY2(bar.largest > 0, "the copy's bar did not move");
        QVERIFY(!findScreen("frmSplash"));
        releaseInstanceLock();
    }

    // A step that goes over many rows (an index made over the years of sales) moves the bar
    // within itself: held in its statement, the window shows the step, its count unchanged,
    // with the bar past the step's start, before the statement goes on.
    void theBarMovesWithinAStepWhileItsStatementHolds() {
        OldShop shop(kSchemas[0]);
        const QString line = "索引を作っています（TblYoyaku_User）";
        int step = 0;
        int total = 0;
        {
            Connection file(shop.db());
            file.exec(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                "INSERT INTO main.TblYoyaku (Yoyaku_ID, Yoyaku_User) SELECT i, i % 7 FROM n");
            const QVector<SchemaCheck::Step> steps = checkSchema(file).steps;
            while (step < steps.size() && steps[step].what != line) ++step;
            QVERIFY(step < steps.size());
            ++step;  // the copy is counted first
            total = int(steps.size()) + 3;
        }
        ScriptedMessages msgs;
        EndRecorder end;
        QStringList seen;
        QElapsedTimer waited;
        waited.start();
        bool over = false;
        // Every statement waits until the window shows the step; the step's until its bar has
        // moved, or a later line shows.
        const auto before = setLongWorkHold([&](LongWork&) {
            auto* w = findScreen("frmSplash");
            if (over || !w || !w->isVisible()) return !over && waited.elapsed() < 60000;
            const int now = controlText(w, "lblNow").toInt();
            const int value = w->findChild<QProgressBar*>("prgBar")->value();
            if (now == step && controlText(w, "lblMsg2") == line &&
                value > int(double(step) / total * 10000))
                seen << QString("moved within %1/%2").arg(now).arg(total);
            over = !seen.isEmpty() || now > step || waited.elapsed() >= 60000 ||
                   controlText(w, "lblMsg2") == "データベースを開いています";
            return !over;
        });
        QVERIFY(start());
        setLongWorkHold(before);
        QCOMPARE(seen, QStringList{QString("moved within %1/%2").arg(step).arg(total)});
        QCOMPARE(msgs.texts(), QStringList());
        QCOMPARE(checkSchema(*gcnDB).state, SchemaCheck::Current);
        releaseInstanceLock();
    }

    // A used shop's work tables hold its last search and lists, which the screens'
    // connection copies for the run: read only after the upgrade, under its window, never
    // before the window shows.
    void theUsedWorkTablesAreReadUnderTheWindow() {
        OldShop shop(kSchemas[0]);
        {
            Connection file(shop.db());
            file.exec(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                "INSERT INTO main.WrkSurch (WSurch_ID, WSurch_Name) SELECT i, 'x' FROM n");
        }
        ScriptedMessages msgs;
        EndRecorder end;
        HeldWork held;
        held.line = QStringLiteral("データベースを開いています");
        QVERIFY(start());
        QCOMPARE(held.seen,
                 (QStringList{"shown データベースをこの版のルミサロに合わせています．．． "
                              "データベースを開いています",
                              "busy pointer"}));
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM WrkSurch").toInt(), 500);
        QCOMPARE(msgs.texts(), QStringList());
        releaseInstanceLock();
    }

    void laterFilesAreRefusedUnopened_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("told");
        QTest::newRow("a higher mark")
            << QString("PRAGMA application_id = %1")
                   .arg((kSchemaMark << 16) | (shippedSchema().level + 1))
            << "このデータベースは、より新しい版のルミサロで使われています。";
        QTest::newRow("another program's mark") << "PRAGMA application_id = 123"
                                                << "ルミサロのデータベースではありません。";
        QTest::newRow("a shop table missing")
            << "DROP TABLE TblKarute"
            << "データベースの形が、この版のルミサロと合いません（TblKarute の表がありません）";
        QTest::newRow("a shop table without a column the program reads")
            << "DROP TABLE TblKarute; CREATE TABLE TblKarute (Karute_UriageID INTEGER)"
            << "データベースの形が、この版のルミサロと合いません（TblKarute に Karute_User の列が"
               "ありません）";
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

    void theShopsOwnObjectsAreKept_data() {
        QTest::addColumn<QString>("schema");
        QTest::newRow("an earlier version's file") << QString(kSchemas[0]);
        QTest::newRow("today's file, a work table changed by hand") << QString();
    }
    // A table, columns, an index, a view and triggers the shop added to its file are its
    // own: the upgrade keeps them, an index on a work table it replaces is made again, and
    // no start takes them for a later version's. The shop's columns ride along the saves.
    void theShopsOwnObjectsAreKept() {
        QFETCH(QString, schema);
        std::unique_ptr<OldShop> old;
        std::unique_ptr<TestFolder> folder;
        QString db;
        if (schema.isEmpty()) {
            folder = std::make_unique<TestFolder>();
            fillSalon();
            // The same table in other words than the schema's: the program's, replaced.
            const QString wrk =
                gcnDB->scalar("SELECT sql FROM sqlite_master WHERE name = 'WrkRireki'").toString();
            // main.: the connection works on its own copies of the work tables.
            gcnDB->execScript("DROP TABLE main.WrkRireki; " +
                              QString(wrk).replace("WrkRireki (", "main.WrkRireki(") + ";");
            db = laterFile(*folder, "");
        } else {
            old = std::make_unique<OldShop>(schema);
            db = old->db();
        }
        {
            Connection shop(db);
            shop.execScript(
                "CREATE TABLE TblOmise (Omise_ID INTEGER PRIMARY KEY, Omise_Memo TEXT);"
                "INSERT INTO TblOmise VALUES (1, 'メモ');"
                "ALTER TABLE TblUser ADD COLUMN User_Omise TEXT DEFAULT '常連';"
                "ALTER TABLE TblNebikiWariate ADD COLUMN Nebiki_Omise INTEGER DEFAULT 7;"
                "CREATE INDEX TblUser_Omise ON TblUser (User_Omise);"
                "CREATE INDEX main.WrkRireki_Omise ON WrkRireki (WRireki_Date);"
                "CREATE VIEW OmiseUriage AS SELECT Uriage_User, COUNT(*) AS n FROM TblUriage "
                "GROUP BY Uriage_User;"
                "CREATE TRIGGER TblUriage_Omise AFTER INSERT ON TblUriage BEGIN UPDATE TblOmise "
                "SET Omise_Memo = 'sold' WHERE Omise_ID = 1; END;");
        }
        auto shopsOwn = [](Connection& c) {
            return rowsOf(c, "(SELECT type, name, tbl_name, sql FROM sqlite_master WHERE name IN "
                             "('TblOmise', 'TblUser_Omise', 'WrkRireki_Omise', 'OmiseUriage', "
                             "'TblUriage_Omise') ORDER BY name)") +
                   '\n' + rowsOf(c, "TblOmise") + '\n' +
                   rowsOf(c, "(SELECT User_ID, User_Omise FROM TblUser ORDER BY User_ID)");
        };
        QString before;
        {
            Connection c(db);
            before = shopsOwn(c);
        }
        QVERIFY(before.contains("WrkRireki_Omise"));
        ScriptedMessages msgs;
        EndRecorder end;
        for (int run = 1; run <= 2; ++run) {
            QVERIFY(start());
            QCOMPARE(msgs.texts(), QStringList());
            QCOMPARE(end.count, 0);
            QCOMPARE(checkSchema(*gcnDB).state, SchemaCheck::Current);
            QCOMPARE(shopsOwn(*gcnDB), before);
            QCOMPARE(figuresOffTheRecount(*gcnDB), 0);
        }
        QCOMPARE(gcnDB->scalar("SELECT sql FROM sqlite_master WHERE name = 'WrkRireki'").toString(),
                 [] {
                     for (const SchemaObject& o : shippedSchema().objects)
                         if (o.name == "WrkRireki") return o.sql;
                     return QString();
                 }());
        addSale({.id = 20, .user = 1});
        QCOMPARE(gcnDB->scalar("SELECT Omise_Memo FROM TblOmise").toString(), QString("sold"));
        gcnDB->exec("INSERT INTO TblNebikiWariate (Nebiki_TenpoCD, Nebiki_UriageID, "
                    "Nebiki_MotoMID, Nebiki_SakiMID, Nebiki_DaiID, Nebiki_Kingaku, Nebiki_Tax) "
                    "VALUES (1, 20, 1, 0, 1, 100, 10)");
        loadWorkAllocations(*gcnDB, 1, 20);
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM WrkNebikiWariate").toInt(), 1);
        (void)commitSale(*gcnDB, {.shop = 1, .sale = 20, .now = QDateTime(kDay2, QTime(20, 0))});
        QCOMPARE(gcnDB
                     ->scalar("SELECT Nebiki_Kingaku || ' ' || Nebiki_Omise FROM "
                              "TblNebikiWariate WHERE Nebiki_UriageID = 20")
                     .toString(),
                 QString("100 7"));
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

    // A failed copy beside the file stops the upgrade before its first write: told with the
    // room the upgrade needs, the file as it was, the program not started. The copy an
    // earlier upgrade left went first, to make room.
    void aFullDiskIsToldAndTheFileStays() {
        OldShop shop(kSchemas[0]);
        writeFile(beforeUpgradeCopy(shop.db()), "an earlier upgrade's copy");
        ScriptedMessages msgs;
        EndRecorder end;
        (void)setFileFaults(
            [](FileStep step, const QString&) { return step == FileStep::Write ? ENOSPC : 0; });
        QVERIFY(!start());
        (void)setFileFaults(nullptr);
        QCOMPARE(msgs.texts(),
                 QStringList{"データベースをこの版のルミサロに合わせられませんでした。データベース"
                             "は元のままです。\r\nディスクの空き容量が不足しています。\r\n" +
                             beforeUpgradeCopy(shop.db()) + kRoomNeeded + "\r\n" + shop.db()});
        QCOMPARE(readFile(shop.db()), shop.oldBytes);
        QCOMPARE(readFile(beforeUpgradeCopy(shop.db())), QByteArray("<missing>"));
        QCOMPARE(end.count, 1);
        releaseInstanceLock();
    }

    // The database refusing the upgrade's last write for room: rolled back, its copy
    // removed, the room told; SQLite's words after the shop's.
    void aFullDiskAtTheDatabaseRemovesTheCopy() {
        int writes = 0;
        {
            OldShop probe(kSchemas[0]);
            StatementFaults count;
            QVERIFY(upgradeDatabase(probe.db()).ok);
            writes = count.seen;
        }
        OldShop shop(kSchemas[0]);
        StatementFaults faults;
        faults.failAt(writes);
        const UpgradeResult r = upgradeDatabase(shop.db());
        QVERIFY(faults.fired);
        QVERIFY(!r.ok);
        QCOMPARE(upgradeFailedText(shop.db(), r),
                 "データベースをこの版のルミサロに合わせられませんでした。データベースは元のまま"
                 "です。\r\nディスクの空き容量が不足しています。（database or disk is full）" +
                     kRoomNeeded + "\r\n" + shop.db());
        QCOMPARE(readFile(shop.db()), shop.oldBytes);
        QCOMPARE(readFile(beforeUpgradeCopy(shop.db())), QByteArray("<missing>"));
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
