/*
 * Loads a shop's staff into 99 numbered slots, checks edited slots and writes them back. A stored
 * row's sort key picks its slot on loading, and the save writes the slot number back as that key,
 * so a member's place survives the round trip while the ID stays fixed. Callers run
 * checkTantouSlots before saveTantouSlots, because the save itself checks no lengths. IDs 1 to 99
 * belong to current staff; a removed member whom other tables still name lives on in a copy
 * numbered from 101.
 */
#include "settings/tantoumodel.h"

#include "common/failures.h"

#include "common/helpers.h"
#include "common/kanaconv.h"
#include "common/lengthmessage.h"
#include "common/slots.h"
#include "common/vbformat.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"

#include <QSet>

#include <tuple>

namespace {

const QString kLengthTitle = QStringLiteral("文字数エラー");

// 0 marks a slot that has no stored row. An ID whose row has gone since loading also answers
// false, so the save treats such a slot as new.
bool isStored(const QSet<int>& ids, int id) { return id != 0 && ids.contains(id); }

// Gaps are filled first: with 1, 2 and 4 stored the answer is 3. 0 means that all 99 are taken,
// which the caller must test before inserting.
int lowestFreeId(const QSet<int>& ids) {
    for (int id = 1; id <= 99; ++id)
        if (!ids.contains(id)) return id;
    return 0;
}

}  // namespace

// The ID is not limited to a range, so former staff above 100 are found as well as current ones.
QString staffFamilyName(Connection& db, qint16 shop, int id) {
    return gfunNullToEmpty(db.scalar(
        QStringLiteral(
            "SELECT Tantou_Sei FROM TblTantou WHERE Tantou_TenpoCD = ? AND Tantou_ID = ?"),
        {shop, id}));
}

// Only the first half-width blank divides: "A B C" gives "A" and "B C", and a leading blank gives
// an empty family reading.
std::pair<QString, QString> splitTantouKana(const QString& kana) {
    const qsizetype blank = kana.indexOf(u' ');
    if (blank < 0) return {kana, {}};
    return {kana.left(blank), kana.mid(blank + 1)};
}

TantouSlots loadTantouSlots(Connection& db, qint16 shop) {
    TantouSlots staff;
    const Recordset rs = db.query(
        QStringLiteral(
            "SELECT Tantou_ID, Tantou_Sei, Tantou_Mei, Tantou_Kana, Tantou_Tel, Tantou_Sort "
            "FROM TblTantou WHERE Tantou_TenpoCD = ? AND Tantou_ID BETWEEN 1 AND 99 "
            "ORDER BY Tantou_ID"),
        {shop});
    auto fill = [&](int slot, int r) {
        typTantouRow& t = staff[slot];
        t.ID = qint16(rs.value(r, QStringLiteral("Tantou_ID")).toInt());
        t.Sei = gfunNullToEmpty(rs.value(r, QStringLiteral("Tantou_Sei")));
        t.Mei = gfunNullToEmpty(rs.value(r, QStringLiteral("Tantou_Mei")));
        t.Kana = gfunNullToEmpty(rs.value(r, QStringLiteral("Tantou_Kana")));
        std::tie(t.SeiKana, t.MeiKana) = splitTantouKana(t.Kana);
        t.Tel = gfunNullToEmpty(rs.value(r, QStringLiteral("Tantou_Tel")));
    };
    // orders and placed run parallel to the rows: element r of each belongs to row r. A NULL sort
    // key becomes 0, which is outside 1..99, so that row takes a free slot. If a shop has just two
    // rows and both are keyed 2, one gets slot 2 and the other slot 1.
    QVector<int> orders;
    for (int r = 0; r < rs.recordCount(); ++r) {
        const QVariant sort = rs.value(r, QStringLiteral("Tantou_Sort"));
        orders << (sort.isNull() ? 0 : sort.toInt());
    }
    const QVector<int> placed = placeInSlots(orders, 99);
    for (int r = 0; r < placed.size(); ++r)
        if (placed[r] != 0) fill(placed[r], r);
    return staff;
}

