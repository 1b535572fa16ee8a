/*
 * Turns typed text into integers. halfWidthDigits only rewrites characters and the parsers accept
 * ASCII alone, so full-width input has to be converted before it is parsed. digitsInRange and
 * parsePoints both end in parseDigits, so its refusal of empty and overlong text holds for them
 * too.
 */
#include "customers/numbers.h"

#include <QStringList>

QString halfWidthDigits(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= u'０' && u <= u'９')
            c = QChar(u'0' + (u - u'０'));
        else if (u == u'－' || u == u'−')
            c = QLatin1Char('-');
        else if (u == u'，')
            c = QLatin1Char(',');
    }
    return out;
}

std::optional<qint64> parseDigits(const QString& text) {
    // Ten digits already pass every bound the screen uses; more would overflow.
    if (text.isEmpty() || text.size() > 18) return std::nullopt;
    qint64 v = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

std::optional<qint64> digitsInRange(const QString& text, qint64 min, qint64 max) {
    const auto v = parseDigits(text);
    if (!v || *v < min || *v > max) return std::nullopt;
    return v;
}

std::optional<qint64> parsePoints(const QString& text) {
    QString t = text;
    const bool minus = t.startsWith(QLatin1Char('-'));
    if (minus) t.remove(0, 1);
    // The first group may have one to three characters, each later one exactly three: "1,234"
    // becomes 1234, while "12,34" and ",123" give nothing.
    if (t.contains(QLatin1Char(','))) {
        const QStringList groups = t.split(QLatin1Char(','));
        if (groups[0].isEmpty() || groups[0].size() > 3) return std::nullopt;
        for (int i = 1; i < groups.size(); ++i)
            if (groups[i].size() != 3) return std::nullopt;
        t = groups.join(QString());
    }
    // A lone minus arrives here as an empty text and a second minus as a non-digit, so both are
    // refused.
    const auto v = parseDigits(t);
    if (!v) return std::nullopt;
    return minus ? -*v : *v;
}
