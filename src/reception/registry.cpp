// The reception board, which the menu opens by name, and the reception screens that
// other screens open by name.
#include "common/screenregistry.h"
#include "reception/contracts.h"
#include "reception/frmKarute.h"
#include "reception/frmRireki.h"
#include "reception/frmTimeSelect.h"
#include "reception/frmUketuke.h"

namespace {
// The board's controls for its next opening, made while the menu waits; made again for
// the opening after, once the menu waits again.
const QString kPreparedBoard = QStringLiteral("frmUketuke.prepared");
}  // namespace

void registerReceptionScreens() {
    registerScreen(frmUketukeContract::screen, [] {
        frmUketuke* board = frmUketuke::open();
        registerWarmUp(kPreparedBoard, [] { frmUketuke::prepare(); });
        return board;
    });
    registerWarmUp(frmUketukeContract::screen, [] { frmUketuke::warmUp(); });
    registerWarmUp(kPreparedBoard, [] { frmUketuke::prepare(); });
    registerScreen(frmRireki::screen, [] { return new frmRireki; });
    registerWarmUp(frmRireki::screen, [] { frmRireki::warmUp(); });
    registerScreen(frmKaruteContract::screen, [] { return new frmKarute; });
    registerScreen(frmTimeSelect::screen, [] { return new frmTimeSelect; });
}
