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
    // A row's customer, its history and detail cells ("表示" or empty), which the
    // pickers write when they put a customer on the row, and its register staff,
    // not empty once the visit is settled.
    static constexpr Control lblName{"lblName", Control::Label, 1, kRows};
    static constexpr Control lblRireki{"lblRireki", Control::Label, 1, kRows};
    static constexpr Control lblSyousai{"lblSyousai", Control::Label, 1, kRows};
    static constexpr Control lblReziTan{"lblReziTan", Control::Label, 1, kRows};
    // A row's arrival time, "h:nn"; the arrival-time keypad reads and writes it.
    static constexpr Control lblRaiten{"lblRaiten", Control::Label, 1, kRows};
    static constexpr Control controls[] = {lblDate,    lblNo,      lblName,  lblRireki,
                                           lblSyousai, lblReziTan, lblRaiten};
};
