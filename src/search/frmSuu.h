#pragma once
// The count conditions: 来店回数, ポイント, 売上金額 and 平均売上 (giSuuMode 1..4), a
// number keyed on the pad or the keyboard and 以上 or 以下.
#include "search/conditiondialog.h"

#include <array>

class QLineEdit;

class frmSuu : public ConditionDialog {
public:
    static constexpr QLatin1StringView screen{"frmSuu"};
    // More digits than this add nothing: the search reads the count as a number.
    static constexpr int kMaxDigits = 9;
    frmSuu();

protected:
    bool previewKey(QKeyEvent* event) override;

private:
    void decide() override;
    void key(const QString& digit);
    void back();
    void clearAll();
    void chooseMaxMin(int i);
    int m_mode;
    QLineEdit* txtSuu = nullptr;
    std::array<LabelButton*, 3> lblMaxMin{};
    int miMaxMin = 0;
};
