#pragma once
// What other screens reach by name on the customer search.
#include "common/contracts.h"

struct frmKokyakuSurchContract : PeriodLabels {
    static constexpr QLatin1StringView screen{"frmKokyakuSurch"};
    // The condition lines; every condition dialog files its line here.
    static constexpr Control lstJyouken{"lstJyouken", Control::List};
    static constexpr auto controls = joinControls({lstJyouken}, PeriodLabels::controls);
};
