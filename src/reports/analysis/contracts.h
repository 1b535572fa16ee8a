#pragma once
// What other screens reach by name on the sales analysis reports: the calendar
// fills their period, the staff chooser their staff filter.
#include "common/contracts.h"

// The one staff member the report is limited to: ID in decimal and name.
struct ReportStaffLabels {
    static constexpr Control lblTantouID{"lblTantouID"};
    static constexpr Control lblTantou{"lblTantou"};
    static constexpr Control controls[] = {lblTantouID, lblTantou};
};

// The sales summary by the items of one first-level class.
struct frmResult1Contract : PeriodLabels, ReportStaffLabels {
    static constexpr QLatin1StringView screen{"frmResult1"};
    static constexpr auto controls =
        joinControls(PeriodLabels::controls, ReportStaffLabels::controls);
};

// The sales summary by period.
struct frmResult2Contract : PeriodLabels {
    static constexpr QLatin1StringView screen{"frmResult2"};
    using PeriodLabels::controls;
};

// One staff member's sales analysis.
struct frmResult5Contract : PeriodLabels, ReportStaffLabels {
    static constexpr QLatin1StringView screen{"frmResult5"};
    static constexpr auto controls =
        joinControls(PeriodLabels::controls, ReportStaffLabels::controls);
};
