/*
 * Shows the rows of WrkResult1 in a fixed set of labels that are built once and refilled as the
 * user scrolls, sorts or narrows the view. openResult loads the rows into mrsResult through
 * reopen, which also resets the sort order and the scroll bar; paintGrid then copies the rows from
 * topRow() on into the labels. The heading buttons change m_order and sort the rows already held,
 * without a new query. m_open tells paintGrid whether there is a result to show, and closeResult
 * clears it together with the rows.
 */
#include "reports/analysis/categoryscreen.h"

#include "common/globals.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/screenhelpers.h"
#include "common/services.h"
#include "common/widgets.h"
#include "data/connection.h"

#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QScrollBar>

CategoryScreen::CategoryScreen(const QString& name, const GridLayout& g,
                               const QStringList& headings)
    : ReportScreen(name, g.rows) {
    ChkKeishiki = new QCheckBox(QStringLiteral("小計のみ表示"), this);
    ChkKeishiki->setObjectName(QStringLiteral("ChkKeishiki"));
    place(ChkKeishiki, g.check);
    ChkKeishiki->setEnabled(false);
    // clicked is emitted for the user's clicks but not for setChecked, so openResult and
    // closeResult can change the box without setting off another query.
    connect(ChkKeishiki, &QCheckBox::clicked, this, [this] {
        focusHolder()->setFocus();
        guarded([this] {
            if (!inEntryState()) reopen();
        });
    });

    const char* const names[6] = {"cmdDai",     "cmdSyou",   "cmdSuu",
                                  "cmdKingaku", "cmdNebiki", "cmdHiritu"};
    // The first two headings have no column of their own: they toggle the class order and the
    // place of the subtotals.
    const char* const columns[6] = {nullptr,           nullptr,          "Result1_Suu",
                                    "Result1_Kingaku", "Result1_Nebiki", "Result1_Hiritu"};
    for (int c = 0; c < 6; ++c) {
        // value() gives an empty text when fewer than six headings are passed, where indexing
        // would fail.
        auto* b = new QPushButton(headings.value(c), this);
        b->setObjectName(QLatin1String(names[c]));
        place(b, g.left[c], g.headingTop, g.width[c], g.headingHeight);
        const QString column = columns[c] ? QLatin1String(columns[c]) : QString();
        // c and column are captured by value because both are gone by the time a button is
        // clicked.
        connect(b, &QPushButton::clicked, this, [this, c, column] {
            focusHolder()->setFocus();
            if (inEntryState()) return;
            if (c == 0)
                m_order.toggleClasses();
            else if (c == 1)
                m_order.toggleSubtotals();
            else
                m_order.toggleColumn(column, ChkKeishiki->isChecked());
            sortBy(m_order.terms());
        });
    }

    const int right = g.left[5] + g.width[5];
    for (int i = 1; i <= g.rows; ++i) {
        const int y = g.rowTop + (i - 1) * g.rowPitch;
        // The shading label is created before the row's cells because later siblings are stacked
        // on top; made after them, it would cover their text. It starts at the second column,
        // leaving the merged class cell unshaded.
        GridRow r{};
        // Inside the rules around the row.
        r.gyou = placeLabel(this, controlName("lblGyou", i),
                            QRect(g.left[1] + 1, y + 1, right - g.left[1] - 1, g.rowPitch - 1));
        // A label does not paint its own background unless this is set, so the palette's colour
        // would not show.
        r.gyou->setAutoFillBackground(true);
        r.gyou->setPalette(palette().color(QPalette::Button));
        r.gyou->hide();
        const auto at = [&](int col) {
            return QRect(g.left[col] + g.inset, y + g.cellTop, g.width[col] - 2 * g.inset,
                         g.cellHeight);
        };
        auto cell = [&](const char* cellName, int col, Qt::Alignment a) {
            return placeLabel(this, controlName(QLatin1String(cellName), i), at(col), a);
        };
        // A class's or an item's name of the catalogue's longest shows whole, narrowed.
        auto nameCell = [&](const char* cellName, int col) {
            return placeLabel<FigureLabel>(this, controlName(QLatin1String(cellName), i), at(col));
        };
        r.dai = nameCell("lblDai", 0);
        r.koumoku = nameCell("lblKoumoku", 1);
        r.suu = cell("lblSuu", 2, Qt::AlignRight);
        r.kingaku = cell("lblKingaku", 3, Qt::AlignRight);
        r.nebiki = cell("lblNebiki", 4, Qt::AlignRight);
        r.hiritu = cell("lblHiritu", 5, Qt::AlignRight);
        // This rule runs along the row's top edge under the class column only. paintGrid hides it
        // between rows of one class, which makes them look like one cell.
        r.line = placeLabel(this, controlName("LineDai", i), QRect(g.left[0], y, g.width[0], 1));
        r.line->setFrameShape(QFrame::HLine);
        r.line->setVisible(i > 1);
        m_grid.append(r);
    }
    m_bar =
        listScrollBar(this, QStringLiteral("VScroll1"),
                      QRect(right + 2, g.rowTop, 18, g.rows * g.rowPitch), 0, 0, g.rows, [this] {
                          focusHolder()->setFocus();
                          setTopRow(m_bar->value());
                      });
}

