#include "reports/analysis/spanreads.h"

#include "data/connection.h"
#include "data/readinparts.h"

#include <algorithm>
#include <atomic>

namespace {

// A helper costs its connection (opened, its schema read, its pages read afresh), which
// only a read of some thousands of sales repays.
std::atomic<int> g_salesPerHelper{4000};

// Each helper's connection takes fresh memory for its page cache and its schema, and
// gives it back at the end, which the system pays for on every core the process runs on:
// more than four readers gained nothing on a busy machine.
constexpr size_t kMostReaders = 4;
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
    const auto readers =
        std::min<qint64>(days, qint64(readersFor(sales, g_salesPerHelper.load(), kMostReaders)));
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
    readInParts(
        db, plan.spans.size(), plan.readers,
        [&](Connection& reader, size_t span, size_t r) { read(reader, plan.spans[span], r); });
}
