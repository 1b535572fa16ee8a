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
