#pragma once
// A typed-length limit for a box that keeps longer texts the program puts in:
// QLineEdit::setMaxLength would cut a stored text that is longer than the limit,
// and a save would then write the cut text back.
//
// Every way text gets into such a box (typing, Ctrl+V or Shift+Insert, the context
// menu's paste, the middle-button paste, an input-method commit) goes through one
// filter: no line break or other control character gets in, and no more than the
// room left. Drops are refused.
#include <QString>

class QLineEdit;

// A conversion of what is typed into a box (see convertTyped).
using TypedRule = QString (*)(const QString&);

// How a limited box measures its text: characters; half-width units (byteLen, a
// full-width character takes two); or the units of the half-width katakana a
// reading is stored as (asHalfKanaMode), for a box of readings.
enum class TypedMeasure { Characters, HalfWidthUnits, HalfWidthKana };
int typedLength(const QString& text, TypedMeasure measure);

// Typing, pasting or an input-method commit cannot make the text longer than maxChars.
void limitTypedChars(QLineEdit* box, int maxChars);
// The same in the measure given.
void limitTyped(QLineEdit* box, int max, TypedMeasure measure);
// The same filter for a box whose length QLineEdit::maxLength keeps.
void filterTypedText(QLineEdit* box);
// What is typed, pasted or committed into the box goes in as rule makes it (and the
// limit counts what it makes); the texts the program puts in are not touched. The
// rule must give its own output back unchanged.
void convertTyped(QLineEdit* box, TypedRule rule);

// What of an inserted text gets into a box with room characters (or units) left
// (negative: no limit): control characters dropped, each character converted by the
// rule given, then cut at a whole converted character.
QString typedInsertion(const QString& text, int room,
                       TypedMeasure measure = TypedMeasure::Characters, TypedRule rule = nullptr);
