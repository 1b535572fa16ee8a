#pragma once
// The customer search "顧客検索": condition lines gathered from the kinds' dialogs into
// lstJyouken, the visit-presence panel (有, 無, 指定しない), and the search with up to five
// narrowing passes, undo, saved searches and the result list. Two states: conditions
// being entered (検索実行 enabled) and a result shown (検索実行 disabled); the condition
// controls undo clicks while a result is shown.
#include "common/commandrow.h"
#include "common/screen.h"
#include "data/recordset.h"
#include "search/savedsearches.h"
#include "search/searchrun.h"

#include <array>

class LongWork;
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
    static constexpr int kRows = 9, kPasses = 5;
    frmKokyakuSurch();

    QStringList conditionLines() const;
    void setConditionLines(const QStringList& lines);
    bool resultShown() const;

private:
    // Conditions.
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
    void chooseDate(bool toSide);
    // Passes.
    PassSettings panelSettings() const;
    void setPanel(const PassSettings& s);
    VisitPanel visitPanel() const;
    void fillBlankDates();
    void blankDefaultDates();
    // Within the recall's long work (recall), or its own with 検索実行 held.
    bool runPass(bool showNobody, LongWork* recall = nullptr);
    void showResult(qint64 base);
    void narrow();
    void reset(bool full);
    void undo();
    void toggleAllTicks();
    void saveSearch();
    void replaySearch();
    void showPassChart(int pass, qint64 count);
    void forgetBuild();
    qint64 shopCount();
    // The list.
    void paintRows();
    void showSums();
    void sortBy(int button);
    void applySort();
    void openHistory(int row);
    void openCustomer(int row);
    void handOffToMail();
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
    // Counts, share and the passes' chart.
    QLabel* lblKekka = nullptr;
    QLabel* lblHiritu = nullptr;
    QLabel* lblUserKei = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* lblShiborikomi = nullptr;
    QLabel* lblShibori1 = nullptr;
    QLabel* lblShiboriKekka = nullptr;
    // The chart's 0% and 100% rules (lin0, lin100), in pixels from the screen's left.
    static constexpr int kChartZero = 68, kChartFull = 280;
    std::array<QLabel*, kPasses + 1> lblChartKaisuu{};
    std::array<QLabel*, kPasses + 1> lblChart{};
    std::array<QLabel*, kPasses + 1> lblChartKekka{};
    // The list.
    std::array<QPushButton*, 12> m_sortButtons{};
    std::array<QCheckBox*, kRows + 1> ChkCheck{};
    std::array<std::array<QLabel*, 12>, kRows + 1> m_cells{};
    QScrollBar* VScroll1 = nullptr;
    QLabel* lblKingakuSum = nullptr;
    QLabel* lblRaitenSuuSum = nullptr;
    QLabel* lblPointSum = nullptr;
    ResultList m_list;
    SearchMemoryWarmer m_warmer;
    // The figures the shown rows were built with, and whether they are still as built:
    // a screen opened from the list may change what a build would make of them.
    BuildInput m_built;
    bool m_rowsAsBuilt = false;
    qint64 m_shopCount = -1;  // -1: to be counted

    int miChkRestore = 0;
    int mlKaisuu = 1;
    std::array<PassSettings, kPasses + 1> maKaisuuJyouken{};
    QString msSort;
    bool mbClickGuard = false;
    bool mbPainting = false;
};
