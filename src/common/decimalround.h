#pragma once
// Rounding to a number of decimals as the daily report rounds its averages, heads per
// person and ratios. No widget header.

// Rounds to a number of decimals, half to even, deciding on the value's decimal text
// of 15 significant digits (as CStr writes it), so 2.25 → 2.2 and 0.35 → 0.4 whatever
// the nearest binary double of 0.35 is.
double roundHalfEvenDecimals(double value, int decimals);
