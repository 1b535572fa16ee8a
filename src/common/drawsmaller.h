#pragma once
// A screen drawn smaller than its own layout, at drawScale() (screenfit.h): every screen
// places its controls in its own pixels, and is brought down to the desktop once, as it
// first shows, type and geometry alike.
#include <QFont>
#include <QRect>
#include <QRectF>
#include <QStringList>

class FigureLabel;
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

// A rule between controls (a grid's line between its rows), placed as a control of its own, in
// front of the cells it parts: drawn smaller, a cell's edge rounded a pixel onto it never hides
// it, and it stays one pixel across. Drawn in the parent's text colour; clicks pass through.
QWidget* placeRule(QWidget* parent, const QRect& rect);
bool isRule(const QWidget* w);

// Where a figure label's glyphs fall in it as it is drawn. Drawn smaller, a figure label fits
// its text as at full size, in its own type in its own box, and draws that through the scale
// its type is drawn at (drawnTypeRatio): every figure keeps the type it has at full size.
QRectF shownInk(const FigureLabel* label);

// The shown controls of a screen that are not where their own rectangle says at drawScale(),
// or not in their own type at it, described: what a control moved, sized or given a type by
// hand past placeControl and setControlType leaves. Empty at full size.
QStringList controlsNotAsPlaced(const QWidget* screen);

// A type drawn smaller by a factor at a resolution of `dpi`.
QFont smallerType(const QFont& type, double factor, int dpi);
// How much smaller a type is drawn at drawScale(): the whole pixels of smallerType over the
// type's own (1 at full size). What a control drawing text through a painter scale uses, so
// that it keeps its glyphs' widths against its own box yet reads as large as its neighbours.
double drawnTypeRatio(const QFont& type, int dpi);
