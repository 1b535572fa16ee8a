/*
 * Shows one summary table in five modes, by day, month, hour, weekday or staff member, chosen from
 * giResultMode at construction. show_ has the figures filled for the range, then loads the work
 * table into mrsResult, which paintGrid draws from the scroll position onwards. The sort buttons
 * reorder mrsResult in memory and repaint without a new query. m_open tells paintGrid whether
 * there is a result to draw, and newSearch drops both. The chart is built from the connection
 * instead of from mrsResult.
 */
#include "reports/analysis/frmResult2.h"

#include "common/globals.h"
#include "common/longwork.h"
#include "common/messages.h"
#include "common/screenhelpers.h"
#include "common/services.h"
#include "common/vbformat.h"
#include "common/screenregistry.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "reports/analysis/frmChart.h"
#include "reports/analysis/contracts.h"

#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace {
// 24 rows of 20 from 200 down to 680; the column headings take the 30 above the grid and the group
// headings the 26 above those.
constexpr int kRows = 24;
constexpr int kRowHeight = 20;
constexpr int kGridTop = 200;
constexpr int kHedWidth = 150;
// The eleven amount columns take what the screen has left for them; an amount of tens
// of millions is set down to fit (FigureLabel). The share and the counts need less.
constexpr int kAmountWidth = 59;
// The amounts are columns 1 to 11, so columnLeft and columnWidth can compare a column index with
// this count directly.
constexpr int kAmountColumns = 11;
constexpr int kCellWidth = 56;
constexpr int kLeft = 16;

struct Column {
    const char* label;   // the grid's cells
    const char* button;  // its sort button
    const char* field;   // and the work table's column
    const char* caption;
    bool firstDesc;
};
// Listed from left to right. The position matters: index 0 is the heading column, 1 to 11 are
// amounts, and the group headings in the constructor span 1 to 4, 5 to 8 and 9 to 11. A column
// added or moved here needs those ranges and kAmountColumns changed too. firstDesc goes to the
// sort order's toggle and is set for the share and the counts.
const Column kColumns[] = {
    {"lblHed", "cmdHed", "Result2_Sort", "", false},
    {"lblGKin", "cmdGKin", "Result2_GKin", "売上", false},
    {"lblGNKin", "cmdGNKin", "Result2_GNKin", "値引", false},
    {"lblGTax", "cmdGTax", "Result2_GTax", "消費税", false},
    {"lblGKei", "cmdGKei", "Result2_GKei", "計", false},
    {"lblSKin", "cmdSKin", "Result2_SKin", "売上", false},
    {"lblSNKin", "cmdSNKin", "Result2_SNKin", "値引", false},
    {"lblSTax", "cmdSTax", "Result2_STax", "消費税", false},
    {"lblSKei", "cmdSKei", "Result2_SKei", "計", false},
    {"lblKin", "cmdKin", "Result2_Kin", "売上", false},
    {"lblTax", "cmdTax", "Result2_Tax", "消費税", false},
    {"lblKei", "cmdKei", "Result2_Goukei", "計", false},
    {"lblHiritu", "cmdHiritu", "Result2_Hiritu", "比率", true},
    {"lblKyakusuu", "cmdKyakusuu", "Result2_Kyakusuu", "客数", true},
    {"lblShinkisuu", "cmdShinkisuu", "Result2_Shinkisuu", "新規客", true},
};
constexpr int kColumnCount = int(std::size(kColumns));
// Counts the wide and the narrow columns before c. For c = 12 that is 11 amounts: 16 + 150 + 649 =
// 815. It also takes kColumnCount, giving the grid's right edge, 815 + 3 × 56 = 983, where the
// bands end and the scroll bar follows.
int columnLeft(int c) {
    if (c == 0) return kLeft;
    const int amounts = std::min(c - 1, kAmountColumns);
    return kLeft + kHedWidth + amounts * kAmountWidth + (c - 1 - amounts) * kCellWidth;
}
int columnWidth(int c) {
    return c == 0 ? kHedWidth : c <= kAmountColumns ? kAmountWidth : kCellWidth;
}

// The caption of column 0 by mode, read at m_mode - 1.
const char* const kHeadings[] = {"日付", "年月", "来店時間帯", "曜日", "担当者"};

}  // namespace