// Stops at the first problem, slot by slot, with the missing family name tested last in each. A
// slot blank in every field passes even when it has an ID, because the save reads that as a
// removal.
std::optional<TantouCheckFailure> checkTantouSlots(const TantouSlots& staff) {
    for (int s = 1; s <= 99; ++s) {
        const typTantouRow& t = staff[s];
        auto fail = [&](TantouCheckFailure::Field f, const QString& text, const QString& title) {
            return TantouCheckFailure{s, f, text, title};
        };
        if (!gfunCheckByteLen(t.Sei, 0, 6))
            return fail(TantouCheckFailure::Sei, tooLongMessage(6, QStringLiteral("氏名（姓）")),
                        kLengthTitle);
        if (!gfunCheckByteLen(t.Mei, 0, 10))
            return fail(TantouCheckFailure::Mei, tooLongMessage(10, QStringLiteral("氏名（名）")),
                        kLengthTitle);
        if (!gfunCheckByteLen(t.Kana, 0, 15))
            return fail(TantouCheckFailure::Kana, tooLongMessage(15, QStringLiteral("カナ")),
                        kLengthTitle);
        if (!isReadingText(t.Kana))
            return fail(TantouCheckFailure::Kana, readingRefusedMessage(QStringLiteral("カナ")),
                        QStringLiteral("入力値エラー"));
        if (!gfunCheckByteLen(t.Tel, 0, 13))
            return fail(TantouCheckFailure::Tel, tooLongMessage(13, QStringLiteral("電話番号")),
                        kLengthTitle);
        // A kana of blanks alone counts as empty, just as the save stores it as NULL. Clearing
        // only the family name of a stored member is refused here; the save would otherwise take
        // it for a removal.
        const bool other = !t.Mei.isEmpty() || !trimBlanks(t.Kana).isEmpty() || !t.Tel.isEmpty();
        if (other && t.Sei.isEmpty())
            return fail(TantouCheckFailure::Sei, QStringLiteral("氏名の姓は必須です。"),
                        QStringLiteral("入力値エラー"));
    }
    return std::nullopt;
}

qint16 nextFormerStaffId(Connection& db, qint16 shop) {
    const QVariant top = db.scalar(
        QStringLiteral(
            "SELECT MAX(Tantou_ID) FROM TblTantou WHERE Tantou_TenpoCD = ? AND Tantou_ID > 100"),
        {shop});
    // A highest ID of 103 gives 104. The sum is made as an int, so 32767 + 1 does not wrap before
    // the test below.
    const int next = top.isNull() ? 101 : top.toInt() + 1;
    // The column is a 16-bit integer.
    if (next > 32767) throw vbFailure(6);
    return qint16(next);
}

