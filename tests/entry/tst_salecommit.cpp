// The settling of a visit as a plain function over a fresh database: a first settling,
// a settled sale settled again (its archive copy and journal), discounts allocated over
// the lines and the register's whole-bill discounts, a bill too large to store, and a
// failure at every statement.
#include "common/globals.h"
#include "data/connection.h"
#include "entry/salecommit.h"
#include "support/builders.h"
#include "support/rulesupport.h"

#include <QTest>

namespace {
constexpr int kSale = 20;
// The seconds are not zero, so the journal and archive checks can see that a time is stored to the
// second.
const QDateTime kNow(QDate(2026, 12, 15), QTime(10, 30, 5));

// A NULL result comes back as an empty string, so for the helpers below "no rows" and "text is
// NULL" look the same.
QString text(const QString& sql, const Params& p = {}) { return gcnDB->scalar(sql, p).toString(); }

// Builds one bill line with per-piece amounts: Kingaku and Tax are for a single piece and the
// totals multiply them by Kosuu. Point, Satei and Simei keep their defaults, so a test that needs
// them sets them itself. A staff code other than 1 or 2 gets an empty name.
typMeisai line(qint16 did, qint32 kingaku, qint32 tax, qint16 staff = 1, qint16 kosuu = 1) {
    typMeisai l;
    l.DID = did;
    l.TID = 1;
    l.SID = did == 2 ? 3 : 1;
    l.TyuName = did == 1 ? "カット" : did == 2 ? "ヘアケア" : "値引";
    l.Name = "項目";
    l.Kingaku = kingaku;
    l.Tax = tax;
    l.Tantou = staff;
    l.TantouSei = staff == 1 ? "佐藤" : staff == 2 ? "鈴木" : "";
    l.Kosuu = kosuu;
    return l;
}
// A discount on the whole bill, always one piece with staff 1. The tests put class 4 into slot 10
// and class 5 into slot 11, behind the ordinary line slots.
typMeisai wholeBill(qint16 did, qint32 kingaku, qint32 tax) {
    typMeisai l = line(did, kingaku, tax);
    l.TyuName = did == 4 ? "分類１割引" : "分類２割引";
    return l;
}
BillSlots emptyBill() {
    BillSlots b;
    emptyAll(b, 0);
    return b;
}

// The sale's lines, one "Renban|DID|Kingaku|Tax|Tantou|Satei|Kosuu|Simei|GNebiki|
// GNebikiTax|SNebiki|SNebikiTax|ReziRitu" each.
QString storedLines(int shop = 1) {
    // The rows are sorted in the inner query so that the joined text comes out in Renban order. In
    // SQLite one NULL column makes the whole text of its row NULL, and group_concat then leaves
    // that row out.
    return text("SELECT group_concat(r, ',') FROM (SELECT UMeisai_Renban || '|' || UMeisai_DID "
                "|| '|' || UMeisai_Kingaku || '|' || UMeisai_Tax || '|' || UMeisai_Tantou || '|' "
                "|| UMeisai_Satei || '|' || UMeisai_Kosuu || '|' || UMeisai_Simei || '|' || "
                "UMeisai_GNebiki || '|' || UMeisai_GNebikiTax || '|' || UMeisai_SNebiki || '|' || "
                "UMeisai_SNebikiTax || '|' || UMeisai_ReziRitu AS r FROM TblUriageMeisai WHERE "
                "UMeisai_TenpoCD = ? AND UMeisai_ID = ? ORDER BY UMeisai_Renban)",
                {shop, kSale});
}
QString storedSale() {
    // The shop is fixed to 1 because init also stores sale 20 for shop 2. Card and cash come back
    // as real numbers, hence the "3000.0" in the expected texts.
    return text("SELECT Uriage_Rezi || '|' || Uriage_Goukei1 || '|' || Uriage_Goukei2 || '|' || "
                "Uriage_Goukei3 || '|' || Uriage_Tax1 || '|' || Uriage_Tax2 || '|' || "
                "Uriage_Tax3 || '|' || Uriage_Point || '|' || Uriage_Card || '|' || Uriage_Cash "
                "|| '|' || Uriage_Turisen || '|' || Uriage_Simei FROM TblUriage WHERE "
                "Uriage_TenpoCD = 1 AND Uriage_ID = ?",
                {kSale});
}
QString journal() {
    // Two entries would be joined by a comma, so a match with one entry also shows that no second
    // one was written.
    return text("SELECT group_concat(UriageLog_Mode || '|' || UriageLog_Date) FROM TblUriage_log "
                "WHERE UriageLog_ID = ?",
                {kSale});
}
// The six name/staff pairs use COALESCE, so an unused pair reads "-/-". The five columns after
// them do not: a NULL in one of them would empty the whole text.
QString workRow() {
    QString cols;
    for (int k = 1; k <= 6; ++k)
        cols += QString("COALESCE(WUketuke_G%1Name, '-') || '/' || COALESCE(WUketuke_G%1Tantou, "
                        "'-') || ',' || ")
                    .arg(k);
    return text("SELECT " + cols +
                    "WUketuke_Kingaku || '|' || WUketuke_Gjyutu || '|' || WUketuke_Syouhin || '|' "
                    "|| WUketuke_Rezi || '|' || WUketuke_Misumi FROM WrkUketuke WHERE "
                    "WUketuke_ID = ?",
                {kSale});
}
// Reads the rows of every shop and sale, so a test also sees whether another sale's allocations
// survived. The order is that of the text, not of numbers: "1:20:..." comes before "1:7:...".
QString allocations(const QString& table) {
    return text("SELECT group_concat(r, ',') FROM (SELECT Nebiki_TenpoCD || ':' || "
                "Nebiki_UriageID || ':' || Nebiki_MotoMID || '>' || Nebiki_SakiMID || ':' || "
                "Nebiki_Kingaku AS r FROM " +
                table + " ORDER BY 1)");
}

}  // namespace

