// Printouts: millimetres land where they should at any resolution, pages and
// paper sizes reach the PDF, failures are told, the recording printer steps back.
#include "platform/printing.h"
#include "support/printrecord.h"
#include "support/testsupport.h"

#include <QBuffer>
#include <QPainter>
#include <QPicture>
#include <QFile>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Builds small documents in memory, with sizes and positions in millimetres, and checks what comes
// out of drawing them. Most tests go through renderPage, collect the dark pixels of an area with
// inkIn and compare their bounds, converted by the image's own resolution, with the expected
// millimetres. The PDF tests read the written bytes back instead, and the last test replaces the
// printer with a recorder to look at the document itself. The metatype declarations let the enum
// and the text struct travel as columns of the test tables.
Q_DECLARE_METATYPE(PrintAlign)
Q_DECLARE_METATYPE(PrintText)

namespace {
// The items become the document's single page, so the tests draw it as page index 0.
PrintDocument onePage(const QSizeF& size, const QVector<PrintItem>& items) {
    PrintDocument doc;
    doc.pageSize = size;
    doc.pages.push_back({items});
    return doc;
}

// The bounding box of the dark pixels inside an area given in mm.
QRect inkIn(const QImage& image, const QRectF& mm) {
    // Pixels per millimetre, taken for each axis on its own because the dots need not be square:
    // 600×300 dpi gives 23.6 across and 11.8 down.
    const double sx = image.logicalDpiX() / 25.4, sy = image.logicalDpiY() / 25.4;
    // Rounding goes outwards, so a pixel only partly inside the area is searched too. At 72 dpi an
    // area from 8 to 32 mm runs from 22.7 to 90.7 and covers pixels 22 to 90. The intersection
    // keeps pixel() from being asked for a point outside the image.
    const QRect area = QRectF(mm.x() * sx, mm.y() * sy, mm.width() * sx, mm.height() * sy)
                           .toAlignedRect()
                           .intersected(image.rect());
    // Starts null, and uniting a null rectangle with a pixel gives just that pixel. An area
    // without dark pixels therefore returns an empty rectangle, which callers test with isEmpty().
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    return ink;
}

// Whether every edge of the ink is within a pixel of the edges of mm.
bool inkMatches(const QImage& image, const QRect& ink, const QRectF& mm) {
    const double sx = image.logicalDpiX() / 25.4, sy = image.logicalDpiY() / 25.4;
    // QRect::right() and bottom() name the last pixel inside, so 1 is added to get the outer edge
    // that QRectF already gives. At 72 dpi an edge at 10 mm lies at 28.35, so ink starting at
    // pixel 28 or 29 passes and 27 fails. Missing ink counts as an empty box at the image's corner
    // and fails for a shape lying elsewhere.
    return qAbs(ink.left() - mm.left() * sx) <= 1 && qAbs(ink.right() + 1 - mm.right() * sx) <= 1 &&
           qAbs(ink.top() - mm.top() * sy) <= 1 && qAbs(ink.bottom() + 1 - mm.bottom() * sy) <= 1;
}

// Both boxes are given in pixels with outer edges, the same figures inkMatches compares, so a
// failure message shows directly which edge is off.
QString describe(const QImage& image, const QRect& ink, const QRectF& mm) {
    const double sx = image.logicalDpiX() / 25.4, sy = image.logicalDpiY() / 25.4;
    return QStringLiteral("ink x %1..%2 y %3..%4, expected x %5..%6 y %7..%8")
        .arg(ink.left())
        .arg(ink.right() + 1)
        .arg(ink.top())
        .arg(ink.bottom() + 1)
        .arg(mm.left() * sx)
        .arg(mm.right() * sx)
        .arg(mm.top() * sy)
        .arg(mm.bottom() * sy);
}

// Each page's MediaBox in mm. Qt writes it in whole points, so it is within
// half a point (0.18 mm) of the page size asked for.
QVector<QSizeF> pdfPageSizes(const QByteArray& pdf) {
    // The word boundary after /Page keeps the /Pages tree node from being counted as a page.
    // Stopping at the first > keeps the match from running on into another object's MediaBox. Only
    // boxes that start at 0 0 match, so the two captures are the width and height in points.
    static const QRegularExpression page(QStringLiteral(
        R"(/Type\s*/Page\b(?!s)[^>]*?/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+))"));
    QVector<QSizeF> sizes;
    // Latin-1 turns every byte into one character, so the binary streams in the file cannot upset
    // the decoding. Points become millimetres by 25.4 / 72: 595 points are 209.9 mm.
    for (const QRegularExpressionMatch& m : page.globalMatch(QString::fromLatin1(pdf)))
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) * 25.4 / 72;
    return sizes;
}

