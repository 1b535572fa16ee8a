#include "common/drawsmaller.h"

#include "common/screenfit.h"
#include "common/widgets.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

QFont smallerType(const QFont& type, double factor, int dpi) {
    if (factor == 1.0) return type;
    QFont out = type;
    // Whole pixels, rounded down from the whole pixels Qt draws the type in at full size (the
    // nearest to its points): so the type is drawn no larger against its box than there.
    if (type.pointSizeF() > 0) {
        const double full = std::max(1L, std::lround(type.pointSizeF() * dpi / 72.0));
        const double pixels = std::floor(full * factor + 1e-6);
        out.setPointSizeF(std::max(1.0, pixels) * 72.0 / dpi);
    } else if (type.pixelSize() > 0) {
        out.setPixelSize(std::max(1, int(std::floor(type.pixelSize() * factor + 1e-6))));
    }
    return out;
}

double drawnTypeRatio(const QFont& type, int dpi) {
    const double factor = drawScale();
    if (factor == 1.0) return 1.0;
    // Qt draws a type in whole pixels, the nearest to its points.
    const auto pixels = [dpi](const QFont& f) {
        return f.pixelSize() > 0 ? double(f.pixelSize())
                                 : double(std::max(1L, std::lround(f.pointSizeF() * dpi / 72.0)));
    };
    return pixels(smallerType(type, factor, dpi)) / pixels(type);
}

namespace {

constexpr char kRule[] = "lumisaloRule";

class RuleLine : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), palette().color(QPalette::WindowText));
    }
};

}  // namespace

QWidget* placeRule(QWidget* parent, const QRect& rect) {
    auto* rule = new RuleLine(parent);
    rule->setProperty(kRule, true);
    rule->setAttribute(Qt::WA_TransparentForMouseEvents);
    rule->setGeometry(rect);
    rule->raise();
    return rule;
}

bool isRule(const QWidget* w) { return w->property(kRule).toBool(); }

namespace {

// The rectangle a control was placed at, in its screen's own pixels.
constexpr char kPlaced[] = "lumisaloPlaced";
// A widget's type as its screen set it, once it has been brought down.
constexpr char kType[] = "lumisaloType";
// A widget whose size Qt gives it (placed by its top left only).
constexpr char kSizedByQt[] = "lumisaloSizedByQt";

// Whether a widget's children are placed by the screen's code, not by the widget itself.
bool placesNoChildrenOfItsOwn(const QWidget* w) {
    return !w->layout() && !w->inherits("QAbstractScrollArea") &&
           !w->inherits("QAbstractSpinBox") && !w->inherits("QComboBox") &&
           !w->inherits("QCalendarWidget") && !w->inherits("QAbstractSlider") &&
           !w->inherits("QTabWidget") && !w->inherits("QStackedWidget") &&
           !w->inherits("QSplitter") && !w->inherits("QDialogButtonBox");
}

// Limits first: a fixed size would hold the control at its old one. The rectangle by value:
// a widget's own geometry() changes as its limits do.
void bringDown(QWidget* w, const QRect rect, double factor) {
    const QRect to = scaledRect(rect, factor);
    const QSize min = w->minimumSize(), max = w->maximumSize();
    const auto limit = [&](int was, int size, int placed) {
        if (was == 0 || was == QWIDGETSIZE_MAX) return was;
        return was == size ? placed : scaledLength(was, factor);
    };
    if (!min.isNull() || max != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) {
        w->setMinimumSize(limit(min.width(), rect.width(), to.width()),
                          limit(min.height(), rect.height(), to.height()));
        w->setMaximumSize(limit(max.width(), rect.width(), to.width()),
                          limit(max.height(), rect.height(), to.height()));
    }
    w->setProperty(kPlaced, rect);
    // A window keeps its place on the desktop; only its size is the screen's.
    if (w->isWindow())
        w->resize(to.size());
    else
        w->setGeometry(to);
}

void bringChildrenDown(QWidget* parent, double factor) {
    if (!placesNoChildrenOfItsOwn(parent)) return;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
        if (!w->property(kPlaced).isValid()) {
            if (w->testAttribute(Qt::WA_Resized)) {
                bringDown(w, w->geometry(), factor);
            } else {
                // Never sized: Qt sizes it to its text as it shows, in the smaller type.
                w->setProperty(kPlaced, w->geometry());
                w->setProperty(kSizedByQt, true);
                if (w->testAttribute(Qt::WA_Moved))
                    w->move(scaledRect(w->geometry(), factor).topLeft());
            }
        }
        bringChildrenDown(w, factor);
    }
}

