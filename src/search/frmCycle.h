#pragma once
// The visit-cycle condition "来店ｻｲｸﾙ": a range of days between visits.
#include "search/conditiondialog.h"

class QLineEdit;

class frmCycle : public ConditionDialog {
public:
    static constexpr QLatin1StringView screen{"frmCycle"};
    frmCycle();

private:
    void decide() override;
    QLineEdit* txtFrom = nullptr;
    QLineEdit* txtTo = nullptr;
};
