// The summaries over one week of sales across a month end, chosen for the edges:
// discounts allocated to lines and taken off a class as a whole, a register discount
// without a catalogue row, a line whose item is gone, a walk-in, a customer without a
// main staff, hours before and after noon, designated and free lines; an open visit,
// another shop's sale and a sale the day after the range, which never count.
#include "data/connection.h"
#include "data/recordset.h"
#include "reports/analysis/chartmodel.h"
#include "reports/analysis/salesanalysis.h"
#include "reports/analysis/result1text.h"
#include "reports/analysis/salesfixture.h"
#include "support/rulesupport.h"

#include <QTest>

namespace {

// "Sort Hed | GKin GNKin GTax GKei | SKin SNKin STax SKei | Kin Tax Goukei | Hiritu Kyaku Shinki",
// the total row last; a heading-only row is "Sort Hed".
QStringList result2() {
    QStringList out;
    // In SQLite, joining with NULL gives NULL, so one NULL amount turns the whole tail into '' and
    // leaves only "Sort Hed". The share is cut to four decimals to keep the comparison steady.
    // Sorting by Result2_Kei first puts the total row last although its Result2_Sort is 0.
    const Recordset rs = gcnDB->query(
        "SELECT Result2_Sort || ' ' || Result2_Hed || COALESCE(' | ' || Result2_GKin || ' ' || "
        "Result2_GNKin || ' ' || Result2_GTax || ' ' || Result2_GKei || ' | ' || Result2_SKin || "
        "' ' || Result2_SNKin || ' ' || Result2_STax || ' ' || Result2_SKei || ' | ' || "
        "Result2_Kin || ' ' || Result2_Tax || ' ' || Result2_Goukei || ' | ' || printf('%.4f', "
        "Result2_Hiritu) || ' ' || Result2_Kyakusuu || ' ' || Result2_Shinkisuu, '') FROM "
        "WrkResult2 ORDER BY Result2_Kei, Result2_Sort");
    for (int i = 0; i < rs.recordCount(); ++i) out << rs.value(i, 0).toString();
    return out;
}

// Each group is amount, discount, tax and sum: 4000 - 600 = 3400, tax 340, together 3740. The last
// group adds the two classes without tax, 3400 + 4000 = 7400, then the tax 740 and the sum 8140.
// Share and visit counts are left out because they change with the summary.
const QString kMonday = "4000 -600 340 3740 | 4000 0 400 4400 | 7400 740 8140";
const QString kTuesday = "7000 -500 650 7150 | 0 0 0 0 | 6500 650 7150";
const QString kSunday = "0 0 0 0 | 2000 -300 170 1870 | 1700 170 1870";
// The three days added up: 7400 + 6500 + 1700 = 15600 without tax and 8140 + 7150 + 1870 = 17160
// with it. A change to one day's figures has to be carried over to this row.
const QString kTotal =
    "0 合　　　　　計 | 11000 -1100 990 10890 | 6000 -300 570 6270 | 15600 1560 17160 | "
    "1.0000 3 1";
}  // namespace

// The tests fill a work table from the same week of sales, read it back as lines of text and
// compare them with figures worked out by hand. Category summaries go to WrkResult1 and also
// return totals; period and staff summaries go to WrkResult2, from which the chart model is built.
// The last tests check two small formatting rules that need no sales.
class TestSalesAnalysis : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFolder> folder;

