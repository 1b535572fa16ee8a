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

// Each helper's connection takes fresh memory for its page cache and its schema, and
// gives it back at the end, which the system pays for on every core the process runs on:
// more than four readers gained nothing on a busy machine.
constexpr qint64 kMostReaders = 4;
// Spans a reader: a reader whose connection is slower to warm up, or whose core is busy,
// leaves more of them to the others.
constexpr qint64 kSpansPerReader = 4;

}  // namespace

int setSummarySalesPerHelper(int sales) { return g_salesPerHelper.exchange(sales); }

SpanPlan summarySpans(Connection& db, int shop, const SalesPeriod& period) {
    const qint64 days = period.from.daysTo(period.to) + 1;
    if (db.inTransaction() || days < 2) return {{period}, 1};
    const qint64 sales =
        db.scalar(
              QStringLiteral("SELECT COUNT(*) FROM TblUriage INDEXED BY TblUriage_Date WHERE "
                             "Uriage_Date >= ? AND Uriage_Date < ? AND Uriage_TenpoCD = ?"),
              {period.from.toString(Qt::ISODate), period.to.addDays(1).toString(Qt::ISODate), shop})
            .toLongLong();
    const qint64 cores = std::max(1, int(std::thread::hardware_concurrency()));
    const qint64 readers = std::clamp<qint64>(
        std::min({cores, days, 1 + sales / std::max(1, g_salesPerHelper.load())}), 1, kMostReaders);
    if (readers == 1) return {{period}, 1};
    const qint64 n = std::min(days, readers * kSpansPerReader);
    SpanPlan plan{{}, size_t(readers)};
    for (qint64 i = 0; i < n; ++i)
        plan.spans.push_back(
            {period.from.addDays(days * i / n), period.from.addDays(days * (i + 1) / n - 1)});
    return plan;
}

void readSpans(Connection& db, const SpanPlan& plan,
               const std::function<void(Connection&, const SalesPeriod&, size_t)>& read) {
    if (plan.readers == 1) {
        for (const SalesPeriod& span : plan.spans) read(db, span, 0);
        return;
    }
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    // Plain vectors: each reader reaches only its own element.
    std::vector<std::exception_ptr> failures(plan.readers);
    const auto take = [&](Connection& reader, size_t r) {
        try {
            for (size_t i = next++; i < plan.spans.size() && !failed; i = next++)
                read(reader, plan.spans[i], r);
        } catch (...) {
            failures[r] = std::current_exception();
            failed = true;
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(plan.readers - 1);
    for (size_t r = 1; r < plan.readers; ++r) {
        try {
            helpers.emplace_back([&, r] {
                std::unique_ptr<Connection> own;
                try {
                    own = std::make_unique<Connection>(db.path(), Connection::Mode::ReadOnly);
                } catch (...) {
                    return;  // the others read its spans
                }
                take(*own, r);
            });
        } catch (const std::system_error&) {
            break;  // the readers started read every span
        }
    }
    take(db, 0);
    for (std::thread& t : helpers) t.join();
    for (const std::exception_ptr& f : failures)
        if (f) std::rethrow_exception(f);
}
