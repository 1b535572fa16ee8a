/*
 * Shows sales item by item on a grid, with three totals beneath, for one of two modes taken from
 * giResultMode at construction. show_ checks the entry state and the range, has the figures
 * filled, writes the totals, then turns the keys over and opens the result. newSearch leads back
 * to entry. The grid, the date fields and the sheet layout come from CategoryScreen, while the
 * total labels, their cover and the hidden staff labels are kept here and handed to printGrid when
 * printing.
 */
#include "reports/analysis/frmResult1.h"

#include "common/globals.h"
#include "common/longwork.h"
#include "common/messages.h"
#include "common/screenhelpers.h"
#include "common/services.h"
#include "common/vbformat.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "reports/analysis/contracts.h"

#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QScrollBar>

namespace {
// 23 rows of 22 end at 140 + 506 = 646; the totals block is placed from that sum, so it moves with
// these three values.
constexpr int kRows = 23;
constexpr int kRowHeight = 22;
constexpr int kGridTop = 140;

// The columns touch: each left edge is the previous one plus its width (16 + 180 = 196, 196 + 280
// = 476), up to 946. Widening one means moving those after it.
CategoryScreen::GridLayout gridLayout() {
    return {.rows = kRows,
            .headingTop = kGridTop - 30,
            .headingHeight = 30,
            // The columns' left edges and widths: middle class, item, count, amount,
            // discount, share.
            .left = {16, 196, 476, 566, 706, 846},
            .width = {180, 280, 90, 140, 140, 100},
            .rowTop = kGridTop,
            .rowPitch = kRowHeight,
            .cellHeight = kRowHeight,
            .check = QRect(16, 80, 160, 24)};
}
}  // namespace

// The captions test giResultMode itself because the base is built before m_mode gets its value.
frmResult1::frmResult1()
    : CategoryScreen(frmResult1Contract::screen, gridLayout(),
                     {QStringLiteral("大　項　目"),
                      giResultMode == 2 ? QStringLiteral("分 類 ２ 小 項 目")
                                        : QStringLiteral("分 類 １ 小 項 目"),
                      giResultMode == 2 ? QStringLiteral("数 量") : QStringLiteral("客数"),
                      QStringLiteral("売 上 金 額"), QStringLiteral("値 引 金 額"),
                      QStringLiteral("全体比率")}) {
    // Same test as for the captions above, so headings and figures agree; a mode other than 2
    // counts as 1.
    m_mode = giResultMode == 2 ? 2 : 1;
    const bool services = m_mode == 1;
    setWindowTitle(services ? QStringLiteral("分類１別売上集計")
                            : QStringLiteral("分類２別売上集計"));
    buildKeys({.first = QRect(16, 28, 84, 40), .pitch = 92});
    buildDateArea(QPoint(496, 12));

    // Never filtered by staff on this screen: the area is there, hidden.
    m_staffArea[0] = placeLabel(this, QStringLiteral("lblTanCall"), QRect(496, 72, 300, 24));
    m_staffArea[1] = placeLabel(this, frmResult1Contract::lblTantou, QRect(580, 72, 200, 24));
    m_staffArea[2] = placeLabel(this, frmResult1Contract::lblTantouID, QRect(780, 72, 20, 24),
                                Qt::AlignLeft, QStringLiteral("0"));
    for (QWidget* w : m_staffArea) w->hide();

    // 140 + 506 + 10 = 656: the headings take 656 to 682 and the figures start at 684.
    const int ty = kGridTop + kRows * kRowHeight + 10;
    auto totalHeading = [this, ty](const char* name, const QString& caption, int x) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        place(b, x, ty, 140, 26);
        // These buttons serve as headings; a click just gives the focus away again.
        connect(b, &QPushButton::clicked, this, [this] { focusHolder()->setFocus(); });
    };
    totalHeading("Command5",
                 services ? QStringLiteral("分類１売上合計") : QStringLiteral("分類２売上合計"),
                 566);
    totalHeading("Command6", QStringLiteral("全 体 比 率"), 706);
    totalHeading("Command8", services ? QStringLiteral("客　　数") : QStringLiteral("数　　量"),
                 846);
    lblKei1 =
        placeLabel(this, QStringLiteral("lblKei1"), QRect(566, ty + 28, 136, 24), Qt::AlignRight);
    lblkei2 =
        placeLabel(this, QStringLiteral("lblkei2"), QRect(706, ty + 28, 136, 24), Qt::AlignRight);
    lblKei3 =
        placeLabel(this, QStringLiteral("lblKei3"), QRect(846, ty + 28, 136, 24), Qt::AlignRight);
    // The totals take the bottom right corner: the page number prints at the bottom just
    // left of them.
    place(lblPage, 406, ty + 28, 140, 24);
    // Reaches from 560 to 990 across and 654 to 712 down, over all three headings and figures. It
    // is made after them, so it lies in front when shown.
    txtKakushi = placeLabel(this, QStringLiteral("txtKakushi"), QRect(560, ty - 2, 430, 58));
    txtKakushi->setAutoFillBackground(true);
    txtKakushi->setPalette(palette().color(QPalette::Window));
    txtKakushi->hide();
    gfunCenterForm(this);
    paintGrid();
}

// Each early return leaves the screen in its entry state, so the user can change the range and
// press again.
void frmResult1::show_() {
    focusHolder()->setFocus();
    if (!inEntryState()) return;
    if (!checkPeriod()) return;
    CategoryTotals totals;
    {
        // The inner block ends the LongWork before a message box can open; totals is declared
        // outside it to outlive it.
        LongWork work(kFiguresWorking, 500, {m_keys.button("F1"), this, gcnDB.get()});
        totals = fillCategorySummary(*gcnDB, giTenpoCD, m_mode, period(), giPrintTaxK == 0);
    }
    if (!totals.found) {
        msgBox(kNoData, vbOKOnly | vbCritical);
        return;
    }
    lblKei1->setText(formatYen(totals.grand));
    // Guards the division when nothing was sold at all. The casts keep the fraction: 250000 of
    // 1000000 gives 0.25, where whole numbers would give 0.
    lblkei2->setText(totals.whole == 0 ? QStringLiteral("0.0%")
                                       : shareText(double(totals.grand) / double(totals.whole)));
    lblKei3->setText(QString::number(totals.count) +
                     (m_mode == 1 ? QStringLiteral("名") : QStringLiteral("個")));
    setEntryState(false);
    m_keys.setCaption("F1", QString());
    m_keys.setCaption("F2", QStringLiteral("新規検索"));
    m_keys.setCaption("F4", QStringLiteral("印　　刷"));
    lblTitle->setText(m_mode == 1 ? QStringLiteral("分類１別売上集計表")
                                  : QStringLiteral("分類２別売上集計表"));
    openResult();
}

// Undoes show_: closes the result, reopens entry, swaps the keys back and empties the totals, so
// that old figures do not stand beside a new range.
void frmResult1::newSearch() {
    focusHolder()->setFocus();
    closeResult();
    setEntryState(true);
    m_keys.setCaption("F1", QStringLiteral("表　　示"));
    m_keys.setCaption("F2", QString());
    m_keys.setCaption("F4", QString());
    lblKei1->clear();
    lblkei2->clear();
    lblKei3->clear();
}

// The hidden staff labels go along with the date area as widgets to shift; txtKakushi is passed
// separately as the cover for the totals.
void frmResult1::print() {
    QList<QWidget*> shifted = dateArea();
    for (QWidget* w : m_staffArea) shifted << w;
    printGrid(shifted, {txtKakushi});
}
