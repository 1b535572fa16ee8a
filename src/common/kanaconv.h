#pragma once
// Kana conversions through ICU's transliterators, so the tables are ICU's and
// not ours. No widget header.
#include <QString>

// Full-width letters, digits, symbols and katakana to their half-width forms,
// voiced marks as separate ﾞ and ﾟ (ガ → ｶﾞ), ヰ and ヱ as ｲ and ｴ; hiragana and kanji stay.
QString toHalfWidth(const QString& text);
// Hiragana to full-width katakana; everything else stays.
QString toKatakana(const QString& text);
// Hiragana and katakana (either width) to half-width katakana, with the
// half-width forms of letters, digits and symbols: the stored form of a reading.
QString toHalfKana(const QString& text);
// A text as the input method's half-width katakana mode would have typed it: kana, the
// long mark and the kana punctuation in half-width katakana (voiced marks apart), the
// ideographic space a plain one, full-width letters, digits and signs narrowed (a
// conversion to them, F9, still gives the full-width ones); kanji and the rest as they
// are. What a box of that mode takes in.
QString asHalfKanaMode(const QString& text);
// Half-width forms to full-width ones (ｶﾞ → ガ, A → Ａ).
QString toFullWidth(const QString& text);
// Full-width ASCII (digits, letters, signs) and the ideographic space to ASCII, as a
// box typed into directly takes them (１０ → 10); kana, kanji and the rest stay.
QString narrowAscii(const QString& text);
// Makes the transliterators now: ICU builds each from its rules at first use, which
// takes longer than a screen may (the hiragana one most of all).
void warmKanaConversion();

// The conversion codes of the old StrConv that a reading capture takes.
constexpr qint32 vbWide = 4;
constexpr qint32 vbNarrow = 8;
// A captured reading in the form its code asks for: vbWide full width; vbNarrow, 0
// and any other code half width.
QString convertReading(const QString& reading, qint32 code);

// Whether a text could be a reading as the input method shows it before a
// conversion: only kana, the prolonged mark and romaji still being typed.
bool isKanaReading(const QString& text);

// Whether a text can stand in a reading as it is: in half-width form (toHalfKana) it
// is all half-width katakana, ASCII letters, digits, symbols and spaces. Kanji, and
// any character with no single-byte form in Shift_JIS (𠮷, ヶ, ①), cannot.
bool isReadingText(const QString& text);
// The message of a reading that holds what cannot stand in one (a kanji pasted in):
// "フリガナに漢字など使えない文字が含まれています。" over "カナ・英数字で入力してください。",
// what naming the box.
QString readingRefusedMessage(const QString& what);
