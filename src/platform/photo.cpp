#include "platform/photo.h"

#include "platform/photofit.h"

#include <QImageReader>
#include <QPainter>
#include <QTransform>

namespace {

// Whether an image of that size would pass the reader's allocation limit (as 32-bit
// pixels, the form it is shown in).
bool beyondLimit(const QSize& size) {
    if (!size.isValid()) return false;
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    return limit > 0 && qint64(size.width()) * size.height() * 4 > limit;
}

}  // namespace

bool photoTooLarge(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return beyondLimit(reader.size());
}

QString photoTooLargeText() {
    return QStringLiteral(
        "画像が大きすぎるため読み込めません。小さくした画像を取り込んでください。");
}

QImage loadPhoto(const QString& path) {
    QImageReader reader(path);
    // The name says little: a staged copy has a temporary one.
    reader.setDecideFormatFromContent(true);
    if (beyondLimit(reader.size())) return {};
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
