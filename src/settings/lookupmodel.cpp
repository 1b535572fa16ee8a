/*
 * Loads three look-alike lookup tables into 99 numbered slots and writes the edited slots back. A
 * LookupKind supplies the table and column names, so one set of SQL templates serves all three
 * lists, with the data itself passed as bound values. The slot number is the stored order: loading
 * turns the order into a slot and saving writes the slot back as the order, so moving an entry to
 * another slot is all that reordering takes. The save reports the entries it had to keep or
 * refuse, and the message functions turn those into text.
 */
#include "settings/lookupmodel.h"

#include "common/helpers.h"
#include "common/lengthmessage.h"
#include "common/slots.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"

#include <QSet>

// The braces fill LookupKind by position, and the names are all strings, so two swapped values
// would still compile and end up in the wrong part of the SQL. Being static, the object outlives
// the screens that refer to it.
const LookupKind& areaKind() {
    static const LookupKind k{QStringLiteral("frmArea"),
                              QStringLiteral("地域登録"),
                              QStringLiteral("地　域　登　録"),
                              QStringLiteral("TblArea"),
                              QStringLiteral("Area_ID"),
                              QStringLiteral("Area_Name"),
                              QStringLiteral("Area_Sort"),
                              QStringLiteral("User_Area"),
                              1,
                              true,
                              QStringLiteral("PicFocus3"),
                              QStringLiteral("PicFocus2")};
    return k;
}

// Differs from the other two in that the focus is not moved after an exchange, and in its
// endHolder, for which LookupScreen makes an extra holder.
const LookupKind& jobKind() {
    static const LookupKind k{QStringLiteral("frmJob"),
                              QStringLiteral("職業登録"),
                              QStringLiteral("職　業　登　録"),
                              QStringLiteral("TblJob"),
                              QStringLiteral("Job_ID"),
                              QStringLiteral("Job_Name"),
                              QStringLiteral("Job_Sort"),
                              QStringLiteral("User_Job"),
                              0,
                              false,
                              QStringLiteral("PicFocus2"),
                              QStringLiteral("PicFocus3")};
    return k;
}

// Set up as the areas are, except that the length message names no minimum.
const LookupKind& kikkakeKind() {
    static const LookupKind k{QStringLiteral("frmKikkake"),
                              QStringLiteral("きっかけ登録"),
                              QStringLiteral("き っ か け　登　録"),
                              QStringLiteral("TblKikkake"),
                              QStringLiteral("Kikkake_ID"),
                              QStringLiteral("Kikkake_Name"),
                              QStringLiteral("Kikkake_Sort"),
                              QStringLiteral("User_Kikkake"),
                              0,
                              true,
                              QStringLiteral("PicFocus3"),
                              QStringLiteral("PicFocus2")};
    return k;
}

ListSlots loadListSlots(Connection& db, const LookupKind& k) {
    ListSlots items;
    // Rows whose order is NULL, 0 or above 99 are not loaded and cannot be edited, but
    // saveListSlots still treats their IDs as taken.
    const Recordset rs =
        db.query(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %3 BETWEEN 1 AND 99 ORDER BY %1")
                     .arg(k.idColumn, k.nameColumn, k.sortColumn, k.table));
    QVector<int> orders;
    for (int r = 0; r < rs.recordCount(); ++r) orders << rs.value(r, 2).toInt();
    const QVector<int> placed = placeInSlots(orders, 99);
    for (int r = 0; r < placed.size(); ++r) {
        // Element 0 is not a slot, so a row that was given no place is left out.
        if (placed[r] == 0) continue;
        items[placed[r]].ID = quint8(rs.value(r, 0).toInt());
        items[placed[r]].Name = gfunNullToEmpty(rs.value(r, 1));
    }
    return items;
}

// As 0 is never a slot, callers can test the result as a condition.
int firstTooLongSlot(const ListSlots& items) {
    for (int s = 1; s <= 99; ++s)
        if (!gfunCheckByteLen(items[s].Name, 0, kListNameUnits)) return s;
    return 0;
}

QString listLengthMessage(const LookupKind& k) {
    return tooLongMessage(kListNameUnits, QString(), k.lengthMinimum);
}

// Each slot is one of four cases: ID and name, update; ID without a name, delete or keep; name
// without an ID, insert; neither, nothing. items is not changed, so the ID of a new row is not put
// back: saving the same slots twice would insert the name twice, and they have to be loaded again
// first. commit is reached only if no statement throws.
ListSaveResult saveListSlots(Connection& db, const LookupKind& k, const ListSlots& items) {
    ListSaveResult result;
    Transaction t(db);
    // The stored names, for the entries that have to stay.
    QHash<int, QString> stored;
    {
        const Recordset rs = db.query(
            QStringLiteral("SELECT %1, %2 FROM %3").arg(k.idColumn, k.nameColumn, k.table));
        for (int r = 0; r < rs.recordCount(); ++r)
            stored.insert(rs.value(r, 0).toInt(), gfunNullToEmpty(rs.value(r, 1)));
    }
    const QString update = QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?")
                               .arg(k.table, k.nameColumn, k.sortColumn, k.idColumn);
    for (int s = 1; s <= 99; ++s) {
        const typListItem& item = items[s];
        if (item.ID != 0 && !item.Name.isEmpty()) {
            db.exec(update, {item.Name, s, item.ID});
        } else if (item.ID != 0) {
            const int users =
                db.scalar(QStringLiteral("SELECT COUNT(User_ID) FROM TblUser WHERE %1 = ?")
                              .arg(k.userColumn),
                          {item.ID})
                    .toInt();
            if (users == 0) {
                db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(k.table, k.idColumn),
                        {item.ID});
                stored.remove(item.ID);
            } else {
                // Only the order is written, so the stored name survives the emptied box, and it
                // is that name the message lists.
                db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                            .arg(k.table, k.sortColumn, k.idColumn),
                        {s, item.ID});
                result.kept << QString::number(s) + QStringLiteral("   ") + stored.value(item.ID);
            }
        } else if (!item.Name.isEmpty()) {
            // Takes the lowest free ID. With IDs 1 to 3 stored and ID 2 emptied in slot 4 and
            // unused, a new name in slot 3 gets 4, because 2 is not free yet, while one in slot 7
            // gets 2.
            int id = 1;
            while (id <= 99 && stored.contains(id)) ++id;
            if (id > 99) {
                // A refused name does not stop the save; the remaining slots are still written.
                result.refused << QString::number(s) + QStringLiteral("   ") + item.Name;
                continue;
            }
            db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                        .arg(k.table, k.idColumn, k.nameColumn, k.sortColumn),
                    {id, item.Name, s});
            // Marks the ID as taken for the next new name in this loop.
            stored.insert(id, item.Name);
        }
    }
    t.commit();
    return result;
}

namespace {
QString listed(const QString& head, const QStringList& lines) {
    if (lines.isEmpty()) return {};
    // head already ends with a line break, so this one leaves a blank line before the entries.
    QString text = head + QStringLiteral("\r\n");
    for (const QString& l : lines) text += l + QStringLiteral("\r\n");
    return text;
}
}  // namespace

QString keptEntriesMessage(const QStringList& kept) {
    return listed(QStringLiteral("お客様情報でデータを使用しているため\r\n"
                                 "以下のデータは削除できませんでした。\r\n"
                                 "お客様情報を修正してからもう一度やり直してください。\r\n"),
                  kept);
}

QString refusedEntriesMessage(const QStringList& refused) {
    return listed(QStringLiteral("空いている番号がないため\r\n"
                                 "以下のデータは登録できませんでした。\r\n"),
                  refused);
}
