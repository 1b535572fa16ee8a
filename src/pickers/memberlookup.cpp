/*
 * Reads typed digits in two ways: as one exact member number, whose name can then be looked up, or
 * as the beginning of numbers, searched for a page of customers. The two parsers need no database
 * and answer none for text that can match nobody, so searchMemberNumber can return before it
 * queries.
 */
#include "pickers/memberlookup.h"

#include "common/vbformat.h"
#include "common/helpers.h"
#include "data/connection.h"
#include "data/recordset.h"

std::optional<qint32> typedMemberNumber(const QString& text) {
    const QString t = trimBlanks(text);
    // Nine digits keep n at 999999999 or less, which fits qint32. The check comes before the loop
    // because ten digits could overflow it; leading zeros count towards the nine.
    if (t.size() > 9) return std::nullopt;
    qint32 n = 0;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9') return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

std::optional<QString> memberName(Connection& db, int shop, qint32 id) {
    if (id <= 0) return std::nullopt;
    const Recordset rs = db.query(
        QStringLiteral("SELECT User_Name FROM TblUser WHERE User_TenpoCD = ? AND User_ID = ?"),
        {shop, id});
    if (rs.recordCount() == 0) return std::nullopt;
    return gfunNullToEmpty(rs.value(0, 0));
}

std::optional<QString> memberNumberPrefix(const QString& typed) {
    // Matched as text, as it stands: a blank is no digit, and a leading zero begins no
    // member number.
    if (typed.isEmpty() || typed.size() > 9 || typed.startsWith(QLatin1Char('0')))
        return std::nullopt;
    for (const QChar c : typed)
        if (c < u'0' || c > u'9') return std::nullopt;
    return typed;
}

CustomerHits searchMemberNumber(Connection& db, int shop, const QString& typed) {
    CustomerHits hits;
    const std::optional<QString> prefix = memberNumberPrefix(typed);
    if (!prefix) return hits;
    // The prefix holds digits only, so the pattern needs no ESCAPE. One row more than the 40 cells
    // is asked for; it is not added to the hits and only sets more.
    const Recordset rs = db.query(
        QStringLiteral("SELECT User_ID, User_Name, User_Tel FROM TblUser WHERE User_TenpoCD = ? "
                       "AND User_ID > 0 AND CAST(User_ID AS TEXT) LIKE ? "
                       "ORDER BY CAST(User_ID AS TEXT) LIMIT ?"),
        {shop, *prefix + QLatin1Char('%'), kResultCells + 1});
    for (int i = 0; i < rs.recordCount(); ++i) {
        if (i == kResultCells) {
            hits.more = true;
            break;
        }
        hits.rows.append(CustomerHit{rs.value(i, 0).toInt(), gfunNullToEmpty(rs.value(i, 1)),
                                     gfunNullToEmpty(rs.value(i, 2))});
    }
    return hits;
}
