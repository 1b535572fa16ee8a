// The register's arithmetic as plain functions: amount labels read back, the texts
// the keypad's keys give each kind of field, the change, the whole-bill discount of
// a class with the shop's rounding, and the register's time of day.
#include "register/payment.h"

#include <QTest>
#include <QTime>

// Checks the register's amount functions from tables of inputs and expected results, without a
// window or a database. The keypad table sends its keys through three functions, for typing,
// adding a denomination and deleting. The discount table builds a twelve-slot bill with line() and
// passes the base from classBase() on to classDiscount(). Amounts are whole yen, with the tax kept
// apart from the price. The metatype declaration lets AmountField be a column of a test table.
Q_DECLARE_METATYPE(AmountField)

namespace {
// Price and tax are for one piece; classBase() multiplies the price by the quantity.
typMeisai line(qint16 did, const QString& name, qint32 price, qint32 tax, qint16 quantity = 1) {
    typMeisai m;
    m.DID = did;
    m.Name = name;
    m.Kingaku = price;
    m.Tax = tax;
    m.Kosuu = quantity;
    return m;
}
}  // namespace

class TestPayment : public QObject {
    Q_OBJECT
private slots:
    void readsAmountLabels_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("amount");
        QTest::newRow("blank") << "  " << qint64(0);
        QTest::newRow("yen mark") << "¥12,962" << qint64(12962);
        QTest::newRow("backslash") << "\\1,000" << qint64(1000);
        // Separators are dropped wherever they stand; the grouping is not checked.
        QTest::newRow("misplaced separator") << "12,34" << qint64(1234);
        QTest::newRow("negative") << "-2,345" << qint64(-2345);
        QTest::newRow("leading zeros") << "05" << qint64(5);
        QTest::newRow("no number") << "abc" << qint64(0);
        // Larger than an unsigned 32-bit number holds (4,294,967,295), so the reading has to be
        // done in 64 bits.
        QTest::newRow("beyond 32 bits") << "¥9,876,543,210" << qint64(9876543210);
    }
    void readsAmountLabels() {
        QFETCH(QString, text);
        QFETCH(qint64, amount);
        QCOMPARE(labelAmount(text), amount);
    }

    // One key on a field's text: a digit string types, "+n" a denomination, "<" is ←.
    void keysOnFields_data() {
        QTest::addColumn<AmountField>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("after");
        using F = AmountField;
        QTest::newRow("tendered digit") << F::Tendered << "999,999"
                                        << "9"
                                        << "9,999,999";
        // Seven digits are full for a single digit, yet "00" and "000" may take the field to
        // eight, as the next two rows show.
        QTest::newRow("tendered full") << F::Tendered << "9,999,999"
                                       << "9"
                                       << "9,999,999";
        QTest::newRow("tendered 00 past 7 digits") << F::Tendered << "999,999"
                                                   << "00"
                                                   << "99,999,900";
        QTest::newRow("tendered 000") << F::Tendered << "99,999"
                                      << "000"
                                      << "99,999,000";
        // A key is taken whole or not at all: "000" on six digits would make nine, so the text
        // stays, while on five digits it made eight.
        QTest::newRow("tendered 000 too long") << F::Tendered << "999,999"
                                               << "000"
                                               << "999,999";
        QTest::newRow("card keeps a leading zero") << F::Card << "0"
                                                   << "5"
                                                   << "05";
        // The leading zero survives only until the next key: "0" and "5" give "05", then "0" gives
        // "50".
        QTest::newRow("card drops it after a zero") << F::Card << "05"
                                                    << "0"
                                                    << "50";
        QTest::newRow("card nine digits") << F::Card << "123456789"
                                          << "1"
                                          << "123456789";
        // "00" would make ten digits. It is refused outright rather than cut to one zero that
        // would still fit.
        QTest::newRow("card 00 on eight") << F::Card << "12345678"
                                          << "00"
                                          << "12345678";
        QTest::newRow("discount tax as typed") << F::DiscountTax << "0"
                                               << "5"
                                               << "05";
        // Here a lone zero is replaced by the digit, where the card and discount tax fields keep
        // it in front.
        QTest::newRow("discount amount plain") << F::DiscountAmount << "0"
                                               << "5"
                                               << "5";
        // A denomination is added to the value, not appended to the text: 10,000 + 5,000 = 15,000.
        // The tendered field groups the result, the card field below leaves it plain.
        QTest::newRow("denomination tendered") << F::Tendered << "10,000"
                                               << "+5000"
                                               << "15,000";
        QTest::newRow("denomination card") << F::Card << "1000"
                                           << "+10000"
                                           << "11000";
        // The sum 123456790 would still have nine digits, yet nothing changes: the text was
        // already full.
        QTest::newRow("denomination too long") << F::Card << "123456789"
                                               << "+1"
                                               << "123456789";
        // Deleting in the tendered field groups the rest again, giving "1,234".
        QTest::newRow("back tendered") << F::Tendered << "12,345"
                                       << "<"
                                       << "1,234";
        QTest::newRow("back tendered one digit") << F::Tendered << "5"
                                                 << "<"
                                                 << "";
        // The card field just loses its last character, so the separator stays where it was;
        // labelAmount() would still read "12,34" as 1234.
        QTest::newRow("back card as shown") << F::Card << "12,345"
                                            << "<"
                                            << "12,34";
        // The discount amount falls back to "0", where the tendered field becomes blank.
        QTest::newRow("back discount amount") << F::DiscountAmount << "7"
                                              << "<"
                                              << "0";
        QTest::newRow("back empty") << F::DiscountTax << ""
                                    << "<"
                                    << "";
    }
    void keysOnFields() {
        QFETCH(AmountField, field);
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, after);
        QString got;
        // The marks belong to this table alone: "+" is cut off before the number is read, and a
        // string such as "00" reaches typedText() as one key.
        if (key == "<")
            got = backText(field, text);
        else if (key.startsWith('+'))
            got = addedText(field, text, key.mid(1).toLongLong());
        else
            got = typedText(field, text, key);
        QCOMPARE(got, after);
    }

    void change() {
        // The cash part takes the place of the total when there is one: 10,000 - 3,000 = 7,000,
        // and 12,962 plays no part.
        QCOMPARE(changeOf(10000, "3,000", 12962), qint64(7000));
        // 10,000 - 12,345 stays negative; a shortfall is not cut to 0.
        QCOMPARE(changeOf(10000, "", 12345), qint64(-2345));  // a blank cash part is the total
    }

    // Class lines of 8,000 and 2 x 2,172 (base 12,344) at 5 % tax.
    void classDiscounts_data() {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint64>("tax");
        // 10 % of 12,344 is 1,234.4, rounded to 1,234; 5 % of that is 61.7, rounded to 62.
        QTest::newRow("1 yen, half up") << 10 << -1 << 1 << qint64(1234) << qint64(62);
        // Codes -1, 1 and 3 round to 1, 10 and 1,000 yen. Discount and tax are rounded alike:
        // 1,234.4 becomes 1,230 and its tax of about 61.5 becomes 60.
        QTest::newRow("10 yen, half up") << 10 << 1 << 1 << qint64(1230) << qint64(60);
        // Mode 2 rounds up and mode 0 down, so 1,234.4 becomes 1,235 here and stays 1,234 in the
        // next row, with tax 62 and 61.
        QTest::newRow("1 yen, up") << 10 << -1 << 2 << qint64(1235) << qint64(62);
        QTest::newRow("1 yen, down") << 10 << -1 << 0 << qint64(1234) << qint64(61);
        // The tax of about 50 is less than half of 1,000 and vanishes.
        QTest::newRow("1000 yen, half up") << 10 << 3 << 1 << qint64(1000) << qint64(0);
        QTest::newRow("rate 0") << 0 << -1 << 1 << qint64(0) << qint64(0);
        // 99 % of 12,344 is 12,220.56, so 12,221; its tax of about 611.05 gives 611.
        QTest::newRow("rate 99") << 99 << -1 << 1 << qint64(12221) << qint64(611);
    }
    void classDiscounts() {
        QFETCH(int, rate);
        QFETCH(int, code);
        QFETCH(int, mode);
        QFETCH(qint64, amount);
        QFETCH(qint64, tax);
        std::array<typMeisai, 12> bill{};
        bill[0] = line(1, "カット", 8000, 400);
        bill[1] = line(1, "カラー", 2172, 109, 2);
        // Lines of other classes, and the discount item after this one, must stay out of the base:
        // 8,000 + 2 × 2,172 = 12,344.
        bill[2] = line(2, "シャンプー", 1500, 75);
        bill[3] = line(3, "会員割引", -500, -25);
        QCOMPARE(classBase(bill, 1), qint64(12344));
        // The parentheses around the expected value keep the comma in its braces from splitting
        // the macro's arguments.
        QCOMPARE(classDiscount(classBase(bill, 1), rate, 500, qint16(code), qint16(mode)),
                 (WholeBillDiscount{amount, tax}));
    }

    void classBaseIn64Bits() {
        std::array<typMeisai, 12> bill{};
        // 999,999,999 × 999 = 998,999,999,001, far beyond 32 bits. The expected value is widened
        // before it is multiplied, for the same reason.
        bill[0] = line(2, "在庫", 999999999, 0, 999);
        QCOMPARE(classBase(bill, 2), qint64(999999999) * 999);
    }

    void wholeBillLine() {
        typMeisai m;
        // Set before both calls, so that the last check can tell whether either of them touched
        // it.
        m.Simei = 1;
        // Class 2 is stored under DID 5, not 2, which keeps the line out of the base of class 2.
        // Amount and tax go in positive and are stored negative.
        setWholeBillLine(m, 2, "10", 150, 8);
        QCOMPARE(m.Name, QString("分類２:10%割引"));
        QCOMPARE(m.TyuName, QString("分類２割引"));
        QCOMPARE(m.DID, qint16(5));
        QCOMPARE(m.Kingaku, -150);
        QCOMPARE(m.Tax, -8);
        clearWholeBillLine(m);
        QCOMPARE(m.DID, qint16(0));
        // A cleared line goes back to a quantity of 1, not 0.
        QCOMPARE(m.Kosuu, qint16(1));
        QCOMPARE(m.Simei, 1);  // the designation is not the register's
    }

    void times_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("amPm");
        QTest::addColumn<QString>("text");
        QTest::newRow("24 h") << QTime(14, 5) << false << "14時5分";
        QTest::newRow("afternoon") << QTime(14, 5) << true << "午後2時5分";
        // On the 12-hour clock both midnight and noon read 12, never 0, and minutes are written
        // without a leading zero.
        QTest::newRow("midnight") << QTime(0, 5) << true << "午前12時5分";
        QTest::newRow("noon") << QTime(12, 30) << true << "午後12時30分";
    }
    void times() {
        QFETCH(QTime, time);
        QFETCH(bool, amPm);
        QFETCH(QString, text);
        QCOMPARE(registerTime(time, amPm), text);
    }
};

QTEST_APPLESS_MAIN(TestPayment)
#include "tst_payment.moc"
