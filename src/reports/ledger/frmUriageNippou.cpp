/*
 * Shows the daily sales report: figures of a day, or of a whole range, beside those of the month,
 * on a long white panel that scrolls behind a fixed window. F1 checks the dates, runs the figures
 * into m_run and locks dates and options; mprcDispNippou then writes the entry at miIndex into the
 * labels, which are found by name and row number. F5 and F6 move miIndex without a new run, and F2
 * blanks the panel and unlocks the search. Printing takes its figures from the same m_run, so
 * paper and screen agree.
 */
#include "reports/ledger/frmUriageNippou.h"

#include "common/basTidewell.h"
#include "common/placement.h"
#include "common/globals.h"
#include "common/longwork.h"
#include "common/helpers.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/screenhelpers.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/vbformat.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "platform/printers.h"
#include "reports/ledger/contracts.h"
#include "reports/ledger/nippouprint.h"

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QSet>

namespace {
using C = frmUriageNippouContract;

constexpr int kItemRows = 75;  // the item rows the panel holds before it grows
constexpr int kRowTwips = 240;

// Each of the four values is converted from twips by itself, so the right edge in pixels is the
// converted left plus the converted width, not the conversion of their sum.
QRect tw(int left, int top, int width, int height = 195) {
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

// The value columns of the upper rows and the item rows: name, left, width.
struct Column {
    const char* name;
    int left;
    int width;
};
// The count columns take the room between their neighbours' widest forms (the bracketed
// rows' ratios reach 120 twips further left): a count of five digits shows whole.
constexpr Column kColumns[] = {{"lblKin1", 2460, 1575},  {"lblKRitu1", 4200, 735},
                               {"lblKMRitu", 5100, 735}, {"lblNin1", 5850, 795},
                               {"lblNRitu1", 6780, 735}, {"lblNMRitu", 7680, 735},
                               {"lblKin2", 8580, 1575},  {"lblKRitu2", 10320, 735},
                               {"lblNin2", 11070, 795},  {"lblNRitu2", 12000, 735}};
constexpr Column kAverageColumns[] = {{"lblNuki1", 2460, 1515}, {"lblTax1", 4020, 1515},
                                      {"lblKomi1", 5580, 1515}, {"lblRitu", 7140, 735},
                                      {"lblNuki2", 7920, 1515}, {"lblTax2", 9480, 1515},
                                      {"lblKomi2", 11040, 1515}};
const char* const kHeads[] = {"金額",   "構成比", "当月比", "人数", "構成比",
                              "当月比", "金額",   "構成比", "人数", "構成比"};

// These rows count a part of another row. The answer decides four things that must agree: the
// caption's indent, the wider ratio labels, the brackets round the values, and, past row 11, the
// row that stands for the whole.
bool bracketedRow(int r) { return r == 5 || r == 13 || r == 15 || r == 17 || r == 20; }

QFont captionFont() {
    QFont f(QStringLiteral("Noto Sans CJK JP"));
    f.setPointSizeF(9.75);
    return f;
}
QFont valueFont() {
    QFont f(QStringLiteral("Noto Sans Mono CJK JP"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(9.75);
    return f;
}

// A row's label stands a pixel higher than its row and reaches down to the next: the
// Gothic's line is taller than the old 195-twip labels held.
QRect rowBox(int left, int top, int width) {
    QRect at = tw(left, top, width);
    // Moving the top up by one and the bottom by twips(240) less the old height less one gives a
    // box exactly twips(240) high. Neighbouring rows therefore meet without a gap or an overlap.
    at.adjust(0, -1, 0, twips(240) - at.height() - 1);
    return at;
}

// The top of item row i's labels on the panel.
int itemRowY(int i) { return rowBox(0, 13500 + kRowTwips * (i - 1), 0).y(); }

QLabel* caption(QWidget* parent, const QString& text, int left, int top, int width = 1900,
                Qt::Alignment align = Qt::AlignLeft) {
    QLabel* l = placeLabel(parent, {}, rowBox(left, top, width), align, text);
    setType(l, captionFont());
    return l;
}

// A white frame that hides what lies under it and draws two rules across the table.
class RuleFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        OwnPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::black);
        for (int y : {60, 120}) p.drawOwnLine(twips(120), twips(y), twips(12780), twips(y));
    }
};

QWidget* whiteFrame(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    place(w, geometry);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
    return w;
}

QString amountText(double v) { return formatYen(roundHalfEven(v)) + QStringLiteral("円"); }
QString countText(double v) { return cstrDouble(v) + QStringLiteral("人"); }

// A date of "2006/1/5" or "2006/01/05"; invalid for anything else.
QDate slashDate(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 3) return {};
    // A part that is not a number reads as 0, and QDate has no year, month or day 0, so such text
    // ends as an invalid date just as a wrong number of parts does.
    return QDate(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
}

}  // namespace

