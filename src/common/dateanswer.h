#pragma once
// What the two date choosers (the calendar and the year-and-month chooser) answer
// their openers, worked out as data before anything is written: the labels and
// their new texts, or the condition line to file. applyDateAnswer (screenhelpers.h)
// writes it. No widget header.
#include "common/contracts.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

// The openers, told apart by name and then by side: the sales CSV screen, the
// reception board and the customer screen by name; any other opener's period
// (sides 0 and 1) or first- and last-visit condition (sides 2 and 3).
enum class CalendarOpener { SalesCsv, Board, Customer, Period, Condition };
CalendarOpener calendarOpener(const QString& openerName, int side);

// The chooser's state when it confirms.
struct CalendarChoice {
    QDate day;
    int direction = 0;         // 0 none, 1 以後, 2 以前
    bool include = true;       // 含む, else 除く
    bool wholeMonths = false;  // the opener hides lblTukiChk
    bool toTheToDate = false;  // F3 "To入力へ"
};

struct LabelText {
    Control label;
    QString text;
};

struct DateAnswer {
    QVector<LabelText> labels;
    QString condition;            // filed into the search's conditions (sides 2 and 3)
    bool hideFromMarker = false;  // the opener then goes on to its To date
};

// The calendar's answer; nothing for a condition without its direction, which it refuses.
std::optional<DateAnswer> calendarAnswer(CalendarOpener opener, int side,
                                         const CalendarChoice& choice);

// The year-and-month chooser's answer to the year-on-year report: side 0 the first
// month, any other the last; F3 "To入力へ" also hides the From marker.
DateAnswer yearMonthAnswer(int side, int year, int month, bool toTheToMonth);
