// The shop's rounding rule and the tax and points of a price.
#include "common/money.h"

#include <QTest>

namespace {
// A decimal text as an exact fixed amount ("-50.05" -> -500500).
Fixed4 fx(const char* text) {
    // The sign is taken off first and put back at the end, because the whole part of "-0.3" is 0
    // and could not carry it. For "-50.05" the whole part gives 50 and the fraction "05" is filled
    // up to "0500", so 50 * 10000 + 500 = 500500, then negated.
    QString s = QString::fromLatin1(text);
    const bool neg = s.startsWith(QLatin1Char('-'));
    if (neg) s.remove(0, 1);
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? s : s.left(dot);
    QString frac = dot < 0 ? QString() : s.mid(dot + 1);
    // Filling up on the right makes "5" mean 5000 ten-thousandths and not 5. Digits past the
    // fourth are cut, not rounded.
    frac = (frac + QStringLiteral("0000")).left(4);
    const Fixed4 v = whole.toLongLong() * kFixedOne + frac.toLongLong();
    return neg ? -v : v;
}
}  // namespace

// The tests feed tables of amounts to the rounding function, then to the tax and points that
// follow the same shop settings. Expected amounts are written as decimal text and turned into
// exact fixed-point values by fx, so no binary rounding enters the comparison. The rounding mode
// is 0 for down, 1 for half up and 2 for up, and the tax lists are indexed by that number.
class HasuuTest : public QObject {
    Q_OBJECT
private slots:
    void rounding_data() {
        QTest::addColumn<Fixed4>("amount");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("mode");
        QTest::addColumn<Fixed4>("expected");
        struct Row {
            const char* amount;
            int code;
            const char* down;
            const char* halfUp;
            const char* up;
        };
        // Code -1 rounds to whole yen, 1 to tens, 2 to hundreds, 3 to thousands, -2 to the first
        // decimal and -3 to the second. The amount is divided by the unit and only the first
        // decimal of the quotient decides: 1230.9 at tens is 123.09, whose first decimal is 0, so
        // even rounding up gives 1230. Negative amounts mirror positive ones: down goes toward
        // zero, up away from it.
        const Row rows[] = {
            {"52.5", -1, "52", "53", "53"},
            {"50.05", -1, "50", "50", "50"},  // only the first decimal counts, even rounding up
            {"-50.5", -1, "-50", "-51", "-51"},
            {"-0.3", -1, "0", "0", "-1"},
            {"1234", 1, "1230", "1230", "1240"},
            {"1235", 1, "1230", "1240", "1240"},
            {"1230.9", 1, "1230", "1230", "1230"},
            {"99", 0, "90", "100", "100"},  // an unknown unit setting rounds to tens
            {"1250", 2, "1200", "1300", "1300"},
            {"1500", 3, "1000", "2000", "2000"},
            {"1050", 3, "1000", "1000", "1000"},
            {"-1235", 1, "-1230", "-1240", "-1240"},
            {"12.35", -2, "12.3", "12.4", "12.4"},
            {"1.234", -3, "1.23", "1.23", "1.24"},
            {"0", -1, "0", "0", "0"},
        };
        const char* const modes[] = {"down", "half up", "up"};
        for (const Row& r : rows) {
            // The order must stay down, half up, up, since the index is passed on as the mode.
            const char* results[] = {r.down, r.halfUp, r.up};
            for (int mode = 0; mode < 3; ++mode)
                QTest::addRow("%s code %d %s", r.amount, r.code, modes[mode])
                    << fx(r.amount) << r.code << mode << fx(results[mode]);
        }
        // Another mode keeps amount / unit cut after its first decimal.
        QTest::newRow("other mode keeps a decimal") << fx("52.57") << -1 << 7 << fx("52.5");
        QTest::newRow("other mode negative") << fx("-1237") << 1 << 7 << fx("-1237");
        // 1237.9 / 10 is 123.79, cut to 123.7, and times 10 gives 1237.
        QTest::newRow("other mode at tens") << fx("1237.9") << 1 << 3 << fx("1237");
    }
    void rounding() {
        QFETCH(Fixed4, amount);
        QFETCH(int, code);
        QFETCH(int, mode);
        QFETCH(Fixed4, expected);
        QCOMPARE(mfunHasuuSyori(amount, qint16(code), qint16(mode)), expected);
    }

