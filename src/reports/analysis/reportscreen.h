#pragma once
// What the sales summary screens share: the range of days chosen through the
// calendar, the entry and result states, the grid's scroll bar and top row, and
// the screen print, page by page on A4 landscape at the screen's own size with
// the keys hidden.
#include "common/commandrow.h"
#include "common/screen.h"
#include "reports/analysis/salesanalysis.h"

#include <QPointer>

#include <functional>

class QLabel;
class QScrollBar;
struct PrintDocument;
struct PrintPage;

// A sheet of a screen print: the screen as it shows now, laid out and typed at full size
// however small the desktop draws it, at its own size (15 twips to a pixel), in the middle
// of an A4 landscape page; its texts and lines are drawn at the printer's resolution.
PrintPage screenShotPage(QWidget* screen);
// Is shown each screen as its sheet is taken, in the state it prints in (tests look at
// the printed screen through it); answers the watcher it replaces.
using ScreenShotWatcher = std::function<void(QWidget* screen)>;
ScreenShotWatcher setScreenShotWatcher(ScreenShotWatcher watcher);
// Prints the sheets on the current printer; its failure is told.
void printScreenShots(const PrintDocument& doc);

class ReportScreen : public Screen {
    Q_OBJECT
public:
    // The screen's size: 15225 × 10695 twips.
    static constexpr int kWidth = 1015;
    static constexpr int kHeight = 713;

protected:
    ReportScreen(const QString& name, int gridRows);

    // The keys of every report: ESC 戻る, F1 表示 (show), F2 (newSearch), F3 (chart) and
    // F4 (print), blank until a result shows.
    void buildKeys(const CommandRowLayout& layout);
    virtual void show_() = 0;
    virtual void newSearch() = 0;
    virtual void chart() {}

    // Where the range labels lie: the band behind them, the heading 対象日付, the From
    // year's place and the To year's distance from it, each cell's width and the unit
    // (年, 月, 日) after it, the "～", the red marker of a side and the calendar's mark,
    // relative to the From year where not said.
    struct DateAreaLayout {
        QRect band;
        QRect heading;
        QPoint from;
        int sidePitch = 212;
        int cellHeight = 22;
        int widths[3] = {48, 28, 28};
        int unitGap = 2, unitWidth = 18, cellGap = 2;
        QRect tilde = QRect(188, 0, 20, 22);
        QRect red = QRect(-4, -2, 190, 26);
        QPoint tukiChk;  // on the screen
    };
    // The range labels, today at both ends, inside a band at the given place: the
    // heading on one line and the dates on the next.
    void buildDateArea(const QPoint& at);
    void buildDateArea(const DateAreaLayout& layout);
    void setPeriod(const QDate& from, const QDate& to);
    SalesPeriod period() const;
    // False, with the message, when the start lies after the end.
    bool checkPeriod() const;
    // The controls the print moves 3960 twips to the right (the date area's).
    QList<QWidget*> dateArea() const { return m_dateArea; }

    // The entry state: the band behind the range lit, the dates clickable.
    bool inEntryState() const { return m_entry; }
    void setEntryState(bool entry);

    // The grid's bar: min 1, max rowCount, value 1 (0 to 0 for none); painting follows.
    void resetScrollBar(int rowCount);
    int topRow() const { return m_topRow; }
    void setTopRow(int row);
    virtual void paintGrid() = 0;
    // F4: the key runs it in either state, for its printer test comes first.
    virtual void print() = 0;
    bool functionKey(int key) override;

    // The screen print: "プリンタが存在しません。" without a printer; otherwise, when
    // the screen shows a result, each page of rowCount rows as the screen shows it.
    // During the print the keys, the bar and `hidden` are hidden, the title and page
    // label shown, `shifted` moved right, and `covers` shown on all pages but the last.
    struct PrintSetup {
        QList<QWidget*> hidden = {};
        QList<QWidget*> shifted = {};
        QList<QWidget*> covers = {};
    };
    void printScreen(int rowCount, const PrintSetup& setup);
    bool printActive() const;

    CommandRow m_keys;
    QScrollBar* m_bar = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblPage = nullptr;
    int m_gridRows;

private:
    void pickDate(int side);
    QLabel* m_year[2]{};
    QLabel* m_month[2]{};
    QLabel* m_day[2]{};
    QLabel* m_red[2]{};
    QLabel* m_band = nullptr;
    QList<QWidget*> m_dateArea;
    bool m_entry = true;
    int m_topRow = 0;
};
