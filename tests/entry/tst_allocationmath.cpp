// The arithmetic of the allocation screens: the tax of an amount, the share a rate
// gives, a share shown as a rate, the pad's digit limit and the number texts.
#include "common/money.h"
#include "entry/allocationmath.h"

#include <QTest>

namespace {
// A tax rate in percent, a rounding unit in yen and a mode.
ShopRounding settings(int percent, int unit, int mode) {
    // The rate is held in hundredths of a percent, so 8 becomes 800. The percent is widened to 64
    // bits before it is multiplied, and the unit in yen is passed on as its code from
    // hasuuKetaCode.
    return {qint64(percent) * 100, hasuuKetaCode(unit), qint16(mode)};
}
}  // namespace

// Apart from the last two tests, a function ending in _data fills the table for the test of the
// same name, which runs once per row. A new column must be added to the table and, in the same
// order, to its rows.
class TestAllocationMath : public QObject {
    Q_OBJECT
private slots:
    void taxOfAnAmount_data() {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint64>("tax");
        // 5 % of -1234 is -61.7. Truncating drops the fraction towards zero and gives -61.
        QTest::newRow("5 %, truncated") << 5 << 1 << 0 << qint64(-1234) << qint64(-61);
        QTest::newRow("5 %, half up") << 5 << 1 << 1 << qint64(-1234) << qint64(-62);
        // Rounding up works on the size of the number and not on its sign: -61.7 goes to -62, away
        // from zero.
        QTest::newRow("5 %, up") << 5 << 1 << 2 << qint64(-1234) << qint64(-62);
        // 8 % held exactly: no yen lost below the boundary of a binary fraction.
        QTest::newRow("8 %, 27,975") << 8 << 1 << 0 << qint64(-27975) << qint64(-2238);
        QTest::newRow("8 %, 30,000") << 8 << 1 << 0 << qint64(-30000) << qint64(-2400);
        // Even the mode that rounds up must not make a yen of tax out of nothing.
        QTest::newRow("nothing") << 5 << 1 << 2 << qint64(0) << qint64(0);
    }
    void taxOfAnAmount() {
        QFETCH(int, percent);
        QFETCH(int, unit);
        QFETCH(int, mode);
        QFETCH(qint64, amount);
        QTEST(allocationTax(amount, settings(percent, unit, mode)), "tax");
    }

    void shareOfARate_data() {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint64>("tax");
        QTest::addColumn<qint64>("rate");
        QTest::addColumn<qint64>("share");
        QTest::addColumn<qint64>("shareTax");
        QTest::newRow("-10 %") << 5 << 1 << 1 << qint64(1000) << qint64(50) << qint64(-10)
                               << qint64(-100) << qint64(-5);
        // The exact tax is -16.5, a tie. Half up takes it away from zero to -17, while the
        // truncating row below stops at -16.
        QTest::newRow("-33 %, half up") << 5 << 1 << 1 << qint64(1000) << qint64(50) << qint64(-33)
                                        << qint64(-330) << qint64(-17);
        QTest::newRow("-33 %, truncated") << 5 << 1 << 0 << qint64(1000) << qint64(50)
                                          << qint64(-33) << qint64(-330) << qint64(-16);
        // 15 % of 980 is 147 and the exact tax 7.35, so truncating and half up agree on -7 and
        // rounding up alone gives -8.
        QTest::newRow("-15 %, truncated") << 5 << 1 << 0 << qint64(980) << qint64(49) << qint64(-15)
                                          << qint64(-147) << qint64(-7);
        QTest::newRow("-15 %, half up") << 5 << 1 << 1 << qint64(980) << qint64(49) << qint64(-15)
                                        << qint64(-147) << qint64(-7);
        QTest::newRow("-15 %, up") << 5 << 1 << 2 << qint64(980) << qint64(49) << qint64(-15)
                                   << qint64(-147) << qint64(-8);
        // The tax is rounded to the unit as well: -5 becomes -10.
        QTest::newRow("unit 10") << 5 << 10 << 1 << qint64(1000) << qint64(50) << qint64(-10)
                                 << qint64(-100) << qint64(-10);
        // At -100 % the share must cancel the line to the yen, its amount and its tax, with no
        // remainder left by rounding.
        QTest::newRow("8 %, the whole line") << 8 << 1 << 0 << qint64(28000) << qint64(2240)
                                             << qint64(-100) << qint64(-28000) << qint64(-2240);
        QTest::newRow("a line of nothing")
            << 5 << 1 << 2 << qint64(0) << qint64(0) << qint64(-50) << qint64(0) << qint64(0);
    }
    void shareOfARate() {
        QFETCH(int, percent);
        QFETCH(int, unit);
        QFETCH(int, mode);
        QFETCH(qint64, amount);
        QFETCH(qint64, tax);
        QFETCH(qint64, rate);
        QFETCH(qint64, share);
        QFETCH(qint64, shareTax);
        // The rate is signed and in whole percent, so a discount of 10 % goes in as -10 and its
        // share and tax come back negative.
        const AllocationShare s = rateShare(amount, tax, rate, settings(percent, unit, mode));
        QCOMPARE(s.amount, share);
        QCOMPARE(s.tax, shareTax);
    }

