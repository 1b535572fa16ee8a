#pragma once
// What other screens reach by name on the year-on-year report and the sales list.
#include "common/contracts.h"

// The year-on-year report: the year-and-month chooser fills its months.
struct frmResult3Contract : MonthPeriodLabels {
    static constexpr QLatin1StringView screen{"frmResult3"};
    using MonthPeriodLabels::controls;
};

// The sales list: the calendar fills its period.
struct frmResult4Contract : PeriodLabels {
    static constexpr QLatin1StringView screen{"frmResult4"};
    using PeriodLabels::controls;
};
