/*
 * Opens the scanner choice through one replaceable function kept for the whole process; while that
 * function is empty, the real dialog is shown.
 */
#include "platform/scanchooser.h"

#include "common/frmScanSelect.h"

#include <utility>

namespace {

ScanDeviceChooser& current() {
    static ScanDeviceChooser c;
    return c;
}

}  // namespace

void chooseScanDevice(QWidget* parent) {
    if (current())
        current()(parent);
    else
        showScanSelect(parent);
}

ScanDeviceChooser setScanDeviceChooser(ScanDeviceChooser chooser) {
    return std::exchange(current(), std::move(chooser));
}
