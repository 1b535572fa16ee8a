// The bill lines of a visit: empty slots, adding into the first free slot, removing
// with the later lines moving up, merging a product, the allocation class, typed
// quantities; and what item entry reads of a stored sale (lines, whole-bill
// discounts, missing catalogue and staff rows, the sale row, the customer).
#include "common/globals.h"
#include "data/connection.h"
#include "entry/billlines.h"
#include "support/builders.h"
#include "support/rulesupport.h"

#include <QTest>

namespace {
// Builds a line of middle class 1. Price, tax and quantity are not set here, so a test that
// depends on them sets them itself.
typMeisai line(qint16 did, qint16 sid, qint16 staff = 1, const QString& name = "項目") {
    typMeisai l;
    l.DID = did;
    l.TID = 1;
    l.SID = sid;
    l.Name = name;
    l.Tantou = staff;
    return l;
}
// "D.S" per slot of 0-9 for the lines, "-" for an empty slot.
QString shape(const BillSlots& b) {
    // Whole-bill discounts lie outside the slots walked here, so they never show in the text and
    // the tests check them separately.
    QStringList out;
    for (int s = 0; s < kLineSlots; ++s)
        out << (isEmptySlot(b[s]) ? QStringLiteral("-")
                                  : QStringLiteral("%1.%2").arg(b[s].DID).arg(b[s].SID));
    return out.join(' ');
}
// The slots are emptied before the lines go in, so those past the last line hold proper empty
// values with the designation def. At most kLineSlots lines may be passed, or they would run past
// the line slots.
BillSlots bill(const QVector<typMeisai>& lines, qint32 def = 0) {
    BillSlots b;
    emptyAll(b, def);
    for (int i = 0; i < lines.size(); ++i) b[i] = lines[i];
    return b;
}
}  // namespace

// The tests up to the stored sale work on bills in memory. Those after it create a DataFolder
// before they touch gcnDB, so their rows start from its fresh data and do not leak into one
// another.
class TestBillLines : public QObject {
    Q_OBJECT
private slots:
    void emptySlotsTakeTheDefaultDesignation() {
        // The bill starts with designation 0, so the 1 found afterwards in the whole-bill slots
        // can only come from emptyWholeBill.
        BillSlots b = bill({line(1, 1), line(2, 2)});
        b[kWholeBillSlot1] = line(4, 1);
        b[kWholeBillSlot2] = line(5, 1);
        emptyWholeBill(b, 1);
        QCOMPARE(shape(b), QString("1.1 2.2 - - - - - - - -"));
        for (int s : {kWholeBillSlot1, kWholeBillSlot2}) {
            QVERIFY(isEmptySlot(b[s]));
            QVERIFY(b[s].Name.isEmpty() && b[s].TyuName.isEmpty() && b[s].TantouSei.isEmpty());
            // An empty slot has quantity 1 and not 0, so the quantity cannot be used to tell
            // whether a slot is taken.
            QCOMPARE(b[s].Kosuu, qint16(1));
            QCOMPARE(b[s].Simei, 1);
        }
        // Unlike emptyWholeBill, this clears the lines and the discounts together, which is why
        // the loop below walks the whole container.
        emptyAll(b, 0);
        for (const typMeisai& l : b) {
            QCOMPARE(l.DID, qint16(0));
            QCOMPARE(l.Kingaku, 0);
            QCOMPARE(l.Kosuu, qint16(1));
            QCOMPARE(l.Simei, 0);
        }
    }

