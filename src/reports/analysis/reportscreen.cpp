/*
 * Builds the title, key row and date range of a sales report screen and turns its grid into
 * printed sheets. The chosen range is held in the texts of the date labels: setPeriod writes them,
 * period reads them back and checkPeriod judges the result. The constructor leaves m_bar null, so
 * it must be set before resetScrollBar or printScreen runs; buildDateArea must likewise come
 * before the range or the entry state is touched. printScreen rearranges the live screen, records
 * one sheet per page, puts the screen back and then prints.
 */
#include "reports/analysis/reportscreen.h"

#include "common/basTidewell.h"
#include "common/placement.h"
#include "common/frmCalendar.h"
#include "common/globals.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/ownshot.h"
#include "common/screenhelpers.h"
#include "common/services.h"
#include "common/widgets.h"
#include "platform/printers.h"
#include "platform/printing.h"
#include "reports/analysis/contracts.h"
#include "reports/analysis/resultorder.h"

#include <QGraphicsView>
#include <QPainter>
#include <QPicture>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace {
// Colours with blue in the high byte and red in the low one, as VB writes them: 0x0000FF is red,
// 0xFFFF80 a light cyan.
constexpr quint32 kBand = 0xFFFF80;
constexpr quint32 kRed = 0x0000FF;
// 3960 twips, as far as the page holds the moved controls.
constexpr int kPrintShift = 264;
// Pixels kept free between the moved controls and the screen's right edge.
constexpr int kPrintMargin = 8;

// Returned by reference so that setScreenShotWatcher can exchange it; empty until one is set,
// hence the test before the call in shotOf.
ScreenShotWatcher& shotWatcher() {
    static ScreenShotWatcher watcher;
    return watcher;
}

// The sheet of a screen as it is laid out now, the size of its own rectangle (the window
// itself may be drawn smaller).
PrintPage shotOf(QWidget* screen) {
    if (shotWatcher()) shotWatcher()(screen);
    const QSize own = placed(screen).size();
    // Pixels to millimetres, at 15 twips a pixel and 1440 twips an inch: 1015 × 713 pixels become
    // about 268.6 × 188.6 mm, which centred on 297 × 210 leaves margins of about 14.2 and 10.7 mm.
    const double w = own.width() * 15 / 1440.0 * 25.4;
    const double h = own.height() * 15 / 1440.0 * 25.4;
    // Recorded as the widgets paint, not as the screen's pixels, so that the printer draws
    // the texts and lines at its own resolution.
    QPicture picture;
    {
        // The block ends the painter before the picture is used; a QPicture is complete only after
        // that.
        QPainter painter(&picture);
        // A graphics view (the chart) drawn by the screen's render gets its items' clips
        // shifted in the recording (its legend's marks come out cut): its scene is drawn
        // on its own, at its place, and the screen around it.
        QRegion around(QRect(QPoint(), own));
        QList<QGraphicsView*> views;
        for (QGraphicsView* v : screen->findChildren<QGraphicsView*>())
            if (v->isVisibleTo(screen)) {
                views << v;
                around -= QRect(v->mapTo(screen, QPoint()), v->size());
            }
        screen->render(&painter, QPoint(), around);
        for (QGraphicsView* v : views) {
            // The render above left this rectangle out, and the viewport may be smaller than its
            // view by the frame, so the background is laid first.
            painter.fillRect(QRect(v->mapTo(screen, QPoint()), v->size()),
                             screen->palette().window());
            const QRect shown(v->viewport()->mapTo(screen, QPoint()), v->viewport()->size());
            v->render(&painter, shown, v->viewport()->rect());
        }
    }
    return PrintPage{.items = {PrintPicture{.picture = picture,
                                            .size = QSizeF(own),
                                            .rect = QRectF((297 - w) / 2, (210 - h) / 2, w, h)}}};
}
}  // namespace

ScreenShotWatcher setScreenShotWatcher(ScreenShotWatcher watcher) {
    return std::exchange(shotWatcher(), std::move(watcher));
}

PrintPage screenShotPage(QWidget* screen) {
    // The sheet has the screen's own size and type however small it is drawn on the desktop.
    PrintPage page;
    whileAtOwnSize(screen, [&] { page = shotOf(screen); });
    return page;
}

void printScreenShots(const PrintDocument& doc) {
    const PrintResult r = printDocument(doc, currentPrinter());
    if (!r.ok()) msgBox(r.reason, vbOKOnly | vbExclamation);
}

ReportScreen::ReportScreen(const QString& name, int gridRows) : m_gridRows(gridRows) {
    setObjectName(name);
    placeFixedSize(this, kWidth, kHeight);
    setChecksCanUnload(true);
    lblTitle = placeLabel(this, QStringLiteral("lblTitle"), QRect(16, 8, 460, 40));
    QFont big = ownType(lblTitle);
    big.setPointSize(16);
    big.setBold(true);
    setType(lblTitle, big);
    // printScreen shows the title and the page label while it takes the sheets, and hides them
    // again.
    lblTitle->hide();
    lblPage = placeLabel(this, QStringLiteral("lblPage"),
                         QRect(kWidth - 160, kHeight - 26, 140, 20), Qt::AlignRight);
    lblPage->hide();
}

