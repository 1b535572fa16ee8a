#pragma once
// The telephone condition pad "電話番号" of the customer search: a number keyed on the
// pad or the keyboard (digits, "-", "(", ")"), the fields it is searched in (TEL1,
// TEL2, 携帯, all three at first), and 決定 to file the search's condition line.
// 戻る files nothing and sets no hand-over value.
#include "common/commandrow.h"
#include "common/screen.h"

#include <array>

class LabelButton;
class QLineEdit;

class frmTel : public Screen {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen{"frmTel"};
    frmTel();

private:
    void confirm();

    CommandRow m_keys;
    QLineEdit* txtTel = nullptr;
    std::array<LabelButton*, 4> lblSearch{};  // 1 TEL1, 2 TEL2, 3 携帯
};
