#pragma once
// What the sales summary screens share: the range of days chosen through the
// calendar, the entry and result states, the grid's scroll bar and top row, and
// the screen print, page by page on A4 landscape at the screen's own size with
// the keys hidden.
#include "common/commandrow.h"
#include "common/screen.h"
#include "reports/analysis/salesanalysis.h"

#include <QPointer>

class QLabel;
class QScrollBar;
struct PrintDocument;
struct PrintPage;

// A sheet of a screen print: the screen as it is drawn now, at its own size (15 twips to
// a pixel), in the middle of an A4 landscape page.
PrintPage screenShotPage(QWidget* screen);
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

    // The range labels, today at both ends, inside a band at the given place.
    void buildDateArea(const QPoint& at);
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
    // label shown, `shifted` moved right, and `cover` shown on all pages but the last.
    struct PrintSetup {
        QList<QWidget*> hidden;
        QList<QWidget*> shifted;
        QWidget* cover = nullptr;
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
