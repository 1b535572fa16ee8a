/*
 * Builds one query for the direct-mail outputs: the column list depends on the output, and
 * conditions are added for the filter, the mail address and the postal address. dmCounts runs that
 * same query, so the menu's numbers follow the rules of the outputs.
 */
#include "mail/recipients.h"

#include "common/helpers.h"
#include "data/connection.h"

namespace {

// The text goes into the SQL as it stands, so it must stay fixed text. Code that reads columns by
// position depends on the order given here.
const char* columnsOf(DmOutput output) {
    switch (output) {
    case DmOutput::Postal: return "WSurch_ID";
    case DmOutput::Mail: return "WSurch_ID, WSurch_Name, WSurch_Tantou, WSurch_Mail";
    case DmOutput::Postcards:
        return "WSurch_ID, WSurch_Name, WSurch_Zip, WSurch_Address1, WSurch_Address2";
    case DmOutput::List:
        return "WSurch_ID, WSurch_Name, WSurch_Tantou, WSurch_TEL, WSurch_OLD, WSurch_FirstDate, "
               "WSurch_LastDate, WSurch_Kingaku, WSurch_RaitenSuu, WSurch_Point";
    case DmOutput::CsvSearch:
        return "WSurch_ID, WSurch_Name, WSurch_Kana, WSurch_Tantou, WSurch_OLD, WSurch_TEL, "
               "WSurch_FirstDate, WSurch_LastDate, WSurch_Kingaku, WSurch_RaitenSuu, WSurch_Point";
    case DmOutput::CsvContact:
        return "WSurch_ID, WSurch_Name, WSurch_Kana, WSurch_Zip, WSurch_Address1, "
               "WSurch_Address2, User_Tel, User_Tel2, User_Keitai, User_Mail, User_Mail2";
    }
    return "";
}

}  // namespace

Recordset dmRecipients(Connection& db, int shop, qint32 filter, DmOutput output) {
    const bool mail = output == DmOutput::Mail;
    // The inner join drops ticked rows whose customer is not in this shop.
    QString sql = QStringLiteral("SELECT %1 FROM WrkSurch JOIN TblUser ON User_ID = WSurch_ID "
                                 "AND User_TenpoCD = ? WHERE WSurch_Check <> 0")
                      .arg(QLatin1String(columnsOf(output)));
    Params params{shop};
    // The question marks are filled in order, the shop first: filter 2 for Mail adds User_DMMail =
    // ? and makes the parameters shop, 2.
    if (filter != 0) {
        sql += mail ? QStringLiteral(" AND User_DMMail = ?") : QStringLiteral(" AND User_DM = ?");
        params << filter;
    }
    // A Null address matches neither pattern and drops out; "a@b" fails for want of a dot.
    if (mail) sql += QStringLiteral(" AND WSurch_Mail LIKE '%@%' AND WSurch_Mail LIKE '%.%'");
    if (output == DmOutput::Postcards)
        sql += QStringLiteral(" AND (WSurch_Address1 IS NOT NULL OR WSurch_Address2 IS NOT NULL)");
    sql += QStringLiteral(" ORDER BY WSurch_Sort");
    return db.query(sql, params);
}

DmCounts dmCounts(Connection& db, int shop, qint32 filter) {
    return {dmRecipients(db, shop, filter, DmOutput::Postal).recordCount(),
            dmRecipients(db, shop, filter, DmOutput::Mail).recordCount()};
}

// Expects the code without a hyphen; characters after the seventh are dropped.
QString postalCodeLine(const QVariant& zip) {
    const QString code = gfunNullToEmpty(zip);
    if (code.isEmpty()) return {};
    return QStringLiteral("〒 ") + code.left(3) + QLatin1Char('-') + code.mid(3, 4);
}
