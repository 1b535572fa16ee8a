/*
 * Asks for a file through the installed chooser, or through Qt's dialog when none is set. An
 * installed chooser gets the start folder and filter as the caller gave them; the home folder
 * fallback and fileDialogFilter apply only on the way to the dialog.
 */
#include "platform/filechooser.h"

#include "common/screen.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include <utility>

namespace {
FileChooser g_chooser;

std::optional<QString> openFileDialog(const QString& startFolder, const QString& filter) {
    // The empty test is needed because QDir takes an empty path as the current folder, which would
    // pass exists().
    const QString start =
        QDir(startFolder).exists() && !startFolder.isEmpty() ? startFolder : QDir::homePath();
    // Qt's own dialog: its name filters ignore case, so a.JPG is offered as a.jpg is.
    const QString chosen = QFileDialog::getOpenFileName(
        activeScreen(), QStringLiteral("ファイルを開く"), start, fileDialogFilter(filter), nullptr,
        QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}
}  // namespace

std::optional<QString> chooseFileToOpen(const QString& startFolder, const QString& filter) {
    return g_chooser ? g_chooser(startFolder, filter) : openFileDialog(startFolder, filter);
}

FileChooser setFileChooser(FileChooser chooser) { return std::exchange(g_chooser, chooser); }

QString fileDialogFilter(const QString& filter) {
    QStringList kinds, patterns;
    for (const QString& part : filter.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString kind = part.trimmed().toLower();
        // SkipEmptyParts drops the piece after a closing semicolon, but one of blanks alone, as in
        // "JPG; ;BMP", only becomes empty once trimmed.
        if (kind.isEmpty()) continue;
        // Only "jpg" brings both spellings; "jpeg" takes the other branch and offers *.jpeg alone.
        if (kind == QLatin1String("jpg")) {
            kinds << QStringLiteral("JPEG");
            patterns << QStringLiteral("*.jpg") << QStringLiteral("*.jpeg");
        } else {
            kinds << kind.toUpper();
            patterns << QStringLiteral("*.") + kind;
        }
    }
    return kinds.join(QLatin1Char('/')) + QStringLiteral(" ファイル (") +
           patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}
