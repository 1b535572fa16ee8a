#include "common/screen.h"

#include "common/basTidewell.h"
#include "common/placement.h"
#include "common/longwork.h"
#include "common/screenhelpers.h"
#include "common/screenregistry.h"
#include "common/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <functional>
#include <iterator>
#include <utility>

namespace {
std::function<void(Screen*)> g_modalHandler;
QPointer<Screen> g_menu;

// The menu is due back: the screen that hid it has unloaded, and the menu shows once its
// activation is done, unless that opened the next screen that hides it.
bool g_menuDue = false;

QPointer<QObject> g_warmingFor;  // the menu whose idle time runs the warm-ups
// After the menu's first paint: long enough for the window to be on the screen whole, well
// before anyone has found a key to click.
constexpr int kWarmUpDelayMs = 100;

void warmUpWhenIdle(QObject* menu, int delayMs) {
    g_warmingFor = menu;
    QTimer::singleShot(delayMs, menu, [menu] {
        // Work the user waits for is no idle time.
        if (longWorkRunning()) return warmUpWhenIdle(menu, kWarmUpDelayMs);
        if (runNextWarmUp())
            warmUpWhenIdle(menu, 0);
        else
            g_warmingFor = nullptr;
    });
}

// A window the desktop stacks and composites: a screen, a box, a dialog. A popup list, a
// menu or a tooltip the program draws over its screen past the desktop.
bool stackedWindow(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return w->isWindow() && type != Qt::Popup && type != Qt::ToolTip &&
           !w->windowFlags().testFlag(Qt::X11BypassWindowManagerHint);
}

// When a window of ours comes or goes, every window of ours still shown is drawn again whole
// a little later, and again after that. A compositing desktop (GNOME's on X11) may take a
// drawing made while it still shows the window above, or while it brings a window in, as
// drawn and keep the picture it had: the result after a progress window, a screen after a
// dialog over it closed. Drawn again once the desktop has taken the change, the screen shows
// what it holds. The later passes are for a desktop slowed by a busy machine. A popup's
// coming and going is the program's own drawing: it starts no passes.
class UncoveredRedraw : public QObject {
public:
    static constexpr int kAfterMs[] = {100, 400, 1200};

    UncoveredRedraw() {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && stackedWindow(w)) w->update();
            if (++m_pass < int(std::size(kAfterMs)))
                m_timer.start(kAfterMs[m_pass] - kAfterMs[m_pass - 1]);
        });
    }
    void windowChanged() {
        m_pass = 0;
        m_timer.start(kAfterMs[0]);
    }

private:
    QTimer m_timer;
    int m_pass = 0;
};
}  // namespace

// Watches the whole program's key and focus events once, for every screen.
class ScreenManager : public QObject {
public:
    static ScreenManager& instance() {
        static ScreenManager* m = [] {
            auto* s = new ScreenManager;
            QCoreApplication::instance()->installEventFilter(s);
            return s;
        }();
        return *m;
    }

    QList<QPointer<Screen>> stack;
    UncoveredRedraw redraw;

    void push(Screen* s) {
        stack.removeAll(s);
        stack.append(s);
    }

    void remove(Screen* s) {
        const bool wasTop = !stack.isEmpty() && stack.last() == s;
        stack.removeAll(s);
        stack.removeAll(nullptr);
        if (wasTop && !stack.isEmpty()) {
            Screen* top = stack.last();
            if (top->isVisible() || (top == g_menu && g_menuDue)) emit top->activated();
        }
    }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        switch (ev->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            auto* w = qobject_cast<QWidget*>(obj);
            if (!w) break;
            auto* screen = qobject_cast<Screen*>(w->window());
            if (!screen) break;
            auto* ke = static_cast<QKeyEvent*>(ev);
            const int key = ke->key();
            const bool fkey = key == Qt::Key_Escape || (key >= Qt::Key_F1 && key <= Qt::Key_F11);
            if (fkey && ke->modifiers() == Qt::NoModifier) {
                if (ev->type() == QEvent::ShortcutOverride) {
                    // Keeps text boxes from taking Esc for themselves.
                    ke->accept();
                    return true;
                }
                screen->functionKey(key);
                return true;
            }
            if (ev->type() == QEvent::KeyPress && screen->previewKey(ke)) return true;
            if (ev->type() == QEvent::KeyPress && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
                if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isEnabled()) {
                    b->click();
                    return true;
                }
            }
            break;
        }
        case QEvent::FocusIn: {
            if (auto* le = qobject_cast<QLineEdit*>(obj);
                le && !le->property("keepsCaret").toBool()) {
                le->selectAll();
                // A click places the caret after the focus arrives; select again then.
                if (static_cast<QFocusEvent*>(ev)->reason() == Qt::MouseFocusReason)
                    QTimer::singleShot(0, le, [le] {
                        if (le->hasFocus()) le->selectAll();
                    });
            }
            break;
        }
        case QEvent::Show:
        case QEvent::Hide:
            if (auto* w = qobject_cast<QWidget*>(obj); w && stackedWindow(w))
                redraw.windowChanged();
            break;
        case QEvent::Paint:
            // Once the menu is on the screen, what the screens opened from it would make
            // at their first opening is made while the program waits for the user.
            // One at a time, so that a click between them is not kept waiting for all; tied
            // to the menu: a menu gone before the program was idle takes them along.
            if (obj == g_menu && !g_warmingFor && warmUpsPending())
                warmUpWhenIdle(g_menu, kWarmUpDelayMs);
            break;
        default: break;
        }
        return false;
    }
};

