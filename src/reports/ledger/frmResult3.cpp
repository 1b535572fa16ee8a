/*
 * Compares the months of a period with the same months a year earlier, eight three-line blocks to
 * a screenful, one group at a time. cmdF1_Click checks the chain of keys and the period, has
 * yearOnYear build a YoyResult and passes it on to showResult; newSearch returns to the entry
 * state. m_shown tells the two states apart, and the captions of the keys follow it. Drawing goes
 * through mprcDispPage, which reads m_result, miGroupNo, miSelRow and the value of vsbBar, so
 * these are set before it is called. Printing drives the same scroll bar and takes pictures of the
 * screen itself.
 */
#include "reports/ledger/frmResult3.h"

#include "common/basTidewell.h"
#include "common/longwork.h"
#include "common/frmYearMonth.h"
#include "common/globals.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/placement.h"
#include "common/screenhelpers.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/widgets.h"
#include "platform/printing.h"
#include "reports/analysis/frmChart.h"
#include "reports/analysis/reportscreen.h"
#include "reports/ledger/contracts.h"

#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>

namespace {
// The scroll bar's value is the number of the bottom row on the screen, not the top one, so its
// least value is kRows. Block i shows row value + i - kRows: at value 10 the blocks 1 to 8 show
// the rows 3 to 10.
constexpr int kRows = 8;
constexpr int kRowTop = 112;
constexpr int kRowHeight = 72;
constexpr int kLeft = 8;
constexpr int kWidth = 985;
// Within a row block: the captions' column, the first month's, the month pitch.
constexpr int kCaptionX = 152;
constexpr int kMonthX = 216;
// Twelve months of 64 from 216 on end at 984, the last pixel of a block kWidth wide. A change to
// one of these numbers has to keep that sum.
constexpr int kMonthPitch = 64;
constexpr quint32 kBand = 0xFFFF80;
constexpr quint32 kChosen = 0xFFFF80;
constexpr quint32 kWhite = 0xFFFFFF;
const char* const kLines[3] = {"前年度", "当年度", "前年比"};
const char* const kCellNames[3] = {"lblMae", "lblNow", "lblRitu"};

// A row block: its background, the rules between its lines and months, and the click
// that selects it.
class RowBlock : public ClickLabel {
public:
    // Blocks touch each other, so each draws its bottom edge and the first alone a top edge too;
    // otherwise the rule between two rows would be two pixels thick.
    RowBlock(QWidget* parent, bool first) : ClickLabel(parent), m_first(first) {
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        ClickLabel::paintEvent(e);
        OwnPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        // The frame on the block's edges; the rules inside where its labels are drawn.
        const int w = width() - 1, h = height() - 1;
        p.drawLine(0, 0, 0, h);
        p.drawLine(w, 0, w, h);
        p.drawLine(0, h, w, h);
        if (m_first) p.drawLine(0, 0, w, 0);
        // k = -1 is the left edge of the captions' column, 0 to 11 the left edges of the months.
        // The last of them is at 216 + 64 * 11 = 920; the right edge of that month is the frame
        // itself.
        for (int k = -1; k < 12; ++k) {
            const int x = OwnPainter::at(k < 0 ? kCaptionX : kMonthX + kMonthPitch * k);
            p.drawLine(x, 0, x, h);
        }
        // These rules start at the captions' column, which leaves the row's name in one undivided
        // cell beside its three lines.
        for (int y : {24, 48})
            p.drawLine(OwnPainter::at(kCaptionX), OwnPainter::at(y), w, OwnPainter::at(y));
    }

private:
    bool m_first;
};

QString yearMonth(const QDate& d) {
    return QStringLiteral("%1年%2月").arg(d.year()).arg(d.month());
}
}  // namespace

