// The postal-code directory as the customer screen reads it: the lookup by the
// beginning of a code, the candidate text, the ward rule of the address, the fill
// of the code and address boxes, and the address search's three steps.
#include "customers/zipdirectory.h"
#include "customers/zipimport.h"
#include "data/connection.h"
#include "support/rulesupport.h"

#include <QTemporaryDir>
#include <QTest>

// QFETCH and addColumn carry these structs through QVariant, which needs them registered as
// metatypes. The macro specialises a Qt template, so it has to stay at global scope, outside the
// anonymous namespace below.
Q_DECLARE_METATYPE(ZipRow)
Q_DECLARE_METATYPE(ZipFill)

namespace {

// The parameters pair a city with its reading, but the entry wants all three names before the
// three readings, so the braces reorder them. Without townKana the town's reading is empty, and
// zipTowns then has only the code to order by.
ZipEntry tokyo(const char* id, const char* city, const char* cityKana, const char* town,
               const char* townKana = "") {
    return {13,
            id,
            "東京都",
            QString::fromUtf8(city),
            QString::fromUtf8(town),
            "ﾄｳｷｮｳﾄ",
            QString::fromUtf8(cityKana),
            QString::fromUtf8(townKana)};
}

// A small directory: three codes under 100, two towns under one code of two
// cities, a ward of Sapporo, and two cities of one prefecture read alike.
QVector<ZipEntry> fixtureRows() {
    // The tests below count on these rows and on their order: the two 1900100 rows must stay in
    // this sequence, and the three 192 towns have readings that sort differently from their codes.
    return {
        {1, "0600042", "北海道", "札幌市中央区", "大通西", "ﾎｯｶｲﾄﾞｳ", "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ", ""},
        tokyo("1000001", "千代田区", "ﾁﾖﾀﾞｸ", "千代田"),
        tokyo("1000002", "千代田区", "ﾁﾖﾀﾞｸ", "皇居外苑"),
        tokyo("1010021", "千代田区", "ﾁﾖﾀﾞｸ", "外神田"),
        tokyo("1900100", "あきる野市", "ｱｷﾙﾉｼ", ""),
        tokyo("1900100", "西多摩郡日の出町", "ﾆｼﾀﾏｸﾞﾝﾋﾉﾃﾞﾏﾁ", ""),
        tokyo("1920001", "八王子市", "ﾊﾁｵｳｼﾞｼ", "戸吹町", "ﾄﾌﾞｷﾏﾁ"),
        tokyo("1920002", "八王子市", "ﾊﾁｵｳｼﾞｼ", "高月町", "ﾀｶﾂｷﾏﾁ"),
        tokyo("1920003", "八王寺市", "ﾊﾁｵｳｼﾞｼ", "丹木町", "ﾀﾝｷﾞﾏﾁ"),
    };
}

}  // namespace

// The directory is written once in initTestCase, and the tests then share one read-only
// connection, so none of them can change what the next one finds.
class ZipDirectoryTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir so that it is destroyed first: the connection is gone before the
    // temporary folder is deleted.
    std::unique_ptr<Connection> m_zip;

