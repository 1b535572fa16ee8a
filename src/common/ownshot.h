#pragma once
// A window's controls at full size for what a screen prints, and their picture (placement.cpp).
#include <QImage>
#include <QRect>

#include <functional>

class QWidget;

// Runs `work` with a window's controls laid out and typed at full size, whatever scale the
// desktop draws them at, what Qt's own widgets were asked to lay out laid out too: what a
// print of the screen is set from. The window itself is neither sized nor moved, so nothing
// the desktop shows changes; its own rectangle is placed(window)'s, not its rect().
void whileAtOwnSize(QWidget* window, const std::function<void()>& work);

// A picture of a window's controls as they show at full size, whatever scale the desktop
// draws them at: a print from a small desktop equals one from a large one. `own` tells the
// rectangle (in own pixels) once the controls stand at full size.
QImage grabAtOwnSize(QWidget* window, const std::function<QRect()>& own);
