// The desktop's work area and scale as read from the X server before Qt starts: the same as
// Qt's own screen says on each desktop the layout check runs on.
#include "app/xdesktop.h"
#include "common/screenfit.h"

#include <QTest>
#include <QtEndian>

namespace {

// An XSETTINGS block in the byte order given: integers, and one string and one colour
// before them as a desktop's settings daemon writes them.
QByteArray settingsBlock(bool big, const QList<std::pair<QByteArray, qint32>>& integers) {
    QByteArray b;
    const auto u8 = [&](int v) { b.append(char(v)); };
    const auto u16 = [&](quint16 v) {
        char d[2];
        // The width of v decides how many bytes Qt writes, so the parameter type has to match the
        // size of d.
        big ? qToBigEndian(v, d) : qToLittleEndian(v, d);
        b.append(d, 2);
    };
    const auto u32 = [&](quint32 v) {
        char d[4];
        big ? qToBigEndian(v, d) : qToLittleEndian(v, d);
        b.append(d, 4);
    };
    // An entry starts with its type, a pad byte, the name's length, the padded name and a serial;
    // the caller appends the value. Padding is counted from the start of the block, which works
    // because the 12-byte header and every entry end on a multiple of four.
    const auto name = [&](int type, const QByteArray& n) {
        u8(type);
        u8(0);
        u16(quint16(n.size()));
        b.append(n);
        while (b.size() % 4) u8(0);
        u32(7);  // the serial it last changed at
    };
    u8(big ? 1 : 0);
    u8(0), u8(0), u8(0);
    u32(3);
    // The two added are the string and the colour written below, which are not in integers.
    u32(quint32(integers.size() + 2));
    name(1, "Gtk/FontName");
    const QByteArray font = "Cantarell 11";
    u32(quint32(font.size()));
    b.append(font);
    while (b.size() % 4) u8(0);
    name(2, "Net/CursorBlinkColor");
    // A colour is four 16-bit channels: eight bytes with no length before them, so a reader has to
    // know the type to step over it.
    u32(0), u32(0);
    for (const auto& [n, v] : integers) {
        name(0, n);
        u32(quint32(v));
    }
    return b;
}

}  // namespace

// What the server would tell is made up here as bytes and rectangles, so no X server is needed.
class XDesktopTest : public QObject {
    Q_OBJECT
private slots:
    void resourceDpi_data() {
        QTest::addColumn<QByteArray>("resources");
        QTest::addColumn<int>("dpi");
        // 0 means no usable dpi, whether the line is missing, misnamed or not a number.
        QTest::newRow("none") << QByteArray() << 0;
        QTest::newRow("among others")
            << QByteArray("Xcursor.size:\t24\nXft.dpi:\t144\nXft.rgba:\trgb\n") << 144;
        QTest::newRow("a fraction rounded") << QByteArray("Xft.dpi:\t120.4\n") << 120;
        // The last line has no newline either, so a value that ends with the text must still be
        // read.
        QTest::newRow("the last one counts") << QByteArray("Xft.dpi:\t96\nXft.dpi:\t120") << 120;
        QTest::newRow("not a number") << QByteArray("Xft.dpi:\tlarge\n") << 0;
        QTest::newRow("another name") << QByteArray("Xft.dpix:\t144\n") << 0;
    }
    void resourceDpi() {
        QFETCH(QByteArray, resources);
        // The :: is needed because this slot has the same name and would hide the function under
        // test.
        QTEST(::resourceDpi(resources), "dpi");
    }

    void xsettings() {
        for (const bool big : {false, true}) {
            // Xft/DPI comes last, so its value is the block's final four bytes and every shorter
            // cut below loses part of it. 147456 is 144 * 1024.
            const QByteArray block =
                settingsBlock(big, {{"Gdk/WindowScalingFactor", 1}, {"Xft/DPI", 147456}});
            QCOMPARE(xsettingsInteger(block, "Xft/DPI"), std::optional<int>(147456));
            QCOMPARE(xsettingsInteger(block, "Gdk/WindowScalingFactor"), std::optional<int>(1));
            QCOMPARE(xsettingsInteger(block, "Net/CursorBlinkTime"), std::nullopt);
            // Cut short anywhere: nothing read past its end.
            for (qsizetype n = 0; n < block.size(); ++n)
                QVERIFY(xsettingsInteger(block.left(n), "Xft/DPI") != std::optional<int>(147456));
        }
    }

