#include "customers/referrallist.h"

#include "common/globals.h"
#include "common/messages.h"
#include "common/screen.h"
#include "common/screenregistry.h"
#include "customers/contracts.h"
#include "customers/numbers.h"

void openReferralList(const QString& count, const QString& typedId,
                      const ReferralListSteps& steps) {
    if (count.isEmpty() || count == QStringLiteral("0人")) return;
    // A box without a number holds no stored customer, so no referrals either.
    const auto id = digitsInRange(typedId, 1, 999999999);
    if (!id) return;
    const qint32 keptId = glID;
    const qint32 keptPicked = glPickedUser;
    auto putBack = [&] {
        glID = keptId;
        glPickedUser = keptPicked;
    };
    glID = qint32(*id);
    glPickedUser = 0;
    const bool opened = guarded([] {
        if (Screen* s = createScreen(frmSyoukaiContract::screen)) s->showModal();
    });
    // The save hands its number back to a picker through glPickedUser: keep the choice.
    const qint32 chosen = glPickedUser;
    // 戻る: the shown customer stays as it is, unsaved, as after any other return.
    if (!opened || chosen == 0) return putBack();
    const bool save = glID != 0;
    if (save && !steps.checkAndSave()) return putBack();
    glPickedUser = chosen;
    steps.show(chosen);
    glID = chosen;
}
