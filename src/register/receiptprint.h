#pragma once
// The receipt (領収証) of the visit being settled, filled from the register screen's
// labels as they stand (frmReziContract), the bill lines gtMeisai, the receipt options,
// the shop data and the chosen receipt message, and printed on the current printer.
// Nothing is stored.
#include "platform/printing.h"

#include <QPointF>
#include <QString>

class QWidget;
struct ReceiptPage;

// Prints one receipt; the register's own checks (staff chosen, amount tendered, change
// worked out, card part within the total) come before. Answers false when the receipt
// could not be printed (no printer, a failed job, an unreadable database), after the
// message is shown; the register's state is left as it was either way.
bool printReceipt(const QWidget& rezi);

// The installed family that prints a receipt face (明朝 or ゴシック).
QString receiptFamily(const QString& face);
// The width in whole twips of a text in a receipt face, as a label sized to it takes.
int receiptTextWidth(const QString& text, const QString& face, double points, bool bold);
// The page on paper of its own size, in portrait, drawn from originMm (the corner of
// the area the printer prints on).
PrintDocument receiptDocument(const ReceiptPage& page, const QPointF& originMm = {});
