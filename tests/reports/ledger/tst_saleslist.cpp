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
// A row's values as "kind/sale version line date member name staff item count amount": Null
// is "-", the present state's version "now", the subtotal "レジ小計".
QString rowText(const QVector<QVariant>& row) {
    QStringList f;
    for (const QVariant& v : row) {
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
    return f.join(' ');
}

const char* const kListColumns =
    "Result4_Sort, Result4_UriageID, Result4_Renban, Result4_Date, Result4_User, "
    "Result4_UserName, Result4_Tantou, Result4_Koumoku, Result4_Suu, Result4_Kingaku";

// Each row of the list's view in its order.
QStringList rows(SalesListRows& list, bool subtotalsOnly = false,
                 std::optional<SortTerms> order = std::nullopt) {
    list.arrange(subtotalsOnly, order.value_or(SalesListOrder().stored()));
    const Recordset rs = list.page(0, list.count());
    QStringList out;
    for (int r = 0; r < rs.recordCount(); ++r) {
        QVector<QVariant> row;
        for (const QString& c : QString(kListColumns).split(", ")) row << rs.value(r, c);
        out << rowText(row);
    }
    return out;
}

// The sales list read, in its stored order.
QStringList salesRows(const SalesPeriod& days = kDays, bool taxIncluded = false) {
    SalesListRows list;
    if (!list.readSales(*gcnDB, 1, days, taxIncluded)) return {};
    return rows(list);
}

// The correction list read, in its order.
QStringList correctionRows(const SalesPeriod& days = kDays, bool taxIncluded = false,
                           bool subtotalsOnly = false) {
    SalesListRows list;
    if (!list.readCorrections(*gcnDB, 1, days, taxIncluded)) return {};
    return rows(list, subtotalsOnly, SalesListOrder(true).stored());
}

// The work table's rows as written, or those of a condition in an order (then by the order
// they were written in).
QStringList workTable(const QString& where = QString(), const QString& order = QString()) {
    const Recordset rs = gcnDB->query(
        QStringLiteral("SELECT %1 FROM WrkResult4 %2 ORDER BY %3rowid")
            .arg(QLatin1String(kListColumns), where.isEmpty() ? QString() : "WHERE " + where,
                 order.isEmpty() ? QString() : order + QLatin1Char(',')));
    QStringList out;
    for (int r = 0; r < rs.recordCount(); ++r) out << rowText(rs.row(r));
    return out;
}

// The sales list as the work table holds it, written by one statement in the engine, for
// the list read in memory to be held against: the settled sales of the shop in the range,
// each line (kind 1) and the register subtotal (kind 2), customers, staff and items joined
// outward.
void fillWorkTable(int shop, const SalesPeriod& p, bool taxIncluded) {
    const int tax = taxIncluded ? 1 : 0;
    gcnDB->exec("DELETE FROM WrkResult4");
    gcnDB->exec(
        QStringLiteral("INSERT INTO WrkResult4 (%1) SELECT k.kind, u.Uriage_ID, "
                       "IFNULL(m.UMeisai_Renban, 100), u.Uriage_Date, u.Uriage_User, c.User_Name, "
                       "s.Tantou_Sei, CASE k.kind WHEN 1 THEN i.SBunrui_Name ELSE ? END, "
                       "m.UMeisai_Kosuu, CASE k.kind WHEN 1 THEN (IFNULL(m.UMeisai_Kingaku, 0) + "
                       "? * IFNULL(m.UMeisai_Tax, 0)) * m.UMeisai_Kosuu ELSE "
                       "IFNULL(u.Uriage_Goukei1, 0) + ? * IFNULL(u.Uriage_Tax1, 0) END "
                       "FROM TblUriage u CROSS JOIN (SELECT 1 AS kind UNION ALL SELECT 2) k "
                       "LEFT JOIN TblUriageMeisai m ON k.kind = 1 AND m.UMeisai_TenpoCD = "
                       "u.Uriage_TenpoCD AND m.UMeisai_ID = u.Uriage_ID "
                       "LEFT JOIN TblUser c ON c.User_TenpoCD = u.Uriage_TenpoCD AND c.User_ID = "
                       "u.Uriage_User LEFT JOIN TblTantou s ON s.Tantou_TenpoCD = "
                       "u.Uriage_TenpoCD AND s.Tantou_ID = CASE k.kind WHEN 1 THEN "
                       "m.UMeisai_Tantou ELSE u.Uriage_Rezi END LEFT JOIN TblSyoBunrui i ON "
                       "i.SBunrui_DID = m.UMeisai_DID AND i.SBunrui_TID = m.UMeisai_TID AND "
                       "i.SBunrui_SID = m.UMeisai_SID WHERE u.Uriage_TenpoCD = ? AND "
                       "u.Uriage_Rezi IS NOT NULL AND u.Uriage_Date >= ? AND u.Uriage_Date < ? "
                       "AND (k.kind = 2 OR m.UMeisai_ID IS NOT NULL) ORDER BY u.Uriage_Date, "
                       "u.Uriage_User, u.Uriage_ID, k.kind, m.UMeisai_Renban")
            .arg(QLatin1String(kListColumns)),
        {kReziSubtotal, tax, tax, shop, p.from.toString(Qt::ISODate),
         p.to.addDays(1).toString(Qt::ISODate)});
}

QString totalsText(const SalesListTotals& t) {
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(t.visits)
        .arg(t.class1)
        .arg(t.class2)
        .arg(t.whole)
        .arg(t.discount());
}

// The order after the header presses: "date", "member", "place", "suu", "kingaku"; "+" shows
// the subtotals (the order starts again), "-" hides them (the stored order comes back).
SalesListOrder pressed(const QStringList& presses, bool& subtotals) {
    SalesListOrder o;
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
    return o;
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
        SalesListRows list;
        const auto t = list.readSales(*gcnDB, 1, kDays, taxIncluded);
        QVERIFY(t);
        QCOMPARE(rows(list), lines);
        QCOMPARE(totalsText(*t), totals);
        // The subtotals alone.
        QCOMPARE(rows(list, true), (QStringList{lines[3], lines[6]}));
    }

    // The list read in memory against the work table written by the engine, in every order
    // the buttons give, over the fixture and rows with what the engine orders by hand: sales
    // of one minute and one member, a member number, a quantity, a staff number, a staff
    // surname and an item name that are Null, lines stored out of their order, a sale
    // without lines and without an amount.
    void theListIsTheWorkTable_data() {
        QTest::addColumn<QStringList>("presses");  // as in order_data
        for (const auto& [name, presses] :
             {std::pair{"after a show", QStringList{}},
              {"date twice", {"date"}},
              {"by member", {"member"}},
              {"by member, descending", {"member", "member"}},
              {"subtotals first", {"place"}},
              {"count within the sales", {"place", "suu"}},
              {"count ascending", {"suu", "suu"}},
              {"amount", {"member", "kingaku"}},
              {"subtotals alone", {"+"}},
              {"subtotals alone by amount", {"+", "kingaku"}},
              {"subtotals alone, amount ascending", {"+", "kingaku", "kingaku"}},
              {"subtotals alone by count", {"+", "suu"}}}) {
            QTest::newRow((QString(name) + ", without tax").toUtf8()) << presses;
            QTest::newRow((QString(name) + ", with tax").toUtf8())
                << (QStringList(presses) << "tax");
        }
    }
    void theListIsTheWorkTable() {
        QFETCH(QStringList, presses);
        addStaff({.id = 3, .sei = "佐々木"});
        gcnDB->exec("UPDATE TblTantou SET Tantou_Sei = NULL WHERE Tantou_ID = 3");
        addItem({.did = 1, .tid = 2, .sid = 1, .name = "パーマ"});
        gcnDB->exec("UPDATE TblSyoBunrui SET SBunrui_Name = NULL WHERE SBunrui_TID = 2");
        settle(20, at(12, 1, 10), 1, 3, {{.price = 6000, .renban = 5}, {.renban = 2}, kShampoo});
        settle(21, at(12, 1, 10), 1, 2, {{.tid = 2, .price = 8000, .staff = 3}, kCut});
        settle(22, at(12, 1, 10), 2, 1, {kCut, kShampoo});
        settle(23, at(12, 3, 18), 0, 1, {});
        gcnDB->exec("UPDATE TblUriage SET Uriage_User = NULL WHERE Uriage_ID = 22");
        gcnDB->exec("UPDATE TblUriage SET Uriage_Goukei1 = NULL WHERE Uriage_ID = 23");
        gcnDB->exec("UPDATE TblUriageMeisai SET UMeisai_Kosuu = NULL WHERE UMeisai_ID = 21 AND "
                    "UMeisai_Renban = 2");
        gcnDB->exec("UPDATE TblUriageMeisai SET UMeisai_Tantou = NULL WHERE UMeisai_ID = 22 AND "
                    "UMeisai_Renban = 1");
        const bool tax = presses.contains("tax");
        SalesListRows list;
        QVERIFY(list.readSales(*gcnDB, 1, kDays, tax));
        fillWorkTable(1, kDays, tax);
        QCOMPARE(workTable().size(), 18);
        bool subtotals = false;
        const SalesListOrder o = pressed(presses, subtotals);
        QCOMPARE(rows(list, subtotals, o.applied()),
                 workTable(subtotals ? "Result4_Sort = 2" : QString(), sortText(o.applied())));
    }

    void theFirstScreenfulBeforeTheRest() {
        // Forty sales of one to three lines, several in one minute: more than the first
        // reading takes.
        for (int k = 0; k < 40; ++k) {
            QVector<Line> lines{kCut, kShampoo, {.price = 500, .staff = 2}};
            settle(30 + k, at(12, 2, 9 + k / 8, k % 4 * 15), k % 3, 1 + k % 2,
                   lines.mid(0, 1 + k % 3));
        }
        SalesListRows whole;
        QVERIFY(whole.readSales(*gcnDB, 1, kDays, true));
        QVERIFY(!whole.isWhole());
        const auto totals = whole.totals();
        QVERIFY(whole.readWhole(*gcnDB));
        QVERIFY(whole.isWhole());
        QCOMPARE(whole.totals(), totals);
        // Before the rest: the number of rows, the totals and the first screenful of the
        // whole list.
        SalesListRows first;
        QCOMPARE(first.readSales(*gcnDB, 1, kDays, true), totals);
        QCOMPARE(first.count(), whole.count());
        QCOMPARE(first.count(), 7 + 79 + 40);
        const auto texts = [](const Recordset& rs) {
            QStringList out;
            for (int r = 0; r < rs.recordCount(); ++r) out << rowText(rs.row(r));
            return out;
        };
        QCOMPARE(texts(first.page(0, 23)), texts(whole.page(0, 23)));
        // A sale changed in between: the rest read shows it, and says so.
        settle(31, at(12, 2, 9), 1, 1, {kCut});
        QVERIFY(!first.readWhole(*gcnDB));
        QCOMPARE(first.count(), 7 + 78 + 40);
        QCOMPARE(first.totals()->whole, totals->whole - 2200);
        fillWorkTable(1, kDays, true);
        QCOMPARE(rows(first), workTable());
    }

    void salesOfOneMinuteGoByMember() {
        // A walk-in settled at the same minute as sale 1, entered after it.
        settle(7, at(12, 1, 10), 0, 1, {kCut});
        QStringList sales;
        for (const QString& r : salesRows()) sales << r.section(' ', 0, 2);
        QCOMPARE(sales.mid(0, 6),
                 (QStringList{"1 7 1", "2 7 100", "1 1 1", "1 1 2", "1 1 11", "2 1 100"}));
    }

    void correctionList() {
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
        QCOMPARE(correctionRows(), all);
        QStringList subtotals;
        for (const QString& r : all)
            if (r.contains("レジ小計")) subtotals << r;
        QCOMPARE(correctionRows(kDays, false, true), subtotals);
        // With tax, over the archived and the present amounts alike.
        QCOMPARE(correctionRows({QDate(2026, 12, 1), QDate(2026, 12, 1)}, true),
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
        SalesListRows list;
        QVERIFY(list.readSales(*gcnDB, 1, kDays, false));
        QVERIFY(!list.readSales(*gcnDB, 1, {QDate(2026, 12, 10), QDate(2026, 12, 10)}, false));
        QCOMPARE(rows(list), QStringList());
        QVERIFY(!list.readSales(*gcnDB, 1, {kDays.to, kDays.from}, false));
        // Corrections go by the time of the archive: none on the 30th (the one of the 29th
        // lies before), none of this shop's in another shop's range.
        QVERIFY(list.readCorrections(*gcnDB, 1, kDays, false));
        QVERIFY(
            !list.readCorrections(*gcnDB, 1, {QDate(2026, 11, 30), QDate(2026, 11, 30)}, false));
        QCOMPARE(rows(list, false, SalesListOrder(true).stored()), QStringList());
        QVERIFY(!list.readCorrections(*gcnDB, 3, kDays, false));
        QCOMPARE(workTable(), QStringList());
    }

    void theListsWriteNothingToTheShopsFile() {
        // The work table is the connection's own, rebuilt by each run: the file keeps none
        // of its rows and is never synced for them.
        QCOMPARE(salesRows().size(), 7);
        QCOMPARE(correctionRows().size(), 21);
        QCOMPARE(workTable().size(), 21);
        Connection file(folder->file("Lumisalo.mdb"), Connection::Mode::ReadOnly);
        QCOMPARE(file.scalar("SELECT COUNT(*) FROM WrkResult4").toInt(), 0);
    }

    void aFailedReadLeavesNoListBehind() {
        SalesListRows list;
        QVERIFY(list.readCorrections(*gcnDB, 1, kDays, false));
        for (bool corrections : {false, true}) {
            // What the last run left: the correction list, then the sales list.
            const QStringList before = workTable();
            const int n = sweepStatementFaults(
                [&] {
                    try {
                        if (corrections)
                            list.readCorrections(*gcnDB, 1, kDays, true);
                        else
                            list.readSales(*gcnDB, 1, kDays, true);
                    } catch (const DbError&) {
                    }
                },
                [&](int) {
                    // The work table as it was, and no part of a list.
                    QCOMPARE(workTable(), before);
                    QCOMPARE(list.count(), 0);
                });
            // The sales list writes nothing: its reading's begin and commit fail in turn.
            QVERIFY(corrections ? n > 2 : n == 2);
            QCOMPARE(list.count(), corrections ? 21 : 7);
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
        bool subtotals = false;
        const SalesListOrder o = pressed(presses, subtotals);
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
