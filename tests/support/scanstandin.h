#pragma once
// The scanner and its chooser standing in: each acquisition delivers the images
// given (none: it answers 0) and is recorded with the device it was asked of; each
// choosing is counted and may pick a device. Both step back when it goes.
#include "platform/scanchooser.h"
#include "platform/scanner.h"

#include <QStringList>

class StandInScanner final : public Scanner {
public:
    QList<ScanDevice> devices() override { return found; }
    QString device() const override { return m_device; }
    void setDevice(const QString& name) override { m_device = name; }
    int acquire(const std::function<void(const QImage&)>& onImage) override {
        asked << m_device;
        for (const QImage& image : images) onImage(image);
        return int(images.size());
    }

    QList<ScanDevice> found{{QStringLiteral("test:0"), QStringLiteral("Noname frontend-tester")}};
    QList<QImage> images;  // what each acquisition delivers
    QStringList asked;     // the device of each acquisition ("" for the first found)

private:
    QString m_device;
};

struct ScanStandIn {
    ScanStandIn() : scanner(std::make_shared<StandInScanner>()) {
        m_previous = setScanner(scanner);
        m_previousChooser = setScanDeviceChooser([this](QWidget*) {
            ++chosen;
            if (!pick.isEmpty()) scanner->setDevice(pick);
        });
    }
    ~ScanStandIn() {
        setScanDeviceChooser(m_previousChooser);
        setScanner(m_previous);
    }
    ScanStandIn(const ScanStandIn&) = delete;
    ScanStandIn& operator=(const ScanStandIn&) = delete;

    std::shared_ptr<StandInScanner> scanner;
    int chosen = 0;  // how often the chooser was opened
    QString pick;    // the device the chooser picks; empty: it changes nothing

private:
    std::shared_ptr<Scanner> m_previous;
    ScanDeviceChooser m_previousChooser;
};
