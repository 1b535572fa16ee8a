// The reception board, which the menu opens by name, and the reception screens that
// other screens open by name.
#include "common/screenregistry.h"
#include "reception/contracts.h"
#include "reception/frmKarute.h"
#include "reception/frmRireki.h"
#include "reception/frmTimeSelect.h"
#include "reception/frmUketuke.h"

void registerReceptionScreens() {
    registerScreen(frmUketukeContract::screen, [] { return new frmUketuke; });
    registerWarmUp(frmUketukeContract::screen, [] { frmUketuke::warmUp(); });
    registerScreen(frmRireki::screen, [] { return new frmRireki; });
    registerWarmUp(frmRireki::screen, [] { frmRireki::warmUp(); });
    registerScreen(frmKaruteContract::screen, [] { return new frmKarute; });
    registerScreen(frmTimeSelect::screen, [] { return new frmTimeSelect; });
}
