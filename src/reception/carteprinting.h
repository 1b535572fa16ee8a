#pragma once
// The carte's two printouts, opened from its command row.
#include "platform/printing.h"

#include <QImage>
#include <QPointF>

#include <array>

class QWidget;

// Prints the carte screen as it is shown, without its command row and mode label, at
// its size on the screen, on one A4 landscape page.
// With no printer: "プリンタが存在しません。" and nothing else.
void printCarteScreen(QWidget& carte);

// Asks which photos to print (カルテ写真選択) and prints them on one A4 page. photos[i]
// is photo i + 1 turned by its rotation at its full size, a null image when the slot
// is empty.
void printCartePhotos(QWidget& carte, const std::array<QImage, 3>& photos);

// The photo page of the chosen photos (chosen[i] 1: photo i + 1), its places counted
// from origin (mm from the paper's top-left corner).
PrintDocument cartePhotoDocument(const std::array<QImage, 3>& photos,
                                 const std::array<quint8, 3>& chosen, const QPointF& originMm = {});
