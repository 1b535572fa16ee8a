#include "platform/scanner.h"

#include "platform/sanescanner.h"

namespace {

// The one real scanner, so the device chosen stays chosen when a stand-in steps back.
std::shared_ptr<Scanner> realScanner() {
    static const std::shared_ptr<Scanner> s = std::make_shared<SaneScanner>();
    return s;
}

std::shared_ptr<Scanner>& current() {
    static std::shared_ptr<Scanner> s = realScanner();
    return s;
}

}  // namespace

Scanner& scanner() { return *current(); }

std::shared_ptr<Scanner> setScanner(std::shared_ptr<Scanner> replacement) {
    auto previous = current();
    current() = replacement ? std::move(replacement) : realScanner();
    return previous;
}
