// The customer pickers and the staff chooser that other screens open by name.
#include "common/screenregistry.h"
#include "customers/contracts.h"
#include "pickers/contracts.h"
#include "pickers/frmNameSelect.h"
#include "pickers/frmNameSelect3.h"
#include "pickers/frmNameSelect2.h"
#include "pickers/frmNameSelect2_Sub.h"
#include "pickers/frmNameSelect4.h"
#include "pickers/frmNoSelect.h"
#include "pickers/frmNoSelect2.h"
#include "pickers/frmTantouSelect.h"
#include "pickers/frmTel.h"
#include "pickers/kanapad.h"

void registerPickerScreens() {
    registerScreen(frmNameSelectContract::screen, [] { return new frmNameSelect; });
    registerScreen(frmNoSelect::screen, [] { return new frmNoSelect; });
    // The reception board's member-number picker.
    registerScreen(frmNameSelect3Contract::screen, [] { return new frmNameSelect3; });
    // The board's new-visit picker and the choice its cells' double-click offers.
    registerScreen(frmNameSelect2Contract::screen, [] { return new frmNameSelect2; });
    registerScreen(frmNameSelect2_Sub::screen, [] { return new frmNameSelect2_Sub; });
    // The customer search's condition pads.
    registerScreen(frmNameSelect4::screen, [] { return new frmNameSelect4; });
    registerScreen(frmNoSelect2::screen, [] { return new frmNoSelect2; });
    registerScreen(frmTel::screen, [] { return new frmTel; });
    // Item entry's change of the visit's main staff.
    registerScreen(frmTantouSelect::screen, [] { return new frmTantouSelect; });
    // The pad's first key: in parts, so that a click on the menu waits for one at most.
    for (int part = 0; part < KanaPad::kWarmUpParts; ++part)
        registerWarmUp(QStringLiteral("KanaPad %1").arg(part), [part] { KanaPad::warmUp(part); });
}
