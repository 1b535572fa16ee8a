/*
 * Shows sales by menu item with a summary block and visit counts beneath, for the staff member
 * picked on the screen. show_ first gets the overall figures into m_shown, writes them to the
 * labels and derives from them the base for the detail's shares, then opens the grid and adds the
 * visits. m_figures finds each figure label by name, so the tables of names below tie the layout
 * to the texts. chart reuses m_shown without asking again, and paintEvent draws the boxes and
 * rules behind the controls.
 */
#include "reports/analysis/frmResult5.h"

#include "common/basTidewell.h"
#include "common/placement.h"
#include "common/globals.h"
#include "common/longwork.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/screenhelpers.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/vbformat.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "reports/analysis/contracts.h"
#include "reports/analysis/frmChart.h"

#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

namespace {
// Fills the staff line while a choice is required, in mode 3 during entry.
constexpr quint32 kBand = 0xFFFF80;
const QString kTitle = QStringLiteral("担当者別売上分析表");

// 20 rows of 24 run from 104 to 584, and the columns touch from 72 to 960. The constructor's rules
// and paintEvent repeat these numbers, so a change here is needed there too. A cell starts 2 down
// and is 21 high, which leaves 1 free at the bottom of each row for the rule.
CategoryScreen::GridLayout gridLayout() {
    return {.rows = 20,
            .headingTop = 80,
            .headingHeight = 24,
            .left = {72, 224, 624, 684, 792, 900},
            .width = {152, 400, 60, 108, 108, 60},
            .rowTop = 104,
            .rowPitch = 24,
            .cellTop = 2,
            .cellHeight = 21,
            .check = QRect(392, 63, 150, 17)};
}

// The summary block: columns and rows of headings over the value labels.
constexpr int kSumTop = 600;
struct SumColumn {
    int index;  // of the Command1 heading
    const char* caption;
    int left, width;
    const char* labels[3];  // services, products, total
};
// The labels of a column stand in the order of kSumRows. Each name is also a key of m_figures:
// show_ looks up what staffSummaryTexts returns and writes to it directly, so a key it returns
// must be a name listed here.
const SumColumn kSumColumns[] = {
    {1, "売上合計", 184, 104, {"lblFGUriage", "lblFSUriage", "lblSumUriage"}},
    {0, "値　引", 288, 104, {"lblFGNebiki", "lblFSNebiki", "lblSumNebiki"}},
    {11, "差引合計", 392, 104, {"lblGSasihiki", "lblSSasihiki", "lblSumSasihiki"}},
    {2, "全体比率", 496, 72, {"lblFGHiritu", "lblFSHiritu", "lblSumHiritu"}},
    {3, "延べ客数", 568, 72, {"lblFGKyaku", "lblFSKyaku", "lblSumKyaku"}},
    {4, "査定ポイント", 640, 96, {"lblFGPoint", "lblFSPoint", "lblSumPoint"}},
};
// index ends the name of a Command1 button. The three tables share one numbering, so a number must
// not occur twice among them.
const struct {
    int index;
    const char* caption;
} kSumRows[] = {{5, "分 類 １"}, {6, "分 類 2"}, {12, "合　　計"}};
const struct {
    int index;
    const char* caption;
    const char* label;
} kVisitColumns[] = {{8, "新　規", "lblFNew"}, {9, "既　存", "lblFOld"}, {10, "計", "lblFKei"}};
}  // namespace

