#pragma once
// Printouts as data: a document is built once, in millimetres from the paper's
// top-left corner, and drawn on whatever device takes it (a printer, a PDF
// file, an image for a look at the page). Screens print through printDocument,
// which tests replace. No widget header.
//
//     PrintDocument doc;                        // A4 portrait
//     doc.pageSize = {80, 200};                 // or the receipt roll
//     PrintPage& page = doc.pages.emplace_back();
//     page.items.push_back(PrintText{.text = QStringLiteral("領収書"), .pos = {40, 10},
//                                    .points = 16, .bold = true, .align = PrintAlign::Centre});
//     page.items.push_back(PrintLine{.from = {5, 20}, .to = {75, 20}});
//     if (const PrintResult r = printDocument(doc, printer); !r.ok()) msgBox(r.reason);
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPicture>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <algorithm>
#include <functional>
#include <variant>

class QPaintDevice;
class QPagedPaintDevice;
class QPainter;

// Every member of the items has an initialiser, so a designated initialiser may
// leave any of them out without -Wmissing-field-initializers.

enum class PrintAlign { Left, Centre, Right };

// Text, top-aligned. Without a width, pos is where the text starts (Left), its
// middle (Centre) or where it ends (Right); with a width, the text is aligned
// in the box and wraps inside it; with a height too, nothing is drawn outside
// the box. Line breaks in the text start new lines.
struct PrintText {
    QString text{};
    QPointF pos{};      // mm
    double width = 0;   // mm, 0: no box
    double height = 0;  // mm, 0: as tall as the text
    QString family{};   // empty: the system's default face
    double points = 10.5;
    bool bold = false;
    PrintAlign align = PrintAlign::Left;
    bool italic = false;
    bool underline = false;
    bool operator==(const PrintText&) const = default;
};

// A straight line whose width is centred on it and which ends where it is
// said to (flat ends). A width of 0 is the thinnest line the device draws.
struct PrintLine {
    QPointF from{};  // mm
    QPointF to{};    // mm
    double width = 0.2;
    bool operator==(const PrintLine&) const = default;
};

// A rectangle with a frame, a fill, or both; an invalid colour draws nothing.
// The frame is centred on the rectangle's edge.
struct PrintRect {
    QRectF rect{};  // mm
    QColor frame = Qt::black;
    double frameWidth = 0.2;  // mm, 0: the thinnest the device draws
    QColor fill{};
    bool operator==(const PrintRect&) const = default;
};

// An image turned clockwise by quarter turns, then stretched over rect.
struct PrintImage {
    QImage image{};
    QRectF rect{};  // mm
    int quarterTurns = 0;
    bool operator==(const PrintImage&) const = default;
};

// A drawing recorded as it was painted (a screen drawn by its widgets), stretched from
// its own extent over rect: its texts and lines are drawn at the device's resolution.
struct PrintPicture {
    QPicture picture{};
    QSizeF size{};  // the drawing's extent in its own units (a screen's pixels)
    QRectF rect{};  // mm
    bool operator==(const PrintPicture& o) const {
        return size == o.size && rect == o.rect && picture.size() == o.picture.size() &&
               std::equal(picture.data(), picture.data() + picture.size(), o.picture.data());
    }
};

using PrintItem = std::variant<PrintText, PrintLine, PrintRect, PrintImage, PrintPicture>;

// The items of one sheet, in drawing order (later items over earlier ones).
struct PrintPage {
    QVector<PrintItem> items{};
    bool operator==(const PrintPage&) const = default;
};

struct PrintDocument {
    // Width × height in mm as the page is read; wider than tall is landscape.
    QSizeF pageSize{210, 297};
    QVector<PrintPage> pages{};
    QString title{};  // the job's name in the print queue and the PDF's title
    bool operator==(const PrintDocument&) const = default;
};

// The type a text prints in.
QFont printFont(const PrintText& text);
// Where the text's glyphs fall on the paper, in mm, as it is drawn (wrapped in its
// width, aligned); empty for a text of blanks.
QRectF printInk(const PrintText& text);
// The box a text with a width and a height is drawn in; empty for the others.
QRectF printBox(const PrintText& text);
// A text in a box, its type set down as far as its glyphs need to lie inside the box
// (fittedSize); a text without a box as it is.
PrintText fittedToBox(PrintText text);

// The outcome of a print: empty reason when it went well, otherwise the
// message the shop sees.
struct PrintResult {
    QString reason{};
    bool ok() const { return reason.isEmpty(); }
};

// The document on a paged device: the device's page takes the document's page
// size with no margins, and every page of the document is a page of the device.
PrintResult drawDocument(const PrintDocument& doc, QPagedPaintDevice& device);
// One page on any device (an image, a preview); the device's top-left corner
// is the paper's.
PrintResult drawPage(const PrintPage& page, QPaintDevice& device);
// One page with a painter that is already active on its device.
void paintPage(QPainter& painter, const PrintPage& page);

// The document as a PDF file; a failed write leaves any earlier file as it was.
PrintResult printToPdf(const PrintDocument& doc, const QString& path);
// The document on an installed printer, on the whole sheet, with no dialog.
PrintResult printToPrinter(const PrintDocument& doc, const QString& printerName);

// What screens call to print. Goes to printToPrinter unless a handler is set.
PrintResult printDocument(const PrintDocument& doc, const QString& printerName);
using PrintHandler =
    std::function<PrintResult(const PrintDocument& doc, const QString& printerName)>;
// Tests print to their own handler; nullptr puts back the real printer.
// Returns the handler it replaces, so a stand-in can put it back.
PrintHandler setPrintHandler(PrintHandler handler);
