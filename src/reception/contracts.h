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
    // What the commit of a visit rewrites on its rows: the five item cells, the staff
    // under each and the box behind it, the reservation mark, the separator above a row,
    // the row's 削除 and its two click areas (items, register).
    static constexpr Control lblKoumoku1{"lblKoumoku1", Control::Label, 1, kRows};
    static constexpr Control lblKoumoku2{"lblKoumoku2", Control::Label, 1, kRows};
    static constexpr Control lblKoumoku3{"lblKoumoku3", Control::Label, 1, kRows};
    static constexpr Control lblKoumoku4{"lblKoumoku4", Control::Label, 1, kRows};
    static constexpr Control lblKoumoku5{"lblKoumoku5", Control::Label, 1, kRows};
    static constexpr Control lblTantou1{"lblTantou1", Control::Label, 1, kRows};
    static constexpr Control lblTantou2{"lblTantou2", Control::Label, 1, kRows};
    static constexpr Control lblTantou3{"lblTantou3", Control::Label, 1, kRows};
    static constexpr Control lblTantou4{"lblTantou4", Control::Label, 1, kRows};
    static constexpr Control lblTantou5{"lblTantou5", Control::Label, 1, kRows};
    static constexpr Control MarKoumoku1{"MarKoumoku1", Control::Label, 1, kRows};
    static constexpr Control MarKoumoku2{"MarKoumoku2", Control::Label, 1, kRows};
    static constexpr Control MarKoumoku3{"MarKoumoku3", Control::Label, 1, kRows};
    static constexpr Control MarKoumoku4{"MarKoumoku4", Control::Label, 1, kRows};
    static constexpr Control MarKoumoku5{"MarKoumoku5", Control::Label, 1, kRows};
    static constexpr Control lblKoumoku[5] = {lblKoumoku1, lblKoumoku2, lblKoumoku3, lblKoumoku4,
                                              lblKoumoku5};
    static constexpr Control lblTantou[5] = {lblTantou1, lblTantou2, lblTantou3, lblTantou4,
                                             lblTantou5};
    static constexpr Control MarKoumoku[5] = {MarKoumoku1, MarKoumoku2, MarKoumoku3, MarKoumoku4,
                                              MarKoumoku5};
    static constexpr Control lblYoyaku{"lblYoyaku", Control::Label, 1, kRows};
    static constexpr Control LineGyou{"LineGyou", Control::Label, 2, kRows};
    static constexpr Control cmdDelete{"cmdDelete", Control::Button, 1, kRows};
    static constexpr Control lblReziClick{"lblReziClick", Control::Label, 1, kRows};
    static constexpr Control lblReziTobiClick{"lblReziTobiClick", Control::Label, 1, kRows};
    static constexpr Control controls[] = {
        lblDate,      lblNo,           lblName,     lblRireki,   lblSyousai,  lblReziTan,
        lblID,        lblRaiten,       lblRezi,     lblKarute,   SaisyuGyou,  Tobashi,
        lblKoumoku1,  lblKoumoku2,     lblKoumoku3, lblKoumoku4, lblKoumoku5, lblTantou1,
        lblTantou2,   lblTantou3,      lblTantou4,  lblTantou5,  MarKoumoku1, MarKoumoku2,
        MarKoumoku3,  MarKoumoku4,     MarKoumoku5, lblYoyaku,   LineGyou,    cmdDelete,
        lblReziClick, lblReziTobiClick};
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
