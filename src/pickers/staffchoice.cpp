/*
 * Holds the staff choosers' rules apart from their screens: which mode a number means, which staff
 * are listed and how the chosen entries become an answer. A chooser's number goes through
 * chooserMode, its rows come from loadStaffList, and staffAnswer combines the mode with the
 * entries picked. Only the list query and setMainStaff's update touch the database.
 */
#include "pickers/staffchoice.h"

#include "common/helpers.h"
#include "data/connection.h"
#include "data/recordset.h"

ChooserMode chooserMode(int v) {
    switch (v) {
    case 100: return ChooserMode::Search;
    case 101: return ChooserMode::ItemEntry;
    case 200: return ChooserMode::StaffAnalysis;
    default: return ChooserMode::CategorySummary;
    }
}

bool isMultiChoice(ChooserMode mode) { return mode == ChooserMode::Search; }

QVector<StaffEntry> loadStaffList(Connection& db, qint16 shop, bool currentOnly) {
    // The limit counts the rows after sorting by Tantou_Sort, so without currentOnly the former
    // staff can take some of the 99 places and push later entries out.
    const Recordset rs =
        db.query(QStringLiteral("SELECT Tantou_ID, Tantou_Sei, Tantou_Mei FROM TblTantou "
                                "WHERE Tantou_TenpoCD = ? AND Tantou_ID >= 1") +
                     (currentOnly ? QStringLiteral(" AND Tantou_ID < 100") : QString()) +
                     QStringLiteral(" ORDER BY Tantou_Sort, Tantou_ID LIMIT ?"),
                 {shop, kStaffListMax});
    QVector<StaffEntry> out;
    for (int r = 0; r < rs.recordCount(); ++r)
        out.append({qint16(rs.value(r, 0).toInt()), gfunNullToEmpty(rs.value(r, 1)) +
                                                        QStringLiteral("  ") +
                                                        gfunNullToEmpty(rs.value(r, 2))});
    return out;
}

QString mainStaffLine(const StaffEntry& e) {
    return QStringLiteral("主担当が「") + QString::number(e.id) + QLatin1Char(':') + e.name +
           QStringLiteral("」");
}

StaffAnswer staffAnswer(ChooserMode mode, const QVector<StaffEntry>& chosen) {
    StaffAnswer a;
    a.mode = mode;
    // Only the search files several entries, one line for each; the other modes take the first.
    // With none chosen, lines stays empty or staff keeps ID 0. customerFound stays false, as
    // nothing has been written yet.
    if (mode == ChooserMode::Search)
        for (const StaffEntry& e : chosen) a.lines << mainStaffLine(e);
    else if (!chosen.isEmpty())
        a.staff = chosen.first();
    return a;
}

bool setMainStaff(Connection& db, qint16 shop, qint64 member, qint16 staff) {
    return db.exec(QStringLiteral("UPDATE TblUser SET User_Tantou = ? "
                                  "WHERE User_TenpoCD = ? AND User_ID = ?"),
                   {staff, shop, member}) > 0;
}

QString menuStaffLine(const StaffEntry& e, int mark) {
    return QStringLiteral("ﾒﾆｭｰ担当が「") + QString::number(e.id) + QLatin1Char(':') + e.name +
           QStringLiteral("」") +
           (mark == 1   ? QStringLiteral("フリー")
            : mark == 2 ? QStringLiteral("指名")
                        : QString());
}
