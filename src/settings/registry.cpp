// The screens of the settings, staff, lookup lists and CSV export that the menu opens by name.
#include "app/screens.h"

void registerSettingsScreens() {
}
