// How far the program is drawn smaller on a desktop too small for its largest screen.
#include "common/screenfit.h"

#include <QTest>

// Checks the arithmetic that shrinks the program, as pure functions on numbers with no window. The
// work area and frame give a factor, that factor is split between Qt's scale and the program's own
// drawing, and the drawing share is applied to rectangles. QtTest runs a test once per row of its
// _data function, so a new case is a new row. The expected factors rest on kLargestScreen being
// 1170 by 760.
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
        // The frame comes off the area first: (1171 - 2) / 1170 is 0.999, and factors are cut down
        // to hundredths, never up, so 0.99.
        QTest::newRow("the frame's sides counted")
            << QSizeF(1171, 900) << QMarginsF(1, 37, 1, 1) << 2.0 << 0.99;
        // The title bar isn't shrunk with the contents: (688 - 37) / 760 gives 0.856, while 688 /
        // 797 would give 0.86.
        QTest::newRow("1920×1080 at 150 % with a top bar")
            << QSizeF(1280, 688) << gnome << 1.5 << 0.85;
        // 684 / 760 is exactly 0.9; cutting down must not let a floating-point error make it 0.89.
        QTest::newRow("a quotient of whole hundredths is kept")
            << QSizeF(2000, 721) << gnome << 2.0 << 0.9;
        QTest::newRow("too narrow rather than too low")
            << QSizeF(1053, 1000) << QMarginsF() << 2.0 << 0.9;
        QTest::newRow("1366×768 at 125 % with a top bar")
            << QSizeF(1092.8, 588.8) << gnome << 1.25 << 0.72;
        QTest::newRow("1366×768 with a top bar") << QSizeF(1366, 736) << gnome << 1.0 << 0.91;
        QTest::newRow("1024×768") << QSizeF(1024, 768) << gnome << 1.0 << 0.87;
        // The width alone would ask for 800 / 1170, about 0.68, but the factor stops at 0.86.
        QTest::newRow("800×600: no smaller than is read at a glance")
            << QSizeF(800, 600) << gnome << 1.0 << 0.86;
        // The limit is on screen pixels, so it is divided by the desktop's scale: 0.86 / 2.
        QTest::newRow("the same on a desktop at 200 %") << QSizeF(400, 300) << gnome << 2.0 << 0.43;
        QTest::newRow("no work area known") << QSizeF(0, 0) << gnome << 1.5 << 1.0;
    }
    void factor() {
        QFETCH(QSizeF, area);
        QFETCH(QMarginsF, frame);
        QFETCH(double, desktop);
        QFETCH(double, factor);
        QCOMPARE(fitFactor(area, frame, QSizeF(kLargestScreen), desktop), factor);
    }

    // What start-up sets for a factor: Qt's scale while it stays at or above one screen
    // pixel per program pixel, else Qt at one to one and the program's own drawing.
    void scales_data() {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("desktop");
        QTest::addColumn<double>("user");
        QTest::addColumn<QByteArray>("qtScale");
        QTest::addColumn<double>("qtFactor");
        QTest::addColumn<double>("draw");
        QTest::newRow("fits: nothing set") << 1.0 << 1.5 << 1.0 << QByteArray() << 1.0 << 1.0;
        QTest::newRow("150 %: Qt's scale")
            << 0.85 << 1.5 << 1.0 << QByteArray("0.85") << 0.85 << 1.0;
        // Qt's setting is the user's 1.5 times 0.85; qtFactor holds the program's share alone.
        QTest::newRow("the user's factor kept")
            << 0.85 << 1.5 << 1.5 << QByteArray("1.275") << 0.85 << 1.0;
        QTest::newRow("down to one to one exactly")
            << 0.8 << 1.25 << 1.0 << QByteArray("0.8") << 0.8 << 1.0;
        QTest::newRow("1366×768: the program's own")
            << 0.91 << 1.0 << 1.0 << QByteArray("1") << 1.0 << 0.91;
        QTest::newRow("1024×768") << 0.87 << 1.0 << 1.0 << QByteArray("1") << 1.0 << 0.87;
        // 0.72 × 1.25 is 0.9, below one to one, so Qt stops at 1 / 1.25 = 0.8 and drawing takes
        // the remaining 0.72 / 0.8 = 0.9.
        QTest::newRow("125 %: both") << 0.72 << 1.25 << 1.0 << QByteArray("0.8") << 0.8 << 0.9;
        QTest::newRow("the user's factor in both")
            << 0.45 << 2.0 << 2.0 << QByteArray("1") << 0.5 << 0.9;
    }
    void scales() {
        QFETCH(double, factor);
        QFETCH(double, desktop);
        QFETCH(double, user);
        const ProgramScales s = programScales(factor, desktop, user);
        QTEST(s.qtScaleFactor, "qtScale");
        QTEST(s.qtFactor, "qtFactor");
        QTEST(s.drawScale, "draw");
    }

    // Controls that touch or line up still do once drawn smaller.
    void rects_data() {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QRect>("scaled");
        QTest::newRow("as it is") << QRect(3, 5, 100, 24) << 1.0 << QRect(3, 5, 100, 24);
        QTest::newRow("edges rounded") << QRect(3, 5, 100, 24) << 0.875 << QRect(3, 4, 87, 21);
        // Edges are rounded, not sizes: the shared edge 103 becomes 90 in both rows, so widths of
        // 100 come out as 87 and 88.
        QTest::newRow("the next one on")
            << QRect(103, 29, 100, 24) << 0.875 << QRect(90, 25, 88, 21);
        QTest::newRow("the board") << QRect(0, 0, 1170, 760) << 87 / 96.0 << QRect(0, 0, 1060, 689);
        QTest::newRow("empty stays empty") << QRect(7, 7, 0, 0) << 0.875 << QRect(6, 6, 0, 0);
        // Edges 4 and 5 both round to 4; a width that isn't empty is kept at 1 or the line would
        // vanish.
        QTest::newRow("a rule stays") << QRect(4, 10, 1, 200) << 0.875 << QRect(4, 9, 1, 175);
        QTest::newRow("a rule across stays")
            << QRect(10, 4, 200, 1) << 0.875 << QRect(9, 4, 175, 1);
    }
    void rects() {
        QFETCH(QRect, rect);
        QFETCH(double, factor);
        QTEST(scaledRect(rect, factor), "scaled");
    }
};

// No application object is created, so the functions tested must work without one.
QTEST_APPLESS_MAIN(ScreenFitTest)
#include "tst_screenfit.moc"
