#pragma once
// Long work held as a long one on a large shop's file would be: every statement the work
// watches waits where it is until the progress window has shown (however long this machine
// takes to show it), then the screens are looked at once, as the user sees them then.
#include "common/longwork.h"
#include "common/screen.h"
#include "common/widgets.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <functional>

// A window's picture as the desktop shows it: what was last drawn of it.
inline QImage shownPicture(QWidget* window) {
    return window->screen()->grabWindow(window->winId()).toImage();
}

class HeldWork {
public:
    // A screen's action held (screen and its key): the look notes whether the key is greyed
    // and whether the screen shows the picture it had when the work began. look, called once
    // on the screens' thread while the window shows and the work holds, adds what it sees.
    explicit HeldWork(QWidget* screen = nullptr, QWidget* key = nullptr,
                      std::function<void(QStringList& seen)> look = {})
        : m_screen(screen), m_key(key), m_look(std::move(look)) {
        m_clock.start();
        m_before = setLongWorkHold([this](LongWork&) { return hold(); });
    }
    explicit HeldWork(std::function<void(QStringList& seen)> look)
        : HeldWork(nullptr, nullptr, std::move(look)) {}
    ~HeldWork() { setLongWorkHold(m_before); }
    HeldWork(const HeldWork&) = delete;
    HeldWork& operator=(const HeldWork&) = delete;

    // "shown <title> <line>", "busy pointer" when it is, "key greyed", "picture kept", then
    // what look saw.
    QStringList seen;
    // When set, the look waits for the window to say it under the title: a later step of
    // the work, whose watched statements hold until then.
    QString line;

private:
    bool hold() {
        if (m_looked) return false;
        // First asked as the work begins.
        if (m_screen && m_began.isNull()) m_began = shownPicture(m_screen);
        Screen* w = findScreen(QStringLiteral("frmSplash"));
        if (!w || !w->isVisible() ||
            (!line.isEmpty() && controlText(w, QStringLiteral("lblMsg2")) != line)) {
            if (m_clock.elapsed() < 60000) return true;
            seen << QStringLiteral("no window");
            m_looked = true;
            return false;
        }
        m_looked = true;
        seen << QStringLiteral("shown %1 %2")
                    .arg(controlText(w, QStringLiteral("lblMsg1")),
                         controlText(w, QStringLiteral("lblMsg2")));
        if (const QCursor* c = QApplication::overrideCursor(); c && c->shape() == Qt::WaitCursor)
            seen << QStringLiteral("busy pointer");
        if (m_key && !m_key->isEnabled()) seen << QStringLiteral("key greyed");
        if (m_screen && shownPicture(m_screen) == m_began) seen << QStringLiteral("picture kept");
        if (m_look) m_look(seen);
        return false;
    }

    QWidget* m_screen;
    QWidget* m_key;
    std::function<void(QStringList&)> m_look;
    std::function<bool(LongWork&)> m_before;
    QElapsedTimer m_clock;
    QImage m_began;
    bool m_looked = false;
};

// The progress window's bar looked at every fiftieth of a second while it lives: the
// largest value seen while the window's line under the title was line (10000 is a step's
// end). waitUntilMoved, for a step that holds on the work's own thread, waits until the
// bar has left 0 there (false when it did not within the time).
class BarLook {
public:
    explicit BarLook(const QString& line) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, line] {
            auto* s = findScreen(QStringLiteral("frmSplash"));
            auto* bar = s ? s->findChild<QProgressBar*>(QStringLiteral("prgBar")) : nullptr;
            if (bar && controlText(s, QStringLiteral("lblMsg2")) == line)
                largest = std::max(largest.load(), bar->value());
        });
        m_timer.start();
    }
    bool waitUntilMoved(int timeoutMs = 60000) const {
        QElapsedTimer waited;
        waited.start();
        while (largest == 0 && waited.elapsed() < timeoutMs) QThread::msleep(5);
        return largest > 0;
    }
    std::atomic<int> largest{0};

private:
    QTimer m_timer;
};

// 表示 (F1) of a report screen pressed while its work holds: what HeldWork saw, and the key.
inline QStringList heldDisplay(QWidget* screen) {
    HeldWork held(screen, screen->findChild<QWidget*>(QStringLiteral("cmdF1")));
    QTest::keyClick(screen, Qt::Key_F1);
    return held.seen;
}
// What it sees of a report's gathering.
inline const QStringList kHeldDisplay{QStringLiteral("shown データ集計中．．． "),
                                      QStringLiteral("busy pointer"), QStringLiteral("key greyed"),
                                      QStringLiteral("picture kept")};
