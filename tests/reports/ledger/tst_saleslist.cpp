// The sales list and the correction list over sales settled and settled again (see the
// fixture): every line kept with the missing names empty, the walk-in's versions listed, the
// present state once per sale; the totals, both tax modes, the subtotal view, the order the
// column buttons give, the grid's texts, and a failed write.
#include "data/connection.h"
#include "data/recordset.h"
#include "reports/ledger/saleslist.h"
#include "reports/ledger/saleslistfixture.h"
#include "support/rulesupport.h"

#include <QTest>

using namespace saleslist;

namespace {
// Each row as "kind/sale version line date member name staff item count amount", in the
// list's order: Null is "-", the present state's version "now", the subtotal "レジ小計".
QStringList rows(bool corrections, bool subtotalsOnly = false) {
    SalesListRows list;
    list.open(*gcnDB, corrections, subtotalsOnly, SalesListOrder(corrections).stored());
    const Recordset rs = list.page(*gcnDB, 0, list.count());
    QStringList out;
    for (int r = 0; r < rs.recordCount(); ++r) {
        QStringList f;
        for (const char* c : {"Result4_Sort", "Result4_UriageID", "Result4_Renban", "Result4_Date",
                              "Result4_User", "Result4_UserName", "Result4_Tantou",
                              "Result4_Koumoku", "Result4_Suu", "Result4_Kingaku"}) {
            const QVariant v = rs.value(r, c);
            if (v.isNull())
                f << "-";
            else if (v.typeId() == QMetaType::QDateTime)
                f << v.toDateTime().toString("yyyy-MM-dd HH:mm");
            else if (v.toString() == kReziSubtotal)
                f << "レジ小計";
            else if (v.toLongLong() == kPresentState)
                f << "now";
            else
                f << v.toString();
        }
        out << f.join(' ');
    }
    return out;
}

QString totalsText(const SalesListTotals& t) {
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(t.visits)
        .arg(t.class1)
        .arg(t.class2)
        .arg(t.whole)
        .arg(t.discount());
}
}  // namespace

class TestSalesList : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFolder> folder;