    void unitCodes_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("code");
        QTest::newRow("1 yen") << QVariant(1) << -1;
        QTest::newRow("10 yen") << QVariant(10) << 1;
        QTest::newRow("100 yen") << QVariant(100) << 2;
        QTest::newRow("1000 yen") << QVariant(1000) << 3;
        // An unlisted unit and a null both give code 0, which the rounding table above shows
        // working as tens.
        QTest::newRow("other") << QVariant(5) << 0;
        QTest::newRow("null") << QVariant() << 0;
    }
    void unitCodes() {
        QFETCH(QVariant, stored);
        QFETCH(int, code);
        QCOMPARE(int(hasuuKetaCode(stored)), code);
    }

    void tax_data() {
        QTest::addColumn<qint64>("price");
        QTest::addColumn<QVariant>("rate");
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<qint64>>("byMode");
        QTest::newRow("1050 at 5 %")
            << qint64(1050) << QVariant(5.0) << -1 << QList<qint64>{52, 53, 53};
        QTest::newRow("1001 at 5 %")
            << qint64(1001) << QVariant(5.0) << -1 << QList<qint64>{50, 50, 50};
        QTest::newRow("-1010 at 5 %")
            << qint64(-1010) << QVariant(5.0) << -1 << QList<qint64>{-50, -51, -51};
        // Single precision gives 2,399 here and 2,237 below.
        QTest::newRow("30000 at 8 %")
            << qint64(30000) << QVariant(8.0) << -1 << QList<qint64>{2400, 2400, 2400};
        QTest::newRow("27975 at 8 %")
            << qint64(27975) << QVariant(8.0) << -1 << QList<qint64>{2238, 2238, 2238};
        QTest::newRow("74600 at 3 %")
            << qint64(74600) << QVariant(3.0) << -1 << QList<qint64>{2238, 2238, 2238};
        QTest::newRow("100000000 at 10 %") << qint64(100000000) << QVariant(10.0) << -1
                                           << QList<qint64>{10000000, 10000000, 10000000};
        // The exact tax is 25.25, whose first decimal 2 is too small for half up but enough for
        // rounding up, so the three modes do not agree.
        QTest::newRow("fractional rate 2.5 %")
            << qint64(1010) << QVariant(2.5) << -1 << QList<qint64>{25, 25, 26};
        // The exact tax is 98.72, or 9.872 tens. The first decimal 8 gives 90 when cut and 100 in
        // the other two modes.
        QTest::newRow("8 % to tens")
            << qint64(1234) << QVariant(8.0) << 1 << QList<qint64>{90, 100, 100};
        QTest::newRow("no rate") << qint64(1234) << QVariant() << -1 << QList<qint64>{0, 0, 0};
    }
    void tax() {
        QFETCH(qint64, price);
        QFETCH(QVariant, rate);
        QFETCH(int, code);
        QFETCH(QList<qint64>, byMode);
        for (int mode = 0; mode < 3; ++mode)
            QCOMPARE(itemTax(price, taxRateHundredths(rate), qint16(code), qint16(mode)),
                     byMode[mode]);
    }

    // The rate is held as whole hundredths of a percent, so 8 % is 800 and the tax can be worked
    // out in integers: 30000 * 800 / 10000 = 2400 exactly. A null rate counts as 0.
    void rateAsHundredths() {
        QCOMPARE(taxRateHundredths(QVariant(8.0)), qint64(800));
        QCOMPARE(taxRateHundredths(QVariant(0.1)), qint64(10));
        QCOMPARE(taxRateHundredths(QVariant(2.5)), qint64(250));
        QCOMPARE(taxRateHundredths(QVariant()), qint64(0));
        QCOMPARE(taxFixed(30000, 800), fx("2400"));
        // From binary floating point: the nearest ten-thousandth, halves to even.
        QCOMPARE(doubleToFixed(1.23456), fx("1.2346"));
        QCOMPARE(doubleToFixed(0.00125 * 100), fx("0.125"));
        QCOMPARE(doubleToFixed(-2.5), fx("-2.5"));
    }

    // Points are cut toward zero, so a return of -1050 takes back exactly the 10 points that a
    // sale of 1050 gave. A perPoint of 0 means no points and must not reach a division.
    void points_data() {
        QTest::addColumn<qint64>("price");
        QTest::addColumn<qint64>("perPoint");
        QTest::addColumn<qint64>("points");
        QTest::newRow("1050 at 100") << qint64(1050) << qint64(100) << qint64(10);
        QTest::newRow("-1050 at 100") << qint64(-1050) << qint64(100) << qint64(-10);
        QTest::newRow("no conversion") << qint64(1050) << qint64(0) << qint64(0);
        QTest::newRow("below one point") << qint64(99) << qint64(100) << qint64(0);
    }
    void points() {
        QFETCH(qint64, price);
        QFETCH(qint64, perPoint);
        QFETCH(qint64, points);
        QCOMPARE(itemPoints(price, perPoint), points);
    }
};

QTEST_APPLESS_MAIN(HasuuTest)
#include "tst_money.moc"