// Every test starts from the database that init fills: an unsettled sale 20 in shop 1, plus rows
// of another shop and another sale that a commit must leave alone.
class TestSaleCommit : public QObject {
    Q_OBJECT

    std::unique_ptr<DataFolder> folder;

    // Card and cash add up to 7980, the total of the first settling (7600 plus 380 tax). The other
    // tests send the same payment with different bills, and it is stored as given, not fitted to
    // the bill. In rates, index 1 is the rate stored with a class 4 discount and index 2 the one
    // stored with class 5.
    SaleCommit request(const BillSlots& bill) {
        return {.shop = 1,
                .sale = kSale,
                .bill = bill,
                .reziTantou = 2,
                .card = 3000,
                .cash = 4980,
                .tendered = 10000,
                .rates = {0, 10, 5},
                .simei = true,
                .now = kNow};
    }

private slots:
    void init() {
        folder = std::make_unique<DataFolder>();
        giTenpoCD = 1;
        addStaff({.id = 1, .sei = "佐藤"});
        addStaff({.id = 2, .sei = "鈴木"});
        // A sale without register staff counts as not yet settled, so committing it makes no
        // archive copy. The tests that want an archive give it a staff code first.
        addSale({.id = kSale, .user = 25, .rezi = std::nullopt});
        // The work row holds just its ID, so whatever workRow shows beyond that was written by the
        // commit or is a column default.
        gcnDB->exec("INSERT INTO WrkUketuke (WUketuke_ID) VALUES (?)", {kSale});
        // The same sale number in another shop, and another sale's allocation.
        addSale({.shop = 2, .id = kSale, .rezi = 1, .goukei1 = 100});
        // Same sale number, other shop: a delete or insert that forgot the shop code would show up
        // in this line.
        addSaleLine({.shop = 2, .id = kSale, .price = 100});
        // Sale 7 must keep this row when the allocations of sale 20 are replaced.
        addAllocation({.sale = 7, .moto = 1, .saki = 0, .kingaku = -70});
    }
    void cleanup() { folder.reset(); }

