/*
 * Computes discount shares and their taxes in whole numbers, and converts the screens' number
 * texts both ways. Products are formed in 128 bits and divided once, so binary fractions never
 * enter the amounts; the shop's rounding comes after that division.
 */
#include "entry/allocationmath.h"

#include "common/helpers.h"
#include "common/money.h"
#include "common/vbformat.h"
#include "data/connection.h"
#include "data/recordset.h"

namespace {
using Wide = __int128;

Wide magnitude(Wide v) { return v < 0 ? -v : v; }

// n / d to the nearest whole number, halves to even; d > 0.
Wide divideHalfEven(Wide n, Wide d) {
    const bool negative = n < 0;
    const Wide m = magnitude(n);
    Wide q = m / d;
    const Wide r2 = (m % d) * 2;
    if (r2 > d || (r2 == d && q % 2 != 0)) ++q;
    return negative ? -q : q;
}

// The tax of an amount with four decimals, to four decimals (halves to even).
Fixed4 taxOfFixed(Fixed4 amount, qint64 rateHundredths) {
    return Fixed4(divideHalfEven(Wide(amount) * rateHundredths, 10000));
}
}  // namespace

qint64 allocationTax(qint64 amount, const ShopRounding& s) {
    return itemTax(amount, s.rateHundredths, s.unitCode, s.mode);
}

AllocationShare rateShare(qint64 amount, qint64 tax, qint64 percent, const ShopRounding& s) {
    // (a + t) x percent / 100 / (1 + rate / 10000) yen, in ten-thousandths of a yen.
    const Wide divisor = Wide(10000) + s.rateHundredths;
    if (divisor <= 0) return {};
    // The factor 1'000'000 is 10000 for the rate's scale times 10000 for four decimals, over 100
    // for the percent. With 1000, 50, -10 and a rate of 500: -10,500,000,000 / 10500 = -1,000,000,
    // which is -100 yen.
    const Fixed4 x = Fixed4(divideHalfEven((Wide(amount) + tax) * percent * 1'000'000, divisor));
    const Fixed4 share = mfunHasuuSyori(x, s.unitCode, s.mode);
    // Taxes the rounded share, so that the tax matches the amount returned with it.
    const Fixed4 shareTax = mfunHasuuSyori(taxOfFixed(share, s.rateHundredths), s.unitCode, s.mode);
    return {fixedToYen(share), fixedToYen(shareTax)};
}

qint64 shareAsRate(qint64 lineTotal, qint64 shareTotal) {
    if (lineTotal == 0) return 0;
    const Wide n = Wide(shareTotal) * 100;
    const Wide d = lineTotal;
    // Adding half the divisor rounds halves up on magnitudes: 25 of 200 gives (5000 + 200) / 400 =
    // 13; the sign returns below.
    const Wide q = (magnitude(n) * 2 + magnitude(d)) / (magnitude(d) * 2);
    return qint64((n < 0) != (d < 0) ? -q : q);
}

std::optional<qint64> appendDigit(qint64 magnitude, int digit, qint64 max) {
    // Tested before multiplying, so nothing overflows. With max 100 and digit 5 the limit is 9: 9
    // becomes 95, 10 is refused.
    if (magnitude > (max - digit) / 10) return std::nullopt;
    return magnitude * 10 + digit;
}

qint64 fieldNumber(const QString& text) {
    if (trimBlanks(text).isEmpty()) return 0;
    const std::optional<double> v = parseNumber(text);
    return v ? roundHalfEven(*v) : 0;
}

qint64 rateNumber(const QString& text) {
    const qsizetype at = text.indexOf(QLatin1Char('%'));
    return fieldNumber(at < 0 ? text : text.left(at));
}

QString hashForm(qint64 value) { return value == 0 ? QString() : formatYen(value); }

QString plainForm(qint64 value) { return value == 0 ? QString() : QString::number(value); }

QString rateForm(qint64 percent) {
    return percent == 0 ? QString() : QString::number(percent) + QLatin1Char('%');
}
