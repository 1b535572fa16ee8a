// The reception board, which the menu opens by name, and the reception screens that
// other screens open by name.
#include "common/screenregistry.h"
#include "reception/contracts.h"
#include "reception/frmKarute.h"
#include "reception/frmRireki.h"
#include "reception/frmTimeSelect.h"
#include "reception/frmUketuke.h"

namespace {
// The board's controls for its next opening, made while the menu waits; queued again at
// each opening, for the opening after, once the menu waits again.
void queuePreparedBoard() {
    registerWarmUp(QStringLiteral("frmUketuke.prepared"), [] { frmUketuke::prepare(); });
}
// The same for the visit history.
void queuePreparedHistory() {
    registerWarmUp(QStringLiteral("frmRireki.prepared"), [] { frmRireki::prepare(); });
}
}  // namespace

void registerReceptionScreens() {
    registerScreen(frmUketukeContract::screen, [] {
        frmUketuke* board = frmUketuke::open();
        queuePreparedBoard();
        return board;
    });
    registerWarmUp(frmUketukeContract::screen, [] { frmUketuke::warmUp(); });
    queuePreparedBoard();
    registerScreen(frmRireki::screen, [] {
        frmRireki* history = frmRireki::open();
        queuePreparedHistory();
        return history;
    });
    registerWarmUp(frmRireki::screen, [] { frmRireki::warmUp(); });
    queuePreparedHistory();
    registerScreen(frmKaruteContract::screen, [] { return new frmKarute; });
    registerScreen(frmTimeSelect::screen, [] { return new frmTimeSelect; });
}
