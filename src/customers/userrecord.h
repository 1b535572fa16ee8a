#pragma once
// One customer of the shop (TblUser): loading it with the figures worked out from
// the sales, and saving the customer screen's items as a new or a changed row with
// its journal entry (TblUser_log). No widget header.
#include "customers/userform.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class Connection;

// A customer as the screen shows it: the form, and the captions worked out for it.
struct LoadedUser {
    UserForm form;
    QString first;   // era date, or "来店なし"
    QString update;  // era dates, empty when not stored
    QString picUpdate;
    QString visits;     // "3回"
    QString lastVisit;  // era date, or "来店なし"
    QString referred;   // "2人": the shop's customers it referred
    QString areaName, jobName, tantouName, kikkakeName;
};

// The customer of the shop with that member number; nothing when the number finds no
// row, or is 0 (no customer, even when an old database holds such a row).
std::optional<LoadedUser> loadUser(Connection& db, int shop, qint64 id, const QDate& today);

// The names of the screen's lookups: empty unless exactly one row matches.
QString areaName(Connection& db, int id);
QString jobName(Connection& db, int id);
QString tantouName(Connection& db, int shop, int id);
QString kikkakeName(Connection& db, int id);

// The address e-mail goes to: the first address in the ticked order that is not blank
// and usable (no full-width character, with "@" and "."), trimmed; empty for none.
QString sendAddress(const QString& mail, const QString& mail2, int mailSend);

// The age a search row shows: null outside 0..99 and for a year not entered.
QVariant searchAge(const QString& birth, const QDate& today);

// Saves the form in one transaction: a new customer (mode 1) as a new row and its
// journal entry; a stored one (mode 2) over its row, its name carried into the
// reservations and the board, and, when the search opened the screen, the search's
// row rewritten. A stored customer whose number changed is first renumbered
// (renumberUser), and the journal records the old number removed and the new added.
void saveUser(Connection& db, int shop, const UserForm& form, const QDateTime& now,
              bool openedBySearch);

// A free item's value list after a save: a trimmed text not yet among elements 1 and
// up enters as element 1, as typed.
void extendFreeList(QStringList& list, const QString& typed);
// The value lists of the three free items: an empty element, then every distinct
// non-empty value of that column over the customers of every shop, ascending.
QStringList readFreeList(Connection& db, int item);

// The new member numbers: the lowest from 1 up that no customer of the shop has, or
// the highest plus one; nothing when the numbers up to 999999999 are used up.
std::optional<qint64> lowestFreeNumber(Connection& db, int shop);
std::optional<qint64> nextNumber(Connection& db, int shop);

// A referrer as the number lookup or the kana search finds it.
struct ReferrerRow {
    int shop = 0;
    qint32 id = 0;
    QString name;
};
// The shop's customer of that number (above 0), if there is exactly one.
std::optional<ReferrerRow> findReferrer(Connection& db, int shop, qint64 id);
// The customers of every shop whose reading begins with the text (in any kana form),
// in reading order.
QVector<ReferrerRow> searchReferrers(Connection& db, const QString& kanaStart);
