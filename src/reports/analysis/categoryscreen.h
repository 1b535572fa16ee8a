#pragma once
// What the item summaries share: WrkResult1's rows in a grid, one class shown as one
// merged cell with its subtotal rows shaded, sorted by the heading buttons (the class
// order, the subtotals before or after, a figure column), narrowed to the subtotals
// by 小計のみ表示, and printed a screenful a page.
#include "data/recordset.h"
#include "reports/analysis/reportscreen.h"
#include "reports/analysis/resultorder.h"

class QCheckBox;

class CategoryScreen : public ReportScreen {
    Q_OBJECT
public:
    // The grid's columns: middle class, item, count, amount, discount, share.
    struct GridLayout {
        int rows = 20;
        int headingTop = 0, headingHeight = 30;
        int left[6]{};  // each column's heading, left edge and width
        int width[6]{};
        int inset = 4;  // cells lie inside their columns by this much
        int rowTop = 0, rowPitch = 22;
        int cellTop = 0, cellHeight = 22;  // within a row
        QRect check;                       // 小計のみ表示
    };

protected:
    CategoryScreen(const QString& name, const GridLayout& layout, const QStringList& headings);
    void paintGrid() override;
    // After a show: the subtotal view off and enabled, all rows in the class order.
    void openResult();
    // A new search: the subtotal view off and disabled, the grid blank.
    void closeResult();
    // The rows of the current view, a screenful a page.
    void printGrid(const QList<QWidget*>& shifted, const QList<QWidget*>& covers);
    QCheckBox* ChkKeishiki = nullptr;

private:
    void reopen();
    void sortBy(const SortTerms& terms);

    struct GridRow {
        QLabel *dai, *line, *koumoku, *suu, *kingaku, *nebiki, *hiritu, *gyou;
    };
    QVector<GridRow> m_grid;
    bool m_open = false;
    Recordset mrsResult;
    CategoryOrder m_order;
};