frmUriageNippou::frmUriageNippou() {
    setObjectName(C::screen);
    setWindowTitle(QStringLiteral("売上日報"));
    setChecksCanUnload(true);
    placeFixedSize(this, twips(15225), twips(10695));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    m_keys = CommandRow(this, {.first = tw(120, 360, 1095, 735), .pitch = twips(1080)},
                        {{"ESC", QStringLiteral("戻　　る")},
                         {"F1", QStringLiteral("表　　示")},
                         {"F2"},
                         {"F3"},
                         {"F4"},
                         {"F5"},
                         {"F6"}});
    // The buttons stand where the shop's screen had them, not at one pitch.
    const int lefts[] = {120, 1320, 2400, 3480, 4560, 5760, 6840};
    const char* keys[] = {"ESC", "F1", "F2", "F3", "F4", "F5", "F6"};
    for (int i = 0; i < 7; ++i) {
        const int top = i >= 5 ? 375 : 360;
        placeAt(m_keys.button(keys[i]), twips(lefts[i]), twips(top));
        if (QLabel* l = m_keys.label(keys[i]))
            placeAt(l, twips(lefts[i]), twips(top) - placed(l).height() - 2);
    }
    m_keys.onPress("ESC", [this] { leave(); });
    m_keys.onPress("F1", [this] { guarded([this] { cmdF1_Click(); }); });
    m_keys.onPress("F2", [this] { cmdF2_Click(); });
    m_keys.onPress("F4", [this] { guarded([this] { cmdF4_Click(); }); });
    m_keys.onPress("F5", [this] { step(-1); });
    m_keys.onPress("F6", [this] { step(1); });

    // ---- the dates and the options ----
    m_yearCall = placeLabel(this, QStringLiteral("lblYearCall"), tw(8640, 180, 5175, 315));
    // The fill is more than colour: pickDate reads it as the lock on the dates. Filled means a
    // search can be set up, unfilled means a result is showing, so cmdF1_Click and cmdF2_Click
    // have to switch it together with the buttons.
    setFilled(m_yearCall, true, 0xFFFF80);
    for (const auto& [name, left] : {std::pair{C::lblFromRed, 9720}, {C::lblToRed, 11880}}) {
        QLabel* red = placeLabel(this, name, tw(left, 180, 1815, 315));
        setFilled(red, true, 0x0000FF);
        red->hide();
    }
    caption(this, QStringLiteral("対象日付"), 8700, 240, 975);
    const auto dateLabels = [this](int left, const Control& y, const Control& m, const Control& d,
                                   bool from) {
        // x walks along the line, each number followed by its 225-twip unit. From 9840 the year
        // takes 495 and its unit 225, the month starts at 10560, the day at 11040, and the group
        // ends at 11520, just before the wave mark at 11640.
        int x = left;
        for (const auto& [label, unit, width] :
             {std::tuple{y, "年", 495}, {m, "月", 255}, {d, "日", 255}}) {
            auto* l = placeLabel<ClickLabel>(this, label, tw(x, 240, width), Qt::AlignRight);
            setType(l, captionFont());
            connect(l, &ClickLabel::clicked, this, [this, from] { pickDate(from); });
            caption(this, QString::fromUtf8(unit), x + width, 240, 225);
            x += width + 225;
        }
    };
    dateLabels(9840, C::lblYearFrom, C::lblMonthFrom, C::lblDayFrom, true);
    caption(this, QStringLiteral("～"), 11640, 240, 240);
    dateLabels(12000, C::lblYearTo, C::lblMonthTo, C::lblDayTo, false);

    const char* optionCaptions[] = {
        "", "日ごとで集計", "合計で集計", "実人数で集計", "延べ人数で集計", "税込", "税抜"};
    // The six options form three pairs, 1-2, 3-4 and 5-6, of which one each is chosen. The first
    // two pairs stand under each other at 540 and 900; the tax pair shares the line at 900,
    // further right.
    for (int n = 1; n <= 6; ++n) {
        auto* o = new LabelButton(this, controlName(QStringLiteral("lblSyukei"), n),
                                  controlName(QStringLiteral("lblBack"), n),
                                  QString::fromUtf8(optionCaptions[n]));
        const int row = (n + 1) / 2 - 1;  // 0 1 2
        const bool second = n % 2 == 0;
        if (n <= 4)
            place(o, twips(second ? 11280 : 9720), twips(row == 0 ? 540 : 900), twips(1575),
                  twips(315));
        else
            place(o, twips(second ? 13920 : 13020), twips(900), twips(915), twips(315));
        setType(o, captionFont());
        connect(o, &LabelButton::clicked, this, [this, n] { chooseOption(n); });
        m_options[n] = o;
    }
    caption(this, QStringLiteral("種目別分析"), 8640, 975, 1035);
    // Going through chooseOption sets both buttons of a pair, so from the start each pair has
    // exactly one chosen. The search opens per day, by real persons and with tax.
    for (int n : {1, 3, 5}) chooseOption(n);

    // ---- the panel ----
    m_picture = new QWidget(this);
    m_picture->setObjectName(QStringLiteral("Picture1"));
    // The picture is the window, 9195 twips high, and the panel is its child, so whatever part of
    // the panel lies outside is clipped. Scrolling is nothing but moving the panel's top.
    place(m_picture, tw(870, 1260, 13515, 9195));
    m_panel = whiteFrame(m_picture, QStringLiteral("picMove"), tw(0, 0, 13155, 31515));
    buildPanel();
    // Nearly every figure of the panel changes at each showing: the panel's window taken
    // for repaint whole first.
    m_sheet = new RepaintSheet(m_picture, QRect(QPoint(), placed(m_picture).size()));
    m_bar = new QScrollBar(Qt::Vertical, m_picture);
    m_bar->setObjectName(QStringLiteral("vsbBar"));
    place(m_bar, tw(13215, 15, 255, 9135));
    m_bar->setRange(0, 16);
    m_bar->setSingleStep(1);
    m_bar->setPageStep(15);
    m_bar->setFocusPolicy(Qt::NoFocus);
    // The Tag keeps the bar's maximum for a panel without results. At 16 steps of 240 twips the
    // window's lower edge reaches 3840 + 9195 = 13035, short of the item rows at 13500. Each
    // showing adds its rows to this number, and a new search goes back to it.
    m_bar->setProperty("Tag", 16);
    connect(m_bar, &QScrollBar::valueChanged, this, [this](int v) { vsbBar_Change(v); });
    new WheelScroller(this, [this](const QPoint&) { return m_bar; });

    // ---- load ----
    gbCanUnload = false;
    const QDate t = today();
    for (const auto& [y, m, d] : {std::tuple{C::lblYearFrom, C::lblMonthFrom, C::lblDayFrom},
                                  {C::lblYearTo, C::lblMonthTo, C::lblDayTo}}) {
        setControlText(this, y, QString::number(t.year()));
        setControlText(this, m, QString::number(t.month()));
        setControlText(this, d, QString::number(t.day()));
    }
    // miBarValue is the bar value the panel's present position belongs to. vsbBar_Change moves by
    // the difference from it, so whoever places the panel directly must set it as well.
    miBarValue = m_bar->minimum();
}

