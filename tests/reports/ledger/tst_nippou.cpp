// The daily report's figures over a fresh database: one fixture day of settled sales
// (a new customer twice, a new-return and a return visitor, a walk-in left at member 0,
// a free customer, card and cash, allocated and whole-bill discounts, a products-only
// sale) and one earlier sale of the closing period, compared slot by slot with what the
// sales hold, under the four choices of the by-item analysis; the ratio texts, the
// closing period, and a run day by day.
#include "common/globals.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "reports/ledger/nippou.h"
#include "support/builders.h"
#include "support/rulesupport.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
const QDate kDay(2006, 12, 1);
const QDate kPeriod(2006, 11, 26);  // closing day 25
const NippouSettings kSettings{.staff = 3, .gizyutusya = 4, .simebi = 25, .sairai = 2};

QDateTime at(const QDate& d, int hour = 10) { return QDateTime(d, QTime(hour, 0)); }

struct Line {
    int did, tid;
    qint64 price, tax;
    int quantity = 1;
    qint64 g = 0, gTax = 0, s = 0, sTax = 0;
};
// A settled sale whose totals are its lines'.
void sale(int id, const QDateTime& when, int user, std::initializer_list<Line> lines,
          double card = 0, int simei = 0, std::optional<int> rezi = 1, int shop = 1) {
    qint64 goukei = 0, tax = 0;
    for (const Line& l : lines) {
        goukei += l.price * l.quantity;
        tax += l.tax * l.quantity;
        addSaleLine({.shop = shop,
                     .id = id,
                     .did = l.did,
                     .tid = l.tid,
                     .price = l.price,
                     .tax = l.tax,
                     .quantity = l.quantity,
                     .gNebiki = l.g,
                     .gNebikiTax = l.gTax,
                     .sNebiki = l.s,
                     .sNebikiTax = l.sTax});
    }
    addSale({.shop = shop,
             .id = id,
             .date = when,
             .user = user,
             .rezi = rezi,
             .goukei1 = goukei,
             .tax1 = tax,
             .simei = simei,
             .card = card});
}

