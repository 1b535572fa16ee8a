#pragma once
// The screens the menu can open, by class name. Each subsystem registers its
// own screens from its registry.cpp; a name nobody registered opens nothing.
#include <QString>
#include <QStringList>

#include <functional>

class Screen;

using ScreenFactory = std::function<Screen*()>;

// Answers the factory it replaces (empty when none); an empty factory takes the
// name away, so a stand-in can put back what it replaced.
ScreenFactory registerScreen(const QString& name, ScreenFactory factory);
// A new screen of that class, or nullptr when there is none.
Screen* createScreen(const QString& name);
bool hasScreen(const QString& name);
// Every registered name, sorted.
QStringList registeredScreens();

// Work a screen's first opening in a process would otherwise wait for (its fonts made,
// its captions laid out), done once while the program is idle right after the menu is
// first painted. Registered by name: registering again replaces.
void registerWarmUp(const QString& name, std::function<void()> warm);
// A screen made ahead: `prepare` makes the next opening's screen while the program is
// idle, `open` takes it (or makes a new one); each opening queues the making of the next,
// for once the menu waits again.
void registerScreenMadeAhead(const QString& name, std::function<Screen*()> open,
                             std::function<void()> prepare);
// Whether some warm-up has not run yet.
bool warmUpsPending();
// Runs one warm-up not run yet (each once); answers whether others are left.
bool runNextWarmUp();
