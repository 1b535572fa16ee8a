#pragma once
// The customers that a customer referred, as the referral list shows them and the
// customer screen counts them. No widget header.
#include <QString>
#include <QVector>

#include <optional>

class Connection;

struct Referral {
    qint32 no = 0;
    QString name, zip, add1, add2, tel;
};

// The shop's customers whose referrer is that member number of the shop, in member
// number order. Only customers of the shop itself: each entry can be loaded.
QVector<Referral> readReferrals(Connection& db, int shop, qint64 referrer);
// How many readReferrals lists.
qint64 countReferrals(Connection& db, int shop, qint64 referrer);

// A stored postal code as the list shows it: "1234567" → "123-4567", "123    " →
// "123-    "; a blank code or one of three characters or fewer stays as it is.
QString zipAsShown(const QString& stored);

// The name of the shop's customer of that number; nothing when there is no such row.
std::optional<QString> customerName(Connection& db, int shop, qint64 id);
