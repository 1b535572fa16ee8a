#include "common/placement.h"

#include "common/ownshot.h"
#include "common/screenfit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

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

double drawnTypeRatio(const QWidget* control) {
    // At full size no type is read: a paint of the board asks it of every label.
    const double factor = drawScale();
    if (factor == 1.0 || !hasOwnType(control)) return 1.0;
    const QFont type = ownType(control);
    const int dpi = control->logicalDpiY();
    // Qt draws a type in whole pixels, the nearest to its points.
    const auto pixels = [dpi](const QFont& f) {
        return f.pixelSize() > 0 ? double(f.pixelSize())
                                 : double(std::max(1L, std::lround(f.pointSizeF() * dpi / 72.0)));
    };
    return pixels(smallerType(type, factor, dpi)) / pixels(type);
}

QFont drawnType(const QFont& own, int dpi) { return smallerType(own, drawScale(), dpi); }

namespace {

// A window's own type and size, and whether its size is fixed (a window is in no layout); the
// own type of a child of a widget that places its children itself. A placed control's are
// kept in its parent's PlacedLayout.
constexpr char kType[] = "lumisaloType";
constexpr char kOwnSize[] = "lumisaloOwnSize";
constexpr char kFixed[] = "lumisaloFixed";

PlacedLayout* placedLayout(const QWidget* parent) {
    return parent ? dynamic_cast<PlacedLayout*>(parent->layout()) : nullptr;
}

PlacedLayout* layoutFor(QWidget* parent) {
    if (!parent) return nullptr;
    if (PlacedLayout* l = placedLayout(parent)) return l;
    if (parent->layout()) return nullptr;
    return new PlacedLayout(parent);
}

// The layout that keeps a control's own type and place: its parent's, when a PlacedLayout.
PlacedLayout* keeperOf(const QWidget* w) {
    return w->isWindow() ? nullptr : placedLayout(w->parentWidget());
}

// A type kept as a property, read only where one was ever set: a lookup by name goes through
// every property of the widget's classes.
std::optional<QFont> typeProperty(const QWidget* w) {
    if (w->dynamicPropertyNames().isEmpty()) return std::nullopt;
    const QVariant v = w->property(kType);
    return v.isValid() ? std::optional<QFont>(v.value<QFont>()) : std::nullopt;
}

// A widget's own type as the screen set it, wherever it is kept.
std::optional<QFont> ownTypeHere(const QWidget* w) {
    if (const PlacedLayout* l = keeperOf(w)) {
        const QFont* type = l->typeOf(w);
        return type ? std::optional<QFont>(*type) : std::nullopt;
    }
    return typeProperty(w);
}

QSize drawnSizeOf(const QSize& own) { return scaledRect(QRect(QPoint(), own), drawScale()).size(); }

void sizeWindow(QWidget* w) {
    const QSize own = w->property(kOwnSize).toSize();
    const QSize to = drawnSizeOf(own);
    if (w->property(kFixed).toBool())
        w->setFixedSize(to);
    else if (w->size() != to)
        w->resize(to);
}

void applyType(QWidget* w, const QFont& own) {
    // The resolution is asked only when drawn smaller: each ask goes to the widget's screen.
    const double factor = drawScale();
    const QFont drawn = factor == 1.0 ? own : smallerType(own, factor, w->logicalDpiY());
    if (!w->testAttribute(Qt::WA_SetFont) || !(w->font() == drawn) ||
        w->font().pointSizeF() != drawn.pointSizeF())
        w->setFont(drawn);
}

void applyType(QWidget* w) {
    if (const std::optional<QFont> own = ownTypeHere(w)) applyType(w, *own);
}

class RuleLine : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), palette().color(QPalette::WindowText));
    }
};

}  // namespace

// ---- PlacedLayout ----

PlacedLayout::PlacedLayout(QWidget* parent) : QLayout(parent) {
    // The parent's own size is its placer's to say, never the layout's.
    setSizeConstraint(QLayout::SetNoConstraint);
    setContentsMargins(0, 0, 0, 0);
    // The types the parent's children were given before it had a layout are kept here now.
    for (QObject* o : parent->children())
        if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow())
            if (const std::optional<QFont> type = typeProperty(c)) {
                m_types.insert(c, *type);
                c->setProperty(kType, QVariant());
            }
    parent->installEventFilter(this);
}

