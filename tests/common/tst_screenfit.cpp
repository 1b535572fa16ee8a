// How far the program is drawn smaller on a desktop too small for its largest screen.
#include "common/screenfit.h"

#include <QTest>

class ScreenFitTest : public QObject {
    Q_OBJECT
private slots:
    // Work areas in the desktop's scaled pixels: the screen less its panels, divided by
    // the desktop's scale.
    void factor_data() {
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<QMarginsF>("frame");
        QTest::addColumn<double>("desktop");
        QTest::addColumn<double>("factor");
        const QMarginsF gnome(0, 37, 0, 0);
        QTest::newRow("1920×1080 with a top bar: as it is")
            << QSizeF(1920, 1048) << gnome << 1.0 << 1.0;
        QTest::newRow("just fits with its title bar") << QSizeF(1170, 797) << gnome << 1.0 << 1.0;
        QTest::newRow("the frame's sides counted")
            << QSizeF(1171, 900) << QMarginsF(1, 37, 1, 1) << 2.0 << 0.99;
        QTest::newRow("1920×1080 at 150 % with a top bar")
            << QSizeF(1280, 688) << gnome << 1.5 << 0.85;
        QTest::newRow("a quotient of whole hundredths is kept")
            << QSizeF(2000, 721) << gnome << 2.0 << 0.9;
        QTest::newRow("too narrow rather than too low")
            << QSizeF(1053, 1000) << QMarginsF() << 2.0 << 0.9;
        QTest::newRow("1366×768 at 125 %: no smaller than the screen's pixels")
            << QSizeF(1092.8, 588.8) << gnome << 1.25 << 0.8;
        QTest::newRow("1366×768 at 100 %: Qt draws no smaller")
            << QSizeF(1366, 736) << gnome << 1.0 << 1.0;
        QTest::newRow("no work area known") << QSizeF(0, 0) << gnome << 1.5 << 1.0;
    }
    void factor() {
        QFETCH(QSizeF, area);
        QFETCH(QMarginsF, frame);
        QFETCH(double, desktop);
        QFETCH(double, factor);
        QCOMPARE(fitFactor(area, frame, QSizeF(kLargestScreen), desktop), factor);
    }
};

QTEST_APPLESS_MAIN(ScreenFitTest)
#include "tst_screenfit.moc"
