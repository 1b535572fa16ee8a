#pragma once
// The runtime failure texts, one per code, as the shop's staff know them from the
// old program's messages. No widget header.
//
//   throw vbFailure(75, path);   // "パス/ファイル アクセス エラーです。 /path"
#include "data/connection.h"

#include <QString>

// The text of a runtime failure code; a code without its own text gets a general one.
QString vbErrorText(int code);
// A Failure with the code's text, and the detail after a blank when there is one.
Failure vbFailure(int code, const QString& detail = QString());

// Why the database refused a write, for the line under "データの更新に失敗しました。":
// the reason in the shop's words, SQLite's own text after it for whoever looks into it.
QString dbFailureReason(const DbError& error);
// The whole stop message of a refused save.
QString saveFailedText(const DbError& error);
