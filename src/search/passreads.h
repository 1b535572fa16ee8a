#pragma once
// A pass's long reads of the shop's tables shared out between helper threads: the read cut
// into parts, which the caller's connection and the helpers' read-only connections take one
// after another until none is left, each keeping what it finds apart from the others. The
// helpers read only the shop's tables (the work tables are the caller's connection's own).
// No widget header.
#include "data/connection.h"

#include <QByteArrayView>
#include <QtGlobal>

#include <functional>
#include <map>
#include <vector>

struct sqlite3_value;

// The sales an item was sold in, one bit per sale number and shop: a million lines take
// a few hundred kilobytes, read and looked up without a search.
class SaleSet {
public:
    // False for a sale number too large (or below 1) to keep so.
    bool add(qint64 shop, qint64 sale);
    bool has(qint64 shop, qint64 sale) const;
    // Takes in every sale of another set.
    void merge(const SaleSet& other);

private:
    static constexpr qint64 kLargest = qint64(1) << 26;
    std::map<qint64, std::vector<quint64>> m_shops;
};

// One row as the row aggregate hands it over: its values after the token, read as
// Statement's typed reads read a column.
class AggregateRow {
public:
    explicit AggregateRow(sqlite3_value** values) : m_values(values) {}
    qint64 integer(int i) const;
    bool isNull(int i) const;
    QByteArrayView bytes(int i) const;

private:
    sqlite3_value** m_values;
};

// Runs `sql`, "SELECT lumisalo_rows(?, <values>...) FROM ...": every row's values go to `row`
// inside SQLite, by an aggregate, without handing the rows over one by one. The first
// placeholder is this function's; `params` bind the others. Answers the rows read.
qint64 readRows(Connection& db, const QString& sql, const Params& params,
                const std::function<void(const AggregateRow&)>& row);

// The lines read by `sql`, "SELECT lumisalo_line_sales(?, <shop>, <sale number>) FROM ...",
// as readRows reads them, every line's sale put into `sales` without a call through a
// function object (an item's lines come by the million). Answers the rows read and whether
// every sale number could be kept.
struct LineSalesRead {
    qint64 rows = 0;
    bool kept = true;
};
LineSalesRead addLineSales(Connection& db, const QString& sql, const Params& params,
                           SaleSet& sales);

// The member numbers read by `sql`, "SELECT lumisalo_members(?, <member>) FROM ...", as readRows
// reads them, each appended to `members` in the order read without a call through a function
// object. False when a value was not an integer (typeof 'integer'); it is not appended.
bool addMembers(Connection& db, const QString& sql, const Params& params,
                std::vector<qint64>& members);

// As addMembers, with lumisalo_in_sales(?, <shop>, <sale number>) in `sql` answering 1 for a
// sale of `sales`, else 0: its placeholder is the last, `params` bind those between
// addMembers' own and it. A member's sales can be read up to the first that is in the set, and no
// further.
bool addMembersBySales(Connection& db, const QString& sql, const Params& params,
                       const SaleSet& sales, std::vector<qint64>& members);

// How many connections share a read of about `rows` rows (the caller's first): one for a
// read that no helper repays, or while the caller's connection has a transaction open
// before the pass's own (its writes would be unseen by the helpers); else one per so many
// rows, one per core and four at most.
size_t passReaders(qint64 rows, bool callerHadTransaction);

// Runs read(connection, part, reader) once for every part 0 .. parts - 1, the first reader on
// `db` in this thread and the others each in a helper thread on a read-only connection of
// its own; a helper that cannot be started or cannot open its connection leaves its parts to
// the others. A failure of a read stops the others taking parts and is thrown here once
// every helper has ended.
void readPassParts(Connection& db, size_t parts, size_t readers,
                   const std::function<void(Connection&, size_t part, size_t reader)>& read);

// The lines of an item read alone before its read may be shared: as many as a helper's rows,
// 4096 at most.
qint64 passSampleRows();

// The rows each helper must have before it is started (by default some tens of thousands);
// answers the number it replaces. Tests set 1 to share even a small read.
int setPassRowsPerHelper(int rows);
// Whether the caller's connection takes parts beside the helpers (it does; tests have every
// part read on a connection other than the caller's, this thread's on a read-only one of its
// own). Answers the setting it replaces.
bool setPassCallerReads(bool reads);