PlacedLayout::~PlacedLayout() {
    for (const auto& e : m_entries) delete e->item;
}

bool PlacedLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent()) {
        if (event->type() == QEvent::ChildAdded) {
            if (static_cast<QChildEvent*>(event)->child()->isWidgetType()) m_childrenAdded = true;
        } else if (event->type() == QEvent::ChildRemoved) {
            m_types.remove(static_cast<QChildEvent*>(event)->child());
        }
    }
    return false;
}

void PlacedLayout::addItem(QLayoutItem* item) {
    m_entries.push_back(std::make_unique<Entry>(Entry{item, item->widget(), item->geometry()}));
    if (QWidget* w = item->widget()) m_byWidget.insert(w, m_entries.back().get());
    m_wholePassDue = true;
    invalidate();
}

QLayoutItem* PlacedLayout::itemAt(int index) const {
    return index >= 0 && index < int(m_entries.size()) ? m_entries[size_t(index)]->item : nullptr;
}

QLayoutItem* PlacedLayout::takeAt(int index) {
    if (index < 0 || index >= int(m_entries.size())) return nullptr;
    Entry* e = m_entries[size_t(index)].get();
    QLayoutItem* item = e->item;
    if (e->leader) {
        std::vector<Entry*>& others = m_followers[e->leader];
        others.erase(std::remove(others.begin(), others.end(), e), others.end());
        if (others.empty()) m_followers.remove(e->leader);
    }
    if (const auto led = m_followers.constFind(e->widget); led != m_followers.cend()) {
        for (Entry* f : *led) f->leader = nullptr;
        m_followers.erase(led);
    }
    setSizedByQt(*e, false);
    m_byWidget.remove(e->widget);
    m_entries.erase(m_entries.begin() + index);
    return item;
}

int PlacedLayout::count() const { return int(m_entries.size()); }

QSize PlacedLayout::sizeHint() const {
    QRect all;
    for (const auto& e : m_entries) all |= scaledRect(e->own, drawScale());
    return all.size();
}

QSize PlacedLayout::minimumSize() const { return {0, 0}; }

bool PlacedLayout::passNeeded() const {
    if (m_wholePassDue || m_childrenAdded || m_laidOutAt != drawScale()) return true;
    // A control sized to its text follows its text while it shows.
    return std::any_of(m_sizedByQt.begin(), m_sizedByQt.end(),
                       [](const Entry* e) { return !e->widget->isHidden(); });
}

void PlacedLayout::invalidate() {
    // Qt asks for a pass whenever a child is shown or hidden or its text changes; the own
    // rectangles are drawn as they are placed, so only what a pass could change asks for it.
    if (passNeeded()) QLayout::invalidate();
}

void PlacedLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    if (m_wholePassDue || m_laidOutAt != drawScale()) {
        m_wholePassDue = false;
        m_laidOutAt = drawScale();
        for (const auto& e : m_entries) apply(*e);
    } else {
        // By index: a control's move may have the screen place another.
        for (size_t i = 0; i < m_sizedByQt.size(); ++i) apply(*m_sizedByQt[i]);
    }
    if (m_childrenAdded) placeChildrenNeverPlaced();
}

void PlacedLayout::placeChildrenNeverPlaced() {
    m_childrenAdded = false;
    // A child never placed, moved nor sized stands at the corner, sized to its contents as
    // Qt sizes it in a parent with no layout.
    if (QWidget* parent = parentWidget())
        for (QObject* o : parent->children())
            if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow() &&
                                                     !c->testAttribute(Qt::WA_Resized) &&
                                                     !c->testAttribute(Qt::WA_Moved) && !find(c)) {
                Entry& e = entryFor(c);
                e.own = QRect();
                setSizedByQt(e, true);
                apply(e);
            }
}

PlacedLayout::Entry& PlacedLayout::entryFor(QWidget* w) {
    if (Entry* e = find(w)) return *e;
    m_entries.push_back(std::make_unique<Entry>(Entry{new QWidgetItem(w), w, w->geometry()}));
    m_byWidget.insert(w, m_entries.back().get());
    return *m_entries.back();
}

void PlacedLayout::setSizedByQt(Entry& e, bool sizedByQt) {
    if (e.sizedByQt == sizedByQt) return;
    e.sizedByQt = sizedByQt;
    if (sizedByQt)
        m_sizedByQt.push_back(&e);
    else
        m_sizedByQt.erase(std::remove(m_sizedByQt.begin(), m_sizedByQt.end(), &e),
                          m_sizedByQt.end());
}