private slots:
    // Qt Test calls this before every data row, not just once per test. The expected rows rely on
    // it: some tests add a staff member, delete a middle class or leave rows in a work table, and
    // the next row must not see that.
    void init() {
        folder = std::make_unique<DataFolder>();
        salesFixture();
    }
    // Runs after a failed test too. Dropping the folder here means the old one is gone before init
    // builds the next; the assignment there would otherwise destroy it only after the new one had
    // been made.
    void cleanup() { folder.reset(); }

    void categorySummary_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("taxIncluded");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("totals");  // grand whole count
        // The register's discount is a discount row of its own, so the class total is
        // what the register took; the line whose item is gone counts nowhere.
        QTest::newRow("services") << 1 << false
                                  << QStringList{"101 1 カット カット 1 4000 -600 0.3820",
                                                 "101 2 カット 小　　　　　計 1 4000 -600 0.3820",
                                                 "102 1 カラー カラー 1 6000 0 0.6742",
                                                 "102 2 カラー 小　　　　　計 1 6000 0 0.6742",
                                                 "401 1 分類１割引 値引 1 0 -500 -0.0562",
                                                 "401 2 分類１割引 小　　　　　計 1 0 -500 -0.0562"}
                                  << "8900 15600 3";
        // Amounts, discounts and both totals grow by the 10 % tax, so the shares stay the same:
        // (4400 - 660) / 9790 = 0.3820.
        QTest::newRow("services with tax")
            << 1 << true << QStringList{"101 1 カット カット 1 4400 -660 0.3820",
                                        "101 2 カット 小　　　　　計 1 4400 -660 0.3820",
                                        "102 1 カラー カラー 1 6600 0 0.6742",
                                        "102 2 カラー 小　　　　　計 1 6600 0 0.6742",
                                        "401 1 分類１割引 値引 1 0 -550 -0.0562",
                                        "401 2 分類１割引 小　　　　　計 1 0 -550 -0.0562"}
            << "9790 17160 3";
        // A class-3 line counts only where a discount of the class fell on it.
        QTest::newRow("products") << 2 << false
                                  << QStringList{"201 1 ヘアケア シャンプー 3 6000 -200 1.0175",
                                                 "201 2 ヘアケア 小　　　　　計 3 6000 -200 1.0175",
                                                 "301 1 値引 会員割引 1 0 -100 -0.0175",
                                                 "301 2 値引 小　　　　　計 1 0 -100 -0.0175"}
                                  << "5700 15600 4";
    }
    void categorySummary() {
        QFETCH(int, mode);
        QFETCH(bool, taxIncluded);
        QFETCH(QStringList, rows);
        QFETCH(QString, totals);
        // The result comes back in two ways, the returned totals and the rows in WrkResult1, and
        // both are checked.
        const CategoryTotals t = fillCategorySummary(*gcnDB, 1, mode, kWeek, taxIncluded);
        QVERIFY(t.found);
        QCOMPARE(result1Rows(), rows);
        QCOMPARE(QString("%1 %2 %3").arg(t.grand).arg(t.whole).arg(t.count), totals);
    }

    void categorySummaryOfNothing() {
        // A leftover row, so that the empty table expected below proves the fill clears old
        // results even when it finds no sales.
        gcnDB->exec("INSERT INTO WrkResult1 (Result1_Sort) VALUES (1)");
        const CategoryTotals t =
            fillCategorySummary(*gcnDB, 1, 1, {QDate(2026, 12, 2), QDate(2026, 12, 5)}, true);
        QVERIFY(!t.found);
        QCOMPARE(result1Rows(), QStringList());
        // The register discount without its shipped middle class still counts.
        gcnDB->exec("DELETE FROM TblTyuBunrui WHERE TBunrui_DID = 4");
        fillCategorySummary(*gcnDB, 1, 1, {QDate(2026, 12, 1), QDate(2026, 12, 1)}, false);
        // The first two rows are the colour item and its subtotal, so mid(2, 1) picks the
        // discount. Its sort value stays 401, only the class name falls back to 値引, and the share
        // is -500 / (6000 - 500) = -0.0909.
        QCOMPARE(result1Rows().mid(2, 1), QStringList{"401 1 値引 値引 1 0 -500 -0.0909"});
    }

    void periodSummary_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("twelveHour");
        QTest::addColumn<QStringList>("rows");
        // The sort value is the date as a number. Days without sales keep a row with only a
        // heading, so the range has no gaps. Monday's share is 8140 / 17160 = 0.4744.
        QTest::newRow("by day") << 1 << false
                                << QStringList{
                                       "20261130 令和8年11月30日 | " + kMonday + " | 0.4744 1 1",
                                       "20261201 令和8年12月1日 | " + kTuesday + " | 0.4167 1 0",
                                       "20261202 令和8年12月2日",
                                       "20261203 令和8年12月3日",
                                       "20261204 令和8年12月4日",
                                       "20261205 令和8年12月5日",
                                       "20261206 令和8年12月6日 | " + kSunday + " | 0.1090 1 0",
                                       kTotal};
        // Months are numbered from 1 in order of time. December joins Tuesday and Sunday: 6500 +
        // 1700 = 8200, with tax 9020, and 9020 / 17160 = 0.5256.
        QTest::newRow("by month")
            << 2 << false
            << QStringList{"1 令和8年11月 | " + kMonday + " | 0.4744 1 1",
                           "2 令和8年12月 | 7000 -500 650 7150 | 2000 -300 170 1870 | 8200 820 "
                           "9020 | 0.5256 2 0",
                           kTotal};
        // The sort value is the hour on the 24-hour clock, and the empty hours between sales are
        // listed too.
        QTest::newRow("by hour") << 3 << false
                                 << QStringList{"9 9時台 | " + kMonday + " | 0.4744 1 1",
                                                "10 10時台",
                                                "11 11時台",
                                                "12 12時台",
                                                "13 13時台 | " + kTuesday + " | 0.4167 1 0",
                                                "14 14時台",
                                                "15 15時台",
                                                "16 16時台",
                                                "17 17時台",
                                                "18 18時台",
                                                "19 19時台",
                                                "20 20時台",
                                                "21 21時台 | " + kSunday + " | 0.1090 1 0",
                                                kTotal};
        // Hours twelve apart share a heading; each hour still has its own row.
        QTest::newRow("by hour, twelve-hour form")
            << 3 << true
            << QStringList{"9 9時台 | " + kMonday + " | 0.4744 1 1",
                           "10 10時台",
                           "11 11時台",
                           "12 12時台",
                           "13 1時台 | " + kTuesday + " | 0.4167 1 0",
                           "14 2時台",
                           "15 3時台",
                           "16 4時台",
                           "17 5時台",
                           "18 6時台",
                           "19 7時台",
                           "20 8時台",
                           "21 9時台 | " + kSunday + " | 0.1090 1 0",
                           kTotal};
        // Monday is 2 and Sunday 8, so Sunday closes the week instead of opening it.
        QTest::newRow("by weekday") << 4 << false
                                    << QStringList{"2 月曜日 | " + kMonday + " | 0.4744 1 1",
                                                   "3 火曜日 | " + kTuesday + " | 0.4167 1 0",
                                                   "4 水曜日",
                                                   "5 木曜日",
                                                   "6 金曜日",
                                                   "7 土曜日",
                                                   "8 日曜日 | " + kSunday + " | 0.1090 1 0",
                                                   kTotal};
    }
    void periodSummary() {
        QFETCH(int, mode);
        QFETCH(bool, twelveHour);
        QFETCH(QStringList, rows);
        // The data rows hold the mode as a number: 1 day, 2 month, 3 hour, 4 weekday. Renumbering
        // PeriodMode would pair these rows with the wrong summary.
        QVERIFY(fillPeriodSummary(*gcnDB, 1, PeriodMode(mode), kWeek, twelveHour));
        QCOMPARE(result2(), rows);
    }

    void periodSummaryOfNothing() {
        // Unlike the category summary, this one must leave the work table alone when the period
        // has no sales, so the planted row is still counted after all four modes.
        gcnDB->exec("INSERT INTO WrkResult2 (Result2_Kei) VALUES (1)");
        for (int mode = 1; mode <= 4; ++mode)
            QVERIFY(!fillPeriodSummary(*gcnDB, 1, PeriodMode(mode),
                                       {QDate(2026, 12, 2), QDate(2026, 12, 5)}, false));
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM WrkResult2").toInt(), 1);
    }

    void staffSummary_data() {
        QTest::addColumn<bool>("menuStaff");
        QTest::addColumn<int>("designation");
        QTest::addColumn<bool>("shareOfAll");
        QTest::addColumn<bool>("noStaffRow");  // the shop has a staff row with ID 0
        QTest::addColumn<QStringList>("rows");
        // By main staff: the walk-in and the customer without a main staff count in the
        // total only, unless the shop keeps a staff row 0.
        QTest::newRow("main staff")
            << false << 0 << false << false
            << QStringList{"1 田中 一郎 | " + kMonday + " | 0.4744 1 1", kTotal};
        // With a staff row 0, Tuesday's sale gets a row of its own, while Sunday's still counts in
        // the total only. The heading is a fixed text, not the name stored for that staff member,
        // and the high sort value keeps the row behind the real staff.
        QTest::newRow("main staff, staff row 0")
            << false << 0 << false << true
            << QStringList{"1 田中 一郎 | " + kMonday + " | 0.4744 1 1",
                           "1000000000 ＊未設定＊ | " + kTuesday + " | 0.4167 1 0", kTotal};
        // The share is measured against the filtered total, here the same 8140, hence 1.0000.
        QTest::newRow("main staff, designated, of the row total")
            << false << 1 << false << false
            << QStringList{"1 田中 一郎 | " + kMonday + " | 1.0000 1 1",
                           "0 合　　　　　計 | " + kMonday + " | 1.0000 1 1"};
        // Measured against all sales instead, 8140 / 17160 = 0.4744, and the total row shows that
        // share as well.
        QTest::newRow("main staff, designated, of all sales")
            << false << 1 << true << false
            << QStringList{"1 田中 一郎 | " + kMonday + " | 0.4744 1 1",
                           "0 合　　　　　計 | " + kMonday + " | 0.4744 1 1"};
        // The rest of the designated case: 9020 + 8140 = 17160. Sales without a main staff count
        // as free, so only the total row appears.
        QTest::newRow("main staff, free")
            << false << 2 << false << false
            << QStringList{"0 合　　　　　計 | 7000 -500 650 7150 | 2000 -300 170 1870 | 8200 "
                           "820 9020 | 1.0000 2 0"};
        // By menu staff: every line for the staff who served it, the visits counted per line.
        QTest::newRow("menu staff")
            << true << 0 << false << false
            << QStringList{"1 田中 一郎 | 5000 -600 440 4840 | 2000 -300 170 1870 | 6100 610 "
                           "6710 | 0.3910 5 2",
                           "2 鈴木 花子 | 6000 -500 550 6050 | 4000 0 400 4400 | 9500 950 "
                           "10450 | 0.6090 3 1",
                           "0 合　　　　　計 | 11000 -1100 990 10890 | 6000 -300 570 6270 | "
                           "15600 1560 17160 | 1.0000 8 3"};
        // The filter works on single lines here, so part of a visit can count: 5720 / 17160 =
        // 0.3333.
        QTest::newRow("menu staff, designated lines, of all sales")
            << true << 1 << true << false
            << QStringList{"1 田中 一郎 | 4000 -600 340 3740 | 2000 -200 180 1980 | 5200 520 "
                           "5720 | 0.3333 2 1",
                           "0 合　　　　　計 | 4000 -600 340 3740 | 2000 -200 180 1980 | 5200 "
                           "520 5720 | 0.3333 2 1"};
    }
    void staffSummary() {
        QFETCH(bool, menuStaff);
        QFETCH(int, designation);
        QFETCH(bool, shareOfAll);
        QFETCH(bool, noStaffRow);
        QFETCH(QStringList, rows);
        // Must come before the fill, which looks for staff row 0 while it builds the rows.
        if (noStaffRow) addStaff({.id = 0, .sei = "なし"});
        QVERIFY(fillStaffSummary(*gcnDB, 1, kWeek,
                                 {.byMenuStaff = menuStaff,
                                  .designation = Designation(designation),
                                  .shareOfAll = shareOfAll}));
        QCOMPARE(result2(), rows);
    }

    void staffSummaryOfNothing() {
        // These four days lie between Tuesday's and Sunday's sales, so the period is empty
        // although the tables are not.
        const SalesPeriod quiet{QDate(2026, 12, 2), QDate(2026, 12, 5)};
        for (bool menu : {false, true})
            QVERIFY(!fillStaffSummary(*gcnDB, 1, quiet, {.byMenuStaff = menu}));
        // Every sale of the range fails the filter: no data either.
        QVERIFY(!fillStaffSummary(*gcnDB, 1, {QDate(2026, 12, 1), QDate(2026, 12, 1)},
                                  {.designation = Designation::Designated}));
    }

    void aFailedWriteLeavesTheWorkTableAsItWas() {
        // Weekday rows are put in first because they share no sort value or heading with the day
        // rows written next, so even a partly finished write would show.
        fillPeriodSummary(*gcnDB, 1, PeriodMode::Weekday, kWeek, false);
        const QStringList before = result2();
        // Only DbError is swallowed; another exception would still end the test. A failing
        // QCOMPARE returns from its lambda alone, so the failure is recorded while the sweep
        // carries on.
        const int n = sweepStatementFaults(
            [] {
                try {
                    fillPeriodSummary(*gcnDB, 1, PeriodMode::Day, kWeek, false);
                } catch (const DbError&) {
                }
            },
            [&](int) { QCOMPARE(result2(), before); });
        // Guards against a sweep that covers too little to prove anything.
        QVERIFY(n > 2);
    }

    void chartModelOfThePeriodRows() {
        fillPeriodSummary(*gcnDB, 1, PeriodMode::Month, kWeek, false);
        // The model is read from the rows the fill has just left in WrkResult2, so the fill must
        // come first.
        const ChartModel m = periodChartModel(*gcnDB);
        // The total comes first here, although it is the last row of the table.
        QCOMPARE(m.categories, (QStringList{"合　　　　　計", "令和8年11月", "令和8年12月"}));
        QCOMPARE(m.series, (QStringList{"分類１", "分類２"}));
        // One list per class, in the order of the categories, taken from the sums with tax: 10890
        // becomes 10.89. The doubles are compared exactly, so a different way of scaling to
        // thousands could fail on the last bit.
        QCOMPARE(m.values, (QVector<QVector<double>>{{10.89, 3.74, 7.15}, {6.27, 4.4, 1.87}}));
        QCOMPARE(m.unit, QString("(単位千円)"));
    }

    // The chart's category labels: level while the widest fits its width, with a tenth
    // of it clear; upright beyond.
    void categoryLabelAngles_data() {
        QTest::addColumn<double>("widest");
        QTest::addColumn<double>("pitch");
        QTest::addColumn<int>("angle");
        QTest::newRow("two months, level") << 60.0 << 300.0 << 0;
        // The limit itself still counts as level: nine tenths of 60 is 54. In the next row 70 is
        // well over 46.8.
        QTest::newRow("just fits") << 54.0 << 60.0 << 0;
        QTest::newRow("twelve months and the total, upright") << 70.0 << 52.0 << -90;
    }
    void categoryLabelAngles() {
        QFETCH(double, widest);
        QFETCH(double, pitch);
        // QTEST fetches the expected angle from the data row itself, so it needs no QFETCH.
        QTEST(categoryLabelAngle(widest, pitch), "angle");
    }

    void shareTexts_data() {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0.0%";
        QTest::newRow("whole") << 1.0 << "100.0%";
        // 1.15 has no exact binary form and lies slightly below the half, so plain formatting to
        // one decimal could give 1.1.
        QTest::newRow("half up") << 0.0115 << "1.2%";
        // Rounded once, from 12.345 to 12.3. Going through two decimals first would give 12.35 and
        // then 12.4.
        QTest::newRow("half of a tenth") << 0.12345 << "12.3%";
        QTest::newRow("below half") << 0.12344 << "12.3%";
        QTest::newRow("negative, away from zero") << -0.0005 << "-0.1%";
        // Rounds to zero and must lose its minus sign, so that "-0.0%" is never shown.
        QTest::newRow("negative small") << -0.0004 << "0.0%";
    }
    void shareTexts() {
        QFETCH(double, fraction);
        QFETCH(QString, text);
        QCOMPARE(shareText(fraction), text);
    }
};

QTEST_APPLESS_MAIN(TestSalesAnalysis)
#include "tst_salesanalysis.moc"