void CategoryScreen::paintGrid() {
    QString above;
    for (int i = 0; i < m_grid.size(); ++i) {
        GridRow& g = m_grid[i];
        // topRow() counts from 1 and the recordset from 0: with topRow() at 21, the first label
        // row shows record 20.
        const int row = topRow() - 1 + i;
        if (!m_open || topRow() == 0 || row >= mrsResult.recordCount()) {
            for (QLabel* l : {g.dai, g.koumoku, g.suu, g.kingaku, g.nebiki, g.hiritu}) l->clear();
            // An earlier paint may have hidden this cell or its rule as part of a merged class, so
            // both are restored for an empty row.
            g.dai->show();
            g.line->setVisible(i > 0);
            g.gyou->hide();
            above.clear();
            continue;
        }
        // A class reads as one cell, named on its first row of the screen.
        const QString dai = mrsResult.value(row, "Result1_Dai").toString();
        // The comparison is with the row above on the screen, not in the data, so a class that
        // began further up is named again on the first visible row.
        const bool repeat = i > 0 && dai == above;
        g.dai->setText(dai);
        g.dai->setVisible(!repeat);
        g.line->setVisible(i > 0 && !repeat);
        above = dai;
        const QString syou = mrsResult.value(row, "Result1_Syou").toString();
        g.koumoku->setText(syou);
        g.gyou->setVisible(syou == kSubtotalHeading);
        g.suu->setText(QString::number(mrsResult.value(row, "Result1_Suu").toLongLong()));
        // Discount classes (301 ...) have no amount of their own.
        const bool discount = mrsResult.value(row, "Result1_Sort").toInt() >= 300;
        g.kingaku->setText(
            discount ? QString() : amountText(mrsResult.value(row, "Result1_Kingaku").toDouble()));
        g.nebiki->setText(amountText(mrsResult.value(row, "Result1_Nebiki").toDouble()));
        g.hiritu->setText(shareText(mrsResult.value(row, "Result1_Hiritu").toDouble()));
    }
}

void CategoryScreen::openResult() {
    // The box must be cleared before reopen, which picks its query by it.
    ChkKeishiki->setChecked(false);
    ChkKeishiki->setEnabled(true);
    reopen();
}

// The rows of the current view from the work table, in the class order.
void CategoryScreen::reopen() {
    mrsResult = gcnDB->query(ChkKeishiki->isChecked()
                                 ? QStringLiteral("SELECT * FROM WrkResult1 WHERE Result1_Kei = 2")
                                 : QStringLiteral("SELECT * FROM WrkResult1"));
    // Set only after the query, so that a query that throws leaves the flag as it was.
    m_open = true;
    // Fresh rows start in the class order, so switching the subtotal view also drops a sort chosen
    // by a heading.
    m_order.reset();
    mrsResult.sort(sortText(m_order.terms()));
    resetScrollBar(mrsResult.recordCount());
}

void CategoryScreen::sortBy(const SortTerms& terms) {
    mrsResult.sort(sortText(terms));
    // The scroll position is not touched: the same screenful is repainted with whichever rows now
    // fall there.
    paintGrid();
}

void CategoryScreen::closeResult() {
    if (ChkKeishiki->isChecked()) {
        ChkKeishiki->setChecked(false);
        guarded([this] { reopen(); });
    }
    // This has to follow the reopen above, which sets the flag to true, and precede the scroll bar
    // reset, so that a repaint from there on finds the grid closed.
    m_open = false;
    mrsResult = Recordset();
    resetScrollBar(0);
    ChkKeishiki->setEnabled(false);
}

void CategoryScreen::printGrid(const QList<QWidget*>& shifted, const QList<QWidget*>& covers) {
    printScreen(m_bar->maximum(), {.hidden = {ChkKeishiki}, .shifted = shifted, .covers = covers});
}
