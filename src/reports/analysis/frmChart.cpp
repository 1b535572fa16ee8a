#include "reports/analysis/frmChart.h"

#include "common/placement.h"
#include "common/messages.h"
#include "common/screenhelpers.h"
#include "common/widgets.h"
#include "platform/printers.h"
#include "platform/printing.h"
#include "reports/analysis/reportscreen.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QValueAxis>

namespace {
// 13800 × 9735 twips, at its own size on the sheet.
constexpr int kWidth = 920;
constexpr int kHeight = 649;
}  // namespace

frmChart::frmChart() {
    setObjectName(QStringLiteral("frmChart"));
    setWindowTitle(QStringLiteral("グラフ表示"));
    placeFixedSize(this, kWidth, kHeight);
    setChecksCanUnload(true);
    m_keys = CommandRow(this, {.first = QRect(16, 28, 84, 40), .pitch = 92},
                        {{"ESC", QStringLiteral("戻　　る")}, {"F1", QStringLiteral("印　　刷")}});
    m_keys.onPress("ESC", [this] { leave(); });
    m_keys.onPress("F1", [this] { guarded([this] { print(); }); });
    lblTitle =
        placeLabel(this, QStringLiteral("lblTitle"), QRect(220, 16, 480, 36), Qt::AlignCenter);
    QFont f = ownType(lblTitle);
    f.setPointSize(18);
    setType(lblTitle, f);
    // What is charted: a staff member, or a year-on-year group and its row, whose names
    // together may be wider than the line; they show whole, narrowed.
    lblSyukei = placeLabel<FigureLabel>(this, QStringLiteral("lblSyukei"), QRect(220, 52, 480, 20),
                                        Qt::AlignCenter);
    txtTani = placeLabel(this, QStringLiteral("txtTani"), QRect(kWidth - 136, 56, 120, 20),
                         Qt::AlignRight, QStringLiteral("(単位千円)"));
    chtChart = new QChartView(this);
    chtChart->setObjectName(QStringLiteral("chtChart"));
    place(chtChart, 16, 80, kWidth - 32, kHeight - 96);
    chtChart->setRenderHint(QPainter::Antialiasing);
    gfunCenterForm(this);
}

void frmChart::setModel(const ChartModel& model) {
    lblTitle->setText(model.title);
    lblSyukei->setText(model.subtitle);
    txtTani->setText(model.unit);
    m_model = model;
    drawChart();
}

void frmChart::drawChart() {
    const ChartModel& model = *m_model;
    auto* chart = new QChart;
    auto* bars = new QBarSeries;
    double top = 0, bottom = 0;
    for (int s = 0; s < model.series.size(); ++s) {
        auto* set = new QBarSet(model.series[s]);
        for (double v : model.values.value(s)) {
            *set << v;
            top = std::max(top, v);
            bottom = std::min(bottom, v);
        }
        bars->append(set);
    }
    chart->addSeries(bars);
    auto* x = new QBarCategoryAxis;
    x->append(model.categories);
    // Every category's label whole (the months of one era would all read 「令和…」 cut
    // short), set upright where the width of a category does not hold it level.
    x->setTruncateLabels(false);
    const QStringList categories = model.categories;
    connect(chart, &QChart::plotAreaChanged, x, [x, categories](const QRectF& plot) {
        if (categories.isEmpty()) return;
        const QFontMetricsF fm(x->labelsFont());
        double widest = 0;
        for (const QString& c : categories) widest = std::max(widest, fm.horizontalAdvance(c));
        const int angle = categoryLabelAngle(widest, plot.width() / double(categories.size()));
        if (angle != x->labelsAngle()) x->setLabelsAngle(angle);
    });
    chart->addAxis(x, Qt::AlignBottom);
    bars->attachAxis(x);
    auto* y = new QValueAxis;
    y->setRange(bottom, top > bottom ? top : bottom + 1);
    y->applyNiceNumbers();
    chart->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(y);
    chart->legend()->setAlignment(Qt::AlignRight);
    // The chart's type is its theme's, not the screen's: drawn as much smaller as the screen.
    const auto smaller = [this](const QFont& type) { return drawnType(type, logicalDpiY()); };
    x->setLabelsFont(smaller(x->labelsFont()));
    y->setLabelsFont(smaller(y->labelsFont()));
    chart->legend()->setFont(smaller(chart->legend()->font()));  // not a control
    QChart* old = chtChart->chart();
    chtChart->setChart(chart);
    delete old;
}

void frmChart::changeEvent(QEvent* event) {
    Screen::changeEvent(event);
    // Typed anew (for its print, at full size): the chart drawn again in the new type, laid
    // out as one first drawn in it.
    if (event->type() == QEvent::FontChange && m_model) drawChart();
}

void frmChart::print() {
    focusHolder()->setFocus();
    if (!gfunPrinterExists()) {
        msgBox(QStringLiteral("プリンタが存在しません。"), vbOKOnly);
        return;
    }
    QList<QWidget*> keys;
    for (const char* k : {"ESC", "F1"})
        keys << m_keys.button(QLatin1String(k)) << m_keys.label(QLatin1String(k));
    for (QWidget* w : keys)
        if (w) w->hide();
    PrintDocument doc;
    doc.pageSize = {297, 210};
    doc.title = windowTitle();
    doc.pages.append(screenShotPage(this));
    for (QWidget* w : keys)
        if (w) w->show();
    printScreenShots(doc);
}

void showChart(const ChartModel& model) {
    auto* chart = new frmChart;
    chart->setModel(model);
    chart->showModal();
}
