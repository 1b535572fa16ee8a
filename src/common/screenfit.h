#pragma once
// How far the program is drawn smaller so that its largest screen, inside the frame the
// window manager gives it, fits the work area of the desktop it opens on (the desktop
// less its panels).
#include <QByteArray>
#include <QMargins>
#include <QMarginsF>
#include <QRect>
#include <QSize>
#include <QSizeF>

// The widest and the tallest of the program's screens (the reception board), in the
// screens' own pixels.
inline constexpr QSize kLargestScreen{1170, 760};
// The frame put around a screen before one of ours has been framed, in the desktop's
// pixels: a title bar as tall as GNOME's, the tallest of the common desktops.
inline constexpr QMargins kFrameAllowance{0, 37, 0, 0};

// The fewest screen pixels one of the program's pixels is drawn in: smaller type than
// this is no longer read at a glance at the counter.
inline constexpr double kSmallestDrawing = 0.86;

// The factor by which the desktop's own scale is multiplied so that `largest` inside
// `frame` fits `workArea` (both in the desktop's scaled pixels, at a desktop scale of
// `desktopScale` screen pixels to one of those): 1 where it fits, else the largest
// hundredth that fits, but never so small that one of the program's pixels would be
// drawn in fewer than kSmallestDrawing pixels of the screen.
double fitFactor(QSizeF workArea, QMarginsF frame, QSizeF largest, double desktopScale);

// How a fit factor is drawn. Qt's own scale (QT_SCALE_FACTOR) draws the program smaller
// only down to one screen pixel per program pixel: Qt 6.4's widgets cannot paint below
// that. Further down the program draws its screens smaller itself (placement.h).
struct ProgramScales {
    QByteArray qtScaleFactor;  // QT_SCALE_FACTOR to set; empty leaves it as it is
    double qtFactor = 1.0;     // Qt's scale against the desktop's (programScale)
    double drawScale = 1.0;    // the program's own below that (drawScale)
};
// `userFactor` is a QT_SCALE_FACTOR the user set (1 when none), already part of
// `desktopScale`.
ProgramScales programScales(double factor, double desktopScale, double userFactor);

// The factor Qt's scale was multiplied by at start-up: 1 unless the program is drawn
// smaller.
double programScale();
void setProgramScale(double factor);
// The factor every screen's geometry is drawn at below Qt's scale: 1 unless the desktop
// is too small even at one screen pixel per program pixel.
double drawScale();
void setDrawScale(double factor);

// A length or position at a factor, rounded to the nearest pixel.
int scaledLength(int length, double factor);
// A rectangle at that factor: its edges are scaled and rounded, so that controls that
// touched or lined up still do.
QRect scaledRect(const QRect& rect, double factor);
// A position in a screen's own pixels where it is drawn, at drawScale(), rounded as
// scaledRect rounds: for what a screen paints itself between its controls.
int drawnPixels(int pixels);
