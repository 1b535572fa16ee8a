#pragma once
// The lists of areas, occupations and ways customers found the salon: their
// tables, slots and save. No widget header.
#include <QString>
#include <QStringList>

#include <array>

class Connection;

// What tells the three lists apart.
struct LookupKind {
    QString screen;             // frmArea, frmJob, frmKikkake
    QString caption;            // window caption
    QString title;              // lblTitle
    QString table;              // TblArea ...
    QString idColumn;           // Area_ID ...
    QString nameColumn;         // Area_Name ...
    QString sortColumn;         // Area_Sort ...
    QString userColumn;         // User_Area ...: the customers' reference
    int lengthMinimum;          // the length message names a minimum (1: areas) or none (0)
    bool focusHolderAfterSwap;  // the exchange moves the focus to PicFocus1
    QString scrollHolder;       // the holder right after txtName(30), which scrolls
    QString endHolder;          // the holder last in the tab order
};

const LookupKind& areaKind();
const LookupKind& jobKind();
const LookupKind& kikkakeKind();

struct typListItem {
    quint8 ID = 0;  // the stored row in this slot; 0 = none
    QString Name;
};
// Element s is slot s (1..99); element 0 is never shown nor saved.
using ListSlots = std::array<typListItem, 100>;

// The listed rows (order 1..99), each in the slot its order names; a row whose
// order another row already holds goes to the first free slot.
ListSlots loadListSlots(Connection& db, const LookupKind& kind);

// The longest name a slot may hold, in half-width units.
constexpr int kListNameUnits = 20;
// The first slot whose name is too long, 0 when none is.
int firstTooLongSlot(const ListSlots& items);

QString listLengthMessage(const LookupKind& kind);

struct ListSaveResult {
    QStringList kept;     // "slot   stored name" of the entries customers still use
    QStringList refused;  // names that found no free ID
};
// Writes the slots back in one transaction. An emptied entry that customers of
// any shop still use is kept (the list serves every shop and IDs are given again).
ListSaveResult saveListSlots(Connection& db, const LookupKind& kind, const ListSlots& items);

// The messages after a save; empty when there is nothing to tell.
QString keptEntriesMessage(const QStringList& kept);
QString refusedEntriesMessage(const QStringList& refused);
