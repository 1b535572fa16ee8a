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

// The new-visit kana picker, which the board's F3 opens.
struct frmNameSelect2Contract : VisitChoiceOpener {
    static constexpr QLatin1StringView screen{"frmNameSelect2"};
};
