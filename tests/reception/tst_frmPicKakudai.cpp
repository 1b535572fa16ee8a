// The enlarged carte photo: turned as the carte shows it at three times its zoom,
// no keys, the close box its way out, the carte's display left as it was.
#include "common/photoview.h"
#include "common/placement.h"
#include "common/screen.h"
#include "common/screenfit.h"
#include "platform/photo.h"
#include "reception/contracts.h"
#include "reception/frmPicKakudai.h"
#include "support/enlargedphoto.h"
#include "support/testsupport.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {
// A wide photo with one red corner, so a turn shows.
QImage photo() {
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixelColor(0, 0, Qt::red);
    return image;
}
}  // namespace

class PicKakudaiTest : public QObject {
    Q_OBJECT

private slots:

    void theDisplayIsTheWindowLessItsMargins_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("display");
        QTest::newRow("roomy") << QSize(300, 400) << QSize(292, 373);
        QTest::newRow("too low") << QSize(300, 20) << QSize(292, 0);
        QTest::newRow("too narrow") << QSize(5, 400) << QSize(0, 373);
        QTest::newRow("exactly the margins") << QSize(8, 27) << QSize(0, 0);
    }
    void theDisplayIsTheWindowLessItsMargins() {
        QFETCH(QSize, window);
        QTEST(enlargedDisplaySize(window), "display");
    }

    void showsTheCartesPhotoEnlargedAndTurned_data() {
        QTest::addColumn<int>("turns");
        QTest::newRow("as taken") << 0;
        QTest::newRow("one quarter turn") << 1;
        QTest::newRow("three quarter turns") << 3;
    }
    void showsTheCartesPhotoEnlargedAndTurned() {
        TestFolder folder;
        const auto carte = makeStandIn(frmKaruteContract::screen, {});
        PhotoView display(carte.get(), "Ik5Disp1", QSizeF(5000, 6000));
        QFETCH(int, turns);
        const QImage source = photo();
        QVERIFY(display.showPhoto(source, turns));
        const QImage shownBefore = display.shown();
        const double zoomBefore = display.zoom();

        bool opened = false;
        const auto modal = setModalHandler([&](Screen* view) {
            opened = true;
            QCOMPARE(view->objectName(), QString(frmPicKakudai::screen));
            QCOMPARE(view->windowTitle(), QString("カルテ拡大表示"));
            const auto* big = view->findChild<PhotoView*>();
            QVERIFY(big);
            // Three times the carte's zoom, though the test's desktop cannot hold it: the
            // window as large as the desktop holds, the rest of the photo behind scroll bars.
            QCOMPARE(big->zoom(), zoomBefore * 3);
            QCoreApplication::processEvents();
            const QString wrong = enlargedPhotoOutOfReach(view);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            const auto* area = view->findChild<QScrollArea*>("Ik5Disp1");
            QVERIFY(area->horizontalScrollBar()->isVisible() ||
                    area->verticalScrollBar()->isVisible());
            QCOMPARE(big->shown(), turnedPhoto(source, turns));
            QCOMPARE(big->source().cacheKey(), source.cacheKey());  // shared, not copied
            // It has no keys.
            for (Qt::Key k : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_F1, Qt::Key_F10})
                QTest::keyClick(view, k);
            QVERIFY(!view->isUnloaded());
            // Shrunk below its margins, the display has no height and nothing fails.
            view->resize(300, 10);  // as the user sizes it
            const auto* display = view->findChild<QScrollArea*>("Ik5Disp1");
            QCOMPARE(placed(display).size(),
                     enlargedDisplaySize(ownSizeOf(view->frameGeometry().size())));
            QCOMPARE(display->height(), 0);
            pressCloseBox(view);
            QVERIFY(view->isUnloaded());
        });
        showEnlargedPhoto(display);
        setModalHandler(modal);
        QVERIFY(opened);
        QCOMPARE(display.shown(), shownBefore);
        QCOMPARE(display.zoom(), zoomBefore);
        QCOMPARE(display.turns(), turns);
        QCOMPARE(display.source().cacheKey(), source.cacheKey());
    }

    // On a small desktop the carte's photo and its enlarged view are drawn smaller with
    // their screens: the photo whole in the carte's frame, the view as much of the
    // desktop as at its size.
    void drawnSmallerAsAtItsSize() {
        TestFolder folder;
        const double scale = 0.87;
        const DrawnAt drawnAt(scale);
        const auto carte = makeStandIn(frmKaruteContract::screen, {});
        PhotoView display(carte.get(), "Ik5Disp1", QSizeF(5000, 6000));
        QImage wide(30, 15, QImage::Format_RGB32);
        wide.fill(Qt::red);
        QVERIFY(display.showPhoto(wide, 0));
        place(&display, QRect(0, 0, 333, 401));
        const QImage drawn = display.grab().toImage();
        int red = 0;
        for (int y = 0; y < drawn.height(); ++y)
            if (drawn.pixelColor(drawn.width() / 2, y) == QColor(Qt::red)) ++red;
        QVERIFY2(qAbs(red - 15 * display.zoom() * scale) <= 1, qPrintable(QString::number(red)));

        bool opened = false;
        const auto modal = setModalHandler([&](Screen* view) {
            opened = true;
            const auto* big = view->findChild<PhotoView*>();
            const QSizeF enlarged = QSizeF(big->shown().size()) * big->zoom();
            const int frame = 2 * big->frameWidth();
            QCOMPARE(big->minimumSize(), (enlarged * scale).toSize() + QSize(frame, frame));
            QCoreApplication::processEvents();
            const QString wrong = enlargedPhotoOutOfReach(view);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            pressCloseBox(view);
        });
        showEnlargedPhoto(display);
        setModalHandler(modal);
        QVERIFY(opened);
    }

    void nothingOpensWithoutAPhoto() {
        TestFolder folder;
        const auto carte = makeStandIn(frmKaruteContract::screen, {});
        PhotoView display(carte.get(), "Ik5Disp1", QSizeF(5000, 6000));
        bool opened = false;
        const auto modal = setModalHandler([&](Screen*) { opened = true; });
        showEnlargedPhoto(display);
        setModalHandler(modal);
        QVERIFY(!opened);
    }
};

QTEST_MAIN(PicKakudaiTest)
#include "tst_frmPicKakudai.moc"
