#pragma once
// 分類１別売上集計 / 分類２別売上集計: the settled sales of a range item by item
// within services (report mode 1) or products (mode 2), a subtotal per middle
// class, sorted by the column buttons, narrowed to the subtotals, printed.
#include "reports/analysis/categoryscreen.h"

class frmResult1 : public CategoryScreen {
    Q_OBJECT
public:
    frmResult1();

protected:
    void print() override;
    void show_() override;
    void newSearch() override;

private:
    QLabel *lblKei1, *lblkei2, *lblKei3, *txtKakushi;
    QWidget* m_staffArea[3]{};
    int m_mode = 1;
};
