#pragma once
// What the date chooser answers its opener, worked out as data before anything is
// written: the labels and their new texts, or the condition line to file. The
// chooser writes it with applyCalendarAnswer (frmCalendar.h). No widget header.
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

struct CalendarAnswer {
    QVector<LabelText> labels;
    QString condition;            // filed into the search's conditions (sides 2 and 3)
    bool hideFromMarker = false;  // the opener then goes on to its To date
};

// Nothing for a condition without its direction: the chooser refuses it.
std::optional<CalendarAnswer> calendarAnswer(CalendarOpener opener, int side,
                                             const CalendarChoice& choice);
