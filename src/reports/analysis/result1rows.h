#pragma once
// The rows of WrkResult1 as the item summaries write them: one detail row per item,
// each middle class closed by its subtotal row. No widget header.
#include <QString>
#include <QVector>

class Connection;

struct Result1Row {
    int did = 0, tid = 0;
    QString dai{}, syou{};
    qint64 suu = 0, kingaku = 0, nebiki = 0;
};

// Appends the detail rows, given in class, middle class, item order, and after each
// middle class its subtotal (the sums of its rows, the name of its last one); each
// row's share is its amount and discount over base, 0 when base is 0.
void writeResult1Rows(Connection& db, const QVector<Result1Row>& rows, double base);