// The name and index given here are the only link between a label and its figure: mprcDispNippou
// writes by them and cmdF2_Click blanks by them. Under the shared column names, 1 to 20 are the
// upper rows and item row i has index i + 20.
QLabel* frmUriageNippou::value(QWidget* parent, const char* name, int index, int left, int top,
                               int width) {
    // The longest figures are set down to fit.
    QLabel* l = placeLabel<FigureLabel>(parent, controlName(QLatin1String(name), index),
                                        rowBox(left, top, width), Qt::AlignRight);
    setType(l, valueFont());
    return l;
}

void frmUriageNippou::buildPanel() {
    QWidget* p = m_panel;
    QLabel* title = caption(p, QStringLiteral("売上日報"), 5520, 240, 2115, Qt::AlignCenter);
    QFont big = captionFont();
    big.setPointSizeF(14);
    big.setBold(true);
    setType(title, big);
    // The larger type needs more than a row's height.
    place(title, tw(5520, 180, 2115, 375));
    caption(p, QStringLiteral("対象日付"), 9840, 720, 1300);
    QLabel* date = caption(p, {}, 11220, 720, 1575, Qt::AlignCenter);
    date->setObjectName(QStringLiteral("lblDate"));
    // This opaque frame lies over the single date on the panel and replaces it when a range is
    // shown as one. Its children's places are relative to it: 540 + 180 gives the same line, 720,
    // as the date beneath.
    m_fraDate = whiteFrame(p, QStringLiteral("fraDate"), tw(8160, 540, 4875, 555));
    caption(m_fraDate, QStringLiteral("対象日付"), 8640 - 8160, 180, 1000);
    QLabel* range = caption(m_fraDate, {}, 9660 - 8160, 180, 3135, Qt::AlignCenter);
    range->setObjectName(QStringLiteral("lblGDate"));
    m_fraDate->hide();

    // Heads of a table: "本日" and "当月" over their columns, the section title and the
    // ten column heads under them.
    const auto tableHeads = [&](int top, const QString& section) {
        caption(p, QStringLiteral("本日"), 2460, top, 8430 - 2460, Qt::AlignCenter);
        caption(p, QStringLiteral("当月"), 8580, top, 12750 - 8580, Qt::AlignCenter);
        caption(p, section, 240, top + 240, 2000);
        for (int c = 0; c < 10; ++c)
            caption(p, QString::fromUtf8(kHeads[c]), kColumns[c].left, top + 240, kColumns[c].width,
                    Qt::AlignCenter);
    };
    tableHeads(1140, QStringLiteral("売上"));

    // Rows 1 to 20: the number, the caption and the ten values.
    // Tall enough for its last row's labels, which reach a pixel over their rows.
    m_fraSairai = whiteFrame(p, QStringLiteral("fraSairai"), tw(60, 6420, 13095, 1320));
    const char* rowCaptions[] = {
        "",          "分類1売上",   "分類1値引", "分類1消費税", "分類2売上",  "（内　分類2のみ）",
        "分類2値引", "分類2消費税", "合計",      "現金",        "クレジット", "合計",
        "新規",      "（指名）",    "新規再来",  "（指名）",    "再来",       "（指名）",
        "フリー",    "合計",        "（指名）"};
    // Tops from index 16 on count from the top of m_fraSairai, not of the panel, which is why they
    // start again at 0. With the frame at 6420, row 16 follows row 15 at 6180 by one row.
    const int tops[] = {0,    1620, 1860, 2100, 2340, 2580, 2820, 3060, 3420, 4140, 4380,
                        4740, 5460, 5700, 5940, 6180, 0,    240,  480,  840,  1080};
    caption(p, QStringLiteral("レジ精算金額"), 240, 3900, 2000);
    caption(p, QStringLiteral("区分別分析"), 240, 5220, 2000);
    for (int r = 1; r <= 20; ++r) {
        QWidget* parent = r >= 16 ? m_fraSairai : p;
        // The frame stands 60 twips in from the panel's left edge, so its children step back by 60
        // to stay in line with the columns above.
        const int dx = r >= 16 ? -60 : 0;
        const int top = tops[r];
        QLabel* no = caption(parent, QString::number(r), 120 + dx, top, 270);
        no->setObjectName(controlName(QStringLiteral("lblNo"), r));
        // A bracketed caption stands further in and ends where the first amount begins.
        const int left = bracketedRow(r) ? 600 : 420;
        caption(parent, QString::fromUtf8(rowCaptions[r]), left + dx, top, kColumns[0].left - left);
        for (int c = 0; c < 10; ++c) {
            const bool ratio = c != 0 && c != 3 && c != 6 && c != 8;
            // The room for the brackets is added on the left alone: the label starts 120 twips
            // earlier and is 120 wider, so the right edge stays. The first ratio then runs from
            // 4080 to 4935 instead of 4200 to 4935, and the figures stay aligned.
            const int shift = bracketedRow(r) && ratio ? 120 : 0;
            value(parent, kColumns[c].name, r, kColumns[c].left - shift + dx, top,
                  kColumns[c].width + shift);
        }
    }

    // The averages: rows 1 to 14 in three sections.
    caption(p, QStringLiteral("本日"), 2460, 7980, 7110 - 2460, Qt::AlignCenter);
    caption(p, QStringLiteral("当月"), 7920, 7980, 12555 - 7920, Qt::AlignCenter);
    caption(p, QStringLiteral("平均客単価"), 240, 8220, 2000);
    const char* averageHeads[] = {"税抜", "消費税", "税込", "当月比", "税抜", "消費税", "税込"};
    for (int c = 0; c < 7; ++c)
        caption(p, QString::fromUtf8(averageHeads[c]), kAverageColumns[c].left, 8220,
                kAverageColumns[c].width, Qt::AlignCenter);
    caption(p, QStringLiteral("スタッフ一人当り"), 240, 9660, 2000);
    caption(p, QStringLiteral("技術者一人当り"), 240, 11340, 2000);
    const char* averageCaptions[] = {
        "",           "来店客数",      "分類1売上平均", "分類2売上平均", "総売上平均",
        "スタッフ数", "分類1売上平均", "分類2売上平均", "総売上平均",    "平均客数",
        "技術者数",   "分類1売上平均", "分類2売上平均", "総売上平均",    "平均客数"};
    for (int k = 1; k <= 14; ++k) {
        // The three sections have their own first rows: k = 4 stands at 8460 + 720 = 9180, k = 5
        // starts the staff section at 9900 and k = 10 the technicians' at 11580.
        const int top = k <= 4   ? 8460 + kRowTwips * (k - 1)
                        : k <= 9 ? 9900 + kRowTwips * (k - 5)
                                 : 11580 + kRowTwips * (k - 10);
        QLabel* no = caption(p, QString::number(k), 120, top, 270);
        no->setObjectName(controlName(QStringLiteral("lblNo"), 20 + k));
        caption(p, QString::fromUtf8(averageCaptions[k]), 420, top);
        for (const Column& c : kAverageColumns) value(p, c.name, k, c.left, top, c.width);
    }

    // The item analysis.
    tableHeads(13020, QStringLiteral("種目別分析"));
    m_nebiki = caption(p, QStringLiteral("値引明細"), 240, 13500, 1500);
    m_nebiki->setObjectName(QStringLiteral("lblNebiki"));
    m_nebiki->hide();  // until a run places it over the discount classes
    // The empty entry at 0 makes item row i stand at index i. It must go in before ensureItemRows,
    // which takes the list's size as the next row to make.
    m_itemNames.push_back(nullptr);
    ensureItemRows(kItemRows);
    for (int n = 1; n <= 3; ++n) {
        auto* f = new RuleFrame(p);
        f->setObjectName(controlName(QStringLiteral("fraLine"), n));
        place(f, tw(60, 13500, 13095, 195));
        f->hide();  // until a run places it on its rule row
        m_lines[n] = f;
    }
    // Both frames work by covering what is beneath them, so they are lifted over the labels made
    // after them.
    m_fraSairai->raise();
    m_fraDate->raise();
}

