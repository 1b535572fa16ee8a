// The ledger reports' screens: the daily report, which the menu opens by name, its date
// picker and its print dialog, which it opens by name.
#include "common/screenregistry.h"
#include "reports/ledger/contracts.h"
#include "reports/ledger/frmNippouCalendar.h"
#include "reports/ledger/frmJoken.h"
#include "reports/ledger/frmNippouDlg.h"
#include "reports/ledger/frmResult3.h"
#include "reports/ledger/frmResult3Dlg.h"
#include "reports/ledger/frmResult4.h"
#include "reports/ledger/frmUriageNippou.h"

void registerLedgerScreens() {
    registerScreen(frmUriageNippouContract::screen, [] { return new frmUriageNippou; });
    registerScreen(frmNippouCalendarContract::screen, [] { return new frmNippouCalendar; });
    registerScreen(frmNippouDlgContract::screen, [] { return new frmNippouDlg; });
    registerScreen(frmResult3Contract::screen, [] { return new frmResult3; });
    registerScreen(frmJokenContract::screen, [] { return new frmJoken; });
    registerScreen(frmResult3DlgContract::screen, [] { return new frmResult3Dlg; });
    registerScreen(frmResult4Contract::screen, [] { return new frmResult4; });
}
