// The reception board's screens that others open by name.
#include "common/screenregistry.h"
#include "reception/frmTimeSelect.h"

void registerReceptionScreens() {
    registerScreen(frmTimeSelect::screen, [] { return new frmTimeSelect; });
}
