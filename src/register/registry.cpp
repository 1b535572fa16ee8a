// The register's screens: the register itself, which item entry opens by name, the
// receipt message master, which the menu opens by name, and the receipt print settings,
// which the register screen opens by name.
#include "common/screenregistry.h"
#include "register/contracts.h"
#include "register/frmRezi.h"
#include "register/frmReziBun.h"
#include "register/frmReziPrintCfg.h"

void registerRegisterScreens() {
    registerScreen(frmReziContract::screen, [] { return new frmRezi; });
    registerScreen(frmReziBunContract::screen, [] { return new frmReziBun; });
    registerScreen(frmReziPrintCfgContract::screen, [] { return new frmReziPrintCfg; });
}
