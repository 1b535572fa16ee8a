// The summaries and the staff analysis add their figures up in one read of the range; here
// every summary's rows, and one member's figures and item rows, are held against a plain
// recount by grouped statements over the same sales, on the week of edges with more of them:
// Null amounts, quantities, staff and designations, a sale without lines, a date without a
// time, a customer gone from the records and one whose main staff has no staff row, a
// discount of zero, a line of another class and an item whose middle class is gone.
// Each is read once in one read, as a short range is, and once shared out between helper
// threads by days, as a long range is.
#include "data/connection.h"
#include "data/recordset.h"
#include "reports/analysis/salesanalysis.h"
#include "reports/analysis/staffanalysis.h"
#include "reports/analysis/salesfixture.h"
#include "reports/analysis/spanreads.h"
#include "support/rulesupport.h"

#include <QTest>

namespace {

// Adds to what salesFixture has written, so it has to run after it. The sales take the numbers 6
// to 8 of shop 1, and the visits test goes on from 9; a new sale needs a number free in both
// places.
void moreEdges() {
    addCustomer({.id = 3, .tantou = 7});                                       // no staff row 7
    gcnDB->exec("INSERT INTO TblUser (User_TenpoCD, User_ID) VALUES (1, 4)");  // Null main staff
    // Saturday 23:59, customer 3, designated: a cut with a zero discount, a line without
    // its quantity, one without its staff and designation, one of class 9.
    addSale({.id = 6,
             .date = at(12, 5, 23, 59),
             .user = 3,
             .goukei1 = 3500,
             .goukei2 = 3500,
             .tax1 = 350,
             .tax2 = 350,
             .shinki = 1,
             .simei = 1});
    // A discount that is zero and not Null: this line has to give the same figures as one without
    // a discount.
    addSaleLine({.id = 6,
                 .did = 1,
                 .price = 3000,
                 .tax = 300,
                 .staff = 2,
                 .gNebiki = 0,
                 .gNebikiTax = 0,
                 .simei = 1});
    addSaleLine({.id = 6, .did = 1, .price = 500, .tax = 50, .staff = 1, .simei = 0});
    gcnDB->exec("UPDATE TblUriageMeisai SET UMeisai_Kosuu = NULL WHERE UMeisai_ID = 6 AND "
                "UMeisai_Renban = 2");
    // Once its staff is Null the line belongs to no member, yet its 800 and the discount of -80
    // still count for the shop and in the total row.
    addSaleLine({.id = 6, .did = 2, .price = 800, .tax = 80, .sNebiki = -80, .sNebikiTax = -8});
    gcnDB->exec("UPDATE TblUriageMeisai SET UMeisai_Tantou = NULL WHERE UMeisai_ID = 6 AND "
                "UMeisai_Renban = 3");
    // Class 9 is neither service, product nor discount. Its 100 is in no amount by line, but the
    // line still counts as one served by staff 1.
    addSaleLine({.id = 6, .did = 9, .price = 100, .staff = 1, .simei = 1});
    // An item whose middle class is gone.
    addItem({.did = 1, .tid = 5, .sid = 1, .name = "パーマ"});
    // The item row exists, its middle class does not. The line therefore counts in the member's
    // figures but gets no item row.
    addSaleLine({.id = 6, .did = 1, .tid = 5, .price = 700, .tax = 70, .staff = 2, .simei = 1});
    // Thursday, a date without a time and nothing else: a customer gone from the records,
    // Null amounts, no lines.
    gcnDB->exec("INSERT INTO TblUriage (Uriage_TenpoCD, Uriage_ID, Uriage_Date, Uriage_User, "
                "Uriage_Rezi) VALUES (1, 7, '2026-12-03', 99, 0)");
    // Thursday at midnight, customer 4, free: a cut, a discount line of class 3 that
    // carries only tax.
    addSale({.id = 8,
             .date = at(12, 3, 0, 0),
             .user = 4,
             .goukei1 = 2000,
             .goukei2 = 2000,
             .tax1 = 200,
             .tax2 = 200,
             .shinki = 0,
             .simei = 0});
    addSaleLine({.id = 8, .did = 1, .tid = 2, .price = 2000, .tax = 200, .staff = 1, .simei = 0});
    // Without tax its discount is 0, with tax -1. The recounts keep such a line because they test
    // the discount's tax as well as the discount.
    addSaleLine({.id = 8, .did = 3, .price = 0, .tax = -1, .staff = 1, .gNebikiTax = -1});
}

// A row as "sort | GKin GNKin GTax GKei | SKin SNKin STax SKei | Kin Tax Goukei | visits new"
// from the expressions of the sort and the ten figures.
QString figuresText(const QStringList& e) {
    // Takes exactly eleven expressions in the order of the row: the sort, three of the services,
    // three of the products, amount and tax, visits and new. The three Kei and Goukei columns are
    // not passed in but added up from these.
    QStringList v;
    // TOTAL gives a floating-point number, which would print as 2000.0; cast to an integer, both
    // sides print alike.
    for (const QString& x : e) v << "CAST(" + x + " AS INTEGER)";
    // Adds b figures starting with the a-th, so sum(4, 3) is v[4] + v[5] + v[6]. The brackets are
    // needed because || binds tighter than + in SQLite.
    const auto sum = [&](int a, int b) { return "(" + QStringList(v.mid(a, b)).join(" + ") + ")"; };
    return QStringList{v[0],  "' | '",   v[1],      "' '",   v[2],  "' '", v[3],
                       "' '", sum(1, 3), "' | '",   v[4],    "' '", v[5],  "' '",
                       v[6],  "' '",     sum(4, 3), "' | '", v[7],  "' '", v[8],
                       "' '", sum(7, 2), "' | '",   v[9],    "' '", v[10]}
        .join(" || ");
}

// Rows without an amount are left out, since the recount only has groups that hold sales. The
// total row has sort 0 and would come first by that alone; ordering by Result2_Kei before it puts
// the total last, where the recounts append theirs.
QStringList written() {
    const QString row =
        figuresText({"Result2_Sort", "Result2_GKin", "Result2_GNKin", "Result2_GTax",
                     "Result2_SKin", "Result2_SNKin", "Result2_STax", "Result2_Kin", "Result2_Tax",
                     "Result2_Kyakusuu", "Result2_Shinkisuu"});
    QStringList out;
    const Recordset rs = gcnDB->query("SELECT " + row +
                                      " FROM WrkResult2 WHERE Result2_Kin IS NOT NULL ORDER BY "
                                      "Result2_Kei, Result2_Sort");
    for (int i = 0; i < rs.recordCount(); ++i) out << rs.value(i, 0).toString();
    return out;
}

// Each settled sale of the week with its lines' allocated discounts, the key of a row
// beside it; grouped by the key, with the total row last.
QStringList recountBySale(const QString& key, const QString& filter = {},
                          const QString& join = {}) {
    // The discounts come from subqueries and not from a join with the lines, because a join would
    // repeat the sale's own amounts once per line. A sale without lines gets 0 from TOTAL and
    // stays in. The upper bound is the day after the week, so Sunday at 23:59 is still inside.
    const QString sales =
        "SELECT " + key +
        " AS k, u.*, (SELECT TOTAL(UMeisai_GNebiki) FROM TblUriageMeisai WHERE "
        "UMeisai_TenpoCD = 1 AND UMeisai_ID = u.Uriage_ID) AS gn, (SELECT "
        "TOTAL(UMeisai_GNebikiTax) FROM TblUriageMeisai WHERE UMeisai_TenpoCD = 1 AND UMeisai_ID "
        "= u.Uriage_ID) AS gnt, (SELECT TOTAL(UMeisai_SNebiki) FROM TblUriageMeisai WHERE "
        "UMeisai_TenpoCD = 1 AND UMeisai_ID = u.Uriage_ID) AS sn, (SELECT "
        "TOTAL(UMeisai_SNebikiTax) FROM TblUriageMeisai WHERE UMeisai_TenpoCD = 1 AND UMeisai_ID "
        "= u.Uriage_ID) AS snt FROM TblUriage u " +
        join +
        " WHERE u.Uriage_TenpoCD = 1 AND u.Uriage_Rezi IS NOT NULL AND u.Uriage_Date >= "
        "'2026-11-30' AND u.Uriage_Date < '2026-12-07'" +
        filter;
    // Used for the grouped rows and again for the total, so both are added up by the same
    // expressions.
    const auto figures = [](const QString& sort) {
        return figuresText({sort, "TOTAL(Uriage_Goukei2)", "TOTAL(gn)",
                            "TOTAL(Uriage_Tax2) + TOTAL(gnt)", "TOTAL(Uriage_Goukei3)", "TOTAL(sn)",
                            "TOTAL(Uriage_Tax3) + TOTAL(snt)", "TOTAL(Uriage_Goukei1)",
                            "TOTAL(Uriage_Tax1)", "COUNT(*)", "TOTAL(Uriage_Shinki)"});
    };
    QStringList out;
    // A sale whose key is Null gets no row of its own here, but the total below still includes it.
    // The total can thus be more than the sum of the rows, as with customer 99, who has no record
    // and so no main staff.
    const Recordset rows = gcnDB->query("SELECT " + figures("k") + " FROM (" + sales +
                                        ") WHERE k IS NOT NULL GROUP BY k ORDER BY k");
    for (int i = 0; i < rows.recordCount(); ++i) out << rows.value(i, 0).toString();
    out << gcnDB->scalar("SELECT " + figures("0") + " FROM (" + sales + ")").toString();
    return out;
}

// The same of the lines, each for the staff member who served it.
QStringList recountByLine(const QString& filter) {
    // Amounts are per piece and multiplied by the quantity. A line without a quantity gives Null,
    // which TOTAL passes over. A Null staff becomes key 0, while the column staff keeps the Null
    // for counting.
    const QString lines =
        "SELECT COALESCE(m.UMeisai_Tantou, 0) AS k, m.UMeisai_Tantou AS staff, "
        "CASE WHEN m.UMeisai_DID = 1 THEN m.UMeisai_Kingaku * m.UMeisai_Kosuu END AS gk, "
        "CASE WHEN m.UMeisai_DID = 1 THEN m.UMeisai_Tax * m.UMeisai_Kosuu END AS gt, "
        "CASE WHEN m.UMeisai_DID = 2 THEN m.UMeisai_Kingaku * m.UMeisai_Kosuu END AS sk, "
        "CASE WHEN m.UMeisai_DID = 2 THEN m.UMeisai_Tax * m.UMeisai_Kosuu END AS st, "
        "m.UMeisai_GNebiki AS gn, m.UMeisai_GNebikiTax AS gnt, m.UMeisai_SNebiki AS sn, "
        "m.UMeisai_SNebikiTax AS snt, u.Uriage_Shinki AS shinki FROM TblUriage u JOIN "
        "TblUriageMeisai m ON m.UMeisai_TenpoCD = 1 AND m.UMeisai_ID = u.Uriage_ID WHERE "
        "u.Uriage_TenpoCD = 1 AND u.Uriage_Rezi IS NOT NULL AND u.Uriage_Date >= '2026-11-30' "
        "AND u.Uriage_Date < '2026-12-07'" +
        filter;
    // Visits here are lines that name a staff member, and new adds the sale's flag once per line.
    // Sale 6, new and with five lines of which one has no staff, adds 4 to the one and 5 to the
    // other in the unfiltered total.
    const auto figures = [](const QString& sort) {
        return figuresText(
            {sort, "TOTAL(gk)", "TOTAL(gn)", "TOTAL(gt) + TOTAL(gnt)", "TOTAL(sk)", "TOTAL(sn)",
             "TOTAL(st) + TOTAL(snt)", "TOTAL(gk) + TOTAL(sk) + TOTAL(gn) + TOTAL(sn)",
             "TOTAL(gt) + TOTAL(gnt) + TOTAL(st) + TOTAL(snt)", "COUNT(staff)", "TOTAL(shinki)"});
    };
    QStringList out;
    // Lines without staff are shown under sort 1000000000 and ordered last, and only if a staff
    // row 0 exists. A key without a staff row gets no line of its own; the total below has no such
    // condition.
    const Recordset rows = gcnDB->query(
        "SELECT " + figures("CASE k WHEN 0 THEN 1000000000 ELSE k END") + " FROM (" + lines +
        ") WHERE k IN (SELECT Tantou_ID FROM TblTantou WHERE Tantou_TenpoCD = 1) GROUP BY k "
        "ORDER BY k = 0, k");
    for (int i = 0; i < rows.recordCount(); ++i) out << rows.value(i, 0).toString();
    out << gcnDB->scalar("SELECT " + figures("0") + " FROM (" + lines + ")").toString();
    return out;
}

// The item rows of a class: "sort kei middle item count amount discount".
QStringList writtenItems() {
    // Subtotals are left out, as the recounts have none. Reading by rowid gives the order of
    // writing, so rows written in the wrong order fail the comparison as well.
    QStringList out;
    const Recordset rs = gcnDB->query(
        "SELECT Result1_Sort || ' ' || Result1_Kei || ' ' || Result1_Dai || ' ' || Result1_Syou "
        "|| ' ' || Result1_Suu || ' ' || CAST(Result1_Kingaku AS INTEGER) || ' ' || "
        "CAST(Result1_Nebiki AS INTEGER) FROM WrkResult1 WHERE Result1_Kei = 1 ORDER BY rowid");
    for (int i = 0; i < rs.recordCount(); ++i) out << rs.value(i, 0).toString();
    return out;
}

// Mode 1 is the services, mode 2 the products. Each takes the lines of its own class, the discount
// lines of class 3, and class mode + 3, so mode 1 reads the classes 1, 3 and 4.
QStringList recountItems(int mode, bool tax) {
    const QString n = mode == 1 ? "m.UMeisai_GNebiki" : "m.UMeisai_SNebiki";
    // A factor for the tax sums, so that one statement serves both cases: 1 adds the tax, 0
    // cancels it.
    const QString t = tax ? "1" : "0";
    // Lines of class 4 or 5 need no entry in the catalogue and are named 値引 in both name columns
    // when none is found.
    const QString wholeBillOr = "CASE WHEN m.UMeisai_DID > 3 THEN '値引' ELSE '' END";
    // The sort is class times 100 plus middle class, so 102 is class 1, middle class 2; without a
    // middle class, class 4 sorts as 400. The count adds up quantities, so a line without one adds
    // nothing. Discount lines show an amount of 0 and only their discount.
    const QString row =
        QString("(m.UMeisai_DID * 100 + COALESCE(m.UMeisai_TID, 0)) || ' 1 ' || "
                "COALESCE(MAX(tc.TBunrui_Name), %1) || ' ' || COALESCE(MAX(s.SBunrui_Name), %1) "
                "|| ' ' || CAST(TOTAL(m.UMeisai_Kosuu) AS INTEGER) || ' ' || CASE WHEN "
                "m.UMeisai_DID < 3 THEN CAST(TOTAL(m.UMeisai_Kingaku * m.UMeisai_Kosuu) + %2 * "
                "TOTAL(m.UMeisai_Tax * m.UMeisai_Kosuu) AS INTEGER) ELSE 0 END || ' ' || "
                "CAST(TOTAL(%3) + %2 * TOTAL(%3Tax) AS INTEGER)")
            .arg(wholeBillOr, t, n);
    QStringList out;
    // The joins are outer ones for the sake of class mode + 3. For the other classes the condition
    // then asks for both catalogue rows, which drops the item whose middle class is gone. Service
    // and product lines stay without a discount; discount lines need one in this class's column,
    // be it only its tax.
    const Recordset rs = gcnDB->query(
        "SELECT " + row +
            " FROM TblUriage u JOIN TblUriageMeisai m ON m.UMeisai_TenpoCD = 1 AND "
            "m.UMeisai_ID = u.Uriage_ID LEFT JOIN TblTyuBunrui tc ON tc.TBunrui_DID = "
            "m.UMeisai_DID AND tc.TBunrui_TID = m.UMeisai_TID LEFT JOIN TblSyoBunrui s ON "
            "s.SBunrui_DID = m.UMeisai_DID AND s.SBunrui_TID = m.UMeisai_TID AND s.SBunrui_SID = "
            "m.UMeisai_SID WHERE u.Uriage_TenpoCD = 1 AND u.Uriage_Rezi IS NOT NULL AND "
            "u.Uriage_Date >= '2026-11-30' AND u.Uriage_Date < '2026-12-07' AND "
            "((m.UMeisai_DID IN (:mode, 3) AND tc.TBunrui_DID IS NOT NULL AND s.SBunrui_DID IS "
            "NOT NULL) OR m.UMeisai_DID = :mode + 3) AND (m.UMeisai_DID < 3 OR COALESCE(" +
            n + ", 0) <> 0 OR COALESCE(" + n +
            "Tax, 0) <> 0) GROUP BY m.UMeisai_DID, m.UMeisai_TID, m.UMeisai_SID ORDER BY "
            "m.UMeisai_DID, m.UMeisai_TID, m.UMeisai_SID",
        {mode});
    for (int i = 0; i < rs.recordCount(); ++i) out << rs.value(i, 0).toString();
    return out;
}

// The member's condition on a sale's line, as the analysis's options name it.
QString memberOf(int staff, bool menuStaff, int designation) {
    // Designation 0 sets no condition, 1 asks for a flag of 1 and 2, by the remainder, for a flag
    // of 0. A Null flag matches neither. By menu staff both the member and the flag are read from
    // the line; by main staff the member comes from the customer's record and the flag from the
    // sale.
    return menuStaff ? QString(" AND m.UMeisai_Tantou = %1").arg(staff) +
                           (designation ? QString(" AND m.UMeisai_Simei = %1").arg(designation % 2)
                                        : QString())
                     : QString(" AND u.Uriage_User IN (SELECT User_ID FROM TblUser WHERE "
                               "User_TenpoCD = 1 AND User_Tantou = %1)")
                               .arg(staff) +
                           (designation ? QString(" AND u.Uriage_Simei = %1").arg(designation % 2)
                                        : QString());
}

// One member's figures by grouped statements: per class its lines' sales, and of its
// lines and the discount lines carrying the class's discount the discounts, lines with an
// item and points; the shop's net sales of the class from every line.
QString recountStaff(int staff, bool menuStaff, int designation, bool tax) {
    const QString member = memberOf(staff, menuStaff, designation);
    // Kept without the member's condition, because the shop's net needs every line of the week;
    // only the member's own sums add it.
    const QString lines = "FROM TblUriage u JOIN TblUriageMeisai m ON m.UMeisai_TenpoCD = 1 AND "
                          "m.UMeisai_ID = u.Uriage_ID WHERE u.Uriage_TenpoCD = 1 AND "
                          "u.Uriage_Rezi IS NOT NULL AND u.Uriage_Date >= '2026-11-30' AND "
                          "u.Uriage_Date < '2026-12-07'";
    const QString t = tax ? "1" : "0";
    QStringList out;
    // Class, the letter in its discount columns, and the class of its whole-bill discounts.
    for (const auto& [k, x, other] : {std::tuple{1, "G", 4}, {2, "S", 5}}) {
        // A line of class 3 has columns for both classes' discounts. It belongs to a class only if
        // that class's discount or its tax is neither Null nor 0, so one line can count for both.
        const QString carries =
            QString("(m.UMeisai_DID = %1 OR (m.UMeisai_DID IN (3, %2) AND (COALESCE(m.UMeisai_%3"
                    "Nebiki, 0) <> 0 OR COALESCE(m.UMeisai_%3NebikiTax, 0) <> 0)))")
                .arg(k)
                .arg(other)
                .arg(x);
        const QString own = QString("m.UMeisai_DID = %1").arg(k);
        // Sales are summed over the class's own lines, but discounts, count and points over the
        // discount lines too. The count leaves out lines without an item number.
        const QString sums =
            QString("SELECT CAST(TOTAL(CASE WHEN %1 THEN m.UMeisai_Kingaku * m.UMeisai_Kosuu END) "
                    "+ %3 * TOTAL(CASE WHEN %1 THEN m.UMeisai_Tax * m.UMeisai_Kosuu END) AS "
                    "INTEGER) || ' ' || CAST(TOTAL(CASE WHEN %2 THEN m.UMeisai_%4Nebiki END) + %3 "
                    "* TOTAL(CASE WHEN %2 THEN m.UMeisai_%4NebikiTax END) AS INTEGER) || ' ' || "
                    "CAST(TOTAL(CASE WHEN %2 AND m.UMeisai_SID IS NOT NULL THEN 1 END) AS "
                    "INTEGER) || ' ' || CAST(TOTAL(CASE WHEN %2 THEN m.UMeisai_Satei END) AS "
                    "INTEGER) ")
                .arg(own, carries, t, x);
        out << gcnDB->scalar(sums + lines + member).toString();
        // The shop's net of the class. Discounts are added from all lines without a test, since a
        // Null or 0 changes nothing in the sum.
        out << gcnDB
                   ->scalar(QString("SELECT CAST(TOTAL(CASE WHEN %1 THEN m.UMeisai_Kingaku * "
                                    "m.UMeisai_Kosuu END) + %2 * TOTAL(CASE WHEN %1 THEN "
                                    "m.UMeisai_Tax * m.UMeisai_Kosuu END) + "
                                    "TOTAL(m.UMeisai_%3Nebiki) + %2 * "
                                    "TOTAL(m.UMeisai_%3NebikiTax) AS INTEGER) ")
                                .arg(own, t, x) +
                            lines)
                   .toString();
    }
    return out.join(" | ");
}

// The member's item rows: "sort kei middle item count amount discount".
QStringList recountDetail(int staff, bool menuStaff, int designation, bool tax) {
    const QString t = tax ? "1" : "0";
    QStringList out;
    // Unlike recountItems, the count is of lines and not of pieces: the line without a quantity
    // counts 1 and adds no amount. The discounts of both classes are added together, and the inner
    // joins drop any line whose item or middle class is not in the catalogue.
    const Recordset rs = gcnDB->query(
        "SELECT (m.UMeisai_DID * 100 + m.UMeisai_TID) || ' 1 ' || COALESCE(MAX(tc.TBunrui_Name), "
        "'') || ' ' || COALESCE(MAX(s.SBunrui_Name), '') || ' ' || COUNT(*) || ' ' || CASE WHEN "
        "m.UMeisai_DID < 3 THEN CAST(TOTAL(m.UMeisai_Kingaku * m.UMeisai_Kosuu) + " +
        t +
        " * TOTAL(m.UMeisai_Tax * m.UMeisai_Kosuu) AS INTEGER) ELSE 0 END || ' ' || "
        "CAST(TOTAL(m.UMeisai_GNebiki) + TOTAL(m.UMeisai_SNebiki) + " +
        t +
        " * (TOTAL(m.UMeisai_GNebikiTax) + TOTAL(m.UMeisai_SNebikiTax)) AS INTEGER) FROM "
        "TblUriage u JOIN TblUriageMeisai m ON m.UMeisai_TenpoCD = 1 AND m.UMeisai_ID = "
        "u.Uriage_ID JOIN TblTyuBunrui tc ON tc.TBunrui_DID = m.UMeisai_DID AND tc.TBunrui_TID = "
        "m.UMeisai_TID JOIN TblSyoBunrui s ON s.SBunrui_DID = m.UMeisai_DID AND s.SBunrui_TID = "
        "m.UMeisai_TID AND s.SBunrui_SID = m.UMeisai_SID WHERE u.Uriage_TenpoCD = 1 AND "
        "u.Uriage_Rezi IS NOT NULL AND u.Uriage_Date >= '2026-11-30' AND u.Uriage_Date < "
        "'2026-12-07' AND (m.UMeisai_DID <> 3 OR COALESCE(m.UMeisai_GNebiki, 0) <> 0 OR "
        "COALESCE(m.UMeisai_GNebikiTax, 0) <> 0 OR COALESCE(m.UMeisai_SNebiki, 0) <> 0 OR "
        "COALESCE(m.UMeisai_SNebikiTax, 0) <> 0)" +
        memberOf(staff, menuStaff, designation) +
        " GROUP BY m.UMeisai_DID, m.UMeisai_TID, m.UMeisai_SID ORDER BY m.UMeisai_DID, "
        "m.UMeisai_TID, m.UMeisai_SID");
    for (int i = 0; i < rs.recordCount(); ++i) out << rs.value(i, 0).toString();
    return out;
}

// The summaries read in one read, or shared out between helpers even for a few sales,
// for as long as it lives.
class ReadWay {
public:
    // One sale per helper makes even this small week worth sharing out; 1 << 30, over a thousand
    // million, keeps any helper from starting. The setter returns the old value, kept for the
    // destructor. The object needs a name that lives through the test, since a temporary would
    // restore the setting at once.
    explicit ReadWay(bool shared) : m_before(setSummarySalesPerHelper(shared ? 1 : 1 << 30)) {}
    ~ReadWay() { setSummarySalesPerHelper(m_before); }
    // A copy would put the old setting back when it ended, while the first object is still in use.
    ReadWay(const ReadWay&) = delete;
    ReadWay& operator=(const ReadWay&) = delete;

private:
    int m_before;
};

// Every row of a table twice: in one read and shared out.
template <class AddRow> void bothWays(AddRow addRow) {
    // The suffix keeps the two rows of a pair apart by name in the test's output.
    for (const bool shared : {false, true}) addRow(shared, shared ? ", shared out" : "");
}

// Has to keep the order of recountStaff: sales, discount, count and points of a class, then the
// shop's net of it, services before products.
QString figuresOf(const StaffFigures& f) {
    QStringList out;
    for (const StaffClassFigures* c : {&f.g, &f.s})
        out << QString("%1 %2 %3 %4").arg(c->uriage).arg(c->nebiki).arg(c->kyaku).arg(c->point)
            << QString::number(c->zentai);
    return out.join(" | ");
}

}  // namespace