    void aShareShownAsARate_data() {
        QTest::addColumn<qint64>("line");
        QTest::addColumn<qint64>("share");
        QTest::addColumn<qint64>("rate");
        QTest::newRow("-33.3 %") << qint64(1050) << qint64(-350) << qint64(-33);
        // The rate is not held at -100: -1995 over 1050 is exactly -190 %.
        QTest::newRow("more than the line") << qint64(1050) << qint64(-1995) << qint64(-190);
        // -1 of 200 is -0.5 %, which must show as -1 and not vanish as 0.
        QTest::newRow("a half, away from zero") << qint64(200) << qint64(-1) << qint64(-1);
        // A line of 0 has no rate to divide out, so the answer is 0 whatever the share.
        QTest::newRow("a line of nothing") << qint64(0) << qint64(-5) << qint64(0);
    }
    void aShareShownAsARate() {
        QFETCH(qint64, line);
        QFETCH(qint64, share);
        QTEST(shareAsRate(line, share), "rate");
    }

    // The digit goes on the right, as value times 10 plus digit. A result above the limit is
    // refused as nullopt and not cut down to it: 10 and 0 give 100, but 10 and 1 would give 101.
    void digitsStopAtTheLimit() {
        QCOMPARE(appendDigit(10, 0, kRateFieldMax), std::optional<qint64>(100));
        QCOMPARE(appendDigit(10, 1, kRateFieldMax), std::nullopt);
        QCOMPARE(appendDigit(25, 0, kRateFieldMax), std::nullopt);
        QCOMPARE(appendDigit(99'999'999, 9, kAmountFieldMax), std::optional<qint64>(999'999'999));
        // The result would be 9,999,999,990, which no longer fits 32 bits; the arithmetic has to
        // be 64 bits wide to see that it is over the limit.
        QCOMPARE(appendDigit(999'999'999, 0, kAmountFieldMax), std::nullopt);
        // A zero typed on zero is accepted and stays 0. It is not a refusal, so callers must tell
        // 0 from nullopt.
        QCOMPARE(appendDigit(0, 0, kAmountFieldMax), std::optional<qint64>(0));
    }

    void numberTexts() {
        QCOMPARE(fieldNumber("-1,234"), qint64(-1234));
        // Blank text reads as 0, and the forms below turn 0 back into empty text, so an empty
        // field and a zero are the same thing here.
        QCOMPARE(fieldNumber(" "), qint64(0));
        QCOMPARE(rateNumber("-10%"), qint64(-10));
        QCOMPARE(rateNumber("0%"), qint64(0));
        QCOMPARE(rateNumber(""), qint64(0));
        QCOMPARE(hashForm(0), QString());
        QCOMPARE(hashForm(-1234), QString("-1,234"));
        QCOMPARE(plainForm(-1234), QString("-1234"));
        QCOMPARE(plainForm(0), QString());
        QCOMPARE(rateForm(-25), QString("-25%"));
        QCOMPARE(rateForm(0), QString());
    }
};

QTEST_APPLESS_MAIN(TestAllocationMath)
#include "tst_allocationmath.moc"
