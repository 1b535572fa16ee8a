#pragma once
// The rules of showing a photo in a photo area: the zoom that fits it and the file
// extensions a photo may have. No widget header.
//
// Sizes are in twips. An image's natural size is its pixels at 15 twips each, one
// image pixel to one screen pixel (the file's own resolution is not looked at), so
// a zoom of 1 shows the photo pixel for pixel.
#include <QSizeF>
#include <QString>

#include <optional>

constexpr int kTwipsPerImagePixel = 15;
// The bounds a customer photo is fitted to; its area is 2505 × 3000 twips.
inline constexpr QSizeF kUserPhotoBounds(2500, 3000);

// The zoom that shows a photo of that natural size, turned by that many quarter
// turns (1 and 3 lay it on its side), as large as fits the bounds: small photos
// are enlarged, large ones shrunk. 1 for an empty size.
double photoZoom(const QSizeF& natural, int quarterTurns, const QSizeF& bounds = kUserPhotoBounds);

// The carte's zoom: the side that overruns its bound by more sets the zoom (5000 / W
// when W − 5000 > H − 6000, else 6000 / H). The excesses are compared, not the
// ratios, so a photo may overrun a little (10000 × 11000 twips: 6000 / 11000, drawn
// 5455 wide), as cartes have always been shown. 1 for an empty size.
double excessZoom(const QSizeF& natural, int quarterTurns, const QSizeF& bounds);

// A count of quarter turns as 0 to 3 (a stored 5 is shown as 1).
int quarterTurns(int count);

// The extension of a chosen photo file with its dot, as chosen (".JPG"), when it is
// one of jpg, jpeg and bmp in any case; nothing otherwise ("a.png", "a.jpg ", "a").
std::optional<QString> photoExtension(const QString& path);
// Whether a stored extension (".jpg") is one photoExtension accepts.
bool isPhotoExtension(const QString& extension);