// Item rows up to `rows`; a catalogue with more middle classes than the panel was made
// for gets the rows it needs, and the panel grows to hold them.
void frmUriageNippou::ensureItemRows(int rows) {
    // Starting at the list's size makes the call repeatable: rows already there are kept and a
    // smaller count adds none. Rows are not removed again, so the panel stays as large as the
    // largest result needed.
    for (int i = int(m_itemNames.size()); i <= rows; ++i) {
        const int top = 13500 + kRowTwips * (i - 1);
        QLabel* name = caption(m_panel, {}, 420, top, 1590);
        name->setObjectName(controlName(QStringLiteral("lblName"), i));
        // A child made after its parent is on screen stays hidden until shown, and rows can be
        // added while a result is being displayed.
        name->show();
        m_itemNames.push_back(name);
        for (const Column& c : kColumns)
            value(m_panel, c.name, i + 20, c.left, top, c.width)->show();
    }
    // Three rows of room are left below the last. For 75 rows this is 13500 + 240 * 78 = 32220
    // twips, more than the 31515 the panel is made with, so it is enlarged already while being
    // built.
    const int height = twips(13500 + kRowTwips * (rows + 3));
    const QRect panel = placed(m_panel);
    if (panel.height() < height)
        place(m_panel, QRect(panel.topLeft(), QSize(panel.width(), height)));
    // New labels are stacked over older siblings and would show through on a rule row, so the rule
    // frames are lifted again. The null check is needed because buildPanel makes the first rows
    // before the frames exist.
    for (QWidget* f : m_lines)
        if (f) f->raise();
}

