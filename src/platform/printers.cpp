/*
 * Lists printers, picks one and reads its unprintable margins. currentPrinter takes its list from
 * printerNames and so follows a replaced list, while the default printer's name and
 * printableOrigin still ask the system.
 */
#include "platform/printers.h"

#include <QPageLayout>
#include <QPointF>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSizeF>

#include <utility>

namespace {
std::function<QStringList()> g_names;
}

QStringList printerNames() { return g_names ? g_names() : QPrinterInfo::availablePrinterNames(); }

std::function<QStringList()> setPrinterNames(std::function<QStringList()> names) {
    return std::exchange(g_names, std::move(names));
}

QString currentPrinter() {
    const QStringList installed = printerNames();
    const QString def = QPrinterInfo::defaultPrinterName();
    if (!def.isEmpty() && installed.contains(def)) return def;
    // value(0) gives an empty string for an empty list, where indexing would be out of range.
    return installed.value(0);
}

QPointF printableOrigin(const QString& printerName, const QSizeF& pageMm) {
    if (printerName.isEmpty()) return {};
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) return {};
    QPrinter printer(info, QPrinter::HighResolution);
    const bool landscape = pageMm.width() > pageMm.height();
    // The size is given upright and the turn as orientation: 297 × 210 becomes a 210 × 297 sheet
    // in landscape. The margins are then read from the turned layout.
    printer.setPageSize(QPageSize(landscape ? pageMm.transposed() : pageMm, QPageSize::Millimeter));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF m = layout.minimumMargins();
    return {m.left(), m.top()};
}
