#pragma once
// The one settings row of TblSystem: the settings values every screen shares,
// the writes that other screens make to it (the photo folder, the automatic-tax
// switches) and the shop-code cascade of the settings save. The sale counter is
// in common/money.h. No widget header.
#include <QString>

#include <array>

class Connection;

// The settings values that every screen shares (giTenpoCD, gbTimeAmPm, giPrintTaxK,
// gsFreeName), as TblSystem holds them.
struct SettingsValues {
    bool timeAmPm = false;
    qint16 tenpo = 0;
    quint8 printTaxK = 0;
    std::array<QString, 3> freeName;
};
SettingsValues readSettingsValues(Connection& db);
// Makes them the values every screen reads.
void applySettingsValues(const SettingsValues& values);
// Both at once.
void loadSettingsValues(Connection& db);

// The folder the photo chooser starts in ("" when none was remembered).
QString gfunGetPicDir(Connection& db);
// Remembers the folder of a chosen photo file, with its trailing "/".
void gprcSetPicDir(Connection& db, const QString& chosenFile);
// The folder of a file with its trailing "/" ("/x/y.jpg" → "/x/").
QString picDirOf(const QString& chosenFile);

// The automatic tax calculation of the catalogue screen of first-level class
// 1 (System_GTaxK), 2 (System_STaxK) or 3 (System_DTaxK).
bool gfunGetTaxK(Connection& db, int daiID);
void gprcSetTaxK(Connection& db, int daiID, bool on);

// Rewrites every shop-code column that holds oldCode to newCode: staff, customers
// and their referrers' shop, stock movements (the opening rows with code 0 stay),
// sales and their lines and discount allocations, archived sales and their lines,
// joint-name groups. One transaction (a savepoint of the caller's). Nothing when
// the codes are equal.
void gprcChangeShopCode(Connection& db, qint16 oldCode, qint16 newCode);
