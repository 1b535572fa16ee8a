#pragma once
// Photos as images: read from a JPEG or BMP file and turned by quarter turns.
// The fitting rules are in photofit.h.
#include <QImage>
#include <QSizeF>
#include <QString>

// The image of a file, judged by its content, opaque over white; a null image when
// the file is missing or no image it can read.
QImage loadPhoto(const QString& path);
// Whether the file is an image too large to read (its header gives a size beyond the
// image reader's memory limit): loadPhoto gives a null image for it, and the screens
// say why with photoTooLargeText rather than that it is no photo.
bool photoTooLarge(const QString& path);
QString photoTooLargeText();

// The image turned by quarter turns, −90° each (Qt's rotate(-90): a quarter turn
// to the left on the screen). Every place that shows a stored count of turns turns
// this way. A null image when it cannot be made.
QImage turnedPhoto(const QImage& source, int quarterTurns);

// The natural size of an image in twips (photofit.h).
QSizeF naturalTwips(const QImage& image);
