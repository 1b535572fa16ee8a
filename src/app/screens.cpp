/*
 * Calls each declared subsystem's registration function in turn, on the first request alone. A new
 * subsystem needs both a declaration and a call here.
 */
#include "app/screens.h"

// One function per subsystem, each in that subsystem's registry.cpp.
void registerAppScreens();
void registerSettingsScreens();
void registerCatalogueScreens();
void registerCustomerScreens();
void registerPickerScreens();
void registerReceptionScreens();
void registerEntryScreens();
void registerRegisterScreens();
void registerMailScreens();
void registerSearchScreens();
void registerAnalysisScreens();
void registerLedgerScreens();

void registerAllScreens() {
    static bool done = false;
    if (done) return;
    // Set before the calls, so a request arriving during them returns at once instead of
    // registering twice.
    done = true;
    registerAppScreens();
    registerSettingsScreens();
    registerCatalogueScreens();
    registerCustomerScreens();
    registerPickerScreens();
    registerReceptionScreens();
    registerEntryScreens();
    registerRegisterScreens();
    registerMailScreens();
    registerSearchScreens();
    registerAnalysisScreens();
    registerLedgerScreens();
}
