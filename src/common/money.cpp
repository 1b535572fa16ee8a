/*
 * Rounds amounts by the shop's settings and works out tax, points and the next sale number.
 * Amounts are integers in ten-thousandths, so rounding needs no floating point once a value is
 * converted. loadShopRounding() reads the settings as a rate, a unit code and a mode; itemTax()
 * takes these, and hasuuUnit() turns the code into the unit that mfunHasuuSyori() rounds to.
 */
#include "common/money.h"

#include "common/failures.h"
#include "common/helpers.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"

#include <limits>

#include "common/vbformat.h"

#include <cmath>

namespace {
// Beyond these codes the unit is finer than the fixed amount or coarser than any amount.
constexpr qint16 kFinestCode = -5;
// Code 14 gives 10^18, the largest power of ten a signed 64-bit amount holds.
constexpr qint16 kCoarsestCode = 14;

qint16 clampedCode(qint16 code) {
    return code < kFinestCode ? kFinestCode : code > kCoarsestCode ? kCoarsestCode : code;
}
}  // namespace

Fixed4 doubleToFixed(double value) { return roundHalfEven(value * double(kFixedOne)); }

// Null, unreadable or unlisted settings give code 0, which hasuuUnit() treats like code 1: both
// make 100000, a unit of ten.
qint16 hasuuKetaCode(const QVariant& nebikiKeta) {
    if (nebikiKeta.isNull()) return 0;
    bool ok = false;
    const qlonglong v = nebikiKeta.toLongLong(&ok);
    if (!ok) return 0;
    switch (v) {
    case 1: return -1;
    case 10: return 1;
    case 100: return 2;
    case 1000: return 3;
    default: return 0;
    }
}

Fixed4 hasuuUnit(qint16 code) {
    code = clampedCode(code);
    // In ten-thousandths: 10^(c + 4) for c >= 1, 10^(c + 5) for c <= 0.
    const int power = code >= 1 ? code + 4 : code + 5;
    Fixed4 unit = 1;
    for (int i = 0; i < power; ++i) unit *= 10;
    return unit;
}

// Works on the size and restores the sign, so -1.5 and 1.5 round alike. With code -1, 1234.56 has
// n = 1234 and d = 5: mode 0 gives 1234, modes 1 and 2 give 1235, other modes keep the digit,
// 1234.5.
Fixed4 mfunHasuuSyori(Fixed4 amount, qint16 code, qint16 mode) {
    const quint64 unit = quint64(hasuuUnit(code));
    const bool negative = amount < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(amount) : quint64(amount);
    // amount / unit = n.d...: n the whole part, d the first decimal digit.
    const quint64 n = magnitude / unit;
    // Digits after d are dropped, so mode 2 leaves 1234.05 at 1234. The product stays below 10^19,
    // which fits unsigned 64 bits but not signed.
    const quint64 d = (magnitude % unit) * 10 / unit;
    quint64 result;
    switch (mode) {
    case 0: result = n * unit; break;
    case 1: result = (d >= 5 ? n + 1 : n) * unit; break;
    case 2: result = (d >= 1 ? n + 1 : n) * unit; break;
    default: result = n * unit + d * (unit / 10); break;
    }
    return negative ? -Fixed4(result) : Fixed4(result);
}

qint64 taxRateHundredths(const QVariant& systemTax) {
    if (systemTax.isNull()) return 0;
    bool ok = false;
    const double percent = systemTax.toDouble(&ok);
    if (!ok || !std::isfinite(percent)) return 0;
    return roundHalfEven(percent * 100.0);
}

qint64 itemTax(qint64 price, qint64 rateHundredths, qint16 code, qint16 mode) {
    return fixedToYen(mfunHasuuSyori(taxFixed(price, rateHundredths), code, mode));
}

// Division drops the remainder: 1999 at 100 yen a point earns 19.
qint64 itemPoints(qint64 price, qint64 yenPerPoint) {
    return yenPerPoint == 0 ? 0 : price / yenPerPoint;
}

// Reading and raising the counter share one transaction, and both throws leave before the commit.
qint32 gfunNewUriageID(Connection& db) {
    Transaction t(db);
    const QVariant last =
        db.scalar(QStringLiteral("SELECT System_UriageID FROM TblSystem WHERE System_ID = 1"));
    if (last.isNull()) throw vbFailure(94);
    // Added in 64 bits, so a counter at the 32-bit limit is caught below instead of wrapping.
    const qint64 next = last.toLongLong() + 1;
    if (next > std::numeric_limits<qint32>::max()) throw vbFailure(6);
    db.exec(QStringLiteral("UPDATE TblSystem SET System_UriageID = ? WHERE System_ID = 1"), {next});
    t.commit();
    return qint32(next);
}

ShopRounding loadShopRounding(Connection& db) {
    const Recordset rs =
        db.query(QStringLiteral("SELECT System_Tax, System_NebikiKeta, System_NebikiSyori "
                                "FROM TblSystem ORDER BY System_ID LIMIT 1"));
    ShopRounding s;
    if (rs.eof()) return s;
    s.rateHundredths = taxRateHundredths(rs[QStringLiteral("System_Tax")]);
    s.unitCode = hasuuKetaCode(rs[QStringLiteral("System_NebikiKeta")]);
    s.mode = qint16(gfunNullToZero(rs[QStringLiteral("System_NebikiSyori")]).toInt());
    return s;
}
