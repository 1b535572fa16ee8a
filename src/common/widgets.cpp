#include "common/widgets.h"

#include "common/basTidewell.h"
#include "common/captionbreak.h"
#include "common/placement.h"
#include "common/vbformat.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBackingStore>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextEdit>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <cmath>
#include <set>
#include <vector>

QFont programFont() { return QFont(QStringLiteral("Noto Sans CJK JP"), 10); }

QColor vbColor(quint32 bgr) { return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff); }

// ---- buttons ----

// ---- CaptionButton ----

QRect CaptionButton::captionRect() const {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
}

// ---- captions ----

namespace {
// The smallest size a caption is set in before a word is broken: slightly smaller.
constexpr double kSmallest = 0.8;
constexpr double kStep = 0.5;

double sizeOf(const QFont& f) { return f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize(); }
QFont sized(QFont f, double size) {
    if (f.pointSizeF() > 0)
        f.setPointSizeF(size);
    else
        f.setPixelSize(qMax(1, int(size)));
    return f;
}
// The lines a box holds in a font; the last line's descent may reach into the border.
int linesIn(const QFontMetricsF& fm, int height) {
    return qMax(1, int((height + fm.descent()) / fm.lineSpacing()));
}
// One try at a size: fits when every paragraph keeps within the width and the lines.
CaptionLayout tryCaption(const QStringList& paragraphs, const QFont& font, const QSize& box,
                         bool last) {
    const QFontMetricsF fm(font);
    const auto width = [&fm](const QString& s) { return fm.horizontalAdvance(s); };
    const int room = linesIn(fm, box.height());
    CaptionLayout out{{}, font, false};
    // Most captions stand on the lines they were written on.
    if (paragraphs.size() <= room &&
        std::all_of(paragraphs.begin(), paragraphs.end(),
                    [&](const QString& p) { return width(p.trimmed()) <= box.width(); })) {
        for (const QString& p : paragraphs) out.lines << p.trimmed();
        return out;
    }
    int used = 0;
    bool fits = true;
    for (int i = 0; i < paragraphs.size(); ++i) {
        const int left = qMax(1, room - used - int(paragraphs.size() - 1 - i));
        CaptionFit fit = fitCaption(paragraphs[i], width, box.width(), last ? left : 0);
        used += int(fit.lines.size());
        fits = fits && fit.fits && fit.wordBreaks == 0;
        out.brokenInWord = out.brokenInWord || fit.wordBreaks > 0;
        out.lines << fit.lines;
    }
    if (!last && (!fits || used > room)) out.lines.clear();
    return out;
}

CaptionLayout layOutCaptionOnce(const QString& text, const QFont& font, const QSize& box) {
    const QStringList paragraphs = captionParagraphs(text);
    const double full = sizeOf(font);
    CaptionLayout found;
    fittedSize(full, full * kSmallest, kStep, [&](double size) {
        found = tryCaption(paragraphs, sized(font, size), box, false);
        return !found.lines.isEmpty();
    });
    if (!found.lines.isEmpty()) return found;
    return tryCaption(paragraphs, sized(font, full * kSmallest), box, true);
}
}  // namespace

CaptionLayout layOutCaption(const QString& text, const QFont& font, const QSize& box) {
    // A caption is laid out again at every paint (a hover, a press) and the same captions
    // stand on every opening of a screen: each is worked out once a process.
    static QHash<QString, CaptionLayout> known;
    QString key = text;
    key += QChar(0) + font.key() + QChar(0) + QString::number(box.width()) + QChar(u'x') +
           QString::number(box.height());
    if (const auto it = known.constFind(key); it != known.constEnd()) return *it;
    if (known.size() >= 4096) known.clear();
    const CaptionLayout l = layOutCaptionOnce(text, font, box);
    known.insert(key, l);
    return l;
}

