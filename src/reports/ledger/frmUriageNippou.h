#pragma once
// The daily report (売上日報): the takings of a day or a range with the figures from
// the start of the closing period, shown on a long panel that scrolls, stepped day by
// day, and printed through its print dialog, one document per day.
#include "common/commandrow.h"
#include "common/screen.h"
#include "reports/ledger/nippou.h"

#include <QVector>

class LabelButton;
class QLabel;
class QScrollBar;
class RepaintSheet;

class frmUriageNippou : public Screen {
    Q_OBJECT
public:
    frmUriageNippou();

    // Prints the report of one day held on the screen ("2006/1/5"), with the item
    // analysis pages when print is 1; nothing for a day the screen holds no figures of.
    // Answers the printer's failure, empty when it printed or had nothing to print.
    Q_INVOKABLE QString gprcPrintNippou(const QString& date, int print);

    const NippouRun& results() const { return m_run; }
    int shownIndex() const { return miIndex; }

private:
    void buildPanel();
    QLabel* value(QWidget* parent, const char* name, int index, int left, int top, int width);
    void ensureItemRows(int rows);

    void cmdF1_Click();  // 表示
    void cmdF2_Click();  // 新規検索
    void cmdF4_Click();  // 印刷
    void step(int by);   // 前日 / 翌日
    void pickDate(bool from);
    void chooseOption(int n);
    void mprcDispNippou();
    void vsbBar_Change(int value);

    bool option(int n) const;
    QDate dateOf(bool from) const;

    CommandRow m_keys;
    LabelButton* m_options[7]{};
    QLabel* m_yearCall = nullptr;
    QWidget* m_picture = nullptr;
    QWidget* m_panel = nullptr;
    RepaintSheet* m_sheet = nullptr;
    QWidget* m_fraSairai = nullptr;
    QWidget* m_fraDate = nullptr;
    QLabel* m_nebiki = nullptr;
    QWidget* m_lines[4]{};
    QScrollBar* m_bar = nullptr;
    QVector<QLabel*> m_itemNames;  // lblName(i), from 1

    NippouRun m_run;
    NippouSettings m_settings;
    QDate m_from, m_to;  // of the run shown
    int miIndex = 0;
    int miBarValue = 0;
};