    void aFirstSettling() {
        BillSlots bill = emptyBill();
        bill[0] = line(1, 4000, 200);
        bill[0].Point = 10;
        bill[0].Satei = 5;
        bill[0].Simei = 1;
        // Three pieces: the line counts 3 x 1500 = 4500 and 3 x 75 = 225 in the totals. The sale
        // is then 4000 + 4500 - 500 - 400 = 7600, the tax 200 + 225 - 25 - 20 = 380, and the
        // points 10 + 3 x 2 = 16.
        bill[1] = line(2, 1500, 75, 2, 3);
        bill[1].Point = 2;
        bill[2] = line(3, -500, -25);
        bill[10] = wholeBill(4, -400, -20);
        // The discount in slot 2 goes to line 1; the stored allocations are replaced.
        addAllocation(
            {.sale = kSale, .moto = 2, .saki = 0, .kingaku = -500, .tax = -25, .work = true});
        // A row left in the stored table from before, with no counterpart in the work table. It
        // has to be gone after the commit.
        addAllocation({.sale = kSale, .moto = 5, .saki = 1, .kingaku = -9});

        const CommittedSale done = commitSale(*gcnDB, request(bill));

        QCOMPARE(storedLines(), QString("1|1|4000|200|1|5|1|1|-500|-25|0|0|0,"
                                        "2|2|1500|75|2|0|3|0|0|0|0|0|0,"
                                        "3|3|-500|-25|1|0|1|0|0|0|0|0|0,"
                                        "11|4|-400|-20|1|0|1|0|-400|-20|0|0|10"));
        // The class totals are the lines of the class before any discount.
        QCOMPARE(storedSale(), QString("2|7600|4000|4500|380|200|225|16|3000.0|4980.0|10000|1"));
        QCOMPARE(journal(), QString("1|2026-12-15 10:30:05"));
        QCOMPARE(allocations("TblNebikiWariate"), QString("1:20:2>0:-500,1:7:1>0:-70"));
        QCOMPARE(text("SELECT COUNT(*) FROM TblUriageTeisei"), QString("0"));
        // The pairs are filled without gaps, so slot 10 lands in the fourth. The product shows its
        // quantity, 3個, in place of the staff. The amounts include tax: 7600 + 380 = 7980, 4000 +
        // 200 = 4200 and 4500 + 225 = 4725.
        QCOMPARE(workRow(), QString("分類1 カット/佐藤,分類2 ヘアケア/3個,値 引  値引/佐藤,"
                                    "値 引  分類１割引/佐藤,-/-,-/-,7980|4200|4725|鈴木|0"));
        // Empty although the line exists, because a NULL column drops the row from the joined
        // text; the price read next shows that the line is still there.
        QCOMPARE(storedLines(2), QString());  // the other shop's sale is not touched...
        QCOMPARE(text("SELECT group_concat(UMeisai_Kingaku) FROM TblUriageMeisai WHERE "
                      "UMeisai_TenpoCD = 2"),
                 QString("100"));
        QCOMPARE(done.filled, 4);
        QCOMPARE(done.reziSei, QString("鈴木"));
        QVERIFY(!done.archive);
        QVERIFY(!gcnDB->inTransaction());
    }

