/*
 * Works out a product's stock as signed movement counts less sold quantities, and changes it by
 * adjusting one movement row. productStock and middleClassStocks apply the same formula, one to a
 * single product and the other grouped by item number, so a change to one belongs in the other
 * too. setProductStock builds on productStock: it reads the balance, then books the difference on
 * an opening row. The shop number narrows only the sale lines; the movement queries and the delete
 * ignore it.
 */
#include "catalogue/productstock.h"

#include "common/helpers.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"

#include <QDate>

namespace {
const QDate kOpeningDate(1900, 1, 1);

// A movement whose direction is not True (False or Null) goes out of stock; a
// Null count counts nothing.
const char* const kSignedCount = "CASE WHEN Move_DeiriF <> 0 THEN Move_Count ELSE -Move_Count END";

// The opening date as a half-open day, so a date stored with a time still matches.
const char* const kOpeningDay = "Move_Date >= ? AND Move_Date < ?";
// The two dates fill the two placeholders of kOpeningDay in that order, so they must be appended
// where that text stands among the statement's parameters.
Params openingDay() { return {kOpeningDate, kOpeningDate.addDays(1)}; }
}  // namespace

qint64 productStock(Connection& db, qint16 shop, qint16 tid, qint16 sid) {
    // SUM over no rows is Null; COALESCE makes it 0, so a product without movements starts from
    // zero.
    const qint64 moved =
        db.scalar(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM TblMove "
                                 "WHERE Move_DID = ? AND Move_TID = ? AND Move_SID = ?")
                      .arg(QLatin1String(kSignedCount)),
                  {kProductClass, tid, sid})
            .toLongLong();
    const qint64 sold =
        db.scalar(
              QStringLiteral("SELECT COALESCE(SUM(UMeisai_Kosuu), 0) FROM TblUriageMeisai "
                             "WHERE UMeisai_TenpoCD = ? AND UMeisai_DID = ? AND UMeisai_TID = ? "
                             "AND UMeisai_SID = ?"),
              {shop, kProductClass, tid, sid})
            .toLongLong();
    // Movements of 10 in and 3 out with 4 sold give 7 - 4 = 3; nothing stops the result from going
    // below zero.
    return moved - sold;
}

QHash<qint16, qint64> middleClassStocks(Connection& db, qint16 shop, qint16 tid) {
    QHash<qint16, qint64> stocks;
    const Recordset moved =
        db.query(QStringLiteral("SELECT Move_SID, COALESCE(SUM(%1), 0) AS MoveCount FROM TblMove "
                                "WHERE Move_DID = ? AND Move_TID = ? GROUP BY Move_SID")
                     .arg(QLatin1String(kSignedCount)),
                 {kProductClass, tid});
    // The first += on an item number creates its entry at 0.
    for (int i = 0; i < moved.recordCount(); ++i)
        stocks[qint16(moved.value(i, 0).toInt())] += moved.value(i, 1).toLongLong();
    const Recordset sold =
        db.query(QStringLiteral("SELECT UMeisai_SID, COALESCE(SUM(UMeisai_Kosuu), 0) AS "
                                "UriageCount FROM TblUriageMeisai "
                                "WHERE UMeisai_TenpoCD = ? AND UMeisai_DID = ? AND UMeisai_TID "
                                "= ? GROUP BY UMeisai_SID"),
                 {shop, kProductClass, tid});
    // An item with sale lines but no movements gets its entry here and ends negative: 5 sold gives
    // -5.
    for (int i = 0; i < sold.recordCount(); ++i)
        stocks[qint16(sold.value(i, 0).toInt())] -= sold.value(i, 1).toLongLong();
    return stocks;
}

void setProductStock(Connection& db, qint16 shop, qint16 tid, qint16 sid, qint64 stock) {
    Transaction t(db);
    // If the balance is 7 and 10 is wanted, the difference is 3; an incoming opening row of 20
    // then becomes 23.
    const qint64 difference = stock - productStock(db, shop, tid, sid);
    const QVariant opening = db.scalar(
        QStringLiteral(
            "SELECT rowid FROM TblMove WHERE Move_DID = ? AND Move_TID = ? AND Move_SID = ? AND %1 "
            "ORDER BY rowid LIMIT 1")
            .arg(QLatin1String(kOpeningDay)),
        Params{kProductClass, tid, sid} + openingDay());
    if (!opening.isNull()) {
        if (difference != 0)
            db.exec(
                QStringLiteral(
                    "UPDATE TblMove SET Move_Count = COALESCE(Move_Count, 0) + ? WHERE rowid = ?"),
                {difference, opening});
    } else {
        // A missing opening row is inserted even when the difference is 0. Its direction is True
        // so the count is added as it stands, and a negative difference is stored as a negative
        // count.
        db.exec(QStringLiteral(
                    "INSERT INTO TblMove (Move_TenpoCD, Move_ID, Move_DID, Move_TID, Move_SID, "
                    "Move_Date, Move_DeiriF, Move_Count) VALUES (0, 0, ?, ?, ?, ?, ?, ?)"),
                {kProductClass, tid, sid, kOpeningDate, true, difference});
    }
    t.commit();
}

void deleteProductMovements(Connection& db, qint16 tid, qint16 sid) {
    db.exec(
        QStringLiteral("DELETE FROM TblMove WHERE Move_DID = ? AND Move_TID = ? AND Move_SID = ?"),
        {kProductClass, tid, sid});
}

QString mfunSiiresakiName(Connection& db, qint32 siiresaki) {
    const Recordset rs =
        db.query(QStringLiteral("SELECT Siiresaki_Name FROM tblSiiresaki WHERE Siiresaki_ID = ?"),
                 {siiresaki});
    return rs.eof() ? QString() : gfunNullToEmpty(rs[QStringLiteral("Siiresaki_Name")]);
}