void drawCaption(QPainter& painter, const QRect& box, const CaptionLayout& layout,
                 Qt::Alignment align) {
    painter.save();
    painter.setFont(layout.font);
    painter.drawText(box, int(align), layout.lines.join(QLatin1Char('\n')));
    painter.restore();
}

CaptionLayout CaptionButton::captionLayout() const {
    return layOutCaption(text(), font(), captionRect().size());
}

void CaptionButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    p.drawControl(QStyle::CE_PushButton, opt);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    drawCaption(p, captionRect(), captionLayout(), Qt::AlignCenter);
}

CaptionLayout CaptionLabel::captionLayout() const {
    return layOutCaption(text(), font(), contentsRect().size() - QSize(2 * margin(), 2 * margin()));
}

void CaptionLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawFrame(&p);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    drawCaption(p, box, captionLayout(), alignment());
}

// Where a line of text of that advance starts in its box, as QPainter::drawText puts it.
static double textLeft(const QRectF& box, Qt::Alignment align, double advance) {
    if (align & Qt::AlignRight) return box.right() - advance;
    if (align & Qt::AlignHCenter) return box.left() + (box.width() - advance) / 2;
    return box.left();
}

// textInk for a text whose advance is known.
static QRectF inkOfAdvance(const QFontMetricsF& fm, const QRectF& box, Qt::Alignment align,
                           const QString& text, double advance) {
    const double x = textLeft(box, align, advance);
    double y = box.top();
    if (align & Qt::AlignBottom)
        y = box.bottom() - fm.height();
    else if (align & Qt::AlignVCenter)
        y = box.top() + (box.height() - fm.height()) / 2;
    return fm.tightBoundingRect(text).translated(x, y + fm.ascent());
}

QRectF textInk(const QFontMetricsF& fm, const QRectF& box, Qt::Alignment align,
               const QString& text) {
    return inkOfAdvance(fm, box, align, text, fm.horizontalAdvance(text));
}

bool inkInside(const QRectF& ink, const QRectF& box) {
    // Glyph boxes are measured in whole pixels.
    return ink.isEmpty() || box.adjusted(-1, -1, 1, 1).contains(ink);
}

QFont fittedFont(const QFont& font, const QRectF& box,
                 const std::function<QRectF(const QFont&)>& inkOf) {
    QRectF ink = inkOf(font);
    const double full = font.pointSizeF();
    if (inkInside(ink, box) || full <= 0) return font;
    // Each type tried costs a font made: each search starts where the glyphs' measure says
    // the text fits and steps from there.
    const QRectF room = box.adjusted(-1, -1, 1, 1);  // as inkInside allows
    const auto down = [&](const QRectF& r) {
        return r.top() >= room.top() && r.bottom() <= room.bottom();
    };
    const auto quarter = [](double s) { return std::floor(s * 4 + 1e-9) / 4; };
    QFont f = font;
    const auto at = [&](double size, int stretch) {
        f = font;
        f.setPointSizeF(size);
        if (stretch != 100) f.setStretch(stretch);
        ink = inkOf(f);
        return ink;
    };
    // Too tall: the largest size whose glyphs' height the box holds.
    double size = full;
    if (!down(ink)) {
        size = std::max(full / 4, quarter(full * box.height() / std::max(1.0, ink.height())));
        while (!down(at(size, 100)) && size > full / 4) size -= 0.25;
        while (size + 0.25 < full && down(at(size + 0.25, 100))) size += 0.25;
        if (inkInside(at(size, 100), box)) return f;
    }
    // Too wide: narrowed by fives down to 60, the width going with the stretch.
    int stretch =
        std::clamp(int(std::floor(100 * box.width() / std::max(1.0, ink.width()) / 5)) * 5, 60, 95);
    if (inkInside(at(size, stretch), box)) {
        while (stretch < 95 && inkInside(at(size, stretch + 5), box)) stretch += 5;
        at(size, stretch);
        return f;
    }
    while (stretch > 60 && !inkInside(at(size, stretch - 5), box)) stretch -= 5;
    if (stretch > 60) return f;
    // Narrowed as far as it goes: smaller too, down to a quarter of the size.
    double smaller = std::max(full / 4, quarter(size * box.width() / std::max(1.0, ink.width())));
    while (smaller > full / 4 && !inkInside(at(smaller, 60), box)) smaller -= 0.25;
    while (smaller + 0.25 < size && inkInside(at(smaller + 0.25, 60), box)) smaller += 0.25;
    at(smaller, 60);
    return f;
}

