// One staff member's analysis over a month of two stylists' sales: the figures under
// each choice of whose sales and which designation, with and without tax, the rows by
// item, and the visits of their own customers.
#include "data/connection.h"
#include "data/recordset.h"
#include "reports/analysis/result1text.h"
#include "reports/analysis/staffanalysis.h"
#include "reports/analysis/stafffixture.h"
#include "support/rulesupport.h"

#include <QTest>

namespace {
// "sales discount net share count points" of each summary row, services | products | total.
QString summary(const StaffFigures& f) {
    // Maps a label's name to its text. A name missing from the map gives an empty cell, which
    // shows up as a difference in the compared row.
    const QMap<QString, QString> t = staffSummaryTexts(f);
    QStringList rows;
    // Each list is one row of the form, its labels in the order of the columns; the G labels are
    // the services, the S labels the products.
    for (const QStringList& r : {QStringList{"lblFGUriage", "lblFGNebiki", "lblGSasihiki",
                                             "lblFGHiritu", "lblFGKyaku", "lblFGPoint"},
                                 QStringList{"lblFSUriage", "lblFSNebiki", "lblSSasihiki",
                                             "lblFSHiritu", "lblFSKyaku", "lblFSPoint"},
                                 QStringList{"lblSumUriage", "lblSumNebiki", "lblSumSasihiki",
                                             "lblSumHiritu", "lblSumKyaku", "lblSumPoint"}}) {
        QStringList cells;
        for (const QString& name : r) cells << t.value(name);
        rows << cells.join(' ');
    }
    return rows.join(" | ");
}

// The default options: sales of the customers whose main staff the member is, designated or not.
const StaffOptions kMain{};
// Sales by the lines the member served, whoever the customer's main staff is.
const StaffOptions kMenu{.byMenuStaff = true};
}  // namespace

class TestStaffAnalysis : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFolder> folder;

