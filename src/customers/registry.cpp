// The customer screen, which the menu opens by name, and the referral list and the
// address search it opens.
#include "common/screenregistry.h"
#include "customers/contracts.h"
#include "customers/frmSurchZip.h"
#include "customers/frmSyoukai.h"
#include "customers/frmUser.h"

void registerCustomerScreens() {
    // The screen the next opening takes is made while the menu waits.
    registerScreenMadeAhead(
        frmUserContract::screen, [] { return frmUser::open(); }, [] { frmUser::prepare(); });
    registerWarmUp(frmUserContract::screen, [] { frmUser::warmUp(); });
    registerScreen(frmSyoukaiContract::screen, [] { return new frmSyoukai; });
    registerScreen(QStringLiteral("frmSurchZip"), [] { return new frmSurchZip; });
}
