/*
 * Loads one of four short choice lists from the database and turns a pick back into an ID and
 * name. The caller keeps the vector from loadLookupList and passes it to the other two functions,
 * which count entries from 1 so that 0 can mean none.
 */
#include "pickers/lookupchoice.h"

#include "common/helpers.h"
#include "data/connection.h"
#include "data/recordset.h"

QVector<LookupEntry> loadLookupList(Connection& db, LookupList list, int shop) {
    Recordset rs;
    switch (list) {
    case LookupList::Tantou:
        rs = db.query(QStringLiteral("SELECT Tantou_ID, ifnull(Tantou_Sei, '') || '  ' || "
                                     "ifnull(Tantou_Mei, '') FROM TblTantou WHERE Tantou_TenpoCD "
                                     "= ? AND Tantou_ID BETWEEN 1 AND 99 ORDER BY Tantou_Sort, "
                                     "Tantou_ID LIMIT ?"),
                      {shop, kLookupListMax});
        break;
    default: {
        const char* t = list == LookupList::Area  ? "Area"
                        : list == LookupList::Job ? "Job"
                                                  : "Kikkake";
        // %1 fills both the table name and the column prefix, so Job reads Job_ID and Job_Name
        // from TblJob; the limit stays a bound value.
        rs = db.query(QStringLiteral("SELECT %1_ID, %1_Name FROM Tbl%1 WHERE %1_ID > 0 "
                                     "ORDER BY %1_Sort, %1_ID LIMIT ?")
                          .arg(QLatin1String(t)),
                      {kLookupListMax});
    }
    }
    QVector<LookupEntry> out;
    for (int r = 0; r < rs.recordCount(); ++r)
        out.append({rs.value(r, 0).toInt(), gfunNullToEmpty(rs.value(r, 1))});
    return out;
}

int entryOfId(const QVector<LookupEntry>& list, int id) {
    if (id == 0) return 0;
    for (int i = 0; i < list.size(); ++i)
        if (list[i].id == id) return i + 1;
    return 0;
}

LookupEntry lookupAnswer(const QVector<LookupEntry>& list, int chosen, const LookupEntry& handedIn,
                         bool cleared) {
    if (chosen >= 1 && chosen <= list.size()) return list[chosen - 1];
    // With IDs 3, 5 and 8 listed and nothing chosen, a handed-in 7 comes back, while a handed-in 5
    // gives the empty entry.
    if (!cleared && handedIn.id != 0 && entryOfId(list, handedIn.id) == 0) return handedIn;
    return {};
}
