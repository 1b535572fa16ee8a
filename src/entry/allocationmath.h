#pragma once
// The arithmetic of spreading a discount line over other lines: the tax of an
// amount, the share a rate gives, an existing share shown as a rate, and the texts
// the two allocation screens show and read. Every amount passes through the shop's
// rounding (common/money.h). No widget header.
//
//   const ShopRounding s = loadShopRounding(*gcnDB);
//   const qint64 tax = allocationTax(-1234, s);             // -61 at 5 %, truncating
//   const AllocationShare share = rateShare(1000, 50, -10, s); // -100 and -5
#include "common/money.h"

#include <QString>

#include <optional>

class Connection;

struct AllocationShare {
    qint64 amount = 0;
    qint64 tax = 0;
    bool operator==(const AllocationShare&) const = default;
};

// The tax of an amount: amount x rate exactly, then the shop's rounding.
qint64 allocationTax(qint64 amount, const ShopRounding& s);

// The share of a line of amount a and tax t at a rate of percent (signed): the rate
// applies to the line with its tax, and the share is the part before tax:
// (a + t) x percent / (100 + tax rate), exact to four decimals (halves to even), then
// the shop's rounding; its tax is the tax of that share, rounded the same way.
AllocationShare rateShare(qint64 amount, qint64 tax, qint64 percent, const ShopRounding& s);

// A share of a line as a whole percent of the line (both with their taxes), halves
// away from zero; 0 for a line of 0.
qint64 shareAsRate(qint64 lineTotal, qint64 shareTotal);

// Typed values stay within what an amount column holds.
constexpr qint64 kAmountFieldMax = 999'999'999;
constexpr qint64 kRateFieldMax = 100;
// The magnitude with one more digit; nothing when that would pass max (the digit is ignored).
std::optional<qint64> appendDigit(qint64 magnitude, int digit, qint64 max);

// A number text as the screens read it: blank is 0, thousands separators are allowed,
// a rate is the number before its "%". Anything else reads 0.
qint64 fieldNumber(const QString& text);
qint64 rateNumber(const QString& text);

// "#,###": separators, zero as an empty text.
QString hashForm(qint64 value);
// "#": no separators, zero as an empty text.
QString plainForm(qint64 value);
// A typed rate: "-10%", zero as an empty text.
QString rateForm(qint64 percent);
