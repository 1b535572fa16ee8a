#pragma once
// The installed printers, by device name. Tests name their own.
#include <QStringList>

#include <functional>

QStringList printerNames();
// nullptr puts back the system's list.
// Answers the one it replaces, so a stand-in can put it back.
std::function<QStringList()> setPrinterNames(std::function<QStringList()> names);
