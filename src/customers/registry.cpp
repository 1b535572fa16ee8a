// The customer screen, which the menu opens by name, and the referral list and the
// address search it opens.
#include "common/screenregistry.h"
#include "customers/contracts.h"
#include "customers/frmSurchZip.h"
#include "customers/frmSyoukai.h"
#include "customers/frmUser.h"

namespace {
// The screen the next opening takes, made while the menu waits; queued again at each
// opening.
void queuePreparedCustomerScreen() {
    registerWarmUp(QStringLiteral("frmUser.prepared"), [] { frmUser::prepare(); });
}
}  // namespace

void registerCustomerScreens() {
    registerScreen(frmUserContract::screen, [] {
        frmUser* screen = frmUser::open();
        queuePreparedCustomerScreen();
        return screen;
    });
    registerWarmUp(frmUserContract::screen, [] { frmUser::warmUp(); });
    queuePreparedCustomerScreen();
    registerScreen(frmSyoukaiContract::screen, [] { return new frmSyoukai; });
    registerScreen(QStringLiteral("frmSurchZip"), [] { return new frmSurchZip; });
}
