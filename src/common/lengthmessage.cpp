/*
 * Builds the messages for over-long text, the longer one ending in the limit line.
 */
#include "common/lengthmessage.h"

// A minimum of zero or less leaves out the range and its ～.
QString lengthLimitLine(int limit, int minimum) {
    const QString range = minimum > 0 ? QString::number(minimum) + QStringLiteral("～") : QString();
    return range + QString::number(limit) +
           QStringLiteral("文字以内（半角換算）で入力してください。");
}

QString tooLongMessage(int limit, const QString& what, int minimum) {
    const QString subject = what.isEmpty() ? QString() : what + QStringLiteral("の");
    return subject + QStringLiteral("入力文字が長すぎます。\r\n") + lengthLimitLine(limit, minimum);
}
