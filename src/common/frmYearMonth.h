#pragma once
// The year-and-month chooser "日付選択" of the year-on-year report (frmResult3):
// the opener sets gfrmCaller2 and giDateSide (0 the first month, else the last)
// and shows it modally; confirming writes the year and month into the report's
// lblYearFrom / lblMonthFrom or lblYearTo / lblMonthTo. F3 "To入力へ" (first
// month only) also hides the report's lblFromRed, so the report goes on to the
// last month.
#include "common/commandrow.h"
#include "common/screen.h"

class QComboBox;

class frmYearMonth : public Screen {
    Q_OBJECT
public:
    frmYearMonth();

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void load();
    bool checkYear();
    void confirm(bool toTheToMonth = false);
    void toTheToMonth();
    void back();

    CommandRow m_keys;
    QComboBox* m_year;
    QComboBox* m_month;
    bool m_report = false;  // the opener is the year-on-year report
};

// The latest year the chooser takes: 2030, or the current year once it is later.
int latestChoosableYear(int currentYear);
// The year a typed text names, when it is a whole number from 1900 to the latest
// choosable year; 0 otherwise.
int choosableYear(const QString& text, int currentYear);