Screen::Screen(QWidget* parent) : QWidget(parent, Qt::Window) {
    ScreenManager::instance();
    m_focus1 = new FocusHolder(this);
    m_focus1->setObjectName(QStringLiteral("PicFocus1"));
}

Screen::~Screen() { ScreenManager::instance().stack.removeAll(this); }

bool Screen::isActive(const QAbstractButton* b) {
    return b && b->isEnabled() && !b->text().trimmed().isEmpty();
}

bool Screen::functionKey(int key) {
    const QString name = key == Qt::Key_Escape ? QStringLiteral("cmdESC")
                                               : QStringLiteral("cmdF%1").arg(key - Qt::Key_F1 + 1);
    auto* b = findChild<QAbstractButton*>(name);
    if (!isActive(b)) return false;
    b->click();
    return true;
}

void Screen::showModeless() {
    if (!m_focus2) {
        // Last in the tab order: hands the focus back to the first holder.
        // Screens whose lists scroll give the name PicFocus2 to a holder of their own.
        const bool taken =
            findChild<QWidget*>(QStringLiteral("PicFocus2"), Qt::FindDirectChildrenOnly);
        m_focus2 = new FocusHolder(
            this, taken ? QStringLiteral("PicFocusEnd") : QStringLiteral("PicFocus2"),
            [this](Qt::FocusReason) { m_focus1->setFocus(Qt::TabFocusReason); });
    }
    ScreenManager::instance().push(this);
    // Every screen opens in the middle of the visible desktop, whatever the window
    // manager (or none) would have done, drawn as small as the desktop needs.
    if (!m_shown) {
        relayOut(this);
        gfunCenterForm(this);
    }
    show();
    if (m_hidesMenu && g_menu && g_menu != this) {
        g_menuDue = false;
        g_menu->hide();
    }
    activateWindow();
    m_shown = true;
    emit activated();
}

void Screen::showModal() {
    setWindowModality(Qt::ApplicationModal);
    showModeless();
    if (m_unloaded) return;
    if (g_modalHandler) {
        g_modalHandler(this);
        // A handler that left the dialog open: close it so the opener goes on.
        if (!m_unloaded) leave();
        return;
    }
    QEventLoop loop;
    connect(this, &Screen::unloaded, &loop, &QEventLoop::quit);
    loop.exec();
}

bool Screen::unload() {
    if (m_unloaded) return true;
    close();
    return m_unloaded;
}

bool Screen::leave() {
    const bool before = gbCanUnload;
    gbCanUnload = true;
    const bool closed = unload();
    gbCanUnload = before;
    return closed;
}

void Screen::closeEvent(QCloseEvent* event) {
    if (event->spontaneous() || (m_checksCanUnload && !gbCanUnload) || !queryUnload()) {
        event->ignore();
        return;
    }
    event->accept();
    m_unloaded = true;
    // The menu comes back after its activation (a jump to the next screen), not before: shown
    // and hidden again at once, the desktop may map it after the hide, over that screen.
    const bool bringsMenuBack = m_hidesMenu && g_menu && g_menu != this;
    if (bringsMenuBack) g_menuDue = true;
    emit unloaded();
    ScreenManager::instance().remove(this);
    if (bringsMenuBack && g_menuDue) {
        g_menuDue = false;
        if (g_menu) g_menu->show();
    }
    deleteLater();
}

void setMenuScreen(Screen* menu) { g_menu = menu; }

Screen* menuScreen() { return g_menu; }

QList<Screen*> openScreens() {
    QList<Screen*> out;
    for (const auto& s : ScreenManager::instance().stack)
        if (s) out.append(s);
    return out;
}

Screen* findScreen(const QString& name) {
    for (Screen* s : openScreens())
        if (s->objectName() == name && !s->isUnloaded()) return s;
    return nullptr;
}

QWidget* activeScreen() {
    const QList<Screen*> open = openScreens();
    // The menu due back counts as shown: a box of its activation opens over it.
    for (auto s = open.rbegin(); s != open.rend(); ++s)
        if (((*s)->isVisible() || (*s == g_menu && g_menuDue)) && !(*s)->isUnloaded()) return *s;
    QWidget* active = QApplication::activeWindow();
    return active && active->isVisible() ? active : nullptr;
}

std::function<void(Screen*)> setModalHandler(std::function<void(Screen*)> handler) {
    return std::exchange(g_modalHandler, std::move(handler));
}
