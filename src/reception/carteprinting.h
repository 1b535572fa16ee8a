#pragma once
// The carte's two printouts, opened from its command row.
#include <QImage>

#include <array>

class QWidget;

// Prints the carte screen as it is shown, on one A4 landscape page.
// With no printer: "プリンタが存在しません。" and nothing else.
void printCarteScreen(QWidget& carte);

// Asks which photos to print and prints them on one A4 page. photos[i] is photo i + 1
// turned by its rotation at its full size, a null image when the slot is empty.
void printCartePhotos(QWidget& carte, const std::array<QImage, 3>& photos);
