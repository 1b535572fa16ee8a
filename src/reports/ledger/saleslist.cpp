/*
 * Reads two lists for a shop and a period, the settled sales and the corrected sales, and hands
 * them out in pages. Sales are read straight into memory, at first perhaps only the earliest ones;
 * corrections are first gathered in the work table WrkResult4 and read back from it. In memory a
 * row holds numbers and indexes: texts are kept once in m_names, the date and customer in m_heads,
 * and m_view says which rows show and in what order. arrange rebuilds m_view from the terms that
 * SalesListOrder produces, and page turns a stretch of it into a Recordset. A list read in part
 * must go through readWhole before it can be arranged.
 */
#include "reports/ledger/saleslist.h"

#include "data/connection.h"
#include "data/datetext.h"
#include "data/recordset.h"
#include "data/transaction.h"
#include "reception/arrivaltime.h"

#include <QHash>

#include <algorithm>

namespace {

// The selects appended to this fill the ten columns by position, so their order has to match. In
// the corrections list Result4_Sort receives the sale's ID and Result4_UriageID the ID of the
// archived version, or kPresentState for the sale as it stands now.
const char* const kColumns =
    "INSERT INTO WrkResult4 (Result4_Sort, Result4_UriageID, Result4_Renban, Result4_Date, "
    "Result4_User, Result4_UserName, Result4_Tantou, Result4_Koumoku, Result4_Suu, "
    "Result4_Kingaku) ";

// Sale and archive dates are ISO text: every text from the first day on and before the
// day after the last.
QString from(const SalesPeriod& p) { return p.from.toString(Qt::ISODate); }
// The limit is exclusive: with the last day the 31st it is the 1st of the next month, so a text
// with any time of day on the 31st still compares below it.
QString until(const SalesPeriod& p) { return p.to.addDays(1).toString(Qt::ISODate); }

// A SUM over values that are all Null is itself Null; here it counts as 0.
qint64 yen(const QVariant& v) { return v.isNull() ? 0 : v.toLongLong(); }

// A line's amount: price times quantity, with the tax when it is asked for (the first
// parameter, 1 or 0).
QString lineAmount(const QString& line) {
    // A price of 1000 with a tax of 100 and a quantity of 3 gives 3300 with tax and 3000 without.
    // A Null price or tax counts as 0, but a Null quantity leaves the amount Null. The ? stands in
    // the select list, so the tax flag must be bound before the parameters of a WHERE that
    // follows.
    return QStringLiteral("(IFNULL(%1_Kingaku, 0) + ? * IFNULL(%1_Tax, 0)) * %1_Kosuu").arg(line);
}

// The settled sales of the shop in the range, read through the date index.
const char* const kSettledSales =
    " FROM TblUriage u INDEXED BY TblUriage_Date "
    "LEFT JOIN TblUser c ON c.User_TenpoCD = u.Uriage_TenpoCD AND c.User_ID = u.Uriage_User ";
// Takes the first day, the limit and then the shop, in that order; the correction queries take the
// shop first.
const char* const kWhereSettledInRange =
    " WHERE u.Uriage_Date >= ? AND u.Uriage_Date < ? AND u.Uriage_TenpoCD = ? AND "
    "u.Uriage_Rezi IS NOT NULL";

// The latest version of each sale archived in the range: its present state is listed
// once, at the sale date that version recorded.
const char* const kLatestVersions =
    "WITH latest AS (SELECT MAX(Teisei_ID) AS id FROM TblUriageTeisei WHERE Teisei_TenpoCD = ? "
    "AND Teisei_Date >= ? AND Teisei_Date < ? GROUP BY Teisei_UriageID) ";

}  // namespace

