// The customer screen, which the menu opens by name, and the address search it opens.
#include "common/screenregistry.h"
#include "customers/contracts.h"
#include "customers/frmSurchZip.h"
#include "customers/frmUser.h"

void registerCustomerScreens() {
    registerScreen(frmUserContract::screen, [] { return new frmUser; });
    registerScreen(QStringLiteral("frmSurchZip"), [] { return new frmSurchZip; });
}
