#pragma once
// The arrival-time keypad "時間設定": the time of one board row (gfrmCaller's lblRaiten at
// giRow, the visit glID) changed on the keys or the keyboard, in the 12- or 24-hour form
// that gbTimeAmPm chooses, and written on 決定 into the row, the work table, the sale
// and, for a settled visit, the journal. The date of the visit never changes here.
#include "common/commandrow.h"
#include "common/screen.h"
#include "reception/arrivaltime.h"

class QLineEdit;

class frmTimeSelect : public Screen {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen{"frmTimeSelect"};
    frmTimeSelect();

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    void show(const TimeBoxes& boxes);
    TimeBoxes boxes() const;
    void confirm();

    CommandRow m_keys;
    bool m_amPm = false;
    QLineEdit* txtAMPM = nullptr;
    QLineEdit* txtTime1 = nullptr;
    QLineEdit* txtTime2 = nullptr;
};
