// The reception board, which the menu opens by name, and the reception screens that
// other screens open by name.
#include "common/screenregistry.h"
#include "reception/contracts.h"
#include "reception/frmKarute.h"
#include "reception/frmRireki.h"
#include "reception/frmTimeSelect.h"
#include "reception/frmUketuke.h"

void registerReceptionScreens() {
    // The board and the visit history the next opening takes are made while the menu waits.
    registerScreenMadeAhead(
        frmUketukeContract::screen, [] { return frmUketuke::open(); },
        [] { frmUketuke::prepare(); });
    registerWarmUp(frmUketukeContract::screen, [] { frmUketuke::warmUp(); });
    registerScreenMadeAhead(
        frmRireki::screen, [] { return frmRireki::open(); }, [] { frmRireki::prepare(); });
    registerWarmUp(frmRireki::screen, [] { frmRireki::warmUp(); });
    registerScreen(frmKaruteContract::screen, [] { return new frmKarute; });
    registerScreen(frmTimeSelect::screen, [] { return new frmTimeSelect; });
}
