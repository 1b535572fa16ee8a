#pragma once
// The joint-name classification of the ticked customers, which the joint postcards
// and the joint labels share: the groups printed as one addressee, those that
// cannot be (no address, a name line too wide, too many names), and who is then
// printed singly. Each output brings its own width and height tests. No widget header.
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class Connection;

struct JointTests {
    // Whether a printed name line is too wide for the output's name area.
    std::function<bool(const QString& line)> tooWide;
    // Whether a group of that many members, at its first member's address, is too
    // tall for it.
    std::function<bool(int members, const QString& address1, const QString& address2)> tooTall;
};

// One group printed jointly: the first member's address, every member's names.
struct JointRecord {
    qint32 group = 0;
    QString zipLine;   // as postalCodeLine prints it
    QString address1;  // trailing blanks removed
    QString address2;
    QStringList surnames = {};    // in rank order, as stored (Null as empty)
    QStringList givenNames = {};  // the same
    QStringList honorifics = {};  // the same
};

struct JointRun {
    QList<JointRecord> records;
    QList<qint32> printableMembers, tallMembers, tallGroups, wideMembers, wideGroups,
        noAddressMembers, noAddressGroups;
    // Members of the groups that cannot be printed jointly, tried one by one.
    QList<qint32> registeredPrintable, registeredWide, registeredNoAddress;
    // Ticked customers in no group.
    QList<qint32> singlePrintable, singleWide, singleNoAddress;

    // The summary's counts, elements 1 to 14 (element 0 unused).
    std::array<qint32, 15> counts() const;
    // The member numbers printed singly for a choice code: the registered printable
    // singles when its tens digit is 1, then the unregistered ones for its hundreds digit.
    QList<qint32> singlesFor(qint32 code) const;
};

// The choice code's digits: units for the groups, tens for the registered singles,
// hundreds for the unregistered ones.
inline bool jointChosen(qint32 code) { return code % 10 == 1; }

// The printed name lines of a group, in rank order: the surname padded to the group's
// longest, two blanks, the given name padded likewise, a blank and the honorific, so
// that in a fixed pitch the given names and honorifics stand in common columns.
QStringList memberLines(const QStringList& surnames, const QStringList& givenNames,
                        const QStringList& honorifics);

JointRun classifyJoint(Connection& db, int shop, qint32 filter, const JointTests& tests);

// A text's width in a fixed-pitch Gothic at that size, in twips: a half-width unit
// is half the size, a full-width one the whole size.
double fixedPitchTwips(const QString& text, double points);
// The postcard's tests: a name line wider than 3765 twips in the 12.75-point
// fixed-pitch Gothic, or more than 12 members.
JointTests postcardTests();
