/*
 * Converts database values to text or numbers, checks typed text against limits, and orders
 * condition lines. The three range checks share one rule: reversed bounds throw, while text that
 * is out of range or unreadable just answers false. Widths count a double-byte character as two
 * units and others as one. Apart from gprcClearWork, which deletes files, the functions work on
 * their arguments alone.
 */
#include "common/helpers.h"

#include "common/cp932.h"
#include "common/datafiles.h"
#include "common/era.h"
#include "common/failures.h"
#include "common/services.h"
#include "common/vbformat.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <stdexcept>

namespace {
// Bounds the wrong way round come from the program, never from what was typed.
void checkBounds(bool reversed) {
    if (reversed) throw vbFailure(5);
}
}  // namespace

QString gfunNullToEmpty(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return cstrDouble(v.toDouble());
    case QMetaType::Bool:
        // CStr(True) as the Japanese runtime writes it.
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A time of exactly midnight counts as no time, so such a value comes out as a date alone.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy/MM/dd"))
                                        : dt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    }
    default: return v.toString();
    }
}

QVariant gfunNullToZero(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QVariant::fromValue<qint16>(0);
    // Only text is tested for blanks. Text such as "12" passes through still as text, so the
    // caller converts it.
    if (v.typeId() == QMetaType::QString && trimBlanks(v.toString()).isEmpty())
        return QVariant::fromValue<qint16>(0);
    return v;
}

bool gfunCheckByteLen(const QString& text, qint32 min, qint32 max) {
    checkBounds(max < min);
    const int len = byteLen(text);
    return min <= len && len <= max;
}

bool gfunCheckNumRange(const QString& text, double min, double max) {
    checkBounds(max < min);
    const auto n = parseNumber(text);
    return n && min <= *n && *n <= max;
}

QDate parseDateText(const QString& text) {
    // The year-month-day reading goes first; the plain forms are tried only when it finds no day.
    QDate d = parseWareki(text);
    if (d.isValid()) return d;
    // The plain forms the date boxes also take: 2006/12/25, 2006-12-25.
    for (const char* f : {"yyyy/M/d", "yyyy-M-d"}) {
        d = QDate::fromString(trimBlanks(text), QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    return {};
}

bool gfunCheckDateRange(const QString& text, const QDate& min, const QDate& max) {
    checkBounds(max < min);
    const QDate d = parseDateText(text);
    return d.isValid() && min <= d && d <= max;
}

QString gfunCutByteLen(const QString& text, qint32 maxUnits) {
    QString out;
    int used = 0;
    for (char32_t c : text.toUcs4()) {
        const int w = isDoubleByte(c) ? 2 : 1;
        // Stops at the first character that does not fit, even if a narrower one follows: three
        // double-byte characters cut to 5 units leave two, using 4. Going by code points keeps
        // surrogate pairs whole.
        if (used + w > maxUnits) break;
        used += w;
        // QChar::fromUcs4, not QString::fromUcs4: that one takes a lone U+FEFF for a byte-order
        // mark.
        out += QChar::fromUcs4(c);
    }
    return out;
}

bool gfunIsSingleByte(const QString& text) {
    for (char32_t c : text.toUcs4())
        if (isDoubleByte(c)) return false;
    return true;
}

// With new line "01b", edited line "01a" and lines "02x", "01a", "01c", the result is "01b",
// "01c", "02x". Within each group the old order stays.
QStringList setJyoukenLines(const QStringList& lines, const QString& newLine,
                            const QString& editedLine) {
    QStringList kept;
    for (const QString& l : lines)
        if (l != editedLine && l != newLine) kept << l;
    const QString kind = newLine.left(2);
    QStringList out{newLine};
    for (const QString& l : kept)
        if (l.left(2) == kind) out << l;
    for (const QString& l : kept)
        if (l.left(2) != kind && !l.isEmpty()) out << l;
    return out;
}

void gprcClearWork() {
    QDir work(programPath(datafiles::kWork));
    if (!work.exists()) return;
    for (const QString& name : work.entryList(QDir::Files, QDir::Name)) {
        QFile f(work.filePath(name));
        // The first failure ends the run: files earlier in name order are already gone, later ones
        // remain.
        if (!f.remove())
            throw std::runtime_error(
                ("cannot delete " + f.fileName() + ": " + f.errorString()).toStdString());
    }
}

QVariant textOrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }
