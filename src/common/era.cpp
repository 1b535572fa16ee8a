/*
 * Converts days to and from Japanese era dates, using a table of era names and first days drawn
 * from ICU. The table is built at the first call of eras(): eraOf picks an entry from it, eraYear
 * counts from that entry's start, and the era formatters join the two. parseWareki goes the other
 * way through the same table. Where no era applies, the formatters fall back on the Western year.
 */
#include "common/era.h"

#include <QRegularExpression>

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <memory>

namespace {

QString fromIcu(const icu::UnicodeString& s) {
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

const icu::Locale& jaJapanese() {
    static const icu::Locale loc("ja_JP@calendar=japanese");
    return loc;
}

UDate toUDate(const QDate& d) {
    // Noon UTC keeps the day whatever the zone.
    return UDate(QDate(1970, 1, 1).daysTo(d)) * 86400000.0 + 12 * 3600000.0;
}

std::unique_ptr<icu::Calendar> japaneseCalendar() {
    UErrorCode st = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> cal(
        icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), jaJapanese(), st));
    return U_SUCCESS(st) ? std::move(cal) : nullptr;
}

int icuEraOf(icu::Calendar& cal, const QDate& d) {
    UErrorCode st = U_ZERO_ERROR;
    cal.setTime(toUDate(d), st);
    return cal.get(UCAL_ERA, st);
}

QVector<Era> loadEras() {
    QVector<Era> out;
    auto cal = japaneseCalendar();
    if (!cal) return out;
    UErrorCode st = U_ZERO_ERROR;
    icu::DateFormatSymbols syms(jaJapanese(), "japanese", st);
    int32_t count = 0;
    const icu::UnicodeString* names = syms.getEras(count);
    // Walk the years from 1868; where the era changes within a year, find the day.
    const QDate last(QDate::currentDate().year() + 30, 12, 31);
    int prevEra = icuEraOf(*cal, QDate(1868, 1, 1));
    for (int y = 1868; y <= last.year(); ++y) {
        const QDate end(y, 12, 31);
        while (icuEraOf(*cal, end) != prevEra) {
            QDate lo(y, 1, 1), hi = end;  // era of lo is prevEra or earlier, hi is later
            // When the era changes on 1 January, the year holds no day of the old era, so the
            // search starts from the day before.
            if (icuEraOf(*cal, lo) != prevEra) lo = lo.addDays(-1);
            // Bisects with lo in the old era and hi past it until they are neighbours; hi is then
            // the new era's first day. In 2019 it ends with lo on 30 April and hi on 1 May.
            while (lo.daysTo(hi) > 1) {
                const QDate mid = lo.addDays(lo.daysTo(hi) / 2);
                (icuEraOf(*cal, mid) == prevEra ? lo : hi) = mid;
            }
            prevEra = icuEraOf(*cal, hi);
            const QString name = prevEra < count ? fromIcu(names[prevEra]) : QString();
            if (hi.year() >= 1868 && !name.isEmpty()) out.append({name, hi});
        }
    }
    return out;
}

}  // namespace

// Kept for the whole run, so the pointers eraOf returns stay valid. If ICU gives no calendar the
// table is empty, and every day counts as outside an era.
const QVector<Era>& eras() {
    static const QVector<Era> table = loadEras();
    return table;
}

const Era* eraOf(const QDate& day) {
    const auto& t = eras();
    // Entries are oldest first, so going from the end, the first start not after the day belongs
    // to its era.
    for (int i = int(t.size()) - 1; i >= 0; --i)
        if (day >= t[i].start) return &t[i];
    return nullptr;
}

int eraYear(const QDate& day) {
    const Era* e = eraOf(day);
    // Era years turn on 1 January, not on the era's anniversary: 令和 starts in May 2019, and 1
    // January 2020 is already year 2.
    return e ? day.year() - e->start.year() + 1 : day.year();
}

QString formatWarekiYear(const QDate& day) {
    const Era* e = eraOf(day);
    if (!e) return QString::number(day.year()) + QStringLiteral("年");
    const int y = eraYear(day);
    // ICU's Japanese calendar writes the first year as 元年.
    return e->name + (y == 1 ? QStringLiteral("元") : QString::number(y)) + QStringLiteral("年");
}

QString formatWareki(const QDate& day) {
    if (!day.isValid()) return {};
    return formatWarekiYear(day) + QStringLiteral("%1月%2日").arg(day.month()).arg(day.day());
}

QString formatSeireki(const QDate& day) {
    if (!day.isValid()) return {};
    return QStringLiteral("%1年%2月%3日").arg(day.year()).arg(day.month()).arg(day.day());
}

QDate parseWareki(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\D*?)\\s*(元|\\d{1,4})\\s*年\\s*(\\d{1,2})\\s*月\\s*(\\d{1,2})\\s*日\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return {};
    const QString eraName = m.captured(1);
    const QString yearText = m.captured(2);
    const int month = m.captured(3).toInt(), dayOfMonth = m.captured(4).toInt();
    int year = 0;
    if (eraName.isEmpty()) {
        // 元 means the first year of an era, so without an era name it gives no year.
        if (yearText == QStringLiteral("元")) return {};
        year = yearText.toInt();
    } else {
        const Era* era = nullptr;
        for (const Era& e : eras())
            if (e.name == eraName) era = &e;
        if (!era) return {};
        const int ey = yearText == QStringLiteral("元") ? 1 : yearText.toInt();
        if (ey < 1) return {};
        // Reverses eraYear: 令和8年 gives 2019 + 8 - 1 = 2026.
        year = era->start.year() + ey - 1;
        const QDate d(year, month, dayOfMonth);
        // A day before the era began is not a day of that era.
        if (!d.isValid() || d < era->start) return {};
        return d;
    }
    // QDate itself turns a day that does not exist, such as 2月30日, into an invalid date.
    return QDate(year, month, dayOfMonth);
}

QString weekdayChar(const QDate& day) {
    // Starts with Monday because dayOfWeek() runs from 1 for Monday to 7 for Sunday.
    static const QString chars = QStringLiteral("月火水木金土日");
    return day.isValid() ? QString(chars[day.dayOfWeek() - 1]) : QString();
}