// Refills the work table with four inserts: lines and subtotals of the archived versions, then
// subtotal and lines of the present sale. Returns whether there is anything to list.
// readCorrectionRows calls it inside a transaction of its own, so the one opened here is then
// nested.
bool fillCorrectionList(Connection& db, int shop, const SalesPeriod& period, bool taxIncluded) {
    const int tax = taxIncluded ? 1 : 0;
    const Params range{shop, from(period), until(period)};
    const QString inRange =
        QStringLiteral(" WHERE v.Teisei_TenpoCD = ? AND v.Teisei_Date >= ? AND v.Teisei_Date < ?");
    const QString customer = QStringLiteral(
        " LEFT JOIN TblUser c ON c.User_TenpoCD = v.Teisei_TenpoCD AND c.User_ID = v.Teisei_User");
    Transaction t(db);
    // The table holds one list at a time, so the rows of the previous run have to go first,
    // whatever shop or period they were for.
    db.exec(QStringLiteral("DELETE FROM WrkResult4"));
    // The lines of each archived version.
    db.exec(QLatin1String(kColumns) +
                QStringLiteral("SELECT v.Teisei_UriageID, v.Teisei_ID, m.TMeisai_Renban, "
                               "v.Teisei_Date, v.Teisei_User, c.User_Name, s.Tantou_Sei, "
                               "i.SBunrui_Name, m.TMeisai_Kosuu, ") +
                lineAmount(QStringLiteral("m.TMeisai")) +
                QStringLiteral(" FROM TblUriageTeisei v JOIN TblUriageTeiseiMeisai m ON "
                               "m.TMeisai_ID = v.Teisei_ID AND m.TMeisai_TenpoCD = "
                               "v.Teisei_TenpoCD") +
                customer +
                QStringLiteral(" LEFT JOIN TblTantou s ON s.Tantou_TenpoCD = m.TMeisai_TenpoCD "
                               "AND s.Tantou_ID = m.TMeisai_Tantou LEFT JOIN TblSyoBunrui i ON "
                               "i.SBunrui_DID = m.TMeisai_DID AND i.SBunrui_TID = m.TMeisai_TID "
                               "AND i.SBunrui_SID = m.TMeisai_SID") +
                inRange,
            Params{tax} << range);
    // The register subtotal of each archived version.
    db.exec(QLatin1String(kColumns) +
                QStringLiteral("SELECT v.Teisei_UriageID, v.Teisei_ID, %1, v.Teisei_Date, "
                               "v.Teisei_User, c.User_Name, s.Tantou_Sei, ?, NULL, "
                               "IFNULL(v.Teisei_Goukei1, 0) + ? * IFNULL(v.Teisei_Tax1, 0) FROM "
                               "TblUriageTeisei v")
                    .arg(kSubtotalRenban) +
                customer +
                QStringLiteral(" LEFT JOIN TblTantou s ON s.Tantou_TenpoCD = v.Teisei_TenpoCD "
                               "AND s.Tantou_ID = v.Teisei_Rezi") +
                inRange,
            Params{kReziSubtotal, tax} << range);
    // The register subtotal of the sale as it stands now; a sale deleted since keeps the
    // row with its date alone.
    db.exec(QLatin1String(kColumns) + QLatin1String(kLatestVersions) +
                QStringLiteral("SELECT v.Teisei_UriageID, %1, %2, v.Teisei_UriageDate, "
                               "u.Uriage_User, c.User_Name, s.Tantou_Sei, ?, NULL, "
                               "u.Uriage_Goukei1 + ? * IFNULL(u.Uriage_Tax1, 0) FROM latest "
                               "JOIN TblUriageTeisei v ON v.Teisei_ID = latest.id LEFT JOIN "
                               "TblUriage u ON u.Uriage_TenpoCD = v.Teisei_TenpoCD AND "
                               "u.Uriage_ID = v.Teisei_UriageID LEFT JOIN TblUser c ON "
                               "c.User_TenpoCD = u.Uriage_TenpoCD AND c.User_ID = u.Uriage_User "
                               "LEFT JOIN TblTantou s ON s.Tantou_TenpoCD = u.Uriage_TenpoCD AND "
                               "s.Tantou_ID = u.Uriage_Rezi")
                    .arg(kPresentState)
                    .arg(kSubtotalRenban),
            Params(range) << kReziSubtotal << tax);
    // The lines of the sale as it stands now.
    db.exec(QLatin1String(kColumns) + QLatin1String(kLatestVersions) +
                QStringLiteral("SELECT v.Teisei_UriageID, %1, m.UMeisai_Renban, "
                               "v.Teisei_UriageDate, u.Uriage_User, c.User_Name, s.Tantou_Sei, "
                               "i.SBunrui_Name, m.UMeisai_Kosuu, ")
                    .arg(kPresentState) +
                lineAmount(QStringLiteral("m.UMeisai")) +
                QStringLiteral(" FROM latest JOIN TblUriageTeisei v ON v.Teisei_ID = latest.id "
                               "JOIN TblUriage u ON u.Uriage_TenpoCD = v.Teisei_TenpoCD AND "
                               "u.Uriage_ID = v.Teisei_UriageID JOIN TblUriageMeisai m ON "
                               "m.UMeisai_TenpoCD = u.Uriage_TenpoCD AND m.UMeisai_ID = "
                               "u.Uriage_ID LEFT JOIN TblUser c ON c.User_TenpoCD = "
                               "u.Uriage_TenpoCD AND c.User_ID = u.Uriage_User LEFT JOIN "
                               "TblTantou s ON s.Tantou_TenpoCD = u.Uriage_TenpoCD AND "
                               "s.Tantou_ID = m.UMeisai_Tantou LEFT JOIN TblSyoBunrui i ON "
                               "i.SBunrui_DID = m.UMeisai_DID AND i.SBunrui_TID = m.UMeisai_TID "
                               "AND i.SBunrui_SID = m.UMeisai_SID"),
            Params(range) << tax);
    // Each version in the range adds at least its subtotal row, since that insert uses only left
    // joins, so the table is empty exactly when no version fell in the range.
    const bool found = !db.scalar(QStringLiteral("SELECT 1 FROM WrkResult4 LIMIT 1")).isNull();
    t.commit();
    return found;
}

