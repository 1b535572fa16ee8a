#include "common/imecapture.h"

#include <QLineEdit>

void gprcImeCapture(QLineEdit*, QLineEdit*) {}

void gprcImeSetConv(qint32) {}
