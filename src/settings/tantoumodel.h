#pragma once
// The staff master's slots, their checks and their save. No widget header.
#include <QString>

#include <array>
#include <optional>
#include <utility>

class Connection;

// One slot of the staff master.
struct typTantouRow {
    qint16 ID = 0;  // the stored row's Tantou_ID; 0 = no stored row
    QString Sei;
    QString Mei;
    QString Kana;
    QString SeiKana;  // the readings of the two names, as the kana box holds them
    QString MeiKana;
    QString Tel;
};

// Element s is slot s (1..99); element 0 is neither shown nor saved.
using TantouSlots = std::array<typTantouRow, 100>;

// A staff member's family name (Tantou_Sei), "" when the shop has no such row.
QString staffFamilyName(Connection& db, qint16 shop, int id);

// The readings of the family and the given name in a kana: the text before its first
// half-width blank and the text after it (the given name's empty when there is none).
// Joined again with one blank they give the kana back.
std::pair<QString, QString> splitTantouKana(const QString& kana);

// The shop's current staff (IDs 1..99), each in the slot its sort key names, the
// readings of both names from its kana (splitTantouKana).
// A row whose sort key is outside 1..99 or already taken goes to the first free
// slot, so that no current staff member is hidden from the master.
TantouSlots loadTantouSlots(Connection& db, qint16 shop);

// The first check of the save that fails.
struct TantouCheckFailure {
    enum Field { Sei, Mei, Kana, Tel };
    int slot = 0;
    Field field = Sei;
    QString text;
    QString title;
};
std::optional<TantouCheckFailure> checkTantouSlots(const TantouSlots& staff);

// Writes every slot back in one transaction: names, order, removals with their
// references moved to a former-staff row, new staff with the lowest free ID.
// The slots must have passed checkTantouSlots. Throws on a database failure,
// leaving nothing of the save behind.
void saveTantouSlots(Connection& db, qint16 shop, const TantouSlots& staff);

// The ID a removed staff member lives on under: one more than the shop's highest
// former-staff ID, 101 when it has none.
qint16 nextFormerStaffId(Connection& db, qint16 shop);
