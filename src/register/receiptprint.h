#pragma once
// The receipt (領収証) of the visit being settled, filled from the register screen's
// labels as they stand (frmReziContract), the bill lines gtMeisai, the receipt options,
// the shop data and the chosen receipt message, and printed on the current printer.
// Nothing is stored.
class QWidget;

// Prints one receipt; the register's own checks (staff chosen, amount tendered, change
// worked out, card part within the total) come before. Answers false when the receipt
// could not be printed (no printer, a failed job), after the message is shown; the
// register's state is left as it was either way.
bool printReceipt(const QWidget& rezi);
