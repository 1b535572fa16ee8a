/*
 * Turns a confirmed date choice into new label texts or a search condition line, as plain data
 * that the caller applies to the opener. calendarOpener first settles which kind of opener asked,
 * and calendarAnswer then fills in the answer for that kind. yearMonthAnswer stands apart and
 * needs no opener kind, as it writes one set of period labels.
 */
#include "common/dateanswer.h"

#include "common/era.h"
#include "customers/contracts.h"
#include "reception/contracts.h"
#include "settings/contracts.h"

// The name is tested before the side, so a named screen keeps its kind whatever side it passes.
// For other openers a side outside 0 to 3 also counts as a period.
CalendarOpener calendarOpener(const QString& openerName, int side) {
    if (openerName == frmUriageCsvContract::screen) return CalendarOpener::SalesCsv;
    if (openerName == frmUketukeContract::screen) return CalendarOpener::Board;
    if (openerName == frmUserContract::screen) return CalendarOpener::Customer;
    return side == 2 || side == 3 ? CalendarOpener::Condition : CalendarOpener::Period;
}

std::optional<DateAnswer> calendarAnswer(CalendarOpener opener, int side,
                                         const CalendarChoice& choice) {
    const QDate& day = choice.day;
    DateAnswer a;
    switch (opener) {
    case CalendarOpener::SalesCsv:
        a.labels = {
            {side == 0 ? frmUriageCsvContract::lblDateFrom : frmUriageCsvContract::lblDateTo,
             formatSeireki(day)}};
        break;
    case CalendarOpener::Board:
        a.labels = {{frmUketukeContract::lblDate, formatWareki(day)}};
        break;
    case CalendarOpener::Customer:
        a.labels = {{frmUserContract::lblFirst, formatWareki(day)}};
        break;
    case CalendarOpener::Period: {
        const bool from = side == 0;
        int d = day.day();
        // Whole months widen the period to the month's ends: 10 February 2024 becomes day 1 on the
        // From side and day 29 on the To side.
        if (choice.wholeMonths) d = from ? 1 : day.daysInMonth();
        a.labels = {{from ? PeriodLabels::lblYearFrom : PeriodLabels::lblYearTo,
                     QString::number(day.year())},
                    {from ? PeriodLabels::lblMonthFrom : PeriodLabels::lblMonthTo,
                     QString::number(day.month())},
                    {from ? PeriodLabels::lblDayFrom : PeriodLabels::lblDayTo, QString::number(d)}};
        a.hideFromMarker = choice.toTheToDate;
        break;
    }
    case CalendarOpener::Condition:
        // An empty optional tells the caller that nothing was answered, unlike an answer whose
        // labels are empty.
        if (choice.direction == 0) return std::nullopt;
        // Side 2 with 1 April 2024, direction 1 and include gives 初回来店日が「2024/04/01以後」（含む）.
        a.condition = (side == 2 ? QStringLiteral("初回") : QStringLiteral("最終")) +
                      QStringLiteral("来店日が「") + day.toString(QStringLiteral("yyyy/MM/dd")) +
                      (choice.direction == 1 ? QStringLiteral("以後") : QStringLiteral("以前")) +
                      QStringLiteral("」") +
                      (choice.include ? QStringLiteral("（含む）") : QStringLiteral("（除く）"));
        break;
    }
    return a;
}

DateAnswer yearMonthAnswer(int side, int year, int month, bool toTheToMonth) {
    const bool from = side == 0;
    DateAnswer a;
    a.labels = {{from ? MonthPeriodLabels::lblYearFrom : MonthPeriodLabels::lblYearTo,
                 QString::number(year)},
                {from ? MonthPeriodLabels::lblMonthFrom : MonthPeriodLabels::lblMonthTo,
                 QString::number(month)}};
    a.hideFromMarker = toTheToMonth;
    return a;
}
