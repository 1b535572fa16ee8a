/*
 * Reads WrkResult2 into a two-series chart and decides whether axis labels lie level.
 */
#include "reports/analysis/chartmodel.h"

#include "data/connection.h"
#include "data/recordset.h"

ChartModel periodChartModel(Connection& db) {
    // Dividing by 1000.0 avoids integer division: 1500 gives 1.5.
    const Recordset rs = db.query(QStringLiteral(
        "SELECT Result2_Hed, Result2_GKei / 1000.0, Result2_SKei / 1000.0 FROM WrkResult2 "
        "ORDER BY Result2_Sort"));
    ChartModel m;
    m.series = {QStringLiteral("分類１"), QStringLiteral("分類２")};
    m.values.resize(2);
    for (int i = 0; i < rs.recordCount(); ++i) {
        m.categories << rs.value(i, 0).toString();
        for (int s = 0; s < 2; ++s) m.values[s] << rs.value(i, s + 1).toDouble();
    }
    return m;
}

// At a pitch of 50 the limit is 45: a label 46 wide turns upright.
int categoryLabelAngle(double widest, double pitch) {
    // A tenth of the pitch stays clear between two labels.
    return widest <= pitch * 0.9 ? 0 : -90;
}
