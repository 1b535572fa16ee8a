/*
 * Keeps two process-wide tables, one of screen factories and one of warm-ups. createScreen runs
 * the factory under a name; runNextWarmUp takes one warm-up out of its table and runs it. A screen
 * made ahead links the two: its factory opens the screen, then queues the preparation again.
 */
#include "common/screenregistry.h"

#include "common/screen.h"

#include <QHash>

#include <exception>
#include <utility>

namespace {
// Built at first use, so registrations made during static initialisation still find a table.
QHash<QString, ScreenFactory>& factories() {
    static QHash<QString, ScreenFactory> table;
    return table;
}
QHash<QString, std::function<void()>>& warmUps() {
    static QHash<QString, std::function<void()>> table;
    return table;
}
}  // namespace

ScreenFactory registerScreen(const QString& name, ScreenFactory factory) {
    ScreenFactory previous = factories().take(name);
    if (factory) factories().insert(name, std::move(factory));
    return previous;
}

Screen* createScreen(const QString& name) {
    const auto it = factories().constFind(name);
    if (it == factories().constEnd()) return nullptr;
    Screen* s = it.value()();
    // A name the factory set itself is kept.
    if (s && s->objectName().isEmpty()) s->setObjectName(name);
    return s;
}

bool hasScreen(const QString& name) { return factories().contains(name); }

QStringList registeredScreens() {
    QStringList names = factories().keys();
    names.sort();
    return names;
}

void registerWarmUp(const QString& name, std::function<void()> warm) {
    if (warm) warmUps().insert(name, std::move(warm));
}

void registerScreenMadeAhead(const QString& name, std::function<Screen*()> open,
                             std::function<void()> prepare) {
    const QString making = name + QStringLiteral(".prepared");
    // prepare is copied here because the last line moves it away, and copied again at each
    // opening.
    registerScreen(name, [making, open = std::move(open), prepare] {
        Screen* screen = open();
        registerWarmUp(making, prepare);
        return screen;
    });
    registerWarmUp(making, std::move(prepare));
}

bool warmUpsPending() { return !warmUps().isEmpty(); }

bool runNextWarmUp() {
    if (warmUps().isEmpty()) return false;
    const auto it = warmUps().begin();
    // Copied and erased before the call: a warm-up may register others, which can invalidate the
    // iterator.
    const std::function<void()> warm = it.value();
    warmUps().erase(it);
    // Work done ahead of time only: what a warm-up could not do, the opening does and
    // tells as it would anyway.
    try {
        warm();
    } catch (const std::exception&) {
    }
    return !warmUps().isEmpty();
}
