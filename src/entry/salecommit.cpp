/*
 * Settles a sale: works out the sums of a bill, refuses figures that are too large, and writes the
 * result in one transaction. commitSale runs the range check and the sums before it touches the
 * database, then replaces the sale's allocations and line rows, adds a journal entry if there is
 * none, and updates the sale and its row in WrkUketuke. Order counts: the allocations go in first
 * because the line rows take their shares from them, and whether the sale was settled before is
 * read before Uriage_Rezi is set.
 */
#include "entry/salecommit.h"

#include "common/helpers.h"
#include "entry/allocations.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"
#include "reception/board.h"
#include "settings/tantoumodel.h"

#include <limits>

namespace {

constexpr qint64 kInt32Max = std::numeric_limits<qint32>::max();
constexpr qint64 kInt32Min = std::numeric_limits<qint32>::min();

bool fits32(qint64 v) { return v >= kInt32Min && v <= kInt32Max; }

// The allocated discounts a line takes, by class (1, 2) of the allocation.
struct Shares {
    // g and gTax collect class 1, s and sTax class 2; zero stands for no share.
    qint64 g = 0, gTax = 0, s = 0, sTax = 0;
};

// A line row: the first twelve columns for every class, then the allocation columns the
// class sets; the others keep the table's default.
QString lineInsert(const QString& extra, int extraCount) {
    // The twelve marks match the twelve fixed columns, and extraCount must equal the number of
    // names in extra. With 4 there are 16 marks, and the caller binds 16 values in that order.
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?");
    for (int i = 0; i < extraCount; ++i) marks += QStringLiteral(", ?");
    return QStringLiteral("INSERT INTO TblUriageMeisai (UMeisai_TenpoCD, UMeisai_ID, "
                          "UMeisai_Renban, UMeisai_DID, UMeisai_TID, UMeisai_SID, "
                          "UMeisai_Kingaku, UMeisai_Tax, UMeisai_Tantou, UMeisai_Satei, "
                          "UMeisai_Kosuu, UMeisai_Simei, ") +
           extra + QStringLiteral(") VALUES (") + marks + QLatin1Char(')');
}

QString workRowUpdate() {
    QString sql = QStringLiteral("UPDATE WrkUketuke SET ");
    // Each pass adds two placeholders, so the statement takes 10 * 2 + 5 + 1 = 26 values; arg puts
    // k into both %1, as in WUketuke_G3Name and WUketuke_G3Tantou.
    for (int k = 1; k <= 10; ++k)
        sql += QStringLiteral("WUketuke_G%1Name = ?, WUketuke_G%1Tantou = ?, ").arg(k);
    return sql + QStringLiteral("WUketuke_Kingaku = ?, WUketuke_Gjyutu = ?, WUketuke_Syouhin = ?, "
                                "WUketuke_Rezi = ?, WUketuke_Misumi = ? WHERE WUketuke_ID = ?");
}

}  // namespace

SaleSums saleSums(const BillSlots& bill) {
    SaleSums s;
    for (const typMeisai& l : bill) {
        if (isEmptySlot(l)) continue;
        // Widened before multiplying, since quantity times price may pass 32 bits. Two at 3000 add
        // 6000.
        const qint64 amount = qint64(l.Kosuu) * l.Kingaku;
        const qint64 tax = qint64(l.Kosuu) * l.Tax;
        s.amount += amount;
        s.tax += tax;
        // A line of any other class counts in the overall sums only, so amount can differ from
        // amount1 + amount2.
        if (l.DID == 1) {
            s.amount1 += amount;
            s.tax1 += tax;
        } else if (l.DID == 2) {
            s.amount2 += amount;
            s.tax2 += tax;
        }
        s.point += qint64(l.Kosuu) * l.Point;
    }
    return s;
}

