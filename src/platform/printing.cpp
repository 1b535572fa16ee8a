/*
 * Draws documents measured in millimetres on paged devices and single pages on any paint device.
 * printDocument goes to the replaceable handler or to printToPrinter; that and printToPdf prepare
 * a device for drawDocument, which sets the page layout, opens one painter and calls paintPage for
 * each page. paintPage derives the scale from the painter's device and passes each item to the
 * drawing function for its type. Failures travel back as a PrintResult with a reason. printInk
 * repeats the text layout on a fixed fine device, so that texts can be measured and fitted without
 * a printer.
 */
#include "platform/printing.h"

#include "common/captionbreak.h"
#include "platform/filecopy.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextLayout>

#include <cmath>
#include <utility>

namespace {
// Empty means the real printer; shared by the whole process.
PrintHandler g_handler;

PrintResult failure(const QString& reason) { return {reason}; }

// Device units per millimetre, read from the device so one document comes out
// the same size on a 72 dpi PDF, a 600 dpi printer or a preview image.
struct Scale {
    double x;
    double y;
    QPointF at(const QPointF& mm) const { return {mm.x() * x, mm.y() * y}; }
    // Converts both corners rather than a corner and a size, so rectangles that share an edge in
    // millimetres share it on the device too.
    QRectF rect(const QRectF& mm) const { return {at(mm.topLeft()), at(mm.bottomRight())}; }
};

// An inch is 25.4 mm: 600 dpi gives about 23.6 units per millimetre. The axes are kept apart
// because their resolutions may differ.
Scale scaleOf(const QPaintDevice& device) {
    return {device.logicalDpiX() / 25.4, device.logicalDpiY() / 25.4};
}

void drawText(QPainter& p, const Scale& s, const PrintText& t) {
    p.setFont(printFont(t));
    p.setPen(Qt::black);
    int flags = Qt::AlignTop;
    switch (t.align) {
    case PrintAlign::Left: flags |= Qt::AlignLeft; break;
    case PrintAlign::Centre: flags |= Qt::AlignHCenter; break;
    case PrintAlign::Right: flags |= Qt::AlignRight; break;
    }
    if (t.width > 0) flags |= Qt::TextWordWrap;
    // A box lacking a width or a height has no area to clip to, so clipping would cut the text
    // away. It stays on only when both are given.
    if (t.width <= 0 || t.height <= 0) flags |= Qt::TextDontClip;
    // A box of no width is the anchor the alignment hangs the text on.
    const QRectF box(s.at(t.pos),
                     QSizeF(std::max(t.width, 0.0) * s.x, std::max(t.height, 0.0) * s.y));
    p.drawText(box, flags, t.text);
}

// A device as fine as a printer's to measure printed texts on.
const QImage& measureDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(qRound(1200 / 0.0254));
        image.setDotsPerMeterY(qRound(1200 / 0.0254));
        return image;
    }();
    return device;
}

// Widths are drawn as filled shapes worked out in millimetres, so a width is
// right along both axes even where the device's dots are not square.
void drawLine(QPainter& p, const Scale& s, const PrintLine& l) {
    // A pen of width 0 is cosmetic: one device pixel whatever the scale.
    if (l.width <= 0) {
        p.setPen(QPen(Qt::black, 0));
        p.drawLine(s.at(l.from), s.at(l.to));
        return;
    }
    const QPointF d = l.to - l.from;
    const double length = std::hypot(d.x(), d.y());
    // A line without length has no direction, and the division below would be by zero.
    if (length == 0) return;
    // Half the width, at right angles to the line. From (5, 20) to (75, 20) with width 0.2 this is
    // (0, 0.1), so the corners lie at y 20.1 and 19.9 and the ends stay at x 5 and 75.
    const QPointF n(-d.y() / length * l.width / 2, d.x() / length * l.width / 2);
    const QPointF corners[] = {s.at(l.from + n), s.at(l.to + n), s.at(l.to - n), s.at(l.from - n)};
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(corners, 4);
}

