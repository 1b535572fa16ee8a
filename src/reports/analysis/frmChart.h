#pragma once
// グラフ表示: a chart model drawn as bars, printed on A4 landscape.
#include "common/commandrow.h"
#include "common/screen.h"
#include "reports/analysis/chartmodel.h"

class QChartView;
class QLabel;

class frmChart : public Screen {
    Q_OBJECT
public:
    frmChart();
    void setModel(const ChartModel& model);

private:
    void print();
    CommandRow m_keys;
    QLabel* lblTitle;
    QLabel* lblSyukei;
    QLabel* txtTani;
    QChartView* chtChart;
};

// The chart window over the model, modal.
void showChart(const ChartModel& model);