std::optional<QString> billOutOfRange(const BillSlots& bill) {
    // The reports take a line's amount, tax and points times its quantity as 32-bit
    // values; the sale's points are a 32-bit column. The amount sums are 64-bit columns,
    // which twelve such products cannot exceed.
    for (int s = 0; s < int(bill.size()); ++s) {
        const typMeisai& l = bill[s];
        if (isEmptySlot(l)) continue;
        // Three at 999,999,999 make 2,999,999,997, above the limit of 2,147,483,647, so such a
        // line is refused although its price alone fits.
        if (!fits32(qint64(l.Kosuu) * l.Kingaku) || !fits32(qint64(l.Kosuu) * l.Tax) ||
            !fits32(qint64(l.Kosuu) * l.Point))
            return QStringLiteral("No.%1 の金額が大きすぎるため登録できません。\r\n"
                                  "単価または個数を訂正してください。")
                .arg(s + 1);
    }
    if (!fits32(saleSums(bill).point))
        return QStringLiteral("ポイントの合計が大きすぎるため登録できません。\r\n"
                              "個数を訂正してください。");
    return std::nullopt;
}

CommittedSale commitSale(Connection& db, const SaleCommit& c) {
    // Thrown before the transaction starts, so a refused bill changes nothing in the database.
    if (const auto why = billOutOfRange(c.bill)) throw Failure(6, *why);
    CommittedSale out;
    out.cells = boardCells(c.bill);
    out.filled = filledSlots(c.bill);
    out.sums = saleSums(c.bill);

    Transaction t(db);
    // Settled before is what the sale holds, read inside the transaction.
    const Recordset sale = db.query(QStringLiteral("SELECT Uriage_Rezi FROM TblUriage WHERE "
                                                   "Uriage_TenpoCD = ? AND Uriage_ID = ?"),
                                    {c.shop, c.sale});
    if (sale.eof()) throw DbError(12, QStringLiteral("売上の行が見つかりません。"));
    // A null Uriage_Rezi means the sale has not been settled yet; the UPDATE below fills it.
    const bool settledBefore = !sale.value(0, 0).isNull();

    // The allocations as item entry left them.
    db.exec(QStringLiteral("DELETE FROM TblNebikiWariate WHERE Nebiki_TenpoCD = ? AND "
                           "Nebiki_UriageID = ?"),
            {c.shop, c.sale});
    db.exec(QStringLiteral("INSERT INTO TblNebikiWariate (%1) SELECT %1 FROM WrkNebikiWariate "
                           "WHERE Nebiki_TenpoCD = ? AND Nebiki_UriageID = ?")
                .arg(kAllocationColumns),
            {c.shop, c.sale});

    // Runs while the sale's old line rows are still there; the next statement deletes them.
    if (settledBefore) out.archive = archiveSettledSale(db, c.shop, c.sale, c.now);

    db.exec(QStringLiteral("DELETE FROM TblUriageMeisai WHERE UMeisai_TenpoCD = ? AND "
                           "UMeisai_ID = ?"),
            {c.shop, c.sale});

    // The shares each receiving slot takes, summed once for the whole sale.
    std::array<Shares, kLineSlots> shares{};
    const Recordset sums = db.query(
        QStringLiteral("SELECT Nebiki_SakiMID, Nebiki_DaiID, SUM(Nebiki_Kingaku), "
                       "SUM(Nebiki_Tax) FROM TblNebikiWariate WHERE Nebiki_TenpoCD = ? AND "
                       "Nebiki_UriageID = ? GROUP BY Nebiki_SakiMID, Nebiki_DaiID"),
        {c.shop, c.sale});
    for (int r = 0; r < sums.recordCount(); ++r) {
        const int saki = sums.value(r, 0).toInt();
        // A null slot would read as 0 and land on the first line, so it is tested as well as the
        // range. Rows skipped here add to no line.
        if (saki < 0 || saki >= kLineSlots || sums.value(r, 0).isNull()) continue;
        const int dai = sums.value(r, 1).toInt();
        Shares& s = shares[saki];
        if (dai == 1) {
            s.g += sums.value(r, 2).toLongLong();
            s.gTax += sums.value(r, 3).toLongLong();
        } else if (dai == 2) {
            s.s += sums.value(r, 2).toLongLong();
            s.sTax += sums.value(r, 3).toLongLong();
        }
    }

    // Static, so each statement text is built once, on the first call.
    static const QString lineRow = lineInsert(
        QStringLiteral("UMeisai_GNebiki, UMeisai_GNebikiTax, UMeisai_SNebiki, UMeisai_SNebikiTax"),
        4);
    static const QString class1Row =
        lineInsert(QStringLiteral("UMeisai_GNebiki, UMeisai_GNebikiTax, UMeisai_ReziRitu"), 3);
    static const QString class2Row =
        lineInsert(QStringLiteral("UMeisai_SNebiki, UMeisai_SNebikiTax, UMeisai_ReziRitu"), 3);
    for (int s = 0; s < int(c.bill.size()); ++s) {
        const typMeisai& l = c.bill[s];
        if (isEmptySlot(l)) continue;
        // The values follow the fixed columns of lineInsert. UMeisai_Renban counts from 1, so slot
        // 0 is stored as 1, whereas Nebiki_SakiMID above holds the slot counted from 0.
        Params row{c.shop,    c.sale, s + 1,    l.DID,   l.TID,   l.SID,
                   l.Kingaku, l.Tax,  l.Tantou, l.Satei, l.Kosuu, l.Simei};
        if (l.DID == kWholeBillClass1 || l.DID == kWholeBillClass2) {
            // A whole-bill discount is its own allocation, at the register's rate.
            row << l.Kingaku << l.Tax << c.rates[l.DID == kWholeBillClass1 ? 1 : 2];
            db.exec(l.DID == kWholeBillClass1 ? class1Row : class2Row, row);
        } else {
            const Shares sh = s < kLineSlots ? shares[s] : Shares{};
            row << sh.g << sh.gTax << sh.s << sh.sTax;
            db.exec(lineRow, row);
        }
    }

    out.reziSei = staffFamilyName(db, c.shop, c.reziTantou);

    // One journal entry in the sale's life: added on its first settling, changed when a
    // settled sale has none.
    db.exec(QStringLiteral("INSERT INTO TblUriage_log (UriageLog_ID, UriageLog_Mode, "
                           "UriageLog_Date) SELECT ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM "
                           "TblUriage_log WHERE UriageLog_ID = ?)"),
            {c.sale, settledBefore ? 2 : 1, c.now, c.sale});

    const SaleSums& m = out.sums;
    // Goukei1 and Tax1 hold the whole sale, Goukei2 and Tax2 class 1, Goukei3 and Tax3 class 2:
    // the column numbers run one ahead of the class.
    db.exec(QStringLiteral("UPDATE TblUriage SET Uriage_Rezi = ?, Uriage_Goukei1 = ?, "
                           "Uriage_Goukei2 = ?, Uriage_Goukei3 = ?, Uriage_Tax1 = ?, "
                           "Uriage_Tax2 = ?, Uriage_Tax3 = ?, Uriage_Point = ?, Uriage_Card = ?, "
                           "Uriage_Cash = ?, Uriage_Turisen = ?, Uriage_Simei = ? WHERE "
                           "Uriage_TenpoCD = ? AND Uriage_ID = ?"),
            {c.reziTantou, m.amount, m.amount1, m.amount2, m.tax, m.tax1, m.tax2, m.point,
             double(c.card), double(c.cash), c.tendered, c.simei ? 1 : 0, c.shop, c.sale});

    Params work;
    // The values must come in the order of workRowUpdate: ten name and staff pairs from the cells,
    // then the five others, and the sale number last.
    for (const BoardCell& cell : out.cells) work << cell.name << cell.tantou;
    work << m.amount + m.tax << m.amount1 + m.tax1 << m.amount2 + m.tax2 << out.reziSei << false
         << c.sale;
    db.exec(workRowUpdate(), work);
    // Only here do the changes above take effect; an exception on the way skips this line.
    t.commit();
    return out;
}
