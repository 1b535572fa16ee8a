#include "common/longwork.h"

#include "common/frmSplash.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <future>
#include <limits>
#include <system_error>

namespace {

int g_running = 0;
constexpr int kSeenEveryMs = 100;

QWindow* windowOf(QObject* o) {
    if (auto* w = qobject_cast<QWindow*>(o)) return w;
    if (auto* w = qobject_cast<QWidget*>(o)) return w->window()->windowHandle();
    return nullptr;
}

// Drops the user's input while the work runs; a box the work opens gets its own.
class InputHold : public QObject {
public:
    InputHold() : m_modalBefore(QApplication::activeModalWidget()) {
        qApp->installEventFilter(this);
    }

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
            return true;
        }
        default: return false;
        }
    }

private:
    QPointer<QWidget> m_modalBefore;
};

bool onScreensThread() { return QThread::currentThread() == qApp->thread(); }

int clampedInt(qint64 v) { return int(std::clamp<qint64>(v, 0, std::numeric_limits<int>::max())); }

}  // namespace

bool longWorkRunning() { return g_running > 0; }

LongWork::LongWork(const QString& title, int showAfterMs)
    : m_title(title), m_showAfterMs(showAfterMs) {
    ++g_running;
    m_inputHold = std::make_unique<InputHold>();
    m_opener = QApplication::activeModalWidget();
    if (!m_opener) m_opener = QApplication::activeWindow();
    m_started.start();
    // What a box closed just before covered is drawn again now, not after the work.
    QGuiApplication::sync();
    if (m_showAfterMs <= 0) showWindow();
    seeToWindows();
}

LongWork::~LongWork() {
    m_inputHold.reset();
    if (m_window) m_window->unload();
    --g_running;
}

void LongWork::showWindow() {
    auto* w = new frmSplash;
    w->lblMsg1->setText(m_title);
    // A window of its own would go under a modal dialog the desktop keeps on top; one
    // that belongs to the dialog goes above it.
    if (m_opener && m_opener->window()->windowHandle()) {
        w->winId();
        w->windowHandle()->setTransientParent(m_opener->window()->windowHandle());
    }
    w->showModeless();
    if (!w->isActiveWindow()) w->raise();
    w->redraw();
    m_window = w;
    m_changed = true;
}

void LongWork::progress(qint64 done, qint64 total, const QString& what) {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_done = done;
        m_total = total;
        m_what = what;
        m_changed = true;
    }
    if (onScreensThread()) keepPainted();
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
    if (!m_window && m_showAfterMs > 0 && m_started.elapsed() >= m_showAfterMs) showWindow();
    if (m_window) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_changed) {
                m_window->prgBar->setMaximum(std::max(1, clampedInt(m_total)));
                m_window->prgBar->setValue(
                    std::min(clampedInt(m_done), m_window->prgBar->maximum()));
                m_window->lblNow->setText(m_total > 0 ? QString::number(m_done) : QString());
                m_window->lblTotal->setText(m_total > 0 ? QString::number(m_total) : QString());
                m_window->lblBar->setVisible(m_total > 0);
                m_window->lblMsg2->setText(m_what);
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
