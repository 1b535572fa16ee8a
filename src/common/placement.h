#pragma once
// How a screen places, sizes and types its controls: always in its own pixels and its own
// type, through the functions below and never through setGeometry, move, resize or setFont.
// The parent's PlacedLayout keeps each control's own rectangle, a control keeps its own type,
// and both are drawn at drawScale() (screenfit.h) whenever Qt lays the parent out, before or
// after the screen first shows alike. Nothing is scaled at a scale of 1.
#include <QFont>
#include <QHash>
#include <QLayout>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QStringList>

#include <memory>
#include <vector>

class FigureLabel;
class QWidget;

// Places a control at a rectangle in its parent's own pixels. A window is only sized.
void place(QWidget* control, const QRect& own);
inline void place(QWidget* control, int x, int y, int width, int height) {
    place(control, QRect(x, y, width, height));
}
// Moves a placed control's top, or its top left, keeping its size. A control never placed
// keeps the size Qt gives it (its text's), moved to that top left.
void placeTop(QWidget* control, int top);
void placeAt(QWidget* control, const QPoint& own);
inline void placeAt(QWidget* control, int x, int y) { placeAt(control, QPoint(x, y)); }
// A control's size in its own pixels, where it stands.
void placeSize(QWidget* control, const QSize& own);
inline void placeSize(QWidget* control, int width, int height) {
    placeSize(control, QSize(width, height));
}
// A window's (or a control's) size, fixed, in its own pixels.
void placeFixedSize(QWidget* widget, const QSize& own);
inline void placeFixedSize(QWidget* widget, int width, int height) {
    placeFixedSize(widget, QSize(width, height));
}
// A control's rectangle in its parent's own pixels as it was placed; a window's own size.
QRect placed(const QWidget* control);
// A follower is placed wherever its leader is, from now on (a caption's sunken companion).
void placeAlong(QWidget* follower, QWidget* leader);
// A control drawn pressed, one screen pixel right and down of where it is placed, or back.
void drawPressed(QWidget* control, bool pressed);

// Sets a control's own type, drawn at drawScale(); and that type, which is what a setting
// that keeps a control's look must store. A control given none has its parent's.
void setType(QWidget* control, const QFont& own);
QFont ownType(const QWidget* control);
// Whether a control's type is drawn at drawScale(): its own or its parent's is set. A
// control of a window never placed keeps the type Qt gives it.
bool hasOwnType(const QWidget* control);
// An own type as it is drawn, for what a screen hands type to that is no control (a chart's).
QFont drawnType(const QFont& own, int dpi);

// Places and types every control of a window (and the window's size) again at drawScale():
// what the screen base does as a screen shows.
void relayOut(QWidget* window);

// The work area of the desktop a widget is on, in the program's own pixels.
QSize ownWorkArea(const QWidget* widget);
// A size a screen draws itself (a photo at its zoom) in screen pixels.
QSizeF drawnSize(const QSizeF& own);
// A size drawn on the screen (a window the user sized) in the program's own pixels.
QSize ownSizeOf(const QSize& drawn);
// A point on the screen (the pointer's, from a window's corner) in the program's own pixels.
QPoint ownPointOf(const QPointF& drawn);
// The least size in the program's own pixels that, drawn, holds a size measured on the
// screen (a text's in its drawn type).
QSize ownSizeHolding(const QSize& drawn);

// A rule between controls (a grid's line between its rows), placed as a control of its own,
// in front of the cells it parts: drawn smaller, a cell's edge rounded a pixel onto it never
// hides it, and it stays one pixel across. Drawn in the parent's text colour; clicks pass.
QWidget* placeRule(QWidget* parent, const QRect& own);
bool isRule(const QWidget* w);

// Paints in a widget's own pixels: each coordinate rounded as a placed control's edge is,
// so what is painted meets the controls around it at every scale.
class OwnPainter : public QPainter {
public:
    explicit OwnPainter(QWidget* widget);
    // Where an own rectangle, line end or length is drawn.
    static QRect at(const QRect& own);
    static QPoint at(const QPoint& own);
    static int at(int own);
    void drawOwnLine(int x1, int y1, int x2, int y2);
    void drawOwnRect(const QRect& own);
    void fillOwnRect(const QRect& own, const QBrush& brush);
};

// Keeps the own rectangles of its parent's children and draws them at drawScale() whenever
// Qt lays the parent out. Made by place() on the first child placed; screens never make one.
// Each control is placed as its own rectangle says the moment it is placed, so a pass of Qt's
// (a child shown or hidden, a text changed) places again only what that pass can change: the
// controls sized to their text, the children never placed; all of them at a new scale.
class PlacedLayout : public QLayout {
public:
    explicit PlacedLayout(QWidget* parent);
    ~PlacedLayout() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

    struct Entry {
        QLayoutItem* item;
        QWidget* widget;
        QRect own;
        QWidget* leader = nullptr;  // placed wherever this one is
        bool sizedByQt = false;     // placed by its top left only
        bool pressed = false;
        bool fixed = false;  // its size fixed, as a window's can be
    };
    Entry* find(const QWidget* w) const { return m_byWidget.value(w, nullptr); }
    Entry& entryFor(QWidget* w);
    void apply(Entry& e);
    // Placed by its top left only, sized to its text, or by its own rectangle.
    void setSizedByQt(Entry& e, bool sizedByQt);
    // A follower placed wherever its leader is; and those of a leader.
    void follow(Entry& follower, QWidget* leader);
    const std::vector<Entry*>* followersOf(const QWidget* leader) const;
    // A child's own type, as the screen set it; none when it takes its parent's.
    const QFont* typeOf(const QWidget* w) const;
    void setTypeOf(const QWidget* w, const QFont& own);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeChildrenNeverPlaced();
    bool passNeeded() const;

    // Entries stay where they are made, so the widget's index can point at them: a screen
    // with hundreds of controls places each without a walk through the others.
    std::vector<std::unique_ptr<Entry>> m_entries;
    QHash<const QWidget*, Entry*> m_byWidget;
    QHash<const QWidget*, std::vector<Entry*>> m_followers;
    std::vector<Entry*> m_sizedByQt;
    QHash<const QObject*, QFont> m_types;
    double m_laidOutAt = 0;       // the scale the last whole pass drew at
    bool m_wholePassDue = true;   // an item Qt added, not placed yet
    bool m_childrenAdded = true;  // a child made since the children were last looked at
};

// Where a figure label's glyphs fall in it as it is drawn. Drawn smaller, a figure label fits
// its text as at full size, in its own type in its own box, and draws that through the scale
// its type is drawn at (drawnTypeRatio): every figure keeps the type it has at full size.
QRectF shownInk(const FigureLabel* label);

// The shown controls of a screen that are not where their own rectangle says at drawScale(),
// not in their own type at it, or placed by hand past place(), described. Empty at full size.
QStringList controlsNotAsPlaced(const QWidget* screen);

// A type drawn smaller by a factor at a resolution of `dpi`.
QFont smallerType(const QFont& type, double factor, int dpi);
// How much smaller a control's own type is drawn at drawScale(): the whole pixels of
// smallerType over the type's own (1 at full size, where the type is not even read, and for a
// control of no own type). What a control drawing text through a painter scale uses, so that
// it keeps its glyphs' widths against its own box yet reads as large as its neighbours.
double drawnTypeRatio(const QWidget* control);
