/*
 * Lets the user pick one day and writes it into the year, month and day labels of the screen in
 * gfrmCaller2. The constructor decides once whether that caller is known and which side it wants,
 * then preselects a day; F1, F3 or a click on a day ends in confirm(), which writes and leaves,
 * while ESC leaves without writing. gfrmCaller2 is read again at that point, so the caller has to
 * keep it set until the picker closes.
 */
#include "reports/ledger/frmNippouCalendar.h"

#include "common/basTidewell.h"
#include "common/frmCalendar.h"
#include "common/globals.h"
#include "common/services.h"
#include "common/widgets.h"
#include "reports/ledger/contracts.h"

#include <QCalendarWidget>

namespace {
using L = NippouPeriodLabels;
}

frmNippouCalendar::frmNippouCalendar() {
    setObjectName(frmNippouCalendarContract::screen);
    setWindowTitle(QStringLiteral("Calendar"));
    setChecksCanUnload(true);
    placeFixedSize(this, twips(5805), twips(5970));

    // ESC at 120 twips, F1 to F4 from 1320 at 1080 apart.
    m_keys = CommandRow(this,
                        {.first = QRect(twips(120), twips(375), twips(1095), twips(735)),
                         .pitch = twips(1080),
                         .firstGap = twips(120)},
                        {{"ESC", QStringLiteral("戻　　る")},
                         {"F1", QStringLiteral("決　　定")},
                         {"F2"},
                         {"F3"},
                         {"F4"}});
    // The calendar in the middle, the month buttons over its heading.
    const int width = twips(4080);
    const int left = placed(this).width() / 2 - width / 2 - twips(67);
    m_calendar = monthView(this, QRect(left, twips(1320), width, twips(4470)));
    QPushButton* mae = functionButton(this, QStringLiteral("cmdMae"), QStringLiteral("←"),
                                      monthButtonPlace(m_calendar, twips(60), twips(615), false));
    QPushButton* ato = functionButton(this, QStringLiteral("cmdAto"), QStringLiteral("→"),
                                      monthButtonPlace(m_calendar, twips(75), twips(615), true));
    connect(mae, &QPushButton::clicked, this, [this] { stepMonth(-1); });
    connect(ato, &QPushButton::clicked, this, [this] { stepMonth(1); });
    m_keys.onPress("ESC", [this] { leave(); });
    m_keys.onPress("F1", [this] { confirm(); });
    // The hidden label is the signal: frmNippouDlg::pickDate() looks at it after the picker has
    // closed and then opens the To side. It has to be hidden before confirm() leaves.
    m_keys.onPress("F3", [this] {
        if (!m_known) return;
        if (QWidget* red = ctl(gfrmCaller2, L::lblFromRed)) red->hide();
        confirm();
    });
    // clicked comes from the user's click alone, so setSelectedDate() in stepMonth() changes the
    // month without confirming.
    connect(m_calendar, &QCalendarWidget::clicked, this, [this] { confirm(); });

    // ---- load ----
    const QString caller = gfrmCaller2 ? gfrmCaller2->objectName() : QString();
    m_known = caller == frmUriageNippouContract::screen || caller == frmNippouDlgContract::screen;
    m_side = giDateSide == 0 ? 0 : 1;
    QDate start = today();
    if (m_known) {
        if (m_side == 0) m_keys.setCaption("F3", QStringLiteral("To入力へ"));
        const bool from = m_side == 0;
        const QString year = controlText(gfrmCaller2, from ? L::lblYearFrom : L::lblYearTo);
        // Text that makes no date, such as 2024, 2 and 30, gives an invalid QDate, and the
        // calendar then falls back to today.
        if (!year.isEmpty())
            start = QDate(year.toInt(),
                          controlText(gfrmCaller2, from ? L::lblMonthFrom : L::lblMonthTo).toInt(),
                          controlText(gfrmCaller2, from ? L::lblDayFrom : L::lblDayTo).toInt());
    }
    m_calendar->setSelectedDate(start.isValid() ? start : today());
}

void frmNippouCalendar::confirm() {
    // A further key or click after the screen has unloaded must not write the labels again.
    if (isUnloaded()) return;
    if (m_known) {
        const QDate d = m_calendar->selectedDate();
        const bool from = m_side == 0;
        setControlText(gfrmCaller2, from ? L::lblYearFrom : L::lblYearTo,
                       QString::number(d.year()));
        setControlText(gfrmCaller2, from ? L::lblMonthFrom : L::lblMonthTo,
                       QString::number(d.month()));
        setControlText(gfrmCaller2, from ? L::lblDayFrom : L::lblDayTo, QString::number(d.day()));
    }
    leave();
}

// 31 January 2024 steps to 29 February and then to 29 March: the day first chosen is not
// remembered.
void frmNippouCalendar::stepMonth(int months) {
    // addMonths keeps the day, or takes the month's last day where it has none.
    m_calendar->setSelectedDate(m_calendar->selectedDate().addMonths(months));
    focusHolder()->setFocus();
}
