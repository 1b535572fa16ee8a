#pragma once
// グラフ表示: a chart model drawn as bars, printed on A4 landscape.
#include "common/commandrow.h"
#include "common/screen.h"
#include "reports/analysis/chartmodel.h"

#include <optional>

class QChartView;
class QLabel;

class frmChart : public Screen {
    Q_OBJECT
public:
    frmChart();
    void setModel(const ChartModel& model);

protected:
    void changeEvent(QEvent* event) override;

private:
    void print();
    void drawChart();
    std::optional<ChartModel> m_model;
    CommandRow m_keys;
    QLabel* lblTitle;
    QLabel* lblSyukei;
    QLabel* txtTani;
    QChartView* chtChart;
};

// The chart window over the model, modal.
void showChart(const ChartModel& model);
