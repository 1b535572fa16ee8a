#include "platform/scanchooser.h"

namespace {

ScanDeviceChooser& current() {
    static ScanDeviceChooser c;
    return c;
}

}  // namespace

// The device list dialog comes with the SANE scanner; until then there is nothing to choose.
void chooseScanDevice(QWidget* parent) {
    if (current()) current()(parent);
}

ScanDeviceChooser setScanDeviceChooser(ScanDeviceChooser chooser) {
    auto previous = current();
    current() = std::move(chooser);
    return previous;
}
