#pragma once
// The installed printers, by device name. Tests name their own.
#include <QStringList>

#include <functional>

QStringList printerNames();
// nullptr puts back the system's list.
// Answers the one it replaces, so a stand-in can put it back.
std::function<QStringList()> setPrinterNames(std::function<QStringList()> names);

class QPointF;
class QSizeF;

// The printer a print goes to: the system's default printer when it is installed,
// else the first one installed; empty when there is none.
QString currentPrinter();

// The top-left corner of the area the printer can print on, in millimetres from the
// paper's, for a page of that size (wider than tall: landscape); (0, 0) for a printer
// the system does not know.
QPointF printableOrigin(const QString& printerName, const QSizeF& pageMm);
