#pragma once
// The visit history of one customer: the settled visits of the shop, newest first,
// laid out in columns of five line slots, and the work table WrkRireki that holds
// those columns. No widget header.
//
// A visit takes one column for its first five lines and a second one for lines 6
// to 10; its slots are numbered by the line's place in the visit (its Renban order),
// so a visit whose stored numbers start above 1 or leave gaps still fills its own
// columns from the first slot and never another visit's. Lines above 10 (the
// register's whole-bill discounts) are not shown. A visit without lines counts but
// has no column. Two visits on the same day count as two.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <array>
#include <optional>

class Connection;

constexpr int kHistorySlots = 5;
constexpr int kHistoryLines = 2 * kHistorySlots;

struct HistorySlot {
    bool used = false;  // a line stands in the slot
    QString item;       // null when the line's item is no longer in the catalogue
    QString staff;      // family name, one blank, given name
    QString amount;     // historyAmountText
};

struct HistoryColumn {
    qint32 id = 0;  // the sale ID; the sale ID plus 1 on a visit's second column
    QDateTime date;
    bool karute = false;  // first column of a visit whose carte has a customer
    std::array<HistorySlot, kHistorySlots> cells{};
};

struct VisitHistory {
    QVector<HistoryColumn> columns;  // newest visit first; a second column after its first
    int visits = 0;
};

// The amount text of a line: "2個 3,150円" for a product (class 2), "5,250円" for a
// service, "-500円" for a discount; quantity × (price + tax).
QString historyAmountText(int did, qint64 quantity, qint64 price, qint64 tax);

// The settled visits of a customer in a shop; before: only visits before that day.
VisitHistory readVisitHistory(Connection& db, int shop, qint32 member,
                              std::optional<QDate> before = std::nullopt);

// Empties WrkRireki and writes the columns into it, in one transaction.
void storeVisitHistory(Connection& db, const VisitHistory& history);

// Whether the sale's carte shows its link: a carte row with a customer.
bool historyCarteLink(Connection& db, qint32 sale);

// The customer's main staff member, family and given name run together; empty when
// the customer, its main staff member or that member's row is not there.
QString historyMainStaff(Connection& db, int shop, qint32 member);

// The bar over the columns: the first column shown runs from 1 to this.
inline int historyBarMaximum(int columns) { return columns < 5 ? 1 : columns - 3; }
