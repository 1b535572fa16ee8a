#pragma once
// The age condition "年代": a bracket or a range of brackets on two bars, or, once
// 年齢指定 is ticked, a range of ages typed in years.
#include "search/conditiondialog.h"

class QLineEdit;
class QRadioButton;
class QScrollBar;

class frmOld : public ConditionDialog {
public:
    static constexpr QLatin1StringView screen{"frmOld"};
    frmOld();

private:
    void decide() override;
    QScrollBar* HScroll1 = nullptr;
    QScrollBar* HScroll2 = nullptr;
    QLineEdit* txtOldForm = nullptr;
    QLineEdit* txtOldForm2 = nullptr;
    QRadioButton* optOld = nullptr;
    QLineEdit* txtOld = nullptr;
    QLineEdit* txtOld2 = nullptr;
    QWidget* m_wave = nullptr;
};
