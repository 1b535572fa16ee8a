// Filling the postal-code directory: from small extracts of the shipped data
// package's JSON and of the postal service's KEN_ALL.CSV, and the write that
// replaces both tables at once.
#include "common/cp932.h"
#include "customers/zipimport.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "support/rulesupport.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// One row as text: code, the three names and the three readings.
QStringList texts(const QVector<ZipEntry>& rows) {
    // One joined line per row keeps empty fields visible as neighbouring bars and makes a failed
    // comparison readable.
    QStringList out;
    for (const ZipEntry& e : rows)
        out << QStringList{QString::number(e.pref),
                           e.id,
                           e.name1,
                           e.name2,
                           e.name3,
                           e.kana1,
                           e.kana2,
                           e.kana3}
                   .join(u'|');
    return out;
}

// Writes the four files that readZipPackage is given as a folder. The tests vary zip5 and zip7 and
// keep the prefectures and cities fixed.
void writeMaster(const QString& folder, const char* pref, const char* city, const char* zip5,
                 const char* zip7) {
    writeFile(folder + "/pref.json", pref);
    writeFile(folder + "/city.json", city);
    writeFile(folder + "/zip5.json", zip5);
    writeFile(folder + "/zip7.json", zip7);
}

const char* kPref = R"({"pref":{
"01":["北海道","ﾎｯｶｲﾄﾞｳ"],
"13":["東京都","ﾄｳｷｮｳﾄ"]}})";
// The first two digits of a city key are the key of its prefecture: 13228 belongs to 13, 東京都. The
// numbers in zip5 and zip7 have no leading zero, so 1101 there means 01101 here.
const char* kCity = R"({"city":{
"01101":["札幌市中央区","ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ"],
"13101":["千代田区","ﾁﾖﾀﾞｸ"],
"13228":["あきる野市","ｱｷﾙﾉｼ"],
"13305":["西多摩郡日の出町","ﾆｼﾀﾏｸﾞﾝﾋﾉﾃﾞﾏﾁ"]}})";

QByteArray kenAll(const QStringList& lines) { return toCp932(lines.join("\r\n") + "\r\n"); }

}  // namespace

// Both readers return a ZipRead: rows sorted by code with an empty failure, or a failure text with
// no rows at all. The tests check the two sides together, so that a half-read source can never
// reach writeZipDirectory.
class ZipImportTest : public QObject {
    Q_OBJECT

private slots:
    void package() {
        QTemporaryDir dir;
        // A town alone takes its city from the first five digits: 0600042 finds 06000, so city
        // 1101. A list of texts is several towns of that city, while 1900100 alternates city
        // number and town and needs no zip5 entry. The pair under 10060 has no zip7 code and comes
        // out as 1006090.
        writeMaster(dir.path(), kPref, kCity, R"({"zip5":{
"06000":1101,
"10000":13101,
"10060":[13101,"霞が関霞が関ビル"]}})",
                    R"({"zip7":{
