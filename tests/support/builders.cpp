/*
 * Writes the rows a test starts from, each builder turning its struct into one INSERT run on
 * gcnDB, so the test's database must be open there first. Values are bound by position, so a
 * column added to a statement needs its placeholder and its value at the same place in the list.
 * Almost nothing is checked or worked out here: totals, taxes and ids go in as given. addProduct
 * builds on addItem and addMovement, and addSaleLine reads the table before it writes, so there
 * the order of calls shapes the rows.
 */
#include "support/builders.h"

#include "common/globals.h"
#include "data/connection.h"

namespace {
// An empty text becomes an invalid QVariant, which stands for Null, so a fixture can't store an
// empty string through this.
QVariant textOrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }
// Only std::nullopt turns into Null; a value of 0 stays 0. A sale with rezi 0 and one with no rezi
// are therefore different rows.
template <class T> QVariant orNull(const std::optional<T>& v) {
    return v ? QVariant(*v) : QVariant();
}
}  // namespace

void addItem(const ItemRow& r) {
    gcnDB->exec(
        QStringLiteral("INSERT INTO TblSyoBunrui (SBunrui_DID, SBunrui_TID, SBunrui_SID, "
                       "SBunrui_Name, SBunrui_Kingaku, SBunrui_Tax, SBunrui_Point, SBunrui_Satei, "
                       "SBunrui_Siiresaki, SBunrui_Sort) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {r.did, r.tid, r.sid, r.name, r.price, r.tax, r.point, r.satei, r.siiresaki, r.sort});
}

// The row is taken by value so that its class can be forced to 2, whatever the caller set, without
// touching the caller's struct.
void addProduct(ItemRow row, std::optional<qint64> opening) {
    row.did = 2;
    addItem(row);
    // An opening of 0 still writes a movement; only std::nullopt leaves the product without one.
    // Class 2 and the incoming flag come from MovementRow's defaults.
    if (opening)
        addMovement({.shop = 0,
                     .id = 0,
                     .tid = row.tid,
                     .sid = row.sid,
                     .date = QDate(1900, 1, 1),
                     .count = *opening});
}

void addMovement(const MovementRow& r) {
    gcnDB->exec(QStringLiteral("INSERT INTO TblMove (Move_TenpoCD, Move_ID, Move_DID, Move_TID, "
                               "Move_SID, Move_Date, Move_DeiriF, Move_Count) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {r.shop, r.id, r.did, r.tid, r.sid, r.date, r.incoming, r.count});
}

// The amounts are not added up from lines, so a test that compares a sale with its lines must give
// both to match.
void addSale(const SaleRow& r) {
    gcnDB->exec(
        QStringLiteral("INSERT INTO TblUriage (Uriage_TenpoCD, Uriage_ID, Uriage_Date, "
                       "Uriage_User, Uriage_Rezi, Uriage_Goukei1, Uriage_Goukei2, "
                       "Uriage_Goukei3, Uriage_Tax1, Uriage_Tax2, Uriage_Tax3, "
                       "Uriage_Shinki, Uriage_Point, Uriage_Simei, Uriage_Card, "
                       "Uriage_Cash) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {r.shop, r.id, r.date, r.user, orNull(r.rezi), orNull(r.goukei1), orNull(r.goukei2),
         orNull(r.goukei3), orNull(r.tax1), orNull(r.tax2), orNull(r.tax3), orNull(r.shinki),
         orNull(r.point), orNull(r.simei), orNull(r.card), orNull(r.cash)});
}

void addSaleLine(const SaleLineRow& r) {
    // The row is const, so the number is worked out in a copy.
    int renban = r.renban;
    if (renban == 0)
        renban = gcnDB
                     ->scalar(QStringLiteral("SELECT COALESCE(MAX(UMeisai_Renban), 0) + 1 FROM "
                                             "TblUriageMeisai WHERE UMeisai_TenpoCD = ? AND "
                                             "UMeisai_ID = ?"),
                              {r.shop, r.id})
                     .toInt();
    gcnDB->exec(QStringLiteral("INSERT INTO TblUriageMeisai (UMeisai_TenpoCD, UMeisai_ID, "
                               "UMeisai_Renban, UMeisai_DID, UMeisai_TID, UMeisai_SID, "
                               "UMeisai_Kingaku, UMeisai_Tax, UMeisai_Tantou, UMeisai_Kosuu, "
                               "UMeisai_GNebiki, UMeisai_GNebikiTax, UMeisai_SNebiki, "
                               "UMeisai_SNebikiTax, UMeisai_Satei, UMeisai_Simei, "
                               "UMeisai_ReziRitu) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {r.shop, r.id, renban, r.did, r.tid, r.sid, r.price, r.tax, r.staff, r.quantity,
                 orNull(r.gNebiki), orNull(r.gNebikiTax), orNull(r.sNebiki), orNull(r.sNebikiTax),
                 orNull(r.satei), orNull(r.simei), orNull(r.reziRitu)});
}

void addAllocation(const AllocationRow& r) {
    // A table name can't be a bound value, so it is chosen in the text; both tables take the same
    // columns.
    gcnDB->exec((r.work ? QStringLiteral("INSERT INTO WrkNebikiWariate")
                        : QStringLiteral("INSERT INTO TblNebikiWariate")) +
                    QStringLiteral(" (Nebiki_TenpoCD, Nebiki_UriageID, Nebiki_MotoMID, "
                                   "Nebiki_SakiMID, Nebiki_DaiID, Nebiki_Kingaku, Nebiki_Tax) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {r.shop, r.sale, r.moto, r.saki, r.dai, r.kingaku, r.tax});
}

void addStaff(const StaffRow& r) {
    // A sort of 0 can't be stored unless the ID is 0 too: ID 3 with sort 0 is written as sort 3.
    gcnDB->exec(
        QStringLiteral("INSERT INTO TblTantou (Tantou_TenpoCD, Tantou_ID, Tantou_Sei, "
                       "Tantou_Mei, Tantou_Kana, Tantou_Sort) VALUES (?, ?, ?, ?, ?, ?)"),
        {r.shop, r.id, r.sei, textOrNull(r.mei), textOrNull(r.kana), r.sort ? r.sort : r.id});
}

void addCustomer(const CustomerRow& r) {
    gcnDB->exec(QStringLiteral("INSERT INTO TblUser (User_TenpoCD, User_ID, User_Name, User_Kana, "
                               "User_Area, User_Job, User_Kikkake, User_Tantou) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {r.shop, r.id, r.name, r.kana, r.area, r.job, r.kikkake, r.tantou});
}