// ---- the rows -------------------------------------------------------------------------

namespace {

// The key of an item of the catalogue.
struct ItemKey {
    // All three parts are needed to name an item; a line with one of them Null is not looked up at
    // all.
    qint64 did, tid, sid;
    bool operator==(const ItemKey&) const = default;
};
size_t qHash(const ItemKey& k, size_t seed = 0) { return qHashMulti(seed, k.did, k.tid, k.sid); }

// A line of a sale as read, before it takes its place among its sale's rows.
struct ReadLine {
    // An index into the sales read, not a sale ID. The staff and item below are indexes into
    // m_names, with -1 for none.
    qint32 sale;  // its sale's place in the list
    qint64 renban, suu, kingaku;
    qint32 tantou, koumoku;
};

}  // namespace

void SalesListRows::clear() {
    m_heads.clear();
    m_names.clear();
    m_nameIndex.clear();
    m_rows.clear();
    m_view.clear();
    m_totals.reset();
    // An empty list counts as whole, so arrange accepts it and readWhole returns at once.
    m_whole = true;
}

void SalesListRows::close() { clear(); }

// Stores each distinct text once and returns its index, so customers, staff and items share one
// pool. Null becomes -1, while an empty text gets an index of its own and so stays different from
// Null.
qint32 SalesListRows::nameOf(const QVariant& v) {
    if (v.isNull()) return -1;
    const QString text = v.toString();
    const auto it = m_nameIndex.constFind(text);
    if (it != m_nameIndex.constEnd()) return *it;
    m_names.append(text);
    return m_nameIndex.insert(text, qint32(m_names.size() - 1)).value();
}

std::optional<SalesListTotals>
SalesListRows::readSales(Connection& db, int shop, const SalesPeriod& period, bool taxIncluded) {
    clear();
    m_corrections = false;
    // Kept so that readWhole can later ask for the same shop, period and tax choice.
    m_request = {shop, period, taxIncluded};
    try {
        m_totals = readSaleRows(db, shop, period, taxIncluded, kFirstSales);
    } catch (...) {
        // A failure half way would leave heads and names without their rows, so the list is
        // emptied before the error goes on to the caller.
        clear();
        throw;
    }
    return m_totals;
}

