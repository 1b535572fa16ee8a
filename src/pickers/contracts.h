#pragma once
// What other screens reach by name on the new-visit pickers.
#include "common/contracts.h"
#include "pickers/kanasearch.h"

// A picker that opens the visit/history/detail choice (frmNameSelect2_Sub) as its
// gfrmCaller. The dialog writes its answer into lblNameSelect2_Sub: "1" 来店,
// "2" 履歴表示, "3" 詳細表示, nothing for ｷｬﾝｾﾙ. The visit history opened from the
// picker reads the chosen cell's name, lblName at giRow.
struct VisitChoiceOpener {
    static constexpr Control lblNameSelect2_Sub{"lblNameSelect2_Sub"};
    static constexpr Control lblName{"lblName", Control::Label, 1, kResultCells};
    static constexpr Control controls[] = {lblNameSelect2_Sub, lblName};
};

// The visit/history/detail choice: its 履歴表示 is made inactive before it shows for a
// customer without history.
struct frmNameSelect2_SubContract {
    static constexpr QLatin1StringView screen{"frmNameSelect2_Sub"};
    static constexpr Control cmdF2{"cmdF2"};
    static constexpr Control controls[] = {cmdF2};
};

// The new-visit kana picker, which the board's F3 opens.
struct frmNameSelect2Contract : VisitChoiceOpener {
    static constexpr QLatin1StringView screen{"frmNameSelect2"};
};

// The member-number picker "顧客選択": a new visit (giRow 0, the board's 番号検索) or
// the customer of a board row (giRow the row, glID its sale).
struct frmNameSelect3Contract : VisitChoiceOpener {
    static constexpr QLatin1StringView screen{"frmNameSelect3"};
    static constexpr int kCells = 40;
};