frmResult3::frmResult3() {
    setObjectName(frmResult3Contract::screen);
    setWindowTitle(QStringLiteral("前年対比売上集計表"));
    placeFixedSize(this, ReportScreen::kWidth, ReportScreen::kHeight);
    setChecksCanUnload(true);

    fraHeader = new QWidget(this);
    fraHeader->setObjectName(QStringLiteral("fraHeader"));
    place(fraHeader, 4, 4, 529, 73);
    m_keys = CommandRow(fraHeader, {.first = QRect(0, 21, 73, 49), .pitch = 75},
                        {{"ESC", QStringLiteral("戻　　る")},
                         {"F1", QStringLiteral("表　　示")},
                         {"F2", QStringLiteral("条件指定")},
                         {"F3"},
                         {"F4"},
                         {"F5"},
                         {"F6"}});
    m_keys.onPress("ESC", [this] { leave(); });
    m_keys.onPress("F1", [this] { guarded([this] { cmdF1_Click(); }); });
    m_keys.onPress("F2", [this] { guarded([this] { cmdF2_Click(); }); });
    m_keys.onPress("F3", [this] { guarded([this] { cmdF3_Click(); }); });
    m_keys.onPress("F4", [this] { guarded([this] { cmdF4_Click(); }); });
    m_keys.onPress("F5", [this] { toGroup(-1); });
    m_keys.onPress("F6", [this] { toGroup(1); });

    // Lies under the row of keys and stays hidden on the screen; printGroup shows it while the
    // keys are hidden, so that the printed page has a heading.
    lblTitle = placeLabel(this, QStringLiteral("lblTitle"), QRect(80, 24, 305, 24), Qt::AlignLeft,
                          windowTitle());
    QFont big = ownType(lblTitle);
    big.setPointSizeF(14.25);
    setType(lblTitle, big);
    lblTitle->hide();
    // The group's caption names a value of each outer key (a class, a list's name, a
    // staff member): a chain of the longest shows whole, narrowed.
    lblBunrui = placeLabel<FigureLabel>(this, QStringLiteral("lblBunrui"), QRect(548, 13, 445, 30));
    lblBunrui->hide();
    // Shares its place with lblBunrui, so only one of the two is shown: this one, the chain of
    // keys, in the entry state, the group's name with a result. Its text is what cmdF1_Click hands
    // to yearOnYear.
    lblSyukei = placeLabel(this, QStringLiteral("lblSyukei"), QRect(548, 13, 445, 30));

    // The period: months picked with the year-and-month chooser, on the lock band.
    lblYearCall = placeLabel(this, QStringLiteral("lblYearCall"), QRect(564, 46, 280, 28));
    QWidget* band = lblYearCall;
    placeLabel(band, QString(), QRect(4, 5, 64, 18), Qt::AlignLeft, QStringLiteral("対象日付"));
    const QString sides[2] = {QStringLiteral("From"), QStringLiteral("To")};
    for (int side = 0; side < 2; ++side) {
        // The first month's side starts at 72, the last month's at 176. The marker begins 4
        // further left and is created before the year and month labels, so it lies behind them as
        // a frame of colour.
        const int x = 72 + side * 104;
        m_red[side] =
            placeLabel(band, QStringLiteral("lbl%1Red").arg(sides[side]), QRect(x - 4, 0, 94, 28));
        setFilled(m_red[side], true, 0x0000FF);
        m_red[side]->hide();
        auto* year = placeLabel<ClickLabel>(band, QStringLiteral("lblYear") + sides[side],
                                            QRect(x, 5, 36, 18), Qt::AlignRight);
        placeLabel(band, QString(), QRect(x + 37, 5, 14, 18), Qt::AlignLeft, QStringLiteral("年"));
        auto* month = placeLabel<ClickLabel>(band, QStringLiteral("lblMonth") + sides[side],
                                             QRect(x + 52, 5, 20, 18), Qt::AlignRight);
        placeLabel(band, QString(), QRect(x + 73, 5, 14, 18), Qt::AlignLeft, QStringLiteral("月"));
        for (ClickLabel* l : {year, month}) {
            l->setCursor(Qt::PointingHandCursor);
            connect(l, &ClickLabel::clicked, this,
                    [this, side] { guarded([this, side] { pickMonth(side); }); });
        }
        m_year[side] = year;
        m_month[side] = month;
    }
    placeLabel(band, QString(), QRect(160, 5, 16, 18), Qt::AlignCenter, QStringLiteral("～"));
    lockDates(false);

    lblPage = placeLabel(this, QStringLiteral("lblPage"), QRect(888, 46, 105, 16), Qt::AlignRight);
    placeLabel(this, QStringLiteral("lblTani"), QRect(888, 64, 105, 16), Qt::AlignRight,
               QStringLiteral("単位 ： 万円"));

    // The heads are buttons for their look alone: a click only gives the focus back. Their order
    // in m_heads matters, because the other methods find them by index: the two cmdTitle first,
    // then month m at m + 1.
    const auto head = [this](const QString& name, const QRect& g, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        place(b, g);
        connect(b, &QPushButton::clicked, this, [this] { focusHolder()->setFocus(); });
        m_heads << b;
    };
    head(controlName(QStringLiteral("cmdTitle"), 0), QRect(kLeft, 88, kCaptionX, 24), QString());
    head(controlName(QStringLiteral("cmdTitle"), 1), QRect(kLeft + kCaptionX, 88, 64, 24),
         QStringLiteral("年度/月"));
    for (int m = 1; m <= 12; ++m)
        head(controlName(QStringLiteral("cmdMonth"), m),
             QRect(kLeft + kMonthX + kMonthPitch * (m - 1), 88, kMonthPitch, 24), QString());

    for (int i = 1; i <= kRows; ++i) {
        auto* block = new RowBlock(this, i == 1);
        block->setObjectName(controlName(QStringLiteral("lblSelect"), i));
        place(block, kLeft, kRowTop + kRowHeight * (i - 1), kWidth, kRowHeight);
        connect(block, &ClickLabel::clicked, this, [this, i] {
            focusHolder()->setFocus();
            // Without a result there is no row to choose. Blocks with no row of their own are
            // disabled by mprcDispPage and get no clicks, which keeps miSelRow within the group's
            // rows.
            if (!m_shown) return;
            miSelRow = vsbBar->value() + i - kRows;
            mprcDispPage(false);
        });
        m_rows << block;
        // A row's name (an item's reaches 25 letters) shows whole, narrowed.
        m_names << placeLabel<FigureLabel>(block, controlName(QStringLiteral("lblName"), i),
                                           QRect(8, 27, 140, 18));
        // Filled line by line, so month m of a line is at 12 * line + m - 1: 0 to 11 the year
        // before, 12 to 23 this year, 24 to 35 the ratio. mprcDispPage relies on these offsets.
        QVector<QLabel*> cells;
        for (int line = 0; line < 3; ++line) {
            placeLabel(block, QString(), QRect(kCaptionX + 8, 3 + 24 * line, 50, 18), Qt::AlignLeft,
                       QString::fromUtf8(kLines[line]));
            for (int m = 1; m <= 12; ++m)
                cells << placeLabel(
                    block, controlName(QLatin1String(kCellNames[line]) + QString::number(i), m),
                    QRect(kMonthX + kMonthPitch * (m - 1) + 2, 3 + 24 * line, 58, 18),
                    Qt::AlignRight);
        }
        m_cells << cells;
    }
    vsbBar = listScrollBar(this, QStringLiteral("vsbBar"),
                           QRect(kLeft + kWidth, kRowTop, 17, kRowHeight * kRows), kRows, kRows,
                           kRows, [this] {
                               // With equal ends of the range the group fits on one screenful and
                               // there is nothing to scroll to.
                               if (m_shown && vsbBar->maximum() != vsbBar->minimum())
                                   mprcDispPage(false);
                           });

    // The labels are the only place the chosen period is kept; monthOf reads it back from their
    // text, so they need numbers in them before F1 can work.
    const auto [first, last] = yoyDefaultPeriod(today());
    for (int side = 0; side < 2; ++side) {
        const QDate d = side == 0 ? first : last;
        m_year[side]->setText(QString::number(d.year()));
        m_month[side]->setText(QString::number(d.month()));
    }
    // Sets the entry state, and comes this late because it touches the heads, the keys, the scroll
    // bar, the labels and the blocks made above.
    newSearch();
    gfunCenterForm(this);
}

