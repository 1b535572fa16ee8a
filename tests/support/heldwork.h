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
#include <QWidget>

#include <functional>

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

private:
    bool hold() {
        if (m_looked) return false;
        // First asked as the work begins.
        if (m_screen && m_began.isNull()) m_began = m_screen->grab().toImage();
        Screen* w = findScreen(QStringLiteral("frmSplash"));
        if (!w || !w->isVisible()) {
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
        if (m_screen && m_screen->grab().toImage() == m_began)
            seen << QStringLiteral("picture kept");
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