// "name amount count" of every row of the by-item analysis; rules and blanks by kind.
QStringList rowsOf(const typNippou& n) {
    QStringList out;
    for (qsizetype i = 1; i < n.Bunrui.size(); ++i) {
        const typNippouBunrui& r = n.Bunrui[i];
        if (r.Syubetu >= 2)
            out << (r.Syubetu == 5 ? QStringLiteral("-") : QStringLiteral("=%1").arg(r.Syubetu));
        else
            out << QStringLiteral("%1:%2 %3 %4")
                       .arg(r.Name)
                       .arg(r.DID)
                       .arg(r.Kingaku)
                       .arg(r.Ninzuu);
    }
    return out;
}
// The visitor classes of the settled sales with lines of a..b counted one by one, each
// sale's earlier settled visits counted afresh over the whole table: "K12 N12 ... K20 N20"
// and the takings and visitors (K8 N8), as the report's slots hold them.
QString recountVisitors(const QDate& a, const QDate& b, int sairai) {
    Recordset rs = gcnDB->query(
        "SELECT COALESCE(u.Uriage_Goukei1, 0) + COALESCE(u.Uriage_Tax1, 0), "
        " COALESCE(u.Uriage_Simei, 0), COALESCE(c.User_Tantou, 0), "
        " (SELECT COUNT(*) FROM TblUriage p WHERE p.Uriage_TenpoCD = 1 "
        "  AND p.Uriage_User = u.Uriage_User AND p.Uriage_Rezi IS NOT NULL "
        "  AND date(p.Uriage_Date) < date(u.Uriage_Date)) "
        "FROM TblUriage u LEFT JOIN TblUser c "
        " ON c.User_TenpoCD = u.Uriage_TenpoCD AND c.User_ID = u.Uriage_User "
        "WHERE u.Uriage_TenpoCD = 1 AND u.Uriage_Rezi IS NOT NULL "
        " AND date(u.Uriage_Date) BETWEEN ? AND ? AND EXISTS (SELECT 1 FROM TblUriageMeisai m "
        " WHERE m.UMeisai_TenpoCD = 1 AND m.UMeisai_ID = u.Uriage_ID)",
        {a.toString(Qt::ISODate), b.toString(Qt::ISODate)});
    std::array<double, 21> K{}, N{};
    for (int r = 0; r < rs.recordCount(); ++r) {
        const double total = rs.value(r, 0).toDouble();
        const int earlier = rs.value(r, 3).toInt();
        int slot = 18;
        if (rs.value(r, 2).toInt() != 0)
            slot = earlier == 0 ? 12 : sairai != 0 && earlier <= sairai ? 14 : 16;
        K[8] += total;
        N[8] += 1;
        K[size_t(slot)] += total;
        N[size_t(slot)] += 1;
        if (slot != 18 && rs.value(r, 1).toInt() == 1) {
            K[size_t(slot + 1)] += total;
            N[size_t(slot + 1)] += 1;
        }
    }
    for (int s : {12, 14, 16, 18}) {
        K[19] += K[size_t(s)];
        N[19] += N[size_t(s)];
    }
    for (int s : {13, 15, 17}) {
        K[20] += K[size_t(s)];
        N[20] += N[size_t(s)];
    }
    QStringList out{QString::number(K[8]), QString::number(N[8])};
    for (size_t i = 12; i <= 20; ++i) out << QString::number(K[i]) << QString::number(N[i]);
    return out.join(' ');
}
QString visitorsOf(const typNippou& n) {
    QStringList out{QString::number(n.Kingaku[8]), QString::number(n.Ninzuu[8])};
    for (size_t i = 12; i <= 20; ++i)
        out << QString::number(n.Kingaku[i]) << QString::number(n.Ninzuu[i]);
    return out.join(' ');
}
template <size_t N> QString numbersOf(const std::array<double, N>& a) {
    QStringList s;
    for (double v : a) s << QString::number(v, 'g', 17);
    return s.join(' ');
}
// Every figure of a record: the slots, the averages and the item rows.
QString everythingOf(const typNippou& n) {
    return QStringList{numbersOf(n.Kingaku), numbersOf(n.Ninzuu), numbersOf(n.Nuki),
                       numbersOf(n.Tax),     numbersOf(n.Komi),   rowsOf(n).join('|')}
        .join('\n');
}
QString slotText(const std::array<double, 21>& a) {
    QStringList s;
    for (int i = 1; i <= 20; ++i) s << QString::number(a[size_t(i)], 'f', 0);
    return s.join(' ');
}
template <size_t N> QString averages(const std::array<double, N>& a) {
    QStringList s;
    for (size_t i = 1; i < N; ++i) s << QString::number(a[i]);
    return s.join(' ');
}
}  // namespace

class TestNippou : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFolder> folder;

