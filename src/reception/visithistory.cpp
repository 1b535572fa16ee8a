/*
 * Turns a customer's settled sales into display columns and keeps a copy of them in a work table.
 * One joined query delivers a row per sale line, and a single pass groups the rows by sale,
 * relying on their sort order. The resulting VisitHistory is plain data, so storeVisitHistory can
 * write it later without reading the sales again. Two small lookups answer separately for a sale's
 * carte link and a customer's main staff member.
 */
#include "reception/visithistory.h"

#include "common/helpers.h"
#include "common/vbformat.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"

// Tax is per piece, so it is multiplied too: 2 pieces at 1500 with tax 75 give 3000 + 150, shown
// as 3,150. The piece count is put in front for class 2 only.
QString historyAmountText(int did, qint64 quantity, qint64 price, qint64 tax) {
    QString text;
    if (did == 2) text = QString::number(quantity) + QStringLiteral("個 ");
    return text + formatYen(quantity * price + quantity * tax) + QStringLiteral("円");
}

VisitHistory readVisitHistory(Connection& db, int shop, qint32 member,
                              std::optional<QDate> before) {
    // The outer joins keep a sale whose carte, lines, item or staff row is absent. The shop test
    // on the lines belongs in the join: in WHERE it would drop visits without lines.
    QString sql = QStringLiteral(
        "SELECT U.Uriage_ID, U.Uriage_Date, K.Karute_User, M.UMeisai_Renban, M.UMeisai_DID, "
        "S.SBunrui_Name, M.UMeisai_Kingaku, M.UMeisai_Tax, M.UMeisai_Kosuu, T.Tantou_Sei, "
        "T.Tantou_Mei FROM TblUriage U "
        "LEFT JOIN TblKarute K ON K.Karute_UriageID = U.Uriage_ID "
        "LEFT JOIN TblUriageMeisai M ON M.UMeisai_ID = U.Uriage_ID "
        "AND M.UMeisai_TenpoCD = U.Uriage_TenpoCD "
        "LEFT JOIN TblSyoBunrui S ON S.SBunrui_DID = M.UMeisai_DID "
        "AND S.SBunrui_TID = M.UMeisai_TID AND S.SBunrui_SID = M.UMeisai_SID "
        "LEFT JOIN TblTantou T ON T.Tantou_ID = M.UMeisai_Tantou "
        "AND T.Tantou_TenpoCD = M.UMeisai_TenpoCD "
        "WHERE U.Uriage_TenpoCD = ? AND U.Uriage_User = ? AND U.Uriage_Rezi IS NOT NULL ");
    Params params{shop, member};
    if (before) {
        // Dates are ISO text: the day alone sorts before every time of that day.
        sql += QStringLiteral("AND U.Uriage_Date < ? ");
        params << *before;
    }
    // The sale ID keeps the rows of two visits with the same date and time together; if they
    // mixed, the loop below would count a visit again at each change.
    sql += QStringLiteral("ORDER BY U.Uriage_Date DESC, U.Uriage_ID, M.UMeisai_Renban");

    VisitHistory out;
    Cursor c(db, sql, params);
    const int id = c.column("Uriage_ID"), date = c.column("Uriage_Date"),
              karute = c.column("Karute_User"), renban = c.column("UMeisai_Renban"),
              did = c.column("UMeisai_DID"), name = c.column("SBunrui_Name"),
              price = c.column("UMeisai_Kingaku"), tax = c.column("UMeisai_Tax"),
              quantity = c.column("UMeisai_Kosuu"), sei = c.column("Tantou_Sei"),
              mei = c.column("Tantou_Mei");
    std::optional<qint64> sale;
    int place = 0;  // the line's place in its visit
    while (c.next()) {
        const qint64 thisSale = c.value(id).toLongLong();
        // The optional starts empty and so differs from the first sale read, which opens the first
        // visit.
        if (sale != thisSale) {
            sale = thisSale;
            place = 0;
            ++out.visits;
        }
        const QVariant number = c.value(renban);
        // A null number is the single row of a visit without lines, already counted above. Skipped
        // rows do not advance the place, so numbers 3, 5 and 11 fill places 1 and 2.
        if (number.isNull() || number.toInt() < 1 || number.toInt() > kHistoryLines) continue;
        // Numbers 1 to 10 without repeats cannot pass this limit; it stops repeated numbers from
        // running beyond the second column.
        if (++place > kHistoryLines) continue;
        // Places 1 and 6 each open a column. For sale 40 these get IDs 40 and 41, and only the
        // first can carry the carte mark.
        if (place == 1 || place == kHistorySlots + 1) {
            HistoryColumn column;
            column.id = qint32(thisSale + (place == 1 ? 0 : 1));
            column.date = c.value(date).toDateTime();
            column.karute = place == 1 && !c.value(karute).isNull();
            out.columns << column;
        }
        // Place 1 has already added a column, so last() exists here. Place 7 gives (7 - 1) % 5 =
        // 1, the second slot of the second column.
        HistorySlot& slot = out.columns.last().cells[(place - 1) % kHistorySlots];
        slot.used = true;
        slot.item = c.value(name).isNull() ? QString() : c.value(name).toString();
        slot.staff =
            gfunNullToEmpty(c.value(sei)) + QLatin1Char(' ') + gfunNullToEmpty(c.value(mei));
        slot.amount = historyAmountText(c.value(did).toInt(), c.value(quantity).toLongLong(),
                                        c.value(price).toLongLong(), c.value(tax).toLongLong());
    }
    return out;
}

