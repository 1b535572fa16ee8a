// Birth dates in eras and Western years, the age from them and the year from an age,
// and the number boxes' reading of digits.
#include "customers/birthdate.h"
#include "customers/numbers.h"

#include <QTest>

// Checks the birth date and number helpers on plain values, without widgets. A slot ending in
// _data fills a table, and the slot of the same name runs once for each row, so a new case is a
// new row. The day taken as today is passed in by the tests, which keeps the expected ages fixed.
// Both directions are covered: a stored text taken apart for the boxes, and typed parts joined
// into the stored text, with the age worked out from the year or the year from the age.
class BirthDateTest : public QObject {
    Q_OBJECT

private slots:
    void storedBirthIsShown_data() {
        QTest::addColumn<QString>("birth");
        QTest::addColumn<bool>("seireki");
        // Eras are 1 Meiji, 2 Taisho, 3 Showa and 4 Heisei; 5 stands for a Western year and 0 for
        // no era. With seireki false eras are asked for, but a row may still expect 5 where no era
        // fits the year.
        QTest::addColumn<int>("gengou");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("age");
        // Shown on 2006-03-15.
        QTest::newRow("showa 64") << "1989/06/01" << false << 3 << "64"
                                  << "6"
                                  << "1"
                                  << "16";
        // Eras change with the calendar year, not on the historical day. 1 June 1989 above is
        // still Showa 64 (1989 - 1925), and Heisei is first expected in 1990, as year 2 (1990 -
        // 1988).
        QTest::newRow("heisei from 1990") << "1990/01/01" << false << 4 << "2"
                                          << "1"
                                          << "1"
                                          << "16";
        // Again the year decides: 30 December 1926 is Taisho 15 (1926 - 1911) and the next row's
        // January 1927 is Showa 2 (1927 - 1925). The age is 2006 - 1926 = 80, less one because 30
        // December is still to come on 15 March.
        QTest::newRow("taisho 15") << "1926/12/30" << false << 2 << "15"
                                   << "12"
                                   << "30"
                                   << "79";
        QTest::newRow("showa 2") << "1927/01/10" << false << 3 << "2"
                                 << "1"
                                 << "10"
                                 << "79";
        QTest::newRow("meiji 45") << "1912/08/01" << false << 1 << "45"
                                  << "8"
                                  << "1"
                                  << "93";
        // 1868 is expected as a Western year, although the table for storing turns a typed Meiji 1
        // into 1868. The age stays empty, where plain subtraction would give 138.
        QTest::newRow("before meiji") << "1868/00/00" << false << 5 << "1868"
                                      << ""
                                      << ""
                                      << "";
        // Seen from 2006 this birth lies in the future, so no age is expected rather than a
        // negative one.
        QTest::newRow("reiwa as western") << "2020/04/01" << false << 5 << "2020"
                                          << "4"
                                          << "1"
                                          << "";
        // Month and day stored as 00 come back as empty boxes. Without them the age is the plain
        // difference of the years, 2006 - 1975 = 31.
        QTest::newRow("western") << "1975/00/00" << true << 5 << "1975"
                                 << ""
                                 << ""
                                 << "31";
        QTest::newRow("no year") << "0000/05/17" << false << 0 << ""
                                 << "5"
                                 << "17"
                                 << "";
        QTest::newRow("birthday today") << "1975/03/15" << true << 5 << "1975"
                                        << "3"
                                        << "15"
                                        << "31";
        // Together with the row before, this pins the comparison on the day itself: born on the
        // 15th the age is 31, born on the 16th it is still 30.
        QTest::newRow("birthday tomorrow") << "1975/03/16" << true << 5 << "1975"
                                           << "3"
                                           << "16"
                                           << "30";
        // A month without a day still counts: December lies after March, so 31 becomes 30.
        QTest::newRow("month only") << "1975/12/00" << true << 5 << "1975"
                                    << "12"
                                    << ""
                                    << "30";
        QTest::newRow("null") << "" << false << 0 << ""
                              << ""
                              << ""
                              << "";
    }
    void storedBirthIsShown() {
        QFETCH(QString, birth);
        QFETCH(bool, seireki);
        const BirthShown s = showBirth(birth, seireki, QDate(2006, 3, 15));
        QTEST(s.gengou, "gengou");
        QTEST(s.year, "year");
        QTEST(s.month, "month");
        QTEST(s.day, "day");
        QTEST(s.age, "age");
    }

