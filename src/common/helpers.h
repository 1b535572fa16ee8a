#pragma once
// Small shared rules: Null values, half-width lengths, ranges, condition lines,
// the scratch folder, double-byte tests. No widget header; the procedures that
// reach screens are in screenhelpers.h.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// "" for Null; otherwise the value as text (numbers in plain decimal,
// dates as yyyy/MM/dd, date-times as yyyy/MM/dd HH:mm:ss).
QString gfunNullToEmpty(const QVariant& value);
// The integer 0 for Null or a blank value; anything else unchanged.
QVariant gfunNullToZero(const QVariant& value);
// An empty text is stored as Null, as the old screens stored an empty box.
QVariant textOrNull(const QString& text);

// min <= length in half-width units <= max. Reversed bounds are a programming
// error and throw Failure 5.
bool gfunCheckByteLen(const QString& text, qint32 min, qint32 max);
// The text is a number within [min, max]. Reversed bounds throw Failure 5.
bool gfunCheckNumRange(const QString& text, double min, double max);
// The text is a day ("y年m月d日", Western or era year) within [min, max].
// Reversed bounds throw Failure 5.
bool gfunCheckDateRange(const QString& text, const QDate& min, const QDate& max);
// The text as a day in the forms gfunCheckDateRange accepts; invalid when it is none.
QDate parseDateText(const QString& text);
// The longest prefix of whole characters that fits maxUnits half-width units.
QString gfunCutByteLen(const QString& text, qint32 maxUnits);
// No character of the text takes two bytes in CP932.
bool gfunIsSingleByte(const QString& text);

// The order a filed condition line gives the list: the new line first, then the
// other lines of its kind (same first two characters), then the rest; the edited
// line, lines equal to the new one and empty lines drop out.
QStringList setJyoukenLines(const QStringList& lines, const QString& newLine,
                            const QString& editedLine);
// Deletes the plain files of the work folder; a missing folder is no failure.
// A file that cannot be deleted throws.
void gprcClearWork();
