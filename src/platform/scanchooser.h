#pragma once
// Choosing the scanner: the user picks, from the devices the scanner finds, the one
// used from then on. Through a seam that tests replace.
#include <functional>

class QWidget;

void chooseScanDevice(QWidget* parent);

using ScanDeviceChooser = std::function<void(QWidget* parent)>;
// nullptr puts back the real dialog.
// Answers the one it replaces, so a stand-in can put it back.
ScanDeviceChooser setScanDeviceChooser(ScanDeviceChooser chooser);