namespace {

// Moves what still names a removed staff member, then deletes the row.
void removeStaff(Connection& db, qint16 shop, int id) {
    db.exec(QStringLiteral(
                "UPDATE TblUser SET User_Tantou = NULL WHERE User_TenpoCD = ? AND User_Tantou = ?"),
            {shop, id});

    // The references that move to the former-staff row, in this order. The
    // archived sale copies move too, so that an archive never names whoever is
    // given the freed ID next.
    struct Ref {
        const char* table;
        const char* column;
        const char* shopColumn;  // nullptr: the table carries no shop code
    };
    static const Ref refs[] = {
        {"TblYoyakuMeisai", "YMeisai_Tantou", nullptr},
        {"TblUriage", "Uriage_Rezi", "Uriage_TenpoCD"},
        {"TblUriageMeisai", "UMeisai_Tantou", "UMeisai_TenpoCD"},
        {"TblUriageTeisei", "Teisei_Rezi", "Teisei_TenpoCD"},
        {"TblUriageTeiseiMeisai", "TMeisai_Tantou", "TMeisai_TenpoCD"},
    };
    // Stays 0 until the first table that names the member. Someone named nowhere leaves no copy,
    // and the later tables share the one made then.
    int former = 0;
    for (const Ref& r : refs) {
        // One condition serves both the count and the update. Its placeholders and params must
        // agree in number and order.
        const QString where =
            QStringLiteral(" WHERE ") + QLatin1String(r.column) + QStringLiteral(" = ?") +
            (r.shopColumn
                 ? QStringLiteral(" AND ") + QLatin1String(r.shopColumn) + QStringLiteral(" = ?")
                 : QString());
        const Params params = r.shopColumn ? Params{id, shop} : Params{id};
        const int n =
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(r.table) + where,
                      params)
                .toInt();
        if (n == 0) continue;
        if (former == 0) {
            former = nextFormerStaffId(db, shop);
            // Copied from the stored row, since the slot's family name is blank by now, and before
            // the delete below takes that row away. The new ID doubles as the sort key.
            db.exec(QStringLiteral(
                        "INSERT INTO TblTantou (Tantou_TenpoCD, Tantou_ID, Tantou_Sei, Tantou_Mei, "
                        "Tantou_Kana, "
                        "Tantou_Tel, Tantou_Sort) "
                        "SELECT Tantou_TenpoCD, ?, NULLIF(Tantou_Sei, ''), NULLIF(Tantou_Mei, ''), "
                        "NULLIF(Tantou_Kana, ''), NULLIF(Tantou_Tel, ''), ? "
                        "FROM TblTantou WHERE Tantou_TenpoCD = ? AND Tantou_ID = ?"),
                    {former, former, shop, id});
        }
        db.exec(QStringLiteral("UPDATE ") + QLatin1String(r.table) + QStringLiteral(" SET ") +
                    QLatin1String(r.column) + QStringLiteral(" = ?") + where,
                Params{former} + params);
    }
    db.exec(QStringLiteral("DELETE FROM TblTantou WHERE Tantou_TenpoCD = ? AND Tantou_ID = ?"),
            {shop, id});
}

}  // namespace

void saveTantouSlots(Connection& db, qint16 shop, const TantouSlots& staff) {
    Transaction t(db);
    // Kept in step with the table while the slots are worked through, so an ID freed by an earlier
    // slot can go to a later one. With 1, 2 and 3 stored, clearing ID 2 in slot 2 lets a new name
    // in slot 5 take ID 2.
    QSet<int> ids;
    const Recordset rs =
        db.query(QStringLiteral("SELECT Tantou_ID FROM TblTantou WHERE Tantou_TenpoCD = ? AND "
                                "Tantou_ID BETWEEN 1 AND 99"),
                 {shop});
    for (int r = 0; r < rs.recordCount(); ++r) ids.insert(rs.value(r, 0).toInt());

    for (int s = 1; s <= 99; ++s) {
        const typTantouRow& row = staff[s];
        const int id = row.ID;
        const bool found = isStored(ids, id);
        // The name decides the outcome: stored and named is updated, stored and unnamed is
        // removed, unstored and named is inserted. A blank slot with no stored row is passed over.
        if (found && !row.Sei.isEmpty()) {
            db.exec(
                QStringLiteral(
                    "UPDATE TblTantou SET Tantou_Sei = ?, Tantou_Mei = ?, Tantou_Kana = ?, "
                    "Tantou_Tel = ?, Tantou_Sort = ? WHERE Tantou_TenpoCD = ? AND Tantou_ID = ?"),
                {row.Sei, textOrNull(row.Mei), textOrNull(trimBlanks(row.Kana)),
                 textOrNull(row.Tel), s, shop, id});
        } else if (found) {
            removeStaff(db, shop, id);
            ids.remove(id);
        } else if (!row.Sei.isEmpty()) {
            const int newId = lowestFreeId(ids);
            if (newId == 0) continue;  // every ID taken: the staff cannot hold another
            db.exec(QStringLiteral(
                        "INSERT INTO TblTantou (Tantou_TenpoCD, Tantou_ID, Tantou_Sei, Tantou_Mei, "
                        "Tantou_Kana, Tantou_Tel, Tantou_Sort) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {shop, newId, row.Sei, textOrNull(row.Mei), textOrNull(trimBlanks(row.Kana)),
                     textOrNull(row.Tel), s});
            ids.insert(newId);
        }
    }
    t.commit();
}
