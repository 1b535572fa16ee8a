#pragma once
// A recordset as texts, its column names first, then every cell as "type value" (or
// "null value"), so that two readings compare equal only when every value and its kind do.
#include "data/recordset.h"

#include <QStringList>

inline QStringList recordsetCells(const Recordset& rs) {
    QStringList out{rs.columns().join(',')};
    for (int r = 0; r < rs.recordCount(); ++r)
        for (int c = 0; c < rs.columnCount(); ++c) {
            const QVariant v = rs.value(r, c);
            out << QString("%1 %2").arg(v.isNull() ? "null" : v.typeName(), v.toString());
        }
    return out;
}