frmResult5::frmResult5()
    : CategoryScreen(frmResult5Contract::screen, gridLayout(),
                     {QStringLiteral("大　項　目"), QStringLiteral("メ ニ ュ ー 小 項 目"),
                      QStringLiteral("客　数"), QStringLiteral("売 上 金 額"),
                      QStringLiteral("値 引 金 額"), QStringLiteral("比 率")}) {
    setWindowTitle(kTitle);
    buildKeys({.first = QRect(8, 24, 72, 48), .pitch = 74});
    place(lblTitle, 16, 8, 360, 48);
    // A click in the bar's track moves 23 rows, a little more than a screenful.
    m_bar->setPageStep(23);

    // The band matches the box paintEvent draws at y 12: 72 + 273 = 345 wide.
    buildDateArea({.band = QRect(392, 12, 345, 24),
                   .heading = QRect(396, 14, 68, 20),
                   .from = QPoint(470, 14),
                   .sidePitch = 136,
                   .cellHeight = 20,
                   .widths = {36, 20, 20},
                   .unitGap = 0,
                   .unitWidth = 14,
                   .cellGap = 0,
                   .tilde = QRect(118, 0, 16, 20),
                   .red = QRect(-2, -2, 120, 24),
                   .tukiChk = QPoint(735, 13)});

    lblTanCall = placeLabel(this, QStringLiteral("lblTanCall"), QRect(392, 38, 345, 24));
    placeLabel(this, QString(), QRect(396, 40, 68, 20), Qt::AlignLeft, QStringLiteral("担当者名"));
    lblTantou =
        placeLabel<ClickLabel>(this, frmResult5Contract::lblTantou, QRect(472, 40, 256, 20));
    lblTantou->setCursor(Qt::PointingHandCursor);
    // The cast holds because the label was made as a ClickLabel just above; the click signal is
    // reached through that type.
    connect(static_cast<ClickLabel*>(lblTantou), &ClickLabel::clicked, this,
            [this] { guarded([this] { pickStaff(); }); });
    // Carries the number of the chosen staff member as text, out of sight. show_ reads it back,
    // and 0 means that nobody is chosen.
    lblTantouID = placeLabel(this, frmResult5Contract::lblTantouID, QRect(730, 40, 4, 20),
                             Qt::AlignLeft, QStringLiteral("0"));
    lblTantouID->hide();
    setFilled(lblTanCall, giResultMode == 3, kBand);

    m_options = StaffOptionGroups(this,
                                  {.at = QPoint(748, 4),
                                   .captionWidth = 40,
                                   .rowPitch = 24,
                                   .boxHeight = 21,
                                   .boxWidth = {72, 72, 110},
                                   .boxGap = 4},
                                  [this] { return isActive(m_keys.button("F1")); });

    // The summary block.
    for (const SumColumn& c : kSumColumns) {
        auto* b = new QPushButton(QString::fromUtf8(c.caption), this);
        b->setObjectName(controlName("Command1", c.index));
        place(b, c.left, kSumTop, c.width, 21);
        connect(b, &QPushButton::clicked, this, [this] { focusHolder()->setFocus(); });
        // The figures start at 622, 642 and 662, each 1 below the top of its row heading, which
        // are placed at 621 + 20 × r in the next loop.
        for (int r = 0; r < 3; ++r)
            m_figures.insert(QLatin1String(c.labels[r]),
                             placeLabel(this, QLatin1String(c.labels[r]),
                                        QRect(c.left + 4, kSumTop + 22 + 20 * r, c.width - 8, 18),
                                        Qt::AlignRight));
    }
    for (int r = 0; r < 3; ++r) {
        auto* b = new QPushButton(QString::fromUtf8(kSumRows[r].caption), this);
        b->setObjectName(controlName("Command1", kSumRows[r].index));
        place(b, 72, kSumTop + 21 + 20 * r, 112, 20);
        connect(b, &QPushButton::clicked, this, [this] { focusHolder()->setFocus(); });
    }
    placeLabel(this, QStringLiteral("Label6"), QRect(760, kSumTop, 216, 18), Qt::AlignLeft,
               QStringLiteral("主担当来店客数"));
    for (int k = 0; k < 3; ++k) {
        const auto& v = kVisitColumns[k];
        auto* b = new QPushButton(QString::fromUtf8(v.caption), this);
        b->setObjectName(controlName("Command1", v.index));
        place(b, 760 + 72 * k, kSumTop + 20, 72, 25);
        connect(b, &QPushButton::clicked, this, [this] { focusHolder()->setFocus(); });
        m_figures.insert(QLatin1String(v.label),
                         placeLabel(this, QLatin1String(v.label),
                                    QRect(764 + 72 * k, kSumTop + 48, 64, 18), Qt::AlignRight));
    }
    // Blank covers over the figures and the visits on every printed page but the last.
    txtKakushi = placeLabel(this, QStringLiteral("txtKakushi"), QRect(64, kSumTop - 2, 676, 90));
    txtKakushi2 = placeLabel(this, QStringLiteral("txtKakushi2"), QRect(756, kSumTop - 2, 224, 80));
    // Made after the figures, so they lie in front when shown. White and filled, to leave blank
    // paper; hidden on the screen. The first spans 64 to 740 and the second 756 to 980, each a
    // little wider than its block.
    for (QLabel* cover : {txtKakushi, txtKakushi2}) {
        setFilled(cover, true, 0xFFFFFF);
        cover->hide();
    }
    // The grid's top and bottom and the rules between its rows, in front of its cells.
    for (const int y : {104, 584}) placeRule(this, QRect(72, y, 889, 1));
    // Rules at 128 to 560 lie between the rows; the top and bottom ones are drawn above. They
    // start at 224, which leaves the first column without lines between its rows.
    for (int k = 1; k < 20; ++k) placeRule(this, QRect(224, 104 + 24 * k, 737, 1));
    gfunCenterForm(this);
    paintGrid();
}

// Ignored once a result is open, so the name on the screen, which chart uses as well, stays that
// of the figures shown. If the selection screen cannot be created, the click opens nothing.
void frmResult5::pickStaff() {
    if (!inEntryState()) return;
    giTantou = 200;
    if (Screen* s = createScreen(QStringLiteral("frmTantouSelect"))) s->showModal();
}

