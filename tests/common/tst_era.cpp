// The Japanese calendar around each era boundary, written and read back.
#include "common/era.h"

#include <QTest>

// Writes days in the Japanese calendar and reads them back, mostly on the days where one era gives
// way to the next. format() sends each day both ways through formatWareki() and parseWareki(), so
// the two must agree. parse() holds texts that are read but not written that way, and texts that
// must give an invalid date.
class EraTest : public QObject {
    Q_OBJECT
private slots:
    void format_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("text");
        QTest::newRow("today") << QDate(2026, 12, 15) << "令和8年12月15日";
        QTest::newRow("first day of 令和") << QDate(2019, 5, 1) << "令和元年5月1日";
        QTest::newRow("last day of 平成") << QDate(2019, 4, 30) << "平成31年4月30日";
        QTest::newRow("first day of 平成") << QDate(1989, 1, 8) << "平成元年1月8日";
        // The era changes within a calendar year: 7 January 1989 is 昭和64 and the next day is 平成元年.
        QTest::newRow("last day of 昭和") << QDate(1989, 1, 7) << "昭和64年1月7日";
        // 昭和元年 has just seven days, 25 to 31 December 1926; 1927 is already year 2.
        QTest::newRow("first day of 昭和") << QDate(1926, 12, 25) << "昭和元年12月25日";
        QTest::newRow("last day of 大正") << QDate(1926, 12, 24) << "大正15年12月24日";
        QTest::newRow("first day of 大正") << QDate(1912, 7, 30) << "大正元年7月30日";
        QTest::newRow("last day of 明治") << QDate(1912, 7, 29) << "明治45年7月29日";
        QTest::newRow("明治") << QDate(1900, 1, 1) << "明治33年1月1日";
        QTest::newRow("old example") << QDate(2006, 12, 25) << "平成18年12月25日";
    }
    void format() {
        QFETCH(QDate, day);
        QFETCH(QString, text);
        QCOMPARE(formatWareki(day), text);
        QCOMPARE(parseWareki(text), day);
    }

    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("day");
        // Reading takes 1 as well as 元, but writing gives 元, so this text would not survive the
        // round trip in format().
        QTest::newRow("first year as 1") << "令和1年5月1日" << QDate(2019, 5, 1);
        QTest::newRow("Western year") << "1975年4月3日" << QDate(1975, 4, 3);
        // 元年 falls in 2019, but 令和 starts on 1 May, so a day before that is refused and not moved
        // to 平成31.
        QTest::newRow("before the era") << "令和元年4月30日" << QDate();
        QTest::newRow("no such day") << "平成元年2月30日" << QDate();
        QTest::newRow("unknown era") << "天保3年1月1日" << QDate();
        QTest::newRow("year zero") << "令和0年5月1日" << QDate();
        QTest::newRow("not a date") << "明日" << QDate();
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(QDate, day);
        QCOMPARE(parseWareki(text), day);
    }

    void erasComeFromTheCalendar() {
        QStringList names;
        for (const Era& e : eras()) names << e.name;
        // Just the first five are compared, so an era added after 令和 does not fail the test. The
        // order is oldest first.
        QCOMPARE(names.mid(0, 5), (QStringList{"明治", "大正", "昭和", "平成", "令和"}));
        QCOMPARE(eras().at(4).start, QDate(2019, 5, 1));
    }

    void weekday() {
        QCOMPARE(weekdayChar(QDate(2026, 12, 15)), QStringLiteral("火"));
        QCOMPARE(weekdayChar(QDate(2026, 12, 20)), QStringLiteral("日"));
        // Month and day are written without leading zeros.
        QCOMPARE(formatSeireki(QDate(2026, 1, 5)), QStringLiteral("2026年1月5日"));
    }
};

QTEST_APPLESS_MAIN(EraTest)
#include "tst_era.moc"
