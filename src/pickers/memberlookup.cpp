#include "pickers/memberlookup.h"

#include "common/helpers.h"
#include "data/connection.h"
#include "data/recordset.h"

std::optional<qint32> typedMemberNumber(const QString& text) {
    const QString t = text.trimmed();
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
