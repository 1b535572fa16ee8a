#pragma once
// The scanner over SANE, the desktop's scanner access. There is no driver dialog:
// a scan uses the chosen device (else the first one found) with the settings below,
// each applied only where the device offers it.
#include "platform/scanner.h"

// What a scan asks of the device. An empty mode or a zero keeps the device's own.
struct ScanSettings {
    QString mode = QStringLiteral("Color");  // SANE's mode name: "Color", "Gray", "Lineart"
    int depth = 8;                           // bits per sample
    int dpi = 150;                           // the nearest resolution the device offers
    QString source;                          // "Flatbed", "ADF" …: as the device names it
};

class SaneScanner final : public Scanner {
public:
    QList<ScanDevice> devices() override;
    QString device() const override { return m_device; }
    void setDevice(const QString& name) override { m_device = name; }
    // A flatbed delivers one image; a document feeder every sheet it holds.
    int acquire(const std::function<void(const QImage&)>& onImage) override;

    const ScanSettings& settings() const { return m_settings; }
    void setSettings(const ScanSettings& settings) { m_settings = settings; }

private:
    QString m_device;  // kept for the rest of the process
    ScanSettings m_settings;
};
