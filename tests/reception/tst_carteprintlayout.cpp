// Where the carte's photo page puts its frames, titles and photos, and which part of
// the carte window the screen print keeps.
#include "reception/carteprintlayout.h"

#include <QTest>

namespace {

// "1:640x480 3:480x640": photo numbers and sizes.
QVector<CartePhoto> photosOf(const QString& text) {
    // Each part must read number:widthxheight, since its pieces are indexed unchecked.
    // SkipEmptyParts turns an empty text into an empty list, which the row with nothing chosen
    // relies on.
    QVector<CartePhoto> photos;
    for (const QString& p : text.split(' ', Qt::SkipEmptyParts)) {
        const QStringList parts = p.split(':');
        const QStringList size = parts[1].split('x');
        photos << CartePhoto{parts[0].toInt(), QSize(size[0].toInt(), size[1].toInt())};
    }
    return photos;
}

QString rectText(const QRect& r) {
    return r.isNull()
               ? QStringLiteral("-")
               : QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Each slot as its title and the whole photo's place.
QString imagesOf(const CartePhotoPage& page) {
    QStringList parts;
    for (const PrintedPhotoBox& s : page.photos) parts << s.title + " " + rectText(s.image);
    return parts.join("; ");
}

// The expected frames, indexed by the number of photos from 0 to 3. Neighbouring frames overlap by
// 15 units: 420 + 7515 = 7935, while the next one starts at 7920.
const QVector<QRect> kFrames[] = {
    {},
    {QRect(240, 480, 10935, 13020)},
    {QRect(420, 480, 7515, 8700), QRect(7920, 480, 7515, 8700)},
    {QRect(180, 480, 5175, 6235), QRect(5340, 480, 5175, 6235), QRect(10500, 480, 5175, 6235)},
};

}  // namespace

// Sizes go in and rectangles come out; nothing is drawn. A photo wider than tall, or square, is
// fitted to its frame's width and a taller one to the height; what then lies outside the frame is
// cut.
class CartePrintLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void thePhotoPage_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("images");
        // The height follows from the width: 10935 * 300 / 400 = 8201. Half of the 4819 units left
        // over in the frame's height puts the top at 480 + 2409.5, rounded to 2890.
        QTest::newRow("one wide photo fills the width, centred from top to bottom")
            << "3:400x300"
            << "写真3 240,2890,10935,8201";
        QTest::newRow("one square photo fills the width") << "1:500x500"
                                                          << "写真1 240,1523,10935,10935";
        QTest::newRow("one tall photo fills the height, centred from side to side")
            << "2:300x400"
            << "写真2 825,480,9765,13020";
        // The height decides because the photo is taller than wide: 13020 * 1000 / 1100 = 11836,
        // which is 901 more than the frame's width, so the left edge falls to -211.
        QTest::newRow("a tall photo broad for its frame overhangs both sides")
            << "1:1000x1100"
            << "写真1 -211,480,11836,13020";
        QTest::newRow("two photos keep their own numbers")
            << "1:640x480 3:480x640"
            << "写真1 420,2012,7515,5636; 写真3 8415,480,6525,8700";
        QTest::newRow("three photos side by side")
            << "1:100x100 2:100x100 3:100x100"
            << "写真1 180,1010,5175,5175; 写真2 5340,1010,5175,5175; 写真3 10500,1010,5175,5175";
        QTest::newRow("a photo of no size keeps its frame and title") << "2:0x0"
                                                                      << "写真2 -";
        QTest::newRow("nothing chosen") << ""
                                        << "";
    }
    void thePhotoPage() {
        QFETCH(QString, chosen);
        QFETCH(QString, images);
        const QVector<CartePhoto> photos = photosOf(chosen);
        const CartePhotoPage page = cartePhotoLayout(photos);
        QCOMPARE(imagesOf(page), images);
        // The table ends at three frames, so a row here may choose three photos at most; a fourth
        // has its own test below.
        const QVector<QRect>& frames = kFrames[photos.size()];
        QCOMPARE(page.photos.size(), frames.size());
        if (!photos.isEmpty()) {
            QCOMPARE(page.landscape, photos.size() > 1);
            QCOMPARE(page.size, page.landscape ? QSize(16005, 11505) : QSize(11505, 16005));
        }
        for (qsizetype k = 0; k < page.photos.size(); ++k) {
            const PrintedPhotoBox& s = page.photos[k];
            QCOMPARE(s.frame, frames[k]);
            QCOMPARE(s.titleBox, QRect(s.frame.left(), 180, s.frame.width(), 255));
            // Nothing is drawn outside the frame; the part kept is the same part of the
            // photo's own pixels.
            QCOMPARE(s.shown, s.image.intersected(s.frame));
            // A photo of 0 x 0 pixels has no ratio to compare and would divide by zero.
            if (s.image.isNull()) continue;
            const QSize px = photos[k].pixels;
            QCOMPARE(s.source.width() / px.width(), double(s.shown.width()) / s.image.width());
            QCOMPARE(s.source.height() / px.height(), double(s.shown.height()) / s.image.height());
        }
    }

    void theOverhangIsCutEquallyOnBothSides() {
        const PrintedPhotoBox s = cartePhotoLayout({{1, QSize(1000, 1100)}}).photos.value(0);
        QCOMPARE(s.shown, s.frame);
        // Here 240 + 211 = 451 units go on the left and 450 on the right. The overhang of 901 is
        // odd, so a difference of one has to be allowed.
        const int leftCut = s.frame.left() - s.image.left();
        const int rightCut = s.image.right() - s.frame.right();
        QVERIFY2(std::abs(leftCut - rightCut) <= 1,
                 qPrintable(QString("%1 / %2").arg(leftCut).arg(rightCut)));
        // One page unit is about 0.08 of a photo pixel (1000 / 11836), hence the tolerance of 0.1.
        QVERIFY(std::abs(s.source.left() - (1000 - s.source.right())) < 0.1);
        QCOMPARE(s.source.top(), 0.0);
        QCOMPARE(s.source.height(), 1100.0);
    }

    void atMostThreePhotos() {
        const CartePhotoPage page = cartePhotoLayout(photosOf("1:10x10 2:10x10 3:10x10 3:10x10"));
        QCOMPARE(page.photos.size(), 3);
    }

    void theScreenCrop_data() {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QRect>("content");
        QTest::addColumn<QRect>("crop");
        // The far edges lie 29 inside the window: 900 - 29 = 871 = 4 + 867 and 700 - 29 = 671 = 74
        // + 597. The content ends before them, at 820 and 610.
        QTest::newRow("the edges cut where nothing is shown")
            << QSize(900, 700) << QRect(0, 0, 820, 610) << QRect(4, 74, 867, 597);
        // Taking 29 off the window would give 791 and 596, inside the content, so the edges move
        // out to the content's own 800 and 601.
        QTest::newRow("never into what is shown")
            << QSize(820, 625) << QRect(0, 0, 800, 601) << QRect(4, 74, 796, 527);
        // Content larger than the window cannot push the edges past it: 4 + 816 = 820 and 74 + 551
        // = 625.
        QTest::newRow("within the window")
            << QSize(820, 625) << QRect(0, 0, 900, 700) << QRect(4, 74, 816, 551);
        // A height of 60 ends above the crop's top of 74, so a null rectangle is expected, not one
        // of negative size.
        QTest::newRow("a window too small to hold the carte")
            << QSize(60, 60) << QRect() << QRect();
    }
    void theScreenCrop() {
        QFETCH(QSize, client);
        QFETCH(QRect, content);
        QFETCH(QRect, crop);
        QCOMPARE(carteScreenCrop(client, content), crop);
    }
};

QTEST_APPLESS_MAIN(CartePrintLayoutTest)
#include "tst_carteprintlayout.moc"
