#pragma once
// What other screens reach by name on the year-on-year report and the sales list.
#include "common/contracts.h"

// The year-on-year report: the year-and-month chooser fills its months, the key chooser
// reads and writes its chain of grouping keys ("大分類 > 年代").
struct frmResult3Contract : MonthPeriodLabels {
    static constexpr QLatin1StringView screen{"frmResult3"};
    static constexpr Control lblSyukei{"lblSyukei"};
    static constexpr auto controls = joinControls(MonthPeriodLabels::controls, {lblSyukei});
};

// The year-on-year report's key chooser, and its chooser of the groups to print at once
// (it marks gaPrintGroups).
struct frmJokenContract {
    static constexpr QLatin1StringView screen{"frmJoken"};
};
struct frmResult3DlgContract {
    static constexpr QLatin1StringView screen{"frmResult3Dlg"};
};

// The sales list: the calendar fills its period.
struct frmResult4Contract : PeriodLabels {
    static constexpr QLatin1StringView screen{"frmResult4"};
    using PeriodLabels::controls;
};

// The daily report's day period, which its date picker writes, and the markers behind
// the date being picked (the picker's To入力へ hides lblFromRed). The print dialog has
// the same labels, which the report fills before it opens the dialog.
struct NippouPeriodLabels {
    static constexpr Control lblYearFrom = PeriodLabels::lblYearFrom;
    static constexpr Control lblMonthFrom = PeriodLabels::lblMonthFrom;
    static constexpr Control lblDayFrom = PeriodLabels::lblDayFrom;
    static constexpr Control lblYearTo = PeriodLabels::lblYearTo;
    static constexpr Control lblMonthTo = PeriodLabels::lblMonthTo;
    static constexpr Control lblDayTo = PeriodLabels::lblDayTo;
    static constexpr Control lblFromRed = PeriodLabels::lblFromRed;
    static constexpr Control lblToRed{"lblToRed"};
    static constexpr Control controls[] = {lblYearFrom, lblMonthFrom, lblDayFrom, lblYearTo,
                                           lblMonthTo,  lblDayTo,     lblFromRed, lblToRed};
};

// The daily report (売上日報); its print dialog calls gprcPrintNippou(date, 1 | 2) on it.
struct frmUriageNippouContract : NippouPeriodLabels {
    static constexpr QLatin1StringView screen{"frmUriageNippou"};
    using NippouPeriodLabels::controls;
};

// The daily report's print dialog: its date frame shows only for a report day by day.
struct frmNippouDlgContract : NippouPeriodLabels {
    static constexpr QLatin1StringView screen{"frmNippouDlg"};
    static constexpr Control fraDate{"fraDate"};
    static constexpr auto controls = joinControls(NippouPeriodLabels::controls, {fraDate});
};

// The daily report's date picker.
struct frmNippouCalendarContract {
    static constexpr QLatin1StringView screen{"frmNippouCalendar"};
};
