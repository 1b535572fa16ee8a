#pragma once
// The window system the program draws through. No widget header.
#include <QByteArray>

// The Qt platform to start with, from the environment's QT_QPA_PLATFORM, DISPLAY and
// WAYLAND_DISPLAY; empty leaves the choice to Qt. On a Wayland desktop that also runs an X
// server for older programs (XWayland, as GNOME's and KDE's do) the program draws through
// X: there every screen opens centred where the program puts it and every box over its
// screen, while a Wayland compositor places windows itself and GNOME's puts a box beside
// the screen that opened it. A platform the user named is kept.
QByteArray chosenPlatform(const QByteArray& qpaPlatform, const QByteArray& display,
                          const QByteArray& waylandDisplay);
