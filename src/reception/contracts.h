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
    // The row's sale ID (hidden; also on a continuation row), its arrival time "h:nn"
    // (empty on a continuation row), amount and carte mark ("済"/"未"), which the
    // keypad, item entry and the carte rewrite.
    static constexpr Control lblID{"lblID", Control::Label, 1, kRows};
    static constexpr Control lblRaiten{"lblRaiten", Control::Label, 1, kRows};
    static constexpr Control lblRezi{"lblRezi", Control::Label, 1, kRows};
    static constexpr Control lblKarute{"lblKarute", Control::Label, 1, kRows};
    // Hidden: "1" asks the next paint to show only row 15; the continuation rows drawn.
    static constexpr Control SaisyuGyou{"SaisyuGyou"};
    static constexpr Control Tobashi{"Tobashi"};
    static constexpr Control controls[] = {lblDate,    lblNo,      lblName,    lblRireki,
                                           lblSyousai, lblReziTan, lblID,      lblRaiten,
                                           lblRezi,    lblKarute,  SaisyuGyou, Tobashi};
};

// The visit history, opened with glID (the customer) and gfrmCaller (the opener,
// whose lblName at giRow, or frmUser's single lblName, names the customer).
struct frmRirekiContract {
    static constexpr QLatin1StringView screen{"frmRireki"};
    static constexpr int kColumns = 4;
    // The carte screen opened from a column's link (giRow the column, glID its sale)
    // reads the name, that column's visit date and the main staff member, and clears
    // the link when it deletes the carte.
    static constexpr Control lblName{"lblName"};
    static constexpr Control cmdRaitenbi{"cmdRaitenbi", Control::Label, 1, kColumns};
    static constexpr Control lblSyuTantou{"lblSyuTantou"};
    static constexpr Control lblKarute{"lblKarute", Control::Label, 1, kColumns};
    static constexpr Control controls[] = {lblName, cmdRaitenbi, lblSyuTantou, lblKarute};
};

// The carte of one sale (glID), opened by the board and the history with gfrmCaller
// and giRow (the board row or the history column).
struct frmKaruteContract {
    static constexpr QLatin1StringView screen{"frmKarute"};
    // The mode label, which the screen print leaves off the page.
    static constexpr Control lblShinKyu{"lblShinKyu"};
    static constexpr Control controls[] = {lblShinKyu};
};