"0600042":"大通西",
"1000000":"",
"1000001":"千代田",
"1000002":["皇居外苑","丸の内"],
"1900100":[13228,"",13305,""]}})");
        const ZipRead r = readZipPackage(dir.path());
        QCOMPARE(r.failure, QString());
        // The package holds no town readings, so the last field is empty in each row. The row made
        // from zip5 is sorted in among the others by its code.
        QCOMPARE(texts(r.rows),
                 (QStringList{"1|0600042|北海道|札幌市中央区|大通西|ﾎｯｶｲﾄﾞｳ|ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ|",
                              "13|1000000|東京都|千代田区||ﾄｳｷｮｳﾄ|ﾁﾖﾀﾞｸ|",
                              "13|1000001|東京都|千代田区|千代田|ﾄｳｷｮｳﾄ|ﾁﾖﾀﾞｸ|",
                              "13|1000002|東京都|千代田区|皇居外苑|ﾄｳｷｮｳﾄ|ﾁﾖﾀﾞｸ|",
                              "13|1000002|東京都|千代田区|丸の内|ﾄｳｷｮｳﾄ|ﾁﾖﾀﾞｸ|",
                              "13|1006090|東京都|千代田区|霞が関霞が関ビル|ﾄｳｷｮｳﾄ|ﾁﾖﾀﾞｸ|",
                              "13|1900100|東京都|あきる野市||ﾄｳｷｮｳﾄ|ｱｷﾙﾉｼ|",
                              "13|1900100|東京都|西多摩郡日の出町||ﾄｳｷｮｳﾄ|ﾆｼﾀﾏｸﾞﾝﾋﾉﾃﾞﾏﾁ|"}));
    }

    void packageRefused_data() {
        QTest::addColumn<QByteArray>("zip7");
        QTest::addColumn<QString>("failure");
        // The test supplies an empty zip5, so a bare town has nowhere to get its city from.
        QTest::newRow("a town without a city") << QByteArray(R"({"zip7":{"2600822":"蘇我"}})")
                                               << "郵便番号 2600822 の市区町村がありません。";
        // The number is given this time, but 12104 is not among the cities of kCity.
        QTest::newRow("an unknown city") << QByteArray(R"({"zip7":{"2600822":[12104,"蘇我"]}})")
                                         << "郵便番号 2600822 の市区町村がありません。";
        QTest::newRow("not JSON") << QByteArray("{\"zip7\":")
                                  << "zip7.json の形式が正しくありません。";
    }
    void packageRefused() {
        QFETCH(QByteArray, zip7);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        writeMaster(dir.path(), kPref, kCity, R"({"zip5":{}})", zip7.constData());
        const ZipRead r = readZipPackage(dir.path());
        // Only the end is compared, which leaves room for text in front of it, and the whole
        // message is printed when the check fails.
        QVERIFY2(r.failure.endsWith(failure), qPrintable(r.failure));
        QVERIFY(r.rows.isEmpty());
    }

    // Ten lines become six rows. The phrases for addresses not listed, or for a number following
    // the town name, leave the town and its reading empty. An open bracket joins the following
    // lines of the same code until it closes, and then the bracketed note is removed. A reading
    // merely repeated on the next line is not appended, but one that continues is.
    void kenAllQuirks() {
        const ZipRead r = readKenAll(kenAll({
            R"k(13101,"100  ","1000001","ﾄｳｷｮｳﾄ","ﾁﾖﾀﾞｸ","ﾁﾖﾀﾞ","東京都","千代田区","千代田",0,0,0,0,0,0)k",
            R"k(13101,"100  ","1000000","ﾄｳｷｮｳﾄ","ﾁﾖﾀﾞｸ","ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ","東京都","千代田区","以下に掲載がない場合",0,0,0,0,0,0)k",
            // A town split over two lines of one code, its reading repeated.
            R"k(01224,"06631","0663121","ﾎｯｶｲﾄﾞｳ","ﾁﾄｾｼ","ｼｺﾂｺｵﾝｾﾝ(ｵｸﾀﾝ)","北海道","千歳市","支笏湖温泉（奥潭・オコタン・モラップ（国有林",0,0,0,0,0,0)k",
            R"k(01224,"06631","0663121","ﾎｯｶｲﾄﾞｳ","ﾁﾄｾｼ","ｼｺﾂｺｵﾝｾﾝ(ｵｸﾀﾝ)","北海道","千歳市","管内））",0,0,0,0,0,0)k",
            // Split with its reading, over three lines.
            R"k(01101,"064  ","0640820","ﾎｯｶｲﾄﾞｳ","ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ","ｵｵﾄﾞｵﾘﾆｼ(20-","北海道","札幌市中央区","大通西（２０～",1,0,1,0,0,0)k",
            R"k(01101,"064  ","0640820","ﾎｯｶｲﾄﾞｳ","ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ","28","北海道","札幌市中央区","２８",1,0,1,0,0,0)k",
            R"k(01101,"064  ","0640820","ﾎｯｶｲﾄﾞｳ","ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ","ﾁｮｳﾒ)","北海道","札幌市中央区","丁目）",1,0,1,0,0,0)k",
            // One town listed twice under one code once its notes are gone.
            R"k(01101,"060  ","0600042","ﾎｯｶｲﾄﾞｳ","ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ","ｵｵﾄﾞｵﾘﾆｼ(1-19ﾁｮｳﾒ)","北海道","札幌市中央区","大通西（１～１９丁目）",1,0,1,0,0,0)k",
            R"k(01101,"060  ","0600042","ﾎｯｶｲﾄﾞｳ","ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ","ｵｵﾄﾞｵﾘﾆｼ(20ﾁｮｳﾒ)","北海道","札幌市中央区","大通西（２０丁目）",1,0,1,0,0,0)k",
            R"k(08546,"30613","3061300","ｲﾊﾞﾗｷｹﾝ","ｻｼﾏｸﾞﾝｻｶｲﾏﾁ","ｻｶｲﾏﾁﾉﾂｷﾞﾆﾊﾞﾝﾁｶﾞｸﾙﾊﾞｱｲ","茨城県","猿島郡境町","境町の次に番地がくる場合",0,0,0,0,0,0)k",
        }));
        QCOMPARE(r.failure, QString());
        // The result is in code order, not in input order: 1000000 comes before 1000001 although
        // it was read after it. The two 大通西 lines of 0600042 are equal without their notes and
        // leave one row.
        QCOMPARE(texts(r.rows),
                 (QStringList{"1|0600042|北海道|札幌市中央区|大通西|ﾎｯｶｲﾄﾞｳ|ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ|ｵｵﾄﾞｵﾘﾆｼ",
                              "1|0640820|北海道|札幌市中央区|大通西|ﾎｯｶｲﾄﾞｳ|ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ|ｵｵﾄﾞｵﾘﾆｼ",
                              "1|0663121|北海道|千歳市|支笏湖温泉|ﾎｯｶｲﾄﾞｳ|ﾁﾄｾｼ|ｼｺﾂｺｵﾝｾﾝ",
                              "13|1000000|東京都|千代田区||ﾄｳｷｮｳﾄ|ﾁﾖﾀﾞｸ|",
                              "13|1000001|東京都|千代田区|千代田|ﾄｳｷｮｳﾄ|ﾁﾖﾀﾞｸ|ﾁﾖﾀﾞ",
                              "8|3061300|茨城県|猿島郡境町||ｲﾊﾞﾗｷｹﾝ|ｻｼﾏｸﾞﾝｻｶｲﾏﾁ|"}));
    }

    void kenAllRefused() {
        const ZipRead r = readKenAll(kenAll({
            R"k(13101,"100  ","1000001","ﾄｳｷｮｳﾄ","ﾁﾖﾀﾞｸ","ﾁﾖﾀﾞ","東京都","千代田区","千代田",0,0,0,0,0,0)k",
            R"k(郵便番号,住所)k",
        }));
        // One bad line refuses the whole file, so the valid first line is not returned either.
        QCOMPARE(r.failure, QStringLiteral("2 行目が KEN_ALL.CSV の形式ではありません。"));
        QVERIFY(r.rows.isEmpty());
        // The same line written in UTF-8 is not taken for Shift_JIS.
        const ZipRead utf8 = readKenAll(
            QStringLiteral(
                R"k(13101,"100  ","1000001","ﾄｳｷｮｳﾄ","ﾁﾖﾀﾞｸ","ﾁﾖﾀﾞ","東京都","千代田区","千代田",0,0,0,0,0,0)k")
                .toUtf8());
        QCOMPARE(utf8.failure, QStringLiteral("KEN_ALL.CSV が Shift_JIS ではありません。"));
        QVERIFY(utf8.rows.isEmpty());
        // A NUL or another control character would be stored inside a place name.
        for (const char* control : {"\0", "\x01", "\x1f", "\x7f", "\r"}) {
            QByteArray line = kenAll({
                R"k(13101,"100  ","1000001","ﾄｳｷｮｳﾄ","ﾁﾖﾀﾞｸ","ﾁﾖﾀﾞ","東京都","千代田区","千代田",0,0,0,0,0,0)k",
                R"k(13101,"100  ","1000002","ﾄｳｷｮｳﾄ","ﾁﾖﾀﾞｸ","ﾁﾖﾀﾞ","東京都","千代田区","@",0,0,0,0,0,0)k",
            });
            // The control byte is put in after the conversion to CP932. The explicit length of 1
            // matters for NUL, which would otherwise count as an empty string. The X behind it
            // keeps "\r" from standing at the end of a field.
            line.replace("@", QByteArray(control, 1) + "X");
            const ZipRead r = readKenAll(line);
            QCOMPARE(r.failure, QStringLiteral("2 行目に制御文字があります。"));
            QVERIFY(r.rows.isEmpty());
        }
    }

    void regions_data() {
        QTest::addColumn<int>("pref");
        QTest::addColumn<int>("region");
        // Pairs of prefecture and region, taken at the first and last prefecture of each region,
        // where a wrong boundary would show: 7 is still region 2 and 8 is already 3.
        const int firsts[][2] = {{1, 1},  {2, 2},  {7, 2},  {8, 3},  {14, 3},
                                 {15, 4}, {23, 4}, {24, 5}, {30, 5}, {31, 6},
                                 {35, 6}, {36, 7}, {39, 7}, {40, 8}, {47, 8}};
        for (const auto& f : firsts) QTest::addRow("%d", f[0]) << f[0] << f[1];
    }
    void regions() {
        QFETCH(int, pref);
        QFETCH(int, region);
        QCOMPARE(zipRegion(pref), region);
    }

    // The write replaces both tables whole; a failure at any statement leaves the
    // directory as it was.
    void writeReplacesAtOnce() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Zip.mdb");
        makeZipDatabase(path);
        Connection zip(path);
        // An earlier content that shares no code or prefecture with the new rows, so anything left
        // over from it would be noticed.
        writeZipDirectory(zip, {{40, "8100001", "福岡県", "福岡市中央区", "天神", "ﾌｸｵｶｹﾝ",
                                 "ﾌｸｵｶｼﾁｭｳｵｳｸ", "ﾃﾝｼﾞﾝ"}});
        // The dump covers the database as a whole, so a failure that changed only one of the two
        // tables is caught as well.
        const QString before = databaseDump(zip);
        const QVector<ZipEntry> rows = {
            {13, "1000001", "東京都", "千代田区", "千代田", "ﾄｳｷｮｳﾄ", "ﾁﾖﾀﾞｸ", ""},
            {1, "0600042", "北海道", "札幌市中央区", "大通西", "ﾎｯｶｲﾄﾞｳ", "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ", ""},
            {13, "1000002", "東京都", "千代田区", "皇居外苑", "ﾄｳｷｮｳﾄ", "ﾁﾖﾀﾞｸ", ""}};
        const int writes = sweepStatementFaults(
            [&] {
                // The injected failure is expected and swallowed here. Whether it did harm is
                // judged by the dump comparison in the second callback.
                try {
                    writeZipDirectory(zip, rows);
                } catch (const DbError&) {
                }
            },
            [&](int) { QCOMPARE(databaseDump(zip), before); });
        // Guards against an empty sweep: with no statements made to fail, the comparisons above
        // would prove nothing.
        QVERIFY(writes >= 5);
        // Three rows, not four: the 福岡県 row is gone and the new ones are there.
        QCOMPARE(zip.scalar("SELECT COUNT(*) FROM tblZip").toInt(), 3);
        const Recordset area = zip.query("SELECT * FROM tblArea ORDER BY rowid");
        // Three entries from two prefectures give two area rows, as 東京都 is stored once. 北海道 comes
        // first although the input begins with 東京都.
        QCOMPARE(area.recordCount(), 2);
        QCOMPARE(area.value(0, "Zip_Name1").toString(), QStringLiteral("北海道"));
        // The region is not part of a ZipEntry. It follows from the prefecture number: 1 gives 1
        // and 13 gives 3, in line with the table in regions_data.
        QCOMPARE(area.value(0, "Zip_Chihou").toInt(), 1);
        QCOMPARE(area.value(1, "Zip_Name1").toString(), QStringLiteral("東京都"));
        QCOMPARE(area.value(1, "Zip_Chihou").toInt(), 3);
        QCOMPARE(area.value(1, "Zip_Kana1").toString(), QStringLiteral("ﾄｳｷｮｳﾄ"));
    }
};

QTEST_APPLESS_MAIN(ZipImportTest)
#include "tst_zipimport.moc"
