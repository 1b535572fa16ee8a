#pragma once
// The staff chooser "担当選択". Its mode comes from giTantou when it is made:
// 100 the customer search (several staff, one main-staff condition line each),
// 101 item entry (the visit's and the customer's main staff), 200 the staff sales
// analysis and anything else the category summary (one staff member as filter).
#include "pickers/stafflistdialog.h"

class frmTantouSelect : public StaffListDialog {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen{"frmTantouSelect"};
    frmTantouSelect();
    ChooserMode mode() const { return m_mode; }

protected:
    void confirm() override;

private:
    ChooserMode m_mode;
};

// Writes the chooser's answer into the screens that asked: the search's condition
// lines; item entry's main staff (when its customer took it) and its フリー/指名
// options; the report's staff filter.
void applyStaffAnswer(const StaffAnswer& answer);
