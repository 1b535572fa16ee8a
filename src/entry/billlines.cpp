/*
 * Keeps the twelve bill slots in order while lines are added, merged and removed, and fills them
 * from the database when a stored sale is opened. The slot functions work only on the array passed
 * in and rely on the ordinary lines being packed from slot 0, which removeLine preserves by
 * closing the gap. The loaders turn database values into plain integers through number(), so Null
 * becomes 0 unless a function checks for it first. Only loadWorkAllocations writes to the
 * database.
 */
#include "entry/billlines.h"

#include "common/helpers.h"
#include "entry/allocations.h"
#include "common/vbformat.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"
#include "settings/tantoumodel.h"

#include <algorithm>

namespace {
// Integers pass through unchanged; other values are parsed as text and rounded half to even. Null
// and text that holds no number both end as 0.
qint64 number(const QVariant& v) {
    const QVariant z = gfunNullToZero(v);
    bool ok = false;
    const qint64 n = z.toLongLong(&ok);
    return ok ? n : roundHalfEven(parseNumber(z.toString()).value_or(0));
}
}  // namespace

typMeisai emptyLine(qint32 simeiDefault) {
    typMeisai line;
    line.Simei = simeiDefault;
    return line;
}

void emptySlot(BillSlots& bill, int slot, qint32 simeiDefault) {
    bill.at(slot) = emptyLine(simeiDefault);
}

void emptyAll(BillSlots& bill, qint32 simeiDefault) {
    for (typMeisai& line : bill) line = emptyLine(simeiDefault);
}

void emptyWholeBill(BillSlots& bill, qint32 simeiDefault) {
    emptySlot(bill, kWholeBillSlot1, simeiDefault);
    emptySlot(bill, kWholeBillSlot2, simeiDefault);
}

int firstEmptyLine(const BillSlots& bill) {
    for (int s = 0; s < kLineSlots; ++s)
        if (isEmptySlot(bill[s])) return s;
    return -1;
}

int lineCount(const BillSlots& bill) {
    const int free = firstEmptyLine(bill);
    // Counting stops at the first gap, so a line behind an empty slot would not be counted.
    return free < 0 ? kLineSlots : free;
}

bool anyLineEntered(const BillSlots& bill) { return !isEmptySlot(bill[0]); }

void removeLine(BillSlots& bill, int slot, qint32 simeiDefault) {
    if (slot < 0 || slot >= kLineSlots) return;
    // Ascending order reads each slot before it is overwritten. Removing slot 3 moves slots 4-9 to
    // 3-8, and the emptied slot 9 then drops the duplicate of the last line.
    for (int s = slot; s < kLineSlots - 1; ++s) bill[s] = bill[s + 1];
    emptySlot(bill, kLineSlots - 1, simeiDefault);
}

int mergeTarget(const BillSlots& bill, qint16 did, qint16 tid, qint16 sid, qint16 staff) {
    for (int s = 0; s < kLineSlots; ++s) {
        const typMeisai& l = bill[s];
        // The first line with the item decides, whoever it belongs to. If slot 1 has it for staff
        // 5 and slot 4 for staff 7, adding it for staff 7 gives -1, not 4.
        if (l.DID == did && l.TID == tid && l.SID == sid) return l.Tantou == staff ? s : -1;
    }
    return -1;
}

void addOneUnit(typMeisai& line) {
    // Only exactly 99 is held back: 98 becomes 99, 100 becomes 101, and 999 stays at the maximum.
    if (line.Kosuu != 99) line.Kosuu = qint16(std::min<int>(line.Kosuu + 1, kQuantityMax));
}

qint32 allocationClassOf(const BillSlots& bill) {
    bool one = false, two = false;
    // Class 3 lines set neither flag, so a bill with classes 1 and 3 still answers 1.
    for (int s = 0; s < kLineSlots; ++s) {
        one = one || bill[s].DID == 1;
        two = two || bill[s].DID == 2;
    }
    if (one && !two) return 1;
    if (two && !one) return 2;
    return 0;
}

qint16 typedQuantity(const QString& text) {
    const qint64 n = roundHalfEven(vbVal(text));
    // The clamp comes before the narrowing, so a typed 70000 becomes 999 instead of wrapping in 16
    // bits. A typed 2.5 has already been rounded to 2.
    return qint16(std::clamp<qint64>(n, kQuantityMin, kQuantityMax));
}

std::optional<qint32> correctedAmount(const QString& text) {
    if (trimBlanks(text).isEmpty()) return 0;
    if (!gfunCheckNumRange(text, -99999999, 999999999)) return std::nullopt;
    return qint32(roundHalfEven(parseNumber(text).value_or(0)));
}

StoredSale loadStoredSale(Connection& db, qint16 shop, qint32 sale, qint16 saleSimeiDefault) {
    StoredSale out;
    Recordset rs = db.query(QStringLiteral("SELECT Uriage_Card, Uriage_Cash, Uriage_Rezi, "
                                           "Uriage_Simei FROM TblUriage WHERE Uriage_TenpoCD = ? "
                                           "AND Uriage_ID = ?"),
                            {shop, sale});
    if (rs.eof()) return out;
    out.found = true;
    // The payment parts are whole yen; a stored fraction is taken to the nearest yen.
    out.card = roundHalfEven(gfunNullToZero(rs["Uriage_Card"]).toDouble());
    out.cash = roundHalfEven(gfunNullToZero(rs["Uriage_Cash"]).toDouble());
    // A Null Uriage_Rezi reads as 0 and so counts as not settled.
    const bool settled = number(rs["Uriage_Rezi"]) != 0;
    out.simei = settled ? qint16(number(rs["Uriage_Simei"])) : saleSimeiDefault;
    return out;
}

