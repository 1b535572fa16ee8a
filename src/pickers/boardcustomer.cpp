/*
 * Answers whether a customer is on the board, has been before or comes for the first time, and
 * stores the customer on a visit. The two receive functions open a new visit through receiveVisit,
 * while mprcSetUser changes the customer of an existing one. The history mark is found before the
 * first-visit mark, which depends on it. Each store runs in a transaction that takes effect only
 * at its commit.
 */
#include "pickers/boardcustomer.h"

#include "common/money.h"
#include "data/connection.h"
#include "data/transaction.h"
#include "reception/board.h"

// scalar gives Null when no row matches, so a value that is not Null means one was found.
bool onAnotherBoardRow(Connection& db, qint32 member, qint32 sale) {
    return !db.scalar(QStringLiteral("SELECT 1 FROM WrkUketuke WHERE WUketuke_User = ? "
                                     "AND WUketuke_ID <> ? LIMIT 1"),
                      {member, sale})
                .isNull();
}

bool onBoard(Connection& db, qint32 member) {
    // A new visit has no row of its own yet: any row of the customer counts.
    return onAnotherBoardRow(db, member, 0);
}

// The date test is strict: a settled sale on the board day itself is no earlier visit.
bool hasEarlierVisit(Connection& db, int shop, qint32 member, const QDate& boardDay) {
    return !db.scalar(QStringLiteral("SELECT 1 FROM TblUriage WHERE Uriage_TenpoCD = ? "
                                     "AND Uriage_User = ? AND Uriage_Rezi IS NOT NULL "
                                     "AND Uriage_Date < ? LIMIT 1"),
                      {shop, member, boardDay})
                .isNull();
}

// With history the answer is false without a query. Otherwise a missing record and an empty
// User_First both read as Null, and both mean a first visit.
bool firstVisit(Connection& db, int shop, qint32 member, bool rireki) {
    return !rireki && db.scalar(QStringLiteral("SELECT User_First FROM TblUser "
                                               "WHERE User_TenpoCD = ? AND User_ID = ?"),
                                {shop, member})
                          .isNull();
}

std::optional<ReceivedVisit> receiveCustomerVisit(Connection& db, int shop, qint32 member,
                                                  const QString& name, const QDate& boardDay,
                                                  const QDateTime& now) {
    // Opened before the board check, so that the check and the new rows belong to one transaction;
    // the early return leaves it without a commit.
    Transaction t(db);
    if (onBoard(db, member)) return std::nullopt;
    ReceivedVisit v;
    v.rireki = hasEarlierVisit(db, shop, member, boardDay);
    v.shinki = firstVisit(db, shop, member, v.rireki);
    const WalkIn w =
        receiveVisit(db, shop, boardDay, now,
                     {.member = member, .name = name, .rireki = v.rireki, .shinki = v.shinki});
    v.sort = w.sort;
    v.sale = w.sale;
    v.date = w.date;
    t.commit();
    return v;
}

// c.rireki is taken as given, so the caller must have worked it out for this customer. An update
// that hits no row throws before the commit, which undoes the work row's change when the sale is
// missing.
void mprcSetUser(Connection& db, int shop, const BoardCustomer& c, const QDateTime& now) {
    auto missing = [](const char* what) {
        // SQLITE_NOTFOUND: the reason is told as it stands.
        return DbError(12, QString::fromUtf8(what));
    };
    const bool first = firstVisit(db, shop, c.member, c.rireki);
    Transaction t(db);
    if (db.exec(QStringLiteral("UPDATE WrkUketuke SET WUketuke_User = ?, WUketuke_UserName = ?, "
                               "WUketuke_Rireki = ?, Wuketuke_Syousai = ? WHERE WUketuke_ID = ?"),
                {c.member, c.name, c.rireki, true, c.sale}) == 0)
        throw missing("受付の行が見つかりません。");
    if (db.exec(QStringLiteral("UPDATE TblUriage SET Uriage_User = ?, Uriage_Shinki = ? "
                               "WHERE Uriage_TenpoCD = ? AND Uriage_ID = ?"),
                {c.member, first ? 1 : 0, shop, c.sale}) == 0)
        throw missing("売上の行が見つかりません。");
    // The number of rows is not tested here, as a visit without a carte is normal.
    db.exec(QStringLiteral("UPDATE TblKarute SET Karute_User = ? WHERE Karute_UriageID = ?"),
            {c.member, c.sale});
    // The stored sale tells, not the board's cell: a register staff removed shows none.
    if (visitSettled(db, shop, c.sale))
        db.exec(QStringLiteral("INSERT INTO TblUriage_log (UriageLog_ID, UriageLog_Mode, "
                               "UriageLog_Date) SELECT ?, 2, ? WHERE NOT EXISTS "
                               "(SELECT 1 FROM TblUriage_log WHERE UriageLog_ID = ?)"),
                {c.sale, now, c.sale});
    // The journal insert above selects nothing when the sale already has a row, so changing the
    // customer of a settled sale twice still leaves one row.
    t.commit();
}

// Unlike receiveCustomerVisit, this does not look whether the customer is already on the board; a
// caller that must prevent a second visit asks onBoard first.
PickedVisit receivePickedVisit(Connection& db, int shop, const QDate& boardDay,
                               const QDateTime& now, qint32 member, const QString& name) {
    Transaction t(db);
    PickedVisit v;
    v.rireki = hasEarlierVisit(db, shop, member, boardDay);
    v.shinki = firstVisit(db, shop, member, v.rireki);
    v.sale = receiveVisit(db, shop, boardDay, now,
                          {.member = member, .name = name, .rireki = v.rireki, .shinki = v.shinki})
                 .sale;
    t.commit();
    return v;
}
