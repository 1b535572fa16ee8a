// The screens of the settings, staff, lookup lists and CSV export that the menu opens by name.
#include "common/screenregistry.h"
#include "settings/frmArea.h"
#include "settings/frmJob.h"
#include "settings/frmKikkake.h"
#include "settings/frmMasterOut.h"
#include "settings/frmSystem.h"
#include "settings/frmTantou.h"
#include "settings/frmUriageCsv.h"
#include "settings/contracts.h"

// Pairs each name with a lambda that builds a new screen when it is called, so no screen is
// constructed here. The last two names come from their contract constants; the other five are
// literals that must match the name a caller asks for.
void registerSettingsScreens() {
    registerScreen(QStringLiteral("frmSystem"), [] { return new frmSystem; });
    registerScreen(QStringLiteral("frmTantou"), [] { return new frmTantou; });
    registerScreen(QStringLiteral("frmArea"), [] { return new frmArea; });
    registerScreen(QStringLiteral("frmJob"), [] { return new frmJob; });
    registerScreen(QStringLiteral("frmKikkake"), [] { return new frmKikkake; });
    registerScreen(frmMasterOutContract::screen, [] { return new frmMasterOut; });
    registerScreen(frmUriageCsvContract::screen, [] { return new frmUriageCsv; });
}
