// The reception board, which the menu opens by name.
#include "common/screenregistry.h"
#include "reception/contracts.h"
#include "reception/frmUketuke.h"

void registerReceptionScreens() {
    registerScreen(frmUketukeContract::screen, [] { return new frmUketuke; });
}
