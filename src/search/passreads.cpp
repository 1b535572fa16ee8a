#include "search/passreads.h"

#include "data/connection.h"
#include "data/readinparts.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

namespace {

// A helper costs its connection (opened, its schema read, its pages read afresh): some
// milliseconds, which only tens of thousands of rows repay.
std::atomic<int> g_rowsPerHelper{40000};
std::atomic<bool> g_callerReads{true};

// More than four readers gained nothing on a busy machine (the reports found the same).
constexpr size_t kMostReaders = 4;

// What each running read's aggregate hands its rows to, by the token its statement binds:
// a value typed into SQL cannot reach another read's.
using RowTarget = std::function<void(const AggregateRow&)>;
struct LineSalesTarget {
    SaleSet* sales;
    LineSalesRead read;
};
std::mutex g_targetsLock;
std::map<qint64, void*> g_targets;
qint64 g_nextToken = 0;

// A target the SQL functions reach by the token passed to them, while the statement runs.
struct RegisteredTarget {
    qint64 token = 0;
    explicit RegisteredTarget(void* target) {
        const std::lock_guard<std::mutex> hold(g_targetsLock);
        token = ++g_nextToken;
        g_targets[token] = target;
    }
    ~RegisteredTarget() {
        const std::lock_guard<std::mutex> hold(g_targetsLock);
        g_targets.erase(token);
    }
    RegisteredTarget(const RegisteredTarget&) = delete;
    RegisteredTarget& operator=(const RegisteredTarget&) = delete;
};

// The target of a token, once an aggregate run: null (and the statement failed) when none.
template <class T> T* targetOf(sqlite3_context* ctx, sqlite3_value* token) {
    auto** slot = static_cast<T**>(sqlite3_aggregate_context(ctx, sizeof(T*)));
    if (!slot) {
        sqlite3_result_error_nomem(ctx);
        return nullptr;
    }
    if (!*slot) {
        const std::lock_guard<std::mutex> hold(g_targetsLock);
        const auto it = g_targets.find(sqlite3_value_int64(token));
        if (it == g_targets.end()) {
            sqlite3_result_error(ctx, "no such read", -1);
            return nullptr;
        }
        *slot = static_cast<T*>(it->second);
    }
    return *slot;
}

void rowsStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (const RowTarget* row = targetOf<const RowTarget>(ctx, argv[0]))
        (*row)(AggregateRow(argv + 1));
}

// An item's lines come by the million: their sales go straight into the set.
void lineSalesStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    LineSalesTarget* t = targetOf<LineSalesTarget>(ctx, argv[0]);
    if (!t) return;
    ++t->read.rows;
    if (t->read.kept)
        t->read.kept = t->sales->add(sqlite3_value_int64(argv[1]), sqlite3_value_int64(argv[2]));
}

// A pass reads its members by the hundred thousand: straight into the vector.
struct MembersTarget {
    std::vector<qint64>* members;
    bool whole;
};
void membersStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    MembersTarget* t = targetOf<MembersTarget>(ctx, argv[0]);
    if (!t) return;
    if (sqlite3_value_type(argv[1]) == SQLITE_INTEGER)
        t->members->push_back(sqlite3_value_int64(argv[1]));
    else
        t->whole = false;
}

void rowsFinal(sqlite3_context* ctx) { sqlite3_result_null(ctx); }

// lumisalo_in_sales(token, shop, sale): the set found by its token once a statement (kept
// with the token, a bound value).
void inSalesCall(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto* sales = static_cast<const SaleSet*>(sqlite3_get_auxdata(ctx, 0));
    if (!sales) {
        {
            const std::lock_guard<std::mutex> hold(g_targetsLock);
            const auto it = g_targets.find(sqlite3_value_int64(argv[0]));
            if (it == g_targets.end()) return sqlite3_result_error(ctx, "no such read", -1);
            sales = static_cast<const SaleSet*>(it->second);
        }
        sqlite3_set_auxdata(ctx, 0, const_cast<SaleSet*>(sales), nullptr);
    }
    sqlite3_result_int(ctx, sales->has(sqlite3_value_int64(argv[1]), sqlite3_value_int64(argv[2])));
}