class TestSummaryRecount : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFolder> folder;

private slots:
    void init() {
        folder = std::make_unique<DataFolder>();
        salesFixture();
        moreEdges();
    }
    void cleanup() { folder.reset(); }

    void periodRowsAreTheRecount_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("key");  // the recount's key, as the rows sort
        QTest::addColumn<bool>("shared");
        // Each key has to give the very number the summary writes as the row's sort, since the
        // sort is part of the compared text.
        bothWays([](bool shared, const char* way) {
            QTest::addRow("by day%s", way)
                << 1 << "CAST(replace(substr(u.Uriage_Date, 1, 10), '-', '') AS INTEGER)" << shared;
            // The comparison is 0 or 1, so November sorts as 1 and December as 2. This works only
            // because the week touches just these two months.
            QTest::addRow("by month%s", way)
                << 2 << "1 + (substr(u.Uriage_Date, 1, 7) > '2026-11')" << shared;
            // Sale 7 has a date without a time: the two characters are empty and cast to 0, so it
            // falls in the hour of midnight together with sale 8.
            QTest::addRow("by hour%s", way)
                << 3 << "CAST(substr(u.Uriage_Date, 12, 2) AS INTEGER)" << shared;
            // SQLite counts Sunday as 0. Monday gives (1 + 6) % 7 + 2 = 2, Saturday (6 + 6) % 7 +
            // 2 = 7 and Sunday 8, so the week runs from Monday to Sunday.
            QTest::addRow("by weekday%s", way)
                << 4
                << "(CAST(strftime('%w', substr(u.Uriage_Date, 1, 10)) AS INTEGER) + 6) % 7 + 2"
                << shared;
        });
    }
    void periodRowsAreTheRecount() {
        QFETCH(int, mode);
        QFETCH(QString, key);
        QFETCH(bool, shared);
        const ReadWay way(shared);
        QVERIFY(fillPeriodSummary(*gcnDB, 1, PeriodMode(mode), kWeek, false));
        QCOMPARE(written(), recountBySale(key));
    }

    void staffRowsAreTheRecount_data() {
        QTest::addColumn<bool>("menuStaff");
        QTest::addColumn<int>("designation");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("shared");
        bothWays([](bool shared, const char* way) {
            // By main staff the sale's designation decides and a Null counts as free. By menu
            // staff the line's own decides and a Null is neither designated nor free, so such a
            // line appears only under designation 0.
            for (const auto& [d, sale, line] :
                 {std::tuple{0, "", ""},
                  {1, " AND COALESCE(u.Uriage_Simei, 0) = 1", " AND m.UMeisai_Simei = 1"},
                  {2, " AND COALESCE(u.Uriage_Simei, 0) = 0", " AND m.UMeisai_Simei = 0"}}) {
                QTest::addRow("main staff, designation %d%s", d, way)
                    << false << d << QString(sale) << shared;
                QTest::addRow("menu staff, designation %d%s", d, way)
                    << true << d << QString(line) << shared;
            }
        });
    }
    void staffRowsAreTheRecount() {
        QFETCH(bool, menuStaff);
        QFETCH(int, designation);
        QFETCH(QString, filter);
        QFETCH(bool, shared);
        const ReadWay way(shared);
        addStaff({.id = 0, .sei = "なし"});  // the customers without a main staff get a row
        QVERIFY(fillStaffSummary(
            *gcnDB, 1, kWeek, {.byMenuStaff = menuStaff, .designation = Designation(designation)}));
        // By main staff the key passes through the customer to the staff table. Customer 4, whose
        // main staff is Null, goes to staff 0 and sorts last as 1000000000. Customer 3 names staff
        // 7, who has no row, and customer 99 has no record: both give a Null key and count only in
        // the total.
        const QStringList expected =
            menuStaff ? recountByLine(filter)
                      : recountBySale("CASE t.Tantou_ID WHEN 0 THEN 1000000000 ELSE t.Tantou_ID "
                                      "END",
                                      filter,
                                      "LEFT JOIN TblUser c ON c.User_TenpoCD = 1 AND c.User_ID = "
                                      "u.Uriage_User LEFT JOIN TblTantou t ON t.Tantou_TenpoCD = "
                                      "1 AND t.Tantou_ID = CASE WHEN c.User_ID IS NOT NULL THEN "
                                      "COALESCE(c.User_Tantou, 0) END");
        QCOMPARE(written(), expected);
    }

    void memberFiguresAndItemsAreTheRecount_data() {
        QTest::addColumn<bool>("menuStaff");
        QTest::addColumn<int>("designation");
        QTest::addColumn<bool>("tax");
        QTest::addColumn<bool>("shared");
        bothWays([](bool shared, const char* way) {
            // Two kinds of staff, three designations and two taxes make 12 rows, and both ways of
            // reading make 24.
            for (const bool menu : {false, true})
                for (const int d : {0, 1, 2})
                    for (const bool tax : {false, true})
                        QTest::addRow("%s staff, designation %d%s%s", menu ? "menu" : "main", d,
                                      tax ? ", with tax" : "", way)
                            << menu << d << tax << shared;
        });
    }
    void memberFiguresAndItemsAreTheRecount() {
        QFETCH(bool, menuStaff);
        QFETCH(int, designation);
        QFETCH(bool, tax);
        QFETCH(bool, shared);
        const ReadWay way(shared);
        for (const int staff : {1, 2}) {
            const StaffFigures f = staffFigures(
                *gcnDB, 1, staff, kWeek,
                {.byMenuStaff = menuStaff, .designation = Designation(designation)}, tax);
            QCOMPARE(figuresOf(f), recountStaff(staff, menuStaff, designation, tax));
            const StaffOptions options{.byMenuStaff = menuStaff,
                                       .designation = Designation(designation)};
            // The base only sets the share, which writtenItems does not read, so any value would
            // do. The result is not checked, because a member without rows is a valid case: both
            // lists are then empty.
            fillStaffDetail(*gcnDB, 1, staff, kWeek, options, 1.0, tax);
            // On the second pass this also shows that the first member's rows are gone.
            QCOMPARE(writtenItems(), recountDetail(staff, menuStaff, designation, tax));
        }
    }

    void memberVisitsAreTheRecount_data() {
        QTest::addColumn<bool>("shared");
        bothWays([](bool shared, const char* way) { QTest::addRow("visits%s", way) << shared; });
    }
    void memberVisitsAreTheRecount() {
        QFETCH(bool, shared);
        // Customer 1, new, comes again later in the week and counts once; customer 5 had
        // come before the week.
        addSale({.id = 9, .date = at(12, 4, 11), .user = 1, .goukei1 = 1000});
        addCustomer({.id = 5, .tantou = 1});
        addSale({.id = 10, .date = at(11, 20, 11), .user = 5, .goukei1 = 1000});
        addSale({.id = 11, .date = at(12, 2, 11), .user = 5, .goukei1 = 1000});
        // Customer 6's only row before the week is open, customer 8's is another shop's:
        // neither is new.
        addCustomer({.id = 6, .tantou = 1});
        // Without a register number the sale is open. It is no visit, but it is still a row from
        // before the week.
        addSale({.id = 12, .date = at(11, 25, 11), .user = 6, .rezi = std::nullopt});
        addSale({.id = 13, .date = at(12, 3, 11), .user = 6, .goukei1 = 1000});
        addCustomer({.id = 8, .tantou = 1});
        // Has the same sale number as the one above but in shop 2; sales are told apart by shop
        // and number.
        addSale({.shop = 2, .id = 12, .date = at(11, 26, 11), .user = 8, .goukei1 = 1000});
        addSale({.id = 14, .date = at(12, 3, 12), .user = 8, .goukei1 = 1000});
        const ReadWay way(shared);
        // Member 7 has no staff row, yet customer 3 names them, so their visits count. For member
        // 0 the comparison with = leaves out customers whose main staff is Null.
        for (const int staff : {0, 1, 7}) {
            const StaffVisits v = staffVisits(*gcnDB, 1, staff, kWeek);
            // Visits are settled sales of the shop within the week, new customers are distinct
            // people. The inner query looks for an earlier row without asking for its shop or
            // whether it was settled, so an open sale or one in shop 2 is enough to make a
            // customer known.
            const Recordset rs = gcnDB->query(
                "SELECT COUNT(*), COUNT(DISTINCT CASE WHEN NOT EXISTS (SELECT 1 FROM TblUriage e "
                "WHERE e.Uriage_User = c.User_ID AND e.Uriage_Date < '2026-11-30') THEN "
                "c.User_ID END) FROM TblUriage u "
                "JOIN TblUser c ON c.User_TenpoCD = 1 AND c.User_ID = u.Uriage_User WHERE "
                "u.Uriage_TenpoCD = 1 AND u.Uriage_Rezi IS NOT NULL AND u.Uriage_Date >= "
                "'2026-11-30' AND u.Uriage_Date < '2026-12-07' AND c.User_Tantou = ?",
                {staff});
            QCOMPARE(
                QString("staff %1: %2 visits, %3 new").arg(staff).arg(v.visits).arg(v.newCustomers),
                QString("staff %1: %2 visits, %3 new")
                    .arg(staff)
                    .arg(rs.value(0, 0).toLongLong())
                    .arg(rs.value(0, 1).toLongLong()));
        }
        // Fixed numbers beside the recount, so that two empty results cannot agree unnoticed.
        // Sales 9, 11, 13 and 14 make four of the five visits, the fixture's sale of customer 1
        // the fifth. Customers 5, 6 and 8 all had a row before the week, which leaves customer 1
        // as the only new one.
        const StaffVisits mine = staffVisits(*gcnDB, 1, 1, kWeek);
        QCOMPARE(mine.visits, 5);
        QCOMPARE(mine.newCustomers, 1);
    }

    void itemRowsAreTheRecount_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("tax");
        QTest::addColumn<bool>("shared");
        bothWays([](bool shared, const char* way) {
            QTest::addRow("services%s", way) << 1 << false << shared;
            QTest::addRow("services with tax%s", way) << 1 << true << shared;
            QTest::addRow("products%s", way) << 2 << false << shared;
            QTest::addRow("products with tax%s", way) << 2 << true << shared;
        });
    }
    void itemRowsAreTheRecount() {
        QFETCH(int, mode);
        QFETCH(bool, tax);
        QFETCH(bool, shared);
        const ReadWay way(shared);
        const CategoryTotals totals = fillCategorySummary(*gcnDB, 1, mode, kWeek, tax);
        QCOMPARE(writtenItems(), recountItems(mode, tax));
        // The whole comes from the sales' own totals and not from the item rows. Sale 6 adds its
        // 3,500, or 3,850 with tax, whatever its lines add up to, and lines without an item row
        // take nothing away from it.
        QCOMPARE(totals.whole,
                 gcnDB
                     ->scalar(QString("SELECT TOTAL(Uriage_Goukei1) + %1 * TOTAL(Uriage_Tax1) "
                                      "FROM TblUriage WHERE Uriage_TenpoCD = 1 AND Uriage_Rezi "
                                      "IS NOT NULL AND Uriage_Date >= '2026-11-30' AND "
                                      "Uriage_Date < '2026-12-07'")
                                  .arg(tax ? 1 : 0))
                     .toLongLong());
    }
};

QTEST_APPLESS_MAIN(TestSummaryRecount)
#include "tst_summaryrecount.moc"
