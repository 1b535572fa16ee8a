#pragma once
// WrkResult1's rows in the order written, each as
// "sort kei middle-class item count amount discount share".
#include "common/globals.h"
#include "data/connection.h"
#include "data/recordset.h"

#include <QStringList>

inline QStringList result1Rows() {
    QStringList out;
    const Recordset rs = gcnDB->query(
        "SELECT Result1_Sort || ' ' || Result1_Kei || ' ' || Result1_Dai || ' ' || Result1_Syou "
        "|| ' ' || Result1_Suu || ' ' || CAST(Result1_Kingaku AS INTEGER) || ' ' || "
        "CAST(Result1_Nebiki AS INTEGER) || ' ' || printf('%.4f', Result1_Hiritu) FROM "
        "WrkResult1 ORDER BY rowid");
    for (int i = 0; i < rs.recordCount(); ++i) out << rs.value(i, 0).toString();
    return out;
}