frmResult2::frmResult2() : ReportScreen(frmResult2Contract::screen, kRows) {
    // A mode outside 1 to 5 becomes 1, which also keeps the index into kHeadings in range.
    m_mode = giResultMode >= 1 && giResultMode <= 5 ? giResultMode : 1;
    setWindowTitle(periodTitle(m_mode));
    buildKeys({.first = QRect(16, 28, 84, 40), .pitch = 92});
    buildDateArea(QPoint(496, 12));
    // By month, the range starts as the whole current month. Going to the next month's first day
    // and back one finds the last day whatever the month's length, 28 or 29 February included.
    if (m_mode == 2) {
        const QDate first(::today().year(), ::today().month(), 1);
        setPeriod(first, first.addMonths(1).addDays(-1));
    }

    m_options = StaffOptionGroups(this, {.at = QPoint(496, 76), .captionWidth = 54},
                                  [this] { return inEntryState(); });
    // The options are built in every mode, since show_ reads them without asking the mode, but are
    // visible in mode 5 alone.
    for (QWidget* w : m_options.widgets()) w->setVisible(m_mode == 5);

    const int groupTop = kGridTop - 56;
    const struct {
        const char* name;
        const char* caption;
        int first, last;
    } groups[] = {{"Command1", "分　類　１", 1, 4},
                  {"Command2", "分　類　２", 5, 8},
                  {"Command3", "合　　　　計", 9, 11}};
    // A group heading runs from the left edge of its first column to the right edge of its last:
    // columns 1 to 4 give 166 to 402, a width of 236.
    for (const auto& g : groups) {
        auto* b = new QPushButton(QString::fromUtf8(g.caption), this);
        b->setObjectName(QLatin1String(g.name));
        place(b, columnLeft(g.first), groupTop,
              columnLeft(g.last) + columnWidth(g.last) - columnLeft(g.first), 26);
        connect(b, &QPushButton::clicked, this, [this] { focusHolder()->setFocus(); });
    }
    for (int c = 0; c < kColumnCount; ++c) {
        const Column& col = kColumns[c];
        auto* b = new QPushButton(c == 0 ? QString::fromUtf8(kHeadings[m_mode - 1])
                                         : QString::fromUtf8(col.caption),
                                  this);
        b->setObjectName(QLatin1String(col.button));
        place(b, columnLeft(c), kGridTop - 30, columnWidth(c), 30);
        const QString field = QLatin1String(col.field);
        const bool firstDesc = col.firstDesc;
        // field and firstDesc are captured by value because the handler outlives this pass of the
        // loop. In entry state there is no result to sort, so the click just moves the focus.
        connect(b, &QPushButton::clicked, this, [this, field, firstDesc] {
            focusHolder()->setFocus();
            if (inEntryState()) return;
            m_order.toggle(field, firstDesc);
            mrsResult.sort(sortText(m_order.terms()));
            paintGrid();
        });
    }
    // Control names count from 1, while m_bands and m_cells count from 0. The band is made before
    // its row's cells so that it lies behind them.
    for (int i = 1; i <= kRows; ++i) {
        const int y = kGridTop + (i - 1) * kRowHeight;
        auto* band = placeLabel(this, controlName("lblGyou", i),
                                QRect(kLeft, y, columnLeft(kColumnCount) - kLeft, kRowHeight));
        band->setAutoFillBackground(true);
        band->setPalette(palette().color(QPalette::Button));
        band->hide();
        m_bands << band;
        QVector<QLabel*> cells;
        for (int c = 0; c < kColumnCount; ++c) {
            const QString name = controlName(QLatin1String(kColumns[c].label), i);
            const QRect at(columnLeft(c) + 2, y, columnWidth(c) - 4, kRowHeight);
            cells << (c == 0 ? placeLabel(this, name, at, Qt::AlignLeft)
                             : placeLabel<FigureLabel>(this, name, at, Qt::AlignRight));
        }
        m_cells << cells;
    }
    m_bar = listScrollBar(this, QStringLiteral("VScroll1"),
                          QRect(columnLeft(kColumnCount) + 2, kGridTop, 18, kRows * kRowHeight), 0,
                          0, kRows, [this] {
                              focusHolder()->setFocus();
                              setTopRow(m_bar->value());
                          });
    gfunCenterForm(this);
    paintGrid();
}

