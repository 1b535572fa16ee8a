#include "reports/analysis/frmResult1.h"

#include "common/globals.h"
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
constexpr int kRows = 23;
constexpr int kRowHeight = 22;
constexpr int kGridTop = 140;
// The columns' left edges and widths: middle class, item, count, amount, discount, share.
constexpr int kLeft[] = {16, 196, 476, 566, 706, 846};
constexpr int kWide[] = {180, 280, 90, 140, 140, 100};

QPushButton* heading(QWidget* parent, const QString& name, const QString& caption, int col) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(kLeft[col], kGridTop - 30, kWide[col], 30);
    return b;
}
}  // namespace

frmResult1::frmResult1() : ReportScreen(frmResult1Contract::screen, kRows) {
    m_mode = giResultMode == 2 ? 2 : 1;
    const bool services = m_mode == 1;
    setWindowTitle(services ? QStringLiteral("分類１別売上集計")
                            : QStringLiteral("分類２別売上集計"));
    m_keys = CommandRow(this, {.first = QRect(16, 28, 84, 40), .pitch = 92},
                        {{"ESC", QStringLiteral("戻　　る")},
                         {"F1", QStringLiteral("表　　示")},
                         {"F2"},
                         {"F3"},
                         {"F4"}});
    m_keys.onPress("ESC", [this] { leave_(); });
    m_keys.onPress("F1", [this] { guarded([this] { show_(); }); });
    m_keys.onPress("F2", [this] { newSearch(); });
    m_keys.onPress("F4", [this] { guarded([this] { print(); }); });
    buildDateArea(QPoint(496, 12));

    // Never filtered by staff on this screen: the area is there, hidden.
    m_staffArea[0] = placeLabel(this, QStringLiteral("lblTanCall"), QRect(496, 72, 300, 24));
    m_staffArea[1] = placeLabel(this, frmResult1Contract::lblTantou, QRect(580, 72, 200, 24));
    m_staffArea[2] = placeLabel(this, frmResult1Contract::lblTantouID, QRect(780, 72, 20, 24),
                                Qt::AlignLeft, QStringLiteral("0"));
    for (QWidget* w : m_staffArea) w->hide();

    ChkKeishiki = new QCheckBox(QStringLiteral("小計のみ表示"), this);
    ChkKeishiki->setObjectName(QStringLiteral("ChkKeishiki"));
    ChkKeishiki->setGeometry(16, 80, 160, 24);
    ChkKeishiki->setEnabled(false);
    connect(ChkKeishiki, &QCheckBox::clicked, this, [this] {
        focusHolder()->setFocus();
        guarded([this] { subtotalView(); });
    });

    auto sortButton = [this](QPushButton* b, std::function<void()> act) {
        connect(b, &QPushButton::clicked, this, [this, act] {
            focusHolder()->setFocus();
            if (!inEntryState()) act();
        });
    };
    sortButton(heading(this, "cmdDai", QStringLiteral("大　項　目"), 0), [this] {
        m_order.toggleClasses();
        sortBy(m_order.terms());
    });
    sortButton(heading(this, "cmdSyou",
                       services ? QStringLiteral("分 類 １ 小 項 目")
                                : QStringLiteral("分 類 ２ 小 項 目"),
                       1),
               [this] {
                   m_order.toggleSubtotals();
                   sortBy(m_order.terms());
               });
    const struct {
        const char* name;
        QString caption;
        const char* column;
        int col;
    } columns[] = {
        {"cmdSuu", services ? QStringLiteral("客数") : QStringLiteral("数 量"), "Result1_Suu", 2},
        {"cmdKingaku", QStringLiteral("売 上 金 額"), "Result1_Kingaku", 3},
        {"cmdNebiki", QStringLiteral("値 引 金 額"), "Result1_Nebiki", 4},
        {"cmdHiritu", QStringLiteral("全体比率"), "Result1_Hiritu", 5}};
    for (const auto& c : columns) {
        const QString column = QLatin1String(c.column);
        sortButton(heading(this, QLatin1String(c.name), c.caption, c.col),
                   [this, column] { sortColumn(column); });
    }

    for (int i = 1; i <= kRows; ++i) {
        const int y = kGridTop + (i - 1) * kRowHeight;
        GridRow r{};
        r.gyou = placeLabel(this, controlName("lblGyou", i),
                            QRect(kLeft[1], y, kLeft[5] + kWide[5] - kLeft[1], kRowHeight));
        r.gyou->setAutoFillBackground(true);
        r.gyou->setPalette(palette().color(QPalette::Button));
        r.gyou->hide();
        auto cell = [&](const char* name, int col, Qt::Alignment a) {
            return placeLabel(this, controlName(QLatin1String(name), i),
                              QRect(kLeft[col] + 4, y, kWide[col] - 8, kRowHeight), a);
        };
        r.dai = cell("lblDai", 0, Qt::AlignLeft);
        r.koumoku = cell("lblKoumoku", 1, Qt::AlignLeft);
        r.suu = cell("lblSuu", 2, Qt::AlignRight);
        r.kingaku = cell("lblKingaku", 3, Qt::AlignRight);
        r.nebiki = cell("lblNebiki", 4, Qt::AlignRight);
        r.hiritu = cell("lblHiritu", 5, Qt::AlignRight);
        r.line = placeLabel(this, controlName("LineDai", i), QRect(kLeft[0], y, kWide[0], 1));
        r.line->setFrameShape(QFrame::HLine);
        r.line->setVisible(i > 1);
        m_grid.append(r);
    }
    m_bar = listScrollBar(this, QStringLiteral("VScroll1"),
                          QRect(kLeft[5] + kWide[5] + 2, kGridTop, 18, kRows * kRowHeight), 0, 0,
                          kRows, [this] {
                              focusHolder()->setFocus();
                              setTopRow(m_bar->value());
                          });

    const int ty = kGridTop + kRows * kRowHeight + 10;
    auto totalHeading = [this, ty](const char* name, const QString& caption, int x) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, ty, 140, 26);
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
    txtKakushi = placeLabel(this, QStringLiteral("txtKakushi"), QRect(560, ty - 2, 430, 58));
    txtKakushi->setAutoFillBackground(true);
    txtKakushi->setPalette(palette().color(QPalette::Window));
    txtKakushi->hide();
    gfunCenterForm(this);
    paintGrid();
}

