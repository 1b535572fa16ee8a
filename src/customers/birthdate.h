#pragma once
// The birth date of a customer: its stored text "YYYY/MM/DD" ("0000" and "00" for
// parts not given), the era choice of the screen, and the age. No widget header.
#include <QDate>
#include <QString>

#include <optional>

// The era choices of the screen, in the order of their labels.
enum Gengou : int { NoGengou = 0, Meiji = 1, Taisyou = 2, Syouwa = 3, Heisei = 4, Seireki = 5 };

// The caption of an era choice ("明治" .. "西暦"); empty for none.
QString gengouName(int gengou);
// The Western year of an era year (明治 1 is 1868); the year itself for 西暦, 0 for none.
int westernYear(int gengou, int year);

// How a Western year is offered on the screen: the era in force on 1 January of it,
// counted from that era's first year. A year whose 1 January lies in an era the screen
// does not offer (令和 on) is offered as a Western year.
struct GengouYear {
    int gengou = NoGengou;
    int year = 0;
};
GengouYear gengouYearOf(int westernYear);

// The age on a day: the years between, one less while the birth's MMDD (00 for a part
// not given) lies after the day's, so a missing month or day counts as passed.
int ageOn(int year, int month, int day, const QDate& on);
// The birth year that gives that age on that day: the inverse of ageOn.
int yearForAge(int age, int month, int day, const QDate& on);

// The screen's birth items as a stored customer shows them.
struct BirthShown {
    int gengou = NoGengou;
    QString year, month, day;
    QString age;  // 0 to 99, else empty
};
BirthShown showBirth(const QString& birth, bool seireki, const QDate& today);

// The stored text from the screen's items. The year comes from the year box (in the
// chosen era), else from a typed age, else "0000"; parts that are no whole number in
// range are stored as not given.
QString birthText(int gengou, const QString& year, const QString& month, const QString& day,
                  const QString& age, const QDate& today);

// The age box after the day has been entered: nothing when nothing can be worked
// out (no era, no usable year, a month or day out of range); empty outside 0..99.
std::optional<QString> ageFromEntry(int gengou, const QString& year, const QString& month,
                                    const QString& day, const QDate& today);

// The year box and era after the age box is left: nothing when the age, month and day
// do not name a birthday whose year is still to be worked out.
std::optional<GengouYear> yearFromAgeEntry(int gengou, const QString& year, const QString& age,
                                           const QString& month, const QString& day,
                                           const QDate& today);
