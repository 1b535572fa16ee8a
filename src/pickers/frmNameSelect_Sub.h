#pragma once
// "新規会員番号": how the number of a customer registered from the kana picker is
// taken. Answers in glDlgResult: 1 空番号 (the lowest free number), 2 末尾 (the one
// after the highest), 0 ｷｬﾝｾﾙ or ESC. Only ESC is a key; the numbers are chosen
// with their buttons.
#include "common/screen.h"

class frmNameSelect_Sub : public Screen {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen{"frmNameSelect_Sub"};
    frmNameSelect_Sub();
    bool functionKey(int key) override;

private:
    void answer(int result);
};
