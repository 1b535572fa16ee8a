// The sales analysis screens, which the menu opens by name with the report mode set.
#include "common/screenregistry.h"
#include "reports/analysis/contracts.h"
#include "reports/analysis/frmResult1.h"
#include "reports/analysis/frmResult2.h"
#include "reports/analysis/frmResult5.h"

void registerAnalysisScreens() {
    registerScreen(frmResult1Contract::screen, [] { return new frmResult1; });
    registerScreen(frmResult2Contract::screen, [] { return new frmResult2; });
    registerScreen(frmResult5Contract::screen, [] { return new frmResult5; });
}
