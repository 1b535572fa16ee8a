#pragma once
// What follows a customer's member number through the other tables: a renumbering
// carries every record to the new number, a delete detaches them; the customer
// journal records both. No widget header.
#include "customers/userform.h"
#include "common/filejournal.h"

#include <QDateTime>

class Connection;

// Moves everything of the shop that names the customer by oldId to newId: the sales
// and archived sales (each settled sale and each archived one ending with one journal
// entry in mode 2 stamped now), the cartes, the reservations, the board's rows, the
// joint-name group members and the referrer numbers of the customers it referred.
// Runs inside the caller's transaction, before the customer row is rewritten.
void renumberUser(Connection& db, int shop, qint32 oldId, qint32 newId, const QDateTime& now);

// The customer journal for a number that stops being a customer's: an entry in
// mode 2 becomes 3 stamped now, any other entry goes, none gives a new one in mode 3.
void journalRemoved(Connection& db, qint64 id, const QDateTime& now);

// Deletes the customer in one transaction: out of its joint-name group (the ranks
// after it closed up), its sales, cartes, reservations ("＊未設定＊") and archived
// sales kept without a customer, its referrals cleared, its row deleted, the journal
// written. Throws DbError with nothing changed.
void deleteUserRows(Connection& db, int shop, qint32 id, const QDateTime& now);

// The save of the customer screen with its photo files: the photo's copy staged,
// saveUser in its transaction, then the files put in place. Throws DbError with no
// row and no file changed (a failed staging too); answers how the file steps after
// the commit went. The row names a photo only while a file stands behind it.
FileResult saveUserAndPhoto(Connection& db, int shop, const UserForm& form, const QDateTime& now,
                            bool openedBySearch);
// deleteUserRows, and the customer's photo files removed once it is committed.
FileResult deleteUser(Connection& db, int shop, qint32 id, const QDateTime& now);
