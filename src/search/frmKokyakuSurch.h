#pragma once
// The customer search "顧客検索": condition lines gathered from the kinds' dialogs into
// lstJyouken, the visit-presence panel (有, 無, 指定しない), and the search with its
// passes and result list. Two states: conditions being entered (検索実行 enabled) and
// a result shown (検索実行 disabled); the condition controls undo clicks while a
// result is shown.
#include "common/commandrow.h"
#include "common/screen.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;

class frmKokyakuSurch : public Screen {
public:
    frmKokyakuSurch();

    QStringList conditionLines() const;
    void setConditionLines(const QStringList& lines);
    bool resultShown() const;

private:
    void kindClicked(int k);
    void openKindDialog(int k);
    void restoreKindBox();
    void panelClicked(QCheckBox* clicked);
    void monthModeClicked(QCheckBox* clicked);
    void enablePanel();
    void clearLines();
    void deleteLine();
    void untickKinds();
    void tickKindsOfLines();
    void leaveTo(const QString& jump);

    CommandRow m_keys;
    QGroupBox* Frame2 = nullptr;
    std::array<QCheckBox*, 26> ChkJyouken{};
    QListWidget* lstJyouken = nullptr;
    std::array<QRadioButton*, 2> optJyouken{};
    QPushButton* cmdGo = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdDelete = nullptr;
    // The visit-presence panel.
    QCheckBox* ChkRaitenTrue = nullptr;
    QCheckBox* ChkRaitenFalse = nullptr;
    QCheckBox* ChkRaitenEmpty = nullptr;
    QCheckBox* ChkKan = nullptr;
    QCheckBox* ChkIjyou = nullptr;
    QList<QWidget*> m_dateControls;   // the six date labels and their units
    QList<QWidget*> m_monthControls;  // the month count, its bar, 間, 以上 and their labels
    std::array<QLabel*, 6> m_dateLabels{};
    QLabel* lblFromRed = nullptr;
    QLabel* lblToRed = nullptr;
    QLabel* lblTukiChk = nullptr;
    QLineEdit* txtMonthCount = nullptr;
    QScrollBar* HScroll1 = nullptr;
    int miChkRestore = 0;
};
