#pragma once
// 内容確認: the register of one visit, shown modally by item entry's 決定. It shows
// the bill, takes the register staff, the whole-bill discounts of class 1 and 2,
// the card part and the amount tendered, works out the change, prints the receipt,
// and hands its answers back to item entry through the hand-over values.
//
// The amounts live in the labels as formatted text; the field the keypad types
// into is the card part while it shows red, else the one discount field whose
// highlight is filled, else the amount tendered.
#include "common/commandrow.h"
#include "common/screen.h"
#include "register/contracts.h"
#include "register/payment.h"
#include "register/receipttables.h"

#include <QVector>

#include <array>
#include <functional>

class ClickLabel;
class LabelButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;

// What prints the receipt of the register (printReceipt unless a test replaces it);
// answers whether it printed. Answers the one it replaces; nullptr puts back the real one.
using ReceiptPrint = std::function<bool(const QWidget& rezi)>;
ReceiptPrint setReceiptPrint(ReceiptPrint print);

class frmRezi : public Screen {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen = frmReziContract::screen;
    static constexpr int kBillRows = 10;
    static constexpr int kStaffRows = 10;
    static constexpr int kMessageRows = 5;

    frmRezi();

    // The chosen register staff's place in the staff list (from 1), 0 for none.
    int chosenStaffPosition() const { return miTantouSel; }

protected:
    bool previewKey(QKeyEvent* event) override;

private:
    enum Field { Card, Amount1, Amount2, Tax1, Tax2, Tendered };
    struct Staff {
        qint16 id = 0;
        QString sei, mei;
    };

    // ---- load, activation, confirm, correct ----
    void load();
    void readSettings();
    void onActivate();
    void cmdF1_Click();
    void cmdESC_Click();
    void handBack();

    // ---- amount entry ----
    Field activeField() const;
    QLabel* fieldLabel(Field f) const;
    static AmountField kindOf(Field f);
    void typeKey(const QString& digits);
    void afterKey(Field f);
    void denominationKey(int index);
    void cmdBack_Click();
    void cmdClear_Click();
    void cmdTuukaCng_Click();
    void cmdEnter_Click(bool mayConfirm = true);
    void lblKurejitto_Click();
    void lblNebiki_Click(int n);
    void lblNebikiTax_Click(int n);
    void lblNyukin_Click();
    void beginTyping(Field f);
    void refreshTotal();
    void refreshCash();
    void clearChange();
    void setCardOpen(bool open);
    void setAmountOpen(int n, bool open);
    void setTaxOpen(int n, bool open);
    bool anyDiscountOpen() const;
    void enableKeysAfterCommit();
    bool classHasLines(int n) const;

    // ---- whole-bill discounts ----
    void ChkNebiki_Click(int n);
    void cmdF5_Click();
    void cmdF6_Click();
    void toggleClass(int n);
    void HScroll1_Change(int n);
    void mprcCalcNebikiTax();
    void stepRate(int delta);

    // ---- choosers and payment rows ----
    void mprcDispTantou();
    void VScroll2_Change();
    void lblTantouClick_Click(int k);
    void mprcDispReziBun();
    void VScroll1_Change();
    void lblReziBunClick_Click(int k);
    void cmdF7_Click();
    void showCardRows(bool shown);
    void cmdF8_Click();

    // ---- the receipt ----
    void cmdF4_Click();
    bool checkedPrint(bool fromEnter);

    // Runs a handler only while the screen is open.
    void act(const std::function<void()>& handler);

    CommandRow m_keys;
    std::array<QLabel*, 16> lblSyou{};
    std::array<QLabel*, 11> lblKosuu{}, lblTax{};
    std::array<QLabel*, 14> lblKingaku{};
    QLabel* lblName = nullptr;
    QLabel* lblDate = nullptr;
    QLabel* lblReziTime = nullptr;
    QLabel* lblUserID = nullptr;
    QLabel* lblReziTan = nullptr;
    QLabel* lblPoint = nullptr;
    QLabel* lblKurejittoT = nullptr;
    QLabel* lblGenkinT = nullptr;
    ClickLabel* lblKurejitto = nullptr;
    QLabel* lblGenkin = nullptr;
    ClickLabel* lblNyukin = nullptr;
    QLabel* lblTuriSen = nullptr;
    std::array<QCheckBox*, 3> ChkNebiki{};
    std::array<QScrollBar*, 3> HScroll1{};
    std::array<QLabel*, 3> lblRitu{}, lblRituCap{}, lblRituTax{};
    std::array<ClickLabel*, 3> lblNebiki{}, lblNebikiTax{};
    std::array<QLabel*, 3> lblNebikiColor{}, lblNebikiTaxColor{};
    std::array<LabelButton*, kStaffRows + 1> lblTantouClick{};
    QScrollBar* VScroll2 = nullptr;
    std::array<QLabel*, kMessageRows + 1> lblReziBunID{}, lblReziBun{}, lblBack{};
    std::array<ClickLabel*, kMessageRows + 1> lblReziBunClick{};
    QScrollBar* VScroll1 = nullptr;
    QRect Shape1, Shape2;
    std::array<QPushButton*, 10> cmdDigit{};
    std::array<QPushButton*, 11> cmdTuuka{};
    QPushButton* cmdEnter = nullptr;
    QPushButton* cmdTuukaCng = nullptr;
    QList<QPushButton*> m_tenKey;

    // ---- the screen's state ----
    QVector<Staff> mrsTantou;
    QVector<ReceiptMessageEntry> mrsReziBun;
    int miTantouTop = 1;
    int miTantouSel = 0;
    int miReziBunSel = 0;
    int m_mainStaffPos = 0;
    bool mbSyuTanAri = false;
    bool mbNyuryokuChu = false;
    bool mbNebikiChkSkip = false;
    bool mbTuriKeisan = false;
    bool mbFirstActivate = true;
    qint64 mvKingakuKei = 0;
    qint64 mlTaxKei = 0;
    qint64 m_taxHundredths = 0;
    qint16 miNebikiKeta = 0;
    qint16 m_rounding = 0;
    int m_defaultRate = 0;
    bool m_autoPrint = false;
    bool m_cardOpen = false;
    std::array<bool, 3> m_amountOpen{}, m_taxOpen{};
    // Whether the last print action printed the receipt.
    bool m_printed = false;
};