// Gives the first day of the month in the labels of that side, 0 for the first month and 1 for the
// last.
QDate frmResult3::monthOf(int side) const {
    return QDate(m_year[side]->text().toInt(), m_month[side]->text().toInt(), 1);
}

// The flag is what stops pickMonth; the band's fill, gone while locked, only shows it.
void frmResult3::lockDates(bool locked) {
    m_datesLocked = locked;
    setFilled(lblYearCall, !locked, kBand);
}

// Lets the user pick the month of one side, and goes on to the last month when the chooser asks
// for it. Going on needs side 0, so the loop runs twice at the most.
void frmResult3::pickMonth(int side) {
    if (m_datesLocked) return;
    for (;;) {
        // The chooser learns through these globals which screen and which side it serves, so they
        // are set anew on each pass, before it opens.
        gfrmCaller2 = this;
        giDateSide = quint8(side);
        m_red[side]->show();
        (new frmYearMonth)->showModal();
        // The chooser's "To入力へ" hides the first month's marker: the last is picked next.
        const bool onToTheLast = side == 0 && m_red[0]->isHidden();
        // The marker's state has been read above; hiding it any earlier would make every return
        // from the first month look like a wish to go on to the last.
        m_red[side]->hide();
        if (!onToTheLast) return;
        side = 1;
    }
}

