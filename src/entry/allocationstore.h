#pragma once
// The rows of WrkNebikiWariate that the allocation screen reads and rewrites for one
// discount line of the visit being entered. No widget header.
//
//   const LineShares on = sharesOnLine(*gcnDB, giTenpoCD, glID, slot, giMeisaiIdx);
//   replaceAllocation(*gcnDB, {giTenpoCD, glID, giMeisaiIdx, dai}, shares, rest);
#include "entry/allocationmath.h"

#include <QVector>

#include <optional>

class Connection;

// What the allocations give one line: the sum of the shares of the other discount
// lines, and the share of the discount line being allocated when it has a row.
struct LineShares {
    AllocationShare others;
    std::optional<AllocationShare> own;
};
LineShares sharesOnLine(Connection& db, qint16 shop, qint32 sale, int line, int discount);

struct AllocationKey {
    qint16 shop = 0;
    qint32 sale = 0;
    int discount = 0;  // the discount line's slot
    qint32 dai = 0;    // the class it is spread over
};

// One line's share of the discount.
struct LineShare {
    int line = 0;  // the receiving line's slot
    AllocationShare share;
};

// Replaces the discount line's rows in one transaction: one row per share that is
// not nothing, and the remainder row (on the discount line itself) when the rest is
// not nothing.
void replaceAllocation(Connection& db, const AllocationKey& key, const QVector<LineShare>& shares,
                       const AllocationShare& rest);