struct FigureLabel::Fitted {
    // What it was found for.
    QString text;
    QRectF box;
    Qt::Alignment align;
    QFont base;
    // The type shown, and the text laid out in it on one line, as QPainter::drawText lays
    // it out: measured while the type is fitted, then drawn (by every label that shows the
    // same text in the same type and box size).
    QFont font;
    std::shared_ptr<const QTextLayout> layout;
};

namespace {

void layOutLine(QTextLayout& layout, const QString& text, const QFont& font) {
    layout.clearLayout();
    layout.setText(text);
    layout.setFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    layout.endLayout();
}

// textInk's measure with the advance taken from the text laid out in the type.
QRectF inkOfLine(const QTextLayout& layout, const QFontMetricsF& fm, const QRectF& box,
                 Qt::Alignment align, const QString& text) {
    return inkOfAdvance(fm, box, align, text, layout.lineAt(0).horizontalAdvance());
}

}  // namespace

FigureLabel::~FigureLabel() { delete m_fitted; }

void FigureLabel::forgetFit() {
    delete m_fitted;
    m_fitted = nullptr;
}

void FigureLabel::resizeEvent(QResizeEvent* event) {
    forgetFit();
    QLabel::resizeEvent(event);
}

void FigureLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ContentsRectChange)
        forgetFit();
    QLabel::changeEvent(event);
}

QRectF FigureLabel::room() const {
    return QRectF(contentsRect().adjusted(margin(), margin(), -margin(), -margin()));
}

namespace {
QRectF roomOf(const QLabel* l) {
    return QRectF(l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin()));
}

// A figure label's own type with every property of it its own. A label given no type has its
// window's as Qt made it, a type that claims none of its properties for itself (and equal to
// one that claims them all, so the fits found share it); a painter given that takes them all
// from the label's drawn type, and a figure drawn through the type's scale would come out
// smaller twice over, beside figures narrowed to fit (whose size is their own) and labels
// drawn in the drawn type.
QFont whole(QFont type) {
    type.setResolveMask(QFont::AllPropertiesResolved);
    return type;
}

// The room in the pixels the text is drawn in: its own type's.
QRectF ownRoom(const FigureLabel* l) {
    const double ratio = drawnTypeRatio(l);
    const QRectF drawn = roomOf(l);
    return ratio == 1.0 ? drawn : QRectF(drawn.topLeft() / ratio, drawn.size() / ratio);
}
}  // namespace

