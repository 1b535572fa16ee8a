#pragma once
// The screens the menu can open, by class name. Each subsystem registers its
// own screens from its registry.cpp; a name nobody registered opens nothing.
#include <QString>

#include <functional>

class Screen;

using ScreenFactory = std::function<Screen*()>;

void registerScreen(const QString& name, ScreenFactory factory);
// A new screen of that class, or nullptr when there is none.
Screen* createScreen(const QString& name);
bool hasScreen(const QString& name);
