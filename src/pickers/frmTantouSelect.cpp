/*
 * Lets the user pick staff and passes the pick to whichever screen asked, with the mode fixed at
 * construction deciding the route. confirm() turns the chosen entries into one StaffAnswer, for
 * item entry also stores the main staff in the database, and then has applyStaffAnswer() write the
 * answer to its destination.
 */
#include "pickers/frmTantouSelect.h"

#include "common/vbformat.h"
#include "common/basTidewell.h"
#include "common/helpers.h"
#include "common/screenhelpers.h"
#include "common/messages.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "entry/contracts.h"
#include "reception/contracts.h"
#include "reports/analysis/contracts.h"

#include <QScrollBar>

frmTantouSelect::frmTantouSelect()
    : StaffListDialog(QString(screen), QStringLiteral("担当選択"), false, 300),
      m_mode(chooserMode(giTantou)) {
    // m_mode has already been taken from giTantou in the initializer list, so the request can be
    // used up here; later code must go by m_mode.
    if (giTantou == 100 || giTantou == 101 || giTantou == 200) giTantou = 0;
    setMultiChoice(isMultiChoice(m_mode));
    m_bar->setFocusPolicy(Qt::NoFocus);
    loadList(m_mode == ChooserMode::ItemEntry);
}

void frmTantouSelect::confirm() {
    const QVector<int> chosen = chosenEntries();
    if (chosen.isEmpty()) {
        msgBox(QStringLiteral("担当者を選択してください"), vbOKOnly | vbCritical);
        return;
    }
    QVector<StaffEntry> staff;
    for (int k : chosen) staff << entry(k);
    StaffAnswer answer = staffAnswer(m_mode, staff);
    // Has to run before applyStaffAnswer(), which fills the staff labels by customerFound. A blank
    // or non-numeric customer label gives member 0.
    if (m_mode == ChooserMode::ItemEntry) {
        // The visit's customer, as the board row that item entry was opened for shows it.
        const qint64 member =
            trimBlanks(controlText(gfrmCaller, frmUketukeContract::lblNo, giRow)).toLongLong();
        // A write the database refuses keeps the chooser open for another try.
        if (!guardedSave([&] {
                // Assigned inside the guarded call, so a refused write returns before any screen
                // has been changed.
                answer.customerFound = setMainStaff(*gcnDB, giTenpoCD, member, answer.staff.id);
            }))
            return;
    }
    applyStaffAnswer(answer);
    // The other modes write straight into their screen's controls, so the refresh flag is raised
    // for the search alone.
    if (m_mode == ChooserMode::Search) gbRefresh = true;
    leave();
}

void applyStaffAnswer(const StaffAnswer& answer) {
    switch (answer.mode) {
    case ChooserMode::Search:
        for (const QString& line : answer.lines) gprcSetJyouken(line, gsCondition);
        break;
    case ChooserMode::ItemEntry: {
        using C = frmKoumokuSelectContract;
        Screen* entryScreen = findScreen(C::screen);
        if (answer.customerFound) {
            setControlText(entryScreen, C::lblSyuTanID, QString::number(answer.staff.id));
            setControlText(entryScreen, C::lblSyuTantou, answer.staff.name);
        }
        // Outside the test above on purpose of the flow: the options are enabled even when no
        // customer was found, and an index without a control is skipped.
        for (int i = C::optSyuTanSimei.first; i <= C::optSyuTanSimei.last; ++i)
            if (QWidget* opt = ctl(entryScreen, C::optSyuTanSimei, i)) opt->setEnabled(true);
        break;
    }
    case ChooserMode::StaffAnalysis:
    case ChooserMode::CategorySummary: {
        // Both reports carry the same two staff labels, so the mode decides just which screen is
        // looked up.
        Screen* report =
            findScreen(answer.mode == ChooserMode::StaffAnalysis ? frmResult5Contract::screen
                                                                 : frmResult1Contract::screen);
        setControlText(report, ReportStaffLabels::lblTantouID, QString::number(answer.staff.id));
        setControlText(report, ReportStaffLabels::lblTantou, answer.staff.name);
        break;
    }
    }
}
