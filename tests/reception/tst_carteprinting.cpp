// The carte's printouts: the photo choice カルテ写真選択 driven by clicks, the photo page it
// leads to (recorded, and once as a real PDF file read back as pixels), and the
// screen print of a stand-in carte.
#include "common/globals.h"
#include "common/screen.h"
#include "common/widgets.h"
#include "platform/printers.h"
#include "reception/carteprinting.h"
#include "reception/contracts.h"
#include "reception/frmKaruteSentaku.h"
#include "support/printrecord.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {

// A single flat colour lets a test recognise a photo from one pixel, wherever it ends up on the
// page.
QImage solid(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Photos 1 and 3 are there, photo 2 is not.
std::array<QImage, 3> photosOneAndThree() {
    // A null image stands for a missing photo. Red is wide and blue is tall, so the two leave
    // different parts of their frames empty, which the PDF test samples.
    return {solid(640, 480, Qt::red), QImage(), solid(480, 640, Qt::blue)};
}

QCheckBox* box(Screen* dlg, int n) { return ctl<QCheckBox>(dlg, "chkPicture", n); }

// A click on the box's tick square, as a person ticks it.
void tick(Screen* dlg, int n) {
    // The point is given explicitly because a click without one lands in the widget's centre,
    // which can lie beyond the tick square and its label. A disabled box ignores the click.
    QCheckBox* c = box(dlg, n);
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2));
}

// The titles on the page, in order.
QStringList titles(const PrintDocument& doc) { return pageTexts(doc.pages.value(0)); }

// A colour as the ink that dominates it: "white", "red", "green", "blue" or "mixed".
QString inkAt(const QImage& page, const QPoint& at) {
    // Channels above 190 count as full and below 80 as absent, which leaves room for shades
    // changed by rendering. For example (200, 40, 40) is red, but (200, 120, 40) is mixed, and so
    // is black.
    const QColor c = page.pixelColor(at);
    const auto high = [](int v) { return v > 190; };
    const auto low = [](int v) { return v < 80; };
    if (high(c.red()) && high(c.green()) && high(c.blue())) return "white";
    if (high(c.red()) && low(c.green()) && low(c.blue())) return "red";
    if (low(c.red()) && high(c.green()) && low(c.blue())) return "green";
    if (low(c.red()) && low(c.green()) && high(c.blue())) return "blue";
    return "mixed";
}

}  // namespace

class CartePrintingTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<RecordingPrinter> printer;
    std::unique_ptr<Screen> carte;
    // The source of printer names that was in force before init, kept so that cleanup can put it
    // back.
    std::function<QStringList()> m_names;

    // Runs the photo print with the dialog driven by drive; answers whether it opened.
    bool printPhotos(const std::array<QImage, 3>& photos,
                     const std::function<void(Screen*)>& drive) {
        // Stays false when printCartePhotos returns without showing the dialog, which is how the
        // tests see that nothing was asked.
        bool opened = false;
        const auto previous = setModalHandler([&](Screen* dlg) {
            opened = true;
            // A failed QCOMPARE returns from the enclosing function, here the lambda. The dialog
            // is then not driven, but printCartePhotos and the test carry on. The same holds for
            // checks inside the drive callbacks.
            QCOMPARE(dlg->objectName(), QString(frmKaruteSentaku::screen));
            drive(dlg);
        });
        printCartePhotos(*carte, photos);
        // The handler refers to locals of this call, so it must be taken out before they go out of
        // scope.
        setModalHandler(previous);
        return opened;
    }

