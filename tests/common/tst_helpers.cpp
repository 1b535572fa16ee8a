// The shared value, range, number-format and condition-line rules, the work folder.
#include "common/decimalround.h"
#include "common/helpers.h"
#include "common/vbformat.h"
#include "data/connection.h"
#include "support/rulesupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>

// Plain calls of the shared helpers with fixed inputs; no test needs a window or an event loop.
// The tables hold edge values on both sides of each rule, so a changed row means a changed rule
// for the screens that call the helper.
class HelpersTest : public QObject {
    Q_OBJECT
private slots:
    // Null, empty and all-blank values become a 16-bit zero. Anything else comes back unchanged,
    // so the text "0" stays text and "abc" is not refused.
    void nullToZeroAndEmpty() {
        QCOMPARE(gfunNullToZero(QVariant()), QVariant::fromValue<qint16>(0));
        QCOMPARE(gfunNullToZero(QString()), QVariant::fromValue<qint16>(0));
        QCOMPARE(gfunNullToZero(QStringLiteral("   ")), QVariant::fromValue<qint16>(0));
        QCOMPARE(gfunNullToZero(QStringLiteral("0")), QVariant(QStringLiteral("0")));
        QCOMPARE(gfunNullToZero(QStringLiteral("abc")), QVariant(QStringLiteral("abc")));
        QCOMPARE(gfunNullToZero(12), QVariant(12));

        QCOMPARE(gfunNullToEmpty(QVariant()), QString());
        QCOMPARE(gfunNullToEmpty(qlonglong(1200)), QStringLiteral("1200"));
        QCOMPARE(gfunNullToEmpty(0.5), QStringLiteral("0.5"));
        // The sum is 0.30000000000000004 as a double; the text must not show that tail.
        QCOMPARE(gfunNullToEmpty(0.1 + 0.2), QStringLiteral("0.3"));
        QCOMPARE(gfunNullToEmpty(QDate(2006, 12, 3)), QStringLiteral("2006/12/03"));
        // The time is written with its seconds even when they are zero, whereas a plain date gets
        // no time part.
        QCOMPARE(gfunNullToEmpty(QDateTime(QDate(2006, 12, 3), QTime(14, 5))),
                 QStringLiteral("2006/12/03 14:05:00"));
    }

