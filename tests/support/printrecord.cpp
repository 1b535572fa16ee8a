/*
 * Catches print jobs before they reach a printer and gives tests several ways to look at a page.
 * RecordingPrinter swaps in a print handler that keeps each document and answers with reply. The
 * page can then be read from its items, painted into an image, or played through drawPage onto a
 * device that keeps only the texts and their places in millimetres. A page that fails to draw
 * throws, so a test can't go on with a half-drawn result.
 */
#include "support/printrecord.h"

#include <QPaintEngine>
#include <QPainter>

#include <climits>
#include <cmath>
#include <stdexcept>

RecordingPrinter::RecordingPrinter() {
    // The handler holds this object's address, and reads reply at each job, so a test can change
    // the answer between prints. Nested recorders must go in reverse order, or an outdated handler
    // is put back.
    m_previous = setPrintHandler([this](const PrintDocument& doc, const QString& printer) {
        jobs.push_back({printer, doc});
        return reply;
    });
}

RecordingPrinter::~RecordingPrinter() { setPrintHandler(std::move(m_previous)); }

// The reference points into jobs, so it should not be kept across another print.
const PrintDocument& RecordingPrinter::last() const {
    if (jobs.isEmpty()) throw std::runtime_error("nothing was printed");
    return jobs.constLast().document;
}

QStringList pageTexts(const PrintPage& page) {
    QStringList texts;
    for (const PrintText& t : itemsOf<PrintText>(page)) texts << t.text;
    return texts;
}

// The match is exact and the first one wins; the pointer is into the page, which must outlive it.
const PrintText* findText(const PrintPage& page, const QString& text) {
    for (const PrintItem& item : page.items)
        if (const auto* t = std::get_if<PrintText>(&item); t && t->text == text) return t;
    return nullptr;
}

QImage renderPage(const PrintDocument& doc, int index, int dpiX, int dpiY) {
    if (dpiY <= 0) dpiY = dpiX;
    // The page size is in millimetres: 210 mm at 300 dpi gives 2480 pixels.
    const QSize size(std::lround(doc.pageSize.width() / 25.4 * dpiX),
                     std::lround(doc.pageSize.height() / 25.4 * dpiY));
    QImage image(size, QImage::Format_RGB32);
    // Painting reads the resolution from the image, so it must match the one the size was worked
    // out with; 300 dpi is 11811 dots per metre.
    image.setDotsPerMeterX(std::lround(dpiX / 0.0254));
    image.setDotsPerMeterY(std::lround(dpiY / 0.0254));
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::white);
    const PrintResult r = drawPage(doc.pages.at(index), image);
    if (!r.ok()) throw std::runtime_error(r.reason.toStdString());
    return image;
}

QImage screenShotImage(const PrintPage& page) {
    const QVector<PrintPicture> shots = itemsOf<PrintPicture>(page);
    if (shots.isEmpty()) return {};
    const PrintPicture& shot = shots.first();
    QImage image(shot.size.toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Played at the resolution it was recorded at: one unit to a pixel.
    painter.scale(double(shot.picture.logicalDpiX()) / image.logicalDpiX(),
                  double(shot.picture.logicalDpiY()) / image.logicalDpiY());
    painter.drawPicture(0, 0, shot.picture);
    return image;
}

namespace {
// A printer's resolution, as a PDF's.
constexpr int kDpi = 1200;
constexpr double kDotsPerMm = kDpi / 25.4;

// Keeps the texts it is given with where they fall; draws nothing else.
class TextRecorder : public QPaintEngine {
public:
    // Claiming every feature keeps QPainter from emulating one, which could turn text into paths
    // or pixmaps that are dropped here. In return the engine has to apply the transform itself.
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    QVector<DrawnText> texts;
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override {
        // The transform is handed over only when it changes, so it is kept for the texts that
        // follow.
        if (state.state() & QPaintEngine::DirtyTransform) m_transform = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const QPointF from = m_transform.map(p) / kDotsPerMm;
        // Both ends are mapped, so the width includes any scaling in force.
        const QPointF to = m_transform.map(p + QPointF(item.width(), 0)) / kDotsPerMm;
        // A run that goes on where the last one ended is the same drawing in another font (a
        // recorded drawing plays it back a little lower or higher, by the fonts' ascents).
        if (!texts.isEmpty()) {
            DrawnText& last = texts.last();
            const QPointF end = last.at + QPointF(last.width, 0);
            // In millimetres: after a run from 10 to 15, one starting at 15 and 0.5 lower is
            // joined, while one starting at 15.2 stands alone.
            if (std::abs(end.x() - from.x()) < 1e-3 && std::abs(end.y() - from.y()) < 2) {
                last.text += item.text();
                // Measured from the first run's start: a run from 10 to 15 joined by one ending at
                // 23 becomes 13 wide.
                last.width = to.x() - last.at.x();
                return;
            }
        }
        texts.push_back({item.text(), from, to.x() - from.x()});
    }

private:
    QTransform m_transform;
};

class TextDevice : public QPaintDevice {
public:
    explicit TextDevice(const QSizeF& mm) : m_mm(mm) {}
    ~TextDevice() override = default;
    QPaintEngine* paintEngine() const override { return &engine; }
    // Mutable because paintEngine() is const but must hand out an engine that can be written to.
    mutable TextRecorder engine;

protected:
    // Size in dots, size in millimetres and dpi must agree, or fonts and positions would scale
    // differently: 297 mm is 14031 dots at 1200 dpi.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth: return int(std::lround(m_mm.width() * kDotsPerMm));
        case PdmHeight: return int(std::lround(m_mm.height() * kDotsPerMm));
        case PdmWidthMM: return int(std::lround(m_mm.width()));
        case PdmHeightMM: return int(std::lround(m_mm.height()));
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return kDpi;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSizeF m_mm;
};
}  // namespace

QVector<DrawnText> drawnTexts(const PrintPage& page) {
    TextDevice device({297, 297});  // any sheet; nothing is cut off
    if (const PrintResult r = drawPage(page, device); !r.ok())
        throw std::runtime_error(r.reason.toStdString());
    return device.engine.texts;
}

// Gives one entry for each joined run, so the count can differ from that of pageTexts.
QStringList textsOf(const QVector<DrawnText>& drawn) {
    QStringList texts;
    for (const DrawnText& t : drawn) texts << t.text;
    return texts;
}
