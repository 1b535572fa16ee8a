#pragma once
// A summary's read of a long range of days shared out between helper threads: the range
// cut into spans of whole days, which the caller's connection and the helpers' read-only
// connections take one after another until none is left, each adding to its own sums.
// The sums are added up afterwards, so the figures are those of one read. No widget
// header.
#include "reports/analysis/salesanalysis.h"

#include <functional>
#include <vector>

class Connection;

// The settled sales of a shop in a period (its first and next day and the shop bound).
inline constexpr const char* kSettledInRange =
    "u.Uriage_Date >= ? AND u.Uriage_Date < ? AND u.Uriage_TenpoCD = ? AND "
    "u.Uriage_Rezi IS NOT NULL";

// The spans of a read and how many connections read them (the caller's first).
struct SpanPlan {
    std::vector<SalesPeriod> spans;
    size_t readers = 1;
};

// One reader and one span (the whole range) inside a write, which a helper would not
// see, for a single day, or for a range of fewer sales than one helper repays; else a
// reader per so many sales, one per core at most and four at most, and four spans a
// reader (fewer for a short range), so that a reader that is through early takes more.
SpanPlan summarySpans(Connection& db, int shop, const SalesPeriod& period);

// Runs read(connection, span, reader) once for every span, the first reader on `db` in
// this thread and the others each in a helper thread on a read-only connection of its
// own; a helper that cannot be started or cannot open its connection leaves the spans to
// the others. A failure of a read stops the others taking spans and is thrown here once
// every helper has ended.
void readSpans(Connection& db, const SpanPlan& plan,
               const std::function<void(Connection&, const SalesPeriod&, size_t)>& read);

// The sales of the range each helper must have before it is started (by default some
// thousands); answers the one it replaces. Tests set 1 to read even a small range so.
int setSummarySalesPerHelper(int sales);
