// The reception screens that other screens open by name.
#include "common/screenregistry.h"
#include "reception/frmRireki.h"

void registerReceptionScreens() {
    registerScreen(frmRireki::screen, [] { return new frmRireki; });
}
