#pragma once
// The one settings row of TblSystem: the writes that other screens make to it
// (the sale counter, the photo folder, the automatic-tax switches) and the
// shop-code cascade of the settings save. No widget header.
#include <QString>

// Raises the sale counter System_UriageID by one and answers the new sale ID.
// Runs in its own transaction, or as a savepoint of the caller's.
qint32 gfunNewUriageID();

// The folder the photo chooser starts in ("" when none was remembered).
QString gfunGetPicDir();
// Remembers the folder of a chosen photo file, with its trailing "/".
void gprcSetPicDir(const QString& chosenFile);
// The folder of a file with its trailing "/" ("/x/y.jpg" → "/x/").
QString picDirOf(const QString& chosenFile);

// The automatic tax calculation of the catalogue screen of first-level class
// 1 (System_GTaxK), 2 (System_STaxK) or 3 (System_DTaxK).
bool gfunGetTaxK(int daiID);
void gprcSetTaxK(int daiID, bool on);

// Rewrites every shop-code column that holds oldCode to newCode: staff, customers
// and their referrers' shop, stock movements (the opening rows with code 0 stay),
// sales and their lines and discount allocations, archived sales and their lines,
// joint-name groups. One transaction (a savepoint of the caller's). Nothing when
// the codes are equal.
void gprcChangeShopCode(qint16 oldCode, qint16 newCode);
