/*
 * Turns a clock time into the keypad's digits and back, and into the board's cell text and back.
 * The key functions check no ranges, so the boxes can hold a half-typed or impossible time between
 * presses; enteredTime judges them as a whole. Both ways back to a time read their numbers through
 * the same strict digit check.
 */
#include "reception/arrivaltime.h"

namespace {
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Digits only: the boxes never hold anything else, but a number must not be read
// from a sign or a blank.
std::optional<int> digits(const QString& text) {
    if (text.isEmpty() || text.size() > 2) return std::nullopt;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return std::nullopt;
    return text.toInt();
}
}  // namespace

TimeBoxes timeBoxesFor(const QTime& time, bool amPm) {
    TimeBoxes b;
    const int h = time.hour();
    if (amPm) {
        b.ampm = h < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
        // Hours 0 and 12 both leave remainder 0 and show as 12; 15 shows as 03.
        b.hour = twoDigits(h % 12 == 0 ? 12 : h % 12);
    } else {
        b.hour = twoDigits(h);
    }
    b.minute = twoDigits(time.minute());
    return b;
}

void pressTimeDigit(TimeBoxes& b, QChar d) {
    if (b.hour.size() < 2) {
        b.hour += d;
    } else if (b.minute.size() < 2) {
        b.minute += d;
    } else {
        // With 12 and 34 in the boxes, a 5 gives 23 and 45. The hour is rebuilt first because it
        // takes the minute's old first digit.
        b.hour = b.hour.right(1) + b.minute.left(1);
        b.minute = b.minute.right(1) + d;
    }
}

void pressTimeBack(TimeBoxes& b) {
    if (!b.minute.isEmpty())
        b.minute.chop(1);
    else if (!b.hour.isEmpty())
        b.hour.chop(1);
}

std::optional<QTime> enteredTime(const TimeBoxes& b, bool amPm) {
    const std::optional<int> h = digits(b.hour);
    const std::optional<int> m = digits(b.minute);
    if (!h || !m || *m > 59) return std::nullopt;
    int hour = *h;
    if (amPm) {
        if (hour == 0 || hour > 12) return std::nullopt;
        // 12 AM becomes hour 0, 12 PM stays 12 and 3 PM becomes 15.
        if (b.ampm == QLatin1String("AM"))
            hour = hour == 12 ? 0 : hour;
        else if (b.ampm == QLatin1String("PM"))
            hour = hour == 12 ? 12 : hour + 12;
        else
            return std::nullopt;
    } else if (hour > 23) {
        return std::nullopt;
    }
    return QTime(hour, *m);
}

QString boardTimeText(const QTime& time) {
    return QString::number(time.hour()) + QLatin1Char(':') + twoDigits(time.minute());
}

QTime readBoardTime(const QString& text) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 1) return {};
    const std::optional<int> h = digits(text.left(colon));
    const QString mm = text.mid(colon + 1);
    // Stricter than the keypad: "9:5" is refused, while "9:05" reads as five past nine.
    const std::optional<int> m = mm.size() == 2 ? digits(mm) : std::nullopt;
    if (!h || !m || *h > 23 || *m > 59) return {};
    return QTime(*h, *m);
}