// The fill goes first, so that the inner half of the frame covers its edge.
void drawRect(QPainter& p, const Scale& s, const PrintRect& r) {
    if (r.fill.isValid()) p.fillRect(s.rect(r.rect), r.fill);
    if (!r.frame.isValid()) return;
    if (r.frameWidth <= 0) {
        p.setPen(QPen(r.frame, 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(s.rect(r.rect));
        return;
    }
    const double half = r.frameWidth / 2;
    QPainterPath frame;
    // With the odd-even rule the inner rectangle becomes a hole. A 10 × 10 rectangle with a frame
    // 2 wide is filled between 12 × 12 and 8 × 8.
    frame.setFillRule(Qt::OddEvenFill);
    frame.addRect(s.rect(r.rect.adjusted(-half, -half, half, half)));
    const QRectF inner = r.rect.adjusted(half, half, -half, -half);
    // A frame as wide as the rectangle leaves no inside; no hole is added and the frame is painted
    // solid.
    if (inner.isValid()) frame.addRect(s.rect(inner));
    p.fillPath(frame, r.frame);
}

void drawImage(QPainter& p, const Scale& s, const PrintImage& i) {
    if (i.image.isNull()) return;
    // Brings any count into 0 to 3, so −1 becomes 3. The turn is clockwise here, the opposite of
    // turnedPhoto, so a count stored for that function cannot be passed on unchanged.
    const int turns = ((i.quarterTurns % 4) + 4) % 4;
    const QImage turned =
        turns == 0 ? i.image : i.image.transformed(QTransform().rotate(90.0 * turns));
    p.drawImage(s.rect(i.rect), turned);
}

void drawPicture(QPainter& p, const Scale& s, const PrintPicture& d) {
    if (d.picture.isNull() || d.size.isEmpty()) return;
    const QRectF target = s.rect(d.rect);
    // The picture's play scales it by the device's resolution against the one it was
    // recorded at; that is taken out, so that it fills rect.
    const double playX = double(p.device()->logicalDpiX()) / d.picture.logicalDpiX();
    const double playY = double(p.device()->logicalDpiY()) / d.picture.logicalDpiY();
    // Saved and restored so that the shift and scale do not reach the page's later items.
    p.save();
    p.translate(target.topLeft());
    // A drawing 800 units wide going to 4000 device units needs a factor of 5. Recorded at 96 dpi
    // and played at 600, it is already enlarged 6.25 times, so the painter scales by 0.8.
    p.scale(target.width() / d.size.width() / playX, target.height() / d.size.height() / playY);
    p.drawPicture(0, 0, d.picture);
    p.restore();
}

// Landscape is a standard portrait sheet turned, so a printer finds its A4
// tray for a 297×210 page.
QPageLayout layoutOf(const PrintDocument& doc) {
    const bool landscape = doc.pageSize.width() > doc.pageSize.height();
    const QSizeF portrait = landscape ? doc.pageSize.transposed() : doc.pageSize;
    QPageLayout layout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
    // Full page mode puts the origin at the paper's corner, from which the items' positions are
    // measured, rather than at the printable area's.
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

QString sizeText(const QSizeF& mm) {
    return QStringLiteral("%1×%2mm").arg(mm.width()).arg(mm.height());
}
}  // namespace

// Drawing and measuring both take their font from here; a property set in only one of them would
// make printInk differ from what is printed.
QFont printFont(const PrintText& t) {
    QFont font;
    if (!t.family.isEmpty()) font.setFamily(t.family);
    font.setPointSizeF(t.points);
    font.setBold(t.bold);
    font.setItalic(t.italic);
    font.setUnderline(t.underline);
    // Hinting would fit glyphs to each device's pixel grid and move the text
    // between the preview and the paper.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Lays the text out line by line in device units, joins the tight glyph bounds of the lines and
// converts the result back to millimetres. It has to follow drawText's wrapping and alignment, so
// a change to one needs the same change in the other.
QRectF printInk(const PrintText& t) {
    const QImage& device = measureDevice();
    const Scale s = scaleOf(device);
    const QFont font = printFont(t);
    const QFontMetricsF fm(font, &device);
    QString text = t.text;
    // QTextLayout breaks lines at the separator character, not at "\n". One character replaces
    // one, so line positions still index into the text.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font, const_cast<QImage*>(&device));
    QTextOption option;
    option.setWrapMode(t.width > 0 ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    const double width = std::max(t.width, 0.0) * s.x;
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Without a box the line is made practically endless, so only the text's own breaks end
        // it.
        line.setLineWidth(t.width > 0 ? width : 1e9);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    QRectF ink;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const QString part = text.mid(line.textStart(), line.textLength());
        const double natural = line.naturalTextWidth();
        // Without a box, width is 0 and x turns negative: a right-aligned text 300 units long
        // starts at −300 and ends at its anchor.
        double x = 0;
        if (t.align == PrintAlign::Right)
            x = width - natural;
        else if (t.align == PrintAlign::Centre)
            x = (width - natural) / 2;
        const QRectF glyphs = fm.tightBoundingRect(part);
        if (glyphs.isEmpty()) continue;
        // The tight bounds are relative to the baseline, which lies the ascent below the line's
        // top. Lines of blanks were skipped above, so they do not widen the result.
        ink |= glyphs.translated(x, line.y() + line.ascent());
    }
    if (ink.isEmpty()) return {};
    return QRectF(ink.left() / s.x, ink.top() / s.y, ink.width() / s.x, ink.height() / s.y)
        .translated(t.pos);
}

QRectF printBox(const PrintText& t) {
    if (t.width <= 0 || t.height <= 0) return {};
    return QRectF(t.pos, QSizeF(t.width, t.height));
}

PrintText fittedToBox(PrintText t) {
    const QRectF box = printBox(t);
    if (box.isEmpty() || t.text.isEmpty()) return t;
    t.points = fittedSize(t.points, t.points / 2, 0.25, [&](double points) {
        // Each size tried is written into t so that printInk measures it. The result must
        // therefore be assigned afterwards, or t would keep whichever size was tried last. The
        // search is given the text's own size, half of it and a step of a quarter point.
        t.points = points;
        return box.contains(printInk(t));
    });
    return t;
}

// The painter must be active, since the scale comes from its device. Pen, brush and font carry
// over between items, so each drawing function sets those it depends on.
void paintPage(QPainter& painter, const PrintPage& page) {
    const Scale s = scaleOf(*painter.device());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    for (const PrintItem& item : page.items) {
        if (const auto* t = std::get_if<PrintText>(&item))
            drawText(painter, s, *t);
        else if (const auto* l = std::get_if<PrintLine>(&item))
            drawLine(painter, s, *l);
        else if (const auto* r = std::get_if<PrintRect>(&item))
            drawRect(painter, s, *r);
        else if (const auto* i = std::get_if<PrintImage>(&item))
            drawImage(painter, s, *i);
        else if (const auto* d = std::get_if<PrintPicture>(&item))
            drawPicture(painter, s, *d);
    }
}

PrintResult drawPage(const PrintPage& page, QPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device)) return failure(QStringLiteral("印刷を始められません。"));
    paintPage(painter, page);
    if (!painter.end()) return failure(QStringLiteral("印刷を終えられません。"));
    return {};
}

PrintResult drawDocument(const PrintDocument& doc, QPagedPaintDevice& device) {
    // An empty job would still feed a blank sheet.
    if (doc.pages.isEmpty()) return failure(QStringLiteral("印刷するページがありません。"));
    if (doc.pageSize.width() <= 0 || doc.pageSize.height() <= 0)
        return failure(
            QStringLiteral("用紙の大きさ %1 では印刷できません。").arg(sizeText(doc.pageSize)));
    // The layout is set before the painter begins, because it determines the first page; changing
    // it later would not affect a page already started.
    if (!device.setPageLayout(layoutOf(doc)))
        return failure(
            QStringLiteral("用紙の大きさ %1 を設定できません。").arg(sizeText(doc.pageSize)));
    QPainter painter;
    if (!painter.begin(&device)) return failure(QStringLiteral("印刷を始められません。"));
    for (qsizetype i = 0; i < doc.pages.size(); ++i) {
        // begin already opens the first page, so a new one is asked for only between pages: three
        // pages make two calls and no blank sheet follows.
        if (i > 0 && !device.newPage()) {
            painter.end();
            return failure(QStringLiteral("次のページに進めません。"));
        }
        paintPage(painter, doc.pages[i]);
    }
    if (!painter.end()) return failure(QStringLiteral("印刷を終えられません。"));
    return {};
}

PrintResult printToPdf(const PrintDocument& doc, const QString& path) {
    // Drawn in memory first and written through safeWrite: a full disk is told
    // as such and never leaves half a file under the name.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("Lumisalo"));
        // A drawing failure returns here, before the target file is touched. On success the end of
        // the block destroys the writer before its buffer, and only then are the bytes used.
        if (const PrintResult r = drawDocument(doc, writer); !r.ok()) return r;
    }
    const FileResult written = safeWrite(path, bytes);
    if (!written.ok())
        return failure(QStringLiteral("PDF ファイル %1 を書けません。%2")
                           .arg(QDir::toNativeSeparators(path), written.description));
    return {};
}

PrintResult printToPrinter(const PrintDocument& doc, const QString& printerName) {
    if (printerName.isEmpty()) return failure(QStringLiteral("プリンタが選ばれていません。"));
    // Looked up by name at each print, so a printer removed since it was chosen is reported
    // instead of being opened.
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        return failure(QStringLiteral("プリンタ %1 が見つかりません。").arg(printerName));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(doc.title);
    if (!printer.isValid())
        return failure(QStringLiteral("プリンタ %1 を使えません。").arg(printerName));
    const PrintResult r = drawDocument(doc, printer);
    // Adds the printer's name to the reason, since drawDocument knows only the device.
    if (!r.ok()) return failure(QStringLiteral("%1（プリンタ %2）").arg(r.reason, printerName));
    return {};
}

// A handler receives the document as it is, before the checks on the printer name, the page size
// or an empty document.
PrintResult printDocument(const PrintDocument& doc, const QString& printerName) {
    return g_handler ? g_handler(doc, printerName) : printToPrinter(doc, printerName);
}

PrintHandler setPrintHandler(PrintHandler handler) {
    return std::exchange(g_handler, std::move(handler));
}
