#include "support/printrecord.h"

#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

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

QStringList pdfTexts(const PrintDocument& doc) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        throw std::runtime_error("pdftotext (poppler-utils) is missing: run scripts/setup");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
    if (const PrintResult r = printToPdf(doc, pdf); !r.ok())
        throw std::runtime_error(r.reason.toStdString());
    QProcess text;
    text.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished() || text.exitCode() != 0)
        throw std::runtime_error("pdftotext failed");
    QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}
