#pragma once
// "来店・履歴・詳細　選択": what a new-visit picker does with the customer of a
// double-clicked cell. The answer goes into the opener's (gfrmCaller's)
// lblNameSelect2_Sub, which the opener empties before and reads after:
// "1" 来店, "2" 履歴表示, "3" 詳細表示; ｷｬﾝｾﾙ or ESC writes nothing.
#include "pickers/choicedialog.h"

class frmNameSelect2_Sub : public ChoiceDialog {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen{"frmNameSelect2_Sub"};
    frmNameSelect2_Sub();
    // For a customer without history 履歴表示 is inactive (for this opening: the
    // dialog is made anew for each).
    void setHistoryActive(bool active);

private:
    QPushButton* cmdF2 = nullptr;
};