// Runs sql with a token for `target` bound first, the aggregate `name` defined on the
// connection (once: defined again it answers "busy" while a statement runs, which leaves it
// as it was).
void runWithTarget(Connection& db, const char* name, int args,
                   void (*step)(sqlite3_context*, int, sqlite3_value**), void* target,
                   const QString& sql, const Params& params) {
    const int rc =
        sqlite3_create_function_v2(db.handle(), name, args, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                   nullptr, nullptr, step, rowsFinal, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        throw DbError(rc, QString::fromUtf8(sqlite3_errmsg(db.handle())));
    const RegisteredTarget registered(target);
    Statement st(db.handle(), sql);
    Params all{registered.token};
    all += params;
    st.bind(all);
    while (st.step()) {
    }
}

}  // namespace

qint64 AggregateRow::integer(int i) const { return sqlite3_value_int64(m_values[i]); }

bool AggregateRow::isNull(int i) const { return sqlite3_value_type(m_values[i]) == SQLITE_NULL; }

QByteArrayView AggregateRow::bytes(int i) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(m_values[i]));
    return QByteArrayView(p, p ? sqlite3_value_bytes(m_values[i]) : 0);
}

qint64 readRows(Connection& db, const QString& sql, const Params& params,
                const std::function<void(const AggregateRow&)>& row) {
    qint64 rows = 0;
    const RowTarget counted = [&](const AggregateRow& values) {
        ++rows;
        row(values);
    };
    runWithTarget(db, "lumisalo_rows", -1, rowsStep, const_cast<RowTarget*>(&counted), sql, params);
    return rows;
}

LineSalesRead addLineSales(Connection& db, const QString& sql, const Params& params,
                           SaleSet& sales) {
    LineSalesTarget target{&sales, {}};
    runWithTarget(db, "lumisalo_line_sales", 3, lineSalesStep, &target, sql, params);
    return target.read;
}

bool addMembers(Connection& db, const QString& sql, const Params& params,
                std::vector<qint64>& members) {
    MembersTarget target{&members, true};
    runWithTarget(db, "lumisalo_members", 2, membersStep, &target, sql, params);
    return target.whole;
}

bool addMembersBySales(Connection& db, const QString& sql, const Params& params,
                       const SaleSet& sales, std::vector<qint64>& members) {
    const int rc = sqlite3_create_function_v2(db.handle(), "lumisalo_in_sales", 3,
                                              SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, inSalesCall,
                                              nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        throw DbError(rc, QString::fromUtf8(sqlite3_errmsg(db.handle())));
    const RegisteredTarget registered(const_cast<SaleSet*>(&sales));
    Params all = params;
    all << registered.token;
    return addMembers(db, sql, all, members);
}

bool SaleSet::add(qint64 shop, qint64 sale) {
    if (sale < 1 || sale > kLargest) return false;
    std::vector<quint64>& bits = m_shops[shop];
    const auto word = size_t(sale >> 6);
    if (word >= bits.size()) bits.resize(std::max(word + 1, bits.size() * 2));
    bits[word] |= quint64(1) << (sale & 63);
    return true;
}

bool SaleSet::has(qint64 shop, qint64 sale) const {
    const auto it = m_shops.find(shop);
    if (it == m_shops.end() || sale < 1 || sale > kLargest) return false;
    const auto word = size_t(sale >> 6);
    return word < it->second.size() && (it->second[word] >> (sale & 63) & 1) != 0;
}

void SaleSet::merge(const SaleSet& other) {
    for (const auto& [shop, theirs] : other.m_shops) {
        std::vector<quint64>& bits = m_shops[shop];
        if (bits.size() < theirs.size()) bits.resize(theirs.size());
        for (size_t w = 0; w < theirs.size(); ++w) bits[w] |= theirs[w];
    }
}

int setPassRowsPerHelper(int rows) { return g_rowsPerHelper.exchange(rows); }

bool setPassCallerReads(bool reads) { return g_callerReads.exchange(reads); }

qint64 passSampleRows() { return std::clamp(g_rowsPerHelper.load(), 1, 4096); }

size_t passReaders(qint64 rows, bool callerHadTransaction) {
    if (callerHadTransaction) return 1;
    return readersFor(rows, std::max(1, g_rowsPerHelper.load()), kMostReaders);
}

void readPassParts(Connection& db, size_t parts, size_t readers,
                   const std::function<void(Connection&, size_t, size_t)>& read) {
    if (readers <= 1) {
        for (size_t i = 0; i < parts; ++i) read(db, i, 0);
        return;
    }
    if (g_callerReads) {
        readInParts(db, parts, readers, read);
        return;
    }
    // Every part on a connection other than the caller's: this thread's on one of its own.
    Connection own(db.path(), Connection::Mode::ReadOnlyThread);
    readInParts(own, parts, readers, read);
}
