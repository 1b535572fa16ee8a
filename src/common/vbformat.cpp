/*
 * Turns numbers into display text and typed or shown text back into numbers. parseNumber must
 * match the whole text or answers nothing; labelAmount and vbVal read the leading part and fall
 * back to 0.
 */
#include "common/vbformat.h"

#include <QRegularExpression>

#include <cmath>

QString formatYen(qint64 amount) {
    const bool neg = amount < 0;
    QString digits = QString::number(neg ? -amount : amount);
    // Runs from the right, so a comma put in does not shift the places still to come: 1234567 gets
    // one at 4, then at 1.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
    return neg ? QLatin1Char('-') + digits : digits;
}

// nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2, 3.5 gives 4.
qint64 roundHalfEven(double value) { return qint64(std::nearbyint(value)); }

QString formatNumber(double value) { return formatYen(roundHalfEven(value)); }

QString formatPercent(double value) { return QString::number(value, 'f', 1); }

std::optional<double> parseNumber(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*([+-]?)\\s*((?:\\d{1,3}(?:,\\d{3})+|\\d*)(?:\\.\\d*)?)\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    QString body = m.captured(2);
    body.remove(QLatin1Char(','));
    // The pattern also matches a blank text, a lone sign or a lone point.
    if (body.isEmpty() || body == QLatin1String(".")) return std::nullopt;
    bool ok = false;
    const double v = body.toDouble(&ok);
    if (!ok) return std::nullopt;
    return m.captured(1) == QLatin1String("-") ? -v : v;
}

bool isNumeric(const QString& text) { return parseNumber(text).has_value(); }

qint64 labelAmount(const QString& text) {
    QString t = trimBlanks(text);
    if (t.startsWith(kYenMark) || t.startsWith(QLatin1Char('\\')) || t.startsWith(QChar(0xFFE5)))
        t.remove(0, 1);
    t.remove(QLatin1Char(','));
    static const QRegularExpression lead(QStringLiteral("^\\s*([+-]?\\d+)"));
    const auto m = lead.match(t);
    if (!m.hasMatch()) return 0;
    bool ok = false;
    const qint64 n = m.captured(1).toLongLong(&ok);
    // Digits beyond 64 bits fail to convert and count as 0.
    return ok ? n : 0;
}

double vbVal(const QString& text) {
    // No exponent is read: "1e3" gives 1.
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?\\d*\\.?\\d*)"));
    const QString lead = re.match(text).captured(1);
    bool ok = false;
    const double v = lead.toDouble(&ok);
    return ok ? v : 0;
}

QString cstrDouble(double value) {
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    // Fifteen digits hide the binary remainder: 0.1 + 0.2 shows as 0.3.
    QString s = QString::number(value, 'g', 15);
    return s;
}

QString trimBlanks(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && isBlankChar(text[b])) ++b;
    while (e > b && isBlankChar(text[e - 1])) --e;
    // For an all-blank text b has reached e, so this is empty.
    return text.mid(b, e - b);
}

QString trimTrailingBlanks(const QString& text) {
    qsizetype e = text.size();
    while (e > 0 && isBlankChar(text[e - 1])) --e;
    return text.left(e);
}
