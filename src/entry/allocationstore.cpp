/*
 * Reads what one bill line receives from the discounts and rewrites the rows of one discount, both
 * in the work table WrkNebikiWariate. sharesOnLine only queries; replaceAllocation deletes the
 * discount's rows and inserts the new ones through insertRow. Both narrow by shop and sale, so the
 * rows of other visits stay as they are.
 */
#include "entry/allocationstore.h"

#include "common/helpers.h"
#include "common/vbformat.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"

namespace {
// Null gives 0. Text such as 12.5, which does not convert straight to an integer, goes through a
// double and rounds half to even, here to 12.
qint64 yen(const QVariant& v) {
    const QVariant z = gfunNullToZero(v);
    bool ok = false;
    const qint64 n = z.toLongLong(&ok);
    return ok ? n : roundHalfEven(z.toDouble());
}

bool isNothing(const AllocationShare& s) { return s.amount == 0 && s.tax == 0; }

void insertRow(Connection& db, const AllocationKey& key, int line, const AllocationShare& s) {
    db.exec(QStringLiteral("INSERT INTO WrkNebikiWariate (Nebiki_TenpoCD, Nebiki_UriageID, "
                           "Nebiki_MotoMID, Nebiki_SakiMID, Nebiki_DaiID, Nebiki_Kingaku, "
                           "Nebiki_Tax) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {key.shop, key.sale, key.discount, line, key.dai, s.amount, s.tax});
}
}  // namespace

LineShares sharesOnLine(Connection& db, qint16 shop, qint32 sale, int line, int discount) {
    // With 300 from discount 2 and 200 from discount 3 on the line, asking for discount 3 gives
    // others 300 and own 200.
    const Recordset rs = db.query(
        QStringLiteral(
            "SELECT SUM(CASE WHEN Nebiki_MotoMID <> ? THEN Nebiki_Kingaku END) AS OtherKin, "
            "SUM(CASE WHEN Nebiki_MotoMID <> ? THEN Nebiki_Tax END) AS OtherTax, "
            "COUNT(CASE WHEN Nebiki_MotoMID = ? THEN 1 END) AS OwnRows, "
            "SUM(CASE WHEN Nebiki_MotoMID = ? THEN Nebiki_Kingaku END) AS OwnKin, "
            "SUM(CASE WHEN Nebiki_MotoMID = ? THEN Nebiki_Tax END) AS OwnTax "
            "FROM WrkNebikiWariate WHERE Nebiki_TenpoCD = ? AND Nebiki_UriageID = ? "
            "AND Nebiki_SakiMID = ?"),
        {discount, discount, discount, discount, discount, shop, sale, line});
    LineShares out;
    out.others = {yen(rs["OtherKin"]), yen(rs["OtherTax"])};
    // A SUM over no rows is Null and reads as 0, so the row count tells a missing share from a
    // share of 0.
    if (yen(rs["OwnRows"]) > 0) out.own = AllocationShare{yen(rs["OwnKin"]), yen(rs["OwnTax"])};
    return out;
}

void replaceAllocation(Connection& db, const AllocationKey& key, const QVector<LineShare>& shares,
                       const AllocationShare& rest) {
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM WrkNebikiWariate WHERE Nebiki_TenpoCD = ? AND "
                           "Nebiki_UriageID = ? AND Nebiki_MotoMID = ?"),
            {key.shop, key.sale, key.discount});
    for (const LineShare& s : shares)
        if (!isNothing(s.share)) insertRow(db, key, s.line, s.share);
    // The remainder row names the discount's slot as both giver and receiver.
    if (!isNothing(rest)) insertRow(db, key, key.discount, rest);
    t.commit();
}