    void aSettledSaleSettledAgain_data() {
        QTest::addColumn<int>("journalBefore");  // 0: none
        QTest::addColumn<QString>("journalAfter");
        // An entry already in the journal stays as it is, with its old date, and no second one is
        // added.
        QTest::newRow("journal kept") << 1 << "1|2026-12-01 09:00:00";
        // With no entry to keep, the commit writes one with mode 2 instead of the 1 of a first
        // settling.
        QTest::newRow("no journal: changed") << 0 << "2|2026-12-15 10:30:05";
    }
    void aSettledSaleSettledAgain() {
        QFETCH(int, journalBefore);
        QFETCH(QString, journalAfter);
        // Settled by a staff member since removed: the stored sale decides, not a name.
        gcnDB->exec("DELETE FROM TblUriage WHERE Uriage_TenpoCD = 1");
        addSale({.id = kSale,
                 .date = QDateTime(QDate(2026, 12, 15), QTime(10, 0)),
                 .user = 25,
                 .rezi = 99,
                 .goukei1 = 5000,
                 .goukei2 = 5000,
                 .goukei3 = 0,
                 .tax1 = 250,
                 .tax2 = 250,
                 .tax3 = 0,
                 .shinki = 1,
                 .point = 8,
                 .simei = 1,
                 .card = 1000});
        // These two lines are what the archive must hold afterwards. They differ from the new bill
        // in price, staff and Satei, so old and new values cannot be confused.
        addSaleLine({.id = kSale, .price = 4000, .tax = 200, .staff = 1, .satei = 3});
        addSaleLine({.id = kSale, .price = 1000, .tax = 50, .staff = 2, .satei = 0});
        // Archive numbers run across the shops: number 4 belongs to shop 2, yet the next archive
        // of shop 1 gets 5.
        gcnDB->exec("INSERT INTO TblUriageTeisei (Teisei_TenpoCD, Teisei_ID) VALUES (2, 4)");
        if (journalBefore)
            gcnDB->exec("INSERT INTO TblUriage_log VALUES (?, ?, '2026-12-01 09:00:00')",
                        {kSale, journalBefore});
        BillSlots bill = emptyBill();
        bill[0] = line(1, 6000, 300);

        const CommittedSale done = commitSale(*gcnDB, request(bill));

        // The returned number is the key for the archive checks below, and the new row must carry
        // it.
        QCOMPARE(done.archive, std::optional<qint32>(5));
        // Teisei_Date is the time of the new commit, Teisei_UriageDate the date the sale had
        // before. Staff 99 and the old totals are copied unchanged.
        QCOMPARE(text("SELECT Teisei_TenpoCD || '|' || Teisei_Date || '|' || Teisei_User || '|' "
                      "|| Teisei_Rezi || '|' || Teisei_Goukei1 || '|' || Teisei_Goukei2 || '|' || "
                      "Teisei_Goukei3 || '|' || Teisei_Tax1 || '|' || Teisei_Tax2 || '|' || "
                      "Teisei_Tax3 || '|' || Teisei_Shinki || '|' || Teisei_Point || '|' || "
                      "Teisei_UriageID || '|' || Teisei_UriageDate FROM TblUriageTeisei WHERE "
                      "Teisei_ID = 5"),
                 QString("1|2026-12-15 10:30:05|25|99|5000|5000|0|250|250|0|1|8|20|"
                         "2026-12-15 10:00:00"));
        QCOMPARE(text("SELECT group_concat(TMeisai_TenpoCD || '|' || TMeisai_Renban || '|' || "
                      "TMeisai_Kingaku || '|' || TMeisai_Tax || '|' || TMeisai_Tantou || '|' || "
                      "TMeisai_Satei, ',') FROM TblUriageTeiseiMeisai WHERE TMeisai_ID = 5"),
                 QString("1|1|4000|200|1|3,1|2|1000|50|2|0"));
        QCOMPARE(text("SELECT group_concat(TeiseiLog_ID || '|' || TeiseiLog_Mode || '|' || "
                      "TeiseiLog_Date) FROM TblUriageTeisei_log"),
                 QString("5|1|2026-12-15 10:30:05"));
        // Just the new line is left: the two old ones were deleted before the insert, not
        // overwritten one by one.
        QCOMPARE(storedLines(), QString("1|1|6000|300|1|0|1|0|0|0|0|0|0"));
        QCOMPARE(storedSale(), QString("2|6000|6000|0|300|300|0|0|3000.0|4980.0|10000|1"));
        QCOMPARE(journal(), journalAfter);
    }

