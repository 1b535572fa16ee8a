#pragma once
// The staff chooser "担当選択". Its mode comes from giTantou when it is made:
// 100 the customer search (several staff, one main-staff condition line each),
// 101 item entry (the visit's and the customer's main staff), 200 the staff sales
// analysis and anything else the category summary (one staff member as filter).
#include "pickers/stafflistdialog.h"

class frmTantouSelect : public StaffListDialog {
    Q_OBJECT
public:
    frmTantouSelect();
    ChooserMode mode() const { return m_mode; }

protected:
    void confirm() override;

private:
    void confirmItemEntry(const StaffEntry& chosen);
    ChooserMode m_mode;
};
