#pragma once
// What other screens reach by name on the reception board.
#include "common/contracts.h"

struct frmUketukeContract {
    static constexpr QLatin1StringView screen{"frmUketuke"};
    static constexpr int kRows = 15;
    // The board date, "ggge年m月d日"; the calendar reads and writes it.
    static constexpr Control lblDate{"lblDate"};
    // The member number shown on each row; dialogs opened for a row read it at giRow.
    static constexpr Control lblNo{"lblNo", Control::Label, 1, kRows};
    static constexpr Control controls[] = {lblDate, lblNo};
};
