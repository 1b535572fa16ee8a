/*
 * Loads, checks and saves the names of one first-level class's middle classes as an array indexed
 * by TID. Saving compares each slot with the stored row of the same number and updates, deletes,
 * inserts or keeps it, all in one transaction. The slots that could not be deleted come back as
 * lines for keptSlotsMessage(). firstTooLongName() has to be asked before saving, since the save
 * does not check lengths.
 */
#include "catalogue/middleclasses.h"

#include "common/helpers.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"

// Slots without a stored row stay empty, and a TID outside the array's range is skipped so that it
// cannot index past the end.
MiddleClassNames loadMiddleClassNames(Connection& db, qint16 did) {
    MiddleClassNames names;
    const Recordset rs = db.query(
        QStringLiteral("SELECT TBunrui_TID, TBunrui_Name FROM TblTyuBunrui WHERE TBunrui_DID = ?"),
        {did});
    for (int i = 0; i < rs.recordCount(); ++i) {
        const int tid = rs.value(i, QStringLiteral("TBunrui_TID")).toInt();
        if (tid >= 1 && tid <= kMiddleClasses)
            names[tid] = gfunNullToEmpty(rs.value(i, QStringLiteral("TBunrui_Name")));
    }
    return names;
}

// Answers the slot number to correct, or 0 when every name fits; slot 0 itself is not used.
int firstTooLongName(const MiddleClassNames& names) {
    for (int n = 1; n <= kMiddleClasses; ++n)
        if (!gfunCheckByteLen(names[n], 0, kMiddleClassNameUnits)) return n;
    return 0;
}

QStringList saveMiddleClassNames(Connection& db, qint16 did, const MiddleClassNames& names) {
    Transaction t(db);
    // One read is enough for the whole loop, because slot j changes no row but its own.
    Recordset stored =
        db.query(QStringLiteral("SELECT * FROM TblTyuBunrui WHERE TBunrui_DID = ?"), {did});
    QStringList kept;
    for (int j = 1; j <= kMiddleClasses; ++j) {
        const QString& name = names[j];
        stored.moveFirst();
        // The count is tested first so that an empty result is not searched.
        const bool found =
            stored.recordCount() > 0 && stored.findEqual(QStringLiteral("TBunrui_TID"), j);
        if (found && !name.isEmpty()) {
            db.exec(QStringLiteral("UPDATE TblTyuBunrui SET TBunrui_Name = ? WHERE TBunrui_DID "
                                   "= ? AND TBunrui_TID = ?"),
                    {name, did, j});
        } else if (found) {
            const qint64 items =
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM TblSyoBunrui WHERE SBunrui_DID = "
                                         "? AND SBunrui_TID = ?"),
                          {did, j})
                    .toLongLong();
            if (items > 0)
                // A middle class with items keeps its row and its name.
                kept << QString::number(j) + QStringLiteral("   ") +
                            gfunNullToEmpty(stored[QStringLiteral("TBunrui_Name")]);
            else
                db.exec(QStringLiteral(
                            "DELETE FROM TblTyuBunrui WHERE TBunrui_DID = ? AND TBunrui_TID = ?"),
                        {did, j});
        } else if (!name.isEmpty()) {
            // A new slot gets its number as both TID and sort order; the update above leaves an
            // existing order alone.
            db.exec(QStringLiteral("INSERT INTO TblTyuBunrui (TBunrui_DID, TBunrui_TID, "
                                   "TBunrui_Name, TBunrui_Sort) "
                                   "VALUES (?, ?, ?, ?)"),
                    {did, j, name, j});
        }
    }
    t.commit();
    return kept;
}

QString keptSlotsMessage(const QStringList& kept) {
    QString text =
        QStringLiteral("メニュー項目にデータが存在するため以下のデータは削除できませんでした。\r"
                       "メニュー項目を削除してからもう一度やり直してください。\r");
    for (const QString& line : kept) text += line + QLatin1Char('\r');
    return text;
}