// F1 has two jobs: with a result shown it starts a new search, otherwise it reads the figures.
// Each refusal returns before m_result is touched.
void frmResult3::cmdF1_Click() {
    if (m_running) return;  // a second F1 while the figures are read
    if (m_shown) {
        newSearch();
        return;
    }
    if (lblSyukei->text().isEmpty()) {
        msgBox(kYoyNoChain, vbOKOnly | vbCritical);
        return;
    }
    const QDate first = monthOf(0), last = monthOf(1);
    if (const QString e = checkMonthPeriod(first, last); !e.isEmpty()) {
        msgBox(e, vbOKOnly | vbCritical);
        return;
    }
    // Read into a local first, so a cancelled or empty reading never becomes the result shown.
    YoyResult r;
    {
        // The block ends the work before any message opens. Objects go in reverse order: LongWork
        // first, then the guard, which unlocks the dates and clears m_running even when the
        // reading throws.
        m_running = true;
        lockDates(true);
        lblYearCall->repaint();  // drawn locked before the screen keeps its picture
        const auto given = qScopeGuard([this] {
            lockDates(false);
            m_running = false;
        });
        LongWork work(kFiguresWorking, 0, {.key = fraHeader, .screen = this, .cancellable = true});
        // The months read of all, then the records counted.
        const auto told = [&work](int done, int total) {
            work.progress(done, total);
            // False asks the reading to stop. The same function serves both phases, so the
            // progress starts over with a new total when the second begins.
            return !work.cancelled();
        };
        r = yearOnYear(*gcnDB, lblSyukei->text(), first, last, told, told);
    }
    // Asked before the empty test: a cancelled reading without groups would otherwise be reported
    // as a period without data.
    if (r.cancelled) {
        msgBox(kYoyCancelled, vbOKOnly | vbInformation);
        return;
    }
    if (r.groups.isEmpty()) {
        msgBox(kYoyNoData, vbOKOnly | vbCritical);
        return;
    }
    // The period is kept beside the result because the dates are unlocked again by now: the user
    // can change the labels while these figures are still shown, and the chart has to name the
    // months that were read.
    m_result = r;
    m_first = first;
    m_last = last;
    showResult();
}

// Turns the screen to the result in m_result, which has at least one group; cmdF1_Click has turned
// an empty one away.
void frmResult3::showResult() {
    m_heads[0]->setProperty("text", m_result.innerKey);
    for (int m = 1; m <= 12; ++m) {
        const QString month = m_result.months[m - 1];
        // The part after the slash becomes the heading: a month such as 2024/04 gives "04 月". A
        // column the period does not use has an empty month and gets an empty heading.
        m_heads[m + 1]->setProperty("text", month.isEmpty() ? QString()
                                                            : month.section(QLatin1Char('/'), 1) +
                                                                  QStringLiteral(" 月"));
    }
    // Set before mprcDispPage, which looks at the groups only when it is true. Groups and rows
    // count from 1, and 0 in miSelRow means that no row is chosen.
    m_shown = true;
    miGroupNo = 1;
    miSelRow = 0;
    mprcDispPage(true);
    m_keys.setCaption("F1", QStringLiteral("新規検索"));
    m_keys.setCaption("F2", QStringLiteral("グラフ"));
    m_keys.setCaption("F3", QStringLiteral("印　　刷"));
    m_keys.setCaption("F4", QStringLiteral("まとめて印　　刷"));
    const bool several = m_result.groups.size() > 1;
    m_keys.setCaption("F5", several ? QStringLiteral("前") : QString());
    m_keys.setCaption("F6", several ? QStringLiteral("次") : QString());
    m_keys.button("F5")->setEnabled(false);
}

