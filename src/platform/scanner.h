#pragma once
// The scanner, through a seam that tests replace. The real one speaks SANE.
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

struct ScanDevice {
    QString name;   // the backend's device name, e.g. "test:0"
    QString label;  // what the shop sees: vendor and model
};

class Scanner {
public:
    virtual ~Scanner() = default;
    // The devices that can be used now; empty when there is none.
    virtual QList<ScanDevice> devices() = 0;
    // The device the next acquisitions use; empty for the first one found.
    virtual QString device() const = 0;
    virtual void setDevice(const QString& name) = 0;
    // Acquires from the device. Each delivered image is handed to onImage before this
    // returns (a feeder can deliver several). Answers how many images were delivered:
    // 0 when there is no device, it failed or the user stopped it.
    virtual int acquire(const std::function<void(const QImage&)>& onImage) = 0;
};

// The scanner in use: SANE's unless a stand-in replaced it.
Scanner& scanner();
// nullptr puts back the real scanner.
// Answers the one it replaces, so a stand-in can put it back.
std::shared_ptr<Scanner> setScanner(std::shared_ptr<Scanner> replacement);
