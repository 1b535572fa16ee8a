#pragma once
// The menu-staff chooser "メニュー担当選択" of the customer search: several staff,
// each with the mark フリー or 指名, one condition line each.
#include "pickers/stafflistdialog.h"

#include <array>

class QCheckBox;

class frmMenuTantou : public StaffListDialog {
    Q_OBJECT
public:
    frmMenuTantou();
    // 0 none, 1 フリー, 2 指名.
    int mark(int k) const { return k >= 1 && k < m_marks.size() ? m_marks[k] : 0; }

protected:
    void paintRow(int r, int k) override;
    void confirm() override;

private:
    void ticked(int r, int which);
    QVector<int> m_marks;  // by entry number
    std::array<QCheckBox*, kRows + 1> m_free{};
    std::array<QCheckBox*, kRows + 1> m_simei{};
};
