#pragma once
// The daily report's date picker "Calendar": the daily report or its print dialog sets
// gfrmCaller2 and giDateSide (0 From, 1 To) and opens it modally; it starts on the day
// the caller's labels of that side show (today when they are empty) and on 決定 writes
// the day back into them as plain numbers. On the From side F3 "To入力へ" hides the
// caller's lblFromRed first, and the caller goes on to the To date. Any other caller
// gets nothing written.
#include "common/commandrow.h"
#include "common/screen.h"

#include <QDate>

class QCalendarWidget;

class frmNippouCalendar : public Screen {
    Q_OBJECT
public:
    frmNippouCalendar();
    QCalendarWidget* calendar() const { return m_calendar; }

private:
    void confirm();
    void stepMonth(int months);

    QCalendarWidget* m_calendar;
    CommandRow m_keys;
    bool m_known = false;  // the caller is one of the two that have these labels
    int m_side = 0;
};