// The handlers reach the virtual methods at the moment of the press, so this may be called from a
// derived constructor. They are attached after m_keys is assigned, because the assignment replaces
// the whole row.
void ReportScreen::buildKeys(const CommandRowLayout& layout) {
    m_keys = CommandRow(this, layout,
                        {{"ESC", QStringLiteral("戻　　る")},
                         {"F1", QStringLiteral("表　　示")},
                         {"F2"},
                         {"F3"},
                         {"F4"}});
    m_keys.onPress("ESC", [this] { leave(); });
    m_keys.onPress("F1", [this] { guarded([this] { show_(); }); });
    m_keys.onPress("F2", [this] { newSearch(); });
    m_keys.onPress("F3", [this] { guarded([this] { chart(); }); });
    m_keys.onPress("F4", [this] { guarded([this] { print(); }); });
}

// The dates start 26 pixels below the band's top and are 22 high, ending at 48 of its 56. The To
// side starts at 8 + 212 = 220 and its last unit ends at 388, inside the 420 wide band.
void ReportScreen::buildDateArea(const QPoint& at) {
    buildDateArea({.band = QRect(at, QSize(420, 56)),
                   .heading = QRect(at + QPoint(8, 4), QSize(120, 18)),
                   .from = at + QPoint(8, 26),
                   .tukiChk = at + QPoint(400, 4)});
}

