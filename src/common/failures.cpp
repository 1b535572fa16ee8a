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