private slots:
    void init() {
        folder = std::make_unique<DataFolder>();
        staffFixture();
    }
    void cleanup() { folder.reset(); }

    // A row's share is its net over the shop's net of the same class. For main staff 1, 13,800 of
    // 17,800 is 77.5%, 4,000 of 5,700 is 70.2%, and the total 17,800 of 23,500 is 75.7%. Tax
    // raises both sides by a tenth, so the shares stay the same: 15,180 of 19,580 is again 77.5%.
    // The total row's count and points are the sums of the two classes, 6 + 1 and 40 + 3.
    void figures_data() {
        QTest::addColumn<int>("staff");
        QTest::addColumn<StaffOptions>("options");
        QTest::addColumn<bool>("withTax");
        QTest::addColumn<QString>("expected");
        // The shop's nets: services 17,800 (19,580 with tax), products 5,700 (6,270).
        QTest::newRow("main staff, all") << 1 << kMain << false
                                         << "15,000 -1,200 13,800 77.5% 6名 40 | "
                                            "4,000 0 4,000 70.2% 1名 3 | "
                                            "19,000 -1,200 17,800 75.7% 7名 43";
        QTest::newRow("main staff, all, with tax") << 1 << kMain << true
                                                   << "16,500 -1,320 15,180 77.5% 6名 40 | "
                                                      "4,400 0 4,400 70.2% 1名 3 | "
                                                      "20,900 -1,320 19,580 75.7% 7名 43";
        // The share is still taken of the shop's whole net, not of its designated sales: 8,600 of
        // 17,800 is 48.3%.
        QTest::newRow("main staff, designated visits")
            << 1 << StaffOptions{.designation = Designation::Designated} << false
            << "9,000 -400 8,600 48.3% 3名 20 | 4,000 0 4,000 70.2% 1名 3 | "
               "13,000 -400 12,600 53.6% 4名 23";
        // The same member has other figures by lines served: 8,300 of services instead of 13,800,
        // because other staff also serve their customers.
        QTest::newRow("menu staff, all") << 1 << kMenu << false
                                         << "9,000 -700 8,300 46.6% 4名 20 | "
                                            "2,000 -300 1,700 29.8% 2名 0 | "
                                            "11,000 -1,000 10,000 42.6% 6名 20";
        QTest::newRow("menu staff, free lines")
            << 2 << StaffOptions{.byMenuStaff = true, .designation = Designation::Free} << false
            << "6,000 -500 5,500 30.9% 2名 20 | 4,000 0 4,000 70.2% 1名 3 | "
               "10,000 -500 9,500 40.4% 3名 23";
        // Another shop's customer of the same number has staff 2: never theirs.
        QTest::newRow("main staff of the shop's customers only")
            << 2 << kMain << false
            << "0 0 0 0.0% 0名 0 | 2,000 -300 1,700 29.8% 2名 0 | 2,000 -300 1,700 7.2% 2名 0";
        // A member without sales gets zeros in each cell and not empty texts.
        QTest::newRow("nobody's") << 3 << kMenu << false
                                  << "0 0 0 0.0% 0名 0 | 0 0 0 0.0% 0名 0 | 0 0 0 0.0% 0名 0";
    }
    void figures() {
        QFETCH(int, staff);
        QFETCH(StaffOptions, options);
        QFETCH(bool, withTax);
        QFETCH(QString, expected);
        const StaffFigures f = staffFigures(*gcnDB, 1, staff, kMonth, options, withTax);
        QCOMPARE(summary(f), expected);
        // The shop's totals whatever the options; the share base by 比率.
        QCOMPARE(f.whole(), withTax ? 19580 + 6270 : 17800 + 5700);
        QCOMPARE(f.shareBase(false), double(f.net()));
        QCOMPARE(f.shareBase(true), double(f.whole()));
    }

    // A day without sales makes the shop's net zero, so the shares have nothing to divide by and
    // have to come out as 0.0%.
    void noShopSalesShowNoShares() {
        const StaffFigures f =
            staffFigures(*gcnDB, 1, 1, {QDate(2025, 1, 1), QDate(2025, 1, 1)}, kMain, false);
        QCOMPARE(f, StaffFigures{});
        QCOMPARE(staffSummaryTexts(f).value("lblSumHiritu"), QString("0.0%"));
        QCOMPARE(staffSummaryTexts(f).value("lblSumKyaku"), QString("0名"));
    }

    // A row reads sort, kind (1 an item, 2 the subtotal of its middle class), middle class, item,
    // count, amount, discount and share. The share is amount plus discount over the base: (8,000 -
    // 400) / 17,800 = 0.4270. The first digit of the sort is the class, the rest the middle class,
    // so 301 is a discount row. Each middle class here has a single item, so its subtotal repeats
    // the item's figures.
    void detail_data() {
        QTest::addColumn<int>("staff");
        QTest::addColumn<StaffOptions>("options");
        QTest::addColumn<double>("base");
        QTest::addColumn<bool>("withTax");
        QTest::addColumn<QStringList>("rows");
        // The discount line without an allocation, the register's discount and the line
        // of an item gone from the catalogue have no row.
        QTest::newRow("main staff, own net")
            << 1 << kMain << 17800.0 << false
            << QStringList{"101 1 カット カット 2 8000 -400 0.4270",
                           "101 2 カット 小　　　　　計 2 8000 -400 0.4270",
                           "102 1 カラー カラー 1 6000 0 0.3371",
                           "102 2 カラー 小　　　　　計 1 6000 0 0.3371",
                           "201 1 ヘアケア シャンプー 1 4000 0 0.2247",
                           "201 2 ヘアケア 小　　　　　計 1 4000 0 0.2247",
                           "301 1 値引 会員割引 1 0 -300 -0.0169",
                           "301 2 値引 小　　　　　計 1 0 -300 -0.0169"};
        // A base of 0 gives shares of 0 while the rows are still written. Amounts and discounts
        // both take their tax: 8,000 becomes 8,800 and -400 becomes -440.
        QTest::newRow("with tax, no base")
            << 1 << kMain << 0.0 << true
            << QStringList{"101 1 カット カット 2 8800 -440 0.0000",
                           "101 2 カット 小　　　　　計 2 8800 -440 0.0000",
                           "102 1 カラー カラー 1 6600 0 0.0000",
                           "102 2 カラー 小　　　　　計 1 6600 0 0.0000",
                           "201 1 ヘアケア シャンプー 1 4400 0 0.0000",
                           "201 2 ヘアケア 小　　　　　計 1 4400 0 0.0000",
                           "301 1 値引 会員割引 1 0 -330 0.0000",
                           "301 2 値引 小　　　　　計 1 0 -330 0.0000"};
        // The base is the shop's net of both classes: 6,000 / 23,500 = 0.2553.
        QTest::newRow("menu staff, free lines, of the shop")
            << 2 << StaffOptions{.byMenuStaff = true, .designation = Designation::Free} << 23500.0
            << false
            << QStringList{"102 1 カラー カラー 1 6000 0 0.2553",
                           "102 2 カラー 小　　　　　計 1 6000 0 0.2553",
                           "201 1 ヘアケア シャンプー 1 4000 0 0.1702",
                           "201 2 ヘアケア 小　　　　　計 1 4000 0 0.1702"};
        // Staff 1's free lines: a product and two discount lines, one taken off the
        // services as a whole, one off the products.
        QTest::newRow("menu staff, a product and class discounts")
            << 1 << StaffOptions{.byMenuStaff = true, .designation = Designation::Free} << 1400.0
            << false
            << QStringList{"201 1 ヘアケア シャンプー 1 2000 -200 1.2857",
                           "201 2 ヘアケア 小　　　　　計 1 2000 -200 1.2857",
                           "301 1 値引 会員割引 2 0 -400 -0.2857",
                           "301 2 値引 小　　　　　計 2 0 -400 -0.2857"};
    }
    // The base is handed in and not worked out from the rows, so a share can pass 1. In the last
    // row of the table the product nets 1,800 of a base of 1,400, which is 1.2857, and the
    // discounts of -400 bring the sum back to 1.
    void detail() {
        QFETCH(int, staff);
        QFETCH(StaffOptions, options);
        QFETCH(double, base);
        QFETCH(bool, withTax);
        QFETCH(QStringList, rows);
        QVERIFY(fillStaffDetail(*gcnDB, 1, staff, kMonth, options, base, withTax));
        QCOMPARE(result1Rows(), rows);
    }

    void noLinesEmptyTheTable() {
        // Puts rows in the table first; otherwise it would be empty before the second call and the
        // check would prove nothing.
        QVERIFY(fillStaffDetail(*gcnDB, 1, 1, kMonth, kMain, 1, false));
        QVERIFY(!fillStaffDetail(*gcnDB, 1, 2, kMonth, {.designation = Designation::Designated}, 1,
                                 false));
        QCOMPARE(result1Rows(), QStringList());
    }

    void aFailedWriteLeavesTheWorkTableAsItWas() {
        // The table starts with another member's rows under other options, so anything left behind
        // by the failing fill of member 1 differs from them.
        fillStaffDetail(*gcnDB, 1, 2, kMonth, kMenu, 1, false);
        const QStringList before = result1Rows();
        const int n = sweepStatementFaults(
            [] {
                // The error is swallowed here so that the sweep goes on to the comparison after
                // each failure.
                try {
                    fillStaffDetail(*gcnDB, 1, 1, kMonth, kMain, 1, false);
                } catch (const DbError&) {
                }
            },
            [&](int) { QCOMPARE(result1Rows(), before); });
        // Guards against a sweep that broke hardly any statement and so compared almost nothing.
        QVERIFY(n > 2);
    }

    void visits_data() {
        QTest::addColumn<int>("staff");
        QTest::addColumn<bool>("otherShopBefore");
        QTest::addColumn<StaffVisits>("expected");
        // Customer 1 came twice, first in the month; customer 2 had come before it.
        QTest::newRow("new and existing")
            << 1 << false << StaffVisits{.newCustomers = 1, .visits = 3};
        // Customer 3's open visit before the month is no visit, but their first sale row.
        QTest::newRow("an open visit before is a first sale")
            << 2 << false << StaffVisits{.newCustomers = 0, .visits = 1};
        // Member number 1 had a sale in shop 2 before the month: customer 1 is not new.
        QTest::newRow("another shop's sale before is a first sale")
            << 1 << true << StaffVisits{.newCustomers = 0, .visits = 3};
        QTest::newRow("no customers of their own") << 3 << false << StaffVisits{};
    }
    void visits() {
        QFETCH(int, staff);
        QFETCH(bool, otherShopBefore);
        QFETCH(StaffVisits, expected);
        // On 25 November, before the month, and in shop 2 under the same member number. Only the
        // count of new customers changes, from 1 to 0; the three visits stay.
        if (otherShopBefore) addSale({.shop = 2, .id = 11, .date = at(11, 25, 10), .user = 1});
        const StaffVisits v = staffVisits(*gcnDB, 1, staff, kMonth);
        QCOMPARE(v, expected);
        // Existing counts visits and not customers: of three visits by one new customer and one
        // known one, two are existing, the new customer's second visit among them.
        QCOMPARE(v.existing(), expected.visits - expected.newCustomers);
    }

    void chartOfTheSummary() {
        const ChartModel m =
            staffChartModel(staffFigures(*gcnDB, 1, 1, kMonth, kMain, false), "田中  一郎");
        QCOMPARE(m.title, QString("担当者別売上分析表"));
        QCOMPARE(m.subtitle, QString("田中  一郎"));
        // The chart shows thousands, so 15,000 is drawn as 15 and -1,200 as -1.2.
        QCOMPARE(m.unit, QString("(単位千円)"));
        QCOMPARE(m.categories, (QStringList{"分類１", "分類２", "合計"}));
        QCOMPARE(m.series, (QStringList{"売上合計", "値引", "差引合計"}));
        // One inner list per series, with its values in the order of the categories: sales, then
        // discounts, then net.
        QCOMPARE(m.values,
                 (QVector<QVector<double>>{{15, 4, 19}, {-1.2, 0, -1.2}, {13.8, 4, 17.8}}));
    }
};

QTEST_APPLESS_MAIN(TestStaffAnalysis)
#include "tst_staffanalysis.moc"