const FigureLabel::Fitted* FigureLabel::fitted() const {
    // Drawn smaller, the fit is the one the label has at its own size, in its own type and
    // its own box, so that every figure keeps the type it has beside its neighbours there.
    const bool scaled = drawnTypeRatio(this) != 1.0;
    const QFont base = scaled ? ownType(this) : font();
    const QString t = text();
    if (wordWrap() || t.isEmpty() || t.contains(QLatin1Char('\n')) || base.pointSizeF() <= 0)
        return nullptr;
    const QRectF box =
        scaled ? QRectF(QRect(QPoint(), placed(this).size())
                            .marginsRemoved(contentsMargins())
                            .adjusted(frameWidth() + margin(), frameWidth() + margin(),
                                      -frameWidth() - margin(), -frameWidth() - margin()))
               : room();
    const Qt::Alignment align = alignment();
    // The type is told by its change events; the text and the alignment have none.
    if (m_fitted && m_fitted->text == t && m_fitted->box == box && m_fitted->align == align &&
        m_fitted->base == base)
        return m_fitted;
    if (!m_fitted) m_fitted = new Fitted;
    Fitted& f = *m_fitted;
    f.text = t;
    f.box = box;
    f.align = align;
    f.base = base;
    // A board shows the same names and classes in boxes of one size row after row: a type
    // found for a text in a box of that size (where it stands does not change it) is found
    // and laid out once. A change of the program's fonts is rare enough to be met by
    // starting afresh when the table grows large.
    // Keyed by the type itself: its whole description as a text (QFont::key) would cost
    // more to make than the look-up saves, for every label of a board at each opening.
    struct Key {
        QFont base;
        QString text;
        QSizeF box;
        int align;
        bool fits;
        bool operator==(const Key& o) const {
            return text == o.text && box == o.box && align == o.align && fits == o.fits &&
                   base == o.base;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k, size_t seed = 0) const {
            return qHashMulti(seed, k.text, k.box.width(), k.box.height(), k.align, k.fits);
        }
    };
    struct Found {
        QFont font;
        std::shared_ptr<const QTextLayout> layout;
    };
    static std::unordered_map<Key, Found, KeyHash> found;
    const Key key{base, t, box.size(), int(align), m_fits};
    if (const auto it = found.find(key); it != found.end()) {
        f.font = it->second.font;
        f.layout = it->second.layout;
        return m_fitted;
    }
    // Each type tried is laid out once: measured, and drawn when it is the one found. A
    // label that does not fit its text keeps its type; its text is laid out once all the same.
    auto layout = std::make_shared<QTextLayout>();
    f.font = !m_fits ? base : fittedFont(base, box, [&](const QFont& g) {
        layOutLine(*layout, t, g);
        return inkOfLine(*layout, QFontMetricsF(g), box, align, t);
    });
    if (layout->lineCount() == 0 || layout->font() != f.font) layOutLine(*layout, t, f.font);
    f.layout = layout;
    if (found.size() >= 4096) found.clear();
    found.emplace(key, Found{f.font, f.layout});
    return m_fitted;
}

QFont FigureLabel::shownFont() const {
    const Fitted* f = fitted();
    if (drawnTypeRatio(this) == 1.0) return f ? f->font : font();
    return whole(f ? f->font : ownType(this));
}

QRectF shownInk(const FigureLabel* label) {
    const double ratio = drawnTypeRatio(label);
    const QRectF ink = textInk(QFontMetricsF(label->shownFont()), ownRoom(label),
                               label->alignment(), label->text());
    return ratio == 1.0 ? ink : QRectF(ink.topLeft() * ratio, ink.size() * ratio);
}

// The resolution a layout made without a paint device is made at, as Qt chooses it.
static int layoutDpi() {
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi)) return 96;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return qRound(screen->logicalDotsPerInchY());
    return 100;
}

