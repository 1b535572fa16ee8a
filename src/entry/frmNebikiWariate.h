#pragma once
// 値引金額割当: spreads the discount line in slot giMeisaiIdx over the visit's lines of
// the class in glDlgResult (1 or 2) by amounts. Item entry fills the discount's name,
// amount and tax before it shows the screen; each listed line may take a share of
// the amount and of the tax, and what no line takes is taken from the bill total
// (合計から値引). 決定 rewrites the discount's rows of WrkNebikiWariate and hands the
// amount and tax back to item entry; 戻る writes nothing; F4 opens the same
// allocation by rates.
#include "common/commandrow.h"
#include "common/screen.h"
#include "entry/allocationmath.h"
#include "entry/contracts.h"

#include <array>

class ClickLabel;
class EntryPad;
class QLabel;

class frmNebikiWariate : public Screen {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen = frmNebikiWariateContract::screen;
    static constexpr int kRows = 10;
    static constexpr int kRestRow = 11;
    static constexpr int kTotalRow = 12;

    frmNebikiWariate();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onActivate();
    void buildList();
    void fieldReleased(QLabel* field);
    void showTotals();
    bool anyShare() const;
    void cmdF1_Click();
    void cmdF4_Click();

    CommandRow m_keys;
    EntryPad* m_pad = nullptr;
    QLabel* lblNebikiName = nullptr;
    ClickLabel* lblNKin = nullptr;
    ClickLabel* lblNTax = nullptr;
    // Rows 1-10 the lines, 11 the rest taken from the total, 12 the totals; index 0 unused.
    std::array<QLabel*, kTotalRow + 1> lblName{}, lblKingaku{}, lblKingakuTax{}, lblNebiki{},
        lblNebikiTax{}, lblSakiID{};

    bool mbFirstActivate = true;
    qint32 mlDaiID = 0;
    ShopRounding m_settings;
};
