// The generated salon: a small one is whole, repeatable by its seed, consistent as
// the program writes its rows, and read by the program's own readers without error.
#include "catalogue/classtabs.h"
#include "catalogue/productstock.h"
#include "common/globals.h"
#include "common/money.h"
#include "data/connection.h"
#include "settings/csvexport.h"
#include "settings/systemrecord.h"
#include "settings/tantoumodel.h"
#include "support/rulesupport.h"

#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// Answers an empty text on success and the tool's error output otherwise, so a QCOMPARE with
// QString() prints the reason for a failure.
QString makeSalon(const QString& path, const QString& seed) {
    // A file left from before must not pass for this run's result.
    QFile::remove(path);
    QProcess p;
    // The tool's path and the database folder are string macros from the build. The counts
    // expected below, such as 300 customers and 3000 sales, belong to the scale 0.01 and change
    // with it.
    p.start(QStringLiteral(LUMISALO_MKSALON),
            {"--scale", "0.01", "--seed", seed, path, LUMISALO_DB_DIR "/schema.sql",
             LUMISALO_DB_DIR "/shipped.sql"});
    // The suffix keeps the answer from being empty when the tool fails without a word, or does not
    // start at all.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString::fromUtf8(p.readAllStandardError()) + QStringLiteral(" (failed)");
    return {};
}

}  // namespace

// The salon of seed 7 is made once, and the tests read it through the shared m_db; further salons
// go to files of their own. If initTestCase() fails, Qt Test runs none of the test functions.
class MkSalonTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Connection> m_db;

