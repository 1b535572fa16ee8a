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

// SQLite's primary result code in the shop's words: the one reading of them, wherever a
// database's reason is told.
QString sqliteReasonText(int code);
// Why the database refused a write, for the line under "データの更新に失敗しました。":
// the reason in the shop's words, SQLite's own text after it for whoever looks into it.
QString dbFailureReason(const DbError& error);
// A failure's text: a database's reason as dbFailureReason tells it, any other as it stands.
QString failureReason(const Failure& failure);
// What the start-up says of a database file it cannot open or use: made by the old
// Windows program (it needs converting), damaged, no database of this program, read
// only, or unreadable; the path and SQLite's own text follow. head is the file's first
// bytes (empty once it has opened).
QString dbOpenFailureText(const QString& path, const DbError& error, const QByteArray& head);
// What the start-up says of a database without its settings row.
QString settingsMissingText(const QString& path);
// The whole stop message of a refused save.
QString saveFailedText(const DbError& error);
