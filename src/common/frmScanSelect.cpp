/*
 * Offers the scanners found and makes the confirmed one the scanner's current device.
 * showScanSelect() searches first and creates the dialog only if there is something to list. List
 * rows and m_devices share the same order, and confirm() relies on that to turn a row into a
 * device name, so the list must not be sorted or filtered on its own.
 */
#include "common/frmScanSelect.h"

#include "common/commandrow.h"
#include "common/messages.h"
#include "common/widgets.h"

#include <QListWidget>
#include <QPushButton>

frmScanSelect::frmScanSelect(const QList<ScanDevice>& devices) : m_devices(devices) {
    setObjectName(QStringLiteral("frmScanSelect"));
    setWindowTitle(QStringLiteral("スキャナ選択"));
    placeFixedSize(this, 420, 300);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstScanner"));
    place(m_list, 12, 12, 396, 214);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const ScanDevice& d : m_devices) m_list->addItem(d.label);
    // The device in use, else the first one: the one a scan would take now.
    int current = 0;
    // If the device in use is not among those found, nothing matches and row 0 stays marked.
    for (int i = 0; i < m_devices.size(); ++i)
        if (m_devices[i].name == scanner().device()) current = i;
    m_list->setCurrentRow(current);

    const CommandRow keys(
        this, {.first = QRect(12, 248, 72, 36), .pitch = 80},
        {{"ESC", QStringLiteral("戻　　る")}, {"F1", QStringLiteral("決　　定")}});
    keys.onPress("ESC", [this] { unload(); });
    keys.onPress("F1", [this] { confirm(); });
    connect(m_list, &QListWidget::itemActivated, this, [this] { confirm(); });
    m_list->setFocus();
}

void frmScanSelect::confirm() {
    const int row = m_list->currentRow();
    // currentRow() is -1 when no row is current; the dialog then stays open and the device
    // unchanged.
    if (row < 0 || row >= m_devices.size()) return;
    scanner().setDevice(m_devices[row].name);
    unload();
}

void showScanSelect(QWidget* parent) {
    Q_UNUSED(parent);  // every dialog opens centred on the desktop
    QList<ScanDevice> found;
    {
        // Looking through the backends (USB, the network) takes a moment.
        const BusyCursor busy;
        // The inner block limits the busy cursor to the search, so it is gone before the message
        // or the dialog appears.
        found = scanner().devices();
    }
    if (found.isEmpty()) {
        msgBox(QStringLiteral("スキャナが見つかりません。"), vbOKOnly | vbExclamation);
        return;
    }
    auto* dlg = new frmScanSelect(found);
    dlg->showModal();
}
