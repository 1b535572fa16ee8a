#pragma once
// A shop's database made by an earlier version of the program, brought up to today's
// schema at start-up. The shop's tables are never altered or dropped; what the program
// itself adds beside them (its indexes, view and triggers, the derived TblUserRaiten and
// the work tables) is brought in from db/schema.sql's own text, which the program carries,
// in one transaction, after a synced copy of the file is made beside it. The file's mark
// (PRAGMA application_id: 'LS' and a level) alone tells a file of a later version, refused
// unopened. What the file holds under a name the program does not use (a table, a column,
// an index, a view, a trigger) is the shop's: kept as it is, never dropped. No widget
// header.
//
//   const SchemaCheck c = checkSchema(*gcnDB);          // read only
//   if (c.state == SchemaCheck::Older) upgradeDatabase(path, c, progress);
#include "platform/filecopy.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class Connection;

// One object of a schema as sqlite_master holds it.
struct SchemaObject {
    QString type;  // table, index, view, trigger
    QString name;
    QString table;  // the table an index or trigger is on
    QString sql;
    QStringList columns;  // a table's, an index's
};

// db/schema.sql as this program carries it: its objects in the order of the file, and
// the level of its mark.
struct ShippedSchema {
    int level = 0;
    QVector<SchemaObject> objects;
};
const ShippedSchema& shippedSchema();

// The mark's high half, and the level of a mark (-1: the mark of another program).
constexpr int kSchemaMark = 0x4C53;
int markLevel(int applicationId);

// What a file holds beside today's schema, read without writing.
struct SchemaCheck {
    enum State {
        Current,   // every object of the program's as the schema has it
        Older,     // objects to bring in or replace (steps says which)
        Newer,     // made by a later version: a higher mark
        NotOurs,   // none of the shop's tables, or a mark of another program
        Unusable,  // a shop table missing, or without a column the program reads
    };
    State state = Current;
    int level = 0;  // the file's
    // What the upgrade does, in order: each statement and the line the progress window
    // shows for it. The derived rows' fill, their check and the mark come after these.
    struct Step {
        QString sql;
        QString what;
        // The table whose rows the step goes over, and how many steps of SQLite's machine
        // it runs for each (0: a step that reads no rows, over at once).
        QString reads = {};
        int perRow = 0;
    };
    QVector<Step> steps;
    QString detail;  // the object or table concerned, for the messages
};
SchemaCheck checkSchema(Connection& db);
// The start-up's quick look, which needs no reading of the schema into a database: a file
// made or brought up by this program has the schema's mark and as many objects as the schema
// has statements, each of them one of its statements word for word. When it says no,
// checkSchema looks into the file.
bool plainlyCurrent(Connection& db);

// Every statement the upgrade of a file runs in its transaction, the check and the mark
// included, as one script (the benchmark's peer runs it in the sqlite3 shell).
QString upgradeScript(const SchemaCheck& check);

// What the upgrade is doing, for the progress window: done of total steps, the line that
// says what is done now, and how much of that step is made (0 at its start, then growing
// towards 1 as its statement runs over the rows it reads). Called as each step starts and,
// within a long statement, every so often.
using UpgradeProgress = std::function<void(int done, int total, const QString& what, double part)>;

// The name of the copy made beside the database before it is upgraded.
QString beforeUpgradeCopy(const QString& databasePath);

// The upgrade of a closed database file: the synced copy beside it (in place of the one an
// earlier upgrade left), then the steps of the check in one transaction with the derived
// rows filled from the sales and checked against their recount, and the mark. Any failure
// leaves the file as it was and removes the copy; the answer tells why. The check is made
// again on the file itself.
struct UpgradeResult {
    bool ok = false;
    FileResult copy;    // the copy's failure, when it was the copy
    QString reason;     // the database's reason, in the shop's words, when it was the database
    bool full = false;  // for want of room on the disk
};
// Without copyFirst no copy is made (a restore's staged copy, whose original is the backup).
UpgradeResult upgradeDatabase(const QString& path, const UpgradeProgress& progress = {},
                              bool copyFirst = true);

// The kept figures (TblUserRaiten) checked against their recount from the sales: the
// customers whose figures are off, 0 when none is (read only).
qint64 keptFiguresOff(Connection& db);
// The same check, and the figures counted again whole, in one transaction, when they differ:
// the customers whose figures were off. The exit runs the check on the database beside its
// compaction, and this on the compacted copy when some were off.
qint64 recountKeptFigures(Connection& db);
QString recountedFiguresText(qint64 customers);

// The start-up's texts: a file of a later version, a failed upgrade (the file as it was,
// and the room it needs when it was the room).
QString newerDatabaseText(const QString& path);
QString unusableDatabaseText(const QString& path, const QString& table);
QString upgradeFailedText(const QString& path, const UpgradeResult& result);
// Why the start refuses a file of that check, in its words (the file named as path): a later
// version, another program's, a shop table missing or short of a column. Empty when the start
// takes it (today's schema, or an earlier one it brings up).
QString schemaRefusalText(const SchemaCheck& check, const QString& path);