bool frmUriageNippou::option(int n) const { return m_options[n]->isChosen(); }

void frmUriageNippou::chooseOption(int n) {
    // Partners are an odd number and the even one after it: 3 gives 4, and 4 gives 3.
    const int other = n % 2 == 1 ? n + 1 : n - 1;
    m_options[n]->setChosen(true);
    m_options[other]->setChosen(false);
}

QDate frmUriageNippou::dateOf(bool from) const {
    const auto n = [this](const Control& c) { return controlText(this, c).toInt(); };
    return from ? QDate(n(C::lblYearFrom), n(C::lblMonthFrom), n(C::lblDayFrom))
                : QDate(n(C::lblYearTo), n(C::lblMonthTo), n(C::lblDayTo));
}

// The marker does double duty: it shows which date is being chosen, and its state after the
// calendar closes says how to go on. Still visible after the From date, the choice is finished;
// hidden meanwhile, the To date is asked for next. That second call returns before this test, so
// it goes no deeper.
void frmUriageNippou::pickDate(bool from) {
    if (!m_yearCall->autoFillBackground()) return;  // the dates are locked while a result shows
    QLabel* marker = ctl<QLabel>(this, from ? C::lblFromRed : C::lblToRed);
    gfrmCaller2 = this;
    giDateSide = from ? 0 : 1;
    marker->show();
    if (Screen* picker = createScreen(frmNippouCalendarContract::screen)) picker->showModal();
    if (!from) {
        marker->hide();
        return;
    }
    if (marker->isVisibleTo(this))
        marker->hide();
    else
        pickDate(false);  // the picker's To入力へ
}

void frmUriageNippou::cmdF1_Click() {
    focusHolder()->setFocus();
    if (!isActive(m_keys.button("F1"))) return;
    // The settings are read again for each run, since the closing day decides the period and the
    // same values are used later for the layout and for printing.
    m_settings = readNippouSettings(*gcnDB, m_settings);
    const QDate from = dateOf(true);
    const QDate to = dateOf(false);
    const NippouPeriod period = nippouPeriod(m_settings.simebi, from, to);
    // A refused period ends the click before the run and the labels are touched, so the dates and
    // options stay open for another try.
    if (!period.refusal.isEmpty()) {
        msgBox(period.refusal, vbOKOnly | vbCritical);
        return;
    }
    NippouOptions options;
    options.perDay = option(1);
    options.byLines = option(4);
    options.withTax = option(5);
    {
        // The inner block ends the long-work display as soon as the figures are there, before the
        // panel is filled under the busy cursor.
        LongWork work(kFiguresWorking, 500, {m_keys.button("F1"), this, gcnDB.get()});
        m_run = runNippou(*gcnDB, giTenpoCD, from, to, period.start, options, m_settings);
    }
    BusyCursor busy;
    // With the setting at 0 the frame moves up by 480 twips, two rows, and covers rows 14 and 15
    // at 5940 and 6180. Rows 16 to 20 then close up beneath row 13.
    placeTop(m_fraSairai, twips(m_settings.sairai != 0 ? 6420 : 5940));
    m_from = from;
    m_to = to;
    // The days of a run count from 1; entry 0 is not shown, stepped to or printed.
    miIndex = 1;
    mprcDispNippou();

    setFilled(m_yearCall, false, 0xFFFF80);
    m_keys.setCaption("F1", {});
    m_keys.setCaption("F2", QStringLiteral("新規検索"));
    m_keys.setCaption("F4", QStringLiteral("印　　刷"));
    // Display, dialog and printing ask the buttons again for options 1 and 4 instead of
    // remembering them. They have to stay as they were for the run, or figures counted one way
    // would be laid out as the other.
    for (int n = 1; n <= 6; ++n) m_options[n]->setEnabled(false);
    if (options.perDay) {
        m_keys.setCaption("F5", QStringLiteral("前　　日"));
        m_keys.setCaption("F6", QStringLiteral("翌　　日"));
        m_keys.button("F5")->setEnabled(false);
        // One less than the list's size is the number of days, so the next day can be reached from
        // two days on. For a run of three days the list has four entries and 3 > 1 holds.
        m_keys.button("F6")->setEnabled(m_run.days.size() - 1 > 1);
    }
}

