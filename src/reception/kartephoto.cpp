/*
 * Builds the path of one carte photo and finds a sale's photo files from the same sale_number
 * stem, so the naming must change in both functions together.
 */
#include "reception/kartephoto.h"

#include "common/datafiles.h"
#include "common/services.h"

QString kartePhotoFolder() { return programPath(datafiles::kCartePhotos); }

bool kartePhotoExtensionValid(const QString& ext) { return plainExtension(ext); }

QString kartePhotoPath(qint32 sale, int n, const QString& ext) {
    // The extension is checked before joining, so a separator in it never reaches the path.
    if (sale <= 0 || n < 1 || n > kKartePhotos || !kartePhotoExtensionValid(ext)) return {};
    return kartePhotoFolder() + QLatin1Char('/') + QString::number(sale) + QLatin1Char('_') +
           QString::number(n) + QLatin1Char('.') + ext;
}

QStringList kartePhotoFilesOf(qint32 sale) {
    if (sale <= 0) return {};
    QStringList stems;
    for (int n = 1; n <= kKartePhotos; ++n)
        stems << QString::number(sale) + QLatin1Char('_') + QString::number(n);
    return filesWithStem(kartePhotoFolder(), stems);
}
