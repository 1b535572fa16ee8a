// The screens of the menu catalogue that the menu opens by name.
#include "app/screens.h"

void registerCatalogueScreens() {
}
