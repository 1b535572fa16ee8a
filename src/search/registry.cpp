// The customer search and its condition dialogs, opened by name.
#include "common/screenregistry.h"
#include "search/frmBirthDay.h"
#include "search/frmBunruiSyouSelect.h"
#include "search/frmCycle.h"
#include "search/frmFree.h"
#include "search/frmKokyakuSurch.h"
#include "search/frmMailSelect.h"
#include "search/frmOld.h"
#include "search/frmSex.h"
#include "search/frmSuu.h"
#include "search/lookupconditiondialog.h"

// Pairs each screen name with a lambda that makes a new object on every call and keeps no pointer
// to it, so two openings share nothing through this table.
void registerSearchScreens() {
    registerScreen(QStringLiteral("frmKokyakuSurch"), [] { return new frmKokyakuSurch; });
    // One dialog class serves this name and the next two; only the ConditionLookup value passed in
    // tells them apart, so frmTiku gets Area.
    registerScreen(QStringLiteral("frmTiku"),
                   [] { return new LookupConditionDialog(ConditionLookup::Area); });
    registerScreen(QStringLiteral("frmJobSelect"),
                   [] { return new LookupConditionDialog(ConditionLookup::Job); });
    registerScreen(QStringLiteral("frmKikkakeSelect"),
                   [] { return new LookupConditionDialog(ConditionLookup::Kikkake); });
    // From here on the key is the class's own screen member, so it follows a change there; the
    // four literals above must be changed by hand.
    registerScreen(frmSuu::screen, [] { return new frmSuu; });
    registerScreen(frmOld::screen, [] { return new frmOld; });
    registerScreen(frmCycle::screen, [] { return new frmCycle; });
    registerScreen(frmBirthDay::screen, [] { return new frmBirthDay; });
    registerScreen(frmBunruiSyouSelect::screen, [] { return new frmBunruiSyouSelect; });
    registerScreen(frmFree::screen, [] { return new frmFree; });
    registerScreen(frmSex::screen, [] { return new frmSex; });
    registerScreen(frmMailSelect::screen, [] { return new frmMailSelect; });
}