    // The desktops of the layout check and of README's table, as an X server holds them,
    // to the program's scales start-up sets there.
    void desktops_data() {
        QTest::addColumn<QList<QRect>>("monitors");
        QTest::addColumn<QRect>("workArea");  // empty: no _NET_WORKAREA
        QTest::addColumn<QByteArray>("resources");
        QTest::addColumn<int>("settingsDpi");  // 0: no XSETTINGS
        QTest::addColumn<double>("user");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("qtFactor");
        QTest::addColumn<double>("draw");
        const QList<QRect> laptop{QRect(0, 0, 1366, 768)};
        const QList<QRect> full{QRect(0, 0, 1920, 1080)};
        QTest::newRow("1366×768 with a 32-pixel top bar")
            << laptop << QRect(0, 32, 1366, 736) << QByteArray() << 0 << 1.0 << QSize(1366, 736)
            << 1.0 << 1.0 << 0.91;
        QTest::newRow("1024×768 without a panel")
            << QList<QRect>{QRect(0, 0, 1024, 768)} << QRect() << QByteArray() << 0 << 1.0
            << QSize(1024, 768) << 1.0 << 1.0 << 0.87;
        // The area is in scaled units: 1920 / 1.5 = 1280 and 1032 / 1.5 = 688.
        QTest::newRow("1920×1080 at 150 % less a 48-pixel top bar")
            << full << QRect(0, 48, 1920, 1032) << QByteArray("Xft.dpi:\t144\n") << 0 << 1.0
            << QSize(1280, 688) << 1.5 << 0.85 << 1.0;
        // Both sources are present and disagree; the daemon's 144, given in 1024ths, wins over the
        // resource's 96.
        QTest::newRow("the same told by the settings daemon")
            << full << QRect(0, 48, 1920, 1032) << QByteArray("Xft.dpi:\t96\n") << 144 * 1024 << 1.0
            << QSize(1280, 688) << 1.5 << 0.85 << 1.0;
        // The divided size is rounded, not cut: 1366 / 1.25 = 1092.8 gives 1093 and 736 / 1.25 =
        // 588.8 gives 589.
        QTest::newRow("1366×768 at 125 % text with a top bar")
            << laptop << QRect(0, 32, 1366, 736) << QByteArray("Xft.dpi:\t120\n") << 0 << 1.0
            << QSize(1093, 589) << 1.25 << 0.8 << 0.9;
        QTest::newRow("the user's own factor laid under")
            << full << QRect(0, 48, 1920, 1032) << QByteArray() << 0 << 1.5 << QSize(1280, 688)
            << 1.5 << 0.85 << 1.0;
        // The work area covers x 0 to 3286 and y 32 to 1080, the monitor x 1920 to 3286 and y 0 to
        // 768. They share 1366×736.
        QTest::newRow("a work area spanning another screen's: this one's part")
            << QList<QRect>{QRect(1920, 0, 1366, 768)} << QRect(0, 32, 3286, 1048) << QByteArray()
            << 0 << 1.0 << QSize(1366, 736) << 1.0 << 1.0 << 0.91;
        // 72 / 96 would be 0.75, but the measured scale stays at 1. Without a work area the whole
        // monitor counts.
        QTest::newRow("below 96 dpi: never drawn larger than 1")
            << full << QRect() << QByteArray("Xft.dpi:\t72\n") << 0 << 1.0 << QSize(1920, 1080)
            << 1.0 << 1.0 << 1.0;
    }
    void desktops() {
        QFETCH(QList<QRect>, monitors);
        QFETCH(QRect, workArea);
        QFETCH(QByteArray, resources);
        QFETCH(int, settingsDpi);
        QFETCH(double, user);
        XDesktopFacts facts{monitors, {}, resources, {}};
        // A table column cannot be left out, so an empty rectangle and 0 stand for a missing fact
        // and leave the field unset.
        if (!workArea.isEmpty()) facts.workArea = workArea;
        if (settingsDpi) facts.settingsDpi = settingsDpi;
        const std::optional<DesktopMeasure> m = measureXDesktop(facts, user);
        // This has to come before m is dereferenced: a failed QVERIFY leaves the function.
        QVERIFY(m);
        QTEST(m->workArea, "area");
        QTEST(m->scale, "scale");
        const double factor = fitFactor(QSizeF(m->workArea), QMarginsF(kFrameAllowance),
                                        QSizeF(kLargestScreen), m->scale);
        // The measured scale already contains the user's factor, as the row with 1.5 shows, yet
        // the factor is passed separately too.
        const ProgramScales s = programScales(factor, m->scale, user);
        QTEST(s.qtFactor, "qtFactor");
        QTEST(s.drawScale, "draw");
    }

    // Two monitors, or none: Qt's own reading is asked instead.
    void notOneMonitor() {
        QVERIFY(!measureXDesktop({{}, {}, {}, {}}, 1.0));
        QVERIFY(!measureXDesktop({{QRect(0, 0, 1366, 768), QRect(1366, 0, 1920, 1080)}, {}, {}, {}},
                                 1.0));
    }
};

// No application object is created, in keeping with values that are wanted before Qt starts.
QTEST_APPLESS_MAIN(XDesktopTest)
#include "tst_xdesktop.moc"
