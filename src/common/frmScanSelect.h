#pragma once
// The scanner chooser "スキャナ選択": the devices the scanner finds, the one in use
// marked; 決定 makes the marked one the device used from then on, 戻る changes
// nothing. Enter or a double click on a device is 決定.
#include "common/screen.h"
#include "platform/scanner.h"

class QListWidget;

class frmScanSelect : public Screen {
    Q_OBJECT
public:
    explicit frmScanSelect(const QList<ScanDevice>& devices);

private:
    void confirm();

    QList<ScanDevice> m_devices;
    QListWidget* m_list;
};

// Looks for the devices and lets the user choose one; with none found it says so
// and changes nothing.
void showScanSelect(QWidget* parent);
