#pragma once
// 値引・来店動機 小分類登録: the discounts and visit motives of first-level class 3.
// A changed amount confirmed with Enter turns negative unless typed with "+".
#include "catalogue/itemeditor.h"

class frmNebiki : public ItemEditor {
    Q_OBJECT
public:
    frmNebiki();

protected:
    bool priceEnter(int i) override;
    void fieldLeft(int f, int i) override;
};
