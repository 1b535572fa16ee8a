// Item entry, which the reception board opens by name, and its price correction.
#include "common/screenregistry.h"
#include "entry/frmKoumokuSelect.h"
#include "entry/frmTeisei.h"

void registerEntryScreens() {
    registerScreen(frmKoumokuSelect::screen, [] { return new frmKoumokuSelect; });
    registerScreen(frmTeisei::screen, [] { return new frmTeisei; });
}
