#pragma once
// 値引金額割当 by rates: opened by the allocation screen's F4, it copies that screen's
// rows, takes a whole-number rate (at most 100 either way) for each line, and on
// 決定 writes each line's share and tax back into the allocation screen, with the
// discount's amount and tax as their sums (nothing taken from the total); with no
// rate at all the whole discount is taken from the total. It writes nothing else:
// the allocation screen's own confirm stores the result. 戻る writes nothing.
#include "common/commandrow.h"
#include "common/screen.h"
#include "entry/allocationmath.h"
#include "entry/contracts.h"

#include <array>

class ClickLabel;
class EntryPad;
class QLabel;

class frmNebikiWariateRitu : public Screen {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen = frmNebikiWariateRituContract::screen;
    static constexpr int kRows = 10;

    frmNebikiWariateRitu();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onActivate();
    void cmdF1_Click();

    CommandRow m_keys;
    EntryPad* m_pad = nullptr;
    QLabel* lblNebikiName = nullptr;
    std::array<QLabel*, kRows + 1> lblName{}, lblKingaku{}, lblKingakuTax{};
    std::array<ClickLabel*, kRows + 1> lblNebiki{};

    bool mbFirstActivate = true;
    ShopRounding m_settings;
};
