#include "reports/ledger/saleslist.h"

#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"
#include "reception/arrivaltime.h"

#include <QHash>

#include <algorithm>

namespace {

const char* const kColumns =
    "INSERT INTO WrkResult4 (Result4_Sort, Result4_UriageID, Result4_Renban, Result4_Date, "
    "Result4_User, Result4_UserName, Result4_Tantou, Result4_Koumoku, Result4_Suu, "
    "Result4_Kingaku) ";

// Sale and archive dates are ISO text: every text from the first day on and before the
// day after the last.
QString from(const SalesPeriod& p) { return p.from.toString(Qt::ISODate); }
QString until(const SalesPeriod& p) { return p.to.addDays(1).toString(Qt::ISODate); }

qint64 yen(const QVariant& v) { return v.isNull() ? 0 : v.toLongLong(); }

// A line's amount: price times quantity, with the tax when it is asked for (the first
// parameter, 1 or 0).
QString lineAmount(const QString& line) {
    return QStringLiteral("(IFNULL(%1_Kingaku, 0) + ? * IFNULL(%1_Tax, 0)) * %1_Kosuu").arg(line);
}

// The settled sales of the shop in the range, read through the date index.
const char* const kSettledSales =
    " FROM TblUriage u INDEXED BY TblUriage_Date "
    "LEFT JOIN TblUser c ON c.User_TenpoCD = u.Uriage_TenpoCD AND c.User_ID = u.Uriage_User ";
const char* const kSettledInRange =
    " WHERE u.Uriage_Date >= ? AND u.Uriage_Date < ? AND u.Uriage_TenpoCD = ? AND "
    "u.Uriage_Rezi IS NOT NULL";

// The latest version of each sale archived in the range: its present state is listed
// once, at the sale date that version recorded.
const char* const kLatestVersions =
    "WITH latest AS (SELECT MAX(Teisei_ID) AS id FROM TblUriageTeisei WHERE Teisei_TenpoCD = ? "
    "AND Teisei_Date >= ? AND Teisei_Date < ? GROUP BY Teisei_UriageID) ";

}  // namespace

std::optional<SalesListTotals> fillSalesList(Connection& db, int shop, const SalesPeriod& period,
                                             bool taxIncluded) {
    const int tax = taxIncluded ? 1 : 0;
    const Params range{from(period), until(period), shop};
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM WrkResult4"));
    // Every line of each sale (kind 1) and its register subtotal (kind 2) in one pass over
    // the sales, so that each customer is looked up once: the lines are read by the sale's
    // key, the subtotal is named by the register's staff. Written in the list's first
    // order, which the date index gives but for the sales of one minute.
    db.exec(QLatin1String(kColumns) +
                QStringLiteral("SELECT k.kind, u.Uriage_ID, IFNULL(m.UMeisai_Renban, %1), "
                               "u.Uriage_Date, u.Uriage_User, c.User_Name, s.Tantou_Sei, "
                               "CASE k.kind WHEN 1 THEN i.SBunrui_Name ELSE ? END, "
                               "m.UMeisai_Kosuu, CASE k.kind WHEN 1 THEN ")
                    .arg(kSubtotalRenban) +
                lineAmount(QStringLiteral("m.UMeisai")) +
                QStringLiteral(" ELSE IFNULL(u.Uriage_Goukei1, 0) + ? * IFNULL(u.Uriage_Tax1, 0) "
                               "END") +
                QLatin1String(kSettledSales) +
                QStringLiteral("CROSS JOIN (SELECT 1 AS kind UNION ALL SELECT 2) k LEFT JOIN "
                               "TblUriageMeisai m ON k.kind = 1 AND m.UMeisai_TenpoCD = "
                               "u.Uriage_TenpoCD AND m.UMeisai_ID = u.Uriage_ID LEFT JOIN "
                               "TblTantou s ON s.Tantou_TenpoCD = u.Uriage_TenpoCD AND "
                               "s.Tantou_ID = CASE k.kind WHEN 1 THEN m.UMeisai_Tantou ELSE "
                               "u.Uriage_Rezi END LEFT JOIN TblSyoBunrui i ON i.SBunrui_DID = "
                               "m.UMeisai_DID AND i.SBunrui_TID = m.UMeisai_TID AND "
                               "i.SBunrui_SID = m.UMeisai_SID") +
                QLatin1String(kSettledInRange) +
                QStringLiteral(" AND (k.kind = 2 OR m.UMeisai_ID IS NOT NULL) ORDER BY "
                               "u.Uriage_Date, u.Uriage_User, u.Uriage_ID, k.kind, "
                               "m.UMeisai_Renban"),
            Params{kReziSubtotal, tax, tax} << range);
    // The figures of the range over the sales alone.
    const Recordset sums =
        db.query(QStringLiteral("SELECT COUNT(*), SUM(u.Uriage_Goukei1), SUM(u.Uriage_Goukei2), "
                                "SUM(u.Uriage_Goukei3), SUM(u.Uriage_Tax1), SUM(u.Uriage_Tax2), "
                                "SUM(u.Uriage_Tax3) FROM TblUriage u INDEXED BY TblUriage_Date") +
                     QLatin1String(kSettledInRange),
                 range);
    t.commit();
    SalesListTotals out{.visits = yen(sums.value(0, 0))};
    if (out.visits == 0) return std::nullopt;
    out.whole = yen(sums.value(0, 1)) + tax * yen(sums.value(0, 4));
    out.class1 = yen(sums.value(0, 2)) + tax * yen(sums.value(0, 5));
    out.class2 = yen(sums.value(0, 3)) + tax * yen(sums.value(0, 6));
    return out;
}

