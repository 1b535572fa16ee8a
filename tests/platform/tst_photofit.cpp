// How a photo is fitted to its area, and which file names a photo may have.
#include "platform/photofit.h"

#include <QTest>

class PhotoFitTest : public QObject {
    Q_OBJECT
private slots:
    void theZoomFitsBothSides_data() {
        QTest::addColumn<QSizeF>("natural");
        QTest::addColumn<int>("turns");
        QTest::addColumn<double>("zoom");
        // The area is 2500 × 3000. The ratios are 2500 / 1000 = 2.5 and 3000 / 600 = 5, and the
        // smaller one fits both sides.
        QTest::newRow("a small photo is enlarged") << QSizeF(1000, 600) << 0 << 2.5;
        // After one turn the photo is shown 3000 wide and 2000 high: 2500 / 3000 is below 3000 /
        // 2000, so the width decides.
        QTest::newRow("on its side the height meets the width")
            << QSizeF(2000, 3000) << 1 << 2500.0 / 3000;
        QTest::newRow("upside down as upright") << QSizeF(2000, 3000) << 2 << 1.0;
        // The height is 2600 over and the width 2500, yet the width decides: 2500 / 5000 = 0.5 is
        // less than 3000 / 5600, about 0.536.
        QTest::newRow("the narrower ratio decides, not the larger overshoot")
            << QSizeF(5000, 5600) << 0 << 2500.0 / 5000;
        QTest::newRow("a tall small photo fills the height")
            << QSizeF(1000, 1300) << 0 << 3000.0 / 1300;
        // Shown 2600 × 3200, so 3000 / 3200 = 0.9375 beats 2500 / 2600, about 0.962.
        QTest::newRow("turned three times as once") << QSizeF(3200, 2600) << 3 << 3000.0 / 3200;
        QTest::newRow("the same photo upright") << QSizeF(3200, 2600) << 0 << 2500.0 / 3200;
        // 5 leaves the remainder 1 when divided by 4, the same as a single turn.
        QTest::newRow("a stored count beyond 3 turns as its remainder")
            << QSizeF(3200, 2600) << 5 << 3000.0 / 3200;
        // A photo without a size gets zoom 1 instead of a division by zero.
        QTest::newRow("no size") << QSizeF(0, 0) << 0 << 1.0;
    }
    void theZoomFitsBothSides() {
        QFETCH(QSizeF, natural);
        QFETCH(int, turns);
        QFETCH(double, zoom);
        const double got = photoZoom(natural, turns);
        QCOMPARE(got, zoom);
        // Shown turned, the photo stays inside 2500 × 3000 twips.
        const QSizeF shown = quarterTurns(turns) % 2 ? natural.transposed() : natural;
        // The small tolerance allows for rounding, as a side that fits exactly may come out a
        // trifle above its limit.
        QVERIFY(shown.width() * got <= 2500 + 1e-9 && shown.height() * got <= 3000 + 1e-9);
    }

    void theCarteZoomComparesTheExcesses_data() {
        QTest::addColumn<QSizeF>("natural");
        QTest::addColumn<int>("turns");
        QTest::addColumn<double>("zoom");
        QTest::newRow("a small photo is enlarged") << QSizeF(1500, 1500) << 0 << 5000.0 / 1500;
        QTest::newRow("a wide photo meets the width") << QSizeF(10000, 4000) << 0 << 0.5;
        // Both sides are 5000 over the area of 5000 × 6000, and the height decides. At 6000 /
        // 11000 the width becomes about 5455, beyond the 5000 of the area, which photoZoom would
        // not allow.
        QTest::newRow("the larger excess decides, overrunning the width")
            << QSizeF(10000, 11000) << 0 << 6000.0 / 11000;
        // Shown 10000 × 4000 after the turn, so the width gives 5000 / 10000.
        QTest::newRow("on its side the sides swap") << QSizeF(4000, 10000) << 1 << 0.5;
        QTest::newRow("no size") << QSizeF(0, 0) << 0 << 1.0;
    }
    void theCarteZoomComparesTheExcesses() {
        QFETCH(QSizeF, natural);
        QFETCH(int, turns);
        QFETCH(double, zoom);
        QCOMPARE(excessZoom(natural, turns, QSizeF(5000, 6000)), zoom);
    }

    void photoExtensions_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("extension");  // empty: refused
        QTest::newRow("jpg") << "/photos/a.jpg"
                             << ".jpg";
        // The case is ignored for the check but kept in the result.
        QTest::newRow("kept as chosen") << "/photos/a.JPG"
                                        << ".JPG";
        QTest::newRow("jpeg") << "/photos/a.Jpeg"
                              << ".Jpeg";
        QTest::newRow("bmp") << "/photos/b.bmp"
                             << ".bmp";
        QTest::newRow("the last dot counts") << "/photos/a.png.jpg"
                                             << ".jpg";
        QTest::newRow("png") << "/photos/a.png" << QString();
        QTest::newRow("a trailing blank") << "/photos/a.jpg " << QString();
        QTest::newRow("full-width letters") << "/photos/a.ｊｐｇ" << QString();
        QTest::newRow("no extension") << "/photos/a" << QString();
        // The dot must be looked for in the file name, not in the whole path.
        QTest::newRow("a dot in the folder only") << "/photos.jpg/a" << QString();
        QTest::newRow("a dot alone") << "/photos/a." << QString();
    }
    void photoExtensions() {
        QFETCH(QString, path);
        QFETCH(QString, extension);
        // A refused path gives an empty optional, which value_or turns into the empty string of
        // the rows.
        QCOMPARE(photoExtension(path).value_or(QString()), extension);
    }
};

QTEST_APPLESS_MAIN(PhotoFitTest)
#include "tst_photofit.moc"
