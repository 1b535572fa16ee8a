#pragma once
// Conversions as the shop's screens always showed them. No widget header.
#include <QString>
#include <QVariant>

#include <optional>

// "#,##0": 1234567 → "1,234,567", -1200 → "-1,200".
QString formatYen(qint64 amount);
// "#,##0" of a double, rounded half to even first.
QString formatNumber(double value);
// One decimal for percentages: 12.5 → "12.5", 3 → "3.0".
QString formatPercent(double value);

// Rounds half to even, as CInt does.
qint64 roundHalfEven(double value);

// A number as typed: blanks around, a sign, digits with "," between groups of three,
// one decimal point. Empty when the text is no number.
std::optional<double> parseNumber(const QString& text);
bool isNumeric(const QString& text);

// The yen mark the screens and printouts put before a total.
inline const QString kYenMark = QStringLiteral("¥");
// An amount as a label shows it: a blank text is 0; a leading yen mark ("¥", "\\" or
// "￥") and the thousands separators are ignored ("12,34" is 1234); a text that is no
// number reads by its leading digits, 0 when it has none. 64 bits.
qint64 labelAmount(const QString& text);

// Val: the leading number of a text, 0 when there is none ("12abc" → 12).
double vbVal(const QString& text);

// Trim: leading and trailing blanks removed, half-width and full-width (U+3000) alike;
// other white space (tabs, line breaks) stays. The one trim of every text the screens read.
QString trimBlanks(const QString& text);
// RTrim by the same rule: trailing blanks only, leading ones kept.
QString trimTrailingBlanks(const QString& text);
// A blank to these trims: the half-width or the full-width space.
inline bool isBlankChar(QChar c) { return c == QLatin1Char(' ') || c == QChar(0x3000); }

// CStr of a double: up to 15 significant digits, no exponent for ordinary sizes.
QString cstrDouble(double value);
