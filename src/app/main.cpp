#include "app/frmMain.h"
#include "app/screens.h"
#include "app/startup.h"
#include "common/services.h"

#include <QApplication>
#include <QFont>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Lumisalo"));
    app.setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 10));
    registerAllScreens();

    auto* menu = new frmMain;
    if (!startUp(*menu) || programEnded()) return 0;
    menu->showModeless();
    if (programEnded()) return 0;
    const int rc = app.exec();
    releaseInstanceLock();
    return rc;
}
