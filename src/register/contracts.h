#pragma once
// What other screens reach by name on the register's screens.
#include "common/contracts.h"

// The receipt print settings, opened modally by the register screen's F8. It keeps the
// automatic print in the settings row: the register reads it again afterwards
// (autoReziPrint, register/receipttables.h).
struct frmReziPrintCfgContract {
    static constexpr QLatin1StringView screen{"frmReziPrintCfg"};
};

// The receipt message master, opened by the menu; the register and the receipt read
// only its table.
struct frmReziBunContract {
    static constexpr QLatin1StringView screen{"frmReziBun"};
};
