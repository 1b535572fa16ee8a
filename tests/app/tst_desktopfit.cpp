// The program's fit to the desktop as read from a real X server before Qt starts: a virtual
// one with a top bar, its work area set as a window manager sets it.
#include "app/desktopfit.h"
#include "common/screenfit.h"

#include <QTest>

#include <xcb/xcb.h>

#include <csignal>
#include <optional>
#include <fcntl.h>
#include <sys/prctl.h>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Xvfb on the display numbered; its name empty where it does not start (the number taken).
struct VirtualDisplay {
    pid_t pid = -1;
    QByteArray name;
    explicit VirtualDisplay(int number) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            // Gone with the test, and never holding the test runner's output open.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            close(fds[0]);
            const QByteArray fd = QByteArray::number(fds[1]);
            const QByteArray display = ":" + QByteArray::number(number);
            execl("/usr/bin/Xvfb", "Xvfb", display.constData(), "-displayfd", fd.constData(),
                  "-screen", "0", "1366x768x24", "-nolisten", "tcp", "-noreset",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buf[16] = {};
        const ssize_t n = pid > 0 ? read(fds[0], buf, sizeof buf - 1) : -1;
        close(fds[0]);
        if (n > 0) name = ":" + QByteArray(buf, int(n)).trimmed();
    }
    ~VirtualDisplay() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

// Sets the root window's _NET_WORKAREA as a window manager with a top bar does.
bool setWorkArea(const QByteArray& display, const uint32_t (&area)[4]) {
    // A loaded machine has been seen to refuse the first connections of a server that has
    // just said it is ready: asked again for a few seconds.
    xcb_connection_t* c = nullptr;
    for (int attempt = 0; attempt < 50; ++attempt) {
        c = xcb_connect(display.constData(), nullptr);
        if (!xcb_connection_has_error(c)) break;
        const int error = xcb_connection_has_error(c);
        xcb_disconnect(c);
        c = nullptr;
        if (attempt == 49) {
            std::fprintf(stderr, "cannot connect to %s: %d\n", display.constData(), error);
            return false;
        }
        usleep(100 * 1000);
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 13, "_NET_WORKAREA"), nullptr);
    const bool ok = atom != nullptr;
    if (ok) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom->atom, XCB_ATOM_CARDINAL, 32, 4,
                            area);
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // a round trip
    }
    free(atom);
    xcb_disconnect(c);
    return ok;
}

}  // namespace

class DesktopFitTest : public QObject {
    Q_OBJECT
private slots:
    void aLaptopWithATopBarIsReadFromTheServer() {
        if (access("/usr/bin/Xvfb", X_OK) != 0) QSKIP("Xvfb is not installed");
        // A number of this process's own, so that the runs of this test side by side never
        // meet on one server; another where it is taken.
        std::optional<VirtualDisplay> x;
        for (int attempt = 0; attempt < 5; ++attempt) {
            x.emplace(100 + int((getpid() * 7 + attempt) % 30000));
            if (!x->name.isEmpty() && setWorkArea(x->name, {0, 32, 1366, 736})) break;
            x.reset();
        }
        QVERIFY(x);
        qputenv("DISPLAY", x->name);
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("XDG_SESSION_TYPE");
        qunsetenv("QT_SCALE_FACTOR");
        qputenv("QT_QPA_PLATFORM", "xcb");
        setDrawScale(1.0);
        char name[] = "lumisalo";
        char* argv[] = {name, nullptr};
        fitProgramToDesktop(1, argv);
        QCOMPARE(drawScale(), 0.91);  // README's 1366×768 less a 32-pixel top bar
        setDrawScale(1.0);
    }
};

int main(int argc, char** argv) {
    DesktopFitTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_desktopfit.moc"
