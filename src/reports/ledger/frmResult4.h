#pragma once
// 売上一覧表 (report mode 1): every line of the settled sales of a range of days, each sale
// closed by its register subtotal, with the range's visits and totals; 売上訂正一覧表 (any
// other mode): every version of a sale archived in the range beside the sale as it is now.
// Paged with the bar and the wheel, reordered by the column buttons (the sales list only),
// narrowed to the subtotals, printed screenful by screenful.
#include "reports/analysis/reportscreen.h"
#include "reports/ledger/saleslist.h"

class QCheckBox;
class QPushButton;
class SalesListGrid;

class frmResult4 : public ReportScreen {
    Q_OBJECT
public:
    frmResult4();

protected:
    void paintGrid() override;
    void print() override;
    void show_() override;
    void newSearch() override;

private:
    void subtotalView();
    void showTotals();
    // The rest of the sales list, before anything shows more than its first screenful.
    void readWhole();
    void applyOrder();
    void columnButton(QPushButton* button, std::function<void()> change);
    bool corrections() const { return m_mode != 1; }

    struct GridRow {
        QLabel *id, *raitenbi, *time, *no, *name, *tantou, *koumoku, *kosuu, *kingaku;
        QLabel *gyou, *gyou2;
    };
    QVector<GridRow> m_grid;
    SalesListGrid* m_gridFrame = nullptr;
    QCheckBox* ChkKeishiki = nullptr;
    QLabel *lblRaitenSuu, *lblSum1, *lblSum2, *lblSum3, *lblSum4, *txtKakushi;
    int m_mode = 1;
    bool m_open = false;
    // The list's rows in its order; the grid reads a screenful of them at a time.
    SalesListRows mrsResult;
    SalesListOrder m_order;
};