// A plain one-line text in an enabled label without indent, picture or selection: there
// QLabel's own paint draws the text in its box as drawText does. Else QLabel paints it.
static bool paintedAsPlainText(const QLabel* l) {
    if (!l->isEnabled() || l->buddy() || !l->pixmap().isNull() || l->movie()) return false;
    if (l->textFormat() == Qt::RichText ||
        (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
        return false;
    if (l->textInteractionFlags() &
        (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable))
        return false;
    if (l->indent() > 0 || (l->indent() < 0 && l->frameWidth() > 0)) return false;
    return !l->text().isRightToLeft();
}

void FigureLabel::paintEvent(QPaintEvent* event) {
    // Nothing of its own to draw, its fill being the window's before the paint: a board's
    // bands, lines and empty cells are most of its labels.
    if (text().isEmpty() && frameShape() == QFrame::NoFrame && pixmap().isNull() && !movie() &&
        picture().isNull() && !testAttribute(Qt::WA_StyleSheet))
        return;
    if (const double ratio = drawnTypeRatio(this); ratio != 1.0) {
        // Drawn smaller: its own type through the one scale its type is drawn at, so that its
        // glyphs keep their widths against the box as they have them at full size.
        QPainter p(this);
        drawFrame(&p);
        p.setFont(shownFont());
        p.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        p.scale(ratio, ratio);
        p.drawText(ownRoom(this), int(alignment()), text());
        return;
    }
    const Fitted* f = fitted();
    const bool narrowed = f && f->font != font();
    if (!f || (!narrowed && !paintedAsPlainText(this))) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    // The layout is made at the screen's resolution: on a printer's page, or a picture of
    // another resolution, the text is laid out again for it, as before.
    const bool atLayoutResolution = p.paintEngine() &&
                                    p.paintEngine()->type() == QPaintEngine::Raster &&
                                    p.device()->logicalDpiY() == layoutDpi();
    if (!atLayoutResolution && !narrowed) {
        p.end();
        QLabel::paintEvent(event);
        return;
    }
    drawFrame(&p);
    QPalette::ColorGroup group = QPalette::Disabled;
    if (isEnabled()) group = narrowed || isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    p.setPen(palette().color(group, foregroundRole()));
    if (!atLayoutResolution) {
        p.setFont(f->font);
        p.drawText(f->box, int(f->align), text());
        return;
    }
    // The text laid out when its type was found, placed as QPainter::drawText places one line
    // in its box, and cut by the box where it would cut it.
    const QTextLine line = f->layout->lineAt(0);
    const QRectF& box = f->box;
    const auto across = [&](double width) {
        if (f->align & Qt::AlignRight) return box.width() - width;
        if (f->align & Qt::AlignHCenter) return (box.width() - width) / 2;
        return 0.0;
    };
    const double height = line.ascent() + line.descent();
    double down = 0;
    if (f->align & Qt::AlignBottom)
        down = box.height() - height;
    else if (f->align & Qt::AlignVCenter)
        down = (box.height() - height) / 2;
    const double natural = line.naturalTextWidth();
    if (!box.contains(QRectF(box.left() + across(natural), box.top() + down, natural, height)))
        p.setClipRect(box, Qt::IntersectClip);
    line.draw(&p, QPointF(box.left() + across(line.horizontalAdvance()), box.top() + down));
}

void drawOffScreen(QWidget* widget) {
    // At the size and in the type it will show in.
    if (widget->isWindow()) relayOut(widget);
    // In the labels' own type: a warm-up's sample text is wider than its cell, and a type
    // narrowed for it would be made instead.
    QList<FigureLabel*> fitting;
    for (auto* l : widget->findChildren<FigureLabel*>())
        if (l->fitsText()) {
            l->setFitsText(false);
            fitting << l;
        }
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    widget->render(&image);
    for (FigureLabel* l : fitting) l->setFitsText(true);
}

void makeWindowPictureAhead(QWidget* window) {
    QBackingStore* store = window->backingStore();
    if (!store) return;
    const QRect whole = window->rect();
    store->resize(whole.size());  // not a control: the window's picture
    store->beginPaint(whole);
    if (QPaintDevice* device = store->paintDevice()) {
        QPainter p(device);
        p.fillRect(whole, window->palette().window());
    }
    store->endPaint();
}

void drawGlyphsOffScreen(const QFont& font, const QStringList& texts) {
    std::set<char32_t> chars;
    for (const QString& t : texts)
        for (const char32_t c : t.toUcs4())
            if (c > 0x20) chars.insert(c);
    if (chars.empty()) return;
    constexpr int kPerLine = 32;
    QStringList lines;
    QList<char32_t> line;
    for (const char32_t c : chars) {
        line << c;
        if (line.size() == kPerLine) {
            lines << QString::fromUcs4(line.constData(), line.size());
            line.clear();
        }
    }
    if (!line.isEmpty()) lines << QString::fromUcs4(line.constData(), line.size());
    const QFontMetrics fm(font);
    int width = 0;
    for (const QString& l : lines) width = std::max(width, fm.horizontalAdvance(l));
    QImage image(width + 8, fm.height() + 4, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setFont(font);
    const int baseline = 2 + fm.ascent();
    for (const QString& l : lines)
        for (int quarter = 0; quarter < 4; ++quarter)
            p.drawText(QPointF(2 + quarter / 4.0, baseline), l);
}

QPushButton* functionButton(QWidget* parent, const QString& name, const QString& caption,
                            const QRect& geometry, int pointSize) {
    auto* b = new CaptionButton(caption, parent);
    b->setObjectName(name);
    place(b, geometry);
    QFont f = ownType(b);
    if (pointSize > 0) f.setPointSize(pointSize);
    f.setBold(true);
    setType(b, f);
    return b;
}

// ---- FocusHolder ----

FocusHolder::FocusHolder(QWidget* parent, std::function<void()> onFocus)
    : FocusHolder(parent, QString(), [f = std::move(onFocus)](Qt::FocusReason) {
          if (f) f();
      }) {}

FocusHolder::FocusHolder(QWidget* parent, const QString& name,
                         std::function<void(Qt::FocusReason)> onFocus)
    : QWidget(parent), m_onFocus(std::move(onFocus)) {
    if (!name.isEmpty()) setObjectName(name);
    setFocusPolicy(Qt::TabFocus);
    place(this, 0, 0, 0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FocusHolder::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (m_onFocus) m_onFocus(event->reason());
}

// ---- LabelButton ----

LabelButton::LabelButton(QWidget* parent, const QString& name, const QString& companionName,
                         const QString& caption)
    : QLabel(caption, parent), m_companion(new QLabel(parent)) {
    setObjectName(name);
    m_companion->setObjectName(companionName);
    m_companion->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_companion->setLineWidth(0);
    m_companion->setAutoFillBackground(false);
    setAlignment(Qt::AlignCenter);
    m_companion->stackUnder(this);
    placeAlong(m_companion, this);
}

void LabelButton::setVisible(bool visible) {
    QLabel::setVisible(visible);
    m_companion->setVisible(visible);
}

void LabelButton::setChosen(bool chosen, const QColor& colour) {
    m_chosen = chosen;
    m_companion->setAutoFillBackground(chosen);
    QPalette p = m_companion->palette();
    p.setColor(QPalette::Window, chosen ? colour : palette().color(QPalette::Button));
    m_companion->setPalette(p);
}

CaptionLayout LabelButton::captionLayout() const {
    return layOutCaption(text(), font(), contentsRect().size());
}

void LabelButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawFrame(&p);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    drawCaption(p, contentsRect(), captionLayout(), alignment());
}

void LabelButton::drawPressed(bool pressed) {
    m_companion->setLineWidth(pressed ? 1 : 0);
    // 10 twips right and down.
    ::drawPressed(this, pressed);
}

void LabelButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    m_down = true;
    gbPressed = true;
    drawPressed(true);
}

void LabelButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_down) return;
    m_down = false;
    gbPressed = false;
    drawPressed(false);
    if (rect().contains(event->position().toPoint())) emit clicked();
}

