#pragma once
// Widgets and helpers every screen shares.
#include "common/placement.h"

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRectF>
#include <QWidget>

#include <functional>

class QFontMetricsF;
class QPainter;
class QScrollBar;

// 15 twips to one pixel.
constexpr int twips(int tw) { return (tw + 7) / 15; }
// The font every screen is drawn in (scripts/setup installs it).
QFont programFont();
// A VB colour (&HBBGGRR) as a QColor.
QColor vbColor(quint32 bgr);

// A caption laid out in its box: broken into lines only where a reader would
// (captionbreak.h), and set slightly smaller when it does not fit its lines so.
// Only a word too long for the box even then breaks inside (brokenInWord).
// Line breaks in the text are kept.
struct CaptionLayout {
    QStringList lines;
    QFont font;
    bool brokenInWord = false;
};
CaptionLayout layOutCaption(const QString& text, const QFont& font, const QSize& box);
// Draws a caption laid out so, centred on its lines as the alignment says.
void drawCaption(QPainter& painter, const QRect& box, const CaptionLayout& layout,
                 Qt::Alignment align);

// Where a one-line text's glyphs fall when it is drawn in a box at an alignment (as
// QPainter::drawText places it): the box's own measure of whether a figure shows whole.
QRectF textInk(const QFontMetricsF& fm, const QRectF& box, Qt::Alignment align,
               const QString& text);
// The ink lies inside the box, but for the pixel a glyph's measured box may round out to.
bool inkInside(const QRectF& ink, const QRectF& box);

// The type a one-line text too wide for its box is drawn in (inkOf: where its glyphs fall
// in a type): its glyphs narrowed first, down to six tenths of their width with their
// height kept, as a narrow face of the type would be, then set smaller as well, down to a
// quarter of the size; a text too tall is set smaller first, just as far as its height
// needs. A name of fifty letters still reads in a cell of eight.
QFont fittedFont(const QFont& font, const QRectF& box,
                 const std::function<QRectF(const QFont&)>& inkOf);

// A label for a figure (an amount, a count, a share) or a name from the shop's lists in a
// narrow box: its one-line text shows whole, in the label's type narrowed and set down as
// far as the text needs to fit the label (fittedFont). A label that only sometimes holds
// such a text (a list row's click label) fits it only once setFitsText(true) asks it to.
class FigureLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    ~FigureLabel() override;
    // The type the text is drawn in now.
    QFont shownFont() const;
    void setFitsText(bool fits) {
        if (fits != m_fits) forgetFit();
        m_fits = fits;
    }
    bool fitsText() const { return m_fits; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The type found for the text and the text laid out in it, kept until the text, the
    // box, the alignment or the type changes: a board paints some two hundred labels, and
    // each type tried costs the text laid out. Laid out once, it is measured and drawn.
    struct Fitted;
    const Fitted* fitted() const;
    void forgetFit();
    QRectF room() const;
    bool m_fits = true;
    mutable Fitted* m_fitted = nullptr;
};

// A button whose caption is laid out by layOutCaption inside its width, as the
// fixed-width buttons of the shop's old screens were ("登録して戻　　る" shows as
// 登録して over 戻　　る).
class CaptionButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    // The caption as it is drawn.
    CaptionLayout captionLayout() const;
    QStringList captionLines() const { return captionLayout().lines; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect captionRect() const;
};

// A label whose text wraps into its lines the same way (a note, a heading).
class CaptionLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    CaptionLayout captionLayout() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Draws a widget that is never shown into an image thrown away, as a warm-up does: the
// fonts it uses are made (the labels' own, never a type fitted to a sample), its captions laid
// out and the glyphs of its texts drawn once.
void drawOffScreen(QWidget* widget);

// Writes once the picture a top-level widget's window (made, not shown yet) will be painted
// into: a fresh picture's memory is handed out page by page as the first paint touches it,
// a few milliseconds the first show would wait for. For a screen made ahead.
void makeWindowPictureAhead(QWidget* window);

// The screen of kind S made while the menu waits, for its next opening.
template <class S> class ScreenAhead {
public:
    bool held() const { return !m_screen.isNull(); }
    // Holds a screen made ahead (its controls placed, its window made, nothing read) and
    // writes its picture; a screen never taken goes with the program.
    void hold(S* screen) {
        makeWindowPictureAhead(screen);
        m_screen = screen;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, screen,
                         &QObject::deleteLater);
    }
    // The screen held, started by `start` (which reads what it shows), or a new screen
    // when none is held. A held screen that fails to start is deleted, as a new one that
    // failed to open would be, and the failure goes on.
    S* take(void (S::*start)()) {
        S* screen = m_screen.data();
        m_screen = nullptr;
        if (!screen) return new S;
        try {
            (screen->*start)();
        } catch (...) {
            delete screen;
            throw;
        }
        return screen;
    }

private:
    QPointer<S> m_screen;
};

// Draws each distinct character of the texts once in the font, into an image thrown away,
// at each of the four positions between two pixels that the glyph cache keeps apart (a
// character's place in a text falls on any of them): a warm-up's way of making the glyphs a
// screen will show, so that its first paint does not make them.
void drawGlyphsOffScreen(const QFont& font, const QStringList& texts);

// A bold button, named and placed; pointSize 0 keeps the screen's size. A screen's
// command row is a CommandRow (commandrow.h).
QPushButton* functionButton(QWidget* parent, const QString& name, const QString& caption,
                            const QRect& geometry, int pointSize = 0);

