#pragma once
// The mail-address condition "メールアドレス": あり (optionally with a text the address
// holds), なし or 送信不能, one line.
#include "search/conditiondialog.h"

#include <array>

class QLineEdit;

class frmMailSelect : public ConditionDialog {
public:
    static constexpr QLatin1StringView screen{"frmMailSelect"};
    frmMailSelect();

private:
    void decide() override;
    void choose(int choice);
    std::array<LabelButton*, 4> lblMail{};
    QLineEdit* txtAdd = nullptr;
    int miMail = 0;
};