// ---- wheel ----

int wheelTarget(int value, int minimum, int maximum, int delta) {
    const int target = value + int(roundHalfEven(delta / -120.0));
    return target >= minimum && target <= maximum ? target : value;
}

void mprcScrollWheel(QScrollBar* bar, int delta) {
    if (!bar || !bar->isEnabled()) return;
    bar->setValue(wheelTarget(bar->value(), bar->minimum(), bar->maximum(), delta));
}

WheelScroller::WheelScroller(QWidget* screen, std::function<QScrollBar*(const QPoint&)> barAt)
    : QObject(screen), m_screen(screen), m_barAt(std::move(barAt)) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool WheelScroller::eventFilter(QObject* obj, QEvent* event) {
    if (event->type() != QEvent::Wheel) return false;
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w || w->window() != m_screen) return false;
    auto* we = static_cast<QWheelEvent*>(event);
    m_pending += we->angleDelta().y();
    const int notches = m_pending / 120;
    if (notches != 0) {
        m_pending -= notches * 120;
        // In the screen's own pixels, as its lists were placed.
        const QPointF drawn = m_screen->mapFromGlobal(we->globalPosition());
        mprcScrollWheel(m_barAt(ownPointOf(drawn)), notches * 120);
    }
    return true;
}

QScrollBar* listScrollBar(QWidget* screen, const QString& name, const QRect& geometry, int minimum,
                          int maximum, int pageStep, std::function<void()> onChange) {
    auto* bar = new QScrollBar(Qt::Vertical, screen);
    bar->setObjectName(name);
    if (geometry.isValid()) place(bar, geometry);
    bar->setRange(minimum, maximum);
    bar->setPageStep(pageStep);
    bar->setSingleStep(1);
    bar->setValue(minimum);
    bar->setFocusPolicy(Qt::NoFocus);
    QObject::connect(bar, &QScrollBar::valueChanged, screen, [f = std::move(onChange)] { f(); });
    new WheelScroller(screen, [bar](const QPoint&) { return bar; });
    return bar;
}

