#pragma once
// "新規会員番号": how the number of a customer registered from the kana picker is
// taken. Answers in glDlgResult: 1 空番号 (the lowest free number), 2 末尾 (the one
// after the highest), 0 ｷｬﾝｾﾙ or ESC.
#include "pickers/choicedialog.h"

class frmNameSelect_Sub : public ChoiceDialog {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen{"frmNameSelect_Sub"};
    frmNameSelect_Sub();
};
