// The screens of the start-up, exit, restore and title that the menu opens by name.
#include "app/frmAppTitle.h"
#include "app/frmRestore.h"
#include "common/screenregistry.h"

void registerAppScreens() {
    registerScreen(QStringLiteral("frmAppTitle"), [] { return new frmAppTitle; });
    registerScreen(QStringLiteral("frmRestore"), [] { return new frmRestore; });
}
