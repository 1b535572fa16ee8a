#include "app/desktopfit.h"

#include "common/screenfit.h"

#include <QGuiApplication>
#include <QScreen>

#include <vector>

void fitProgramToDesktop(int argc, char** argv) {
    double factor = 1.0, desktopScale = 1.0;
    {
        // The desktop's screens are known only through an application object; this one
        // is let go again before the program's own is made. It gets a copy of the
        // arguments, since it takes Qt's own options out of what it is given.
        std::vector<char*> args(argv, argv + argc);
        args.push_back(nullptr);
        int count = argc;
        const QGuiApplication probe(count, args.data());
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        desktopScale = screen->devicePixelRatio();
        factor = fitFactor(screen->availableGeometry().size(), QMarginsF(kFrameAllowance),
                           QSizeF(kLargestScreen), desktopScale);
    }
    if (factor >= 1.0) return;
    // A scale the user set is kept, and the program's is laid over it.
    bool given = false;
    double user = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&given);
    if (!given || user <= 0) user = 1.0;
    const ProgramScales scales = programScales(factor, desktopScale, user);
    if (!scales.qtScaleFactor.isEmpty()) qputenv("QT_SCALE_FACTOR", scales.qtScaleFactor);
    setProgramScale(scales.qtFactor);
    setDrawScale(scales.drawScale);
}
