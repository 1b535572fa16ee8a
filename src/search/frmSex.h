#pragma once
// The sex condition "性別": 男性 or 女性, one line.
#include "search/conditiondialog.h"

#include <array>

class frmSex : public ConditionDialog {
public:
    static constexpr QLatin1StringView screen{"frmSex"};
    frmSex();

private:
    void decide() override;
    void choose(int sex);
    std::array<LabelButton*, 3> lblSex{};
    int miSex = 0;
};
