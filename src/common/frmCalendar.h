#pragma once
// The date chooser "Calendar". The opener sets gfrmCaller2 and giDateSide (and,
// for the search conditions, gsCondition) and shows it modally; the chooser
// starts on the day the opener's labels show and on confirmation writes the day
// back into them by name, in the form that opener shows:
//   frmUriageCsv   lblDateFrom (side 0) / lblDateTo    "yyyy年m月d日"
//   frmUketuke     lblDate                              "ggge年m月d日"
//   frmUser        lblFirst ("来店なし": today)         "ggge年m月d日"
//   others, 0 / 1  lblYearFrom, lblMonthFrom, lblDayFrom / the To labels, plain
//                  numbers; with the opener's lblTukiChk hidden, day 1 / the
//                  month's last day. Side 0 offers F3 "To入力へ", which hides the
//                  opener's lblFromRed before it confirms.
//   others, 2 / 3  a first- or last-visit condition line filed through gprcSetJyouken.
// gbRefresh is True after a confirmation, False after 戻る. The labels are those
// of the openers' contracts; dateanswer.h works out what they get.
#include "common/commandrow.h"
#include "common/dateanswer.h"
#include "common/screen.h"

#include <QDate>
#include <QPointer>

class QCalendarWidget;
class QLabel;
class QPushButton;
class LabelButton;

// The month calendar of the date choosers (MonthView1): Japanese, weeks from Sunday,
// the heading year first (2026年12月), and no arrows of its own: the chooser's month
// buttons lie over its heading, clear of the weekday names. A year typed or a month
// picked in the heading moves the chosen day to that month (the day kept, or the month's
// last day); Enter in the year box ends the typing and gives the days the focus. Digits
// typed into the days do nothing.
QCalendarWidget* monthView(QWidget* parent, const QRect& geometry);
// The place of such a month button, `width` wide, `inset` in from the calendar's left
// edge (or its right edge).
QRect monthButtonPlace(const QCalendarWidget* calendar, int inset, int width, bool fromRight);

class frmCalendar : public Screen {
    Q_OBJECT
public:
    frmCalendar();

    QDate chosenDay() const;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void load();
    void confirm(bool toTheToDate = false);
    void toTheToDate();
    void back();
    void stepMonth(int months);
    void chooseDirection(int n);
    void chooseInclusion(int n);

    QCalendarWidget* m_calendar;
    CommandRow m_keys;
    QPushButton* m_f3;
    LabelButton* m_direction[3]{};
    QLabel* m_inclusion[3]{};  // the companions lblHikakuBak(1), (2)
    QLabel* m_cover;
    CalendarOpener m_opener = CalendarOpener::Period;
    int m_side = 0;
    int m_dir = 0;  // 0 none, 1 以後, 2 以前
    bool m_include = true;
    QPointer<QWidget> m_lastFocus;
};