void PlacedLayout::follow(Entry& follower, QWidget* leader) {
    if (follower.leader == leader) return;
    if (follower.leader) {
        std::vector<Entry*>& others = m_followers[follower.leader];
        others.erase(std::remove(others.begin(), others.end(), &follower), others.end());
    }
    follower.leader = leader;
    if (leader) m_followers[leader].push_back(&follower);
}

const std::vector<PlacedLayout::Entry*>* PlacedLayout::followersOf(const QWidget* leader) const {
    if (m_followers.isEmpty()) return nullptr;
    const auto it = m_followers.constFind(leader);
    return it == m_followers.cend() ? nullptr : &*it;
}

const QFont* PlacedLayout::typeOf(const QWidget* w) const {
    const auto it = m_types.constFind(w);
    return it == m_types.cend() ? nullptr : &*it;
}

void PlacedLayout::setTypeOf(const QWidget* w, const QFont& own) { m_types.insert(w, own); }

void PlacedLayout::apply(Entry& e) {
    QWidget* w = e.widget;
    if (!w) return;
    QRect to = scaledRect(e.own, drawScale());
    if (e.pressed) to.translate(1, 1);
    if (e.sizedByQt) {
        // Sized to its text, as Qt sizes a control no one sized.
        const QRect sized(to.topLeft(), w->sizeHint().expandedTo(QSize(0, 0)));
        if (w->geometry() != sized) w->setGeometry(sized);
        return;
    }
    if (e.fixed && (w->minimumSize() != to.size() || w->maximumSize() != to.size()))
        w->setFixedSize(to.size());
    if (w->geometry() != to) w->setGeometry(to);
}

// ---- placing ----

namespace {
void placeIn(QWidget* control, const QRect& own, bool fixed) {
    PlacedLayout* l = layoutFor(control->parentWidget());
    if (!l) {
        // A child of a widget that lays out its children itself.
        control->setGeometry(scaledRect(own, drawScale()));
        return;
    }
    PlacedLayout::Entry& e = l->entryFor(control);
    e.own = own;
    e.fixed = e.fixed || fixed;
    l->setSizedByQt(e, false);
    l->apply(e);
    if (const std::vector<PlacedLayout::Entry*>* followers = l->followersOf(control))
        for (PlacedLayout::Entry* f : *followers) {
            f->own = own;
            l->apply(*f);
        }
}
}  // namespace

void place(QWidget* control, const QRect& own) {
    if (control->isWindow()) {
        control->setProperty(kOwnSize, own.size());
        sizeWindow(control);
        return;
    }
    placeIn(control, own, false);
}

QRect placed(const QWidget* control) {
    if (control->isWindow()) {
        const QVariant own = control->property(kOwnSize);
        return QRect(QPoint(), own.isValid() ? own.toSize() : control->size());
    }
    if (PlacedLayout* l = placedLayout(control->parentWidget()))
        if (const PlacedLayout::Entry* e = l->find(control)) return e->own;
    return control->geometry();
}

void placeTop(QWidget* control, int top) {
    QRect at = placed(control);
    PlacedLayout* l = placedLayout(control->parentWidget());
    if (const PlacedLayout::Entry* e = l ? l->find(control) : nullptr; e && e->sizedByQt) {
        placeAt(control, QPoint(at.left(), top));
        return;
    }
    at.moveTop(top);
    place(control, at);
}

void placeAt(QWidget* control, const QPoint& own) {
    if (control->isWindow()) return;
    PlacedLayout* l = layoutFor(control->parentWidget());
    if (!l) {
        control->move(scaledRect(QRect(own, QSize(1, 1)), drawScale()).topLeft());
        return;
    }
    const bool known = l->find(control) != nullptr;
    PlacedLayout::Entry& e = l->entryFor(control);
    if (!known) l->setSizedByQt(e, !control->testAttribute(Qt::WA_Resized));
    e.own.moveTopLeft(own);
    l->apply(e);
}

void placeSize(QWidget* control, const QSize& own) {
    place(control, QRect(placed(control).topLeft(), own));
}

void placeFixedSize(QWidget* widget, const QSize& own) {
    if (widget->isWindow()) {
        widget->setProperty(kFixed, true);
        widget->setProperty(kOwnSize, own);
        sizeWindow(widget);
        return;
    }
    placeIn(widget, QRect(placed(widget).topLeft(), own), true);
}

