#include "app/datafolder.h"
#include "app/desktopfit.h"
#include "app/desktopplatform.h"
#include "app/frmMain.h"
#include "app/japanese.h"
#include "app/screens.h"
#include "app/startup.h"
#include "common/imecapture.h"
#include "common/services.h"
#include "common/widgets.h"

#include <QApplication>

#include <cstdio>

#include <sys/stat.h>

namespace {

QStringList argumentsOf(int argc, char** argv) {
    QStringList out;
    for (int i = 1; i < argc; ++i) out << QString::fromLocal8Bit(argv[i]);
    return out;
}

QString dataFolder(const QStringList& args) {
    return chooseDataFolder(args, qEnvironmentVariable("LUMISALO_HOME"),
                            qEnvironmentVariable("HOME"));
}

// Without a desktop Qt would abort with a message about reinstalling; say what is needed.
bool hasDisplay() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ||
           !qEnvironmentVariable("DISPLAY").isEmpty() ||
           !qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty();
}

// lumisalo --setup: makes the shop's data folder from the shipped databases, once.
int setUp(const QStringList& args, int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString folder = dataFolder(args);
    const NewShopResult r = setUpNewShop(folder, shippedFolder());
    if (!r.failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(r.failure));
        return 1;
    }
    if (const QString failed = fillEmptyZipDirectory(folder, shippedFolder()); !failed.isEmpty()) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(QStringLiteral("郵便番号辞書を更新できませんでした。 ") + failed));
        return 1;
    }
    if (r.made)
        std::printf(
            "%s\n",
            qPrintable(QStringLiteral("新しい店舗のデータフォルダを作成しました: ") + folder));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Whatever another library writes for the shop (SQLite's journals, the lock, the
    // exports) is the account's alone, as the files written here are.
    ::umask(077);
    const QStringList args = argumentsOf(argc, argv);
    if (args.contains(QStringLiteral("--setup"))) return setUp(args, argc, argv);
    if (!hasDisplay()) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(QStringLiteral(
                         "ルミサロはデスクトップの画面で動きます。デスクトップにログインしてから"
                         "起動してください（試すだけなら xvfb-run ./run）。\n"
                         "Lumisalo needs a desktop session (or xvfb-run for a trial).")));
        return 1;
    }
    if (const QByteArray platform = chosenPlatform(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"),
                                                   qgetenv("WAYLAND_DISPLAY"));
        !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    // After the platform is chosen: the screens are measured where the program will draw.
    fitProgramToDesktop(argc, argv);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Lumisalo"));
    app.setFont(programFont());
    useJapanese();
    guardIbusRepeatedCommits();
    setProgramFolder(dataFolder(args));
    registerAllScreens();

    auto* menu = new frmMain;
    if (!startUp(*menu) || programEnded()) return programEndCode();
    menu->showModeless();
    if (programEnded()) return programEndCode();
    const int rc = app.exec();
    releaseInstanceLock();
    return rc;
}
