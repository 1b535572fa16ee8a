// The register's screens: the receipt message master, which the menu opens by name,
// and the receipt print settings, which the register screen opens by name.
#include "common/screenregistry.h"
#include "register/contracts.h"
#include "register/frmReziBun.h"
#include "register/frmReziPrintCfg.h"

void registerRegisterScreens() {
    registerScreen(frmReziBunContract::screen, [] { return new frmReziBun; });
    registerScreen(frmReziPrintCfgContract::screen, [] { return new frmReziPrintCfg; });
}