void frmResult1::paintGrid() {
    QString above;
    for (int i = 0; i < kRows; ++i) {
        GridRow& g = m_grid[i];
        const int row = topRow() - 1 + i;
        if (!m_open || topRow() == 0 || row >= mrsResult.recordCount()) {
            for (QLabel* l : {g.dai, g.koumoku, g.suu, g.kingaku, g.nebiki, g.hiritu}) l->clear();
            g.dai->show();
            g.line->setVisible(i > 0);
            g.gyou->hide();
            above.clear();
            continue;
        }
        const QString dai = mrsResult.value(row, "Result1_Dai").toString();
        const bool repeat = i > 0 && dai == above;
        g.dai->setText(dai);
        g.dai->setVisible(!repeat);
        g.line->setVisible(i > 0 && !repeat);
        above = dai;
        const QString syou = mrsResult.value(row, "Result1_Syou").toString();
        g.koumoku->setText(syou);
        g.gyou->setVisible(syou == kSubtotalHeading);
        g.suu->setText(QString::number(mrsResult.value(row, "Result1_Suu").toLongLong()));
        const bool discount = mrsResult.value(row, "Result1_Sort").toInt() >= 300;
        g.kingaku->setText(
            discount ? QString() : amountText(mrsResult.value(row, "Result1_Kingaku").toDouble()));
        g.nebiki->setText(amountText(mrsResult.value(row, "Result1_Nebiki").toDouble()));
        g.hiritu->setText(shareText(mrsResult.value(row, "Result1_Hiritu").toDouble()));
    }
}

void frmResult1::show_() {
    focusHolder()->setFocus();
    if (!inEntryState()) return;
    if (!checkPeriod()) return;
    CategoryTotals totals;
    {
        BusyCursor busy;
        totals = fillCategorySummary(*gcnDB, giTenpoCD, m_mode, period(), giPrintTaxK == 0);
    }
    if (!totals.found) {
        msgBox(kNoData, vbOKOnly | vbCritical);
        return;
    }
    lblKei1->setText(formatYen(totals.grand));
    lblkei2->setText(totals.whole == 0 ? QStringLiteral("0.0%")
                                       : shareText(double(totals.grand) / double(totals.whole)));
    lblKei3->setText(QString::number(totals.count) +
                     (m_mode == 1 ? QStringLiteral("名") : QStringLiteral("個")));
    ChkKeishiki->setChecked(false);
    ChkKeishiki->setEnabled(true);
    setEntryState(false);
    m_keys.setCaption("F1", QString());
    m_keys.setCaption("F2", QStringLiteral("新規検索"));
    m_keys.setCaption("F4", QStringLiteral("印　　刷"));
    lblTitle->setText(m_mode == 1 ? QStringLiteral("分類１別売上集計表")
                                  : QStringLiteral("分類２別売上集計表"));
    reopen();
}

// The rows of the current view from the work table, in the class order.
void frmResult1::reopen() {
    mrsResult = gcnDB->query(ChkKeishiki->isChecked()
                                 ? QStringLiteral("SELECT * FROM WrkResult1 WHERE Result1_Kei = 2")
                                 : QStringLiteral("SELECT * FROM WrkResult1"));
    m_open = true;
    m_order.reset();
    mrsResult.sort(sortText(m_order.terms()));
    resetScrollBar(mrsResult.recordCount());
}

void frmResult1::subtotalView() {
    if (inEntryState()) return;
    reopen();
}

void frmResult1::sortBy(const SortTerms& terms) {
    mrsResult.sort(sortText(terms));
    paintGrid();
}

void frmResult1::sortColumn(const QString& column) {
    m_order.toggleColumn(column, ChkKeishiki->isChecked());
    sortBy(m_order.terms());
}

void frmResult1::newSearch() {
    focusHolder()->setFocus();
    if (ChkKeishiki->isChecked()) {
        ChkKeishiki->setChecked(false);
        guarded([this] { reopen(); });
    }
    m_open = false;
    mrsResult = Recordset();
    resetScrollBar(0);
    setEntryState(true);
    ChkKeishiki->setEnabled(false);
    m_keys.setCaption("F1", QStringLiteral("表　　示"));
    m_keys.setCaption("F2", QString());
    m_keys.setCaption("F4", QString());
    lblKei1->clear();
    lblkei2->clear();
    lblKei3->clear();
}

void frmResult1::print() {
    QList<QWidget*> shifted = dateArea();
    for (QWidget* w : m_staffArea) shifted << w;
    printScreen(m_bar->maximum(),
                {.hidden = {ChkKeishiki}, .shifted = shifted, .cover = txtKakushi});
}

void frmResult1::leave_() {
    focusHolder()->setFocus();
    m_open = false;
    leave();
}