    void freeSlotsAndCounts_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("free");
        QTest::addColumn<bool>("entered");
        QTest::newRow("none") << 0 << 0 << false;
        QTest::newRow("three") << 3 << 3 << true;
        // With ten lines no slot is free and the answer is -1. A caller must check for it before
        // using the result as an index.
        QTest::newRow("ten") << 10 << -1 << true;
    }
    void freeSlotsAndCounts() {
        QFETCH(int, lines);
        QFETCH(int, free);
        QFETCH(bool, entered);
        QVector<typMeisai> v;
        for (int i = 0; i < lines; ++i) v << line(1, qint16(i + 1));
        BillSlots b = bill(v);
        // The whole-bill discounts never count as lines.
        b[kWholeBillSlot1] = line(4, 1);
        QCOMPARE(firstEmptyLine(b), free);
        QCOMPARE(lineCount(b), lines);
        QCOMPARE(anyLineEntered(b), entered);
    }

    void aStoredLineWithoutANameIsStillALine() {
        // Its item left the catalogue: the line stays and the next one goes after it.
        BillSlots b = bill({line(1, 1, 1, QString())});
        // The answer is 1 and not 0: a slot counts as taken without looking at its name. Otherwise
        // the next item would overwrite the stored line.
        QCOMPARE(firstEmptyLine(b), 1);
        QVERIFY(anyLineEntered(b));
    }

    void removingMovesTheLaterLinesUp_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("after");
        QTest::newRow("first of three") << 3 << 0 << "1.2 1.3 - - - - - - - -";
        QTest::newRow("middle") << 3 << 1 << "1.1 1.3 - - - - - - - -";
        QTest::newRow("last of ten") << 10 << 9 << "1.1 1.2 1.3 1.4 1.5 1.6 1.7 1.8 1.9 -";
        QTest::newRow("first of ten") << 10 << 0 << "1.2 1.3 1.4 1.5 1.6 1.7 1.8 1.9 1.10 -";
        // Slot 5 lies behind the two lines, so nothing visible moves and the call does no harm.
        QTest::newRow("an empty slot") << 2 << 5 << "1.1 1.2 - - - - - - - -";
    }
    void removingMovesTheLaterLinesUp() {
        QFETCH(int, lines);
        QFETCH(int, slot);
        QFETCH(QString, after);
        QVector<typMeisai> v;
        for (int i = 0; i < lines; ++i) v << line(1, qint16(i + 1));
        BillSlots b = bill(v);
        b[kWholeBillSlot2] = line(5, 1);
        // The last line is marked with quantity 7. In the rows with ten lines it sits in slot 9,
        // so a shift that copied the lines up without emptying the end would leave the 7 behind
        // there.
        b[lines - 1].Kosuu = 7;
        // The last argument is the designation for the slot that comes free. The bill was built
        // with 0, so finding 1 in slot 9 shows that the slot was emptied anew, even with three
        // lines or when an empty slot was removed.
        removeLine(b, slot, 1);
        QCOMPARE(shape(b), after);
        // The shift stops at the last line slot; a whole-bill discount must not be pulled down
        // among the lines.
        QCOMPARE(b[kWholeBillSlot2].DID, qint16(5));
        // The slot left empty at the end takes the empty values.
        QCOMPARE(b[9].Kosuu, qint16(1));
        QCOMPARE(b[9].Simei, 1);
    }

    void merging_data() {
        QTest::addColumn<int>("did");
        QTest::addColumn<int>("sid");
        QTest::addColumn<int>("staff");
        QTest::addColumn<int>("target");
        // Slots: 0 product 5 by staff 1, 1 product 5 by staff 2, 2 service 1 by staff 1.
        QTest::newRow("same staff") << 2 << 5 << 1 << 0;
        // Slot 1 does hold product 5 by staff 2, yet the answer is -1. The first line with the
        // product decides: slot 0 belongs to staff 1, so the search ends there and the product
        // would need a new line.
        QTest::newRow("the first line is another's") << 2 << 5 << 2 << -1;
        QTest::newRow("another product") << 2 << 6 << 1 << -1;
        // The item number alone is not enough: 5 exists under class 2, but not under class 1.
        QTest::newRow("another class") << 1 << 5 << 1 << -1;
    }
    void merging() {
        QFETCH(int, did);
        QFETCH(int, sid);
        QFETCH(int, staff);
        QFETCH(int, target);
        const BillSlots b = bill({line(2, 5, 1), line(2, 5, 2), line(1, 1, 1)});
        QCOMPARE(mergeTarget(b, qint16(did), 1, qint16(sid), qint16(staff)), target);
    }

    void oneMoreUnit_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("1") << 1 << 2;
        QTest::newRow("98") << 98 << 99;
        // The step stops at exactly 99, but a larger typed quantity still grows, as 150 to 151,
        // until 999. A plain cap at 99 would wrongly cut the typed 150 down.
        QTest::newRow("99 stays") << 99 << 99;
        QTest::newRow("typed 150") << 150 << 151;
        QTest::newRow("at the box's limit") << 999 << 999;
    }
    void oneMoreUnit() {
        QFETCH(int, before);
        QFETCH(int, after);
        typMeisai l = line(2, 1);
        l.Kosuu = qint16(before);
        addOneUnit(l);
        QCOMPARE(int(l.Kosuu), after);
    }

    void allocationClass_data() {
        QTest::addColumn<QVector<int>>("classes");
        QTest::addColumn<int>("expected");
        QTest::newRow("none") << QVector<int>{} << 0;
        // Class 3 lines are passed over, so two of class 1 and a discount still give 1. Classes 1
        // and 2 together give 0, the same answer as for no lines at all.
        QTest::newRow("class 1 only") << QVector<int>{1, 1, 3} << 1;
        QTest::newRow("class 2 only") << QVector<int>{2, 3} << 2;
        QTest::newRow("both") << QVector<int>{1, 2} << 0;
        QTest::newRow("discounts only") << QVector<int>{3} << 0;
    }
    void allocationClass() {
        QFETCH(QVector<int>, classes);
        QFETCH(int, expected);
        QVector<typMeisai> v;
        for (int c : classes) v << line(qint16(c), 1);
        BillSlots b = bill(v);
        // If this slot were counted, the rows that expect 1 or 2 could be upset by its class 4.
        b[kWholeBillSlot1] = line(4, 1);  // never counts
        QCOMPARE(allocationClassOf(b), expected);
    }

    void typedQuantities_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("quantity");
        QTest::newRow("1.5") << "1.5" << 2;
        // Ties go to the even number: 1.5 and 2.5 both become 2. Rounding half up would give 3
        // here.
        QTest::newRow("2.5") << "2.5" << 2;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("minus") << "-" << 0;
        QTest::newRow("negative") << "-99" << -99;
        QTest::newRow("three digits") << "999" << 999;
        // The number at the start is taken and the rest ignored, so half-typed text still gives a
        // quantity. A lone minus has no number and gives 0.
        QTest::newRow("leading number") << "12-" << 12;
    }
    void typedQuantities() {
        QFETCH(QString, text);
        QFETCH(int, quantity);
        QCOMPARE(int(typedQuantity(text)), quantity);
    }

    void correctedAmounts_data() {
        QTest::addColumn<QString>("text");
        // Since -1 stands for a refusal in this table, an amount of -1 cannot be tested as a row.
        QTest::addColumn<int>("amount");  // -1 refused
        QTest::newRow("blank") << "  " << 0;
        QTest::newRow("separators") << "1,500" << 1500;
        QTest::newRow("12.5") << "12.5" << 12;
        // Ties go to the even number here too: 12.5 falls to 12 and 13.5 rises to 14.
        QTest::newRow("13.5") << "13.5" << 14;
        QTest::newRow("negative") << "-500" << -500;
        // The limits are uneven: eight digits below zero and nine above. Both ends are accepted,
        // and one step past either is refused and not clamped.
        QTest::newRow("lowest") << "-99999999" << -99999999;
        QTest::newRow("highest") << "999999999" << 999999999;
        QTest::newRow("too high") << "1000000000" << -1;
        QTest::newRow("too low") << "-100000000" << -1;
        // Unlike typedQuantity, a number followed by other characters is refused as a whole;
        // taking the 1 would store an amount nobody meant.
        QTest::newRow("no number") << "1-2" << -1;
    }
    void correctedAmounts() {
        QFETCH(QString, text);
        QFETCH(int, amount);
        const std::optional<qint32> got = correctedAmount(text);
        // The presence is compared first, so a refusal where an amount was expected fails here,
        // and the value below is read only when there is one.
        QCOMPARE(got.has_value(), amount != -1);
        if (got) QCOMPARE(*got, amount);
    }

    // ---- the stored sale ----

    void storedLinesFillTheirSlots() {
        DataFolder folder;
        addStaff({.id = 1, .sei = "田中"});
        // The rows are replaced if their keys are already in the table, so the names compared
        // below are the ones given here.
        gcnDB->exec(
            "INSERT OR REPLACE INTO TblTyuBunrui (TBunrui_DID, TBunrui_TID, TBunrui_Name) VALUES "
            "(1, 1, 'カット'), (2, 1, 'ケア'), (4, 1, '分類１割引'), (5, 1, '分類２割引')");
        addItem({.did = 1, .tid = 1, .sid = 1, .name = "カット", .point = 7});
        addItem({.did = 2, .tid = 1, .sid = 1, .name = "シャンプー"});
        addItem({.did = 4, .tid = 1, .sid = 1, .name = "全体"});
        // Ten lines and both whole-bill discounts, the discounts stored first.
        addSaleLine(
            {.id = 5, .renban = 1, .did = 5, .price = -200, .tax = -10, .staff = 1, .reziRitu = 5});
        addSaleLine({.id = 5,
                     .renban = 2,
                     .did = 4,
                     .price = -300,
                     .tax = -15,
                     .staff = 1,
                     .reziRitu = 10});
        // Odd numbers give class 1 and even ones class 2, and price, quantity and assessment carry
        // the row number. Line slot 0 must therefore hold row 3, with price 1003 and quantity 3,
        // because rows 1 and 2 are discounts.
        for (int k = 3; k <= 12; ++k)
            addSaleLine({.id = 5,
                         .renban = k,
                         .did = k % 2 ? 1 : 2,
                         .price = 1000 + k,
                         .tax = 50,
                         .staff = 1,
                         .quantity = k,
                         .satei = k,
                         .simei = 1});
        // Another shop's line of the same sale ID stays out.
        addSaleLine({.shop = 2, .id = 5, .renban = 1, .did = 1});
        const StoredLines s = loadStoredLines(*gcnDB, 1, 5, 0);
        QCOMPARE(s.lines, 10);
        // The alternating classes show that the lines keep the order of their row numbers and that
        // the two discounts leave no gap in front.
        QCOMPARE(shape(s.bill), QString("1.1 2.1 1.1 2.1 1.1 2.1 1.1 2.1 1.1 2.1"));
        const typMeisai& first = s.bill[0];
        QCOMPARE(first.TyuName, QString("カット"));
        QCOMPARE(first.Name, QString("カット"));
        QCOMPARE(first.Kingaku, 1003);
        QCOMPARE(first.Tax, 50);
        QCOMPARE(first.Kosuu, qint16(3));
        QCOMPARE(first.Satei, 3);
        // No point is given to the sale lines above; the 7 is that of the catalogue item.
        QCOMPARE(first.Point, 7);
        QCOMPARE(first.Simei, 1);
        QCOMPARE(first.TantouSei, QString("田中"));
        // The class picks the slot and not the stored order: class 4 goes to the first whole-bill
        // slot although its row comes after that of class 5.
        QCOMPARE(s.bill[kWholeBillSlot1].DID, qint16(4));
        QCOMPARE(s.bill[kWholeBillSlot1].Kingaku, -300);
        QCOMPARE(s.bill[kWholeBillSlot1].TyuName, QString("分類１割引"));
        QCOMPARE(s.bill[kWholeBillSlot2].DID, qint16(5));
        QCOMPARE(s.bill[kWholeBillSlot2].Tax, -10);
        // The rates are indexed from 1: entry 1 belongs to the class 4 discount, entry 2 to that
        // of class 5.
        QCOMPARE(s.rates[1], qint16(10));
        QCOMPARE(s.rates[2], qint16(5));
    }

    void storedLinesWithoutTheirRows() {
        DataFolder folder;
        // No middle class, no item, no staff row; Null numbers.
        addSaleLine({.id = 5, .did = 1, .tid = 30, .sid = 4, .price = 500, .staff = 42});
        // The plain INSERT names four columns and so leaves quantity, designation and staff unset,
        // which the builder is not used for here.
        gcnDB->exec("INSERT INTO TblUriageMeisai (UMeisai_TenpoCD, UMeisai_ID, UMeisai_Renban, "
                    "UMeisai_DID) VALUES (1, 5, 2, 2)");
        const StoredLines s = loadStoredLines(*gcnDB, 1, 5, 1);
        QCOMPARE(s.lines, 2);
        QCOMPARE(s.bill[0].Kingaku, 500);
        // The staff number is kept although no staff row gives it a name. Dropping it would lose
        // who did the work when the sale is stored again.
        QCOMPARE(s.bill[0].Tantou, qint16(42));
        QVERIFY(s.bill[0].Name.isEmpty() && s.bill[0].TyuName.isEmpty() &&
                s.bill[0].TantouSei.isEmpty());
        QCOMPARE(s.bill[1].DID, qint16(2));
        // A stored Null quantity reads as 0, not as the 1 of an empty slot. The designation
        // likewise becomes 0, although the default passed in is 1.
        QCOMPARE(s.bill[1].Kosuu, qint16(0));
        QCOMPARE(s.bill[1].Simei, 0);
        // The empty slots take the line staff's default designation.
        QCOMPARE(s.bill[2].Simei, 1);
        QCOMPARE(s.rates[1], qint16(0));
    }

    void theSaleRow_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QVariant>("rezi");
        QTest::addColumn<QVariant>("simei");
        QTest::addColumn<int>("designation");  // -1 none
        // While no register staff is recorded, as Null or as 0, the stored designation is not yet
        // a decision, so the default 1 passed to loadStoredSale wins over the stored 0.
        QTest::newRow("never settled") << true << QVariant() << QVariant(0) << 1;
        QTest::newRow("register staff 0") << true << QVariant(0) << QVariant(0) << 1;
        QTest::newRow("settled free") << true << QVariant(3) << QVariant(0) << 0;
        // Once the sale is settled the default no longer applies: a Null designation counts as 0,
        // not as 1.
        QTest::newRow("settled, Null designation") << true << QVariant(3) << QVariant() << 0;
        // Without a sale row there is no designation at all. The test expects an empty optional,
        // written as -1 in this table, and zero amounts.
        QTest::newRow("no sale row") << false << QVariant() << QVariant() << -1;
    }
    void theSaleRow() {
        QFETCH(bool, exists);
        QFETCH(QVariant, rezi);
        QFETCH(QVariant, simei);
        QFETCH(int, designation);
        DataFolder folder;
        if (exists)
            addSale({.id = 5,
                     .rezi = rezi.isNull() ? std::nullopt : std::optional<int>(rezi.toInt()),
                     .simei = simei.isNull() ? std::nullopt : std::optional<int>(simei.toInt()),
                     .card = 1200,
                     .cash = 3000.5});
        const StoredSale s = loadStoredSale(*gcnDB, 1, 5, 1);
        QCOMPARE(s.found, exists);
        QCOMPARE(s.card, exists ? 1200 : 0);
        // The cash of 3000.5 must come back as 3000 whole yen; rounding half up would give 3001.
        QCOMPARE(s.cash, exists ? 3000 : 0);
        QCOMPARE(s.simei.has_value(), designation >= 0);
        if (s.simei) QCOMPARE(int(*s.simei), designation);
    }

    void theWorkAllocationsHoldTheSalesOwn() {
        DataFolder folder;
        addAllocation({.sale = 5, .moto = 2, .saki = 0, .kingaku = -100, .tax = -5});
        addAllocation({.sale = 6, .moto = 1, .saki = 0});
        addAllocation({.shop = 2, .sale = 5, .moto = 1, .saki = 0});
        addAllocation({.sale = 9, .moto = 3, .saki = 1, .work = true});  // a visit before
        // The work table is emptied whole and not just for this sale: the row of sale 9 must be
        // gone too. From the stored allocations, those of another sale or another shop are not
        // copied.
        loadWorkAllocations(*gcnDB, 1, 5);
        // The query has no WHERE, so a leftover or surplus row would show in the text and fail the
        // comparison.
        QCOMPARE(
            gcnDB
                ->scalar("SELECT GROUP_CONCAT(Nebiki_TenpoCD || ':' || Nebiki_UriageID || ':' "
                         "|| Nebiki_MotoMID || ':' || Nebiki_SakiMID || ':' || Nebiki_DaiID || "
                         "':' || Nebiki_Kingaku || ':' || Nebiki_Tax) FROM WrkNebikiWariate")
                .toString(),
            QString("1:5:2:0:1:-100:-5"));
        // Both writes in one transaction: a failure of either leaves the work table as it was.
        gcnDB->exec("DELETE FROM WrkNebikiWariate");
        // The old row is put back so that the starting state differs from an emptied table. A
        // DELETE that stayed in force after a failed INSERT would then show in the dump.
        addAllocation({.sale = 9, .moto = 3, .saki = 1, .work = true});
        const QString start = databaseDump(*gcnDB);
        const int writes = sweepStatementFaults(
            [] {
                try {
                    // An injected fault surfaces as a DbError. It is swallowed because the check
                    // is on what the database holds afterwards, not on the exception.
                    loadWorkAllocations(*gcnDB, 1, 5);
                } catch (const DbError&) {
                }
            },
            [&](int) { QCOMPARE(databaseDump(*gcnDB), start); });
        // The count pins the number of statements, so an added or removed one fails here and this
        // number has to change with it.
        QCOMPARE(writes, 4);  // BEGIN, DELETE, INSERT, COMMIT
    }

    void theDefaultsAndTheMainStaff() {
        DataFolder folder;
        // The two defaults get different values, 1 and Null, so mixing up the columns would be
        // noticed. Null reads as 0.
        gcnDB->exec("UPDATE TblSystem SET System_UriageSimei = 1, System_UMeisaiSimei = NULL");
        const SimeiDefaults d = loadSimeiDefaults(*gcnDB);
        QCOMPARE(d.sale, qint16(1));
        QCOMPARE(d.line, qint16(0));
        addCustomer({.id = 7, .tantou = 3});
        addCustomer({.id = 8});
        // Customer 8 has a row but no main staff. The result must be an empty optional, as for a
        // missing row, and not staff 0.
        gcnDB->exec("UPDATE TblUser SET User_Tantou = NULL WHERE User_ID = 8");
        QCOMPARE(customerMainStaff(*gcnDB, 1, 7), std::optional<qint16>(3));
        QCOMPARE(customerMainStaff(*gcnDB, 1, 8), std::nullopt);
        QCOMPARE(customerMainStaff(*gcnDB, 1, 0), std::nullopt);  // no row for a walk-in
        // Customer numbers belong to a shop: number 7 of shop 1 must not be found through shop 2.
        QCOMPARE(customerMainStaff(*gcnDB, 2, 7), std::nullopt);
    }
};

// The test runs without an application object. The include after it brings in the moc output,
// which a Q_OBJECT class defined in a source file needs in order to link.
QTEST_APPLESS_MAIN(TestBillLines)
#include "tst_billlines.moc"
