/*
 * Runs the new-visit pickers' commands on one customer: receiving the visit, showing history or
 * details, and asking which of these is wanted. Data passes to the opened screens and back to the
 * board through globals, so glID, giRow and the caller pointers are set before a dialog opens.
 * askVisitChoice only reports the choice and leaves acting on it to the picker; its dialog answers
 * through a label on that picker.
 */
#include "pickers/visitcommands.h"

#include "common/basTidewell.h"
#include "common/globals.h"
#include "common/messages.h"
#include "common/screen.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/widgets.h"
#include "customers/contracts.h"
#include "data/connection.h"
#include "pickers/boardcustomer.h"
#include "pickers/contracts.h"
#include "pickers/frmNameSelect2_Sub.h"
#include "reception/contracts.h"

namespace {
bool chosen(Screen* picker, qint32 member) {
    picker->focusHolder()->setFocus(Qt::OtherFocusReason);
    if (member != 0) return true;
    msgBox(QStringLiteral("顧客を選択するか、一名に絞り込んでください"), vbOKOnly | vbCritical);
    return false;
}

void openModal(const QString& screen) {
    if (Screen* s = createScreen(screen)) s->showModal();
}
}  // namespace

bool receiveVisit(Screen* picker, const QDate& boardDay, qint32 member, const QString& name) {
    if (!chosen(picker, member)) return false;
    glID = member;
    std::optional<ReceivedVisit> visit;
    // There are three outcomes: false from guardedSave is a failed store, an empty visit after a
    // successful call is a customer already on the board, and a value lets the picker close.
    if (!guardedSave([&] {
            visit = receiveCustomerVisit(*gcnDB, giTenpoCD, member, name, boardDay, now());
        }))
        return false;
    if (!visit) {
        msgBox(QStringLiteral("すでに来店されています"), vbOKOnly | vbCritical);
        return false;
    }
    // Set only once the visit is stored, so a refused or failed one leaves both flags as they
    // were.
    gbRefresh = true;
    gbResort = true;
    return picker->leave();
}

void showVisitHistory(Screen* picker, const QDate& boardDay, qint32 member, int cell) {
    if (!chosen(picker, member)) return;
    glID = member;
    giRow = qint16(cell);
    guarded([&] {
        if (!hasEarlierVisit(*gcnDB, giTenpoCD, member, boardDay)) {
            msgBox(QStringLiteral("履歴はありません。"), vbOKOnly | vbCritical);
            return;
        }
        gfrmCaller = picker;
        openModal(frmRirekiContract::screen);
    });
}

void showCustomerDetails(Screen* picker, qint32 member) {
    if (!chosen(picker, member)) return;
    glID = member;
    gfrmUserCaller = picker;
    guarded([] { openModal(frmUserContract::screen); });
}

int askVisitChoice(Screen* picker, const QDate& boardDay, qint32 member) {
    // Emptied first, because a text left from an earlier choice could otherwise be read below as
    // this one's answer.
    setControlText(picker, VisitChoiceOpener::lblNameSelect2_Sub, QString());
    gfrmCaller = picker;
    bool history = false;
    if (!guarded([&] { history = hasEarlierVisit(*gcnDB, giTenpoCD, member, boardDay); })) return 0;
    auto* dialog = new frmNameSelect2_Sub;
    dialog->setHistoryActive(history);
    dialog->showModal();
    const QString answer = controlText(picker, VisitChoiceOpener::lblNameSelect2_Sub);
    // The length test is needed because strings compare character by character: "12" also lies
    // between "1" and "3".
    return answer.size() == 1 && answer >= QLatin1String("1") && answer <= QLatin1String("3")
               ? answer.toInt()
               : 0;
}
