#pragma once
// A customer chosen on a picker put on a visit of the reception board: the checks
// before it and the store of the visit's rows. No widget header; the board's cells
// are written by the screens after the store (boardrow.h).
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

class Connection;

// The customer for one visit, and what the row tells of the visit.
struct BoardCustomer {
    qint32 sale = 0;    // WUketuke_ID, Uriage_ID, Karute_UriageID and UriageLog_ID
    qint32 member = 0;  // member number
    QString name;
    bool rireki = false;  // a settled visit in this shop before the board date
};

// Whether the customer already stands on another visit of the board (the work table
// holds the board date's visits only). The visit's own customer may be chosen again.
bool onAnotherBoardRow(Connection& db, qint32 member, qint32 sale);

// Whether the customer stands on any visit of the board already.
bool onBoard(Connection& db, qint32 member);

// Whether the customer has a settled visit in this shop before the board date.
bool hasEarlierVisit(Connection& db, int shop, qint32 member, const QDate& boardDay);

// Whether the shop's sale of the customer counts as a first visit (Uriage_Shinki 1): no
// history (rireki) and no first-visit date in the customer record, or no record at all.
bool firstVisit(Connection& db, int shop, qint32 member, bool rireki);

// A new visit of a chosen customer, as a new-visit picker receives it: the next sale
// ID, the work row at the top of the board (the customer's name as the picker listed
// it, the history and detail marks) and the open sale of the shop, in one transaction.
// None, with nothing written and no sale ID used up, when the customer already has a
// visit on the board, settled or not: once a day.
struct ReceivedVisit {
    qint32 sale = 0;
    qint32 sort = 0;
    QDateTime date;
    bool rireki = false;
    bool shinki = false;
};
std::optional<ReceivedVisit> receiveCustomerVisit(Connection& db, int shop, qint32 member,
                                                  const QString& name, const QDate& boardDay,
                                                  const QDateTime& now);

// The store of a visit's customer, in one transaction: the work row, the sale of this
// shop (first visit unless it has history or a first-visit date in the customer
// record), the carte if the visit has one, and a changed-journal row for a visit whose
// stored sale is settled and has none. A visit whose work row or sale is not there is refused
// (DbError), so the board and the sale never disagree.
void mprcSetUser(Connection& db, int shop, const BoardCustomer& c, const QDateTime& now);

// A new visit of the board day received for the shop's customer (reception/board.h
// receiveVisit), with the history mark and the first-visit mark read in the same
// transaction: a first visit when the customer has no history and no first-visit date
// in the customer record (or no record).
struct PickedVisit {
    qint32 sale = 0;
    bool rireki = false;
    bool shinki = false;
};
PickedVisit receivePickedVisit(Connection& db, int shop, const QDate& boardDay,
                               const QDateTime& now, qint32 member, const QString& name);
