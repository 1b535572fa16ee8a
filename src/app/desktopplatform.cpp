/*
 * Turns three environment values into a platform name, treating a value of only blanks as unset.
 */
#include "app/desktopplatform.h"

QByteArray chosenPlatform(const QByteArray& qpaPlatform, const QByteArray& display,
                          const QByteArray& waylandDisplay) {
    if (!qpaPlatform.trimmed().isEmpty()) return {};
    if (waylandDisplay.trimmed().isEmpty() || display.trimmed().isEmpty()) return {};
    return QByteArrayLiteral("xcb");
}