    // Both bounds belong to the range. Text that is no number is answered with false, and so is
    // empty or blank text.
    void numRange_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("upper bound") << "99.99" << true;
        QTest::newRow("lower bound") << "-99.99" << true;
        QTest::newRow("just above") << "99.991" << false;
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("blanks around") << " 12.5 " << true;
        QTest::newRow("plus sign") << "+3" << true;
        QTest::newRow("two points") << "1.2.3" << false;
        QTest::newRow("separators") << "1,500" << false;  // outside the bounds
    }
    void numRange() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QCOMPARE(gfunCheckNumRange(text, -99.99, 99.99), ok);
    }

    void numberForms() {
        // The fallbacks differ from the expected values, so a failed parse cannot pass for a right
        // one.
        QCOMPARE(parseNumber(QStringLiteral("1,500")).value_or(-1), 1500.0);
        QCOMPARE(parseNumber(QStringLiteral("-1,234,567")).value_or(0), -1234567.0);
        // Separators must stand at groups of three, so "1,50" is refused. An exponent and
        // full-width digits are refused as well.
        QVERIFY(!parseNumber(QStringLiteral("1,50")));
        QVERIFY(!parseNumber(QStringLiteral("1e5")));
        QVERIFY(!parseNumber(QStringLiteral("１２")));
        // Reads the number at the front and ignores the rest, where parseNumber would have to
        // accept the whole text.
        QCOMPARE(vbVal(QStringLiteral("12abc")), 12.0);
        QCOMPARE(vbVal(QStringLiteral("abc")), 0.0);
    }

    void trimRemovesBlanksOfBothWidths() {
        const std::pair<const char16_t*, const char16_t*> cases[] = {
            {u"", u""},
            {u"  ", u""},
            {u"\u3000 \u3000", u""},
            {u" 佐藤\u3000", u"佐藤"},
            {u"\u3000山田 花子 ", u"山田 花子"},  // blanks inside stay
            {u"\t1\n", u"\t1\n"},                 // only blanks are trimmed
        };
        for (const auto& [text, trimmed] : cases)
            QCOMPARE(trimBlanks(QString::fromUtf16(text)), QString::fromUtf16(trimmed));
        // RTrim keeps the leading blanks.
        QCOMPARE(trimTrailingBlanks(QString::fromUtf16(u"\u3000山田 花子 \u3000")),
                 QString::fromUtf16(u"\u3000山田 花子"));
        // The blank goes but the tab before it stays, and it also ends the trimming.
        QCOMPARE(trimTrailingBlanks(QString::fromUtf16(u"1\t ")), QString::fromUtf16(u"1\t"));
    }

    // Labels are read more loosely than typed numbers. Currency signs and commas are dropped
    // wherever they stand, so "12,34" gives 1234. A minus counts in front of the digits but not
    // behind them, and text without digits gives 0.
    void amountLabels() {
        const std::pair<const char*, qint64> cases[] = {
            {"", 0},           {"  ", 0},           {"¥12,345", 12345},
            {"\\1,050", 1050}, {"￥-1,050", -1050}, {"12,34", 1234},
            {"3,180-", 3180},  {"abc", 0},
        };
        for (const auto& [text, amount] : cases)
            QVERIFY2(labelAmount(QString::fromUtf8(text)) == amount, text);
    }

    // A lower bound above the upper one is reported by throwing Failure, not by returning false,
    // so a caller cannot mistake it for bad input.
    void reversedBoundsAreAProgrammingError() {
        QVERIFY_THROWS_EXCEPTION(Failure, gfunCheckByteLen(QStringLiteral("abcd"), 5, 3));
        QVERIFY_THROWS_EXCEPTION(Failure, gfunCheckNumRange(QStringLiteral("4"), 5, 3));
        QVERIFY_THROWS_EXCEPTION(Failure, gfunCheckDateRange(QStringLiteral("2000年1月1日"),
                                                             QDate(2001, 1, 1), QDate(2000, 1, 1)));
        // That it throws is checked above; this call is made to look at the code the failure
        // carries.
        try {
            gfunCheckByteLen(QStringLiteral("a"), 2, 1);
        } catch (const Failure& f) {
            QCOMPARE(f.code(), 5);
        }
        QVERIFY(gfunCheckByteLen(QStringLiteral("ab"), 2, 2));  // equal bounds are fine
    }

    void dateRange_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        // 2000 is a leap year, so February has 29 days and the 30th must be refused, not carried
        // over into March.
        QTest::newRow("30 February") << "2000年2月30日" << false;
        QTest::newRow("upper bound") << "2100年1月1日" << true;
        QTest::newRow("before lower bound") << "1868年12月31日" << false;
        QTest::newRow("lower bound") << "1869年1月1日" << true;
        // Shōwa 50 is 1925 + 50 = 1975, well inside the bounds.
        QTest::newRow("era year") << "昭和50年4月3日" << true;
        QTest::newRow("era first year as 元") << "平成元年1月8日" << true;
        // Heisei began on 8 January 1989. The day before lies inside the bounds, yet it is refused
        // because it belongs to the era before.
        QTest::newRow("before the era began") << "平成元年1月7日" << false;
        QTest::newRow("no date") << "abc" << false;
    }
    void dateRange() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QCOMPARE(gfunCheckDateRange(text, QDate(1869, 1, 1), QDate(2100, 1, 1)), ok);
    }

    // The edited line is taken out and the new one goes to the front. Lines of the same kind, such
    // as two that begin with 性別, follow directly behind it, and the others keep their order.
    void setJyouken_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("newLine");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QStringList>("result");
        const QString women = "性別が「女性」", men = "性別が「男性」",
                      pass = "○会員番号が「1～10」", age = "年齢が「20代」";
        QTest::newRow("empty list") << QStringList() << men << "" << QStringList{men};
        QTest::newRow("edited line replaced")
            << QStringList{women, pass, age} << men << women << QStringList{men, pass, age};
        QTest::newRow("new line gathers its kind")
            << QStringList{women, pass, age} << men << "" << QStringList{men, women, pass, age};
        QTest::newRow("re-filed line keeps its kind behind it")
            << QStringList{"性別X", "年齢Y", "性別Z"} << "性別X"
            << "性別X" << QStringList{"性別X", "性別Z", "年齢Y"};
        // The line is already in second place; it moves to the front and is not repeated.
        QTest::newRow("equal line not listed twice")
            << QStringList{age, men} << men << "" << QStringList{men, age};
        QTest::newRow("empty lines drop out")
            << QStringList{"", age} << men << "" << QStringList{men, age};
        QTest::newRow("earlier passes keep their order")
            << QStringList{"○性別A", age, "○○年齢B"} << "性別C"
            << "" << QStringList{"性別C", "○性別A", age, "○○年齢B"};
    }
    void setJyouken() {
        QFETCH(QStringList, lines);
        QFETCH(QString, newLine);
        QFETCH(QString, edited);
        QFETCH(QStringList, result);
        QCOMPARE(setJyoukenLines(lines, newLine, edited), result);
    }

    void numberFormats() {
        QCOMPARE(formatYen(0), QStringLiteral("0"));
        QCOMPARE(formatYen(999), QStringLiteral("999"));
        QCOMPARE(formatYen(1000), QStringLiteral("1,000"));
        QCOMPARE(formatYen(-1234567), QStringLiteral("-1,234,567"));
        // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4, and 1234.5 to 1,234.
        QCOMPARE(formatNumber(2.5), QStringLiteral("2"));
        QCOMPARE(formatNumber(3.5), QStringLiteral("4"));
        QCOMPARE(formatNumber(1234.5), QStringLiteral("1,234"));
        QCOMPARE(roundHalfEven(-2.5), qint64(-2));
        // 12.25 is exact in binary, so this is a true half, and it goes up to 12.3. Half-to-even
        // would give 12.2, so this format follows another rule than formatNumber.
        QCOMPARE(formatPercent(12.25), QStringLiteral("12.3"));
        QCOMPARE(formatPercent(3), QStringLiteral("3.0"));
    }

    void roundingToDecimals_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("rounded");
        QTest::newRow("half down to even") << 2.25 << 1 << 2.2;
        QTest::newRow("half up to even") << 2.35 << 1 << 2.4;  // below 2.35 in binary
        QTest::newRow("past the half") << 2.2501 << 1 << 2.3;
        QTest::newRow("whole, half") << 5912.5 << 0 << 5912.0;
        QTest::newRow("whole, odd half") << 537.5 << 0 << 538.0;
        QTest::newRow("a third") << 3583.3333333333335 << 0 << 3583.0;
        // The double nearest 0.15 is a little below it, yet the value counts as the half it was
        // written as: 1.5 tenths goes to the even 2.
        QTest::newRow("negative half") << -0.15 << 1 << -0.2;
        QTest::newRow("below the place") << 0.04 << 1 << 0.0;
        // Half of one tenth lies between 0 and 1 tenth, and 0 is the even one. The next case,
        // 0.051, is past the half and gives 0.1.
        QTest::newRow("a half below the place") << 0.05 << 1 << 0.0;
        QTest::newRow("past half below the place") << 0.051 << 1 << 0.1;
        QTest::newRow("far below") << 0.0004 << 1 << 0.0;
        QTest::newRow("nothing to do") << 12.0 << 1 << 12.0;
        QTest::newRow("zero") << 0.0 << 1 << 0.0;
    }
    void roundingToDecimals() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, rounded);
        // Doubles are compared with a small relative tolerance, but where 0.0 is expected an exact
        // zero is needed.
        QCOMPARE(roundHalfEvenDecimals(value, decimals), rounded);
    }

    void clearWork() {
        DataFolder folder(false);
        gprcClearWork();  // no folder: nothing to do
        QDir(folder.path()).mkpath(QStringLiteral("work/sub"));
        for (const char* n : {"work/1.jpg", "work/2.bmp", "work/sub/3.jpg"}) {
            QFile f(folder.file(QString::fromLatin1(n)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Removes the files directly in the work folder and leaves the subfolder with its
        // contents.
        gprcClearWork();
        QCOMPARE(QDir(folder.file(QStringLiteral("work"))).entryList(QDir::Files), QStringList());
        QVERIFY(QFile::exists(folder.file(QStringLiteral("work/sub/3.jpg"))));
    }
};

QTEST_APPLESS_MAIN(HelpersTest)
#include "tst_helpers.moc"
