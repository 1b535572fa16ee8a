#pragma once
// What an X desktop says about its screen, read before the program's application object is
// made, turned into what Qt's own screen object would say on it: the work area in Qt's
// pixels and Qt's pixel ratio. No widget header.
#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

// What the X server holds: its monitors (RandR's active ones), the first four values of the
// root window's _NET_WORKAREA, its resources (RESOURCE_MANAGER) and the desktop settings'
// Xft/DPI (XSETTINGS, in 1024ths of a dot per inch).
struct XDesktopFacts {
    QList<QRect> monitors;
    std::optional<QRect> workArea;
    QByteArray resources;
    std::optional<int> settingsDpi;
};

// The dots per inch the desktop asks text to be drawn at (Xft.dpi: as xrdb writes it, a
// fraction rounded), 0 when it names none.
int resourceDpi(const QByteArray& resources);

// An integer setting of an XSETTINGS block (its property's bytes) by name.
std::optional<int> xsettingsInteger(const QByteArray& block, const QByteArray& name);

struct DesktopMeasure {
    QSize workArea;    // the primary screen's work area in Qt's pixels
    double scale = 1;  // Qt's pixel ratio on it, the user's QT_SCALE_FACTOR included
};
// As Qt 6.4's X platform and its high-DPI scaling measure the primary screen: the work area
// on the screen, the ratio from the desktop's dots per inch (never below one) times the
// user's factor. Empty where the X server shows other than one monitor: Qt's own reading
// of several is not repeated here.
std::optional<DesktopMeasure> measureXDesktop(const XDesktopFacts& facts, double userFactor);
