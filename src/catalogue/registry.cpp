// The screens of the menu catalogue that the menu opens by name.
#include "common/screenregistry.h"
#include "catalogue/frmBunrui.h"
#include "catalogue/frmGizyutu.h"
#include "catalogue/frmNebiki.h"
#include "catalogue/frmSyouhin.h"

void registerCatalogueScreens() {
    registerScreen(QStringLiteral("frmBunrui"), [] { return new frmBunrui; });
    registerScreen(QStringLiteral("frmGizyutu"), [] { return new frmGizyutu; });
    registerScreen(QStringLiteral("frmSyouhin"), [] { return new frmSyouhin; });
    registerScreen(QStringLiteral("frmNebiki"), [] { return new frmNebiki; });
}
