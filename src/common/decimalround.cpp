/*
 * Rounds on the decimal digits as text: they are cut at the rounding place, the rest is compared
 * with a half, and the sign is put back last.
 */
#include "common/decimalround.h"

#include <QString>

#include <cmath>

double roundHalfEvenDecimals(double value, int decimals) {
    if (!std::isfinite(value) || value == 0) return value;
    // "d.dddddddddddddde±x": fifteen significant digits and the power of ten.
    const QString text = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    const QString digits = text.left(1) + text.mid(2, e - 2);
    const int exponent = text.mid(e + 1).toInt();
    const int keep = exponent + 1 + decimals;  // digits left of the rounding place
    if (keep >= digits.size()) return value;
    qint64 kept = keep > 0 ? digits.left(keep).toLongLong() : 0;
    // A keep of 0 can still round up: 0.06 to one decimal keeps no digit, but its rest 600…
    // exceeds 500…, giving 0.1. A negative keep gives 0.
    if (keep >= 0) {
        const QString rest = digits.mid(keep);
        // Padded to the rest's length, so that comparing the texts compares the numbers.
        const QString half = QStringLiteral("5").leftJustified(rest.size(), QLatin1Char('0'));
        const int c = rest.compare(half);
        if (c > 0 || (c == 0 && kept % 2 == 1)) ++kept;
    }
    const double rounded = double(kept) / std::pow(10.0, decimals);
    return value < 0 ? -rounded : rounded;
}
