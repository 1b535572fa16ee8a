// The screens of the start-up, exit, restore and title that the menu opens by name.
#include "app/screens.h"

void registerAppScreens() {
}