void frmUriageNippou::cmdF2_Click() {
    focusHolder()->setFocus();
    if (!isActive(m_keys.button("F2"))) return;
    m_run.sales.reset();  // the sales of the figures shown, no longer needed
    const auto blank = [this](const char* name, int last) {
        // The loop asks for each name up to the last row ever made, not just the rows of the last
        // result, so figures of a longer earlier one are blanked too. A name without a label is
        // passed over.
        for (int i = 1; i <= last; ++i)
            if (auto* l = findChild<QLabel*>(controlName(QLatin1String(name), i))) l->clear();
    };
    m_sheet->takeArea();
    ctl<QLabel>(this, QStringLiteral("lblDate"))->clear();
    const int items = int(m_itemNames.size()) - 1;
    for (const Column& c : kColumns) blank(c.name, 20 + items);
    for (const Column& c : kAverageColumns) blank(c.name, 14);
    blank("lblName", items);
    // The bar goes back to its start before its maximum is lowered; otherwise lowering it could
    // cut the value and move the panel once more. The handler may already have moved the panel
    // here, so the remembered value and the top are then set outright.
    m_bar->setValue(m_bar->minimum());
    miBarValue = m_bar->minimum();
    m_bar->setMaximum(m_bar->property("Tag").toInt());
    placeTop(m_panel, 0);
    placeTop(m_fraSairai, twips(6420));
    m_fraDate->hide();
    setFilled(m_yearCall, true, 0xFFFF80);
    m_keys.setCaption("F1", QStringLiteral("表　　示"));
    for (const char* k : {"F2", "F4", "F5", "F6"}) m_keys.setCaption(k, {});
    for (int n = 1; n <= 6; ++n) m_options[n]->setEnabled(true);
}

void frmUriageNippou::step(int by) {
    focusHolder()->setFocus();
    QPushButton* f5 = m_keys.button("F5");
    QPushButton* f6 = m_keys.button("F6");
    // The enabled state is the bounds check: it is what keeps miIndex between 1 and the last day.
    // With three days, F5 is off at 1 and F6 at 3, so both must be set again after each step.
    if (!(by < 0 ? f5 : f6)->isEnabled()) return;
    miIndex += by;
    const int last = int(m_run.days.size()) - 1;
    f5->setEnabled(miIndex >= 2);
    f6->setEnabled(miIndex < last);
    mprcDispNippou();
}

void frmUriageNippou::cmdF4_Click() {
    focusHolder()->setFocus();
    if (!isActive(m_keys.button("F4"))) return;
    if (!gfunPrinterExists()) {
        msgBox(QStringLiteral("プリンタが存在しません。"), vbOKOnly | vbCritical);
        return;
    }
    Screen* dialog = createScreen(frmNippouDlgContract::screen);
    if (!dialog) return;
    using D = frmNippouDlgContract;
    if (QWidget* frame = ctl(dialog, D::fraDate)) frame->setHidden(!option(1));
    // The dialog receives copies of the dates as text. They are those of the run, since the dates
    // cannot be changed while F4 is active.
    for (const Control& c :
         {C::lblYearFrom, C::lblMonthFrom, C::lblDayFrom, C::lblYearTo, C::lblMonthTo, C::lblDayTo})
        setControlText(dialog, c, controlText(this, c));
    gfrmCaller2 = this;
    dialog->showModal();
}

void frmUriageNippou::vsbBar_Change(int v) {
    // The move is relative: from 3 to 5 gives (3 - 5) rows, so the panel rises by two rows of 240
    // twips. Multiplying the converted row height keeps each step the same number of pixels.
    placeTop(m_panel, placed(m_panel).y() + (miBarValue - v) * twips(kRowTwips));
    miBarValue = v;
}