// A count of 0 gives a document with a size but no pages, which the failure test relies on. The
// rule on each page keeps 10 mm from both sides, so it follows the page width.
PrintDocument pages(const QSizeF& size, int count) {
    PrintDocument doc;
    doc.pageSize = size;
    for (int i = 1; i <= count; ++i)
        doc.pages.push_back(
            {{PrintText{.text = QStringLiteral("%1 ページ").arg(i), .pos = {10, 10}},
              PrintLine{.from = {10, 20}, .to = {size.width() - 10, 20}}}});
    return doc;
}
}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table, and the slot of
// the same name without the ending runs once for each row, fetching the columns by name.
class PrintingTest : public QObject {
    Q_OBJECT
private slots:
    void millimetresLandAtAnyResolution_data() {
        QTest::addColumn<int>("dpiX");
        QTest::addColumn<int>("dpiY");
        QTest::newRow("72 dpi, as a PDF's points") << 72 << 72;
        QTest::newRow("203 dpi, a receipt printer") << 203 << 203;
        QTest::newRow("300 dpi") << 300 << 300;
        QTest::newRow("600×300 dpi, dots not square") << 600 << 300;
    }
    void millimetresLandAtAnyResolution() {
        QFETCH(int, dpiX);
        QFETCH(int, dpiY);
        // The shapes stand far enough apart that each search area below meets the ink of one shape
        // only. The invalid frame colour leaves the first rectangle without an outline, so its ink
        // should be exactly the rectangle and not half a pen wider.
        const PrintDocument doc = onePage(
            {60, 40}, {PrintRect{.rect = {10, 5, 20, 10}, .frame = QColor(), .fill = Qt::black},
                       PrintRect{.rect = {35, 5, 10, 10}, .frameWidth = 1},
                       PrintLine{.from = {5, 30}, .to = {55, 30}, .width = 1},
                       PrintLine{.from = {50, 2}, .to = {50, 20}, .width = 0.5}});
        const QImage image = renderPage(doc, 0, dpiX, dpiY);
        struct Case {
            QRectF search;
            QRectF expected;
        };
        // Each search area reaches at least 1 mm past the expected ink on every side, so a shape
        // drawn too large shows up instead of being cut off by the search. The 1 mm frame on a 10
        // mm square at 35 lies half outside: it starts at 35 - 0.5 = 34.5 and is 10 + 1 = 11 wide.
        // The lines grow only sideways, their ends staying at the given points.
        const Case cases[] = {
            {{8, 3, 24, 14}, {10, 5, 20, 10}},       // the filled rectangle
            {{33, 3, 14, 14}, {34.5, 4.5, 11, 11}},  // the frame, centred on the edge
            {{3, 27, 54, 6}, {5, 29.5, 50, 1}},      // the 1 mm line
            {{48, 1, 4, 21}, {49.75, 2, 0.5, 18}}};  // the 0.5 mm line
        for (const Case& c : cases) {
            const QRect ink = inkIn(image, c.search);
            QVERIFY2(inkMatches(image, ink, c.expected),
                     qPrintable(describe(image, ink, c.expected)));
        }
        // The frame's inner edge runs from 35.5 to 44.5 mm across, so the area from 37 to 43 stays
        // clear of its ink.
        QVERIFY(inkIn(image, {37, 7, 6, 6}).isEmpty());  // a frame is hollow
    }

