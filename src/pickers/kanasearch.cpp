#include "pickers/kanasearch.h"

#include "common/helpers.h"
#include "data/connection.h"
#include "data/recordset.h"

QString likeLiteral(const QString& text) {
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

CustomerHits searchKana(Connection& db, int shop, const QString& key) {
    CustomerHits hits;
    if (key.isEmpty()) return hits;
    // The readings that go on with ﾞ or ﾟ after the key begin with the key as well, so
    // one prefix covers the three. The order is the index's (readings compared as LIKE
    // compares them), so the first rows come straight from it, however many match.
    const Recordset rs = db.query(
        QStringLiteral("SELECT User_ID, User_Name, User_Tel FROM TblUser WHERE User_TenpoCD = ? "
                       "AND User_Kana LIKE ? ESCAPE '\\' AND User_ID > 0 "
                       "ORDER BY User_Kana COLLATE NOCASE, User_ID LIMIT ?"),
        {shop, likeLiteral(key) + QLatin1Char('%'), kResultCells + 1});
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
