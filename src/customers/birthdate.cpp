/*
 * Converts a birth date between the stored ten-character text, the era and year boxes of the
 * screen, and the age. showBirth() takes the stored text apart for display and birthText() puts it
 * together again, while ageFromEntry() and yearFromAgeEntry() work out one box from the others
 * during entry. All four rest on the same year and age arithmetic, in which 0 stands for a part
 * not given. The day to count from is handed in by the caller.
 */
#include "customers/birthdate.h"

#include "common/vbformat.h"
#include "common/era.h"
#include "customers/numbers.h"

namespace {

// Makes calendar order a plain number comparison: 3 April is 403 and 12 November is 1112.
int mmdd(int month, int day) { return month * 100 + day; }

int partOr0(const QString& text, int max) { return int(digitsInRange(text, 1, max).value_or(0)); }

}  // namespace

QString gengouName(int gengou) {
    switch (gengou) {
    case Meiji: return QStringLiteral("明治");
    case Taisyou: return QStringLiteral("大正");
    case Syouwa: return QStringLiteral("昭和");
    case Heisei: return QStringLiteral("平成");
    case Seireki: return QStringLiteral("西暦");
    default: return {};
    }
}

int westernYear(int gengou, int year) {
    switch (gengou) {
    case Meiji: return 1867 + year;
    case Taisyou: return 1911 + year;
    case Syouwa: return 1925 + year;
    case Heisei: return 1988 + year;
    case Seireki: return year;
    default: return 0;
    }
}

GengouYear gengouYearOf(int year) {
    // The era of 1 January stands for the whole year, so 1989 is given as 昭和64 although 平成 began a
    // week into it; westernYear() turns that back into 1989.
    const QDate jan1(year, 1, 1);
    if (const Era* e = eraOf(jan1)) {
        for (int g = Meiji; g <= Heisei; ++g)
            if (e->name == gengouName(g)) return {g, eraYear(jan1)};
    }
    // Before 明治's first 1 January, or in an era the screen has no choice for: a
    // two-digit era year without its era would be read back as another year.
    return {Seireki, year};
}

int ageOn(int year, int month, int day, const QDate& on) {
    // Born 10 May 1980 and asked on 9 May 2024: 510 > 509, so 2024 - 1980 - 1 = 43; a day later it
    // is 44.
    return on.year() - year - (mmdd(month, day) > mmdd(on.month(), on.day()) ? 1 : 0);
}

int yearForAge(int age, int month, int day, const QDate& on) {
    // The deduction does not depend on the year, so age and year can change places: 2024 - 43 - 1
    // = 1980.
    return on.year() - age - (mmdd(month, day) > mmdd(on.month(), on.day()) ? 1 : 0);
}

BirthShown showBirth(const QString& birth, bool seireki, const QDate& today) {
    BirthShown s;
    // The parts are cut out at fixed positions, so text of another length shows nothing at all.
    if (birth.size() != 10) return s;
    const int y = int(parseDigits(birth.left(4)).value_or(0));
    const int m = int(parseDigits(birth.mid(5, 2)).value_or(0));
    const int d = int(parseDigits(birth.mid(8, 2)).value_or(0));
    if (m > 0) s.month = QString::number(m);
    if (d > 0) s.day = QString::number(d);
    // A month and day without a year still appear; the era and age stay empty.
    if (y == 0) return s;
    if (seireki) {
        s.gengou = Seireki;
        s.year = birth.left(4);
    } else {
        const GengouYear g = gengouYearOf(y);
        s.gengou = g.gengou;
        s.year = g.gengou == Seireki ? QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0'))
                                     : QString::number(g.year);
    }
    const int age = ageOn(y, m, d, today);
    if (age >= 0 && age <= 99) s.age = QString::number(age);
    return s;
}

QString birthText(int gengou, const QString& year, const QString& month, const QString& day,
                  const QString& age, const QDate& today) {
    const int m = partOr0(month, 12);
    const int d = partOr0(day, 31);
    int y = 0;
    if (!year.isEmpty()) {
        // A filled year box rules out the age, even when its text is no number or no era is
        // chosen; the year is then stored as 0000.
        if (const auto typed = parseDigits(year); typed && gengou != NoGengou)
            y = westernYear(gengou, int(*typed));
    } else if (const auto a = digitsInRange(age, 0, 99)) {
        y = yearForAge(int(*a), m, d, today);
    }
    // A fifth digit or a minus sign would break the ten-character layout that showBirth() relies
    // on.
    if (y < 0 || y > 9999) y = 0;
    return QStringLiteral("%1/%2/%3")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'));
}

std::optional<QString> ageFromEntry(int gengou, const QString& year, const QString& month,
                                    const QString& day, const QDate& today) {
    if (gengou == NoGengou) return std::nullopt;
    const auto typed = parseDigits(year);
    if (!typed || *typed < 1 || *typed > 9999) return std::nullopt;
    const int y = westernYear(gengou, int(*typed));
    int m = 0, d = 0;
    if (!month.isEmpty()) {
        const auto v = digitsInRange(month, 1, 12);
        if (!v) return std::nullopt;
        m = int(*v);
    }
    if (!day.isEmpty()) {
        const auto v = digitsInRange(day, 1, 31);
        if (!v) return std::nullopt;
        d = int(*v);
    }
    const int age = ageOn(y, m, d, today);
    // An empty string tells the caller to blank the age box, whereas nullopt leaves it as it was.
    if (age < 0 || age > 99) return QString();
    return QString::number(age);
}

std::optional<GengouYear> yearFromAgeEntry(int gengou, const QString& year, const QString& age,
                                           const QString& month, const QString& day,
                                           const QDate& today) {
    const auto a = digitsInRange(age, 0, 99);
    const auto m = digitsInRange(month, 1, 12);
    const auto d = digitsInRange(day, 1, 31);
    if (!a || !m || !d || !trimBlanks(year).isEmpty()) return std::nullopt;
    // Any year's birthday: 29 February passes, 31 April does not.
    if (!QDate(2000, int(*m), int(*d)).isValid()) return std::nullopt;
    const int y = yearForAge(int(*a), int(*m), int(*d), today);
    // A chosen 西暦 is kept; otherwise the year decides the era, whichever one was chosen before.
    if (gengou == Seireki) return GengouYear{Seireki, y};
    return gengouYearOf(y);
}
