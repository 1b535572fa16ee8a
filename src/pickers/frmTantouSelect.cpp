#include "pickers/frmTantouSelect.h"

#include "common/basTidewell.h"
#include "common/helpers.h"
#include "common/screenhelpers.h"
#include "common/messages.h"
#include "common/widgets.h"
#include "data/connection.h"

#include <QScrollBar>

frmTantouSelect::frmTantouSelect()
    : StaffListDialog(QStringLiteral("frmTantouSelect"), QStringLiteral("担当選択"), false, 300),
      m_mode(chooserMode(giTantou)) {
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
    const StaffEntry first = entry(chosen.first());
    switch (m_mode) {
    case ChooserMode::Search:
        for (int k : chosen) gprcSetJyouken(mainStaffLine(entry(k)), gsCondition);
        gbCanUnload = true;
        gbRefresh = true;
        break;
    case ChooserMode::ItemEntry: confirmItemEntry(first); break;
    case ChooserMode::StaffAnalysis:
    case ChooserMode::CategorySummary: {
        Screen* report =
            findScreen(m_mode == ChooserMode::StaffAnalysis ? QStringLiteral("frmResult5")
                                                            : QStringLiteral("frmResult1"));
        setControlText(report, QStringLiteral("lblTantouID"), QString::number(first.id));
        setControlText(report, QStringLiteral("lblTantou"), first.name);
        break;
    }
    }
    unload();
}

void frmTantouSelect::confirmItemEntry(const StaffEntry& chosen) {
    // The visit's customer, as the board row that item entry was opened for shows it.
    const qint64 member =
        controlText(gfrmCaller, QStringLiteral("lblNo"), giRow).trimmed().toLongLong();
    Screen* entryScreen = findScreen(QStringLiteral("frmKoumokuSelect"));
    const bool exists =
        !gcnDB
             ->scalar(
                 QStringLiteral("SELECT 1 FROM TblUser WHERE User_TenpoCD = ? AND User_ID = ?"),
                 {giTenpoCD, member})
             .isNull();
    if (exists) {
        gcnDB->exec(
            QStringLiteral(
                "UPDATE TblUser SET User_Tantou = ? WHERE User_TenpoCD = ? AND User_ID = ?"),
            {chosen.id, giTenpoCD, member});
        setControlText(entryScreen, QStringLiteral("lblSyuTanID"), QString::number(chosen.id));
        setControlText(entryScreen, QStringLiteral("lblSyuTantou"), chosen.name);
    }
    for (int i = 0; i <= 1; ++i)
        if (QWidget* opt = ctl(entryScreen, QStringLiteral("optSyuTanSimei"), i))
            opt->setEnabled(true);
}