bool SalesListRows::readWhole(Connection& db) {
    if (m_whole) return true;
    // The full list is built in a separate object, so an error while reading leaves the part now
    // shown untouched.
    SalesListRows whole;
    whole.m_request = m_request;
    whole.m_totals =
        whole.readSaleRows(db, m_request.shop, m_request.period, m_request.taxIncluded, 0);
    // What is shown so far: the totals, the number of rows and the first of them.
    const bool same = whole.m_totals.has_value() == m_totals.has_value() &&
                      (!m_totals || *whole.m_totals == *m_totals) &&
                      firstRows() == whole.firstRows();
    *this = std::move(whole);
    // The new list has replaced the old one in either case. False tells the caller that the totals
    // or the rows at the top changed between the two readings.
    return same;
}

std::optional<SalesListTotals> SalesListRows::readSaleRows(Connection& db, int shop,
                                                           const SalesPeriod& period,
                                                           bool taxIncluded, int firstSales) {
    const int tax = taxIncluded ? 1 : 0;
    const Params range{from(period), until(period), shop};
    // kNull stands for a database Null inside the rows, so that plain integers can hold it; page
    // turns it back.
    auto number = [](const QVariant& v) { return v.isNull() ? kNull : v.toLongLong(); };
    // One reading of the shop's tables: nothing changes between the statements.
    Transaction t(db);
    // The figures of the range over the sales alone, and the number of their lines.
    const Recordset sums = db.query(
        QStringLiteral("SELECT COUNT(*), SUM(u.Uriage_Goukei1), SUM(u.Uriage_Goukei2), "
                       "SUM(u.Uriage_Goukei3), SUM(u.Uriage_Tax1), SUM(u.Uriage_Tax2), "
                       "SUM(u.Uriage_Tax3), ") +
            (firstSales > 0 ? QStringLiteral("SUM((SELECT COUNT(*) FROM TblUriageMeisai m WHERE "
                                             "m.UMeisai_TenpoCD = u.Uriage_TenpoCD AND "
                                             "m.UMeisai_ID = u.Uriage_ID))")
                            : QStringLiteral("0")) +
            QStringLiteral(" FROM TblUriage u INDEXED BY TblUriage_Date") +
            QLatin1String(kWhereSettledInRange),
        range);
    // Columns 1 to 3 are the three totals and 4 to 6 their taxes in the same order, so each total
    // is paired with the column three further on.
    SalesListTotals out{.visits = yen(sums.value(0, 0))};
    if (out.visits == 0) {
        t.commit();
        return std::nullopt;
    }
    out.whole = yen(sums.value(0, 1)) + tax * yen(sums.value(0, 4));
    out.class1 = yen(sums.value(0, 2)) + tax * yen(sums.value(0, 5));
    out.class2 = yen(sums.value(0, 3)) + tax * yen(sums.value(0, 6));
    // The number of rows is needed even when only the first sales are read: one subtotal per sale
    // plus their lines. With firstSales 0 the line count is not queried, and the real number is
    // set at the end.
    out.rows = out.visits + yen(sums.value(0, 7));
    // The first sales alone when they are not all.
    const bool part = firstSales > 0 && out.visits > firstSales;

    // The staff of the shop and the catalogue's items by their keys, looked up here for
    // every line rather than joined to each.
    QHash<qint64, qint32> staff;
    {
        Cursor c(db,
                 QStringLiteral("SELECT Tantou_ID, Tantou_Sei FROM TblTantou WHERE "
                                "Tantou_TenpoCD = ?"),
                 {shop});
        while (c.next()) staff.insert(c.value(0).toLongLong(), nameOf(c.value(1)));
    }
    QHash<ItemKey, qint32> items;
    {
        Cursor c(db, QStringLiteral("SELECT SBunrui_DID, SBunrui_TID, SBunrui_SID, SBunrui_Name "
                                    "FROM TblSyoBunrui"));
        while (c.next())
            items.insert(
                {c.value(0).toLongLong(), c.value(1).toLongLong(), c.value(2).toLongLong()},
                nameOf(c.value(3)));
    }
    auto staffOf = [&](const QVariant& id) {
        // A staff ID that the shop's table does not know gives -1 and shows as Null, as a left
        // join would have done.
        return id.isNull() ? -1 : staff.value(id.toLongLong(), -1);
    };

    // The sales in the list's first order, each with its customer, register staff and
    // subtotal amount.
    struct Sale {
        qint64 id, kingaku;
        qint32 rezi;
    };
    QVector<Sale> sales;
    sales.reserve(int(out.visits));
    QHash<qint64, qint32> placeOf;
    placeOf.reserve(int(out.visits));
    {
        Cursor c(db,
                 QStringLiteral("SELECT u.Uriage_ID, CAST(u.Uriage_Date AS TEXT), u.Uriage_User, "
                                "c.User_Name, u.Uriage_Rezi, IFNULL(u.Uriage_Goukei1, 0) + ? * "
                                "IFNULL(u.Uriage_Tax1, 0)") +
                     QLatin1String(kSettledSales) + QLatin1String(kWhereSettledInRange) +
                     QStringLiteral(" ORDER BY u.Uriage_Date, u.Uriage_User, u.Uriage_ID") +
                     (part ? QStringLiteral(" LIMIT %1").arg(firstSales) : QString()),
                 Params{tax} << range);
        while (c.next()) {
            const qint64 id = c.value(0).toLongLong();
            // The place in sales is also the index in m_heads, since both grow together from
            // empty; the rows built below use it as their head.
            placeOf.insert(id, qint32(sales.size()));
            m_heads.append({c.value(1).toString(), number(c.value(2)), nameOf(c.value(3))});
            sales.append({id, c.value(5).toLongLong(), staffOf(c.value(4))});
        }
    }
    // Every line of those sales: all of the range's by the date index and the sale's key, or
    // those of the first sales by their keys.
    QVector<ReadLine> lines;
    {
        QString sql = QStringLiteral("SELECT m.UMeisai_ID, m.UMeisai_Renban, m.UMeisai_Tantou, "
                                     "m.UMeisai_DID, m.UMeisai_TID, m.UMeisai_SID, "
                                     "m.UMeisai_Kosuu, ") +
                      lineAmount(QStringLiteral("m.UMeisai"));
        Params params{tax};
        if (part) {
            // The IDs were just read as integers, so they are written into the statement as
            // numbers rather than bound one by one.
            QStringList ids;
            for (const Sale& sale : sales) ids << QString::number(sale.id);
            sql += QStringLiteral(" FROM TblUriageMeisai m WHERE m.UMeisai_TenpoCD = ? AND "
                                  "m.UMeisai_ID IN (%1)")
                       .arg(ids.join(QLatin1Char(',')));
            params << shop;
        } else {
            // In SQLite a CROSS JOIN fixes the order of the tables: sales first through the date
            // index, then the lines of each sale by its key.
            sql += QStringLiteral(" FROM TblUriage u INDEXED BY TblUriage_Date CROSS JOIN "
                                  "TblUriageMeisai m ON m.UMeisai_TenpoCD = u.Uriage_TenpoCD "
                                  "AND m.UMeisai_ID = u.Uriage_ID") +
                   QLatin1String(kWhereSettledInRange);
            params << range;
        }
        Cursor c(db, sql, params);
        while (c.next()) {
            const QVariant did = c.value(3), tid = c.value(4), sid = c.value(5);
            const qint32 item =
                did.isNull() || tid.isNull() || sid.isNull()
                    ? -1
                    : items.value({did.toLongLong(), tid.toLongLong(), sid.toLongLong()}, -1);
            // A sale missing from placeOf would give place 0 and put the line under the first
            // sale. Reading sales and lines in one transaction with the same conditions keeps that
            // from happening.
            lines.append({placeOf.value(c.value(0).toLongLong()), c.value(1).toLongLong(),
                          number(c.value(6)), number(c.value(7)), staffOf(c.value(2)), item});
        }
    }
    t.commit();

    // Each sale's lines in line order, then its subtotal, sale by sale: the lines placed by
    // their sale's place, counted first.
    QVector<qint32> start(sales.size() + 1, 0);
    for (const ReadLine& l : lines) ++start[l.sale + 1];
    for (int i = 0; i < sales.size(); ++i) start[i + 1] += start[i];
    // A copy that moves on as places are filled; start itself is still needed below for the limits
    // of each sale.
    QVector<qint32> at = start;
    QVector<qint32> order(lines.size());
    for (int k = 0; k < lines.size(); ++k) order[at[lines[k].sale]++] = k;
    const qint32 subtotal = nameOf(kReziSubtotal);
    m_rows.reserve(lines.size() + sales.size());
    for (int s = 0; s < sales.size(); ++s) {
        auto first = order.begin() + start[s], last = order.begin() + start[s + 1];
        std::sort(first, last,
                  [&](qint32 a, qint32 b) { return lines[a].renban < lines[b].renban; });
        for (auto k = first; k != last; ++k) {
            const ReadLine& l = lines[*k];
            m_rows.append({.sort = 1,
                           .uriageId = sales[s].id,
                           .renban = l.renban,
                           .suu = l.suu,
                           .kingaku = l.kingaku,
                           .head = s,
                           .tantou = l.tantou,
                           .koumoku = l.koumoku});
        }
        // Kind 2 sorts after the lines' kind 1. Turning that one term round is how
        // toggleSubtotalPlace brings the subtotal in front of its lines.
        m_rows.append({.sort = 2,
                       .uriageId = sales[s].id,
                       .renban = kSubtotalRenban,
                       .kingaku = sales[s].kingaku,
                       .head = s,
                       .tantou = sales[s].rezi,
                       .koumoku = subtotal});
    }
    m_whole = !part;
    if (m_whole) out.rows = m_rows.size();
    m_view.clear();
    // Every row is visible at first, in the order it was built.
    for (qint32 i = 0; i < m_rows.size(); ++i) m_view.append(i);
    return out;
}

