#pragma once
// The names of the twenty middle classes of a first-level class, as the names
// screen reads and saves them. No widget header.
#include <QString>
#include <QStringList>

#include <array>

class Connection;

constexpr int kMiddleClasses = 20;
constexpr int kMiddleClassNameUnits = 15;

// Slot n (1..20) holds the name of middle class n; element 0 is unused.
using MiddleClassNames = std::array<QString, kMiddleClasses + 1>;

MiddleClassNames loadMiddleClassNames(Connection& db, qint16 did);
// The first slot whose name is longer than 15 half-width units; 0 when all fit.
int firstTooLongName(const MiddleClassNames& names);
// Writes the names in one transaction: a typed name adds or renames its slot, a
// cleared one deletes it unless the middle class still has items. Answers the kept
// slots, each as its number, three spaces and the stored name.
QStringList saveMiddleClassNames(Connection& db, qint16 did, const MiddleClassNames& names);
// The message that lists kept slots.
QString keptSlotsMessage(const QStringList& kept);
