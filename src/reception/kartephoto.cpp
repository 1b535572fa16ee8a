#include "reception/kartephoto.h"

#include "common/services.h"

#include <QDir>
#include <QFileInfo>

QString kartePhotoFolder() { return programPath(QStringLiteral("KarutePicture")); }

bool kartePhotoExtensionValid(const QString& ext) {
    if (ext.isEmpty() || ext.size() > 10) return false;
    for (const QChar c : ext)
        if (c.unicode() >= 0x80 || !c.isLetterOrNumber()) return false;
    return true;
}

QString kartePhotoPath(qint32 sale, int n, const QString& ext) {
    if (sale <= 0 || n < 1 || n > kKartePhotos || !kartePhotoExtensionValid(ext)) return {};
    return kartePhotoFolder() + QLatin1Char('/') + QString::number(sale) + QLatin1Char('_') +
           QString::number(n) + QLatin1Char('.') + ext;
}

QStringList kartePhotoFilesOf(qint32 sale) {
    QStringList out;
    if (sale <= 0) return out;
    const QDir dir(kartePhotoFolder());
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        // The exact stem of one of the three photos, and an extension after it.
        const QFileInfo info(name);
        bool photo = false;
        for (int n = 1; n <= kKartePhotos && !photo; ++n)
            photo = info.completeBaseName() ==
                    QString::number(sale) + QLatin1Char('_') + QString::number(n);
        if (photo && kartePhotoExtensionValid(info.suffix())) out << dir.filePath(name);
    }
    return out;
}

FileResult removeKartePhotoFiles(qint32 sale) {
    FileResult first = fileOk();
    for (const QString& path : kartePhotoFilesOf(sale)) {
        const FileResult r = removeFile(path);
        if (first.ok() && !r.ok()) first = r;
    }
    return first;
}