bool SalesListRows::readCorrections(Connection& db, int shop, const SalesPeriod& period,
                                    bool taxIncluded) {
    clear();
    m_corrections = true;
    try {
        readCorrectionRows(db, shop, period, taxIncluded);
    } catch (...) {
        clear();
        throw;
    }
    if (m_rows.isEmpty()) return false;
    // The rows come back grouped by the insert that wrote them, so they need sorting to bring
    // together the versions of one sale.
    arrange(false, SalesListOrder(true).stored());
    return true;
}

void SalesListRows::readCorrectionRows(Connection& db, int shop, const SalesPeriod& period,
                                       bool taxIncluded) {
    // Filled and read back in one transaction, so that a failed run leaves the work table
    // as it was.
    Transaction t(db);
    if (!fillCorrectionList(db, shop, period, taxIncluded)) {
        // Committed even though nothing was found, so that the removal of the previous run's rows
        // stands.
        t.commit();
        return;
    }
    Cursor c(db, QStringLiteral("SELECT Result4_Sort, Result4_UriageID, Result4_Renban, "
                                "CAST(Result4_Date AS TEXT), Result4_User, Result4_UserName, "
                                "Result4_Tantou, Result4_Koumoku, Result4_Suu, Result4_Kingaku "
                                "FROM WrkResult4 ORDER BY rowid"));
    auto number = [](const QVariant& v) { return v.isNull() ? kNull : v.toLongLong(); };
    while (c.next()) {
        // Each correction row gets a head of its own, because versions of one sale can differ in
        // date and customer.
        m_heads.append({c.value(3).toString(), number(c.value(4)), nameOf(c.value(5))});
        m_rows.append({.sort = number(c.value(0)),
                       .uriageId = number(c.value(1)),
                       .renban = number(c.value(2)),
                       .suu = number(c.value(8)),
                       .kingaku = number(c.value(9)),
                       .head = qint32(m_heads.size() - 1),
                       .tantou = nameOf(c.value(6)),
                       .koumoku = nameOf(c.value(7))});
    }
    t.commit();
}

