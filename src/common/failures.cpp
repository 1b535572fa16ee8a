/*
 * Turns numeric failure codes into the Japanese sentences shown to the shop's staff. Two switch
 * tables do the lookup, one for the runtime codes and one for SQLite's result codes, and the other
 * functions build whole messages around them. A database error goes through dbFailureReason, which
 * failureReason and saveFailedText share, while a file that will not open has its own, more
 * specific wording. Nothing here keeps state, and a code without an entry still yields a general
 * sentence.
 */
#include "common/failures.h"

QString vbErrorText(int code) {
    switch (code) {
    case 5: return QStringLiteral("プロシージャの呼び出し、または引数が不正です。");
    case 6: return QStringLiteral("オーバーフローしました。");
    case 7: return QStringLiteral("メモリが不足しています。");
    case 53: return QStringLiteral("ファイルが見つかりません。");
    case 57: return QStringLiteral("デバイス I/O エラーです。");
    case 61: return QStringLiteral("ディスクの空き容量が不足しています。");
    case 68: return QStringLiteral("デバイスが準備されていません。");
    case 70: return QStringLiteral("書き込みできません。");
    case 75: return QStringLiteral("パス/ファイル アクセス エラーです。");
    case 76: return QStringLiteral("パスが見つかりません。");
    case 91:
        return QStringLiteral("オブジェクト変数または With ブロック変数が設定されていません。");
    case 94: return QStringLiteral("Null の使い方が不正です。");
    case 3021:
        return QStringLiteral("BOF と EOF のいずれかが True になっているか、"
                              "または現在のレコードが削除されています。");
    default: return QStringLiteral("アプリケーション定義またはオブジェクト定義のエラーです。");
    }
}

// The Failure keeps the code it was given even when the text is the general one. An empty detail
// adds no trailing blank.
Failure vbFailure(int code, const QString& detail) {
    QString text = vbErrorText(code);
    if (!detail.isEmpty()) text += QLatin1Char(' ') + detail;
    return Failure(code, text);
}

// Matches primary codes only: an extended code such as 2067 (19 + 8 * 256) would fall to the
// default, not to case 19.
QString sqliteReasonText(int code) {
    switch (code) {
    case 2: return QStringLiteral("データベースの内部で異常が起きました。");
    case 3:  // SQLITE_PERM
    case 8: return QStringLiteral("データベースに書き込めません。");
    case 4: return QStringLiteral("データベースの処理が取り消されました。");
    case 5:  // SQLITE_BUSY
    case 6: return QStringLiteral("データベースがほかの処理で使用中です。");
    case 7: return QStringLiteral("メモリが不足しています。");
    case 9: return QStringLiteral("データベースの処理が中断されました。");
    case 10: return QStringLiteral("ディスクの読み書きに失敗しました。");
    case 11:  // SQLITE_CORRUPT
    // Damaged and not-a-database read the same here; dbOpenFailureText tells 11 and 26 apart.
    case 26: return QStringLiteral("データベースが壊れています。");
    case 12: return QStringLiteral("データが見つかりません。");
    case 13: return QStringLiteral("ディスクの空き容量が不足しています。");
    case 14: return QStringLiteral("データベースのファイルを開けません。");
    case 15: return QStringLiteral("データベースの排他制御に失敗しました。");
    case 17: return QStringLiteral("データベースの形が処理の途中で変わりました。");
    case 18: return QStringLiteral("データが大きすぎます。");
    case 19: return QStringLiteral("登録できない値か、すでにあるデータと重なっています。");
    case 20: return QStringLiteral("値の種類が合いません。");
    case 21: return QStringLiteral("データベースの使い方が正しくありません。");
    case 22: return QStringLiteral("大きなファイルを扱えません。");
    case 23: return QStringLiteral("データベースへのアクセスが許されていません。");
    case 25: return QStringLiteral("値の番号が範囲を超えています。");
    default: return QStringLiteral("データベースの処理に失敗しました。");
    }
}

QString dbFailureReason(const DbError& error) {
    // SQLITE_NOTFOUND carries the program's own reason, told as it stands.
    if (error.code() == 12 && !error.message().isEmpty()) return error.message();
    // For example, code 13 from photoStagingFailure gives the disk-full sentence, then that
    // function's photo text in full-width brackets.
    const QString reason = sqliteReasonText(error.code());
    return error.message().isEmpty()
               ? reason
               : reason + QStringLiteral("（") + error.message() + QStringLiteral("）");
}

QString failureReason(const Failure& failure) {
    // The pointer form of the cast yields null for any other Failure, which then falls through to
    // its plain message.
    if (const auto* db = dynamic_cast<const DbError*>(&failure)) return dbFailureReason(*db);
    return failure.message();
}

QString dbOpenFailureText(const QString& path, const DbError& error, const QByteArray& head) {
    QString what;
    // Tested before the codes, because SQLite reports a Jet or ACE file as merely not a database
    // (26). The signature is 15 bytes starting at offset 4; a short or empty head matches neither
    // and leaves the choice to the code.
    if (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB")
        what = QStringLiteral("旧Windows版のデータベースです。ルミサロで使うには変換が必要です。");
    else if (error.code() == 11)  // SQLITE_CORRUPT
        what = QStringLiteral("データベースが壊れています。バックアップから復旧してください。");
    else if (error.code() == 26)  // SQLITE_NOTADB
        what = QStringLiteral("ルミサロのデータベースではありません。");
    else if (error.code() == 8 || error.code() == 3)  // SQLITE_READONLY, SQLITE_PERM
        what = QStringLiteral("データベースに書き込めません。ファイルとフォルダに書き込みの権限が"
                              "あるか確かめてください。");
    else if (error.code() == 10)  // SQLITE_IOERR
        what = QStringLiteral("データベースを読み書きできません。ディスクを確かめてください。");
    else if (error.code() == 14)  // SQLITE_CANTOPEN
        what = QStringLiteral("データベースのファイルを開けません。ファイルとフォルダに読み書きの"
                              "権限があるか、ディスクを確かめてください。");
    else
        what = QStringLiteral("データベースを開けませんでした。") + sqliteReasonText(error.code());
    return what + QStringLiteral("\r\n") + path + QStringLiteral("\r\n（") + error.message() +
           QStringLiteral("）");
}

QString saveFailedText(const DbError& error) {
    return QStringLiteral("データの更新に失敗しました。\r\n") + dbFailureReason(error);
}

// No SQLite error exists in this case, so a fixed note fills the bracketed last line.
QString settingsMissingText(const QString& path) {
    return QStringLiteral("データベースに店舗の設定（TblSystem）がありません。バックアップから"
                          "復旧してください。\r\n") +
           path + QStringLiteral("\r\n（TblSystem: no row）");
}
