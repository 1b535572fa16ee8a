// The customer screen, which the menu opens by name.
#include "common/screenregistry.h"
#include "customers/contracts.h"
#include "customers/frmUser.h"

void registerCustomerScreens() {
    registerScreen(frmUserContract::screen, [] { return new frmUser; });
}