void storeVisitHistory(Connection& db, const VisitHistory& history) {
    // Unused slots and null texts are stored as NULL, while an empty but non-null text stays an
    // empty text.
    auto text = [](bool used, const QString& s) {
        return used && !s.isNull() ? QVariant(s) : QVariant();
    };
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM WrkRireki"));
    // Prepared once for every column of the customer's visits.
    Statement add(db.handle(),
                  QStringLiteral("INSERT INTO WrkRireki (WRireki_ID, WRireki_Date, WRireki_Karute, "
                                 "WRireki_Koumoku1, WRireki_Koumoku2, WRireki_Koumoku3, "
                                 "WRireki_Koumoku4, WRireki_Koumoku5, WRireki_Tantou1, "
                                 "WRireki_Tantou2, WRireki_Tantou3, WRireki_Tantou4, "
                                 "WRireki_Tantou5, WRireki_Kingaku1, WRireki_Kingaku2, "
                                 "WRireki_Kingaku3, WRireki_Kingaku4, WRireki_Kingaku5) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const HistoryColumn& column : history.columns) {
        Params row{column.id, column.date, column.karute};
        // The values follow the column list of the INSERT: five items, five staff names, then five
        // amounts. With the three leading values they fill its 18 placeholders.
        for (const HistorySlot& s : column.cells) row << text(s.used, s.item);
        for (const HistorySlot& s : column.cells) row << text(s.used, s.staff);
        for (const HistorySlot& s : column.cells) row << text(s.used, s.amount);
        add.bind(row);
        while (add.step()) {
        }
    }
    t.commit();
}

bool historyCarteLink(Connection& db, qint32 sale) {
    return !db.scalar(QStringLiteral("SELECT 1 FROM TblKarute WHERE Karute_UriageID = ? "
                                     "AND Karute_User IS NOT NULL"),
                      {sale})
                .isNull();
}

QString historyMainStaff(Connection& db, int shop, qint32 member) {
    Recordset rs = db.query(QStringLiteral("SELECT T.Tantou_Sei, T.Tantou_Mei FROM TblUser U "
                                           "JOIN TblTantou T ON T.Tantou_TenpoCD = U.User_TenpoCD "
                                           "AND T.Tantou_ID = U.User_Tantou "
                                           "WHERE U.User_TenpoCD = ? AND U.User_ID = ?"),
                            {shop, member});
    if (rs.eof()) return {};
    return gfunNullToEmpty(rs["Tantou_Sei"]) + gfunNullToEmpty(rs["Tantou_Mei"]);
}