    void discountsAllocatedOverTheLines() {
        BillSlots bill = emptyBill();
        bill[0] = line(1, 8000, 400);
        bill[1] = line(2, 2000, 100, 1, 2);
        // The three discounts and the whole-bill one give 8000 + 2 x 2000 - 1000 - 600 - 300 - 200
        // = 9900, and the tax 400 + 200 - 50 - 30 - 15 - 10 = 495.
        bill[2] = line(3, -1000, -50);
        bill[3] = line(3, -600, -30);
        bill[4] = line(3, -300, -15);
        bill[11] = wholeBill(5, -200, -10);
        // Name and code are cleared together, so the line is stored with staff 0 and the work row
        // shows "-" for it.
        bill[11].TantouSei.clear();
        bill[11].Tantou = 0;
        // Two discounts share line 1; one goes to line 2 (class 2); the third is
        // allocated to the whole bill (its remainder row).
        addAllocation(
            {.sale = kSale, .moto = 2, .saki = 0, .kingaku = -700, .tax = -35, .work = true});
        addAllocation({.sale = kSale,
                       .moto = 2,
                       .saki = 1,
                       .dai = 2,
                       .kingaku = -300,
                       .tax = -15,
                       .work = true});
        addAllocation(
            {.sale = kSale, .moto = 3, .saki = 0, .kingaku = -600, .tax = -30, .work = true});
        // Source and target are the same slot, which marks the remainder row: the amount stays on
        // the discount's own line.
        addAllocation(
            {.sale = kSale, .moto = 4, .saki = 4, .kingaku = -300, .tax = -15, .work = true});

        const CommittedSale done = commitSale(*gcnDB, request(bill));

        QCOMPARE(storedLines(), QString("1|1|8000|400|1|0|1|0|-1300|-65|0|0|0,"
                                        "2|2|2000|100|1|0|2|0|0|0|-300|-15|0,"
                                        "3|3|-1000|-50|1|0|1|0|0|0|0|0|0,"
                                        "4|3|-600|-30|1|0|1|0|0|0|0|0|0,"
                                        "5|3|-300|-15|1|0|1|0|-300|-15|0|0|0,"
                                        "12|5|-200|-10|0|0|1|0|0|0|-200|-10|5"));
        QCOMPARE(storedSale(), QString("2|9900|8000|4000|495|400|200|0|3000.0|4980.0|10000|1"));
        // The whole-bill discount without a main staff member has no staff text.
        QCOMPARE(workRow(), QString("分類1 カット/佐藤,分類2 ヘアケア/2個,値 引  値引/佐藤,"
                                    "値 引  値引/佐藤,値 引  値引/佐藤,値 引  分類２割引/-,"
                                    "10395|8400|4200|鈴木|0"));
        // Six filled lines use up all six name/staff pairs of the work row.
        QCOMPARE(done.filled, 6);
    }

    // The limit is the range of a 32-bit integer, up to 2147483647, and it applies after
    // multiplying by the quantity. 3 x 999999999 = 2999999997 is over it, and so is 999 x 2200000
    // = 2197800000.
    void aBillTooLargeIsRefused_data() {
        QTest::addColumn<int>("first");  // the lines from first, count of them, take the values
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<qint32>("kingaku");
        QTest::addColumn<qint32>("tax");
        QTest::addColumn<qint32>("point");
        QTest::addColumn<QString>("why");
        const QString amount = "No.%1 の金額が大きすぎるため登録できません。\r\n"
                               "単価または個数を訂正してください。";
        QTest::newRow("3 x 999,999,999") << 0 << 1 << 3 << 999999999 << 0 << 0 << amount.arg(1);
        QTest::newRow("negative") << 1 << 1 << -3 << 999999999 << 0 << 0 << amount.arg(2);
        QTest::newRow("the tax") << 2 << 1 << 999 << 0 << 2200000 << 0 << amount.arg(3);
        QTest::newRow("points of a line") << 0 << 1 << 999 << 0 << 0 << 2200000 << amount.arg(1);
        // Each line has 999 x 1100000 = 1098900000 points and fits; the two together make
        // 2197800000 and do not. The message therefore names no line.
        QTest::newRow("points of the sale")
            << 0 << 2 << 999 << 0 << 0 << 1100000
            << "ポイントの合計が大きすぎるため登録できません。\r\n個数を訂正してください。";
        // 2 x 1073741823 = 2147483646, one below the limit.
        QTest::newRow("just within") << 0 << 1 << 2 << 1073741823 << 0 << 0 << QString();
    }
    void aBillTooLargeIsRefused() {
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(int, quantity);
        QFETCH(qint32, kingaku);
        QFETCH(qint32, tax);
        QFETCH(qint32, point);
        QFETCH(QString, why);
        BillSlots bill = emptyBill();
        // Three ordinary lines first, so that the message has to pick out the changed one; its
        // number is the slot plus one.
        for (int s = 0; s <= 2; ++s) bill[s] = line(1, 1000, 50);
        for (int s = first; s < first + count; ++s) {
            bill[s].Kosuu = qint16(quantity);
            bill[s].Kingaku = kingaku;
            bill[s].Tax = tax;
            bill[s].Point = point;
        }
        QCOMPARE(billOutOfRange(bill).value_or(QString()), why);
        // The row that is within range ends here: this test commits just the refused bills.
        if (why.isEmpty()) return;
        const QString before = databaseDump(*gcnDB);
        // The refusal has to come from the range check. A DbError would mean that the bill got as
        // far as the database, so it is caught apart and fails the test.
        try {
            (void)commitSale(*gcnDB, request(bill));
            QFAIL("stored");
        } catch (const DbError&) {
            QFAIL("refused by the database");
        } catch (const Failure& f) {
            QCOMPARE(f.code(), 6);
        }
        QCOMPARE(databaseDump(*gcnDB), before);
    }