void frmResult3::newSearch() {
    // Leaves out m_heads[1], whose caption 年度/月 is the same in both states.
    for (QWidget* h : m_heads.mid(0, 1) + m_heads.mid(2)) h->setProperty("text", QString());
    lockDates(false);
    m_keys.setCaption("F1", QStringLiteral("表　　示"));
    m_keys.setCaption("F2", QStringLiteral("条件指定"));
    for (const char* k : {"F3", "F4", "F5", "F6"}) m_keys.setCaption(QLatin1String(k), QString());
    // Cleared before the redraw at the end: mprcDispPage then counts no rows, finds all eight
    // blocks beyond the last and blanks them without reaching into the emptied m_result. The chain
    // in lblSyukei keeps its text for the next search.
    m_shown = false;
    m_result = {};
    {
        const QSignalBlocker quiet(vsbBar);
        vsbBar->setRange(kRows, kRows);
        vsbBar->setValue(kRows);
    }
    lblBunrui->clear();
    lblBunrui->hide();
    lblSyukei->show();
    lblPage->clear();
    miGroupNo = 1;
    miSelRow = 0;
    mprcDispPage(false);
}

// Draws the blocks for the current group. reset is for a change of group: it also sets the caption
// and the page number and scrolls to the top. Without it the scroll position stays, as a click, a
// scroll or a printed page needs.
void frmResult3::mprcDispPage(bool reset) {
    const YoyGroup* g = m_shown ? &m_result.groups[miGroupNo - 1] : nullptr;
    const int last = g ? int(g->rows.size()) : 0;
    if (g && reset) {
        lblSyukei->hide();
        lblBunrui->setText(g->name);
        lblBunrui->show();
        lblPage->setText(QStringLiteral("%1 / %2").arg(miGroupNo).arg(m_result.groups.size()));
        // Changing the range or the value would otherwise call back into this method and draw the
        // screen more than once.
        const QSignalBlocker quiet(vsbBar);
        vsbBar->setRange(kRows, yoyScrollMaximum(last));
        vsbBar->setValue(kRows);
    }
    for (int i = 1; i <= kRows; ++i) {
        // With 5 rows and the bar at 8, r runs from 1 to 8: five blocks are filled, the other
        // three blanked and disabled. r cannot fall below 1, as the bar never goes below kRows.
        const int r = vsbBar->value() + i - kRows;
        ClickLabel* block = m_rows[i - 1];
        QVector<QLabel*>& cells = m_cells[i - 1];
        const bool filled = r <= last;
        block->setEnabled(filled);
        quint32 back = kWhite;
        if (!filled) {
            m_names[i - 1]->clear();
            for (QLabel* c : cells) c->clear();
        } else {
            const YoyRow& row = g->rows[r - 1];
            m_names[i - 1]->setText(row.name);
            for (int m = 0; m < kMonthColumns; ++m) {
                // A month outside the period leaves its three cells empty, so that it can't be
                // taken for a month with sales of zero.
                const bool used = !m_result.months[m].isEmpty();
                cells[m]->setText(used ? manText(row.mae[m]) : QString());
                cells[12 + m]->setText(used ? manText(row.now[m]) : QString());
                cells[24 + m]->setText(used ? yoyRatioText(row.now[m], row.mae[m]) : QString());
            }
            // quint32(-1) is not a colour but a mark for the palette's button colour, which sets
            // off the group's last row. The chosen row's colour wins over it.
            if (r != miSelRow && r == last) back = quint32(-1);
            if (r == miSelRow) back = kChosen;
        }
        QPalette pal = block->palette();
        pal.setColor(QPalette::Window,
                     back == quint32(-1) ? palette().color(QPalette::Button) : vbColor(back));
        block->setPalette(pal);
    }
}

// Moves by one group and stops at either end: with 3 groups, going on from the third stays there.
// The choice of a row is dropped because its number belongs to the group just left.
void frmResult3::toGroup(int by) {
    if (!m_shown) return;
    miGroupNo = std::clamp(miGroupNo + by, 1, int(m_result.groups.size()));
    m_keys.button("F5")->setEnabled(miGroupNo > 1);
    m_keys.button("F6")->setEnabled(miGroupNo < m_result.groups.size());
    miSelRow = 0;
    mprcDispPage(true);
}

