#include "platform/scanner.h"

namespace {

// Until the SANE scanner is wired in: no device, nothing delivered.
class NoScanner final : public Scanner {
public:
    QList<ScanDevice> devices() override { return {}; }
    QString device() const override { return {}; }
    void setDevice(const QString&) override {}
    int acquire(const std::function<void(const QImage&)>&) override { return 0; }
};

std::shared_ptr<Scanner>& current() {
    static std::shared_ptr<Scanner> s = std::make_shared<NoScanner>();
    return s;
}

}  // namespace

Scanner& scanner() { return *current(); }

std::shared_ptr<Scanner> setScanner(std::shared_ptr<Scanner> replacement) {
    auto previous = current();
    current() = replacement ? std::move(replacement) : std::make_shared<NoScanner>();
    return previous;
}
