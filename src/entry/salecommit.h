#pragma once
// The settling of a visit once the register is confirmed: its discount allocations
// taken from the work table, an archive copy when the sale was settled before, its
// lines with their allocated discounts, the sale's totals, its journal entry and its
// board work row. No widget header.
//
//   if (const auto why = billOutOfRange(gtMeisai)) { msgBox(*why, ...); return; }
//   const CommittedSale done = commitSale(*gcnDB, {.shop = giTenpoCD, .sale = glID, ...});
#include "entry/boardrewrite.h"
#include "entry/billlines.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

class Connection;

// The sums of a bill, quantity times unit value over the filled slots.
struct SaleSums {
    qint64 amount = 0, tax = 0;    // every slot
    qint64 amount1 = 0, tax1 = 0;  // the class-1 lines
    qint64 amount2 = 0, tax2 = 0;  // the class-2 lines
    qint64 point = 0;
};
SaleSums saleSums(const BillSlots& bill);

// Why the bill cannot be stored (a line's amount, tax or points times its quantity, or
// the sale's points, beyond what the sale tables hold); none when it can.
std::optional<QString> billOutOfRange(const BillSlots& bill);

struct SaleCommit {
    qint16 shop = 0;
    qint32 sale = 0;
    BillSlots bill{};
    qint16 reziTantou = 0;  // the register staff
    qint64 card = 0, cash = 0;
    qint64 tendered = 0;            // the amount tendered at the register
    std::array<qint16, 3> rates{};  // elements 1 and 2: the whole-bill discount rates
    bool simei = false;             // the main staff designated (指名)
    QDateTime now;
};

struct CommittedSale {
    BoardCells cells;
    int filled = 0;  // filled bill slots
    SaleSums sums;
    QString reziSei;                // the register staff's family name; empty without a row
    std::optional<qint32> archive;  // the archive number when it was settled before
};

// Stores the settled visit in one transaction, throws DbError when the database refuses
// any of it (nothing is stored then) or the sale row is not there. A bill out of range
// is refused (Failure 6) before anything is written.
CommittedSale commitSale(Connection& db, const SaleCommit& c);
