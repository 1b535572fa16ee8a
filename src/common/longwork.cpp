#include "common/longwork.h"

#include "common/frmSplash.h"
#include "common/widgets.h"
#include "data/connection.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <future>
#include <system_error>
#include <thread>

#include <sqlite3.h>

namespace {

int g_running = 0;
constexpr int kSeenEveryMs = 100;
constexpr int kBarSteps = 10000;
// How often a watched statement looks at the clock, in steps of SQLite's machine, and how
// often it tells how far it has come.
constexpr int kWatchedOps = 1000;
constexpr int kToldEveryMs = 20;
std::function<bool(LongWork&)> g_hold;
std::atomic<bool> g_holding{false};

QWindow* windowOf(QObject* o) {
    if (auto* w = qobject_cast<QWindow*>(o)) return w;
    if (auto* w = qobject_cast<QWidget*>(o)) return w->window()->windowHandle();
    return nullptr;
}

// Drops the user's input while the work runs; a box the work opens gets its own, and the
// ordinary pointer while it is up. A window that offers キャンセル takes its input too, and
// Esc anywhere presses it.
class InputHold : public QObject {
public:
    InputHold() : m_modalBefore(QApplication::activeModalWidget()) {
        qApp->installEventFilter(this);
    }
    ~InputHold() override {
        for (int i = 0; i < m_boxesUp; ++i) QApplication::restoreOverrideCursor();
    }
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

    void offerCancel(frmSplash* window) { m_offering = window; }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        switch (ev->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease: {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != m_modalBefore && windowOf(obj) == modal->windowHandle())
                return false;
            if (m_offering && !m_offering->cmdESC->isHidden()) {
                if (windowOf(obj) == m_offering->windowHandle()) return false;
                if (ev->type() == QEvent::KeyPress &&
                    static_cast<QKeyEvent*>(ev)->key() == Qt::Key_Escape)
                    m_offering->cmdESC->click();
            }
            return true;
        }
        case QEvent::Show:
        case QEvent::Hide: {
            auto* w = qobject_cast<QWidget*>(obj);
            if (!w || !w->isWindow() || !w->isModal() || w == m_modalBefore) return false;
            if (ev->type() == QEvent::Show) {
                QApplication::setOverrideCursor(Qt::ArrowCursor);
                ++m_boxesUp;
            } else if (m_boxesUp > 0) {
                QApplication::restoreOverrideCursor();
                --m_boxesUp;
            }
            return false;
        }
        default: return false;
        }
    }

private:
    QPointer<QWidget> m_modalBefore;
    QPointer<frmSplash> m_offering;
    int m_boxesUp = 0;
};

// Notes that the work itself enabled or disabled the key it holds.
class KeyWatch : public QObject {
public:
    bool changed = false;

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::EnabledChange) changed = true;
        return false;
    }
};

bool onScreensThread() { return QThread::currentThread() == qApp->thread(); }

}  // namespace

bool longWorkRunning() { return g_running > 0; }

std::function<bool(LongWork&)> setLongWorkHold(std::function<bool(LongWork&)> hold) {
    g_holding = false;
    return std::exchange(g_hold, std::move(hold));
}

LongWork::LongWork(const QString& title, int showAfterMs, const HeldAction& held)
    : m_title(title), m_showAfterMs(showAfterMs), m_cancellable(held.cancellable) {
    ++g_running;
    m_busy = std::make_unique<BusyCursor>();
    m_inputHold = std::make_unique<InputHold>();
    m_opener = QApplication::activeModalWidget();
    if (!m_opener) m_opener = QApplication::activeWindow();
    if (held.key && held.key->isEnabled()) {
        m_key = held.key;
        held.key->setEnabled(false);
        m_keyWatch = std::make_unique<KeyWatch>();
        held.key->installEventFilter(m_keyWatch.get());
    }
    if (held.screen && held.screen->isVisible() && held.screen->updatesEnabled()) {
        // The screen stays on the desktop as it stands, its key drawn greyed first: nothing
        // of it is drawn again until the work is done (what the desktop asks for is the
        // picture already made).
        if (m_key) m_key->repaint();
        held.screen->setUpdatesEnabled(false);
        m_kept = held.screen;
    }
    m_started.start();
    // What a box closed just before covered is drawn again now, not after the work.
    QGuiApplication::sync();
    if (m_showAfterMs <= 0) showWindow();
    seeToWindows();
    if (held.db) m_watched = std::make_unique<WatchedStatements>(*this, *held.db);
}

LongWork::~LongWork() {
    m_watched.reset();
    // A key the work itself enabled or disabled stays as the work left it.
    const bool keyLeft = m_key && !static_cast<KeyWatch*>(m_keyWatch.get())->changed;
    m_inputHold.reset();
    if (m_window) m_window->unload();
    if (m_key) m_key->removeEventFilter(m_keyWatch.get());
    if (keyLeft) m_key->setEnabled(true);
    // The new result is drawn whole, at once.
    if (m_kept) updatesOnWhole(m_kept);
    m_busy.reset();
    g_holding = false;
    --g_running;
}

