#pragma once
// The four lists of the lookup chooser (area, occupation, main staff, how found)
// and the answer each list gives back. No widget header.
#include <QString>
#include <QVector>

#include <array>

class Connection;

enum class LookupList { Area = 0, Job = 1, Tantou = 2, Kikkake = 3 };
constexpr int kLookupLists = 4;
constexpr int kLookupListMax = 99;

struct LookupEntry {
    int id = 0;  // 0: nothing
    QString name;
    friend bool operator==(const LookupEntry&, const LookupEntry&) = default;
};

// A list's rows in list order, at most 99: area, occupation and how found with an ID
// above 0, the shop's current staff (1..99) as family name, two blanks, given name.
QVector<LookupEntry> loadLookupList(Connection& db, LookupList list, int shop);

// The entry number (1..) of an ID in the list, 0 when the list does not show it.
int entryOfId(const QVector<LookupEntry>& list, int id);

// What one list hands back: the chosen entry (1..); with none chosen, a handed-in ID
// the list cannot show (a former staff member, a deleted row) comes back as it went
// in, unless the list was cleared; otherwise nothing.
LookupEntry lookupAnswer(const QVector<LookupEntry>& list, int chosen, const LookupEntry& handedIn,
                         bool cleared);
