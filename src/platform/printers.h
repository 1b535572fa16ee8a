#pragma once
// The installed printers, by device name. Tests name their own.
#include <QStringList>

#include <functional>

QStringList printerNames();
// nullptr puts back the system's list.
void setPrinterNames(std::function<QStringList()> names);