namespace {
// The values are positions in kListColumns: arrange casts the index of a column name straight to
// this type, and page writes its values in the same order. All three must change together.
enum class ListColumn {
    Sort,
    UriageID,
    Renban,
    Date,
    User,
    UserName,
    Tantou,
    Koumoku,
    Suu,
    Kingaku
};
const QStringList kListColumns{
    "Result4_Sort",     "Result4_UriageID", "Result4_Renban",  "Result4_Date", "Result4_User",
    "Result4_UserName", "Result4_Tantou",   "Result4_Koumoku", "Result4_Suu",  "Result4_Kingaku"};
}  // namespace

void SalesListRows::arrange(bool subtotalsOnly, const SortTerms& order) {
    // Sorting a part would rank the first sales alone and show wrong rows at the top, so it is
    // refused.
    if (!m_whole) throw Failure(5, QStringLiteral("the sales list is not whole yet"));
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (qint32 i = 0; i < m_rows.size(); ++i) {
        const Row& r = m_rows[i];
        // In the corrections list the sort column holds a sale ID, so its subtotals are recognised
        // by their line number instead.
        if (!subtotalsOnly || (m_corrections ? r.renban == kSubtotalRenban : r.sort == 2))
            m_view.append(i);
    }
    // The sales list is written in its first order.
    if (order.isEmpty() || (!m_corrections && order == SalesListOrder().stored())) return;
    struct Key {
        ListColumn column;
        bool desc;
    };
    QVector<Key> keys;
    for (const SortTerm& t : order) {
        const int c = kListColumns.indexOf(t.column);
        if (c < 0) throw Failure(5, QStringLiteral("no list column ") + t.column);
        keys.append({ListColumn(c), t.desc});
    }
    // As the database orders them: Null first, numbers by value, texts by code point.
    auto text = [this](qint32 name) { return name < 0 ? QString() : m_names[name]; };
    auto compareTexts = [](const QString& a, bool aNull, const QString& b, bool bNull) {
        // With a Null and b not, this is 0 - 1 = -1, which puts a first; two Nulls are equal.
        if (aNull || bNull) return int(bNull) - int(aNull);
        return a.compare(b);
    };
    auto compare = [&](const Row& a, const Row& b, ListColumn c) -> int {
        auto three = [](qint64 x, qint64 y) { return x < y ? -1 : x > y ? 1 : 0; };
        const Head& ha = m_heads[a.head];
        const Head& hb = m_heads[b.head];
        switch (c) {
        case ListColumn::Sort: return three(a.sort, b.sort);
        case ListColumn::UriageID: return three(a.uriageId, b.uriageId);
        case ListColumn::Renban: return three(a.renban, b.renban);
        case ListColumn::Suu: return three(a.suu, b.suu);
        case ListColumn::Kingaku: return three(a.kingaku, b.kingaku);
        case ListColumn::User: return three(ha.user, hb.user);
        case ListColumn::Date:
            return compareTexts(ha.date, ha.date.isNull(), hb.date, hb.date.isNull());
        case ListColumn::UserName:
            return compareTexts(text(ha.name), ha.name < 0, text(hb.name), hb.name < 0);
        case ListColumn::Tantou:
            return compareTexts(text(a.tantou), a.tantou < 0, text(b.tantou), b.tantou < 0);
        case ListColumn::Koumoku:
            return compareTexts(text(a.koumoku), a.koumoku < 0, text(b.koumoku), b.koumoku < 0);
        }
        return 0;
    };
    // The stable sort leaves rows that tie on all terms in the order of m_rows. As the view is
    // refilled on each call, the result does not depend on the previous arrangement. A descending
    // term also puts Null last.
    std::stable_sort(m_view.begin(), m_view.end(), [&](qint32 x, qint32 y) {
        for (const Key& k : keys) {
            const int c = compare(m_rows[x], m_rows[y], k.column);
            if (c != 0) return k.desc ? c > 0 : c < 0;
        }
        return false;
    });
}

