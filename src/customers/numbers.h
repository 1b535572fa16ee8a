#pragma once
// The number boxes of the customer screen hold plain ASCII digits: a text is read
// once into an integer, and anything else is no number. No widget header.
#include <QString>

#include <optional>

// Full-width digits, minus and comma as their ASCII forms (typed with the input
// method on, or pasted), everything else unchanged.
QString halfWidthDigits(const QString& text);
// A whole number of ASCII digits only (no sign, blank or point); nothing otherwise.
std::optional<qint64> parseDigits(const QString& text);
// A whole number within [min, max] in digits only.
std::optional<qint64> digitsInRange(const QString& text, qint64 min, qint64 max);
// Points: an optional minus, then digits, optionally grouped in threes by commas.
std::optional<qint64> parsePoints(const QString& text);
