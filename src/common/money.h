#pragma once
// Money: the shop's rounding of amounts, the tax and points of a price, and the
// sale counter. Item entry, the register and the reports use these same
// functions. No widget header.
//
//   Fixed4 tax = taxFixed(price, taxRateHundredths(row["System_Tax"]));
//   qint64 yen = fixedToYen(mfunHasuuSyori(tax, hasuuKetaCode(keta), mode));
#include <QVariant>

#include <QtGlobal>

class Connection;

// An amount with four decimals, as a count of ten-thousandths of a yen.
using Fixed4 = qint64;
constexpr Fixed4 kFixedOne = 10000;

constexpr Fixed4 yenToFixed(qint64 yen) { return yen * kFixedOne; }
// The whole yen of an amount, cut toward zero.
constexpr qint64 fixedToYen(Fixed4 amount) { return amount / kFixedOne; }
// A binary floating-point value as a fixed amount: nearest ten-thousandth, halves to even.
Fixed4 doubleToFixed(double value);

// The unit code of a stored rounding unit (System_NebikiKeta): 1 gives -1, 10 gives 1,
// 100 gives 2, 1000 gives 3; anything else, Null included, 0 (which rounds to tens).
qint16 hasuuKetaCode(const QVariant& nebikiKeta);

// The unit that a code stands for: c >= 1 is 10^c yen, c <= 0 is 10^(c+1) yen.
Fixed4 hasuuUnit(qint16 code);

// Rounds an amount to the unit of the code by the mode: 0 truncates, 1 rounds half up,
// 2 rounds up, any other keeps the first decimal of amount / unit. Only that first
// decimal is looked at, so a remainder below a tenth of the unit is always dropped
// (50.05 stays 50 at 1 yen even when rounding up). Negative amounts are rounded on
// their magnitude with the sign kept.
Fixed4 mfunHasuuSyori(Fixed4 amount, qint16 code, qint16 mode);

// The tax rate of the settings (System_Tax in percent, may be fractional) as hundredths
// of a percent: 8 gives 800, 2.5 gives 250. Null gives 0.
qint64 taxRateHundredths(const QVariant& systemTax);

// The tax rate and the rounding of the settings row, as the tax and discount rules
// take them; all 0 without a row.
struct ShopRounding {
    qint64 rateHundredths = 0;  // System_Tax in hundredths of a percent; Null 0
    qint16 unitCode = 0;        // from System_NebikiKeta, as hasuuKetaCode gives it
    qint16 mode = 0;            // System_NebikiSyori; Null 0
};
ShopRounding loadShopRounding(Connection& db);

// The exact tax of a price before rounding: price x rate, with no binary fraction
// in between (30,000 yen at 8 % is exactly 2,400).
constexpr Fixed4 taxFixed(qint64 price, qint64 rateHundredths) {
    // price * (rate / 10000) yen = price * rate ten-thousandths of a yen.
    return price * rateHundredths;
}

// The tax of a price in whole yen, by the shop's rounding unit and mode.
qint64 itemTax(qint64 price, qint64 rateHundredths, qint16 code, qint16 mode);

// The customer points of a price: price / yen per point, cut toward zero; 0 when no
// points are worked out (yenPerPoint 0).
qint64 itemPoints(qint64 price, qint64 yenPerPoint);

// Raises the sale counter System_UriageID by one and answers the new sale ID.
// Runs in its own transaction, or as a savepoint of the caller's.
qint32 gfunNewUriageID(Connection& db);
