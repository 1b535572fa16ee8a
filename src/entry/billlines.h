#pragma once
// The bill lines of the visit being entered (gtMeisai): bill 0-9 the ordinary
// lines packed from slot 0 in bill order, slot 10 the register's whole-bill discount
// of class 1, slot 11 that of class 2; and what item entry reads of a stored sale
// when it opens. No widget header.
//
//   emptyAll(gtMeisai, lineSimei);
//   StoredLines stored = loadStoredLines(*gcnDB, giTenpoCD, glID, lineSimei);
//   gtMeisai = stored.bill;
#include "common/globals.h"

#include <array>
#include <optional>

class Connection;

using BillSlots = std::array<typMeisai, 12>;

constexpr int kLineSlots = 10;       // bill 0-9: the ordinary lines
constexpr int kWholeBillSlot1 = 10;  // DID 4
constexpr int kWholeBillSlot2 = 11;  // DID 5
constexpr qint16 kWholeBillClass1 = 4;
constexpr qint16 kWholeBillClass2 = 5;
// A quantity stays within what a box of three characters can hold.
constexpr qint16 kQuantityMax = 999;
constexpr qint16 kQuantityMin = -99;

// A slot holds a line exactly when its class is set: a stored line whose item has
// left the catalogue keeps its class with an empty name, and stays a line.
inline bool isEmptySlot(const typMeisai& line) { return line.DID == 0; }

// An empty slot: texts empty, numbers 0, quantity 1, the line staff's default designation.
typMeisai emptyLine(qint32 simeiDefault);
void emptySlot(BillSlots& bill, int slot, qint32 simeiDefault);
void emptyAll(BillSlots& bill, qint32 simeiDefault);
void emptyWholeBill(BillSlots& bill, qint32 simeiDefault);

// The first empty slot of 0-9, -1 when the ten lines are full.
int firstEmptyLine(const BillSlots& bill);
// The ordinary lines, counted from slot 0 up to the first empty slot.
int lineCount(const BillSlots& bill);
// Any line entered: slot 0 holds one (the lines are packed from slot 0).
bool anyLineEntered(const BillSlots& bill);

// Removes an ordinary line: the later lines move up by one and slot 9 is emptied;
// bill 10 and 11 stay.
void removeLine(BillSlots& bill, int slot, qint32 simeiDefault);

// The product line that takes one more unit of an item added again: the first
// line of the same class, middle class and item, when it belongs to the same staff
// member; -1 when there is none or the first such line is another staff member's.
int mergeTarget(const BillSlots& bill, qint16 did, qint16 tid, qint16 sid, qint16 staff);
// One more unit on a line; 99 stays 99.
void addOneUnit(typMeisai& line);

// The class a new discount is allocated over, from the lines entered: 1 with lines
// of class 1 only, 2 with lines of class 2 only, 0 when both or neither are there
// and the user is asked.
qint32 allocationClassOf(const BillSlots& bill);

// A quantity typed into a line's box: the leading number of the text made whole,
// halves to even, kept within the box's range; 0 when the text has no number.
qint16 typedQuantity(const QString& text);

// A unit price or tax corrected by hand: blank is 0; a number from -99,999,999 to
// 999,999,999 (separators allowed) made whole, halves to even; none for anything else.
std::optional<qint32> correctedAmount(const QString& text);

// What item entry reads of a stored sale when it opens.
struct StoredSale {
    bool found = false;  // the sale row exists
    qint64 card = 0;     // Uriage_Card and Uriage_Cash, Null as 0
    qint64 cash = 0;
    // The visit's designation: the default when the sale was never settled, the
    // stored one when it was; none when there is no sale row.
    std::optional<qint16> simei;
};
StoredSale loadStoredSale(Connection& db, qint16 shop, qint32 sale, qint16 saleSimeiDefault);

struct StoredLines {
    BillSlots bill{};
    int lines = 0;                  // ordinary lines taken into bill 0-9
    std::array<qint16, 3> rates{};  // elements 1, 2: the whole-bill discount rates
};
// The stored lines of a sale in line-number order: classes 1-3 into bill 0-9 in
// turn, classes 4 and 5 into bill 10 and 11 whatever their number. A line whose
// middle class, item or staff member is no longer there keeps its numbers with an
// empty name; Null numbers read as 0.
StoredLines loadStoredLines(Connection& db, qint16 shop, qint32 sale, qint32 simeiDefault);

// The work table of allocations holds the sale's stored allocations and nothing else.
// One transaction.
void loadWorkAllocations(Connection& db, qint16 shop, qint32 sale);

// The two default designations of the settings: the visit's main staff and a line's staff.
struct SimeiDefaults {
    qint16 sale = 0;  // System_UriageSimei
    qint16 line = 0;  // System_UMeisaiSimei
};
SimeiDefaults loadSimeiDefaults(Connection& db);

// The customer's main staff (User_Tantou); none when the customer row is missing or
// the column is Null.
std::optional<qint16> customerMainStaff(Connection& db, qint16 shop, qint64 member);
