#pragma once
// Shift_JIS as Windows wrote it (code page 932), through glibc iconv. No widget header.
#include <QByteArray>
#include <QString>

// Maps the characters Linux input methods produce where Windows produced CP932's
// own (〜 − — ‖ ¢ £ ¬), so they measure and encode as the shop typed them.
QString mapForCp932(const QString& text);

// Encodes after mapForCp932. A character CP932 cannot hold (𠮷, emoji, accented
// letters, Hangul) becomes the geta mark 〓, as Japanese software writes it; replaced,
// when given, is increased by the number of such characters.
QByteArray toCp932(const QString& text, int* replaced = nullptr);
// The geta mark in CP932.
inline constexpr char kGetaCp932[] = "\x81\xAC";
// What the user is told once a file written in CP932 had count characters put as 〓.
QString getaReplacementText(int count);
// Decodes CP932 bytes; an invalid byte becomes U+FFFD.
QString fromCp932(const QByteArray& bytes);

// Length in half-width units: the CP932 byte count (an unmappable character counts 1).
int byteLen(const QString& text);
// Whether one character (a code point) takes two CP932 bytes.
bool isDoubleByte(char32_t ch);