// ---- BusyCursor ----

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

// ---- controls by name ----

QString controlName(const QString& name, int index) {
    return index < 0 ? name : name + QLatin1Char('_') + QString::number(index);
}

namespace {
MissingControlHandler g_missingControl;
}

void setMissingControlHandler(MissingControlHandler handler) {
    g_missingControl = std::move(handler);
}

void reportMissingControl(const QWidget* screen, const QString& control, const char* problem) {
    const QString text = (screen ? screen->objectName() : QStringLiteral("(no screen)")) +
                         QLatin1Char('.') + control + QStringLiteral(": ") + QLatin1String(problem);
    if (g_missingControl) {
        g_missingControl(text);
        return;
    }
    Q_ASSERT_X(false, "reportMissingControl", qPrintable(text));
    qWarning("%s", qPrintable(text));
}

QString controlText(const QWidget* screen, const QString& name, int index) {
    QWidget* w = ctl(screen, name, index);
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
    if (w) reportMissingControl(screen, controlName(name, index), "holds no text");
    return {};
}

bool setControlText(QWidget* screen, const QString& name, const QString& text, int index) {
    QWidget* w = ctl(screen, name, index);
    if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        t->setPlainText(text);
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        t->setPlainText(text);
    else {
        if (w) reportMissingControl(screen, controlName(name, index), "holds no text");
        return false;
    }
    return true;
}

// ---- caret ----

int caretPosition(const QLineEdit* box) {
    return box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
}

bool caretAtStart(const QLineEdit* box) { return caretPosition(box) == 0; }

bool caretAtEnd(const QLineEdit* box) { return caretPosition(box) == box->text().size(); }

// ---- RepaintSheet ----

RepaintSheet::RepaintSheet(QWidget* parent, const QRect& own) : QWidget(parent) {
    place(this, own);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void RepaintSheet::takeArea() {
    // Hidden again at once: a child hidden gives its area back to the window's picture whole.
    if (!window()->isVisible()) return;
    show();
    hide();
}

void updatesOnWhole(QWidget* held) {
    // Its children held a moment longer, as Qt holds one turned off on its own: turned on once
    // the area is taken, their own repaints fall inside it.
    std::vector<QWidget*> children;
    for (QObject* o : held->children())
        if (auto* c = qobject_cast<QWidget*>(o);
            c && !c->isWindow() && !c->testAttribute(Qt::WA_ForceUpdatesDisabled)) {
            c->setAttribute(Qt::WA_ForceUpdatesDisabled);
            children.push_back(c);
        }
    held->setUpdatesEnabled(true);
    if (held->isVisible()) RepaintSheet(held, QRect(QPoint(), placed(held).size())).takeArea();
    for (QWidget* c : children) c->setUpdatesEnabled(true);
}
