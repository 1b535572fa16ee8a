#pragma once
// 分類１別売上集計 / 分類２別売上集計: the settled sales of a range item by item
// within services (report mode 1) or products (mode 2), a subtotal per middle
// class, sorted by the column buttons, narrowed to the subtotals, printed.
#include "data/recordset.h"
#include "reports/analysis/reportscreen.h"
#include "reports/analysis/resultorder.h"

class QCheckBox;
class QPushButton;

class frmResult1 : public ReportScreen {
    Q_OBJECT
public:
    frmResult1();

protected:
    void paintGrid() override;
    void print() override;

private:
    void show_();
    void newSearch();
    void leave_();
    void subtotalView();
    void reopen();
    void sortBy(const SortTerms& terms);
    void sortColumn(const QString& column);

    struct GridRow {
        QLabel *dai, *line, *koumoku, *suu, *kingaku, *nebiki, *hiritu, *gyou;
    };
    QVector<GridRow> m_grid;
    QCheckBox* ChkKeishiki;
    QLabel *lblKei1, *lblkei2, *lblKei3, *txtKakushi;
    QWidget* m_staffArea[3]{};
    int m_mode = 1;
    bool m_open = false;
    Recordset mrsResult;
    CategoryOrder m_order;
};
