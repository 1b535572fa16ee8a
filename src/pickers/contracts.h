#pragma once
// What other screens reach by name on the customer pickers.
#include "common/contracts.h"

// The visit/history/detail choice ("来店・履歴・詳細　選択") that the new-visit pickers
// open on a double-click: its 履歴表示 is made inactive before it shows for a customer
// without history.
struct frmNameSelect2_SubContract {
    static constexpr QLatin1StringView screen{"frmNameSelect2_Sub"};
    static constexpr Control cmdF2{"cmdF2"};
    static constexpr Control controls[] = {cmdF2};
};

// The picker that opened the choice (gfrmCaller): the hidden label the choice writes
// its answer into, "1" 来店, "2" 履歴表示, "3" 詳細表示, left empty on ｷｬﾝｾﾙ.
struct VisitChoiceOpener {
    static constexpr Control lblNameSelect2_Sub{"lblNameSelect2_Sub"};
    static constexpr Control controls[] = {lblNameSelect2_Sub};
};

// The member-number picker "顧客選択": a new visit (giRow 0, the board's 番号検索) or
// the customer of a board row (giRow the row, glID its sale). The visit history opened
// from it reads lblName at giRow, the chosen cell.
struct frmNameSelect3Contract {
    static constexpr QLatin1StringView screen{"frmNameSelect3"};
    static constexpr int kCells = 40;
    static constexpr Control lblName{"lblName", Control::Label, 1, kCells};
    static constexpr Control lblNameSelect2_Sub = VisitChoiceOpener::lblNameSelect2_Sub;
    static constexpr Control controls[] = {lblName, lblNameSelect2_Sub};
};