// Each control made here also joins m_dateArea, so that a print can move the range as one block.
// The band is made first because later siblings stack above earlier ones.
void ReportScreen::buildDateArea(const DateAreaLayout& a) {
    m_band = placeLabel(this, QStringLiteral("lblYearCall"), a.band);
    m_band->setAutoFillBackground(true);
    m_dateArea << m_band;
    auto* heading = placeLabel(this, QString(), a.heading, Qt::AlignLeft | Qt::AlignVCenter,
                               QStringLiteral("対象日付"));
    m_dateArea << heading;
    // Read once, so that both ends get the same day even across midnight.
    const QDate today = ::today();
    const QString sides[2] = {QStringLiteral("From"), QStringLiteral("To")};
    for (int side = 0; side < 2; ++side) {
        const int x = a.from.x() + side * a.sidePitch;
        const int y = a.from.y();
        // Made before the cells so that it lies behind them; by default it reaches 4 pixels left
        // of the year and 2 above and below.
        m_red[side] =
            placeLabel(this, QStringLiteral("lbl%1Red").arg(sides[side]), a.red.translated(x, y));
        setFilled(m_red[side], true, kRed);
        m_red[side]->hide();
        m_dateArea << m_red[side];
        QLabel** cells[3] = {&m_year[side], &m_month[side], &m_day[side]};
        const QString names[3] = {QStringLiteral("lblYear"), QStringLiteral("lblMonth"),
                                  QStringLiteral("lblDay")};
        const QString units[3] = {QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日")};
        // With the default widths the year takes 48 + 2 + 18 + 2 = 70 pixels, so the month starts
        // at x + 70 and the day at x + 120.
        int cx = x;
        for (int k = 0; k < 3; ++k) {
            auto* l = placeLabel<ClickLabel>(this, names[k] + sides[side],
                                             QRect(cx, y, a.widths[k], a.cellHeight),
                                             Qt::AlignRight | Qt::AlignVCenter);
            l->setCursor(Qt::PointingHandCursor);
            connect(l, &ClickLabel::clicked, this, [this, side] { pickDate(side); });
            *cells[k] = l;
            auto* unit = placeLabel(
                this, QString(), QRect(cx + a.widths[k] + a.unitGap, y, a.unitWidth, a.cellHeight),
                Qt::AlignLeft | Qt::AlignVCenter, units[k]);
            m_dateArea << l << unit;
            cx += a.widths[k] + a.unitGap + a.unitWidth + a.cellGap;
        }
        if (side == 0)
            m_dateArea << placeLabel(this, QString(), a.tilde.translated(x, y), Qt::AlignCenter,
                                     QStringLiteral("～"));
    }
    // Visible: the calendar keeps the day chosen.
    m_dateArea << placeLabel(this, QStringLiteral("lblTukiChk"), QRect(a.tukiChk, QSize(1, 1)));
    // Last, since these two write to the labels and the band made above.
    setPeriod(today, today);
    setEntryState(true);
}

void ReportScreen::setPeriod(const QDate& from, const QDate& to) {
    const QDate ends[2] = {from, to};
    for (int side = 0; side < 2; ++side) {
        m_year[side]->setText(QString::number(ends[side].year()));
        m_month[side]->setText(QString::number(ends[side].month()));
        m_day[side]->setText(QString::number(ends[side].day()));
    }
}

// A text that is no number reads as 0, which makes the QDate invalid and lets checkPeriod refuse
// it.
SalesPeriod ReportScreen::period() const {
    auto day = [this](int side) {
        return QDate(m_year[side]->text().toInt(), m_month[side]->text().toInt(),
                     m_day[side]->text().toInt());
    };
    return {day(0), day(1)};
}

// An invalid day at either end is refused with the same message; a range of a single day passes.
bool ReportScreen::checkPeriod() const {
    const SalesPeriod p = period();
    if (p.from.isValid() && p.to.isValid() && p.from <= p.to) return true;
    msgBox(kPeriodError, vbOKOnly | vbCritical);
    return false;
}

void ReportScreen::setEntryState(bool entry) {
    m_entry = entry;
    m_band->setAutoFillBackground(entry);
    QPalette pal = m_band->palette();
    pal.setColor(QPalette::Window, vbColor(kBand));
    m_band->setPalette(pal);
}

void ReportScreen::pickDate(int side) {
    if (!m_entry) return;
    for (;;) {
        // Set again on each pass, because the second one asks for the other side.
        gfrmCaller = this;
        gfrmCaller2 = this;
        giDateSide = quint8(side);
        m_red[side]->show();
        // The marker is looked at right after this, so the call has to last until the calendar is
        // closed. isHidden tells of the marker's own hiding, whatever the state of its parents.
        guarded([] { (new frmCalendar)->showModal(); });
        // The calendar's "To入力へ" hides the start's marker: the end is chosen next.
        const bool onToTheEnd = side == 0 && m_red[0]->isHidden();
        m_red[side]->hide();
        if (!onToTheEnd) return;
        // There is at most one more pass, as onToTheEnd needs side 0.
        side = 1;
    }
}

void ReportScreen::resetScrollBar(int rowCount) {
    {
        // Silent, so that nothing paints between the new range and the new value. setTopRow then
        // paints once, even where the bar's value did not change.
        const QSignalBlocker quiet(m_bar);
        m_bar->setRange(rowCount > 0 ? 1 : 0, rowCount);
        m_bar->setValue(rowCount > 0 ? 1 : 0);
    }
    setTopRow(m_bar->value());
}

void ReportScreen::setTopRow(int row) {
    m_topRow = row;
    paintGrid();
}

bool ReportScreen::functionKey(int key) {
    if (key != Qt::Key_F4) return Screen::functionKey(key);
    guarded([this] { print(); });
    return true;
}

bool ReportScreen::printActive() const { return isActive(m_keys.button("F4")); }

void ReportScreen::printScreen(int rowCount, const PrintSetup& setup) {
    focusHolder()->setFocus();
    if (!gfunPrinterExists()) {
        msgBox(QStringLiteral("プリンタが存在しません。"), vbOKOnly);
        return;
    }
    if (!printActive()) return;
    QList<QWidget*> hidden = setup.hidden;
    hidden << m_bar;
    for (const char* key : {"ESC", "F1", "F2", "F3", "F4", "F5", "F6"}) {
        // A row may lack some of these keys; a null button or label is passed over.
        if (QWidget* b = m_keys.button(QLatin1String(key))) hidden << b;
        if (QWidget* l = m_keys.label(QLatin1String(key))) hidden << l;
    }
    // Only what was visible is noted, so that controls already hidden stay hidden afterwards.
    QList<QWidget*> wasShown;
    for (QWidget* w : hidden)
        if (w->isVisible()) {
            wasShown << w;
            w->hide();
        }
    // The moved date area makes room for the title; where the screen lays it out further
    // right than the title needs, it moves only as far as its end stays on the page.
    // In the screen's own pixels, as it was laid out.
    QList<QRect> places;
    int right = 0;
    for (QWidget* w : setup.shifted) {
        places << placed(w);
        right = std::max(right, places.last().right() + 1);
    }
    // On a width of 1015, controls ending at 700 move the full 264, those ending at 900 move 1015
    // - 8 - 900 = 107, and those ending past 1007 stay where they are.
    const int shift = std::clamp(placed(this).width() - kPrintMargin - right, 0, kPrintShift);
    for (int i = 0; i < setup.shifted.size(); ++i)
        place(setup.shifted[i], places[i].translated(shift, 0));
    lblTitle->show();
    lblPage->show();
    PrintDocument doc;
    doc.pageSize = {297, 210};
    doc.title = lblTitle->text();
    for (const ScreenPage& page : screenPages(rowCount, m_gridRows)) {
        // Set directly, leaving m_bar alone: its value still holds the row to return to after the
        // last page.
        m_topRow = page.topRow;
        paintGrid();
        lblPage->setText(page.label);
        for (QWidget* cover : setup.covers) {
            cover->setVisible(page.coverTotals);
            // Raised so that it lies above the totals it has to cover.
            cover->raise();
        }
        doc.pages.append(screenShotPage(this));
    }
    for (QWidget* cover : setup.covers) cover->hide();
    lblTitle->hide();
    lblPage->hide();
    for (int i = 0; i < setup.shifted.size(); ++i) place(setup.shifted[i], places[i]);
    for (QWidget* w : wasShown) w->show();
    setTopRow(m_bar->value());
    // Printed after the screen is restored; the sheets are recordings and no longer depend on it,
    // and a failure message appears over the normal screen.
    printScreenShots(doc);
}