    void textHangsOnItsAnchor_data() {
        QTest::addColumn<PrintAlign>("align");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("edge");  // mm: where the ink starts, is centred or ends
        QTest::newRow("left of a point") << PrintAlign::Left << 0.0 << 30.0;
        QTest::newRow("centred on a point") << PrintAlign::Centre << 0.0 << 30.0;
        QTest::newRow("ending at a point") << PrintAlign::Right << 0.0 << 30.0;
        // The box rows run from 10 mm to 10 + 40 = 50 mm, which puts their middle at 30.
        QTest::newRow("left in a box") << PrintAlign::Left << 40.0 << 10.0;
        QTest::newRow("centred in a box") << PrintAlign::Centre << 40.0 << 30.0;
        QTest::newRow("right in a box") << PrintAlign::Right << 40.0 << 50.0;
    }
    void textHangsOnItsAnchor() {
        QFETCH(PrintAlign, align);
        QFETCH(double, width);
        QFETCH(double, edge);
        // With no width the position is itself the anchor, at 30 mm; with a width it is the left
        // side of the box, at 10 mm.
        const double x = width > 0 ? 10 : 30;
        const PrintDocument doc = onePage({60, 30}, {PrintText{.text = QStringLiteral("8888"),
                                                               .pos = {x, 10},
                                                               .width = width,
                                                               .points = 12,
                                                               .align = align}});
        const QImage image = renderPage(doc, 0, 300);
        const double mm = 25.4 / 300;
        const QRect ink = inkIn(image, {0, 0, 60, 30});
        QVERIFY(!ink.isEmpty());
        const double left = ink.left() * mm, right = (ink.right() + 1) * mm;
        // Picks the part of the ink that the alignment pins down, so one comparison serves all six
        // rows.
        const double at = align == PrintAlign::Left    ? left
                          : align == PrintAlign::Right ? right
                                                       : (left + right) / 2;
        // Half a millimetre leaves room for the blank margin that a font puts on either side of a
        // digit.
        QVERIFY2(qAbs(at - edge) < 0.5, qPrintable(QStringLiteral("ink at %1 mm").arg(at)));
        QVERIFY(ink.top() * mm >= 10);                // the top of the text is at pos
        QVERIFY((ink.bottom() + 1) * mm < 10 + 4.3);  // 12 pt is 4.2 mm
    }

    // The measured glyphs are where the page draws them: the figures' check and the
    // fitting stand on it.
    void inkIsMeasuredWhereItIsDrawn_data() {
        QTest::addColumn<PrintText>("text");
        QTest::newRow("on a point")
            << PrintText{.text = QStringLiteral("〒 530-0001"), .pos = {5, 5}, .points = 12};
        QTest::newRow("right in a box") << PrintText{.text = QStringLiteral("-99,999,999円"),
                                                     .pos = {5, 10},
                                                     .width = 40,
                                                     .points = 10,
                                                     .align = PrintAlign::Right};
        // Four full-width characters at 11.25 points take about 4 × 3.97 = 15.9 mm, more than the
        // 12 mm box, so the text cannot stay on one line.
        QTest::newRow("wrapped and centred") << PrintText{.text = QStringLiteral("検索条件 他"),
                                                          .pos = {5, 20},
                                                          .width = 12,
                                                          .points = 11.25,
                                                          .align = PrintAlign::Centre};
    }
    void inkIsMeasuredWhereItIsDrawn() {
        QFETCH(PrintText, text);
        // At 600 dpi a pixel is 0.042 mm, just under the 0.05 mm the comparison below allows for
        // ink outside the measured box.
        const QImage image = renderPage(onePage({60, 40}, {text}), 0, 600);
        const QRect ink = inkIn(image, {0, 0, 60, 40});
        // Glyph boxes may reach a little past the drawn ink, never short of it.
        const QRectF measured = printInk(text);
        const double sx = image.logicalDpiX() / 25.4;
        // QRect's width and height already count the last pixel, so no 1 is added here. One scale
        // serves both axes because the page is rendered with a single resolution.
        const QRectF drawn(ink.left() / sx, ink.top() / sx, ink.width() / sx, ink.height() / sx);
        // Containment is checked both ways. The first half fails when ink falls outside the
        // measurement, the second when the measurement is over 0.25 mm too generous, which a huge
        // box would otherwise get away with.
        QVERIFY2(measured.adjusted(-0.05, -0.05, 0.05, 0.05).contains(drawn) &&
                     drawn.adjusted(-0.25, -0.25, 0.25, 0.25).contains(measured),
                 qPrintable(describe(image, ink, measured)));
    }

