#include "platform/printers.h"

#include <QPrinterInfo>

#include <utility>

namespace {
std::function<QStringList()> g_names;
}

QStringList printerNames() { return g_names ? g_names() : QPrinterInfo::availablePrinterNames(); }

std::function<QStringList()> setPrinterNames(std::function<QStringList()> names) {
    return std::exchange(g_names, std::move(names));
}
