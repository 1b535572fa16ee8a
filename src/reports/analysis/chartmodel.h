#pragma once
// What the chart window draws: categories along the axis, one series of bars per
// name, a value for each series and category. The period summary and the
// year-on-year report each fill one. No widget header.
#include <QString>
#include <QStringList>
#include <QVector>

class Connection;

struct ChartModel {
    QString title;     // over the chart; empty at first
    QString subtitle;  // the year-on-year report's group
    QString unit = QStringLiteral("(単位千円)");
    QStringList categories;
    QStringList series;
    QVector<QVector<double>> values;  // [series][category]
    bool operator==(const ChartModel&) const = default;
};

// The period summary's rows in their natural order, the total row first: class 1
// and class 2 totals in thousands of yen, fractions kept.
ChartModel periodChartModel(Connection& db);

// The angle the category labels are set at so that each shows whole and apart from its
// neighbours, given the widest label's width in the labels' type and the width each
// category has along the axis (in pixels): level when the widest fits, else upright
// (slanted ones at the axis's ends would be dropped by the chart).
int categoryLabelAngle(double widest, double pitch);
