// The window system the program starts on.
#include "app/desktopplatform.h"
#include "support/rulesupport.h"

#include <QTest>

// Feeds chosenPlatform with rows of a platform setting, an X display and a Wayland display, and
// compares the platform name it returns. Only the row with both displays and no setting yet gets
// "xcb"; in the others the result is empty, so nothing is chosen over what stands.
class DesktopPlatformTest : public QObject {
    Q_OBJECT
private slots:
    void choice_data() {
        QTest::addColumn<QByteArray>("qpa");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("chosen");
        QTest::newRow("Wayland with XWayland")
            << QByteArray() << QByteArray(":0") << QByteArray("wayland-0") << QByteArray("xcb");
        QTest::newRow("Wayland alone")
            << QByteArray() << QByteArray() << QByteArray("wayland-0") << QByteArray();
        QTest::newRow("X11") << QByteArray() << QByteArray(":0") << QByteArray() << QByteArray();
        // A value of blanks counts as empty: the display " " beside "wayland-0" must give what
        // Wayland alone gives, not "xcb".
        QTest::newRow("blanks are none")
            << QByteArray(" ") << QByteArray(" ") << QByteArray("wayland-0") << QByteArray();
        QTest::newRow("the user's Wayland kept")
            << QByteArray("wayland") << QByteArray(":0") << QByteArray("wayland-0") << QByteArray();
        QTest::newRow("a trial's offscreen kept") << QByteArray("offscreen") << QByteArray(":0")
                                                  << QByteArray("wayland-0") << QByteArray();
    }
    void choice() {
        QFETCH(QByteArray, qpa);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, chosen);
        QCOMPARE(chosenPlatform(qpa, display, wayland), chosen);
    }
};

QTEST_APPLESS_MAIN(DesktopPlatformTest)
#include "tst_desktopplatform.moc"
