// Item entry, which the reception board opens by name, its price correction and the
// allocation of its discount lines.
#include "common/screenregistry.h"
#include "entry/frmKoumokuSelect.h"
#include "entry/frmNebikiWariate.h"
#include "entry/frmNebikiWariateRitu.h"
#include "entry/frmNebikiWariateSub.h"
#include "entry/frmTeisei.h"

void registerEntryScreens() {
    registerScreen(frmKoumokuSelect::screen, [] { return new frmKoumokuSelect; });
    registerScreen(frmTeisei::screen, [] { return new frmTeisei; });
    registerScreen(frmNebikiWariateSub::screen, [] { return new frmNebikiWariateSub; });
    registerScreen(frmNebikiWariate::screen, [] { return new frmNebikiWariate; });
    registerScreen(frmNebikiWariateRitu::screen, [] { return new frmNebikiWariateRitu; });
}
