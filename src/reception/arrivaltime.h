#pragma once
// The arrival-time keypad's boxes as plain values: the hour and minute digits (and
// "AM"/"PM" in the 12-hour form that gbTimeAmPm chooses), what each key does to them,
// and the time they give on 決定. No widget header.
#include <QString>
#include <QTime>

#include <optional>

struct TimeBoxes {
    QString ampm;    // "AM", "PM" or empty; the 24-hour form leaves it empty
    QString hour;    // at most two digits
    QString minute;  // at most two digits

    bool operator==(const TimeBoxes&) const = default;
};

// The boxes showing a time: the two-digit hour (12-hour with AM/PM, 12 for the hours 0
// and 12), the two-digit minute.
TimeBoxes timeBoxesFor(const QTime& time, bool amPm);
// A digit: the hour box fills first, then the minute box; with both full the four
// digits shift left and the new one comes last.
void pressTimeDigit(TimeBoxes& boxes, QChar digit);
// ←: the minute box loses its last digit, or, when it is empty, the hour box.
void pressTimeBack(TimeBoxes& boxes);
// The time the boxes give, or nothing when they do not read as a clock time (an empty
// box, no AM/PM or an hour 0 or over 12 in the 12-hour form, an hour over 23, a minute
// over 59). A one-digit minute is that number.
std::optional<QTime> enteredTime(const TimeBoxes& boxes, bool amPm);

// The board's time cell: "h:nn", the hour without a leading zero.
QString boardTimeText(const QTime& time);
// The time a board cell shows; invalid when the text is not "h:nn".
QTime readBoardTime(const QString& text);