// Writes the day and the month standing at the same miIndex of their two lists. It needs a
// finished run and an index from 1 on, and is used both for the first showing and for each step
// between days.
void frmUriageNippou::mprcDispNippou() {
    const typNippou& D = m_run.days[miIndex];
    const typNippou& M = m_run.months[miIndex];
    const int n = int(D.Bunrui.size()) - 1;
    // Missing rows have to be made before the labels are gathered further down, so that the new
    // ones are found there too.
    ensureItemRows(n);
    m_sheet->takeArea();

    m_bar->setValue(m_bar->minimum());
    miBarValue = m_bar->minimum();
    placeTop(m_panel, 0);
    // One step per item row and three over. With 40 rows the maximum is 59, which brings the
    // window's lower edge to 59 * 240 + 9195 = 23355, past the end of row 40 at 23100.
    m_bar->setMaximum(m_bar->property("Tag").toInt() + 3 + n);

    if (option(1)) {
        setControlText(this, QStringLiteral("lblDate"), nippouDateText(D.Hiduke));
        m_fraDate->hide();
    } else {
        setControlText(this, QStringLiteral("lblGDate"),
                       nippouDateText(m_from) + QStringLiteral("～") + nippouDateText(m_to));
        m_fraDate->show();
    }

    // The labels by name, found in one walk of the screen: some hundreds of texts are
    // written, and a search of all the screen's children for each cost more than the
    // figures themselves. A name held twice is left to the search.
    QHash<QString, QLabel*> labels;
    QSet<QString> twice;
    for (QLabel* l : findChildren<QLabel*>()) {
        const QString name = l->objectName();
        if (name.isEmpty()) continue;
        if (labels.contains(name))
            twice.insert(name);
        else
            labels.insert(name, l);
    }
    const auto set = [&](const char* name, int index, const QString& text) {
        const QString key = controlName(QLatin1String(name), index);
        if (QLabel* l = twice.contains(key) ? nullptr : labels.value(key))
            l->setText(text);
        else
            setControlText(this, QLatin1String(name), text, index);
    };
    for (int r = 1; r <= 20; ++r) {
        // b is the row that counts as the whole for the shares: 8 for the sales, 11 for the
        // register, and for the visits 19, or 20 for the bracketed rows. Row 5 is bracketed too,
        // but the test for the first eight comes first, so it is a share of row 8.
        const int b = r <= 8 ? 8 : r <= 11 ? 11 : bracketedRow(r) ? 20 : 19;
        const bool br = bracketedRow(r);
        const auto yen = [br](double v) { return br ? '(' + amountText(v) + ')' : amountText(v); };
        const auto heads = [br](double v) {
            return br ? '(' + cstrDouble(v) + QStringLiteral("人)") : countText(v);
        };
        const auto K = [](const typNippou& x, int s) { return x.Kingaku[size_t(s)]; };
        const auto N = [](const typNippou& x, int s) { return x.Ninzuu[size_t(s)]; };
        set("lblKin1", r, yen(K(D, r)));
        set("lblKRitu1", r, mfunRituStr(r, K(D, r), K(D, b)));
        set("lblKMRitu", r, mfunRituStr(r, K(D, r), K(M, r)));
        set("lblKin2", r, yen(K(M, r)));
        set("lblKRitu2", r, mfunRituStr(r, K(M, r), K(M, b)));
        if (r == 9) continue;  // the register keeps no count of cash payers
        set("lblNin1", r, heads(N(D, r)));
        set("lblNRitu1", r, mfunRituStr(r, N(D, r), N(D, b)));
        set("lblNMRitu", r, mfunRituStr(r, N(D, r), N(M, r)));
        set("lblNin2", r, heads(N(M, r)));
        set("lblNRitu2", r, mfunRituStr(r, N(M, r), N(M, b)));
    }

    for (int k = 1; k <= 14; ++k) {
        const size_t s = size_t(k);
        // These rows hold a number of people or visits instead of money. It is kept in Nuki and
        // written to the first column, so their tax columns stay empty. Their ratio to the month
        // compares Nuki, while the money rows compare the amounts with tax.
        const bool countRow = k == 1 || k == 5 || k == 9 || k == 10 || k == 14;
        if (countRow) {
            set("lblNuki1", k, countText(D.Nuki[s]));
        } else {
            set("lblNuki1", k, amountText(D.Nuki[s]));
            set("lblTax1", k, amountText(D.Tax[s]));
            set("lblKomi1", k, amountText(D.Komi[s]));
        }
        if (k == 5 || k == 10) continue;  // the settings' counts, for the day only
        if (countRow) {
            set("lblNuki2", k, countText(M.Nuki[s]));
            set("lblRitu", k, mfunRituStr(1, D.Nuki[s], M.Nuki[s]));
        } else {
            set("lblNuki2", k, amountText(M.Nuki[s]));
            set("lblTax2", k, amountText(M.Tax[s]));
            set("lblKomi2", k, amountText(M.Komi[s]));
            set("lblRitu", k, mfunRituStr(1, D.Komi[s], M.Komi[s]));
        }
    }

    // The item analysis: shares of the block's subtotal, of the discount block's total,
    // or of the row itself for the totals.
    int s1 = 0, s2 = 0;
    // Finds the first two subtotal rows, the first going to s1 and the next to s2, after which the
    // loop stops. Subtotals at rows 12 and 20 give s1 = 12 and s2 = 20. One that is missing leaves
    // 0, so its shares are taken of entry 0.
    for (int i = 1; i <= n && s2 == 0; ++i)
        if (D.Bunrui[i].Syubetu == 1) (s1 == 0 ? s1 : s2) = i;
    // Gives the row whose figures are the whole for this one. A row of kind 4 or 5 without a TID
    // belongs to its block's subtotal, with one to the last row. The indexes come from the day's
    // rows but serve the month's as well, so both lists must run in the same order.
    const auto baseIndex = [&](const typNippouBunrui& row, int self) {
        switch (row.DID) {
        case 1: return s1;
        case 2: return s2;
        case 3: return n;
        case 4: return row.TID != 0 ? n : s1;
        case 5: return row.TID != 0 ? n : s2;
        default: return self;
        }
    };
    const bool byLines = option(4);
    // A rule the rows do not have leaves no frame over a row.
    for (int k = 1; k <= 3; ++k) m_lines[k]->hide();
    for (int i = 1; i <= n; ++i) {
        const typNippouBunrui& d = D.Bunrui[i];
        // The month's list may be shorter than the day's; entry 0 then stands in for the missing
        // row, so it must exist even in a list without items.
        const typNippouBunrui& m = i < M.Bunrui.size() ? M.Bunrui[i] : M.Bunrui[0];
        const int v = i + 20;
        // Syubetu 0 and 1 are rows with figures, 1 being a subtotal. The values 2 to 4 stand for
        // an empty row with a rule and pick frames 1 to 3, so each value can mark one row of a
        // result.
        if (d.Syubetu <= 1) {
            const typNippouBunrui& base = D.Bunrui[baseIndex(d, i)];
            m_itemNames[i]->setText(d.Name);
            set("lblKin1", v, amountText(d.Kingaku));
            set("lblNin1", v, countText(d.Ninzuu));
            set("lblKRitu1", v, mfunRituStr(v, d.Kingaku, base.Kingaku));
            set("lblKMRitu", v, mfunRituStr(v, d.Kingaku, m.Kingaku));
            // A subtotal gets its share of heads only under option 4; counted as real persons,
            // that place stays blank. The month's side below follows the same rule.
            if (d.Syubetu != 1 || byLines)
                set("lblNRitu1", v, mfunRituStr(v, d.Ninzuu, base.Ninzuu));
            set("lblNMRitu", v, mfunRituStr(v, d.Ninzuu, m.Ninzuu));
            if (d.DID == 9) {
                // The discount heading goes two rows below this one: for i = 20 it takes the place
                // of row 22, at 13500 + 240 * 21 = 18540 twips, less the pixel the labels stand
                // higher.
                placeTop(m_nebiki, itemRowY(i + 2));
                m_nebiki->show();
            }
        } else if (d.Syubetu <= 4) {
            QWidget* rule = m_lines[d.Syubetu - 1];
            placeTop(rule, itemRowY(i));
            rule->show();
        }
        // The month's row is judged by its own kind, apart from the day's.
        if (m.Syubetu <= 1) {
            const int bi = baseIndex(m, i);
            // The base index was found in the day's rows and can lie past the end of a shorter
            // month list, so it is checked before use.
            const typNippouBunrui& base = bi < M.Bunrui.size() ? M.Bunrui[bi] : M.Bunrui[0];
            set("lblKin2", v, amountText(m.Kingaku));
            set("lblNin2", v, countText(m.Ninzuu));
            set("lblKRitu2", v, mfunRituStr(v, m.Kingaku, base.Kingaku));
            if (m.Syubetu != 1 || byLines)
                set("lblNRitu2", v, mfunRituStr(v, m.Ninzuu, base.Ninzuu));
        }
    }
}