void frmResult3::cmdF2_Click() {
    const QString caption = m_keys.button("F2")->text();
    // The key's own caption decides which job it does, so this text has to stay the same as the
    // one the constructor and newSearch set.
    if (caption == QStringLiteral("条件指定")) {
        gfrmCaller = this;
        if (Screen* s = createScreen(frmJokenContract::screen)) s->showModal();
        return;
    }
    // The chart needs a chosen row. The number fits the current group, since each change of group
    // sets it back to 0.
    if (!m_shown || miSelRow == 0) return;
    const YoyRow& row = m_result.groups[miGroupNo - 1].rows[miSelRow - 1];
    ChartModel model;
    model.title = QStringLiteral("前年対比表");
    model.subtitle = lblBunrui->text() +
                     (lblBunrui->text().isEmpty() ? QString() : QStringLiteral(" > ")) + row.name;
    model.unit = QStringLiteral("(単位万円)");
    // The order has to match values below: this year first, then the year before. The second
    // period is the first moved back a year, so 2024年4月 becomes 2023年4月.
    model.series = {QStringLiteral("当年度(%1～%2)").arg(yearMonth(m_first), yearMonth(m_last)),
                    QStringLiteral("前年度(%1～%2)")
                        .arg(yearMonth(m_first.addYears(-1)), yearMonth(m_last.addYears(-1)))};
    model.values.resize(2);
    // The months of the result shown, whatever the period labels say now.
    for (int m = 0; m < kMonthColumns && !m_result.months[m].isEmpty(); ++m) {
        model.categories << m_heads[m + 2]->property("text").toString();
        // The chart's unit is 万円 and the figures are held in tenths of it: 125 is drawn as 12.5.
        model.values[0] << row.now[m] / 10.0;
        model.values[1] << row.mae[m] / 10.0;
    }
    showChart(model);
}

// Scrolls the real screen through the group, takes a picture of each screenful, and puts the
// screen back before the pictures go to the printer. It prints whichever group miGroupNo names and
// the screen shows.
bool frmResult3::printGroup() {
    focusHolder()->setFocus();
    // F4 is active only with a result on the screen, so its state answers for F3 as well.
    if (!isActive(m_keys.button("F4"))) return false;
    if (!gfunPrinterExists()) {
        msgBox(QStringLiteral("プリンタが存在しません。"), vbOKOnly | vbCritical);
        return false;
    }
    // What the user was looking at, put back once the pictures are taken.
    const int view = vsbBar->value();
    const bool pageShown = lblPage->isVisible();
    fraHeader->hide();
    vsbBar->hide();
    lblPage->hide();
    lblTitle->show();
    PrintDocument doc;
    doc.pageSize = {297, 210};
    doc.title = windowTitle();
    // Always from the first page to the one holding the last row.
    for (const int bottom : yoyPrintPages(int(m_result.groups[miGroupNo - 1].rows.size()))) {
        {
            const QSignalBlocker quiet(vsbBar);
            vsbBar->setValue(bottom);
        }
        // Without reset, which would scroll back to the top and make every page the first one.
        mprcDispPage(false);
        doc.pages.append(screenShotPage(this));
    }
    {
        const QSignalBlocker quiet(vsbBar);
        vsbBar->setValue(view);
    }
    mprcDispPage(false);
    lblTitle->hide();
    fraHeader->show();
    vsbBar->show();
    lblPage->setVisible(pageShown);
    printScreenShots(doc);
    return true;
}

void frmResult3::cmdF3_Click() { printGroup(); }

// Offers all groups in a dialog, then shows and prints the marked ones one after another.
void frmResult3::cmdF4_Click() {
    if (!isActive(m_keys.button("F4"))) return;
    const int n = int(m_result.groups.size());
    // Element 0 stays unused so that the index is the group's number: 3 groups make 4 elements, 1
    // to 3 in use.
    gaPrintGroups = QVector<typPrintGroup>(n + 1);
    for (int i = 1; i <= n; ++i) {
        const QString name = m_result.groups[i - 1].name;
        gaPrintGroups[i] = {name.isEmpty() ? QStringLiteral("集計分類なし") : name, false};
    }
    if (Screen* s = createScreen(frmResult3DlgContract::screen)) s->showModal();
    // Leaving the dialog without printing takes the marks away, so this loop then finds nothing to
    // do. The size is tested as well because the array is a global that outlives the dialog.
    for (int i = 1; i <= n && i < gaPrintGroups.size(); ++i) {
        if (!gaPrintGroups[i].Selected) continue;
        miGroupNo = i;
        miSelRow = 0;
        // printGroup takes the screen as it stands, so the caption, page number and scroll range
        // of this group have to be in place first.
        mprcDispPage(true);
        printGroup();
    }
    // Ends on the first group whatever was printed. The keys are set by hand, since the groups
    // were not changed through toGroup.
    miGroupNo = 1;
    miSelRow = 0;
    mprcDispPage(true);
    m_keys.button("F5")->setEnabled(false);
    m_keys.button("F6")->setEnabled(n > 1);
}