// The one place where the keys change over: true leaves new search, chart and print, false leaves
// show alone.
void frmResult5::setCaptions(bool result) {
    m_keys.setCaption("F1", result ? QString() : QStringLiteral("表　　示"));
    m_keys.setCaption("F2", result ? QStringLiteral("新規検索") : QString());
    m_keys.setCaption("F3", result ? QStringLiteral("グラフ") : QString());
    m_keys.setCaption("F4", result ? QStringLiteral("印　　刷") : QString());
}

void frmResult5::show_() {
    focusHolder()->setFocus();
    if (!inEntryState()) return;
    if (!checkPeriod()) return;
    const int staff = lblTantouID->text().toInt();
    // Mode 3 insists on a staff member. In another mode 0 goes on to the queries as it is.
    if (giResultMode == 3 && staff == 0) {
        msgBox(QStringLiteral("担当者を選択してください"), vbOKOnly | vbCritical);
        return;
    }
    const StaffOptions options = m_options.options();
    // Taken once and given to both the summary and the detail, so the two treat tax alike.
    const bool withTax = giPrintTaxK == 0;
    bool found = false;
    {
        LongWork work(kFiguresWorking, 500, {m_keys.button("F1"), this, gcnDB.get()});
        // Must come before the detail: the shares there are worked out on a base taken from
        // m_shown, chosen by the shareOfAll option.
        m_shown = staffFigures(*gcnDB, giTenpoCD, staff, period(), options, withTax);
        const QMap<QString, QString> texts = staffSummaryTexts(m_shown);
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            m_figures.value(it.key())->setText(it.value());
        found = fillStaffDetail(*gcnDB, giTenpoCD, staff, period(), options,
                                m_shown.shareBase(options.shareOfAll), withTax);
    }
    // Returns with the entry state and the keys untouched, so another range can be tried at once.
    if (!found) {
        msgBox(kNoData, vbOKOnly | vbCritical);
        return;
    }
    openResult();
    setEntryState(false);
    setFilled(lblTanCall, false, kBand);
    setCaptions(true);
    lblTitle->setText(kTitle);
    // The visits are fetched only when there is a result. They are not part of m_shown, and their
    // three labels are found under the names in kVisitColumns.
    const StaffVisits v = staffVisits(*gcnDB, giTenpoCD, staff, period());
    m_figures.value(QStringLiteral("lblFNew"))->setText(formatYen(v.newCustomers) + "名");
    m_figures.value(QStringLiteral("lblFOld"))->setText(formatYen(v.existing()) + "名");
    m_figures.value(QStringLiteral("lblFKei"))->setText(formatYen(v.visits) + "名");
}

void frmResult5::newSearch() {
    focusHolder()->setFocus();
    if (inEntryState()) return;
    closeResult();
    setEntryState(true);
    setFilled(lblTanCall, giResultMode == 3, kBand);
    setCaptions(false);
    // m_figures holds the summary and the visit labels alike, so this one loop empties both.
    for (QLabel* l : m_figures) l->clear();
}

// Refused during entry, so m_shown has been filled by a completed show_ before it is charted.
void frmResult5::chart() {
    focusHolder()->setFocus();
    if (inEntryState()) return;
    showChart(staffChartModel(m_shown, lblTantou->text()));
}

// The boxes of the range and the staff, the grid's frame and column rules, the rules of the
// summary block and of the visit counts; the controls lie over them.
void frmResult5::paintEvent(QPaintEvent* event) {
    // The base paints first, so that the lines below are not painted over by it.
    CategoryScreen::paintEvent(event);
    OwnPainter p(this);
    p.setPen(Qt::black);
    const auto line = [&](int x1, int y1, int x2, int y2) { p.drawOwnLine(x1, y1, x2, y2); };
    const auto box = [&](int x, int y, int w, int h) { p.drawOwnRect({x, y, w, h}); };
    // The two lines of boxes, for the range and the staff, each a heading part of 72 and a field
    // part of 273.
    for (const int y : {12, 38}) {
        box(392, y, 72, 24);
        box(464, y, 273, 24);
    }
    box(72, 104, 888, 480);
    // The left edges of columns 2 to 6 in gridLayout, over the full height of the grid.
    for (const int x : {224, 624, 684, 792, 900}) line(x, 104, x, 584);
    // The lower edges of the three summary rows, 621 + 20 for the first; the uprights after them
    // stand at the columns' edges from kSumColumns.
    for (const int y : {641, 661, 681}) line(184, y, 736, y);
    for (const int x : {288, 392, 496, 568, 640, 736}) line(x, 621, x, 681);
    // The visit figures lie between their headings, which end at 645, and this line; the uprights
    // are 72 apart like the headings.
    line(760, 669, 976, 669);
    for (const int x : {760, 832, 904, 976}) line(x, 645, x, 669);
}

// Nothing is shifted on paper here; both covers are handed over, for the summary and for the
// visits.
void frmResult5::print() { printGrid({}, {txtKakushi, txtKakushi2}); }
