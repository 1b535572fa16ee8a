// The customer pickers that other screens open by name.
#include "common/screenregistry.h"
#include "customers/contracts.h"
#include "pickers/frmNameSelect.h"
#include "pickers/frmNoSelect.h"

void registerPickerScreens() {
    registerScreen(frmNameSelectContract::screen, [] { return new frmNameSelect; });
    registerScreen(frmNoSelect::screen, [] { return new frmNoSelect; });
}
