#pragma once
// The receipt print settings "レシート印刷設定": one row of choices per option of the
// printed receipt and the automatic print, opened modally by the register screen.
// Nothing is written until 更新して戻る.
#include "common/screen.h"
#include "register/receipttables.h"

#include <array>

class QLabel;

class frmReziPrintCfg : public Screen {
    Q_OBJECT
public:
    frmReziPrintCfg();

    // The choice a row shows (its opaque backing label), -1 for none.
    int chosen(int row) const { return m_chosen[row]; }

private:
    void choose(int row, int index);
    void save();

    ReceiptChoices m_chosen{};
    std::array<std::array<QLabel*, 3>, kReceiptSettingRows> m_bak{};
};
