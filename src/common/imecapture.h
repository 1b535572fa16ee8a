#pragma once
// Fills a kana box with the reading of what the input method commits into its
// name box, in half-width form.
#include <QtGlobal>

class QLineEdit;

// Attaches the capture to a name box and its kana box (once per pair; calling it
// again for the same name box changes nothing).
void gprcImeCapture(QLineEdit* nameBox, QLineEdit* kanaBox);
// The conversion code of later captures: 0 and 8 both mean half-width.
void gprcImeSetConv(qint32 code);
