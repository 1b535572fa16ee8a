// The kana search and the member-number rules behind the pickers, as plain functions.
#include "common/globals.h"
#include "data/connection.h"
#include "pickers/kanasearch.h"
#include "pickers/memberlookup.h"
#include "support/rulesupport.h"

#include <QTest>

namespace {
// Inserts one customer through the global gcnDB, so a test must have its DataFolder in place
// before calling this. A name or telephone left out goes in as an empty QVariant rather than an
// empty string.
void add(int shop, int id, const QString& kana, const QVariant& name = {},
         const QVariant& tel = {}) {
    gcnDB->exec("INSERT INTO TblUser (User_TenpoCD, User_ID, User_Kana, User_Name, User_Tel) "
                "VALUES (?, ?, ?, ?, ?)",
                {shop, id, kana, name, tel});
}

// Keeps the order in which the search returned the rows, so comparing the result with a
// QStringList checks the order as well as the selection.
QStringList ids(const CustomerHits& h) {
    QStringList out;
    for (const CustomerHit& c : h.rows) out << QString::number(c.id);
    return out;
}
}  // namespace

// The searches run against rows that each test puts in TblUser itself, while the typed-number
// rules need no database. Every table of cases also covers what must not be found: rows of shop 2,
// and member number 0.
class KanaSearchTest : public QObject {
    Q_OBJECT
private slots:
    // Half-width kana write the voiced mark as a character of its own, so ｶ is a true beginning of
    // ｶﾞｸ. The first case leaves out 12 (another shop) and 0 (no member number), although both
    // readings begin with ｶ. Equal readings fall back to the member number, which puts 2 before 3.
    void findsTheReadingsThatBeginWithTheKey_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("found");
        // Readings: 1 ｶﾜ, 2 ｶﾞｸ, 3 ｶﾞｸ (same reading, later number), 4 ﾊﾟﾝ, 5 ﾊﾅ, 6 ABE,
        // 7 ｶ%ﾀ, 8 ｶ_ﾀ, 9 ｶ\ﾀ, 10 ｶｷﾀ, 11 ｵ'ﾆ, 12 of another shop ｶﾜ, 0 ｶ (no member number).
        // In the database's order of the readings: %, the backslash and _ before kana, ﾞ after ﾜ.
        QTest::newRow("kana: also the voiced")
            << "ｶ" << QStringList{"7", "9", "8", "10", "1", "2", "3"};
        QTest::newRow("with the voiced mark") << "ｶﾞ" << QStringList{"2", "3"};
        QTest::newRow("semi-voiced") << "ﾊﾟ" << QStringList{"4"};
        // The mark ﾟ (U+FF9F) sorts after ﾅ (U+FF85), so ﾊﾅ comes before ﾊﾟﾝ and 5 before 4.
        QTest::newRow("base of the semi-voiced") << "ﾊ" << QStringList{"5", "4"};
        QTest::newRow("letters") << "AB" << QStringList{"6"};
        QTest::newRow("letters, either case") << "ab" << QStringList{"6"};
        // Taken as a LIKE wildcard, the % would bring back all seven readings of the first case
        // instead of the single one that contains it.
        QTest::newRow("a typed % is no wildcard") << "ｶ%" << QStringList{"7"};
        QTest::newRow("a typed _ is no wildcard") << "ｶ_" << QStringList{"8"};
        // The C++ literal holds one backslash, the same single character as in the reading of
        // member 9.
        QTest::newRow("a typed \\ is itself") << "ｶ\\" << QStringList{"9"};
        // Pasted unescaped into the SQL text, this key would end the string literal early.
        QTest::newRow("an apostrophe") << "ｵ'" << QStringList{"11"};
        QTest::newRow("nobody") << "ﾝ" << QStringList{};
        // Every reading begins with the empty string, so this result needs a rule of its own and
        // doesn't follow from prefix matching.
        QTest::newRow("the empty key lists nobody") << "" << QStringList{};
    }
    void findsTheReadingsThatBeginWithTheKey() {
        // Runs once for each data row, so the customers are built anew for every key.
        DataFolder folder;
        add(1, 1, "ｶﾜ");
        // Member 3 goes in before member 2 with the same reading, so the expected order 2, 3 can't
        // come from the order of insertion.
        add(1, 3, "ｶﾞｸ");
        add(1, 2, "ｶﾞｸ");
        add(1, 4, "ﾊﾟﾝ");
        add(1, 5, "ﾊﾅ");
        add(1, 6, "ABE");
        add(1, 7, "ｶ%ﾀ");
        add(1, 8, "ｶ_ﾀ");
        add(1, 9, "ｶ\\ﾀ");
        add(1, 10, "ｶｷﾀ");
        add(1, 11, "ｵ'ﾆ");
        add(2, 12, "ｶﾜ");
        add(1, 0, "ｶ");
        QFETCH(QString, key);
        const CustomerHits h = searchKana(*gcnDB, 1, key);
        QTEST(ids(h), "found");
        // The widest key finds seven readings, well under the limit, so more must stay false for
        // every key.
        QVERIFY(!h.more);
    }

    void fortyAndWhetherThereAreMore() {
        DataFolder folder;
        // 41 readings ｻｱ.. in the reverse order of their member numbers 101..141.
        for (int i = 1; i <= 41; ++i) add(1, 100 + i, QString("ｻ") + QChar(u'ｱ' + 41 - i));
        // Member 101 gets the last reading (ｱ + 40) and member 141 the first (ｱ + 0). Sorted by
        // reading the list runs 141, 140, and so on; its fortieth entry is 102, and 101 is the one
        // cut off.
        CustomerHits h = searchKana(*gcnDB, 1, "ｻ");
        QCOMPARE(h.rows.size(), kResultCells);
        QCOMPARE(h.rows.first().id, 141);
        QCOMPARE(h.rows.last().id, 102);
        QVERIFY(h.more);
        // Takes away the forty-first match. A list that is exactly full must not claim that there
        // are more.
        gcnDB->exec("DELETE FROM TblUser WHERE User_ID = 101");
        h = searchKana(*gcnDB, 1, "ｻ");
        QCOMPARE(h.rows.size(), kResultCells);
        QVERIFY(!h.more);
    }

    void oneHitWithItsNameAndTelephone() {
        DataFolder folder;
        add(1, 7, "ﾀﾅｶ", "田中", "03-1234");
        add(1, 8, "ﾀﾆ", QVariant(), QVariant());
        const CustomerHits h = searchKana(*gcnDB, 1, "ﾀﾅ");
        QCOMPARE(h.rows.size(), 1);
        QCOMPARE(h.rows[0].name, QString("田中"));
        QCOMPARE(h.rows[0].tel, QString("03-1234"));
        const CustomerHits nulls = searchKana(*gcnDB, 1, "ﾀﾆ");
        // QString's comparison treats null and empty as equal, so this only requires that a NULL
        // column comes back without text.
        QCOMPARE(nulls.rows[0].name, QString());
        QCOMPARE(nulls.rows[0].tel, QString());
    }

    // The column uses -1 for an empty optional, which can't clash with a real result because the
    // accepted values here run from 0 to 999999999.
    void typedMemberNumbers_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("number");  // -1: none
        // No input counts as number 0 and not as an invalid entry, the same answer as a typed 0.
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("leading zeros") << "007" << 7;
        QTest::newRow("the highest") << "999999999" << 999999999;
        // 1000000000 would still fit in a qint32, so it is refused for having more than nine
        // digits and not for overflowing.
        QTest::newRow("ten digits") << "1000000000" << -1;
        // The typed digits are counted, zeros included: the value is only 7, but ten characters
        // are too many.
        QTest::newRow("ten digits, zeros first") << "0000000007" << -1;
        QTest::newRow("beyond 32 bits") << "99999999999999999999" << -1;
    }
    void typedMemberNumbers() {
        QFETCH(QString, typed);
        const std::optional<qint32> n = typedMemberNumber(typed);
        QTEST(n ? int(*n) : -1, "number");
    }

    // The order is that of text, not of numbers: 1000 comes before 101 because their third
    // characters compare as 0 < 1, and 2 is no match for 1 at all.
    void memberNumbersByTheirBeginning_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        // Members 1, 10, 100, 1000, 101, 11, 2, 57; 0 (no member number); 13 of another shop.
        QTest::newRow("in text order") << "1" << QStringList{"1", "10", "100", "1000", "101", "11"};
        QTest::newRow("narrower") << "10" << QStringList{"10", "100", "1000", "101"};
        QTest::newRow("the number in full") << "57" << QStringList{"57"};
        // Matched as text: a leading zero begins no member number.
        QTest::newRow("a leading zero") << "01" << QStringList{};
        QTest::newRow("leading zeros") << "0010" << QStringList{};
        // A row with number 0 does exist in this shop, but 0 means no member number and must not
        // be offered.
        QTest::newRow("zero alone") << "0" << QStringList{};
        QTest::newRow("letters") << "1a" << QStringList{};
        QTest::newRow("a typed % is no wildcard") << "%" << QStringList{};
        QTest::newRow("a typed _ is no wildcard") << "1_" << QStringList{};
        // The input is not trimmed, so a leading blank prevents a match.
        QTest::newRow("a blank") << " 1" << QStringList{};
        // Unicode classes this character as a digit too, so a check with QChar::isDigit would let
        // it through.
        QTest::newRow("full-width digits") << "１" << QStringList{};
        QTest::newRow("ten digits") << "1000000000" << QStringList{};
        QTest::newRow("fifteen digits") << "999999999999999" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void memberNumbersByTheirBeginning() {
        DataFolder folder;
        // Inserted neither in text order nor in numeric order, so the expected lists show that the
        // search does the sorting.
        for (int id : {57, 2, 11, 101, 1000, 100, 10, 1, 0}) add(1, id, "ｱ");
        add(2, 13, "ｱ");
        QFETCH(QString, typed);
        const CustomerHits h = searchMemberNumber(*gcnDB, 1, typed);
        QTEST(ids(h), "found");
        QVERIFY(!h.more);
    }

    void memberNumbersFortyAtMost() {
        DataFolder folder;
        // Members 500 to 540 are 41 rows that all begin with 5, one more than the list holds.
        for (int i = 0; i < 41; ++i) add(1, 500 + i, "ｱ", QString("客%1").arg(i), "03");
        CustomerHits h = searchMemberNumber(*gcnDB, 1, "5");
        QCOMPARE(h.rows.size(), kResultCells);
        QCOMPARE(h.rows.first().id, 500);
        QCOMPARE(h.rows.first().name, QString("客0"));
        QCOMPARE(h.rows.first().tel, QString("03"));
        QCOMPARE(h.rows.last().id, 539);
        QVERIFY(h.more);
        // One more digit reaches member 540, the very row that the limit cut from the wider
        // search.
        h = searchMemberNumber(*gcnDB, 1, "54");
        QCOMPARE(ids(h), QStringList{"540"});
    }

    // Tells two outcomes apart: nullopt when the shop has no such member, and an empty string when
    // the member exists without a name. Member 8 is real but belongs to shop 2, so shop 1 gets
    // nullopt.
    void memberNameOfTheShopOnly() {
        DataFolder folder;
        add(1, 7, "ｱ", "青木");
        add(2, 8, "ｲ", "井上");
        add(1, 9, "ｳ", QVariant());
        QCOMPARE(memberName(*gcnDB, 1, 7), std::optional<QString>("青木"));
        QCOMPARE(memberName(*gcnDB, 1, 8), std::nullopt);
        QCOMPARE(memberName(*gcnDB, 1, 9), std::optional<QString>(""));
        QCOMPARE(memberName(*gcnDB, 1, 0), std::nullopt);
    }
};

QTEST_APPLESS_MAIN(KanaSearchTest)
#include "tst_kanasearch.moc"
