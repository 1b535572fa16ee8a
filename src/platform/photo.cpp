#include "platform/photo.h"

#include "platform/photofit.h"

#include <QImageReader>
#include <QPainter>
#include <QTransform>

QImage loadPhoto(const QString& path) {
    QImageReader reader(path);
    // The name says little: a staged copy has a temporary one.
    reader.setDecideFormatFromContent(true);
    const QImage read = reader.read();
    if (read.isNull()) return {};
    // Transparent parts show the white of the area, turned or not.
    QImage opaque(read.size(), QImage::Format_RGB32);
    if (opaque.isNull()) return {};
    opaque.fill(Qt::white);
    QPainter p(&opaque);
    p.drawImage(0, 0, read);
    return opaque;
}

QImage turnedPhoto(const QImage& source, int turns) {
    const int n = quarterTurns(turns);
    if (n == 0) return source;
    return source.transformed(QTransform().rotate(-90.0 * n));
}

QSizeF naturalTwips(const QImage& image) {
    return QSizeF(image.width(), image.height()) * kTwipsPerImagePixel;
}