private slots:
    void init() {
        folder = std::make_unique<DataFolder>();
        salesListFixture();
    }
    void cleanup() { folder.reset(); }

    void salesList_data() {
        QTest::addColumn<bool>("taxIncluded");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("totals");  // visits class1 class2 whole discount
        // The register's discount has no catalogue row and the walk-in no customer: listed
        // with the names empty, so each sale's lines add up to its subtotal.
        QTest::newRow("without tax")
            << false
            << QStringList{"1 1 1 2026-12-01 10:00 1 山田 花子 田中 カット 1 4000",
                           "1 1 2 2026-12-01 10:00 1 山田 花子 鈴木 シャンプー 2 4000",
                           "1 1 11 2026-12-01 10:00 1 山田 花子 鈴木 - 1 -500",
                           "2 1 100 2026-12-01 10:00 1 山田 花子 鈴木 レジ小計 - 7500",
                           "1 2 1 2026-12-02 15:30 0 - 田中 カット 1 4000",
                           "1 2 2 2026-12-02 15:30 0 - - - 1 1000",
                           "2 2 100 2026-12-02 15:30 0 - 田中 レジ小計 - 5000"}
            << "2 9000 4000 12500 -500";
        QTest::newRow("with tax")
            << true
            << QStringList{"1 1 1 2026-12-01 10:00 1 山田 花子 田中 カット 1 4400",
                           "1 1 2 2026-12-01 10:00 1 山田 花子 鈴木 シャンプー 2 4400",
                           "1 1 11 2026-12-01 10:00 1 山田 花子 鈴木 - 1 -550",
                           "2 1 100 2026-12-01 10:00 1 山田 花子 鈴木 レジ小計 - 8250",
                           "1 2 1 2026-12-02 15:30 0 - 田中 カット 1 4400",
                           "1 2 2 2026-12-02 15:30 0 - - - 1 1100",
                           "2 2 100 2026-12-02 15:30 0 - 田中 レジ小計 - 5500"}
            << "2 9900 4400 13750 -550";
    }
    void salesList() {
        QFETCH(bool, taxIncluded);
        QFETCH(QStringList, lines);
        QFETCH(QString, totals);
        const auto t = fillSalesList(*gcnDB, 1, kDays, taxIncluded);
        QVERIFY(t);
        QCOMPARE(rows(false), lines);
        QCOMPARE(totalsText(*t), totals);
        // The subtotals alone.
        QCOMPARE(rows(false, true), (QStringList{lines[3], lines[6]}));
    }

    void salesOfOneMinuteGoByMember() {
        // A walk-in settled at the same minute as sale 1, entered after it.
        settle(7, at(12, 1, 10), 0, 1, {kCut});
        QVERIFY(fillSalesList(*gcnDB, 1, kDays, false));
        QStringList sales;
        for (const QString& r : rows(false)) sales << r.section(' ', 0, 2);
        QCOMPARE(sales.mid(0, 6),
                 (QStringList{"1 7 1", "2 7 100", "1 1 1", "1 1 2", "1 1 11", "2 1 100"}));
    }

    void correctionList() {
        QVERIFY(fillCorrectionList(*gcnDB, 1, kDays, false));
        // Each version archived in the range, in archive order, then the sale as it is now,
        // once, at the date the latest of them recorded; the walk-in's version too; the
        // deleted sale's present state has its date alone.
        const QStringList all{"1 2 1 2026-12-01 18:00 1 山田 花子 田中 カット 1 4000",
                              "1 2 100 2026-12-01 18:00 1 山田 花子 鈴木 レジ小計 - 4000",
                              "1 now 1 2026-12-01 10:00 1 山田 花子 田中 カット 1 4000",
                              "1 now 2 2026-12-01 10:00 1 山田 花子 鈴木 シャンプー 2 4000",
                              "1 now 11 2026-12-01 10:00 1 山田 花子 鈴木 - 1 -500",
                              "1 now 100 2026-12-01 10:00 1 山田 花子 鈴木 レジ小計 - 7500",
                              "2 5 1 2026-12-03 09:00 0 - 田中 カット 1 4000",
                              "2 5 100 2026-12-03 09:00 0 - 田中 レジ小計 - 4000",
                              "2 now 1 2026-12-02 15:30 0 - 田中 カット 1 4000",
                              "2 now 2 2026-12-02 15:30 0 - - - 1 1000",
                              "2 now 100 2026-12-02 15:30 0 - 田中 レジ小計 - 5000",
                              "3 3 1 2026-12-02 12:00 2 佐藤 一郎 田中 カット 1 3500",
                              "3 3 100 2026-12-02 12:00 2 佐藤 一郎 田中 レジ小計 - 3500",
                              "3 6 1 2026-12-03 10:00 2 佐藤 一郎 田中 カット 1 4000",
                              "3 6 100 2026-12-03 10:00 2 佐藤 一郎 田中 レジ小計 - 4000",
                              "3 now 1 2026-11-28 11:00 2 佐藤 一郎 田中 カット 1 4000",
                              "3 now 2 2026-11-28 11:00 2 佐藤 一郎 鈴木 シャンプー 1 2000",
                              "3 now 100 2026-11-28 11:00 2 佐藤 一郎 田中 レジ小計 - 6000",
                              "4 4 1 2026-12-02 17:00 1 山田 花子 田中 カット 1 4000",
                              "4 4 100 2026-12-02 17:00 1 山田 花子 田中 レジ小計 - 4000",
                              "4 now 100 2026-12-01 09:00 - - - レジ小計 - -"};
        QCOMPARE(rows(true), all);
        QStringList subtotals;
        for (const QString& r : all)
            if (r.contains("レジ小計")) subtotals << r;
        QCOMPARE(rows(true, true), subtotals);
        // With tax, over the archived and the present amounts alike.
        QVERIFY(fillCorrectionList(*gcnDB, 1, {QDate(2026, 12, 1), QDate(2026, 12, 1)}, true));
        QCOMPARE(rows(true),
                 (QStringList{"1 2 1 2026-12-01 18:00 1 山田 花子 田中 カット 1 4400",
                              "1 2 100 2026-12-01 18:00 1 山田 花子 鈴木 レジ小計 - 4400",
                              "1 now 1 2026-12-01 10:00 1 山田 花子 田中 カット 1 4400",
                              "1 now 2 2026-12-01 10:00 1 山田 花子 鈴木 シャンプー 2 4400",
                              "1 now 11 2026-12-01 10:00 1 山田 花子 鈴木 - 1 -550",
                              "1 now 100 2026-12-01 10:00 1 山田 花子 鈴木 レジ小計 - 8250"}));
    }

    void nothingToList() {
        // No settled sale of the shop: the open visit of the 1st does not count; a range
        // ending before it starts selects nothing; the work table is left empty.
        addSale({.id = 8, .date = at(12, 10, 11), .user = 1, .rezi = std::nullopt});
        QVERIFY(fillSalesList(*gcnDB, 1, kDays, false));
        QVERIFY(!fillSalesList(*gcnDB, 1, {QDate(2026, 12, 10), QDate(2026, 12, 10)}, false));
        QCOMPARE(rows(false), QStringList());
        QVERIFY(!fillSalesList(*gcnDB, 1, {kDays.to, kDays.from}, false));
        // Corrections go by the time of the archive: none on the 30th (the one of the 29th
        // lies before), none of this shop's in another shop's range.
        QVERIFY(!fillCorrectionList(*gcnDB, 1, {QDate(2026, 11, 30), QDate(2026, 11, 30)}, false));
        QVERIFY(!fillCorrectionList(*gcnDB, 3, kDays, false));
        QCOMPARE(rows(true), QStringList());
    }

    void theListsWriteNothingToTheShopsFile() {
        // The work table is the connection's own, rebuilt by each run: the file keeps none
        // of its rows and is never synced for them.
        QVERIFY(fillSalesList(*gcnDB, 1, kDays, false));
        QVERIFY(fillCorrectionList(*gcnDB, 1, kDays, false));
        QCOMPARE(rows(true).size(), 21);
        Connection file(folder->file("Lumisalo.mdb"), Connection::Mode::ReadOnly);
        QCOMPARE(file.scalar("SELECT COUNT(*) FROM WrkResult4").toInt(), 0);
    }

    void aFailedWriteLeavesTheWorkTableAsItWas() {
        QVERIFY(fillCorrectionList(*gcnDB, 1, kDays, false));
        for (bool corrections : {false, true}) {
            // What the last run left: the correction list, then the sales list.
            const QStringList before = rows(true);
            const int n = sweepStatementFaults(
                [&] {
                    try {
                        if (corrections)
                            fillCorrectionList(*gcnDB, 1, kDays, true);
                        else
                            fillSalesList(*gcnDB, 1, kDays, true);
                    } catch (const DbError&) {
                    }
                },
                [&](int) { QCOMPARE(rows(true), before); });
            QVERIFY(n > 2);
        }
    }

    void order_data() {
        QTest::addColumn<QStringList>("presses");  // date, member, place, suu, kingaku; "+" ticks
        QTest::addColumn<QString>("applied");
        QTest::addColumn<QString>("stored");
        const QString rest = ",Result4_User ASC,Result4_UriageID ASC,Result4_Sort ASC,"
                             "Result4_Renban ASC";
        const QString base = "Result4_Date ASC" + rest;
        QTest::newRow("after a show") << QStringList{} << base << base;
        QTest::newRow("date twice")
            << QStringList{"date"} << "Result4_Date DESC" + rest << "Result4_Date DESC" + rest;
        QTest::newRow("date, date") << QStringList{"date", "date"} << base << base;
        const QString byMember = "Result4_User ASC" + rest;
        QTest::newRow("member after the date")
            << QStringList{"date", "member"} << byMember << byMember;
        QTest::newRow("member twice") << QStringList{"member", "member"}
                                      << "Result4_User DESC" + rest << "Result4_User DESC" + rest;
        const QString placed = "Result4_Date ASC,Result4_User ASC,Result4_UriageID ASC,"
                               "Result4_Sort DESC,Result4_Renban ASC";
        QTest::newRow("subtotals first") << QStringList{"place"} << placed << placed;
        QTest::newRow("and back") << QStringList{"place", "place"} << base << base;
        const QString four = "Result4_Date ASC,Result4_User ASC,Result4_UriageID ASC,"
                             "Result4_Sort DESC";
        QTest::newRow("count within the sales")
            << QStringList{"place", "suu"} << four + ",Result4_Suu DESC" << placed;
        QTest::newRow("count again")
            << QStringList{"place", "suu", "suu"} << four + ",Result4_Suu ASC" << placed;
        QTest::newRow("amount after count")
            << QStringList{"place", "suu", "kingaku"} << four + ",Result4_Kingaku DESC" << placed;
        const QString memberPlaced = "Result4_User ASC,Result4_User ASC,Result4_UriageID ASC,"
                                     "Result4_Sort DESC,Result4_Renban ASC";
        QTest::newRow("the line order back")
            << QStringList{"place", "suu", "member"} << memberPlaced << memberPlaced;
        QTest::newRow("subtotals alone by amount")
            << QStringList{"date", "+", "kingaku"} << "Result4_Kingaku DESC" << base;
        QTest::newRow("subtotals alone, amount twice")
            << QStringList{"+", "kingaku", "kingaku"} << "Result4_Kingaku ASC" << base;
        QTest::newRow("subtotals alone, count then amount")
            << QStringList{"+", "suu", "kingaku"} << "Result4_Kingaku DESC" << base;
        QTest::newRow("the view back: the order the amount set back")
            << QStringList{"member", "+", "kingaku", "-"} << base << base;
    }
    void order() {
        QFETCH(QStringList, presses);
        QFETCH(QString, applied);
        QFETCH(QString, stored);
        SalesListOrder o;
        bool subtotals = false;
        for (const QString& p : presses) {
            if (p == "date") o.toggleDate();
            if (p == "member") o.toggleMember();
            if (p == "place") o.toggleSubtotalPlace();
            if (p == "suu" || p == "kingaku")
                o.toggleColumn(p == "suu" ? "Result4_Suu" : "Result4_Kingaku", subtotals);
            if (p == "+") {
                subtotals = true;
                o.reset();
            }
            if (p == "-") {
                subtotals = false;
                o.applyStored();
            }
        }
        QCOMPARE(sortText(o.applied()), applied);
        QCOMPARE(sortText(o.stored()), stored);
    }

    void correctionOrderIsFixed() {
        SalesListOrder o(true);
        QCOMPARE(sortText(o.applied()),
                 QString("Result4_Sort ASC,Result4_UriageID ASC,Result4_Renban ASC"));
    }

    void texts_data() {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QString>("twelve");
        QTest::newRow("morning") << at(1, 5, 9, 5) << "2026/1/5"
                                 << "09:05"
                                 << "AM09:05";
        QTest::newRow("midnight") << at(12, 1, 0, 30) << "2026/12/1"
                                  << "00:30"
                                  << "AM12:30";
        QTest::newRow("noon") << at(12, 1, 12) << "2026/12/1"
                              << "12:00"
                              << "PM12:00";
        QTest::newRow("afternoon") << at(11, 30, 15, 25) << "2026/11/30"
                                   << "15:25"
                                   << "PM03:25";
    }
    void texts() {
        QFETCH(QDateTime, when);
        QFETCH(QString, day);
        QFETCH(QString, clock);
        QFETCH(QString, twelve);
        QCOMPARE(listDateText(when), day);
        QCOMPARE(listTimeText(when, false), clock);
        QCOMPARE(listTimeText(when, true), twelve);
    }
};

QTEST_APPLESS_MAIN(TestSalesList)
#include "tst_saleslist.moc"
