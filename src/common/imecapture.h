#pragma once
// Fills a kana box with the reading of what the input method commits into its
// name box, in the form the capture's conversion code asks for.
#include "common/kanaconv.h"

class QLineEdit;

// Attaches the capture to a name box and its kana box with its own conversion code
// (vbNarrow, vbWide); once per pair: calling it again for the same name box changes
// nothing. Attached after the name box's typed-length limit (limitTyped), it sees a
// commit before the limit cuts it.
void gprcImeCapture(QLineEdit* nameBox, QLineEdit* kanaBox, qint32 conversion);

// Keeps Qt's ibus plugin from committing a text twice: on a click while the ibus input
// method composes, and on a focus move the program makes while it handles a commit;
// nothing under other input methods.
void guardIbusRepeatedCommits();
