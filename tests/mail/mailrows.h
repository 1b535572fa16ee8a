#pragma once
// The stored mail texts as "id|title|body" lines, "<null>" for a Null body.
#include "common/globals.h"
#include "data/connection.h"
#include "data/recordset.h"

#include <QStringList>

inline QStringList mailRows() {
    const Recordset rs =
        gcnDB->query("SELECT Mail_ID, Mail_Title, Mail_Text FROM TblMail ORDER BY Mail_ID");
    QStringList out;
    for (int r = 0; r < rs.recordCount(); ++r)
        out << rs.value(r, 0).toString() + "|" + rs.value(r, 1).toString() + "|" +
                   (rs.value(r, 2).isNull() ? QStringLiteral("<null>") : rs.value(r, 2).toString());
    return out;
}
