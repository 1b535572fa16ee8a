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

Failure vbFailure(int code, const QString& detail) {
    QString text = vbErrorText(code);
    if (!detail.isEmpty()) text += QLatin1Char(' ') + detail;
    return Failure(code, text);
}

QString dbFailureReason(const DbError& error) {
    QString reason;
    switch (error.code()) {
    case 5:  // SQLITE_BUSY
    case 6: reason = QStringLiteral("データベースがほかの処理で使用中です。"); break;
    case 13: reason = QStringLiteral("ディスクの空き容量が不足しています。"); break;
    case 10: reason = QStringLiteral("ディスクの読み書きに失敗しました。"); break;
    case 3:  // SQLITE_PERM
    case 8: reason = QStringLiteral("データベースに書き込めません。"); break;
    case 11:  // SQLITE_CORRUPT
    case 26: reason = QStringLiteral("データベースが壊れています。"); break;
    case 19: reason = QStringLiteral("登録できない値か、すでにあるデータと重なっています。"); break;
    default: return error.message();
    }
    return error.message().isEmpty()
               ? reason
               : reason + QStringLiteral("（") + error.message() + QStringLiteral("）");
}

QString dbOpenFailureText(const QString& path, const DbError& error, const QByteArray& head) {
    QString what;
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
    else
        what = QStringLiteral("データベースを開けませんでした。");
    return what + QStringLiteral("\r\n") + path + QStringLiteral("\r\n（") + error.message() +
           QStringLiteral("）");
}

QString saveFailedText(const DbError& error) {
    return QStringLiteral("データの更新に失敗しました。\r\n") + dbFailureReason(error);
}

QString settingsMissingText(const QString& path) {
    return QStringLiteral("データベースに店舗の設定（TblSystem）がありません。バックアップから"
                          "復旧してください。\r\n") +
           path + QStringLiteral("\r\n（TblSystem: no row）");
}
