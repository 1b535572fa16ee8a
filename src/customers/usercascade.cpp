/*
 * Saves, renumbers and deletes a customer together with the rows of other tables that carry the
 * member number, and keeps the photo files in step. Saving and deleting share one order: row
 * changes, the file changes' prepare inside the transaction, the commit, then finish, which
 * carries out the file changes. renumberUser and journalRemoved open no transaction themselves, so
 * their caller has to hold one for their statements to succeed or fail together.
 */
#include "customers/usercascade.h"

#include "customers/numbers.h"
#include "customers/storedphoto.h"
#include "customers/userrecord.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"

// Moves the references from oldId to newId but leaves the customer's own User_ID alone. The
// journal statements find their rows by the old number, so they have to run before the UPDATE of
// the same table; after it they would match nothing. TblKarute, TblYoyaku and WrkUketuke are
// matched by number alone, without the shop.
void renumberUser(Connection& db, int shop, qint32 oldId, qint32 newId, const QDateTime& now) {
    const QString settled =
        QStringLiteral("SELECT Uriage_ID FROM TblUriage WHERE Uriage_TenpoCD = ? AND "
                       "Uriage_User = ? AND Uriage_Rezi IS NOT NULL");
    // Earlier entries go first, so a settled sale (Uriage_Rezi not null) is left with a fresh
    // entry of mode 2 instead of a second one beside the old.
    db.exec(QStringLiteral("DELETE FROM TblUriage_log WHERE UriageLog_ID IN (") + settled +
                QLatin1Char(')'),
            {shop, oldId});
    db.exec(QStringLiteral("INSERT INTO TblUriage_log (UriageLog_ID, UriageLog_Mode, "
                           "UriageLog_Date) SELECT Uriage_ID, 2, ? FROM TblUriage WHERE "
                           "Uriage_TenpoCD = ? AND Uriage_User = ? AND Uriage_Rezi IS NOT NULL"),
            {now, shop, oldId});
    db.exec(
        QStringLiteral(
            "UPDATE TblUriage SET Uriage_User = ? WHERE Uriage_TenpoCD = ? AND Uriage_User = ?"),
        {newId, shop, oldId});
    db.exec(QStringLiteral("UPDATE TblKarute SET Karute_User = ? WHERE Karute_User = ?"),
            {newId, oldId});
    db.exec(QStringLiteral("UPDATE TblYoyaku SET Yoyaku_User = ? WHERE Yoyaku_User = ?"),
            {newId, oldId});
    // The same delete, insert and move as for the sales, but for all the customer's rows here,
    // with no settled condition.
    db.exec(QStringLiteral("DELETE FROM TblUriageTeisei_log WHERE TeiseiLog_ID IN (SELECT "
                           "Teisei_ID FROM TblUriageTeisei WHERE Teisei_TenpoCD = ? AND "
                           "Teisei_User = ?)"),
            {shop, oldId});
    db.exec(QStringLiteral("INSERT INTO TblUriageTeisei_log (TeiseiLog_ID, TeiseiLog_Mode, "
                           "TeiseiLog_Date) SELECT Teisei_ID, 2, ? FROM TblUriageTeisei WHERE "
                           "Teisei_TenpoCD = ? AND Teisei_User = ?"),
            {now, shop, oldId});
    db.exec(QStringLiteral("UPDATE TblUriageTeisei SET Teisei_User = ? WHERE Teisei_TenpoCD = ? "
                           "AND Teisei_User = ?"),
            {newId, shop, oldId});
    db.exec(QStringLiteral("UPDATE WrkUketuke SET WUketuke_User = ? WHERE WUketuke_User = ?"),
            {newId, oldId});
    // The group and the referrals would otherwise stay with the old number and pass
    // to whoever is given it next.
    db.exec(QStringLiteral(
                "UPDATE TblFamily SET Family_User = ? WHERE Family_Tenpo = ? AND Family_User = ?"),
            {newId, shop, oldId});
    db.exec(QStringLiteral("UPDATE TblUser SET User_Syoukai = ? WHERE User_SyoukaiTenpo = ? AND "
                           "User_Syoukai = ?"),
            {newId, shop, oldId});
}