// Redraws all 24 grid rows, clearing those with no record. topRow() counts from 1 and records from
// 0: at top row 7, the grid shows records 6 to 29.
void frmResult2::paintGrid() {
    for (int i = 0; i < kRows; ++i) {
        const int row = topRow() - 1 + i;
        // The record count is tested here, before a value is read, so that no row past the end is
        // asked for.
        const bool filled = m_open && topRow() > 0 && row < mrsResult.recordCount();
        const QString hed = filled ? mrsResult.value(row, "Result2_Hed").toString() : QString();
        // The total row is known by its heading text, wherever the sort has put it.
        m_bands[i]->setVisible(filled && hed == kTotalHeading);
        for (int c = 0; c < kColumnCount; ++c) {
            QLabel* cell = m_cells[i][c];
            if (!filled) {
                cell->clear();
                continue;
            }
            // Column 0 sorts by Result2_Sort but shows Result2_Hed, so its entry in kColumns
            // cannot be used here.
            const QString field =
                c == 0 ? QStringLiteral("Result2_Hed") : QLatin1String(kColumns[c].field);
            const QVariant v = mrsResult.value(row, field);
            if (c == 0)
                cell->setText(hed);
            else if (v.isNull())
                cell->clear();  // a heading-only row
            else if (field == QLatin1String("Result2_Hiritu"))
                cell->setText(shareText(v.toDouble()));
            else
                cell->setText(amountText(v.toDouble()));
        }
    }
}

void frmResult2::show_() {
    focusHolder()->setFocus();
    if (!inEntryState()) return;
    if (!checkPeriod()) return;
    // dayOfWeek() runs from Monday 1 to Sunday 7. Monday to Sunday gives 7 % 7 + 1 = 1, equal to
    // the first day, so nothing is asked; Monday to Saturday gives 7 against 1, and any answer but
    // yes stops here.
    const SalesPeriod p = period();
    // Every weekday equally often only when the range ends on the day before its
    // first weekday.
    if (m_mode == 4 && p.to.dayOfWeek() % 7 + 1 != p.from.dayOfWeek() &&
        msgBox(QStringLiteral("曜日の選択範囲が不適切です。続けますか？"),
               vbYesNo | vbExclamation | vbDefaultButton2) != vbYes)
        return;
    bool found = false;
    const StaffOptions o = m_options.options();
    {
        LongWork work(kFiguresWorking, 500, {m_keys.button("F1"), this, gcnDB.get()});
        lblTitle->setText(periodTitle(m_mode));
        // Staff figures take the options. The other modes are cast straight to PeriodMode, so its
        // values must keep the numbering of modes 1 to 4.
        if (m_mode == 5)
            found = fillStaffSummary(*gcnDB, giTenpoCD, p, o);
        else
            found = fillPeriodSummary(*gcnDB, giTenpoCD, PeriodMode(m_mode), p, gbTimeAmPm);
    }
    if (found && m_mode == 5 && o.byMenuStaff) msgBox(kGrossVisits, vbOKOnly | vbInformation);
    if (!found) {
        msgBox(kNoData, vbOKOnly | vbCritical);
        return;
    }
    // Read after the fill has reported rows. The order is reset first, so a new result does not
    // inherit the column last clicked.
    mrsResult = gcnDB->query(QStringLiteral("SELECT * FROM WrkResult2"));
    m_order.reset();
    mrsResult.sort(sortText(m_order.terms()));
    // Set once the rows are loaded and sorted, so a repaint from here on finds them complete.
    m_open = true;
    resetScrollBar(mrsResult.recordCount());
    setEntryState(false);
    m_keys.setCaption("F1", QString());
    m_keys.setCaption("F2", QStringLiteral("新規検索"));
    m_keys.setCaption("F3", QStringLiteral("グラフ"));
    m_keys.setCaption("F4", QStringLiteral("印　　刷"));
}

void frmResult2::newSearch() {
    focusHolder()->setFocus();
    // Closed before the rows are dropped, so a repaint in between clears the cells and does not
    // read them.
    m_open = false;
    mrsResult = Recordset();
    resetScrollBar(0);
    setEntryState(true);
    m_keys.setCaption("F1", QStringLiteral("表　　示"));
    for (const char* k : {"F2", "F3", "F4"}) m_keys.setCaption(QLatin1String(k), QString());
}

// The model comes from the connection, so the sort chosen on screen is not passed to the chart.
void frmResult2::chart() {
    focusHolder()->setFocus();
    if (inEntryState()) return;
    showChart(periodChartModel(*gcnDB));
}

// In mode 5 no date widgets are handed over for shifting; in the other modes the date area is.
void frmResult2::print() {
    printScreen(m_bar->maximum(),
                {.hidden = {}, .shifted = m_mode == 5 ? QList<QWidget*>() : dateArea()});
}