StoredLines loadStoredLines(Connection& db, qint16 shop, qint32 sale, qint32 simeiDefault) {
    StoredLines out;
    // Slots that no stored line reaches keep these defaults.
    emptyAll(out.bill, simeiDefault);
    Recordset rs = db.query(
        QStringLiteral("SELECT UMeisai_DID, UMeisai_TID, UMeisai_SID, UMeisai_Kingaku, "
                       "UMeisai_Tax, UMeisai_Tantou, UMeisai_Satei, UMeisai_Kosuu, UMeisai_Simei, "
                       "UMeisai_ReziRitu FROM TblUriageMeisai WHERE UMeisai_TenpoCD = ? AND "
                       "UMeisai_ID = ? ORDER BY UMeisai_Renban"),
        {shop, sale});
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const qint16 did = qint16(number(rs["UMeisai_DID"]));
        int slot = -1;
        if (did >= 1 && did <= 3) {
            // The loop goes on rather than stopping, because a whole-bill line of class 4 or 5 may
            // still follow the tenth ordinary line.
            if (out.lines >= kLineSlots) continue;  // more lines than a bill holds
            slot = out.lines++;
        } else if (did == kWholeBillClass1 || did == kWholeBillClass2) {
            slot = did == kWholeBillClass1 ? kWholeBillSlot1 : kWholeBillSlot2;
            // Class 4 goes to element 1 and class 5 to element 2; element 0 is not used.
            out.rates[did - 3] = qint16(number(rs["UMeisai_ReziRitu"]));
        } else {
            continue;  // a class the bill has no place for
        }
        typMeisai& l = out.bill[slot];
        l.DID = did;
        l.TID = qint16(number(rs["UMeisai_TID"]));
        l.SID = qint16(number(rs["UMeisai_SID"]));
        l.Kingaku = qint32(number(rs["UMeisai_Kingaku"]));
        l.Tax = qint32(number(rs["UMeisai_Tax"]));
        l.Tantou = qint16(number(rs["UMeisai_Tantou"]));
        l.Satei = qint32(number(rs["UMeisai_Satei"]));
        l.Kosuu = qint16(number(rs["UMeisai_Kosuu"]));
        l.Simei = qint32(number(rs["UMeisai_Simei"]));
        // The names are looked up apart from the line query, so a missing catalogue row leaves a
        // name empty instead of dropping the line from the bill.
        l.TyuName = gfunNullToEmpty(
            db.scalar(QStringLiteral("SELECT TBunrui_Name FROM TblTyuBunrui WHERE TBunrui_DID = ? "
                                     "AND TBunrui_TID = ?"),
                      {l.DID, l.TID}));
        Recordset item = db.query(QStringLiteral("SELECT SBunrui_Name, SBunrui_Point FROM "
                                                 "TblSyoBunrui WHERE SBunrui_DID = ? AND "
                                                 "SBunrui_TID = ? AND SBunrui_SID = ?"),
                                  {l.DID, l.TID, l.SID});
        if (!item.eof()) {
            l.Name = gfunNullToEmpty(item["SBunrui_Name"]);
            l.Point = qint32(number(item["SBunrui_Point"]));
        }
        l.TantouSei = staffFamilyName(db, shop, l.Tantou);
    }
    return out;
}

void loadWorkAllocations(Connection& db, qint16 shop, qint32 sale) {
    Transaction t(db);
    // There is no WHERE here: rows left by any other sale or shop go too. The transaction joins
    // this with the copy below, and arg() puts the same column list in both places of that
    // statement, which keeps the columns paired.
    db.exec(QStringLiteral("DELETE FROM WrkNebikiWariate"));
    db.exec(QStringLiteral("INSERT INTO WrkNebikiWariate (%1) SELECT %1 FROM TblNebikiWariate "
                           "WHERE Nebiki_TenpoCD = ? AND Nebiki_UriageID = ?")
                .arg(kAllocationColumns),
            {shop, sale});
    t.commit();
}

SimeiDefaults loadSimeiDefaults(Connection& db) {
    SimeiDefaults out;
    Recordset rs =
        db.query(QStringLiteral("SELECT System_UriageSimei, System_UMeisaiSimei FROM TblSystem"));
    // Without a settings row both defaults stay 0.
    if (rs.eof()) return out;
    out.sale = qint16(number(rs["System_UriageSimei"]));
    out.line = qint16(number(rs["System_UMeisaiSimei"]));
    return out;
}

std::optional<qint16> customerMainStaff(Connection& db, qint16 shop, qint64 member) {
    Recordset rs = db.query(QStringLiteral("SELECT User_Tantou FROM TblUser WHERE User_TenpoCD = ? "
                                           "AND User_ID = ?"),
                            {shop, member});
    // Null has to be caught before number(), which would turn it into staff number 0.
    if (rs.eof() || rs["User_Tantou"].isNull()) return std::nullopt;
    return qint16(number(rs["User_Tantou"]));
}
