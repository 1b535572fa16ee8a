// The customer screen, which the menu opens by name, and the referral list it opens.
#include "common/screenregistry.h"
#include "customers/contracts.h"
#include "customers/frmSyoukai.h"
#include "customers/frmUser.h"

void registerCustomerScreens() {
    registerScreen(frmUserContract::screen, [] { return new frmUser; });
    registerScreen(frmSyoukaiContract::screen, [] { return new frmSyoukai; });
}