private slots:
    void initTestCase() {
        const QString path = m_dir.filePath("Zip.mdb");
        makeZipDatabase(path);
        {
            // The writing connection lives in its own block, so it is closed before
            // openZipDirectory opens the same file for reading.
            Connection db(path);
            writeZipDirectory(db, fixtureRows());
        }
        m_zip = openZipDirectory(path);
        QVERIFY(m_zip);
    }

    void lookupByPrefix_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("seven digits, one hit") << "1000001" << QStringList{"1000001"};
        QTest::newRow("three digits, several by code")
            << "100" << QStringList{"1000001", "1000002"};
        // One code stands here once per row, not once per distinct code, so 1900100 appears twice.
        QTest::newRow("one digit")
            << "1" << QStringList{"1000001", "1000002", "1010021", "1900100",
                                  "1900100", "1920001", "1920002", "1920003"};
        QTest::newRow("five digits") << "19001" << QStringList{"1900100", "1900100"};
        QTest::newRow("leading zero") << "06" << QStringList{"0600042"};
        QTest::newRow("none") << "999" << QStringList{};
        // Every code begins with an empty string, yet an empty prefix must find nothing rather
        // than the whole directory.
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("a point") << "1." << QStringList{};
        QTest::newRow("full-width digits") << "１００" << QStringList{};
        // If the percent sign reached a pattern match as a wildcard, this would return all eight
        // codes that begin with 1.
        QTest::newRow("a wildcard") << "1%" << QStringList{};
        // The first seven digits are a code of the directory, but a longer prefix must not be cut
        // down to match it.
        QTest::newRow("eight digits") << "10000011" << QStringList{};
    }
    void lookupByPrefix() {
        QFETCH(QString, prefix);
        QFETCH(QStringList, codes);
        QStringList got;
        for (const ZipRow& r : lookupZip(*m_zip, prefix)) got << r.id;
        QCOMPARE(got, codes);
    }

    void rowsOfOneCodeKeepTheirOrder() {
        const QVector<ZipRow> rows = lookupZip(*m_zip, "1900100");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].name2, QStringLiteral("あきる野市"));
        QCOMPARE(rows[1].name2, QStringLiteral("西多摩郡日の出町"));
    }

    // A file of zero length still opens, and its missing tables show only as a DbError at the
    // lookup. A file that does not exist gives a null pointer from openZipDirectory instead.
    void lookupWithoutTablesThrows() {
        const QString path = m_dir.filePath("Empty.mdb");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        auto zip = openZipDirectory(path);
        QVERIFY(zip);
        QVERIFY_THROWS_EXCEPTION(DbError, lookupZip(*zip, "100"));
        QVERIFY(!openZipDirectory(m_dir.filePath("Missing.mdb")));
    }

    void directoryIsReadOnly() {
        QVERIFY_THROWS_EXCEPTION(DbError, m_zip->exec("DELETE FROM tblZip"));
        QCOMPARE(lookupZip(*m_zip, "1000001").size(), 1);
    }

    void candidateText() {
        QCOMPARE(zipCandidateText({"1000001", "東京都", "千代田区", "千代田"}),
                 QStringLiteral("100-0001  東京都  千代田区  千代田"));
        // An empty town keeps its separator, so the text ends in two spaces.
        QCOMPARE(zipCandidateText({"1900100", "東京都", "あきる野市", ""}),
                 QStringLiteral("190-0100  東京都  あきる野市  "));
    }

    // The prefecture is dropped when the city name holds a city and its ward, as in 札幌市中央区. A
    // Tokyo ward such as 千代田区 has no city in front of it and keeps the prefecture.
    void address_data() {
        QTest::addColumn<ZipRow>("row");
        QTest::addColumn<QString>("address");
        QTest::newRow("Tokyo ward")
            << ZipRow{"1000001", "東京都", "千代田区", "千代田"} << "東京都千代田区千代田";
        QTest::newRow("ward of Sapporo")
            << ZipRow{"0600042", "北海道", "札幌市中央区", "大通西"} << "札幌市中央区大通西";
        QTest::newRow("ward of Osaka, no town")
            << ZipRow{"5300000", "大阪府", "大阪市北区", ""} << "大阪市北区";
        QTest::newRow("city") << ZipRow{"1920001", "東京都", "八王子市", "戸吹町"}
                              << "東京都八王子市戸吹町";
        // Here 区 is the town, not the end of the city name, so the ward rule must not apply and
        // the prefecture stays.
        QTest::newRow("county outside Tokyo")
            << ZipRow{"3994301", "長野県", "上伊那郡宮田村", "区"} << "長野県上伊那郡宮田村区";
    }
    void address() {
        QFETCH(ZipRow, row);
        QFETCH(QString, address);
        QCOMPARE(zipAddress(row), address);
    }

    void fill_data() {
        QTest::addColumn<ZipRow>("row");
        QTest::addColumn<ZipFill>("fill");
        QTest::newRow("fits") << ZipRow{"1000001", "東京都", "千代田区", "千代田"}
                              << ZipFill{"100", "0001", "東京都千代田区千代田", ""};
        // 東京都千代田区 is 14 units and "A" 1: 17 full-width characters reach 49, the
        // 18th would cross 50 and goes whole to line 2.
        const QString town = "A" + QString(20, u'町');
        QTest::newRow("over 50 units")
            << ZipRow{"1000002", "東京都", "千代田区", town}
            << ZipFill{"100", "0002", "東京都千代田区A" + QString(17, u'町'), QString(3, u'町')};
        const QString longTown = QString(50, u'丁');
        QTest::newRow("over 100 units: line 2 gets all the rest")
            << ZipRow{"0600042", "北海道", "札幌市中央区", longTown}
            << ZipFill{"060", "0042", "札幌市中央区" + QString(19, u'丁'), QString(31, u'丁')};
    }
    void fill() {
        QFETCH(ZipRow, row);
        QFETCH(ZipFill, fill);
        QCOMPARE(zipFill(row), fill);
    }

    // Each part is padded with spaces or cut to its own width, three and four. That keeps 12 with
    // 345 apart from 123 with 45, which plain joining would make equal.
    void entryKey() {
        QCOMPARE(zipEntryKey("12", "345"), QStringLiteral("12 345 "));
        QCOMPARE(zipEntryKey("", ""), QStringLiteral("       "));
        QCOMPARE(zipEntryKey("1234", "56789"), QStringLiteral("1235678"));
    }

    void searchSteps() {
        // Region 3 comes from prefecture 13 when the directory is written. The many Tokyo rows
        // give a single entry.
        QCOMPARE(zipPrefectures(*m_zip, 3), (QVector<ZipPlace>{{"東京都", "ﾄｳｷｮｳﾄ"}}));
        QCOMPARE(zipPrefectures(*m_zip, 1), (QVector<ZipPlace>{{"北海道", "ﾎｯｶｲﾄﾞｳ"}}));
        QVERIFY(zipPrefectures(*m_zip, 5).isEmpty());
        // By reading; two spellings read alike are two entries.
        QCOMPARE(zipCities(*m_zip, "ﾄｳｷｮｳﾄ"),
                 (QVector<ZipPlace>{{"あきる野市", "ｱｷﾙﾉｼ"},
                                    {"千代田区", "ﾁﾖﾀﾞｸ"},
                                    {"西多摩郡日の出町", "ﾆｼﾀﾏｸﾞﾝﾋﾉﾃﾞﾏﾁ"},
                                    {"八王子市", "ﾊﾁｵｳｼﾞｼ"},
                                    {"八王寺市", "ﾊﾁｵｳｼﾞｼ"}}));
        // Towns by the readings: both cities read ﾊﾁｵｳｼﾞｼ, ordered by the town's reading.
        QStringList towns;
        // The readings ﾀｶﾂｷﾏﾁ, ﾀﾝｷﾞﾏﾁ, ﾄﾌﾞｷﾏﾁ put 1920002 first and 1920001 last, so an order by
        // code would fail here.
        for (const ZipRow& r : zipTowns(*m_zip, "ﾄｳｷｮｳﾄ", "ﾊﾁｵｳｼﾞｼ")) towns << r.id + r.name3;
        QCOMPARE(towns, (QStringList{"1920002高月町", "1920003丹木町", "1920001戸吹町"}));
        // Without readings the towns come by code.
        towns.clear();
        for (const ZipRow& r : zipTowns(*m_zip, "ﾄｳｷｮｳﾄ", "ﾁﾖﾀﾞｸ")) towns << r.id;
        QCOMPARE(towns, (QStringList{"1000001", "1000002", "1010021"}));
    }
};

QTEST_APPLESS_MAIN(ZipDirectoryTest)
#include "tst_zipdirectory.moc"
