#pragma once
// What other screens reach by name on the customer screen.
#include "common/contracts.h"

struct frmUserContract {
    static constexpr QLatin1StringView screen{"frmUser"};
    // The first visit, "ggge年m月d日" or "来店なし"; the calendar reads and writes it.
    static constexpr Control lblFirst{"lblFirst"};
    static constexpr Control controls[] = {lblFirst};
};
