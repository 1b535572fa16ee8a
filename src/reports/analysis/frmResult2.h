#pragma once
// 日別, 月別, 来店時間別, 曜日別売上集計表 and 担当者別売上明細表 (report modes 1 to 5):
// one row per day, month, hour, weekday or staff member and the total row, sorted by
// any column with the total row last, charted and printed.
#include "data/recordset.h"
#include "reports/analysis/reportscreen.h"
#include "reports/analysis/resultorder.h"
#include "reports/analysis/staffoptiongroups.h"

class frmResult2 : public ReportScreen {
    Q_OBJECT
public:
    frmResult2();

protected:
    void paintGrid() override;
    void print() override;
    void show_() override;
    void newSearch() override;
    void chart() override;

private:
    QVector<QVector<QLabel*>> m_cells;  // [grid row][column]
    QVector<QLabel*> m_bands;
    // The mode-5 options.
    StaffOptionGroups m_options;
    int m_mode = 1;
    bool m_open = false;
    Recordset mrsResult;
    PeriodOrder m_order;
};
