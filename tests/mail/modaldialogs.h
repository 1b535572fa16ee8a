#pragma once
// Drives each modal dialog by its name while it is open, and records the names.
#include "common/screen.h"

#include <QHash>
#include <QStringList>

#include <functional>

struct Dialogs {
    QStringList opened;
    QHash<QString, std::function<void(Screen*)>> drive;
    Dialogs() {
        m_previous = setModalHandler([this](Screen* s) {
            opened << s->objectName();
            if (const auto f = drive.value(s->objectName())) f(s);
            if (!s->isUnloaded()) s->leave();
        });
    }
    ~Dialogs() { setModalHandler(m_previous); }
    Dialogs(const Dialogs&) = delete;
    std::function<void(Screen*)> m_previous;
};
