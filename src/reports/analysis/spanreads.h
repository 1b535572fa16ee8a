#pragma once
// A summary's read of a long range of days shared out between helper threads: the range
// cut into spans of whole days, each read on a read-only connection of its own, the first
// on the caller's. The sums are added up afterwards, so the figures are those of one read.
// No widget header.
#include "reports/analysis/salesanalysis.h"

#include <functional>
#include <vector>

class Connection;

// The spans a read of the shop's range is cut into: one (the whole range) inside a
// write, which a helper would not see, for a single day, or for a range of fewer sales
// than one helper repays; else one per core at most, four at most.
std::vector<SalesPeriod> summarySpans(Connection& db, int shop, const SalesPeriod& period);

// Runs read(connection, span, index) for every span, each but the first in a helper
// thread on a read-only connection of its own. A span whose helper cannot be started or
// cannot open its connection is read on `db` once the others are done; a failure of a
// read is thrown here once every helper has ended.
void readSpans(Connection& db, const std::vector<SalesPeriod>& spans,
               const std::function<void(Connection&, const SalesPeriod&, size_t)>& read);

// The sales of the range each helper must have before it is started (by default some
// thousands); answers the one it replaces. Tests set 1 to read even a small range so.
int setSummarySalesPerHelper(int sales);