    // Ten lines of 2 x 999999999 give 19999999980, far beyond 32 bits, so the sums must be
    // computed in 64.
    void sumsAreWide() {
        BillSlots bill = emptyBill();
        for (int s = 0; s < kLineSlots; ++s) bill[s] = line(1, 999999999, 99999999, 1, 2);
        const SaleSums m = saleSums(bill);
        QCOMPARE(m.amount, Q_INT64_C(19999999980));
        QCOMPARE(m.tax1, Q_INT64_C(1999999980));
        // Each line alone, 1999999998, still fits. The sum of the amounts is not limited, unlike
        // the sum of the points.
        QVERIFY(!billOutOfRange(bill));
    }

    void aFailureAnywhereStoresNothing() {
        // The longest commit: allocations, an archive, lines of every class, the journal.
        gcnDB->exec("UPDATE TblUriage SET Uriage_Rezi = 1 WHERE Uriage_TenpoCD = 1");
        // Gives the archive a line to copy, which adds a statement to the sweep.
        addSaleLine({.id = kSale, .price = 4000});
        addAllocation({.sale = kSale, .moto = 1, .saki = 0, .kingaku = -100, .work = true});
        addAllocation({.sale = kSale, .moto = 1, .saki = 0, .kingaku = -100});
        BillSlots bill = emptyBill();
        bill[0] = line(1, 4000, 200);
        bill[1] = line(3, -100, 0);
        bill[10] = wholeBill(4, -390, -19);
        bill[11] = wholeBill(5, -10, 0);
        const QString before = databaseDump(*gcnDB);
        // The commit runs again and again with a failure at another statement, and after each
        // failure the dump must equal the one taken before. DbError is swallowed so that the sweep
        // can go on. The sale is found stored at the end, so the last run goes through.
        const int writes = sweepStatementFaults(
            [&] {
                try {
                    (void)commitSale(*gcnDB, request(bill));
                } catch (const DbError&) {
                }
            },
            [&](int) {
                QCOMPARE(databaseDump(*gcnDB), before);
                QVERIFY(!gcnDB->inTransaction());
            });
        // BEGIN, two allocation statements, three archive rows, the delete, four lines,
        // the journal, the sale, the work row, COMMIT.
        QCOMPARE(writes, 15);
        // 4000 - 100 - 390 - 10 = 3500, and the tax 200 - 19 = 181.
        QCOMPARE(storedSale(), QString("2|3500|4000|0|181|200|0|0|3000.0|4980.0|10000|1"));
    }

    // With no sale row to update, the commit must throw and roll back what it wrote until then.
    // Shop 2 still has a sale 20, which must not stand in for it.
    void aMissingSaleRowStoresNothing() {
        gcnDB->exec("DELETE FROM TblUriage WHERE Uriage_TenpoCD = 1");
        BillSlots bill = emptyBill();
        bill[0] = line(1, 4000, 200);
        // A work allocation gives the commit something to store besides the lines.
        addAllocation({.sale = kSale, .moto = 0, .saki = 0, .work = true});
        const QString before = databaseDump(*gcnDB);
        QVERIFY_THROWS_EXCEPTION(DbError, commitSale(*gcnDB, request(bill)));
        QCOMPARE(databaseDump(*gcnDB), before);
        QVERIFY(!gcnDB->inTransaction());
    }
};

// No application object is created, so the tests here must do without widgets and an event loop.
QTEST_APPLESS_MAIN(TestSaleCommit)
#include "tst_salecommit.moc"