    // A text wider or taller than its box is set down until its glyphs lie inside;
    // one that fits keeps its size, and a text without a box is left as it is.
    void aTextIsSetDownToItsBox_data() {
        QTest::addColumn<PrintText>("text");
        QTest::addColumn<bool>("setDown");
        // The base row; the others copy it and change only the box, so the size of the box alone
        // decides whether the text shrinks.
        const PrintText code{.text = QStringLiteral("〒 530-0001"),
                             .pos = {10, 10},
                             .width = 23.55,
                             .height = 6.35,
                             .family = QStringLiteral("Noto Sans CJK JP"),
                             .points = 12};
        QTest::newRow("fits") << code << false;
        PrintText low = code;
        low.height = 4.5;  // the foot of its digits below the box
        QTest::newRow("too low") << low << true;
        PrintText narrow = code;
        narrow.width = 15;
        QTest::newRow("too wide") << narrow << true;
        PrintText free = code;
        free.width = free.height = 0;
        QTest::newRow("no box") << free << false;
    }
    void aTextIsSetDownToItsBox() {
        QFETCH(PrintText, text);
        QFETCH(bool, setDown);
        const PrintText fitted = fittedToBox(text);
        QCOMPARE(fitted.points < text.points, setDown);
        // Without a box there is nothing for the ink to lie inside, and the containment checks
        // below could not hold, so that row ends after the size comparison.
        if (printBox(text).isEmpty()) return;
        // The measured glyphs are checked first and the rendered pixels after them, so an error in
        // the measurement cannot hide a text that really sticks out.
        QVERIFY(printBox(text).contains(printInk(fitted)));
        const QImage image = renderPage(onePage({60, 40}, {fitted}), 0, 600);
        const QRect ink = inkIn(image, {0, 0, 60, 40});
        const QRectF box = printBox(text);
        const double sx = image.logicalDpiX() / 25.4;
        QVERIFY2(ink.left() >= box.left() * sx - 1 && ink.right() <= box.right() * sx + 1 &&
                     ink.top() >= box.top() * sx - 1 && ink.bottom() <= box.bottom() * sx + 1,
                 qPrintable(describe(image, ink, box)));
    }

    void lineBreaksStackAndABoxClips() {
        const PrintText lines{.text = QStringLiteral("一\n二\n三"), .pos = {10, 10}, .width = 20};
        // The copy stands at 35 mm, beside the first text's box, which ends at 30, so the two can
        // be searched separately on one page.
        PrintText clipped = lines;
        clipped.pos = {35, 10};
        clipped.height = 6;  // room for the first line only
        const QImage image = renderPage(onePage({60, 40}, {lines, clipped}), 0, 200);
        // The unclipped text has to be taller than 8 mm, more than the 6 mm the clipped copy is
        // allowed; lines drawn over one another would not reach it.
        QVERIFY(inkIn(image, {10, 10, 20, 30}).height() * 25.4 / 200 > 8);
        // Searches the full height of the page, so ink escaping above or below the box would be
        // found. The box ends at 10 + 6 = 16 mm.
        const QRect kept = inkIn(image, {35, 0, 20, 40});
        QVERIFY(!kept.isEmpty());
        QVERIFY((kept.bottom() + 1) * 25.4 / 200 <= 16);
    }

