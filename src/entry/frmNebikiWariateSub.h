#pragma once
// 分類選択: asks over which class a new discount line is spread and answers it in
// glDlgResult: 1 分類１, 2 分類２, 0 ｷｬﾝｾﾙ. No function keys; the close box does nothing.
#include "common/screen.h"
#include "entry/contracts.h"

class frmNebikiWariateSub : public Screen {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen = frmNebikiWariateSubContract::screen;
    frmNebikiWariateSub();

    bool functionKey(int key) override;
};