QVector<Recordset::Row> SalesListRows::firstRows() const {
    // Counts rows, not sales. A part holds at least kFirstSales sales with a subtotal each, so it
    // can always fill this page.
    const Recordset rs = page(0, kFirstSales);
    QVector<Recordset::Row> rows;
    for (int r = 0; r < rs.recordCount(); ++r) rows << rs.row(r);
    return rows;
}

Recordset SalesListRows::page(int first, int n) const {
    auto number = [](qint64 v) { return v == kNull ? QVariant() : QVariant(v); };
    auto text = [this](qint32 name) { return name < 0 ? QVariant() : QVariant(m_names[name]); };
    QVector<Recordset::Row> rows;
    // Both ends are clamped: a first of -5 with n 10 gives rows 0 to 4, and a start past the end
    // gives an empty Recordset that still has its columns.
    for (int i = std::max(first, 0); i < std::min(first + n, int(m_view.size())); ++i) {
        const Row& r = m_rows[m_view[i]];
        const Head& h = m_heads[r.head];
        // As the work table's date column reads back.
        const QVariant date = h.date.isNull() ? QVariant() : dateColumnValue(h.date);
        rows.append({number(r.sort), number(r.uriageId), number(r.renban), date, number(h.user),
                     text(h.name), text(r.tantou), text(r.koumoku), number(r.suu),
                     number(r.kingaku)});
    }
    return Recordset(kListColumns, rows);
}