private slots:
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        printer = std::make_unique<RecordingPrinter>();
        // One printer is enough for printing to go ahead. withoutAPrinterNeitherPrintAsks replaces
        // this with an empty list, and cleanup still restores the source saved here.
        m_names = setPrinterNames([] { return QStringList{"Office"}; });
        carte = makeStandIn(frmKaruteContract::screen, {});
        // Starts with ones so that the tests can tell a cleared choice, 0 0 0, from one that was
        // never touched.
        giKarutePrint = {1, 1, 1};
    }
    void cleanup() {
        // The carte goes first, while the replaced printer and messages are still in place; the
        // rest follows in reverse order of init.
        carte.reset();
        setPrinterNames(m_names);
        printer.reset();
        msgs.reset();
        folder.reset();
    }

    void theChoiceOffersOnlyThePhotosThereAndInsistsOnOne() {
        const bool opened = printPhotos(photosOneAndThree(), [&](Screen* dlg) {
            QCOMPARE(dlg->windowTitle(), QString("カルテ写真選択"));
            QCOMPARE(controlText(dlg, "Label1"), QString("印刷する写真Noを選択してください"));
            QVERIFY(box(dlg, 1)->isEnabled());
            QVERIFY(!box(dlg, 2)->isEnabled());
            QVERIFY(box(dlg, 3)->isEnabled());
            for (int n = 1; n <= 3; ++n) QVERIFY(!box(dlg, n)->isChecked());
            // Neither its close box nor Esc closes it; 印刷 with nothing ticked keeps it.
            pressCloseBox(dlg);
            QTest::keyClick(dlg, Qt::Key_Escape);
            click(dlg, "cmdPrint");
            // The list holds exactly one text, so the close box and Esc were refused without a
            // message and this one comes from 印刷.
            QCOMPARE(msgs->texts(), QStringList{"カルテ写真が選択されていません"});
            QCOMPARE(msgs->shown.last().style, int(vbOKOnly | vbCritical));
            // The refused print leaves the dialog open with no job sent, so the same dialog is
            // used for the valid choice below.
            QVERIFY(!dlg->isUnloaded());
            QCOMPARE(printer->jobs.size(), 0);
            tick(dlg, 2);  // no photo: cannot be ticked
            tick(dlg, 1);
            tick(dlg, 3);
            click(dlg, "cmdPrint");
            QVERIFY(dlg->isUnloaded());
        });
        QVERIFY(opened);
        // One entry per photo, in photo order: 1 and 3 were ticked, and the click on the disabled
        // box 2 left a 0.
        QCOMPARE(giKarutePrint, (std::array<quint8, 3>{1, 0, 1}));
        QCOMPARE(printer->jobs.size(), 1);
        QCOMPARE(printer->jobs[0].printer, QString("Office"));
        const PrintDocument& doc = printer->last();
        // Sizes are width by height in millimetres. Two photos make the A4 page landscape; a
        // single one makes it portrait, as the next test expects.
        QCOMPARE(doc.pageSize, QSizeF(297, 210));
        QCOMPARE(doc.pages.size(), 1);
        // The titles keep the photo's own number, not its place on the page: photo 3 stands second
        // and is still 写真3.
        QCOMPARE(titles(doc), (QStringList{"写真1", "写真3"}));
        const QVector<PrintImage> images = itemsOf<PrintImage>(doc.pages[0]);
        QCOMPARE(images.size(), 2);
        // The corner pixel identifies the photo: red is photo 1 and blue is photo 3, so the order
        // on the page is checked as well.
        QCOMPARE(images[0].image.pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(images[1].image.pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(itemsOf<PrintRect>(doc.pages[0]).size(), 2);
    }

    void onePhotoGoesOnAPortraitPage_data() {
        QTest::addColumn<int>("photo");
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("photo 3 alone, clicked") << 3 << false;
        QTest::newRow("photo 1 alone, by keys") << 1 << true;
    }
    void onePhotoGoesOnAPortraitPage() {
        QFETCH(int, photo);
        QFETCH(bool, byKeys);
        QVERIFY(printPhotos(photosOneAndThree(), [&](Screen* dlg) {
            if (!byKeys) {
                tick(dlg, photo);
                click(dlg, "cmdPrint");
                return;
            }
            // The keyboard way: Space ticks the focused box, and Return has to press 印刷 once the
            // focus has moved there.
            box(dlg, photo)->setFocus();
            QTest::keyClick(box(dlg, photo), Qt::Key_Space);
            QWidget* print = ctl(dlg, "cmdPrint");
            print->setFocus();
            QTest::keyClick(print, Qt::Key_Return);
        }));
        QCOMPARE(printer->jobs.size(), 1);
        QCOMPARE(printer->last().pageSize, QSizeF(210, 297));
        QCOMPARE(titles(printer->last()), QStringList{QString("写真%1").arg(photo)});
        QCOMPARE(itemsOf<PrintImage>(printer->last().pages[0]).size(), 1);
        QVERIFY(msgs->shown.isEmpty());
    }

    void allThreeSideBySideAndAFailureTold() {
        const std::array<QImage, 3> photos{solid(100, 100, Qt::red), solid(100, 100, Qt::green),
                                           solid(100, 100, Qt::blue)};
        QVERIFY(printPhotos(photos, [&](Screen* dlg) {
            for (int n = 1; n <= 3; ++n) tick(dlg, n);
            click(dlg, "cmdPrint");
        }));
        QCOMPARE(printer->last().pageSize, QSizeF(297, 210));
        QCOMPARE(titles(printer->last()), (QStringList{"写真1", "写真2", "写真3"}));
        QVERIFY(msgs->shown.isEmpty());
        // A printer that fails says why.
        printer->reply = {"用紙がありません。"};
        printPhotos(photos, [&](Screen* dlg) {
            tick(dlg, 2);
            click(dlg, "cmdPrint");
        });
        // No message had been shown up to here, so the single text is the printer's reason passed
        // on unchanged. It carries the exclamation style, where a missing choice is critical.
        QCOMPARE(msgs->texts(), QStringList{"用紙がありません。"});
        QCOMPARE(msgs->shown.last().style, int(vbOKOnly | vbExclamation));
    }

    void cancelPrintsNothing() {
        QVERIFY(printPhotos(photosOneAndThree(), [&](Screen* dlg) {
            tick(dlg, 1);
            click(dlg, "cmdCancel");
            QVERIFY(dlg->isUnloaded());
        }));
        // Photo 1 was ticked before cancelling, yet its entry is 0. The ones set by init are gone
        // too, so cancelling leaves no earlier choice behind.
        QCOMPARE(giKarutePrint, (std::array<quint8, 3>{0, 0, 0}));
        QCOMPARE(printer->jobs.size(), 0);
        QVERIFY(msgs->shown.isEmpty());
    }

    void aCarteWithoutPhotosHasNothingToChoose() {
        bool driven = false;
        // Empty braces give three null images. The callback would set driven, so false means the
        // dialog was not shown.
        printPhotos({}, [&](Screen*) { driven = true; });
        QVERIFY(!driven);
        QCOMPARE(msgs->texts(), QStringList{"カルテ写真がありません"});
        QCOMPARE(msgs->shown.last().style, int(vbOKOnly | vbCritical));
        // The choice is cleared even though no dialog opened, unlike the case without a printer,
        // where it stays as it was.
        QCOMPARE(giKarutePrint, (std::array<quint8, 3>{0, 0, 0}));
        QCOMPARE(printer->jobs.size(), 0);
    }

    void withoutAPrinterNeitherPrintAsks() {
        setPrinterNames([] { return QStringList(); });
        // The callback is empty because it is not expected to run: the printer is looked for
        // before the dialog opens.
        QVERIFY(!printPhotos(photosOneAndThree(), [](Screen*) {}));
        carte = standIn<frmKaruteContract>();
        printCarteScreen(*carte);
        // One message from each print. The checks on the last one concern the screen print, whose
        // style has no icon.
        QCOMPARE(msgs->texts(),
                 (QStringList{"プリンタが存在しません。", "プリンタが存在しません。"}));
        QCOMPARE(msgs->shown.last().style, int(vbOKOnly));
        QCOMPARE(msgs->shown.last().title, appTitle());
        QCOMPARE(printer->jobs.size(), 0);
        // Still the values from init: without a printer the function returns before it clears the
        // choice.
        QCOMPARE(giKarutePrint, (std::array<quint8, 3>{1, 1, 1}));
    }

    void theScreenPrintShowsTheCarteWithoutItsModeOrKeys() {
        // A carte of the real one's size: a key row, a green carte area and the mode label.
        carte = standIn<frmKaruteContract>();
        // The numbers expected below follow from this size and the places of the labels, so they
        // must be changed together.
        placeFixedSize(carte.get(), 820, 625);
        auto* key = new QLabel("F2", carte.get());
        key->setObjectName("lblKeyF2");
        place(key, 8, 8, 73, 17);
        auto* area = new QLabel(carte.get());
        area->setObjectName("lblNaiyou");
        place(area, 24, 200, 333, 410);
        // A label paints no background of its own by default. Filling it with green makes the area
        // recognisable in the shot, and the red of the mode label below serves the same way.
        area->setAutoFillBackground(true);
        area->setPalette(QPalette(Qt::green, Qt::green));
        auto* mode = ctl(carte.get(), "lblShinKyu");
        place(mode, 632, 152, 169, 17);
        mode->setAutoFillBackground(true);
        mode->setPalette(QPalette(Qt::red, Qt::red));
        carte->show();
        // The window has to be on screen before it is printed, since the shot is taken from what
        // it shows.
        QVERIFY(QTest::qWaitForWindowExposed(carte.get()));

        printCarteScreen(*carte);
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(printer->jobs.size(), 1);
        const PrintDocument& doc = printer->last();
        QCOMPARE(doc.pageSize, QSizeF(297, 210));
        QCOMPARE(doc.pages.size(), 1);
        QCOMPARE(doc.pages[0].items.size(), 1);
        const QVector<PrintImage> images = itemsOf<PrintImage>(doc.pages[0]);
        QCOMPARE(images.size(), 1);
        // From below the key row to 440 twips short of the right edge, and down to the
        // bottom of the carte area, which lies lower than 440 twips short of the bottom.
        const QImage shot = images[0].image;
        // The image counts device pixels, so on a scaled display it is larger than the widget
        // area. Dividing by the ratio gives widget pixels.
        const QSizeF shotSize = shot.size() / shot.devicePixelRatio();
        // The shot starts at x 4, y 74. At 15 twips a pixel, 440 twips are 29.33 pixels: 820 -
        // 29.33 rounds to 791 on the right. At the bottom 625 - 29.33 is about 596, so the carte
        // area's end, 200 + 410 = 610, wins.
        QCOMPARE(shotSize, QSizeF(791 - 4, 610 - 74));
        QCOMPARE(images[0].rect.topLeft(), QPointF(0, 0));
        // Printed at natural size, 96 pixels to 25.4 mm: 787 pixels become about 208.2 mm and 536
        // become about 141.8 mm, which fits the landscape page.
        QCOMPARE(images[0].rect.width(), shotSize.width() * 25.4 / 96);
        QCOMPARE(images[0].rect.height(), shotSize.height() * 25.4 / 96);
        // Takes a point in the carte's coordinates and moves it by the shot's corner, then scales
        // it to device pixels.
        const auto at = [&](int x, int y) {
            return inkAt(shot, QPoint(x - 4, y - 74) * shot.devicePixelRatio());
        };
        QCOMPARE(at(100, 300), QString("green"));
        // 609 is the last pixel row of the carte area, so this fails if the shot is cut short at
        // the bottom.
        QCOMPARE(at(100, 609), QString("green"));
        // The point lies inside the red mode label, which covers x 632 to 800 and y 152 to 168. It
        // must be missing from the shot but visible again on the carte afterwards.
        QVERIFY(at(700, 160) != "red");
        QVERIFY(mode->isVisible());
    }

    void thePhotoPageAsAPdfFileHoldsThePhotosInTheirFrames() {
        const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
        const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
        // The test fails rather than skips without the tools, so a setup that lacks them is
        // noticed.
        QVERIFY2(!pdftoppm.isEmpty() && !pdfinfo.isEmpty(),
                 "pdftoppm and pdfinfo (poppler-utils) are missing: run scripts/setup");
        struct Case {
            std::array<QImage, 3> photos;
            std::array<quint8, 3> chosen;
            QString size;  // in points, as pdfinfo gives it
            // Points in twips from the page layout's corner and the ink expected there.
            QVector<std::pair<QPoint, QString>> samples;
        };
        const Case cases[] = {
            {photosOneAndThree(),
             {1, 0, 1},
             "842 x 595",
             {{{4177, 4830}, "red"},     // frame 1's middle
              {{11677, 4830}, "blue"},   // frame 2's middle
              {{4177, 1200}, "white"},   // frame 1 above its wide photo
              {{8100, 4830}, "white"},   // frame 2 beside its tall photo
              {{4177, 10000}, "white"},  // below the frames
              {{4177, 60}, "white"}}},   // above the titles
            // A tall photo broad for its frame is cut off at the frame's sides.
            {{solid(1000, 1100, Qt::green), QImage(), QImage()},
             {1, 0, 0},
             "595 x 842",
             {{{400, 7000}, "green"},
              {{11000, 7000}, "green"},
              {{100, 7000}, "white"},
              {{11400, 7000}, "white"},
              {{5700, 13700}, "white"}}},
        };
        for (const Case& c : cases) {
            const QString pdf = folder->file("carte.pdf");
            // The document is built directly from photos and choice, without the dialog, so chosen
            // takes the place of giKarutePrint here.
            const PrintResult written = printToPdf(cartePhotoDocument(c.photos, c.chosen), pdf);
            QVERIFY2(written.ok(), qPrintable(written.reason));
            QProcess info;
            info.start(pdfinfo, {pdf});
            QVERIFY(info.waitForFinished());
            const QString facts = QString::fromUtf8(info.readAllStandardOutput());
            QVERIFY2(facts.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(facts));
            QVERIFY2(
                facts.contains(QRegularExpression("Page size:\\s+" + c.size + " pts \\(A4\\)\\n")),
                qPrintable(facts));
            // A landscape page must be truly 842 points wide. A portrait page with a rotation
            // entry would look the same in a viewer but is not accepted.
            QVERIFY2(facts.contains(QRegularExpression("Page rot:\\s+0\\n")), qPrintable(facts));
            // At 72 dots per inch a dot is 20 twips.
            const QString png = folder->file("carte");
            QProcess toppm;
            // With -singlefile the tool adds no page number to the name, so the image is found at
            // the given path plus .png.
            toppm.start(pdftoppm, {"-r", "72", "-png", "-singlefile", pdf, png});
            QVERIFY(toppm.waitForFinished());
            QCOMPARE(toppm.exitCode(), 0);
            const QImage page(png + ".png");
            QVERIFY(!page.isNull());
            // Dividing by 20 turns twips into pixels, with QPoint rounding the result: (4177,
            // 4830) is read at pixel (209, 242).
            for (const auto& [twipsAt, ink] : c.samples)
                QVERIFY2(inkAt(page, twipsAt / 20) == ink,
                         qPrintable(QString("%1,%2: %3, not %4")
                                        .arg(twipsAt.x())
                                        .arg(twipsAt.y())
                                        .arg(inkAt(page, twipsAt / 20), ink)));
        }
    }
};

// Creates the application object that the dialog, the carte and the simulated clicks and keys
// depend on.
QTEST_MAIN(CartePrintingTest)
#include "tst_carteprinting.moc"