private slots:
    void initTestCase() {
        m_path = m_dir.filePath("Lumisalo.mdb");
        QCOMPARE(makeSalon(m_path, "7"), QString());
        m_db = std::make_unique<Connection>(m_path);
    }
    // Closes the database before m_dir removes the folder that holds it.
    void cleanupTestCase() { m_db.reset(); }

    // The files are compared byte by byte, so anything that varies between runs, such as the time
    // of day, would show. The salon of seed 8 must differ, or the seed would have no effect.
    void wholeAndRepeatable() {
        QCOMPARE(m_db->scalar("PRAGMA integrity_check").toString(), QString("ok"));
        QCOMPARE(makeSalon(m_dir.filePath("again.mdb"), "7"), QString());
        QCOMPARE(readFile(m_dir.filePath("again.mdb")), readFile(m_path));
        QCOMPARE(makeSalon(m_dir.filePath("other.mdb"), "8"), QString());
        QVERIFY(readFile(m_dir.filePath("other.mdb")) != readFile(m_path));
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM TblUser WHERE User_ID <> 0").toInt(), 300);
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM TblUriage").toInt(), 3000);
    }

    // Each statement counts the rows that break a rule the program keeps.
    void rowsAsTheProgramWritesThem_data() {
        QTest::addColumn<QString>("sql");
        // GLOB matches the whole text, so a date without its time counts as a broken row.
        const char* iso =
            "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'";
        QTest::newRow("sale dates ISO")
            << QString("SELECT COUNT(*) FROM TblUriage WHERE Uriage_Date NOT GLOB %1").arg(iso);
        QTest::newRow("first visits ISO days")
            << "SELECT COUNT(*) FROM TblUser WHERE User_First IS NOT NULL AND User_First NOT GLOB "
               "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'";
        // A NULL birth is not counted, because NULL NOT GLOB gives NULL and WHERE drops the row.
        QTest::newRow("birth texts") << "SELECT COUNT(*) FROM TblUser WHERE User_Birth NOT GLOB "
                                        "'[0-9][0-9][0-9][0-9]/[0-9][0-9]/[0-9][0-9]'";
        QTest::newRow("yes and no as -1 and 0")
            << "SELECT (SELECT COUNT(*) FROM WrkUketuke WHERE WUketuke_Rireki NOT IN (-1, 0) OR "
               "WUketuke_Karute NOT IN (-1, 0)) + (SELECT COUNT(*) FROM TblMove WHERE Move_DeiriF "
               "NOT IN (-1, 0)) + (SELECT COUNT(*) FROM TblSystem WHERE System_GTaxK NOT IN (-1, "
               "0))";
        // Two treatments at 3000 (class 1) and one product at 1500 (class 2) need Goukei1 7500,
        // Goukei2 6000 and Goukei3 1500. TOTAL gives 0 where a class has no lines, while SUM would
        // give NULL. IS NOT compares NULLs as values, so a settled sale without lines is counted
        // as broken too.
        QTest::newRow("sale totals are its lines")
            << "SELECT COUNT(*) FROM TblUriage U WHERE Uriage_Rezi IS NOT NULL AND "
               "(Uriage_Goukei1, Uriage_Tax1, Uriage_Goukei2, Uriage_Goukei3) IS NOT "
               "(SELECT SUM(UMeisai_Kosuu * UMeisai_Kingaku), SUM(UMeisai_Kosuu * UMeisai_Tax), "
               "TOTAL(CASE WHEN UMeisai_DID = 1 THEN UMeisai_Kosuu * UMeisai_Kingaku END), "
               "TOTAL(CASE WHEN UMeisai_DID = 2 THEN UMeisai_Kosuu * UMeisai_Kingaku END) "
               "FROM TblUriageMeisai M WHERE M.UMeisai_TenpoCD = U.Uriage_TenpoCD AND "
               "M.UMeisai_ID = U.Uriage_ID)";
        QTest::newRow("received sales have no lines")
            << "SELECT COUNT(*) FROM TblUriage U JOIN TblUriageMeisai M ON M.UMeisai_ID = "
               "U.Uriage_ID WHERE U.Uriage_Rezi IS NULL";
        // Nebiki_MotoMID is one less than the line number it refers to: 2 means the line with
        // Renban 3. That line must be of class 3, and its quantity times its amount must equal the
        // sum of its allocations.
        QTest::newRow("allocations share out their discount")
            << "SELECT COUNT(*) FROM (SELECT N.Nebiki_UriageID, N.Nebiki_MotoMID, "
               "SUM(N.Nebiki_Kingaku) AS K FROM TblNebikiWariate N GROUP BY 1, 2) A JOIN "
               "TblUriageMeisai M ON M.UMeisai_ID = A.Nebiki_UriageID AND M.UMeisai_Renban = "
               "A.Nebiki_MotoMID + 1 WHERE A.K <> M.UMeisai_Kosuu * M.UMeisai_Kingaku OR "
               "M.UMeisai_DID <> 3";
        QTest::newRow("every line's staff has a row")
            << "SELECT COUNT(*) FROM TblUriageMeisai WHERE UMeisai_Tantou NOT IN (SELECT "
               "Tantou_ID FROM TblTantou)";
        // ID 100 must stay unused, and the IDs from 1 to 99 are not looked at here.
        QTest::newRow("former staff from 101, sorted by ID")
            << "SELECT COUNT(*) FROM TblTantou WHERE Tantou_ID = 100 OR (Tantou_ID > 100 AND "
               "Tantou_Sort <> Tantou_ID)";
        // Log rows that share a UriageLog_ID count once, so the comparison is by sale and not by
        // row.
        QTest::newRow("one journal entry per settled sale")
            << "SELECT (SELECT COUNT(*) FROM TblUriage WHERE Uriage_Rezi IS NOT NULL) - "
               "(SELECT COUNT(DISTINCT UriageLog_ID) FROM TblUriage_log)";
        QTest::newRow("the counter is the last sale")
            << "SELECT (SELECT MAX(Uriage_ID) FROM TblUriage) - System_UriageID FROM TblSystem";
        // The last day is that of the latest sale in the file, not today, so the result does not
        // depend on when the test runs.
        QTest::newRow("the board holds the last day")
            << "SELECT COUNT(*) FROM TblUriage WHERE substr(Uriage_Date, 1, 10) = (SELECT "
               "substr(MAX(Uriage_Date), 1, 10) FROM TblUriage) AND Uriage_ID NOT IN (SELECT "
               "WUketuke_ID FROM WrkUketuke)";
        // A Family_UserName1 of 山田 needs the Family_Name 山田家.
        QTest::newRow("joint names of one family")
            << "SELECT COUNT(*) FROM TblFamily F JOIN TblUser U ON U.User_ID = F.Family_User "
               "WHERE U.User_RenmeiF <> 1 OR F.Family_Name <> F.Family_UserName1 || '家'";
    }
    void rowsAsTheProgramWritesThem() {
        QFETCH(QString, sql);
        QCOMPARE(m_db->scalar(sql).toLongLong(), 0);
    }

    // Recomputes the tax of every line with the program's own itemTax(). Amount and tax are both
    // per piece, as the totals above multiply each by the quantity, so the quantity plays no part
    // here.
    void taxesAtTheRateOfTheDay() {
        Cursor c(*m_db,
                 "SELECT M.UMeisai_Kingaku, M.UMeisai_Tax, substr(U.Uriage_Date, 1, 10), "
                 "M.UMeisai_DID FROM TblUriageMeisai M JOIN TblUriage U ON U.Uriage_TenpoCD = "
                 "M.UMeisai_TenpoCD AND U.Uriage_ID = M.UMeisai_ID");
        QSet<qint64> rates;
        int lines = 0;
        while (c.next()) {
            const QDate day = QDate::fromString(c.value(2).toString(), Qt::ISODate);
            // The day of a change already takes the new rate: 2014-03-31 gives 500 and 2014-04-01
            // gives 800.
            const qint64 rate = day < QDate(2014, 4, 1)    ? 500
                                : day < QDate(2019, 10, 1) ? 800
                                                           : 1000;
            rates << rate;
            QCOMPARE(c.value(1).toLongLong(), itemTax(c.value(0).toLongLong(), rate, -1, 0));
            ++lines;
        }
        // Without this, a salon whose sales all fell in one period would pass.
        QCOMPARE(rates, (QSet<qint64>{500, 800, 1000}));
        // A cursor that found nothing would pass the loop unchecked. More than 9000 lines over
        // 3000 sales means above three a sale on average.
        QVERIFY(lines > 9000);
    }

    void theProgramReadsIt() {
        loadSettingsValues(*m_db);
        QCOMPARE(giTenpoCD, qint16(1));
        QCOMPARE(gsFreeName[1], QString("血液型"));

        const TantouSlots staff = loadTantouSlots(*m_db, 1);
        int current = 0;
        // A slot with ID 0 is empty.
        for (int s = 1; s <= 99; ++s) current += staff[s].ID != 0;
        QCOMPARE(current, 14);
        QCOMPARE(nextFormerStaffId(*m_db, 1), qint16(127));

        // Every tab of the three classes, products with their stock.
        for (int did = 1; did <= 3; ++did) {
            // Class 2 must get the derived model, because the cast to ProductTabModel below relies
            // on it.
            std::unique_ptr<ItemTabModel> m =
                did == 2 ? std::make_unique<ProductTabModel>(*m_db, 1)
                         : std::make_unique<ItemTabModel>(*m_db, 1, did, QStringLiteral("項目"));
            m->loadTabs();
            m->loadSettings();
            // The same rate as for sales from 2019-10-01 on.
            QCOMPARE(m->taxRate, 1000);
            int items = 0;
            for (int t = 1; t <= ItemTabModel::kTabs; ++t) {
                if (!m->tab(t).active) continue;
                m->loadTab(t);
                for (int r = 1; r <= ItemTabModel::kRows; ++r) {
                    if (m->row(r).SID == 0) continue;
                    ++items;
                    QVERIFY(!m->row(r).Name.isEmpty());
                    if (did == 2)
                        QVERIFY(static_cast<ProductTabModel&>(*m).product(r).ZaikoMoto >= 0);
                }
            }
            // The count comes from active tabs and rows 1 to kRows, so an item stored on an
            // inactive tab or outside those rows shows as a shortfall.
            QCOMPARE(items,
                     m_db->scalar("SELECT COUNT(*) FROM TblSyoBunrui WHERE SBunrui_DID = ?", {did})
                         .toInt());
        }

        // The exports: every customer; every line of a customer's sale, the register's
        // whole-bill discounts among them with no item name.
        int customers = 0;
        userRows(*m_db, [&](const QStringList& row) {
            QCOMPARE(row.size(), 34);
            ++customers;
        });
        // Equals the count of users other than User_ID 0 in wholeAndRepeatable(), so that row must
        // not be exported.
        QCOMPARE(customers, 300);
        int items = 0;
        for (int cls = 1; cls <= 3; ++cls)
            catalogueRows(*m_db, cls, [&](const QStringList&) { ++items; });
        QVERIFY(items > 40);
        const QStringList names = uriageCsvNames(*m_db, 1);
        int lines = 0, wholeBill = 0;
        // The span has to cover every sale in the salon, because the counts it is compared with
        // have no date limit.
        salesRows(*m_db, names, QDate(2013, 1, 1), QDate(2022, 12, 31),
                  [&](const QStringList& row) {
                      QCOMPARE(row.size(), names.size());
                      ++lines;
                      // Column 6 holds the item name; an empty one adds 1.
                      wholeBill += row[6].isEmpty();
                  });
        QCOMPARE(lines, m_db->scalar("SELECT COUNT(*) FROM TblUriageMeisai M JOIN TblUriage U ON "
                                     "U.Uriage_TenpoCD = M.UMeisai_TenpoCD AND U.Uriage_ID = "
                                     "M.UMeisai_ID WHERE U.Uriage_User <> 0")
                            .toInt());
        // Lines of classes 4 and 5 are the whole-bill discounts, and they must match the rows
        // without an item name in number.
        QCOMPARE(wholeBill, m_db->scalar("SELECT COUNT(*) FROM TblUriageMeisai M JOIN TblUriage U "
                                         "ON U.Uriage_ID = M.UMeisai_ID WHERE U.Uriage_User <> 0 "
                                         "AND M.UMeisai_DID IN (4, 5)")
                                .toInt());
        // Keeps the comparison above from passing as 0 against 0.
        QVERIFY(wholeBill > 0);
        QVERIFY(hasSalesRows(*m_db, names, QDate(2022, 1, 1), QDate(2022, 12, 31)));
    }
};

QTEST_APPLESS_MAIN(MkSalonTest)
#include "tst_mksalon.moc"
