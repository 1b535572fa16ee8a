#include "reports/analysis/spanreads.h"

#include "data/connection.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

namespace {

// A helper costs its connection (opened, its schema read, its pages read afresh), which
// only a read of some thousands of sales repays.
std::atomic<int> g_salesPerHelper{4000};

// Each span's connection takes fresh memory for its page cache and its schema, and gives
// it back at the end, which the system pays for on every core the process runs on: more
// than four spans gained nothing on a busy machine.
constexpr qint64 kMostSpans = 4;

}  // namespace

int setSummarySalesPerHelper(int sales) { return g_salesPerHelper.exchange(sales); }

std::vector<SalesPeriod> summarySpans(Connection& db, int shop, const SalesPeriod& period) {
    const qint64 days = period.from.daysTo(period.to) + 1;
    if (db.inTransaction() || days < 2) return {period};
    const qint64 sales =
        db.scalar(
              QStringLiteral("SELECT COUNT(*) FROM TblUriage INDEXED BY TblUriage_Date WHERE "
                             "Uriage_Date >= ? AND Uriage_Date < ? AND Uriage_TenpoCD = ?"),
              {period.from.toString(Qt::ISODate), period.to.addDays(1).toString(Qt::ISODate), shop})
            .toLongLong();
    const qint64 cores = std::max(1, int(std::thread::hardware_concurrency()));
    const qint64 n = std::clamp<qint64>(
        std::min({cores, days, 1 + sales / std::max(1, g_salesPerHelper.load())}), 1, kMostSpans);
    std::vector<SalesPeriod> spans;
    for (qint64 i = 0; i < n; ++i)
        spans.push_back(
            {period.from.addDays(days * i / n), period.from.addDays(days * (i + 1) / n - 1)});
    return spans;
}

void readSpans(Connection& db, const std::vector<SalesPeriod>& spans,
               const std::function<void(Connection&, const SalesPeriod&, size_t)>& read) {
    if (spans.size() == 1) {
        read(db, spans[0], 0);
        return;
    }
    // Plain vectors: each helper reaches only its own elements.
    std::vector<std::exception_ptr> failures(spans.size());
    std::vector<char> done(spans.size(), 0);
    std::vector<std::thread> helpers;
    helpers.reserve(spans.size() - 1);
    for (size_t i = 1; i < spans.size(); ++i) {
        try {
            helpers.emplace_back([&, i] {
                std::unique_ptr<Connection> own;
                try {
                    own = std::make_unique<Connection>(db.path(), Connection::Mode::ReadOnly);
                } catch (...) {
                    return;  // read on `db` afterwards
                }
                try {
                    read(*own, spans[i], i);
                    done[i] = 1;
                } catch (...) {
                    failures[i] = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            break;  // the spans left are read on `db` afterwards
        }
    }
    try {
        read(db, spans[0], 0);
        done[0] = 1;
    } catch (...) {
        failures[0] = std::current_exception();
    }
    for (std::thread& t : helpers) t.join();
    for (const std::exception_ptr& f : failures)
        if (f) std::rethrow_exception(f);
    for (size_t i = 1; i < spans.size(); ++i)
        if (!done[i]) read(db, spans[i], i);
}
