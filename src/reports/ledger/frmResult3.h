#pragma once
// 前年対比売上集計表: the months of a period beside the same months a year earlier, in
// 万円, for each group of the chosen chain of keys, eight rows to a screenful; a row
// charted, the group printed, or the groups chosen printed at once.
#include "common/commandrow.h"
#include "common/screen.h"
#include "reports/ledger/yearonyear.h"

#include <QVector>

class ClickLabel;
class QLabel;
class QScrollBar;

class frmResult3 : public Screen {
    Q_OBJECT
public:
    frmResult3();

    const YoyResult& result() const { return m_result; }
    int groupNo() const { return miGroupNo; }
    int selectedRow() const { return miSelRow; }

private:
    void cmdF1_Click();  // 表示, or 新規検索
    void cmdF2_Click();  // 条件指定, or グラフ
    void cmdF3_Click();  // 印刷
    void cmdF4_Click();  // まとめて印刷
    void toGroup(int by);
    void showResult();
    void newSearch();
    void pickMonth(int side);
    void lockDates(bool locked);
    void mprcDispPage(bool reset);
    // The group on the screen printed page by page; false when nothing was printed.
    bool printGroup();
    QDate monthOf(int side) const;

    CommandRow m_keys;
    QWidget* fraHeader;
    QLabel* lblTitle;
    QLabel* lblBunrui;
    QLabel* lblSyukei;
    QLabel* lblPage;
    QLabel* lblYearCall;
    QLabel* m_year[2]{};
    QLabel* m_month[2]{};
    QLabel* m_red[2]{};
    QScrollBar* vsbBar;
    QVector<QWidget*> m_heads;    // cmdTitle_0, cmdTitle_1, cmdMonth_1 .. 12
    QVector<ClickLabel*> m_rows;  // lblSelect_1 .. 8
    QVector<QLabel*> m_names;
    QVector<QVector<QLabel*>> m_cells;  // [row][3 × month]: 前年度, 当年度, 前年比

    YoyResult m_result;
    QDate m_first, m_last;  // the months of the result shown
    bool m_shown = false;
    bool m_running = false;
    bool m_datesLocked = false;
    int miGroupNo = 1;
    int miSelRow = 0;
};
