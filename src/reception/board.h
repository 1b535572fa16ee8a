#pragma once
// The reception board's data: its work table WrkUketuke (one row per sale of the board
// day and the shop), the day totals under the rows, the walk-in, the deletion of a
// visit and the arrival time set from the keypad. No widget header; the board screen
// paints what these leave in the work table (a build's rows as it answers them).
//
//   const Recordset rows = buildUketuke(*gcnDB, giTenpoCD, day);  // empties and fills it
//   const DayTotals t = dayTotals(*gcnDB, giTenpoCD, day);
//   const WalkIn w = receiveWalkIn(*gcnDB, giTenpoCD, day, now());
#include "data/recordset.h"
#include "platform/filecopy.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

class Connection;
class RowWatch;

// The sort after each build: the latest arrival first, equal times by the higher sale.
inline constexpr QLatin1StringView kBoardDefaultOrder{"WUketuke_Date DESC,WUketuke_ID DESC"};

// The walk-in's name until a customer is put on its row.
inline constexpr QStringView kWalkInName{u"＊未設定＊"};

// The texts of one sale line on the board, by its first-level class: "分類1 " or
// "分類2 " or "値 引  " and the middle class's name; beside it the line staff's family
// name, for a product the quantity and "個". An empty staff text is Null.
struct BoardLineText {
    QString name;
    QVariant tantou;
};
BoardLineText boardLineText(int did, const QString& tyuName, const QString& staffSei, int quantity);

// Empties WrkUketuke and fills it again with the sales of the shop on the day, in one
// transaction, numbered for sorting in kBoardDefaultOrder. Answers the rows as reading the
// table whole in its order (WUketuke_Sort descending) would give them, made as they were
// written.
Recordset buildUketuke(Connection& db, int shop, const QDate& day);

// Brings a snapshot of the work table in its order (WUketuke_Sort descending), read when
// the watch on WrkUketuke began, up to what reading it again would give: the rows the
// watch saw updated read again, the order and sort numbers from the table. False, with the
// snapshot untouched, when it must be read whole: rows added or removed (a table emptied
// whole has other rows), another order, or more rows written than a screen shows.
bool refreshBoardSnapshot(Connection& db, Recordset& rs, const RowWatch& watch);

// Renumbers WUketuke_Sort so that the board's descending order of it is orderBy's
// order: the first row in orderBy gets the row count, the last 1. orderBy is one of
// the board's own ORDER BY texts, never typed.
void applyBoardSort(Connection& db, const QString& orderBy);

// The texts a board of the shop's day may show beyond its fixed ones: the names of the
// day's customers, the middle classes' names and the shop's staff's family names.
struct BoardDayTexts {
    QStringList names, classes, staff;
};
BoardDayTexts boardDayTexts(Connection& db, int shop, const QDate& day);

// The day totals under the rows, in whole yen. The discount totals are the discounts
// allocated to the lines of the shop's sales of the day, with their tax.
struct DayTotals {
    qint64 raiten = 0;   // rows of the work table
    qint64 uriage = 0;   // WUketuke_Kingaku
    qint64 gjyutu = 0;   // WUketuke_Gjyutu
    qint64 syouhin = 0;  // WUketuke_Syouhin
    qint64 gNebiki = 0;  // class 1 discounts plus tax
    qint64 sNebiki = 0;  // class 2 discounts plus tax
};
DayTotals dayTotals(Connection& db, int shop, const QDate& day);
// The visitor count alone: the rows of the work table.
qint64 boardVisitorCount(Connection& db);

// The arrival stamp of a new visit: the board day at the current minute when the board
// shows today, else at 23:59.
QDateTime arrivalStamp(const QDate& boardDay, const QDateTime& now);

// The sort number of a new row, which puts it at the top of the board: the highest
// WUketuke_Sort plus one, 1 on an empty board.
qint32 nextBoardSort(Connection& db);

// A walk-in received: the next sale ID, its open sale of the shop and its work row at
// the top of the board (the highest sort number plus one), in one transaction.
struct WalkIn {
    qint32 sale = 0;
    qint32 sort = 0;
    QDateTime date;
};
WalkIn receiveWalkIn(Connection& db, int shop, const QDate& boardDay, const QDateTime& now);

// A visit received for a customer picked on the board's day, as a walk-in is, with the
// customer's number and name, the history mark, the detail mark (as the build gives
// every visit with a customer) and the sale's new-customer mark; one transaction.
struct VisitCustomer {
    qint32 member = 0;
    QString name;
    bool rireki = false;  // a settled visit in this shop before the board day
    bool shinki = false;  // Uriage_Shinki 1
};
WalkIn receiveVisit(Connection& db, int shop, const QDate& boardDay, const QDateTime& now,
                    const VisitCustomer& customer);

// Whether the shop's sale is settled: its stored Uriage_Rezi is not Null. The board's
// register-staff cell is display only: a settled sale whose staff was removed shows none.
bool visitSettled(Connection& db, int shop, qint32 sale);

// Archives the shop's settled sale as it is stored now: the sale under the next archive
// number (over every shop), its lines and the archive journal's entry, dated now.
// Answers the archive number. Runs inside the caller's transaction.
qint32 archiveSettledSale(Connection& db, int shop, qint32 sale, const QDateTime& now);

// Deletes a visit for good, in one transaction: a settled sale is first archived (sale,
// lines, archive journal) and its sale journal entry closed; then the work row, the
// carte, the lines and the sale go. The carte photo files are removed after the commit;
// the answer tells how that went (the database is deleted either way).
FileResult deleteVisit(Connection& db, int shop, qint32 sale, const QDateTime& now);

// Sets the visit's arrival time on its own date, in the work row and the shop's sale,
// with a changed-journal row for a settled sale that has none; one transaction.
// A visit whose work row or sale is not there is refused (DbError).
void setArrivalTime(Connection& db, int shop, qint32 sale, const QTime& time, const QDateTime& now);