// Merges the deletion into what the journal already holds for the number: no entry gives a new one
// of mode 3, mode 2 turns into 3, and an entry of another mode is dropped. Run it once per
// deletion, since a second call would find the 3 just written and remove it.
void journalRemoved(Connection& db, qint64 id, const QDateTime& now) {
    const Recordset entry =
        db.query(QStringLiteral("SELECT UserLog_Mode FROM TblUser_log WHERE UserLog_ID = ?"), {id});
    if (entry.recordCount() == 0)
        db.exec(QStringLiteral("INSERT INTO TblUser_log (UserLog_ID, UserLog_Mode, UserLog_Date) "
                               "VALUES (?, 3, ?)"),
                {id, now});
    else if (entry.value(0, 0).toInt() == 2)
        db.exec(QStringLiteral("UPDATE TblUser_log SET UserLog_Mode = 3, UserLog_Date = ? WHERE "
                               "UserLog_ID = ?"),
                {now, id});
    else
        db.exec(QStringLiteral("DELETE FROM TblUser_log WHERE UserLog_ID = ?"), {id});
}

void deleteUserRows(Connection& db, int shop, qint32 id, const QDateTime& now) {
    Transaction t(db);
    // The group editor keeps a customer in one group of the shop at most.
    const Recordset member = db.query(
        QStringLiteral("SELECT Family_ID, Family_Rank FROM TblFamily WHERE Family_Tenpo = ? AND "
                       "Family_User = ? ORDER BY Family_ID, Family_Rank LIMIT 1"),
        {shop, id});
    if (member.recordCount() == 1) {
        const QVariant group = member.value(0, 0), rank = member.value(0, 1);
        db.exec(QStringLiteral("DELETE FROM TblFamily WHERE Family_ID = ? AND Family_Rank = ?"),
                {group, rank});
        // Through negative ranks, so no row ever meets the rank of one not yet moved.
        db.exec(QStringLiteral("UPDATE TblFamily SET Family_Rank = -(Family_Rank - 1) WHERE "
                               "Family_ID = ? AND Family_Rank > ?"),
                {group, rank});
        db.exec(QStringLiteral("UPDATE TblFamily SET Family_Rank = -Family_Rank WHERE Family_ID = "
                               "? AND Family_Rank < 0"),
                {group});
    }
    db.exec(
        QStringLiteral(
            "UPDATE TblUriage SET Uriage_User = 0 WHERE Uriage_TenpoCD = ? AND Uriage_User = ?"),
        {shop, id});
    db.exec(QStringLiteral("UPDATE TblKarute SET Karute_User = 0 WHERE Karute_User = ?"), {id});
    db.exec(QStringLiteral("UPDATE TblYoyaku SET Yoyaku_User = 0, Yoyaku_UserName = ? WHERE "
                           "Yoyaku_User = ?"),
            {QStringLiteral("＊未設定＊"), id});
    db.exec(QStringLiteral("UPDATE TblUriageTeisei SET Teisei_User = 0 WHERE Teisei_TenpoCD = ? "
                           "AND Teisei_User = ?"),
            {shop, id});
    db.exec(QStringLiteral("UPDATE TblUser SET User_SyoukaiTenpo = 0, User_Syoukai = 0 WHERE "
                           "User_SyoukaiTenpo = ? AND User_Syoukai = ?"),
            {shop, id});
    db.exec(QStringLiteral("DELETE FROM TblUser WHERE User_TenpoCD = ? AND User_ID = ?"),
            {shop, id});
    // Shares the transaction with the row's DELETE, so the journal never reports a removal that
    // was rolled back.
    journalRemoved(db, id, now);
    t.commit();
}

FileResult saveUserAndPhoto(Connection& db, int shop, const UserForm& form, const QDateTime& now,
                            bool openedBySearch) {
    // Text that is no plain number becomes 0, and for 0 PhotoFiles stages no copy.
    const qint32 id = qint32(parseDigits(form.id).value_or(0));
    // Built before the transaction, so a failed staging throws before a row has changed. Outside
    // mode 2 the old number is passed as 0, which keeps prepare from removing the files of a
    // previously loaded customer.
    PhotoFiles photo(form.mode == 2 ? form.loadedId : 0, id, form.picExt);
    UserForm f = form;
    if (!photo.stored()) {
        // The row names only a photo that a file stands behind.
        f.picExt.clear();
        f.muki = 0;
        f.picUpdate = QDate();
    }
    Transaction t(db);
    saveUser(db, shop, f, now, openedBySearch);
    // Comes after saveUser, so a save that throws never reaches the removals, and before the
    // commit, so the file journal is committed with the rows.
    photo.prepare(db);
    t.commit();
    return photo.finish();
}

FileResult deleteUser(Connection& db, int shop, qint32 id, const QDateTime& now) {
    FileChanges files;
    Transaction t(db);
    deleteUserRows(db, shop, id, now);
    // Only names the files for removal; they go in finish, after the commit, so a failure before
    // that leaves the customer's photo in place.
    files.remove(photoFilesOf(id));
    files.prepare(db);
    t.commit();
    return files.finish();
}