// A label of class L (QLabel, ClickLabel, ...) named and placed on its parent,
// vertically centred unless the alignment says otherwise; an empty name leaves it unnamed.
template <class L = QLabel>
L* placeLabel(QWidget* parent, const QString& name, const QRect& geometry,
              Qt::Alignment align = Qt::AlignLeft, const QString& text = {}) {
    auto* l = new L(parent);
    if (!name.isEmpty()) l->setObjectName(name);
    place(l, geometry);
    if (!(align & Qt::AlignVertical_Mask)) align |= Qt::AlignVCenter;
    l->setAlignment(align);
    if (!text.isEmpty()) l->setText(text);
    return l;
}

// A child never seen, over an area of its parent, that has Qt take the area for repaint in one
// piece before most of the controls in it change (a board's rows, a report's figures): each
// control's own update then falls inside an area already taken and costs nothing, where
// hundreds of them, each an area of its own, would be merged one by one and each looked
// over against the controls above it before the paint. A change of a few controls leaves it.
class RepaintSheet : public QWidget {
    Q_OBJECT
public:
    // Over `own`, in the parent's own pixels.
    RepaintSheet(QWidget* parent, const QRect& own);
    // The area taken for repaint; nothing while the window is not shown.
    void takeArea();
};

// Turns a widget's updates on again after setUpdatesEnabled(false), its whole area taken for
// repaint first: Qt turns its controls on one by one, each an area of its own to repaint,
// merged one by one (a report's thousand-odd labels). A control whose updates were turned off
// on its own stays off.
void updatesOnWhole(QWidget* held);

// An invisible widget that can hold the focus; calls onFocus when it gets it
// (with the reason, for the holders that tell Tab from Shift+Tab).
class FocusHolder : public QWidget {
    Q_OBJECT
public:
    explicit FocusHolder(QWidget* parent, std::function<void()> onFocus = {});
    FocusHolder(QWidget* parent, const QString& name, std::function<void(Qt::FocusReason)> onFocus);

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    std::function<void(Qt::FocusReason)> m_onFocus;
};

// A choice drawn as a caption label over a sunken companion label (lblKubomi).
// Pressing draws it pressed and sets gbPressed; releasing undoes both; releasing
// over the entry is a click. A chosen entry's companion is filled with its colour.
class LabelButton : public QLabel {
    Q_OBJECT
public:
    // The companion is created beside the caption, named companionName, same geometry.
    LabelButton(QWidget* parent, const QString& name, const QString& companionName,
                const QString& caption = QString());
    QLabel* companion() const { return m_companion; }
    void setChosen(bool chosen, const QColor& colour = vbColor(0xFFFF80));
    bool isChosen() const { return m_chosen; }
    void setVisible(bool visible) override;
    // The caption as it is drawn (layOutCaption).
    CaptionLayout captionLayout() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void drawPressed(bool pressed);
    QLabel* m_companion;
    bool m_chosen = false;
    bool m_down = false;
};

// The wheel rule of the list screens: the bar moves by delta / -120, rounded half
// to even, and only when the new value stays within its bounds. Answers the new value.
int wheelTarget(int value, int minimum, int maximum, int delta);
// Applies the rule to an enabled bar.
void mprcScrollWheel(QScrollBar* bar, int delta);

// Watches the wheel over a screen and scrolls the bar that barAt() names for the
// pointer position, in the screen's own pixels (nullptr: none). Deltas are gathered to whole
// notches, so the small steps of touchpads scroll too.
class WheelScroller : public QObject {
public:
    WheelScroller(QWidget* screen, std::function<QScrollBar*(const QPoint&)> barAt);

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    QWidget* m_screen;
    std::function<QScrollBar*(const QPoint&)> m_barAt;
    int m_pending = 0;
};

// The vertical bar of a list screen: the rows it names are redrawn by onChange,
// the wheel over the screen moves it by the rule above, and it never takes the focus.
QScrollBar* listScrollBar(QWidget* screen, const QString& name, const QRect& geometry, int minimum,
                          int maximum, int pageStep, std::function<void()> onChange);

// The hourglass while a long action runs.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Controls by name; an array element is "name_index" (lblNo_3).
QString controlName(const QString& name, int index = -1);

// Reaching for a control that is not there (a misspelt name, a screen that is not
// open, a control of another kind) is a fault of the program: it goes to the
// handler, which the tests make a failure. Without one a debug build stops at an
// assertion, and a release build at the shop logs it and goes on with nothing found.
using MissingControlHandler = std::function<void(const QString& problem)>;
void setMissingControlHandler(MissingControlHandler handler);
void reportMissingControl(const QWidget* screen, const QString& control, const char* problem);

template <class T = QWidget> T* ctl(const QWidget* screen, const QString& name, int index = -1) {
    T* found = screen ? screen->findChild<T*>(controlName(name, index)) : nullptr;
    if (!found) reportMissingControl(screen, controlName(name, index), "no such control");
    return found;
}
// The caption or text of a label, button or box; empty when there is no such control.
QString controlText(const QWidget* screen, const QString& name, int index = -1);
// Writes a dialog's answer into its opener's control; false when there is none.
bool setControlText(QWidget* screen, const QString& name, const QString& text, int index = -1);

class QLineEdit;

// The caret as the old boxes counted it: at the start of a selection.
int caretPosition(const QLineEdit* box);
bool caretAtStart(const QLineEdit* box);
bool caretAtEnd(const QLineEdit* box);