// Every widget's type as the screen set it, read before any is changed: a widget whose
// type is its own (set in code, bold or of a size) gets its own brought down, the others
// inherit the smaller type from above.
void collectTypes(QWidget* w, QList<std::pair<QPointer<QWidget>, QFont>>& types) {
    if (!w->property(kType).isValid()) types.append({w, w->font()});
    for (QObject* o : w->children())
        if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow()) collectTypes(c, types);
}

void bringTypeDown(QWidget* screen, double factor) {
    QList<std::pair<QPointer<QWidget>, QFont>> types;
    collectTypes(screen, types);
    for (const auto& [w, type] : types) {
        if (!w) continue;
        w->setProperty(kType, type);
        if (w == screen || w->testAttribute(Qt::WA_SetFont))
            w->setFont(smallerType(type, factor, w->logicalDpiY()));
    }
}

}  // namespace

void drawSmaller(QWidget* screen) {
    const double factor = drawScale();
    if (factor == 1.0) return;
    if (!screen->property(kPlaced).isValid())
        bringDown(screen, QRect(QPoint(), screen->size()), factor);
    bringChildrenDown(screen, factor);
    bringTypeDown(screen, factor);
}

void placeControl(QWidget* control, const QRect& rect) {
    const double factor = drawScale();
    if (factor == 1.0) {
        control->setGeometry(rect);
        return;
    }
    if (!control->property(kPlaced).isValid()) {
        bringDown(control, rect, factor);
        return;
    }
    control->setProperty(kPlaced, rect);
    control->setGeometry(scaledRect(rect, factor));
}

void placeControlTop(QWidget* control, int top) {
    QRect at = placedGeometry(control);
    at.moveTop(top);
    placeControl(control, at);
}

void setControlType(QWidget* control, const QFont& type) {
    if (drawScale() == 1.0) {
        control->setFont(type);
        return;
    }
    control->setProperty(kType, type);
    control->setFont(smallerType(type, drawScale(), control->logicalDpiY()));
}

QFont placedType(const QWidget* control) {
    const QVariant type = control->property(kType);
    return type.isValid() ? type.value<QFont>() : control->font();
}

QRect placedGeometry(const QWidget* control) {
    const QVariant placed = control->property(kPlaced);
    return placed.isValid() ? placed.toRect() : control->geometry();
}

QStringList controlsNotAsPlaced(const QWidget* screen) {
    const double factor = drawScale();
    if (factor == 1.0) return {};
    QStringList out;
    const auto name = [](const QWidget* w) {
        return QStringLiteral("%1 (%2)").arg(w->objectName(), w->metaObject()->className());
    };
    const auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    for (const QWidget* w : screen->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(screen)) continue;
        if (const QVariant placed = w->property(kPlaced); placed.isValid()) {
            const QRect to = scaledRect(placed.toRect(), factor);
            const bool at =
                w->property(kSizedByQt).toBool() ? w->pos() == to.topLeft() : w->geometry() == to;
            if (!at)
                out << QStringLiteral("%1 at %2, placed at %3 (%4 drawn)")
                           .arg(name(w), text(w->geometry()), text(placed.toRect()), text(to));
        }
        // Qt's own widgets set the type of their insides themselves.
        bool qtsOwn = false;
        for (const QWidget* p = w; p && p != screen; p = p->parentWidget())
            qtsOwn = qtsOwn || p->objectName().startsWith(QLatin1String("qt_")) ||
                     !placesNoChildrenOfItsOwn(p->parentWidget());
        // A style sheet sets its widget's type itself.
        qtsOwn = qtsOwn || !w->styleSheet().isEmpty();
        if (const QVariant type = w->property(kType); type.isValid() && !qtsOwn) {
            const QFont own = type.value<QFont>();
            const QFont drawn = smallerType(own, factor, w->logicalDpiY());
            if (w->font().pointSizeF() != drawn.pointSizeF() ||
                w->font().pixelSize() != drawn.pixelSize())
                out << QStringLiteral("%1 in %2 pt, its own %3 pt drawn at %4 pt")
                           .arg(name(w))
                           .arg(w->font().pointSizeF())
                           .arg(own.pointSizeF())
                           .arg(drawn.pointSizeF());
        }
    }
    return out;
}
