#pragma once
// What other screens reach by name on item entry.
#include "common/contracts.h"

struct frmKoumokuSelectContract {
    static constexpr QLatin1StringView screen{"frmKoumokuSelect"};
    // The customer's main staff, as the staff chooser sets it: ID in decimal and name.
    static constexpr Control lblSyuTanID{"lblSyuTanID"};
    static constexpr Control lblSyuTantou{"lblSyuTantou"};
    // フリー (0) and 指名 (1) for the main staff; the staff chooser enables them.
    static constexpr Control optSyuTanSimei{"optSyuTanSimei", Control::Option, 0, 1};
    static constexpr Control controls[] = {lblSyuTanID, lblSyuTantou, optSyuTanSimei};
};
