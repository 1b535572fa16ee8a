// The screens of the menu catalogue that the menu opens by name.
#include "app/screens.h"
#include "catalogue/frmBunrui.h"
#include "catalogue/frmGizyutu.h"

void registerCatalogueScreens() {
    registerScreen(QStringLiteral("frmBunrui"), [] { return new frmBunrui; });
    registerScreen(QStringLiteral("frmGizyutu"), [] { return new frmGizyutu; });
}
