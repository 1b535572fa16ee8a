/*
 * Reads and writes single settings in TblSystem, moves rows from one shop code to another, and
 * loads the settings kept in globals. The TblSystem statements have no WHERE clause, so they count
 * on the table holding one row. Loading goes in two stages: a checked read into a SettingsValues,
 * then the assignment to the globals.
 */
#include "settings/systemrecord.h"

#include "common/failures.h"

#include "common/globals.h"
#include "common/helpers.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"

#include <QFileInfo>

#include <limits>

namespace {

// A column name cannot be a bound parameter, so it is put into the SQL text. Only these three
// literals can get there; any other number throws before a statement is built.
const char* taxColumn(int daiID) {
    switch (daiID) {
    case 1: return "System_GTaxK";
    case 2: return "System_STaxK";
    case 3: return "System_DTaxK";
    default: throw vbFailure(5);
    }
}

}  // namespace

QString gfunGetPicDir(Connection& db) {
    return gfunNullToEmpty(db.scalar(QStringLiteral("SELECT System_PicDir FROM TblSystem")));
}

// Returns the folder with exactly one closing slash: /pics/a.jpg gives /pics/, and /a.jpg gives /
// because the root already ends in one.
QString picDirOf(const QString& chosenFile) {
    QString dir = QFileInfo(chosenFile).absolutePath();
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

void gprcSetPicDir(Connection& db, const QString& chosenFile) {
    db.exec(QStringLiteral("UPDATE TblSystem SET System_PicDir = ?"), {picDirOf(chosenFile)});
}

bool gfunGetTaxK(Connection& db, int daiID) {
    const QString col = QLatin1String(taxColumn(daiID));
    // A null column reads as false.
    return db.scalar(QStringLiteral("SELECT %1 FROM TblSystem").arg(col)).toBool();
}

void gprcSetTaxK(Connection& db, int daiID, bool on) {
    const QString col = QLatin1String(taxColumn(daiID));
    db.exec(QStringLiteral("UPDATE TblSystem SET %1 = ?").arg(col), {on});
}

// Equal codes return before a transaction is opened. Otherwise each listed column is updated on
// its own, which is why TblUser appears twice: a row may carry the old code in one of its columns
// and not in the other.
void gprcChangeShopCode(Connection& db, qint16 oldCode, qint16 newCode) {
    if (oldCode == newCode) return;
    // Every column that names a row's shop; lines and allocations go with their
    // sales, or old sales would lose them.
    static const char* const kColumns[][2] = {
        {"TblTantou", "Tantou_TenpoCD"},        {"TblUser", "User_TenpoCD"},
        {"TblUser", "User_SyoukaiTenpo"},       {"TblMove", "Move_TenpoCD"},
        {"TblUriage", "Uriage_TenpoCD"},        {"TblUriageMeisai", "UMeisai_TenpoCD"},
        {"TblUriageTeisei", "Teisei_TenpoCD"},  {"TblUriageTeiseiMeisai", "TMeisai_TenpoCD"},
        {"TblNebikiWariate", "Nebiki_TenpoCD"}, {"TblFamily", "Family_Tenpo"},
    };
    Transaction t(db);
    for (const auto& c : kColumns) {
        QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?")
                          .arg(QLatin1String(c[0]), QLatin1String(c[1]));
        // The catalogue's opening balances carry code 0 and belong to no shop.
        if (QLatin1String(c[1]) == QLatin1String("Move_TenpoCD"))
            sql += QStringLiteral(" AND Move_TenpoCD <> 0");
        // The values bind in the order of the question marks: the new code for SET, the old one
        // for WHERE.
        db.exec(sql, {newCode, oldCode});
    }
    // Reached only after all ten updates have run; an exception from any of them skips the commit.
    t.commit();
}

SettingsValues readSettingsValues(Connection& db) {
    Recordset rs = db.query(QStringLiteral(
        "SELECT System_TimeK, System_Tenpo, System_PrintTaxK, System_FreeName1, System_FreeName2, "
        "System_FreeName3 FROM TblSystem"));
    if (rs.eof()) throw vbFailure(3021);
    // Tested before converting, since toBool() and toInt() would quietly turn a null into false or
    // 0. The free names may be null and become empty text.
    for (const char* c : {"System_TimeK", "System_Tenpo", "System_PrintTaxK"})
        if (rs[QLatin1String(c)].isNull()) throw vbFailure(94);
    SettingsValues v;
    v.timeAmPm = rs["System_TimeK"].toBool();
    v.tenpo = qint16(rs["System_Tenpo"].toInt());
    v.printTaxK = quint8(rs["System_PrintTaxK"].toInt());
    v.freeName[0] = gfunNullToEmpty(rs["System_FreeName1"]);
    v.freeName[1] = gfunNullToEmpty(rs["System_FreeName2"]);
    v.freeName[2] = gfunNullToEmpty(rs["System_FreeName3"]);
    return v;
}

void applySettingsValues(const SettingsValues& v) {
    gbTimeAmPm = v.timeAmPm;
    giTenpoCD = v.tenpo;
    giPrintTaxK = v.printTaxK;
    gsFreeName = v.freeName;
}

// The read finishes before the first global is assigned, so a failure while reading leaves the
// earlier values in place.
void loadSettingsValues(Connection& db) { applySettingsValues(readSettingsValues(db)); }