QString frmUriageNippou::gprcPrintNippou(const QString& date, int print) {
    BusyCursor busy;
    const QDate day = slashDate(date);
    int k = 0;
    // 0 means not found, which is possible because the days count from 1. A date outside the run
    // returns an empty text and nothing is sent to the printer.
    for (int i = 1; i < int(m_run.days.size()) && k == 0; ++i)
        if (m_run.days[i].Hiduke == day) k = i;
    if (k == 0) return {};
    NippouPrint n;
    // The print data points into m_run instead of copying it, so the run must not be replaced or
    // cleared before printDocument has returned.
    n.day = &m_run.days[k];
    n.month = &m_run.months[k];
    n.date = day;
    n.perDay = option(1);
    // This label is filled when the range is shown as one; per day it may be empty or hold an
    // earlier range, and n.perDay tells the two apart.
    n.rangeText = controlText(this, QStringLiteral("lblGDate"));
    n.sairai = m_settings.sairai;
    n.byLines = option(4);
    n.analysis = print == 1;
    const QString family = nippouFamily();
    // The same font family goes to the layout and to its measuring, as widths measured in another
    // would not fit the text as drawn.
    const PrintResult r =
        printDocument(nippouDocument(n, family, nippouMeasure(family)), currentPrinter());
    return r.reason;
}
