#include "platform/printers.h"

#include <QPrinterInfo>

namespace {
std::function<QStringList()> g_names;
}

QStringList printerNames() { return g_names ? g_names() : QPrinterInfo::availablePrinterNames(); }

void setPrinterNames(std::function<QStringList()> names) { g_names = std::move(names); }
