/*
 * Stores the chosen customer through mprcSetUser and then brings the cells of that board row into
 * line, without reading the row back.
 */
#include "pickers/boardrow.h"

#include "common/placement.h"
#include "common/globals.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "reception/contracts.h"

#include <QLabel>

namespace {
void showCell(QWidget* board, const Control& cell, int row, bool shown) {
    setControlText(board, cell, shown ? QStringLiteral("表示") : QString(), row);
    if (auto* l = ctl<QLabel>(board, cell, row))
        l->setCursor(shown ? Qt::PointingHandCursor : Qt::ArrowCursor);
}
}  // namespace

bool putOnBoardRow(QWidget* board, int row, const BoardCustomer& c) {
    // The store comes first: when guardedSave answers false, the row still shows the old customer.
    if (!guardedSave([&] { mprcSetUser(*gcnDB, giTenpoCD, c, now()); })) return false;
    using B = frmUketukeContract;
    setControlText(board, B::lblNo, QString::number(c.member), row);
    setControlText(board, B::lblName, c.name, row);
    // The board paints bold only the rows without a customer.
    for (const Control& cell : {B::lblNo, B::lblName}) {
        if (auto* l = ctl<QLabel>(board, cell, row)) {
            QFont f = ownType(l);
            f.setBold(false);
            setType(l, f);
        }
    }
    showCell(board, B::lblRireki, row, c.rireki);
    // Shown for every customer, matching the Wuketuke_Syousai that mprcSetUser sets to true.
    showCell(board, B::lblSyousai, row, true);
    return true;
}
