#pragma once
// A screen drawn smaller than its own layout, at drawScale() (screenfit.h): every screen
// places its controls in its own pixels, and is brought down to the desktop once, as it
// first shows, type and geometry alike.
#include <QFont>
#include <QRect>

class QWidget;

// Brings a screen not yet shown, and every control it has placed, down to drawScale():
// its size, each control's place, size and limits, and every type set on it. Controls placed by
// Qt's own widgets (a list's scroll bars, a calendar's table) are left to them. Done once per
// control; a control added later is brought down by the next call, or placed with
// placeControl. Nothing happens at a scale of 1.
void drawSmaller(QWidget* screen);

// Places a control at a rectangle in its screen's own pixels, at drawScale(): what a
// screen that moves or adds controls while it is shown uses instead of setGeometry.
void placeControl(QWidget* control, const QRect& rect);
// Moves a placed control up or down to a top in its screen's own pixels.
void placeControlTop(QWidget* control, int top);
// A control's rectangle in its screen's own pixels, as it was placed.
QRect placedGeometry(const QWidget* control);
// Sets a control's type as its screen has it, drawn at drawScale(); and the type so set,
// which is what a setting that keeps a control's look must store.
void setControlType(QWidget* control, const QFont& type);
QFont placedType(const QWidget* control);

// A type drawn smaller by a factor at a resolution of `dpi`.
QFont smallerType(const QFont& type, double factor, int dpi);