private slots:
    void init() {
        folder = std::make_unique<DataFolder>();
        gcnDB->exec("DELETE FROM TblTyuBunrui");
        gcnDB->exec("INSERT INTO TblTyuBunrui (TBunrui_DID, TBunrui_TID, TBunrui_Name) VALUES "
                    "(1, 1, 'カット'), (1, 2, 'カラー'), (2, 1, 'ヘアケア'), (3, 1, '値引'), "
                    "(4, 1, '分類１割引')");
        addCustomer({.id = 1, .tantou = 1});  // new: no settled visit before
        addCustomer({.id = 2, .tantou = 1});  // two before: new-return (limit 2)
        addCustomer({.id = 3, .tantou = 2});  // three before: return
        addCustomer({.id = 4, .tantou = 0});  // a free customer
        // Earlier visits: settled ones count, an open one does not.
        addSale({.id = 1, .date = at({2006, 11, 10}), .user = 2});
        addSale({.id = 2, .date = at({2006, 11, 20}), .user = 2});
        for (int id : {3, 4, 5}) addSale({.id = id, .date = at({2006, 10, id}), .user = 3});
        addSale({.id = 6, .date = at({2006, 11, 1}), .user = 1, .rezi = std::nullopt});

        // The day. A discount line allocated over a cut, designated.
        sale(101, at(kDay, 10), 1, {{1, 1, 4000, 400, 1, -500, -50}, {3, 1, -500, -50}}, 0, 1);
        // Colour and a product twice, by card in part, the register's discount of class 1.
        sale(102, at(kDay, 11), 2,
             {{1, 2, 6000, 600}, {2, 1, 2000, 200, 2}, {4, 1, -1000, -100, 1, -1000, -100}}, 3000);
        // Products only, a discount allocated over them, designated.
        sale(103, at(kDay, 12), 3, {{2, 1, 2000, 200, 1, 0, 0, -200, -20}, {3, 1, -200, -20}}, 0,
             1);
        // A walk-in never given a customer, all by card.
        sale(104, at(kDay, 13), 0, {{1, 1, 4000, 400}}, 4400);
        // A free customer, designated (which a free visitor never counts), two cuts.
        sale(105, at(kDay, 14), 4, {{1, 1, 4000, 400}, {1, 1, 4000, 400}}, 0, 1);
        // The new customer again on the same day: still new.
        sale(106, at(kDay, 17), 1, {{1, 1, 1000, 100}});
        // Not counted: an open sale, another shop's sale, the next day.
        sale(107, at(kDay, 18), 4, {{1, 1, 9000, 900}}, 0, 0, std::nullopt);
        sale(108, at(kDay, 18), 4, {{1, 1, 9000, 900}}, 0, 0, 1, 2);
        sale(109, at(kDay.addDays(1)), 4, {{1, 1, 9000, 900}});
        // Earlier in the closing period.
        sale(110, at({2006, 11, 28}), 4, {{2, 1, 2000, 200}});
    }
    void cleanup() { folder.reset(); }

    void theDaySlotBySlot() {
        const NippouSales sales(*gcnDB, 1, kPeriod, kDay);
        const typNippou d = sales.figures(kDay, kDay, {}, kSettings);
        QCOMPARE(d.Hiduke, kDay);
        // 1 services 2 their discounts 3 their tax 4 products 5 products-only 6 7 8 total;
        // 9 cash 10 card 11; 12 new 13 designated 14 new-return 15 16 return 17 18 free 19 20.
        QCOMPARE(slotText(d.Kingaku),
                 QString("23000 -1500 2150 6000 2000 -200 580 30030 22630 7400 "
                         "30030 4950 3850 9900 0 1980 1980 13200 30030 5830"));
        QCOMPARE(slotText(d.Ninzuu), QString("5 2 5 2 1 1 2 6 0 2 6 2 1 1 0 1 1 2 6 2"));
        // The takings are what the sales hold, walk-in included, to the yen.
        QCOMPARE(d.Kingaku[8], gcnDB
                                   ->scalar("SELECT SUM(Uriage_Goukei1 + Uriage_Tax1) FROM "
                                            "TblUriage WHERE Uriage_ID BETWEEN 101 AND 106")
                                   .toDouble());
        // Averages per visitor (6), staff member (3) and technician (4): 23650 / 4 =
        // 5912.5 and 2150 / 4 = 537.5 go to the even yen.
        QCOMPARE(averages(d.Nuki),
                 QString("6 3583 967 4550 3 7167 1933 9100 2 4 5375 1450 6825 1.5"));
        QCOMPARE(averages(d.Tax), QString("0 358 97 455 0 717 193 910 2 0 538 145 682 1.5"));
        QCOMPARE(averages(d.Komi),
                 QString("0 3942 1063 5005 0 7883 2127 10010 2 0 5912 1595 7508 1.5"));

        // The closing period adds the earlier products-only sale of a free customer.
        const typNippou m = sales.figures(kPeriod, kDay, {}, kSettings);
        QCOMPARE(m.Hiduke, kPeriod);
        QCOMPARE(slotText(m.Kingaku),
                 QString("23000 -1500 2150 8000 4000 -200 780 32230 24830 7400 "
                         "32230 4950 3850 9900 0 1980 1980 15400 32230 5830"));
    }

    // Earlier visits inside the range read count as those before it: a visit is classed
    // the same whether the range starts at the closing period or at the visit's day.
    void earlierVisitsInsideTheRange_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QList<int>>("classes");  // visitors new, new-return, return
        QTest::newRow("a first visit") << QDate(2006, 11, 28) << QList<int>{1, 0, 0};
        QTest::newRow("one before, one lineless in the range")
            << QDate(2006, 11, 29) << QList<int>{0, 1, 0};
        QTest::newRow("the day") << kDay << QList<int>{2, 2, 2};
    }
    void earlierVisitsInsideTheRange() {
        QFETCH(QDate, day);
        QFETCH(QList<int>, classes);
        addCustomer({.id = 5, .tantou = 1});
        addCustomer({.id = 6, .tantou = 2});
        addSale({.id = 200, .date = at({2006, 11, 20}), .user = 5});
        addSale({.id = 201, .date = at({2006, 11, 27}), .user = 5});  // settled, no lines
        sale(202, at({2006, 11, 29}), 5, {{1, 1, 4000, 400}});
        sale(203, at(kDay, 15), 5, {{1, 1, 4000, 400}});
        sale(204, at({2006, 11, 30}), 5, {{1, 1, 4000, 400}}, 0, 0, std::nullopt);  // open
        sale(205, at({2006, 11, 28}), 6, {{1, 1, 4000, 400}});
        sale(206, at(kDay, 16), 6, {{1, 1, 4000, 400}});
        const typNippou inPeriod =
            NippouSales(*gcnDB, 1, kPeriod, kDay).figures(day, day, {}, kSettings);
        QCOMPARE(QList<int>({int(inPeriod.Ninzuu[12]), int(inPeriod.Ninzuu[14]),
                             int(inPeriod.Ninzuu[16])}),
                 classes);
        const typNippou alone = NippouSales(*gcnDB, 1, day, day).figures(day, day, {}, kSettings);
        QCOMPARE(slotText(alone.Kingaku), slotText(inPeriod.Kingaku));
        QCOMPARE(slotText(alone.Ninzuu), slotText(inPeriod.Ninzuu));
    }

    // The visitor classes of every day and of whole ranges, read in pieces or at once,
    // agree with a recount sale by sale: walk-ins, a deleted customer's sales, a first
    // visit on the day and a second one the day after, visits on both sides of the
    // closing day, the new-return limit reached and passed, lineless and open sales, a
    // settled sale without a day, another shop's sale, a customer without kept figures.
    void theVisitorClassesAgreeWithARecount_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("sairai");
        QTest::newRow("the closing period so far") << kPeriod << QDate(2006, 12, 4) << 2;
        QTest::newRow("across the closing day") << QDate(2006, 11, 20) << QDate(2006, 11, 30) << 2;
        QTest::newRow("the period before") << QDate(2006, 10, 26) << QDate(2006, 11, 25) << 1;
        QTest::newRow("one day") << kDay << kDay << 3;
        QTest::newRow("no new-return class") << kPeriod << QDate(2006, 12, 4) << 0;
    }
    void theVisitorClassesAgreeWithARecount() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, sairai);
        // Customers 10..19 with a main staff member, each coming every few days from a
        // day of their own; 20 and 21 deleted (their sales left, no customer row).
        for (int c = 10; c <= 19; ++c) addCustomer({.id = c, .tantou = 1 + c % 3});
        int id = 1000;
        for (int c = 10; c <= 21; ++c)
            for (QDate d = QDate(2006, 11, 14).addDays(c - 10); d <= QDate(2006, 12, 4);
                 d = d.addDays(2 + c % 4)) {
                const int n = id++;
                if (n % 11 == 0)  // settled without lines: an earlier visit all the same
                    addSale({.id = n, .date = at(d, 9), .user = c, .rezi = 1});
                else if (n % 13 == 0)  // still open: never counted
                    sale(n, at(d, 9), c, {{1, 1, 3000, 300}}, 0, 0, std::nullopt);
                else
                    sale(n, at(d, 9 + c % 8), c, {{1 + c % 2, 1, 1000 * c, 100 * c}},
                         c % 5 == 0 ? 500 : 0, n % 3 == 0 ? 1 : 0);
            }
        // A first visit on the day and the second the day after; two walk-ins.
        addCustomer({.id = 30, .tantou = 2});
        sale(2000, at(kDay, 11), 30, {{1, 1, 5000, 500}}, 0, 1);
        sale(2001, at(kDay.addDays(1), 11), 30, {{1, 1, 5000, 500}});
        sale(2002, at(kDay, 12), 0, {{1, 1, 2000, 200}});
        sale(2003, at(QDate(2006, 11, 25), 12), 0, {{1, 1, 2000, 200}});
        // The closing day itself and the day after it.
        addCustomer({.id = 31, .tantou = 3});
        sale(2004, at(QDate(2006, 11, 25), 19), 31, {{1, 1, 6000, 600}});
        sale(2005, at(kPeriod, 10), 31, {{1, 1, 6000, 600}}, 0, 1);
        // Settled sales no range holds: one without a day, one in another shop.
        addSale({.id = 2006, .date = at(kDay), .user = 30, .rezi = 1});
        gcnDB->exec("UPDATE TblUriage SET Uriage_Date = NULL WHERE Uriage_ID = 2006");
        sale(2007, at(QDate(2006, 12, 3)), 31, {{1, 1, 6000, 600}}, 0, 0, 1, 2);
        // Dates of other forms SQLite reads as days: a 'T' between the day and the time, parts
        // of a second.
        sale(2010, at(kDay, 13), 14, {{1, 1, 2500, 250}});
        sale(2011, at(kDay, 13), 15, {{1, 1, 2500, 250}});
        gcnDB->exec("UPDATE TblUriage SET Uriage_Date = '2006-12-01T13:00:00' "
                    "WHERE Uriage_ID = 2010");
        gcnDB->exec("UPDATE TblUriage SET Uriage_Date = '2006-12-01 13:00:00.500' "
                    "WHERE Uriage_ID = 2011");
        // A customer whose kept figures are missing: counted over the sales.
        gcnDB->exec("DELETE FROM TblUserRaiten WHERE URaiten_User = 11");
        // Products and a second middle class on some of them, for the item analysis.
        sale(2008, at(kDay, 12), 12, {{2, 1, 1500, 150, 2}, {1, 2, 4000, 400}});
        sale(2009, at(kDay, 12), 13, {{1, 1, 3000, 300}, {2, 1, 800, 80}});

        const NippouSettings settings{.staff = 3, .gizyutusya = 4, .simebi = 25, .sairai = sairai};
        // The earlier visits from the customers' figures, or counted no further than the
        // limit needs; the range read by helper threads as a large one is.
        for (const bool fromTotals : {true, false}) {
            const bool totalsBefore = setNippouCountsFromTotals(fromTotals);
            const int perHelper = setNippouSalesPerHelper(1);
            const NippouSales sales(*gcnDB, 1, from, to, sairai);
            setNippouSalesPerHelper(perHelper);
            setNippouCountsFromTotals(totalsBefore);
            const QString way = fromTotals ? "from the figures: " : "counted: ";
            QCOMPARE(way + visitorsOf(sales.figures(from, to, {}, settings)),
                     way + recountVisitors(from, to, sairai));
            for (QDate d = from; d <= to; d = d.addDays(1)) {
                const QString day = way + d.toString(Qt::ISODate);
                QCOMPARE(day + ' ' + visitorsOf(sales.figures(d, d, {}, settings)),
                         day + ' ' + recountVisitors(d, d, sairai));
            }
            // Read in pieces by the helpers, the range gives every figure it gives read in
            // one piece by this thread alone, down to the last item row.
            const NippouSales inOne(*gcnDB, 1, from, to, sairai);
            for (const NippouOptions& options :
                 {NippouOptions{},
                  NippouOptions{.perDay = true, .byLines = true, .withTax = false}})
                QCOMPARE(way + everythingOf(sales.figures(from, to, options, settings)),
                         way + everythingOf(inOne.figures(from, to, options, settings)));
            // Some days have each class, so the comparison is not of empty slots.
            const typNippou whole = sales.figures(from, to, {}, settings);
            if (from.daysTo(to) > 5)
                for (int s : {12, 16, 18})
                    QVERIFY2(whole.Ninzuu[size_t(s)] > 0, qPrintable(QString::number(s)));
        }
    }

    void theItemAnalysis_data() {
        QTest::addColumn<bool>("byLines");
        QTest::addColumn<bool>("withTax");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("customers, with tax") << false << true
                                             << QStringList{"カット:1 18150 4",
                                                            "カラー:1 6600 1",
                                                            "値引:4 -1100 1",
                                                            "=2",
                                                            "小計:1 23650 5",
                                                            "-",
                                                            "ヘアケア:2 6380 2",
                                                            "値引:5 0 0",
                                                            "=3",
                                                            "小計:2 6380 2",
                                                            "-",
                                                            "合計:9 30030 6",
                                                            "-",
                                                            "-",
                                                            "値引:3 770 2",
                                                            "分類１割引:4 1100 1",
                                                            "=4",
                                                            "合計:0 1870 3"};
        QTest::newRow("lines, without tax") << true << false
                                            << QStringList{"カット:1 16500 5",
                                                           "カラー:1 6000 1",
                                                           "値引:4 -1000 1",
                                                           "=2",
                                                           "小計:1 21500 7",
                                                           "-",
                                                           "ヘアケア:2 5800 2",
                                                           "値引:5 0 0",
                                                           "=3",
                                                           "小計:2 5800 2",
                                                           "-",
                                                           "合計:9 27300 9",
                                                           "-",
                                                           "-",
                                                           "値引:3 700 2",
                                                           "分類１割引:4 1000 1",
                                                           "=4",
                                                           "合計:0 1700 3"};
    }
    void theItemAnalysis() {
        QFETCH(bool, byLines);
        QFETCH(bool, withTax);
        QFETCH(QStringList, rows);
        const NippouSales sales(*gcnDB, 1, kDay, kDay);
        const NippouOptions options{.byLines = byLines, .withTax = withTax};
        const typNippou d = sales.figures(kDay, kDay, options, kSettings);
        QCOMPARE(rowsOf(d), rows);
        // The choices change the by-item analysis only.
        const typNippou plain = sales.figures(kDay, kDay, {}, kSettings);
        QCOMPARE(slotText(d.Kingaku), slotText(plain.Kingaku));
        QCOMPARE(slotText(d.Ninzuu), slotText(plain.Ninzuu));
        QCOMPARE(averages(d.Komi), averages(plain.Komi));
    }

    void anEmptyRangeKeepsTheSkeleton() {
        const NippouSales sales(*gcnDB, 1, {2006, 9, 1}, {2006, 9, 1});
        const typNippou d = sales.figures({2006, 9, 1}, {2006, 9, 1}, {}, kSettings);
        QCOMPARE(slotText(d.Kingaku), QString("0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"));
        QCOMPARE(averages(d.Nuki), QString("0 0 0 0 3 0 0 0 0 4 0 0 0 0"));
        QCOMPARE(rowsOf(d).size(), 18);
        QCOMPARE(rowsOf(d).last(), QString("合計:0 0 0"));
    }

    void theSkeletonWithoutProducts() {
        gcnDB->exec("DELETE FROM TblTyuBunrui WHERE TBunrui_DID <> 1");
        const NippouSales sales(*gcnDB, 1, kDay, kDay);
        // Products find no row but still count in the takings.
        const typNippou d = sales.figures(kDay, kDay, {}, kSettings);
        QCOMPARE(rowsOf(d), (QStringList{"カット:1 18150 4", "カラー:1 6600 1", "値引:4 -1100 1",
                                         "=2", "小計:1 23650 5", "-", "合計:9 23650 6", "-", "-",
                                         "=4", "合計:0 0 3"}));
        QCOMPARE(d.Kingaku[4], 6000.0);
        gcnDB->exec("DELETE FROM TblTyuBunrui");
        const NippouSales none(*gcnDB, 1, kDay, kDay);
        QCOMPARE(rowsOf(none.figures(kDay, kDay, {}, kSettings)),
                 (QStringList{"値引:5 0 0", "=3", "小計:2 0 2", "-", "合計:9 0 6", "-", "-", "=4",
                              "合計:0 0 3"}));
    }

    void theRatioText_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("base");
        QTest::addColumn<QString>("text");
        QTest::newRow("a third") << 1 << 1.0 << 3.0 << "33.3%";
        QTest::newRow("bracketed") << 5 << 1.0 << 3.0 << "(33.3%)";
        QTest::newRow("bracketed whole") << 13 << 2.0 << 2.0 << "(100.0%)";
        QTest::newRow("no value") << 21 << 0.0 << 100.0 << "0.0%";
        QTest::newRow("no base") << 21 << 5.0 << 0.0 << "0.0%";
        QTest::newRow("negative") << 2 << -1.0 << 3.0 << "-33.3%";
        QTest::newRow("half to even, down") << 1 << 1.0 << 400.0 << "0.2%";   // 0.25
        QTest::newRow("half to even, up") << 1 << 3.0 << 400.0 << "0.8%";     // 0.75
        QTest::newRow("a half in decimals") << 1 << 7.0 << 2000.0 << "0.4%";  // 0.35
        QTest::newRow("bracketed total") << 20 << 1.0 << 8.0 << "(12.5%)";
        QTest::newRow("quotient") << 0 << 1.0 << 4.0 << "0.25";
        QTest::newRow("quotient of nothing") << 0 << 0.0 << 4.0 << "0";
    }
    void theRatioText() {
        QFETCH(int, mode);
        QFETCH(double, value);
        QFETCH(double, base);
        QFETCH(QString, text);
        QCOMPARE(mfunRituStr(mode, value, base), text);
    }

    void theClosingPeriod_data() {
        QTest::addColumn<int>("simebi");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("answer");  // the period's first day, or the refusal
        const QString across = QStringLiteral("締日をまたいで選択できません");
        QTest::newRow("day 20, up to it")
            << 20 << QDate(2003, 12, 10) << QDate(2003, 12, 20) << "2003-11-21";
        QTest::newRow("day 20, past it")
            << 20 << QDate(2003, 12, 10) << QDate(2003, 12, 21) << across;
        QTest::newRow("day 20, after it")
            << 20 << QDate(2003, 12, 21) << QDate(2004, 1, 5) << "2003-12-21";
        QTest::newRow("day 20, on it")
            << 20 << QDate(2003, 12, 20) << QDate(2003, 12, 20) << "2003-11-21";
        QTest::newRow("day 20, from it past")
            << 20 << QDate(2003, 12, 20) << QDate(2003, 12, 21) << across;
        QTest::newRow("day 15") << 15 << QDate(2004, 1, 10) << QDate(2004, 1, 15) << "2003-12-16";
        QTest::newRow("month end")
            << 99 << QDate(2004, 2, 10) << QDate(2004, 2, 29) << "2004-02-01";
        QTest::newRow("month end, past it")
            << 99 << QDate(2004, 2, 10) << QDate(2004, 3, 1) << across;
        QTest::newRow("none") << 0 << QDate(2003, 12, 10) << QDate(2003, 12, 9)
                              << "締日を設定してください";
        QTest::newRow("wrong order")
            << 25 << QDate(2003, 12, 10) << QDate(2003, 12, 9) << "対象日付順が正しくありません。";
    }
    void theClosingPeriod() {
        QFETCH(int, simebi);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, answer);
        const NippouPeriod p = nippouPeriod(simebi, from, to);
        QCOMPARE(p.refusal.isEmpty() ? p.start.toString(Qt::ISODate) : p.refusal, answer);
    }

    void aRunDayByDayAndWhole() {
        NippouOptions perDay;
        const NippouRun run =
            runNippou(*gcnDB, 1, kDay.addDays(-3), kDay, kPeriod, perDay, kSettings);
        QCOMPARE(run.days.size(), 5);
        QCOMPARE(run.months.size(), 5);
        QCOMPARE(run.days[2].Hiduke, QDate(2006, 11, 29));
        QCOMPARE(run.months[2].Hiduke, kPeriod);
        QCOMPARE(run.days[1].Kingaku[8], 2200.0);  // the 28th
        QCOMPARE(run.months[1].Kingaku[8], 2200.0);
        QCOMPARE(run.days[2].Kingaku[8], 0.0);
        QCOMPARE(run.months[3].Kingaku[8], 2200.0);
        QCOMPARE(run.days[4].Kingaku[8], 30030.0);
        QCOMPARE(run.months[4].Kingaku[8], 32230.0);

        NippouOptions whole;
        whole.perDay = false;
        const NippouRun one =
            runNippou(*gcnDB, 1, kDay.addDays(-3), kDay, kPeriod, whole, kSettings);
        QCOMPARE(one.days.size(), 2);
        QCOMPARE(one.days[1].Hiduke, kDay.addDays(-3));
        QCOMPARE(one.days[1].Kingaku[8], 32230.0);
        QCOMPARE(one.months[1].Kingaku[8], 32230.0);
    }

    // A part of the range a helper fails to read is read again by this thread, and the
    // figures are those of a read by this thread alone: this thread holds its own first
    // part back until a helper is at one, which then fails as a busy database would.
    void aHelpersFailedReadIsDoneAgainHere() {
        if (std::thread::hardware_concurrency() < 2) QSKIP("a single core: no helper");
        const NippouSales alone(*gcnDB, 1, kPeriod, kDay);
        const std::thread::id here = std::this_thread::get_id();
        std::mutex lock;
        std::condition_variable changed;
        bool helperReading = false;
        std::atomic<bool> failed = false;
        const auto before = setStatementFault([&](const QString& sql) {
            if (!sql.startsWith("SELECT Uriage_ID,")) return 0;
            std::unique_lock hold(lock);
            if (std::this_thread::get_id() == here) {
                changed.wait_for(hold, std::chrono::seconds(20), [&] { return helperReading; });
                return 0;
            }
            helperReading = true;
            changed.notify_all();
            return failed.exchange(true) ? 0 : 5;  // SQLITE_BUSY, once
        });
        const int perHelper = setNippouSalesPerHelper(1);
        const NippouSales shared(*gcnDB, 1, kPeriod, kDay);
        setNippouSalesPerHelper(perHelper);
        setStatementFault(before);
        QVERIFY(failed);
        for (const QDate& from : {kPeriod, kDay})
            QCOMPARE(everythingOf(shared.figures(from, kDay, {}, kSettings)),
                     everythingOf(alone.figures(from, kDay, {}, kSettings)));
    }

    void theSettingsRow() {
        gcnDB->exec("UPDATE TblSystem SET System_Staff = 5, System_Gizyutusya = NULL, "
                    "System_Simebi = 99, System_Sairai = 3");
        const NippouSettings s = readNippouSettings(*gcnDB, {});
        QCOMPARE(QList<int>({s.staff, s.gizyutusya, s.simebi, s.sairai}),
                 QList<int>({5, 0, 99, 3}));
        gcnDB->exec("DELETE FROM TblSystem");
        QCOMPARE(readNippouSettings(*gcnDB, kSettings).sairai, 2);
    }
};

QTEST_APPLESS_MAIN(TestNippou)
#include "tst_nippou.moc"
