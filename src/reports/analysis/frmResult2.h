#pragma once
// 日別, 月別, 来店時間別, 曜日別売上集計表 and 担当者別売上明細表 (report modes 1 to 5):
// one row per day, month, hour, weekday or staff member and the total row, sorted by
// any column with the total row last, charted and printed.
#include "data/recordset.h"
#include "reports/analysis/reportscreen.h"
#include "reports/analysis/resultorder.h"

class LabelButton;

class frmResult2 : public ReportScreen {
    Q_OBJECT
public:
    frmResult2();

protected:
    void paintGrid() override;
    void print() override;

private:
    void show_();
    void newSearch();
    void chart();
    void leave_();
    void choose(int option, int entry);
    StaffOptions options() const;

    QVector<QVector<QLabel*>> m_cells;  // [grid row][column]
    QVector<QLabel*> m_bands;
    // The mode-5 options: 集計, 指名, 比率, each its entries.
    QVector<QVector<LabelButton*>> m_options;
    QList<QWidget*> m_optionArea;
    int m_mode = 1;
    bool m_open = false;
    Recordset mrsResult;
    PeriodOrder m_order;
};