    void typedBirthIsStored_data() {
        QTest::addColumn<int>("gengou");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("stored");
        // The era year becomes a Western year by adding the year before the era began, here 1988 +
        // 18 = 2006. Month and day left empty are stored as 00.
        QTest::newRow("heisei 18") << 4 << "18"
                                   << ""
                                   << ""
                                   << ""
                                   << "2006/00/00";
        QTest::newRow("meiji 1") << 1 << "1"
                                 << "9"
                                 << "8"
                                 << ""
                                 << "1868/09/08";
        QTest::newRow("showa 64") << 3 << "64"
                                  << "1"
                                  << "7"
                                  << ""
                                  << "1989/01/07";
        QTest::newRow("western") << 5 << "1975"
                                 << "3"
                                 << ""
                                 << ""
                                 << "1975/03/00";
        // With the year empty the age supplies it: 2006 - 30 = 1976.
        QTest::newRow("age only") << 0 << ""
                                  << ""
                                  << ""
                                  << "30"
                                  << "1976/00/00";
        // 25 December is still to come on 2 May, so the thirty-year-old was born a year earlier:
        // 2006 - 30 - 1 = 1975.
        QTest::newRow("age, birthday to come") << 0 << ""
                                               << "12"
                                               << "25"
                                               << "30"
                                               << "1975/12/25";
        // A missing year does not discard the other parts; it is stored as 0000 in front of them.
        QTest::newRow("month and day only") << 0 << ""
                                            << "5"
                                            << "12"
                                            << ""
                                            << "0000/05/12";
        QTest::newRow("nothing") << 0 << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "0000/00/00";
    }
    void typedBirthIsStored() {
        QFETCH(int, gengou);
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, day);
        QFETCH(QString, age);
        // Saved on 2006-05-02.
        QTEST(birthText(gengou, year, month, day, age, QDate(2006, 5, 2)), "stored");
    }

    void aTypedAgeGivesItselfBack() {
        // The year worked out from an age is read back as that age, month and day or not.
        const QDate days[] = {QDate(2006, 5, 2), QDate(2006, 1, 1), QDate(2006, 12, 31)};
        // Month and day pairs, 0 meaning not given: nothing, a month alone, the first test day and
        // the day after it, both ends of the year, and 29 February, which 2006 does not have.
        const int parts[][2] = {{0, 0}, {12, 0}, {5, 2}, {5, 3}, {1, 1}, {12, 31}, {2, 29}};
        for (const QDate& on : days)
            for (const auto& p : parts)
                for (int age : {0, 17, 40, 99}) {
                    // The two functions must agree on whether the birthday has passed. For age 40
                    // and 3 May on 2 May 2006 the year is 1965, and 2006 - 1965 = 41 less one
                    // gives 40 again.
                    const int y = yearForAge(age, p[0], p[1], on);
                    QCOMPARE(ageOn(y, p[0], p[1], on), age);
                }
    }

    void ageAfterTheDay_data() {
        QTest::addColumn<int>("gengou");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("age");  // "-" for nothing worked out
        QTest::newRow("day before") << 3 << "50"
                                    << "5"
                                    << "3" << QDate(2006, 5, 2) << "30";
        QTest::newRow("on the day") << 3 << "50"
                                    << "5"
                                    << "3" << QDate(2006, 5, 3) << "31";
        QTest::newRow("no era") << 0 << "50"
                                << "5"
                                << "3" << QDate(2006, 5, 2) << "-";
        QTest::newRow("western, parts empty") << 5 << "1975"
                                              << ""
                                              << "" << QDate(2006, 1, 1) << "31";
        // The year is valid but gives 2006 - 2006 - 1 = -1. The result is an empty age, which
        // empties the box, and not the "-" of an entry that cannot be worked out.
        QTest::newRow("later this year") << 5 << "2006"
                                         << "12"
                                         << "1" << QDate(2006, 5, 2) << "";
        QTest::newRow("month out of range") << 5 << "1975"
                                            << "13"
                                            << "1" << QDate(2006, 5, 2) << "-";
    }
    void ageAfterTheDay() {
        QFETCH(int, gengou);
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, day);
        QFETCH(QDate, today);
        QFETCH(QString, age);
        const auto got = ageFromEntry(gengou, year, month, day, today);
        // value_or turns a missing result into "-", so that it stays distinct from a result that
        // is an empty text.
        QCOMPARE(got.value_or(QStringLiteral("-")), age);
    }

    void yearAfterTheAge_data() {
        QTest::addColumn<int>("gengou");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("toGengou");  // -1: nothing changes
        QTest::addColumn<int>("toYear");
        const QDate may2(2006, 5, 2);
        // 2006 - 40 - 1 = 1965, as 25 December is to come, and 1965 - 1925 is Showa 40.
        QTest::newRow("showa") << 3 << ""
                               << "40"
                               << "12"
                               << "25" << may2 << 3 << 40;
        QTest::newRow("western stays") << 5 << ""
                                       << "40"
                                       << "12"
                                       << "25" << may2 << 5 << 1965;
        // The chosen era is not kept when the year falls outside it: 2006 - 17 = 1989, which
        // counts as Showa 64, so Heisei gives way to Showa.
        QTest::newRow("era chosen afresh") << 4 << ""
                                           << "17"
                                           << "1"
                                           << "7" << may2 << 3 << 64;
        QTest::newRow("reiwa year as western") << 0 << ""
                                               << "5"
                                               << "1"
                                               << "7" << QDate(2026, 5, 2) << 5 << 2021;
        QTest::newRow("month empty") << 3 << ""
                                     << "40"
                                     << ""
                                     << "25" << may2 << -1 << 0;
        // A year already entered wins over the age; the function returns nothing so that the
        // caller leaves it alone.
        QTest::newRow("year given") << 3 << "40"
                                    << "40"
                                    << "12"
                                    << "25" << may2 << -1 << 0;
        QTest::newRow("30 February") << 3 << ""
                                     << "40"
                                     << "2"
                                     << "30" << may2 << -1 << 0;
        // 2006 - 40 = 1966 is expected although 1966 has no 29 February: the day is accepted for
        // its month, while the 30th above is refused.
        QTest::newRow("29 February") << 5 << ""
                                     << "40"
                                     << "2"
                                     << "29" << may2 << 5 << 1966;
    }
    void yearAfterTheAge() {
        QFETCH(int, gengou);
        QFETCH(QString, year);
        QFETCH(QString, age);
        QFETCH(QString, month);
        QFETCH(QString, day);
        QFETCH(QDate, today);
        QFETCH(int, toGengou);
        const auto got = yearFromAgeEntry(gengou, year, age, month, day, today);
        QCOMPARE(got ? got->gengou : -1, toGengou);
        // toYear is compared where there is a result; the 0 in the -1 rows is a filler.
        if (got) QTEST(got->year, "toYear");
    }

    void numbersAreAsciiDigits_data() {
        QTest::addColumn<QString>("text");
        // As -1 stands for no number, a row whose real value is -1 could not be told from a
        // refusal. The minus row therefore uses -5.
        QTest::addColumn<qint64>("digits");  // -1: no number
        QTest::addColumn<qint64>("points");
        QTest::newRow("plain") << "123" << 123LL << 123LL;
        QTest::newRow("full width converted") << halfWidthDigits("１２３") << 123LL << 123LL;
        QTest::newRow("minus") << "-5" << -1LL << -5LL;
        QTest::newRow("separators") << "1,234" << -1LL << 1234LL;
        QTest::newRow("full-width separators")
            << halfWidthDigits("－１，２３４") << -1LL << -1234LL;
        // Separators must stand before groups of three digits, so this is refused even as points.
        QTest::newRow("bad grouping") << "1,23" << -1LL << -1LL;
        QTest::newRow("fraction") << "12.5" << -1LL << -1LL;
        QTest::newRow("blank around") << " 1" << -1LL << -1LL;
        QTest::newRow("empty") << "" << -1LL << -1LL;
        QTest::newRow("letters") << "1e3" << -1LL << -1LL;
    }
    void numbersAreAsciiDigits() {
        QFETCH(QString, text);
        QTEST(parseDigits(text).value_or(-1), "digits");
        QTEST(parsePoints(text).value_or(-1), "points");
    }
};

// No application object is created, so tests added here must not need widgets or an event loop.
QTEST_APPLESS_MAIN(BirthDateTest)
#include "tst_birthdate.moc"
