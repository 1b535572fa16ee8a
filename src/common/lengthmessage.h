#pragma once
// The message of a text longer than its box allows, in half-width units. No widget header.
#include <QString>

// "20文字以内（半角換算）で入力してください。"; with a minimum, "1～20文字以内（半角換算）…".
QString lengthLimitLine(int limit, int minimum = 0);
// "入力文字が長すぎます。" over that line; with what, "カナの入力文字が長すぎます。".
QString tooLongMessage(int limit, const QString& what = QString(), int minimum = 0);
