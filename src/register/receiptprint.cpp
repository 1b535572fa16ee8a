#include "register/receiptprint.h"

// Not laid out yet: nothing is printed.
bool printReceipt(const QWidget&) { return false; }