void LongWork::showWindow() {
    auto* w = new frmSplash;
    w->lblMsg1->setText(m_title);
    if (m_cancellable) {
        w->cmdESC->show();
        QObject::connect(w->cmdESC, &QPushButton::clicked, w, [this] { m_cancelled = true; });
        static_cast<InputHold*>(m_inputHold.get())->offerCancel(w);
    }
    // A window of its own would go under a modal dialog the desktop keeps on top; one
    // that belongs to the dialog goes above it.
    if (m_opener && m_opener->window()->windowHandle()) {
        w->winId();
        w->windowHandle()->setTransientParent(m_opener->window()->windowHandle());
    }
    w->showModeless();
    if (!w->isActiveWindow()) w->raise();
    // A window is drawn on the screen only once the desktop has put it there; until then
    // what the desktop sends goes through, the user's input waits.
    QElapsedTimer waited;
    waited.start();
    while (w->isVisible() && w->windowHandle() && !w->windowHandle()->isExposed() &&
           waited.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        if (!w->windowHandle()->isExposed()) QThread::msleep(5);
    }
    w->repaint();
    m_window = w;
    m_changed = true;
}

void LongWork::progress(qint64 done, qint64 total, const QString& what) {
    progress(done, total, what, QString());
}

void LongWork::progress(qint64 done, qint64 total, const QString& what, const QString& step) {
    bool reachedEnd = false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        reachedEnd = total > 0 && done >= total && !(m_total == total && m_done >= total);
        m_done = done;
        m_total = total;
        m_what = what;
        m_step = step;
        m_part = 0;
        m_changed = true;
    }
    // The end of the whole is drawn when it is reached: the last of the count is seen, and
    // a cancel pressed meanwhile still acts there.
    if (onScreensThread()) {
        if (reachedEnd)
            seeToWindows();
        else
            keepPainted();
    }
}

void LongWork::within(double part) {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_part = std::clamp(part, 0.0, 1.0);
        m_changed = true;
    }
    if (onScreensThread()) {
        keepPainted();
        return;
    }
    // A held test's step on a helper thread waits here, mid-statement, as a long one would.
    using namespace std::chrono_literals;
    while (g_holding) std::this_thread::sleep_for(2ms);
}

void LongWork::counted(qint64 done, const QString& what) {
    if (done % 1000 == 0) progress(0, 0, QStringLiteral("%1　%2件").arg(what).arg(done));
}

void LongWork::keepPainted() {
    const bool due = !m_window && m_showAfterMs > 0 && m_started.elapsed() >= m_showAfterMs;
    if (!due && m_sinceSeen.isValid() && m_sinceSeen.elapsed() < kSeenEveryMs) return;
    seeToWindows();
}

void LongWork::seeToWindows() {
    m_sinceSeen.start();
    if (g_hold) g_holding = g_hold(*this);
    if (!m_window && m_showAfterMs > 0 && m_started.elapsed() >= m_showAfterMs) showWindow();
    if (m_window) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_changed) {
                // In steps of a ten-thousandth, so that the bar moves within a step too.
                m_window->prgBar->setMaximum(kBarSteps);
                const double made = m_total > 0 ? (double(m_done) + m_part) / double(m_total) : 0.0;
                m_window->prgBar->setValue(int(std::clamp(made, 0.0, 1.0) * kBarSteps));
                m_window->lblNow->setText(m_total > 0 ? QString::number(m_done) : QString());
                m_window->lblTotal->setText(m_total > 0 ? QString::number(m_total) : QString());
                m_window->lblBar->setVisible(m_total > 0);
                m_window->lblMsg2->setText(m_what);
                m_window->lblStep->setText(m_step);
                m_changed = false;
            }
        }
        m_window->repaint();
        ++m_draws;
    }
    // What the desktop asks for: a window uncovered, one just closed over another.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void LongWork::beside(const std::function<void()>& step, const std::function<void()>& meanwhile) {
    std::future<void> running;
    try {
        running = std::async(std::launch::async, step);
    } catch (const std::system_error&) {
        step();  // no thread to be had: the step runs here, the windows as they are
        return;
    }
    using namespace std::chrono_literals;
    while (running.wait_for(20ms) != std::future_status::ready) {
        if (meanwhile) meanwhile();
        keepPainted();
    }
    running.get();
}

WatchedStatements::WatchedStatements(LongWork& work, Connection& db, const QString& what,
                                     qint64 pages)
    : m_work(work), m_db(db), m_what(what), m_pages(pages), m_onScreens(onScreensThread()) {
    m_firstRead = pagesRead(db);
    // A held test's statements are short: they are watched more closely.
    sqlite3_progress_handler(db.handle(), g_hold ? 10 : kWatchedOps, &WatchedStatements::called,
                             this);
}

WatchedStatements::~WatchedStatements() {
    sqlite3_progress_handler(m_db.handle(), 0, nullptr, nullptr);
}

int WatchedStatements::called(void* p) {
    auto* self = static_cast<WatchedStatements*>(p);
    if (!self->m_told.isValid() || self->m_told.elapsed() >= kToldEveryMs) {
        self->m_told.start();
        if (const qint64 all = self->m_pages; all > 0)
            self->m_work.progress(std::min(all, pagesRead(self->m_db) - self->m_firstRead), all,
                                  self->m_what);
        else if (self->m_onScreens)
            self->m_work.keepPainted();
    }
    using namespace std::chrono_literals;
    while (g_holding) {
        if (self->m_onScreens) self->m_work.keepPainted();
        std::this_thread::sleep_for(2ms);
    }
    return 0;
}
