#include "support/printrecord.h"

#include <cmath>
#include <stdexcept>

RecordingPrinter::RecordingPrinter() {
    m_previous = setPrintHandler([this](const PrintDocument& doc, const QString& printer) {
        jobs.push_back({printer, doc});
        return reply;
    });
}

RecordingPrinter::~RecordingPrinter() { setPrintHandler(std::move(m_previous)); }

const PrintDocument& RecordingPrinter::last() const {
    if (jobs.isEmpty()) throw std::runtime_error("nothing was printed");
    return jobs.constLast().document;
}

QStringList pageTexts(const PrintPage& page) {
    QStringList texts;
    for (const PrintText& t : itemsOf<PrintText>(page)) texts << t.text;
    return texts;
}

const PrintText* findText(const PrintPage& page, const QString& text) {
    for (const PrintItem& item : page.items)
        if (const auto* t = std::get_if<PrintText>(&item); t && t->text == text) return t;
    return nullptr;
}

QImage renderPage(const PrintDocument& doc, int index, int dpiX, int dpiY) {
    if (dpiY <= 0) dpiY = dpiX;
    const QSize size(std::lround(doc.pageSize.width() / 25.4 * dpiX),
                     std::lround(doc.pageSize.height() / 25.4 * dpiY));
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(std::lround(dpiX / 0.0254));
    image.setDotsPerMeterY(std::lround(dpiY / 0.0254));
    image.fill(Qt::white);
    const PrintResult r = drawPage(doc.pages.at(index), image);
    if (!r.ok()) throw std::runtime_error(r.reason.toStdString());
    return image;
}