void placeAlong(QWidget* follower, QWidget* leader) {
    PlacedLayout* l = layoutFor(follower->parentWidget());
    if (!l) return;
    PlacedLayout::Entry& e = l->entryFor(follower);
    l->follow(e, leader);
    e.own = placed(leader);
    l->apply(e);
}

void drawPressed(QWidget* control, bool pressed) {
    PlacedLayout* l = placedLayout(control->parentWidget());
    if (PlacedLayout::Entry* e = l ? l->find(control) : nullptr) {
        e->pressed = pressed;
        l->apply(*e);
    }
}

void setType(QWidget* control, const QFont& own) {
    if (PlacedLayout* l = keeperOf(control))
        l->setTypeOf(control, own);
    else
        control->setProperty(kType, own);
    applyType(control, own);
}

namespace {
// The nearest own type up to the window: a control given none takes its parent's.
std::optional<QFont> ownTypeOf(const QWidget* control) {
    for (const QWidget* w = control; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (std::optional<QFont> type = ownTypeHere(w)) return type;
    return std::nullopt;
}
}  // namespace

QFont ownType(const QWidget* control) {
    std::optional<QFont> type = ownTypeOf(control);
    return type ? *type : control->font();
}

bool hasOwnType(const QWidget* control) { return ownTypeOf(control).has_value(); }

namespace {
void relayOutControls(QWidget* window) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow()) continue;
        if (PlacedLayout* l = placedLayout(w->parentWidget())) {
            if (const QFont* type = l->typeOf(w)) applyType(w, *type);
            if (PlacedLayout::Entry* e = l->find(w)) l->apply(*e);
        } else {
            applyType(w);
        }
    }
}
}  // namespace

void relayOut(QWidget* window) {
    // The window's type as it was made is its own, for its children to take smaller.
    if (!window->property(kType).isValid() && drawScale() != 1.0)
        window->setProperty(kType, window->font());
    applyType(window);
    if (window->property(kOwnSize).isValid()) sizeWindow(window);
    relayOutControls(window);
}

