#pragma once
// What other screens reach by name on the screens of the settings and exports.
#include "common/contracts.h"

// The master export: an opener writes "1" to "5" into lblSelect before showing it,
// and that item is ticked and run on the first activation.
struct frmMasterOutContract {
    static constexpr QLatin1StringView screen{"frmMasterOut"};
    static constexpr Control lblSelect{"lblSelect"};
    static constexpr Control controls[] = {lblSelect};
};

// The sales CSV screen as the calendar's opener: "yyyy年m月d日".
struct frmUriageCsvContract {
    static constexpr QLatin1StringView screen{"frmUriageCsv"};
    static constexpr Control lblDateFrom{"lblDateFrom"};
    static constexpr Control lblDateTo{"lblDateTo"};
    static constexpr Control controls[] = {lblDateFrom, lblDateTo};
};
