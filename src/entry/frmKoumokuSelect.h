#pragma once
// 項目入力: the item entry of one visit, opened modally by the reception board for
// one board row (giRow) and one sale (glID). Its panes choose an item of the
// catalogue and a staff member; the bill lines of the visit live in gtMeisai and
// the allocations of its discounts in WrkNebikiWariate until 決定 settles them.
#include "common/commandrow.h"
#include "common/screen.h"
#include "data/recordset.h"
#include "entry/contracts.h"

#include <array>

class LabelButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QToolButton;
class ClickLabel;
class EntryRowButton;

class frmKoumokuSelect : public Screen {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen = frmKoumokuSelectContract::screen;
    static constexpr int kItemRows = 10;
    static constexpr int kStaffRows = 10;
    static constexpr int kLineRows = 5;
    static constexpr int kMiddleSlots = 20;

    frmKoumokuSelect();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- set-up and life cycle ----
    void load();
    void onActivate();
    void cmdClear_Click();
    void cmdESC_Click();
    void cmdF1_Click();
    void commitVisit();
    bool clearAllLines();

    // ---- catalogue and staff panes ----
    void lblDai_Click(int n);
    void lblTyuu_Click(int n);
    void lblSyouClick_Click(int k);
    void lblTantouClick_Click(int k);
    void lblTantouClick_DblClick(int k);
    void lblSyuTantou_Click();
    void optSyuTanSimei_Click(int n);
    void optKoumokuTanSimei_Click(int n);
    void VScroll1_Change();
    void VScroll2_Change();
    void mprcDispSyou();
    void mprcDispTantou();
    void applyLineSimeiRule();
    bool positionStaff();
    void setItemHints(const QString& hint);
    void setStaffHints(const QString& hint);
    void setOption(QRadioButton* const (&pair)[2], int n);
    qint16 mainStaffId() const;

    // ---- bill lines ----
    void mprcAddMeisai();
    void imgDblClick_Click();
    void addDiscount();
    void mprcDispMeisai();
    void chooseLine(int row, bool fromItemCell);
    void VScroll3_Change();
    void txtKosuu_Change(int row);
    void txtKosuu_LostFocus(int row);
    void stepQuantity(int delta);
    void focusQuantityOfSlot(int slot);
    int quantityRowWithFocus() const;

    // ---- line corrections ----
    void cmdGyou_Click();
    void cmdTankaCng_Click();
    void lblNyuKingaku_Click(int row);
    void correctPrice(int slot);
    bool settleAllocationClass();

    CommandRow m_keys;

    // The customer and the main staff.
    QLabel* lblName = nullptr;
    ClickLabel* lblSyuTantou = nullptr;
    QLabel* lblSyuTanID = nullptr;
    QRadioButton* optSyuTanSimei[2] = {};
    QRadioButton* optKoumokuTanSimei[2] = {};
    QLabel* lblNKin = nullptr;
    QLabel* lblNTax = nullptr;

    // The panes.
    std::array<LabelButton*, 4> lblDai{};
    std::array<LabelButton*, kMiddleSlots + 1> lblTyuu{};
    std::array<EntryRowButton*, kItemRows + 1> lblSyouClick{};
    std::array<QLabel*, kItemRows + 1> lblSyou{}, lblSyouKingaku{}, lblSyouTax{};
    std::array<EntryRowButton*, kStaffRows + 1> lblTantouClick{};
    std::array<QLabel*, kStaffRows + 1> lblTantou{};
    QScrollBar* VScroll1 = nullptr;
    QScrollBar* VScroll2 = nullptr;
    QWidget* PicClick = nullptr;
    QRect Shape1, Shape2, Shape3;

    // The bill-line list; its line numbers are the visit's own, not the board's
    // member numbers.
    struct LineRow {
        ClickLabel* no = nullptr;  // lblNo
        QLabel* band = nullptr;    // lblNoColor
        ClickLabel* item = nullptr;
        ClickLabel* kingaku = nullptr;
        ClickLabel* tax = nullptr;
        QLabel* simei = nullptr;
        ClickLabel* tantou = nullptr;
        QLineEdit* kosuu = nullptr;
        std::array<QLabel*, 6> hidden{};  // lblNyuTyuu, DaiID, TyuuID, SyouID, TanID, Satei
    };
    std::array<LineRow, kLineRows + 1> m_lines{};
    QScrollBar* VScroll3 = nullptr;
    QPushButton* imgDblClick = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdGyou = nullptr;
    QPushButton* cmdTankaCng = nullptr;
    QToolButton* imgUp = nullptr;
    QToolButton* imgDown = nullptr;

    // ---- the screen's state ----
    qint16 miDai = 0;
    qint16 miTyuu = 0;
    Recordset mrsSyou;
    int miSyouTop = 0;
    int miTantouTop = 0;
    int miTantou = 0;
    Recordset mrsTantou;
    bool mbHenkou = false;
    int miMeisaiTop = 1;
    int miMeisai = 0;
    qint16 miSyuTanSimeiDef = 0;
    qint16 miKoumokuTanSimeiDef = 0;
    bool mbLoading = false;
    // While the register is open over the screen its activation leaves the
    // whole-bill discounts that the register filled for the commit.
    bool m_inRegister = false;
};