namespace {
// A window's controls laid out and typed at a factor, and what Qt's own widgets were asked
// to lay out (a chart's plot) laid out now too. The window keeps the size the desktop knows.
void controlsDrawnAt(QWidget* window, double factor) {
    if (factor != drawScale()) {
        if (!window->property(kType).isValid()) window->setProperty(kType, window->font());
        setDrawScale(factor);
        applyType(window);
        relayOutControls(window);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}
}  // namespace

void whileAtOwnSize(QWidget* window, const std::function<void()>& work) {
    const double scale = drawScale();
    controlsDrawnAt(window, 1.0);
    const auto back = qScopeGuard([&] {
        if (scale != 1.0) controlsDrawnAt(window, scale);
    });
    work();
}

QImage grabAtOwnSize(QWidget* window, const std::function<QRect()>& own) {
    if (drawScale() == 1.0) return window->grab(own()).toImage();
    // What the window paints is only its controls, so the picture needs no window sized.
    QImage shot;
    whileAtOwnSize(window, [&] {
        const QRect rect = own();
        if (rect.isEmpty()) return;
        QPixmap pixmap(rect.size() * window->devicePixelRatio());
        pixmap.setDevicePixelRatio(window->devicePixelRatio());
        pixmap.fill(window->palette().color(window->backgroundRole()));
        window->render(&pixmap, QPoint(), QRegion(rect));
        shot = pixmap.toImage();
    });
    return shot;
}

QSize ownWorkArea(const QWidget* widget) {
    const QScreen* s = widget->screen();
    const QSize area = s ? s->availableGeometry().size() : QSize(1024, 768);
    return (QSizeF(area) / drawScale()).toSize();
}

QSizeF drawnSize(const QSizeF& own) { return own * drawScale(); }

QSize ownSizeOf(const QSize& drawn) {
    return drawScale() == 1.0 ? drawn : (QSizeF(drawn) / drawScale()).toSize();
}

QPoint ownPointOf(const QPointF& drawn) { return (drawn / drawScale()).toPoint(); }

QSize ownSizeHolding(const QSize& drawn) {
    const double factor = drawScale();
    if (factor == 1.0) return drawn;
    const auto own = [factor](int d) { return int(std::ceil(d / factor - 1e-6)); };
    return {own(drawn.width()), own(drawn.height())};
}

// ---- rules and painting ----

QWidget* placeRule(QWidget* parent, const QRect& own) {
    auto* rule = new RuleLine(parent);
    rule->setAttribute(Qt::WA_TransparentForMouseEvents);
    place(rule, own);
    rule->raise();
    return rule;
}

bool isRule(const QWidget* w) { return dynamic_cast<const RuleLine*>(w) != nullptr; }

OwnPainter::OwnPainter(QWidget* widget) : QPainter(widget) {}

QRect OwnPainter::at(const QRect& own) { return scaledRect(own, drawScale()); }

QPoint OwnPainter::at(const QPoint& own) { return {at(own.x()), at(own.y())}; }

int OwnPainter::at(int own) { return drawnPixels(own); }

void OwnPainter::drawOwnLine(int x1, int y1, int x2, int y2) {
    drawLine(at(x1), at(y1), at(x2), at(y2));
}

void OwnPainter::drawOwnRect(const QRect& own) { drawRect(at(own)); }

void OwnPainter::fillOwnRect(const QRect& own, const QBrush& brush) { fillRect(at(own), brush); }

// ---- the check ----

namespace {
// Whether a widget's children are placed by the screen's code, not by the widget itself.
bool placesNoChildrenOfItsOwn(const QWidget* w) {
    if (placedLayout(w)) return true;
    return !w->layout() && !w->inherits("QAbstractScrollArea") &&
           !w->inherits("QAbstractSpinBox") && !w->inherits("QComboBox") &&
           !w->inherits("QCalendarWidget") && !w->inherits("QAbstractSlider") &&
           !w->inherits("QTabWidget") && !w->inherits("QStackedWidget") &&
           !w->inherits("QSplitter") && !w->inherits("QDialogButtonBox");
}
}  // namespace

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
    // Qt's own widgets place and type their insides themselves: a widget is theirs when it or
    // a parent below the screen is named by Qt or sits in a widget that places its children.
    // Kept by widget, since the check runs at every repaint of a screen of a thousand controls.
    QHash<const QWidget*, bool> qtsOwnSeen;
    const std::function<bool(const QWidget*)> qtsOwn = [&](const QWidget* w) {
        if (!w || w == screen) return false;
        if (const auto seen = qtsOwnSeen.constFind(w); seen != qtsOwnSeen.cend()) return *seen;
        const bool own = w->objectName().startsWith(QLatin1String("qt_")) ||
                         !placesNoChildrenOfItsOwn(w->parentWidget()) || qtsOwn(w->parentWidget());
        qtsOwnSeen.insert(w, own);
        return own;
    };
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(screen)) continue;
        if (qtsOwn(w)) continue;
        if (PlacedLayout* l = placedLayout(w->parentWidget()); l && l->find(w)) {
            const PlacedLayout::Entry& e = *l->find(w);
            QRect to = scaledRect(e.own, factor);
            if (e.pressed) to.translate(1, 1);
            const bool at = e.sizedByQt ? w->pos() == to.topLeft() : w->geometry() == to;
            if (!at)
                out << QStringLiteral("%1 at %2, placed at %3 (%4 drawn)")
                           .arg(name(w), text(w->geometry()), text(e.own), text(to));
        } else if (w->testAttribute(Qt::WA_Moved) || w->testAttribute(Qt::WA_Resized)) {
            out << QStringLiteral("%1 at %2, placed by hand").arg(name(w), text(w->geometry()));
        }
        // A style sheet sets its widget's type itself.
        if (!w->styleSheet().isEmpty()) continue;
        if (const std::optional<QFont> type = ownTypeHere(w)) {
            const QFont own = *type;
            const QFont drawn = smallerType(own, factor, w->logicalDpiY());
            if (w->font().pointSizeF() != drawn.pointSizeF() ||
                w->font().pixelSize() != drawn.pixelSize())
                out << QStringLiteral("%1 in %2 pt, its own %3 pt drawn at %4 pt")
                           .arg(name(w))
                           .arg(w->font().pointSizeF())
                           .arg(own.pointSizeF())
                           .arg(drawn.pointSizeF());
        } else if (w->testAttribute(Qt::WA_SetFont)) {
            out << QStringLiteral("%1 given a type by hand").arg(name(w));
        }
    }
    return out;
}