bool fillCorrectionList(Connection& db, int shop, const SalesPeriod& period, bool taxIncluded) {
    const int tax = taxIncluded ? 1 : 0;
    const Params range{shop, from(period), until(period)};
    const QString inRange =
        QStringLiteral(" WHERE v.Teisei_TenpoCD = ? AND v.Teisei_Date >= ? AND v.Teisei_Date < ?");
    const QString customer = QStringLiteral(
        " LEFT JOIN TblUser c ON c.User_TenpoCD = v.Teisei_TenpoCD AND c.User_ID = v.Teisei_User");
    Transaction t(db);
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
    const bool found = !db.scalar(QStringLiteral("SELECT 1 FROM WrkResult4 LIMIT 1")).isNull();
    t.commit();
    return found;
}

void SalesListRows::open(Connection& db, bool corrections, bool subtotalsOnly,
                         const SortTerms& order) {
    QString sql = QStringLiteral("SELECT rowid FROM WrkResult4");
    if (subtotalsOnly)
        sql += corrections ? QStringLiteral(" WHERE Result4_Renban = %1").arg(kSubtotalRenban)
                           : QStringLiteral(" WHERE Result4_Sort = 2");
    sql += QStringLiteral(" ORDER BY ");
    // The sales list is written in its first order.
    if (!order.isEmpty() && (corrections || order != SalesListOrder().stored()))
        sql += sortText(order) + QLatin1Char(',');
    sql += QStringLiteral("rowid");
    m_ids.clear();
    Cursor rows(db, sql);
    while (rows.next()) m_ids.append(rows.value(0).toLongLong());
}

Recordset SalesListRows::page(Connection& db, int first, int n) const {
    QStringList ids;
    for (int i = std::max(first, 0); i < std::min(first + n, count()); ++i)
        ids << QString::number(m_ids[i]);
    if (ids.isEmpty()) ids << QStringLiteral("NULL");
    Recordset rs = db.query(QStringLiteral("SELECT rowid AS Result4_Row, * FROM WrkResult4 WHERE "
                                           "rowid IN (%1)")
                                .arg(ids.join(QLatin1Char(','))));
    // In the list's order, which the numbers' place in it is.
    QHash<qint64, int> place;
    for (int i = 0; i < ids.size(); ++i) place.insert(ids[i].toLongLong(), i);
    QVector<Recordset::Row> rows(rs.recordCount());
    for (int r = 0; r < rs.recordCount(); ++r)
        rows[place.value(rs.value(r, 0).toLongLong())] = rs.row(r);
    return Recordset(rs.columns(), rows);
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

SortTerms SalesListOrder::stored() const {
    if (m_corrections) return {{kKind, false}, {kSale, false}, {kLine, false}};
    return {m_first, {kUser, false}, {kSale, false}, {kKind, m_subtotalFirst}, {kLine, false}};
}

void SalesListOrder::toggleDate() {
    m_first = {kDate, m_first == SortTerm{kDate, false}};
    m_applied = stored();
}

void SalesListOrder::toggleMember() {
    m_first = {kUser, m_first == SortTerm{kUser, false}};
    m_applied = stored();
}

void SalesListOrder::toggleSubtotalPlace() {
    m_subtotalFirst = !m_subtotalFirst;
    m_applied = stored();
}

void SalesListOrder::toggleColumn(const QString& column, bool subtotalsOnly) {
    if (subtotalsOnly) {
        const bool exactly = m_applied == SortTerms{{column, true}};
        m_first = {kDate, false};
        m_subtotalFirst = false;
        m_applied = {{column, !exactly}};
        return;
    }
    const bool wasDesc = !m_applied.isEmpty() && m_applied.last() == SortTerm{column, true};
    m_applied = stored().mid(0, 4);
    m_applied.append({column, !wasDesc});
}

// ---- texts ----------------------------------------------------------------------------

QString listDateText(const QDateTime& at) {
    return QStringLiteral("%1/%2/%3")
        .arg(at.date().year())
        .arg(at.date().month())
        .arg(at.date().day());
}

QString listTimeText(const QDateTime& at, bool twelveHour) {
    const TimeBoxes b = timeBoxesFor(at.time(), twelveHour);
    return b.ampm + b.hour + QLatin1Char(':') + b.minute;
}