    void imagesTurnByQuarters_data() {
        QTest::addColumn<int>("turns");
        QTest::addColumn<QPointF>("red");  // mm, where the image's left half ends up
        QTest::addColumn<QPointF>("blue");
        // A 20×10 image, left half red, over a rect at (10, 10) of the turned image's shape.
        QTest::newRow("upright") << 0 << QPointF(15, 15) << QPointF(25, 15);
        // The turned image fills a rect 10 wide and 20 high. Its left half comes to the top, from
        // 10 to 20 mm down with its centre at 15, and the right half lies below with its centre at
        // 25.
        QTest::newRow("a quarter clockwise") << 1 << QPointF(15, 15) << QPointF(15, 25);
        QTest::newRow("upside down") << 2 << QPointF(25, 15) << QPointF(15, 15);
        QTest::newRow("three quarters") << 3 << QPointF(15, 25) << QPointF(15, 15);
        // A negative turn must land where three quarters clockwise does, hence the same points as
        // the row above.
        QTest::newRow("a quarter back") << -1 << QPointF(15, 25) << QPointF(15, 15);
    }
    void imagesTurnByQuarters() {
        QFETCH(int, turns);
        QFETCH(QPointF, red);
        QFETCH(QPointF, blue);
        QImage photo(20, 10, QImage::Format_RGB32);
        photo.fill(Qt::blue);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) photo.setPixel(x, y, qRgb(255, 0, 0));
        // The remainder is compared with 0 because -1 % 2 is -1 in C++; a test for 1 would give
        // the turn backwards the upright shape.
        const QSizeF shape = turns % 2 == 0 ? QSizeF(20, 10) : QSizeF(10, 20);
        const QImage image = renderPage(
            onePage({40, 40},
                    {PrintImage{.image = photo, .rect = {{10, 10}, shape}, .quarterTurns = turns}}),
            0, 100);
        // Millimetres to the nearest pixel at 100 dpi: 15 mm is 59.06, so pixel 59. Each sampled
        // point is the centre of a 10 mm square half, 5 mm from any edge, so the colours can be
        // compared exactly.
        const auto pixel = [&](QPointF mm) { return image.pixel((mm * 100 / 25.4).toPoint()); };
        QCOMPARE(pixel(red), qRgb(255, 0, 0));
        QCOMPARE(pixel(blue), qRgb(0, 0, 255));
    }

    // A recorded drawing fills its rect at any resolution, its text in proportion: a bar
    // across its top tenth and an 8 in a point size, 200 × 100 units over 80 × 40 mm.
    void picturesFillTheirRect_data() {
        QTest::addColumn<int>("dpi");
        QTest::newRow("96 dpi") << 96;
        QTest::newRow("400 dpi") << 400;
        QTest::newRow("1200 dpi") << 1200;
    }
    void picturesFillTheirRect() {
        QFETCH(int, dpi);
        QPicture picture;
        {
            // The painter lives in its own block because its destructor ends the recording; the
            // picture has to be complete before it is drawn.
            QPainter p(&picture);
            p.fillRect(QRect(0, 0, 200, 10), Qt::black);
            QFont font = p.font();
            font.setPointSize(30);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(QRect(0, 20, 200, 80), Qt::AlignCenter, QStringLiteral("8"));
        }
        const QRectF rect(10, 10, 80, 40);
        const QImage image = renderPage(
            onePage({100, 60},
                    {PrintPicture{.picture = picture, .size = {200, 100}, .rect = rect}}),
            0, dpi);
        // 200 units over 80 mm make 0.4 mm a unit, so the bar of 10 units is 4 mm high.
        const QRectF bar(10, 10, 80, 4);
        // The search goes only 1 mm below the bar, to 15 mm, while the digit's box starts at unit
        // 20, which is 10 + 20 × 0.4 = 18 mm, so the digit stays out of it.
        const QRect barInk = inkIn(image, bar.adjusted(-2, -2, 2, 1));
        QVERIFY2(inkMatches(image, barInk, bar), qPrintable(describe(image, barInk, bar)));
        // 30 points at 96 units to the inch are 40 units, 16 mm on the sheet: the 8's ink
        // is about 11 mm high whatever the resolution.
        const QRect eight = inkIn(image, {10, 16, 80, 34});
        const double high = eight.height() * 25.4 / dpi;
        QVERIFY2(high > 9 && high < 13, qPrintable(QString::number(high)));
    }

    void pdfPagesTakeTheDocumentsSize_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<int>("resolution");
        // The resolution sets how finely positions are counted, not the size of the sheet, so A4
        // has to come out the same at 300 and at 72.
        QTest::newRow("A4 at 300 dpi") << QSizeF(210, 297) << 300;
        QTest::newRow("A4 at 72 dpi") << QSizeF(210, 297) << 72;
        QTest::newRow("A4 landscape") << QSizeF(297, 210) << 300;
        QTest::newRow("postcard") << QSizeF(100, 148) << 72;
        QTest::newRow("receipt roll") << QSizeF(80, 200) << 300;
    }
    void pdfPagesTakeTheDocumentsSize() {
        QFETCH(QSizeF, size);
        QFETCH(int, resolution);
        QByteArray bytes;
        {
            // The writer and the buffer are gone before the bytes are read, so everything they
            // still had to write has arrived.
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setResolution(resolution);
            const PrintResult r = drawDocument(pages(size, 3), writer);
            QVERIFY2(r.ok(), qPrintable(r.reason));
        }
        const QVector<QSizeF> sizes = pdfPageSizes(bytes);
        // Checked before the loop, which would pass without comparing anything if no page were
        // found. Three pages also show that the later ones take the size and not just the first.
        QCOMPARE(sizes.size(), 3);
        // 210 mm are 595.28 points; written as 595 they read back as 209.9 mm, inside the 0.2 mm
        // allowed.
        for (const QSizeF& mm : sizes)
            QVERIFY2(qAbs(mm.width() - size.width()) < 0.2 &&
                         qAbs(mm.height() - size.height()) < 0.2,
                     qPrintable(QStringLiteral("%1×%2 mm").arg(mm.width()).arg(mm.height())));
    }

    void pdfFileHoldsJapaneseAndPhotos() {
        QTemporaryDir dir;
        const QString path = dir.filePath("カルテ.pdf");
        // The target already exists, so the check for %PDF at the start also shows that the old
        // content was replaced and not kept or added to.
        writeFile(path, "an older file");
        QImage photo(40, 30, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        PrintDocument doc = pages({210, 297}, 2);
        doc.title = QStringLiteral("カルテ");
        // The extra items go on the second page, after the text and the rule already there.
        doc.pages[1].items << PrintText{.text =
                                            QStringLiteral("山田 花子 様\n前回：カット・カラー"),
                                        .pos = {20, 40},
                                        .family = QStringLiteral("Noto Sans CJK JP"),
                                        .bold = true}
                           << PrintImage{
                                  .image = photo, .rect = {20, 60, 80, 60}, .quarterTurns = 1};
        const PrintResult r = printToPdf(doc, path);
        QVERIFY2(r.ok(), qPrintable(r.reason));
        const QByteArray pdf = readFile(path);
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(pdfPageSizes(pdf).size(), 2);
        QVERIFY(pdf.contains("CJK"));  // the Japanese face is embedded, not boxes
    }

    void pdfFailuresAreTold_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("pageCount");
        QTest::newRow("missing folder") << "no/such/folder/report.pdf" << 1;
        QTest::newRow("nothing to print") << "report.pdf" << 0;
    }
    void pdfFailuresAreTold() {
        QFETCH(QString, file);
        QFETCH(int, pageCount);
        QTemporaryDir dir;
        const PrintResult r = printToPdf(pages({210, 297}, pageCount), dir.filePath(file));
        QVERIFY(!r.ok());
        QVERIFY(!r.reason.isEmpty());
        // A failed print leaves the folder empty: no partial PDF, and no folders created along the
        // missing path.
        QCOMPARE(folderEntries(dir.path()), QStringList());
    }

    void deviceThatCannotPaintFails() {
        QImage none;
        // A null image gives the painter nothing to begin on, and Qt warns about it. The expected
        // warning has to be announced before the call, and the test also fails if it never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QPainter::begin"));
        QVERIFY(!drawPage(pages({210, 297}, 1).pages[0], none).ok());
    }

    void recordingPrinterStandsInAndStepsBack() {
        QImage logo(8, 8, QImage::Format_RGB32);
        logo.fill(Qt::black);
        // One item list with an image, two texts and a line, so the lookups below have to select
        // by type. The texts have no width, so 40 and 75 are the anchors they are centred on and
        // end at.
        const PrintDocument receipt =
            onePage({80, 120}, {PrintImage{.image = logo, .rect = {30, 5, 20, 20}},
                                PrintText{.text = QStringLiteral("領収書"),
                                          .pos = {40, 30},
                                          .points = 16,
                                          .align = PrintAlign::Centre},
                                PrintLine{.from = {5, 40}, .to = {75, 40}},
                                PrintText{.text = QStringLiteral("¥1,000"),
                                          .pos = {75, 45},
                                          .align = PrintAlign::Right}});
        {
            // Recorders nest: the latest one takes the jobs, and when its block ends the one
            // before takes over again.
            RecordingPrinter outer;
            {
                RecordingPrinter inner;
                // The reply is what printDocument hands back to its caller, so a failure can be
                // played through without a printer. The job is recorded all the same.
                inner.reply = {QStringLiteral("用紙がありません。")};
                QCOMPARE(printDocument(receipt, "Receipt").reason,
                         QStringLiteral("用紙がありません。"));
                QCOMPARE(inner.jobs.size(), 1);
                QCOMPARE(inner.jobs[0].printer, QStringLiteral("Receipt"));
                QCOMPARE(inner.last(), receipt);
                const PrintPage& page = inner.last().pages[0];
                // Texts come back in page order, with the image and the line left out.
                QCOMPARE(pageTexts(page), (QStringList{"領収書", "¥1,000"}));
                // Has to come before the next line, which dereferences the result; a failed check
                // leaves the test first.
                QVERIFY(findText(page, "¥1,000"));
                QCOMPARE(findText(page, "¥1,000")->pos, QPointF(75, 45));
                // The search wants the whole text: the first two characters of the heading find
                // nothing.
                QVERIFY(!findText(page, "領収"));
                QCOMPARE(itemsOf<PrintLine>(page).size(), 1);
                QCOMPARE(itemsOf<PrintLine>(page)[0].to, QPointF(75, 40));
                QCOMPARE(itemsOf<PrintImage>(page)[0].rect, QRectF(30, 5, 20, 20));
            }
            QVERIFY(printDocument(receipt, "Label").ok());
            // Exactly one job shows that the receipt sent while the inner recorder stood in did
            // not reach the outer one as well.
            QCOMPARE(outer.jobs.size(), 1);
            QCOMPARE(outer.jobs[0].printer, QStringLiteral("Label"));
        }
        // The real printer is back: it looks the name up and does not find it.
        const PrintResult real = printDocument(receipt, QStringLiteral("どこにもないプリンタ"));
        QVERIFY(!real.ok());
        QVERIFY2(real.reason.contains(QStringLiteral("どこにもないプリンタ")),
                 qPrintable(real.reason));
    }
};

// Supplies main() with the application object that fonts and painting need. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(PrintingTest)
#include "tst_printing.moc"
