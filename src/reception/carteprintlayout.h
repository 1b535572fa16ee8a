#pragma once
// Where the carte's printouts put things. No widget header.
//
// The photo page: one chosen photo on a portrait A4 page, two or three side by side
// on a landscape one, each fitted into a framed box under its title "写真n". Places
// are in twips (1440 to the inch) from the top-left corner of the printable area.
//
// The screen print: the part of the carte window that holds the carte itself, below
// its command row.
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVector>

struct PrintedPhotoBox {
    int photo = 0;   // 1 to 3
    QString title;   // "写真1"
    QRect titleBox;  // the title is centred in it
    QRect frame;     // the photo's box, drawn with a thin line
    QRect image;     // the whole fitted photo; may reach beyond the frame
    QRect shown;     // what of it lies inside the frame; empty for a photo of no size
    QRectF source;   // the same part in the photo's own pixels
};

struct CartePhotoPage {
    bool landscape = false;
    QSize size;  // twips, as the page is read
    QVector<PrintedPhotoBox> photos;
};

struct CartePhoto {
    int number = 0;  // 1 to 3
    QSize pixels;    // turned as the carte shows it
};

// The page for the chosen photos, given in ascending photo number (at most three are
// laid out). A photo at least as wide as high takes its frame's width, a higher one
// its frame's height, the other side in proportion to the nearest twip; it is centred
// with whole-twip halves, and what overhangs the frame (a tall photo that is broad
// for its frame) is cut off equally on both sides.
CartePhotoPage cartePhotoLayout(const QVector<CartePhoto>& chosen);

// Twips to millimetres.
constexpr double twipsToMm(double twips) { return twips * 25.4 / 1440; }

// The part of the carte window's client area (pixels, 15 twips each) that the screen
// print shows: from 60 twips in from the left and the bottom of the command row
// (1110 twips), to 440 twips short of the right and bottom edges, but never cutting
// into what the window shows there (content: the extent of its visible controls).
QRect carteScreenCrop(const QSize& client, const QRect& content);
