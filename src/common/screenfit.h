#pragma once
// How far the program is drawn smaller so that its largest screen, inside the frame the
// window manager gives it, fits the work area of the desktop it opens on (the desktop
// less its panels).
#include <QMargins>
#include <QMarginsF>
#include <QSize>
#include <QSizeF>

// The widest and the tallest of the program's screens (the reception board), in the
// screens' own pixels.
inline constexpr QSize kLargestScreen{1170, 760};
// The frame put around a screen before one of ours has been framed, in the desktop's
// pixels: a title bar as tall as GNOME's, the tallest of the common desktops.
inline constexpr QMargins kFrameAllowance{0, 37, 0, 0};

// The factor by which the desktop's own scale is multiplied so that `largest` inside
// `frame` fits `workArea` (both in the desktop's scaled pixels, at a desktop scale of
// `desktopScale` screen pixels to one of those): 1 where it fits, else the largest
// hundredth that fits, but never so small that one of the program's pixels would be less
// than one pixel of the screen, which Qt's widgets cannot draw.
double fitFactor(QSizeF workArea, QMarginsF frame, QSizeF largest, double desktopScale);

// The factor the program runs at: 1 unless start-up drew it smaller.
double programScale();
void setProgramScale(double factor);
