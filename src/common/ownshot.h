#pragma once
// A picture of a window at full size, for what a screen prints (placement.cpp).
#include <QImage>
#include <QRect>

#include <functional>

class QWidget;

// A picture of a window's controls as they show at full size, whatever scale the desktop
// draws them at: a print from a small desktop equals one from a large one. `own` tells the
// rectangle (in own pixels) once the controls stand at full size.
QImage grabAtOwnSize(QWidget* window, const std::function<QRect()>& own);