// ---- the order ------------------------------------------------------------------------

namespace {
const QString kDate = QStringLiteral("Result4_Date");
const QString kUser = QStringLiteral("Result4_User");
const QString kSale = QStringLiteral("Result4_UriageID");
const QString kKind = QStringLiteral("Result4_Sort");
const QString kLine = QStringLiteral("Result4_Renban");
}  // namespace

SalesListOrder::SalesListOrder(bool corrections) : m_corrections(corrections) { reset(); }

void SalesListOrder::reset() {
    m_first = {kDate, false};
    m_subtotalFirst = false;
    m_applied = stored();
}

// Builds the order from the two choices, m_first and m_subtotalFirst; corrections have one fixed
// order by sale, version and line. With the member first, the user term appears twice, and the
// second has no effect because it is reached only when users are equal.
SortTerms SalesListOrder::stored() const {
    if (m_corrections) return {{kKind, false}, {kSale, false}, {kLine, false}};
    return {m_first, {kUser, false}, {kSale, false}, {kKind, m_subtotalFirst}, {kLine, false}};
}

void SalesListOrder::toggleDate() {
    // Turns descending only if the dates were ascending and in first place. Coming from the member
    // order, the first call gives ascending dates again.
    m_first = {kDate, m_first == SortTerm{kDate, false}};
    m_applied = stored();
}

void SalesListOrder::toggleMember() {
    m_first = {kUser, m_first == SortTerm{kUser, false}};
    m_applied = stored();
}

void SalesListOrder::toggleSubtotalPlace() {
    // Changes this choice alone; whether date or member leads, and in which direction, stays as it
    // was.
    m_subtotalFirst = !m_subtotalFirst;
    m_applied = stored();
}

void SalesListOrder::toggleColumn(const QString& column, bool subtotalsOnly) {
    if (subtotalsOnly) {
        // The column becomes the only term, descending on the first call and ascending on the
        // next. The other choices go back to their defaults, so leaving this order later starts
        // from ascending dates.
        const bool exactly = m_applied == SortTerms{{column, true}};
        m_first = {kDate, false};
        m_subtotalFirst = false;
        m_applied = {{column, !exactly}};
        return;
    }
    const bool wasDesc = !m_applied.isEmpty() && m_applied.last() == SortTerm{column, true};
    // For sales the line number, the fifth term, gives way to the chosen column, which thus orders
    // the lines inside each sale. The corrections order has three terms, so all of them stay in
    // front. Here too the first call gives descending.
    m_applied = stored().mid(0, 4);
    m_applied.append({column, !wasDesc});
}

// ---- texts ----------------------------------------------------------------------------

QString listDateText(const QDateTime& at) {
    // Month and day are not padded, so the fifth of March ends in 3/5 rather than 03/05.
    return QStringLiteral("%1/%2/%3")
        .arg(at.date().year())
        .arg(at.date().month())
        .arg(at.date().day());
}

QString listTimeText(const QDateTime& at, bool twelveHour) {
    // The split into parts, including the choice between twelve and twenty-four hours, is left to
    // timeBoxesFor; here they are only joined.
    const TimeBoxes b = timeBoxesFor(at.time(), twelveHour);
    return b.ampm + b.hour + QLatin1Char(':') + b.minute;
}
