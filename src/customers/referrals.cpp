/*
 * Reads from TblUser the customers that a member number referred, counts them, and looks up a
 * single customer's name. The list and the count append the same condition and bind shop, shop,
 * referrer in that order, so a change to the condition has to be followed in both calls.
 */
#include "customers/referrals.h"

#include "common/vbformat.h"
#include "common/helpers.h"
#include "data/connection.h"
#include "data/recordset.h"

namespace {
// One condition for the list and the count, so that they always agree.
const QString kReferred = QStringLiteral(
    " FROM TblUser WHERE User_TenpoCD = ? AND User_SyoukaiTenpo = ? AND User_Syoukai = ?");
}  // namespace

QVector<Referral> readReferrals(Connection& db, int shop, qint64 referrer) {
    const Recordset rs = db.query(QStringLiteral("SELECT User_ID, User_Name, User_Zip, "
                                                 "User_Address1, User_Address2, User_Tel") +
                                      kReferred + QStringLiteral(" ORDER BY User_ID"),
                                  {shop, shop, referrer});
    QVector<Referral> out;
    out.reserve(rs.recordCount());
    // The column numbers follow the SELECT list above, from 0 for User_ID to 5 for User_Tel; a
    // column moved there has to move here.
    for (int r = 0; r < rs.recordCount(); ++r) {
        Referral e;
        e.no = gfunNullToZero(rs.value(r, 0)).toInt();
        e.name = gfunNullToEmpty(rs.value(r, 1));
        e.zip = zipAsShown(gfunNullToEmpty(rs.value(r, 2)));
        e.add1 = gfunNullToEmpty(rs.value(r, 3));
        e.add2 = gfunNullToEmpty(rs.value(r, 4));
        e.tel = gfunNullToEmpty(rs.value(r, 5));
        out << e;
    }
    return out;
}

qint64 countReferrals(Connection& db, int shop, qint64 referrer) {
    return db.scalar(QStringLiteral("SELECT COUNT(*)") + kReferred, {shop, shop, referrer})
        .toLongLong();
}

QString zipAsShown(const QString& stored) {
    // The length is taken from the untrimmed text, so three digits padded with blanks still get
    // their hyphen.
    if (trimBlanks(stored).isEmpty() || stored.size() <= 3) return stored;
    return stored.left(3) + QLatin1Char('-') + stored.mid(3);
}

std::optional<QString> customerName(Connection& db, int shop, qint64 id) {
    const Recordset rs = db.query(
        QStringLiteral("SELECT User_Name FROM TblUser WHERE User_TenpoCD = ? AND User_ID = ?"),
        {shop, id});
    // Nothing means no row; an empty name still comes back as a value.
    if (rs.recordCount() == 0) return std::nullopt;
    return gfunNullToEmpty(rs.value(0, 0));
}
