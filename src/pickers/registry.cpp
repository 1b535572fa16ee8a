// The customer pickers that other screens open by name.
#include "common/screenregistry.h"
#include "pickers/frmNoSelect.h"

void registerPickerScreens() {
    registerScreen(frmNoSelect::screen, [] { return new frmNoSelect; });
}
