/*
 * Shows one day's visits on a grid of fifteen rows and opens the screens that edit them. A build
 * or a read of the table WrkUketuke fills mrsUketuke; mprcDispList lays its records out from the
 * scroll bar's value and paintRow writes each row. A click on a cell puts the row and an id into
 * globals and opens a modal screen; afterwards onActivate reads the table again if gbRefresh or
 * gbResort is set. The day shown is the text of lblDate, which the builds, totals and walk-ins
 * parse. A board can be made ahead without data, and start() then reads the day into it.
 */
#include "reception/frmUketuke.h"

#include "common/basTidewell.h"
#include "common/era.h"
#include "common/frmCalendar.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/screenhelpers.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/vbformat.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "platform/datetimesettings.h"
#include "platform/printers.h"
#include "platform/printing.h"
#include "reception/board.h"
#include "reception/contracts.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <memory>
#include <optional>

namespace {
constexpr int kLeft = 8;
constexpr int kHeaderTop = 84;
constexpr int kTop = 112;
constexpr int kRowHeight = 40;
constexpr int kDeleteWidth = 44;
constexpr int kItemWidth = 120;
// The columns' widths after the delete button, in the headers' order.
constexpr std::array<int, 12> kWidths{
    64, 64, 150, 40, 40, 84, kItemWidth, kItemWidth, kItemWidth, kItemWidth, kItemWidth, 40};
constexpr quint32 kLitHeader = 0xC0FFFF;
constexpr quint32 kHeader = 0xEFEFEF;
constexpr quint32 kLitRow = 0xFFFFE0;

// Adds up the widths of the columns before c, after the delete button. The name column, c = 2,
// starts at 8 + 44 + 64 + 64 = 180.
int columnLeft(int c) {
    int x = kLeft + kDeleteWidth;
    for (int i = 0; i < c; ++i) x += kWidths[i];
    return x;
}
// The right edge of the last column: 8 + 44 + 1082 = 1134. The window's width, the row bands and
// the scroll bar's place are derived from it, so a changed column width moves them along.
constexpr int gridRight() {
    int x = kLeft + kDeleteWidth;
    for (int w : kWidths) x += w;
    return x;
}

// Changes the weight alone; the point size a label was given when it was made stays.
void setBold(QLabel* l, bool bold) {
    QFont f = ownType(l);
    f.setBold(bold);
    setType(l, f);
}
void setHand(QWidget* w, bool hand) {
    w->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

}  // namespace

frmUketuke::frmUketuke() : frmUketuke(true) {}

// With build false the controls are made and placed but no visit is read and the clock does not
// run. Such a board needs start() before it is of use.
frmUketuke::frmUketuke(bool build) {
    setObjectName(frmUketukeContract::screen);
    setWindowTitle(QStringLiteral("受付・入力"));
    // 1134 + 36 = 1170 wide, which leaves room for the scroll bar right of the grid, and 112 + 15
    // * 40 + 48 = 760 high, where the last 48 hold the day totals.
    placeFixedSize(this, gridRight() + 36, kTop + 15 * kRowHeight + 48);
    setChecksCanUnload(true);
    setHidesMenu(true);
    // Without tracking, mouse moves arrive only while a button is held, and mouseMoveEvent could
    // not clear the highlight when the pointer leaves the rows.
    setMouseTracking(true);

    m_keys = CommandRow(this, {.first = QRect(kLeft, 26, 84, 44), .pitch = 90},
                        {{"ESC", QStringLiteral("メ ニ ュ ー へ 戻 る")},
                         {"F1", QStringLiteral("新規登録")},
                         {"F2"},
                         {"F3", QStringLiteral("カナ検索")},
                         {"F4", QStringLiteral("番号検索")},
                         {"F5", QStringLiteral("顧客検索")},
                         {"F6", QStringLiteral("集計表\nグラフ")},
                         {"F7", QStringLiteral("初期登録\n特殊処理")},
                         {"F8", QStringLiteral("画面印刷")}});
    connect(m_keys.button("ESC"), &QPushButton::clicked, this, [this] { backToMenu(); });
    m_keys.onPress("F3", [this] {
        // While this object lives, an activation of the board is noted but not acted on; it is
        // handled once, when the handler is done.
        const Acting acting(this);
        guarded([] {
            if (Screen* s = createScreen(QStringLiteral("frmNameSelect2"))) s->showModal();
        });
    });
    m_keys.onPress("F4", [this] {
        const Acting acting(this);
        // The number cell of a row opens the same screen with its own row, 1 to 15. Zero stands
        // for no row.
        giRow = 0;
        guarded([] {
            if (Screen* s = createScreen(QStringLiteral("frmNameSelect3"))) s->showModal();
        });
    });
    m_keys.onPress("F1", [this] { walkIn(); });
    m_keys.onPress("F5", [this] { backToMenu(QStringLiteral("2")); });
    m_keys.onPress("F6", [this] { backToMenu(QStringLiteral("3")); });
    m_keys.onPress("F7", [this] { backToMenu(QStringLiteral("4")); });
    m_keys.onPress("F8", [this] { printScreen(); });
    for (const char* k : {"ESC", "F1", "F3", "F4", "F5", "F6", "F7", "F8"})
        m_keys.button(k)->setCursor(Qt::PointingHandCursor);

    // The board date and the clock, right of the commands.
    const int dateLeft = kLeft + 9 * 90 + 16;
    Picture1 = new ClickLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    place(Picture1, dateLeft, 6, 24, 24);
    auto* date = new ClickLabel(this);
    lblDate = date;
    lblDate->setObjectName(frmUketukeContract::lblDate);
    place(lblDate, dateLeft, 30, 180, 24);
    setBold(lblDate, true);
    auto* week = new ClickLabel(this);
    lblWeek = week;
    lblWeek->setObjectName(QStringLiteral("lblWeek"));
    place(lblWeek, dateLeft + 180, 30, 36, 24);
    for (auto* l : {static_cast<ClickLabel*>(Picture1), date, week})
        connect(l, &ClickLabel::clicked, this, [this] { chooseDate(); });
    lblDateMode = new QLabel(QStringLiteral("日付変更モード"), this);
    lblDateMode->setObjectName(QStringLiteral("lblDateMode"));
    place(lblDateMode, dateLeft, 56, 150, 20);
    lblDateMode->hide();
    auto* clock = new ClickLabel(this);
    CtlDigital1 = clock;
    CtlDigital1->setObjectName(QStringLiteral("CtlDigital1"));
    place(CtlDigital1, dateLeft + 230, 30, 100, 24);
    connect(clock, &ClickLabel::clicked, this, [] { openDateTimeSettings(); });
    // Covers the command strip while the board is printed.
    Picture2 = new QLabel(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    place(Picture2, 0, 0, dateLeft - 4, kHeaderTop - 4);
    setFilled(Picture2, true, 0xFFFFFF);
    Picture2->hide();
    // Made here but started in start(), so a board waiting to be opened does not tick.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { tick(); });

    // The index c ties a header to its width, its place in m_headers and its colour, so
    // kBoardHeaders and kWidths have to keep the same order, and a header without a width would
    // read past the array.
    for (size_t c = 0; c < kBoardHeaders.size(); ++c) {
        const BoardHeader& h = kBoardHeaders[c];
        auto* b = new QPushButton(QString::fromUtf16(h.caption), this);
        b->setObjectName(QString::fromLatin1(h.name));
        place(b, columnLeft(int(c)), kHeaderTop, kWidths[c], 26);
        b->setToolTip(QString::fromUtf16(h.tip));
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoFillBackground(true);
        // The detail header leaves the lit row as it is.
        if (c != 4) b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, c] {
            focusHolder()->setFocus(Qt::OtherFocusReason);
            // nextOrder gets the order now in force, and applySort stores the new one once the
            // database has taken it, so the next click starts from what the board really shows.
            applySort(nextOrder(kBoardHeaders[c], msOrderBy), int(c));
        });
        m_headers[c] = b;
    }

    // A cell's text from the day's visits (a middle class, a staff member) shows whole.
    auto label = [this](const QString& name, int n, const QRect& g, Qt::Alignment a,
                        qreal points = 0) {
        auto* l = new FigureLabel(this);
        l->setObjectName(controlName(name, n));
        place(l, g);
        l->setAlignment(a | Qt::AlignVCenter);
        if (points > 0) {
            QFont f = ownType(l);
            f.setPointSizeF(points);
            setType(l, f);
        }
        return l;
    };
    auto cell = [this](const QString& name, int n, const QRect& g, Qt::Alignment a,
                       const QString& tip, qreal points = 0) {
        auto* l = new ClickLabel(this);
        l->setObjectName(controlName(name, n));
        place(l, g);
        l->setAlignment(a | Qt::AlignVCenter);
        l->setToolTip(tip);
        if (points > 0) {
            QFont f = ownType(l);
            f.setPointSizeF(points);
            setType(l, f);
        }
        // The filter reports the pointer entering the cell, which lights the row. The plain labels
        // made above have no such filter.
        l->installEventFilter(this);
        return l;
    };
    const int half = kRowHeight / 2;
    // Rows count from 1 to 15, in m_rows as in the control names and in giRow. The handlers below
    // capture n, the place on the grid; which visit stands there is read from the cells at the
    // click.
    for (int n = 1; n <= 15; ++n) {
        Row& row = m_rows[n];
        const int y = kTop + (n - 1) * kRowHeight;
        const QRect whole(kLeft + kDeleteWidth, y, gridRight() - kLeft - kDeleteWidth, kRowHeight);
        auto column = [&](int c) { return QRect(columnLeft(c), y, kWidths[c], kRowHeight); };
        // Siblings made later lie on top, so the order here matters: first the striped band, then
        // lblGyou, which is filled to light the row, then the texts. Made the other way round, the
        // fills would cover the texts.
        auto* band = label(QStringLiteral("Label%1").arg(17 + n), -1, whole, Qt::AlignLeft);
        setFilled(band, true, n % 2 == 1 ? 0xEFFFFF : 0xFFFFFF);
        row.gyou = label(QStringLiteral("lblGyou"), n, whole, Qt::AlignLeft);
        setFilled(row.gyou, false, kLitRow);
        // Row 1 has no line above it, so its pointer stays null and has to be tested before use.
        if (n >= 2) {
            row.line = label(QStringLiteral("LineGyou"), n,
                             QRect(whole.left(), y, whole.width(), 1), Qt::AlignLeft);
            setFilled(row.line, true, 0x808080);
        }
        // Holds the id of the visit on this row, out of sight. The click handlers read it back as
        // the visit to open or delete; an empty text marks an empty row and converts to 0.
        row.id = label(QStringLiteral("lblID"), n, QRect(), Qt::AlignLeft);
        row.id->hide();
        // Each of the five item columns, 6 to 10, is cut into two halves of 20: the item above,
        // the staff member below. The marker is made before the item's text and therefore lies
        // behind it.
        for (int k = 0; k < 5; ++k) {
            const QRect c = column(6 + k);
            row.marker[k] = label(QStringLiteral("MarKoumoku%1").arg(k + 1), n,
                                  QRect(c.left() + 2, y + 3, 34, half - 6), Qt::AlignLeft);
            row.marker[k]->hide();
            // White, as most items' tags are: a board made ahead then colours only the
            // discounts' tags when it opens.
            setFilled(row.marker[k], true, 0xFFFFFF);
            m_markerFills[n][k] = 0xFFFFFF;
            row.koumoku[k] = label(QStringLiteral("lblKoumoku%1").arg(k + 1), n,
                                   c.adjusted(2, 0, -2, -half), Qt::AlignLeft);
            row.tantou[k] = label(QStringLiteral("lblTantou%1").arg(k + 1), n,
                                  c.adjusted(2, half, -4, 0), Qt::AlignRight, 9.75);
        }
        row.raiten = cell(QStringLiteral("lblRaiten"), n, column(0), Qt::AlignHCenter,
                          QStringLiteral("来店時間を訂正します"), 9.75);
        row.no = cell(QStringLiteral("lblNo"), n, column(1).adjusted(0, 0, -4, 0), Qt::AlignRight,
                      QStringLiteral("会員を入力/訂正します"), 9.75);
        row.name = cell(QStringLiteral("lblName"), n, column(2).adjusted(4, 0, 0, 0), Qt::AlignLeft,
                        QStringLiteral("会員を入力/訂正します"), 11.25);
        row.name->setFitsText(true);
        row.rireki = cell(QStringLiteral("lblRireki"), n, column(3), Qt::AlignHCenter,
                          QStringLiteral("カルテ履歴を表示します"));
        row.syousai = cell(QStringLiteral("lblSyousai"), n, column(4), Qt::AlignHCenter,
                           QStringLiteral("お客様登録の内容を表示します"));
        row.rezi = label(QStringLiteral("lblRezi"), n, column(5).adjusted(2, 0, -4, -half),
                         Qt::AlignRight);
        row.reziTan = label(QStringLiteral("lblReziTan"), n, column(5).adjusted(2, half, -4, 0),
                            Qt::AlignRight, 9.75);
        row.karute = cell(QStringLiteral("lblKarute"), n, column(11), Qt::AlignHCenter,
                          QStringLiteral("カルテを入力/訂正します"), 11.25);
        row.yoyaku = label(QStringLiteral("lblYoyaku"), n, column(2), Qt::AlignHCenter);
        row.yoyaku->setText(QStringLiteral("予約項目"));
        setFilled(row.yoyaku, true, 0xFFC0FF);
        row.yoyaku->hide();
        // The click areas lie over the register and item texts.
        row.reziTobiClick = cell(QStringLiteral("lblReziTobiClick"), n, column(5), Qt::AlignLeft,
                                 QStringLiteral("レジ画面を開きます"));
        // One area of 5 * 120 = 600 covers the five item columns, so the item and staff labels
        // under it need no click handling of their own.
        row.reziClick = cell(QStringLiteral("lblReziClick"), n,
                             QRect(columnLeft(6), y, 5 * kItemWidth, kRowHeight), Qt::AlignLeft,
                             QStringLiteral("項目を入力/訂正します"));
        row.del = new QPushButton(QStringLiteral("削除"), this);
        row.del->setObjectName(controlName(QStringLiteral("cmdDelete"), n));
        place(row.del, kLeft, y + 4, kDeleteWidth - 4, kRowHeight - 8);
        row.del->setToolTip(QStringLiteral("受付を削除します"));
        row.del->setCursor(Qt::PointingHandCursor);
        row.del->setFocusPolicy(Qt::NoFocus);
        row.del->installEventFilter(this);
        // The button stays in place while visits scroll through its row, so it passes the row and
        // deleteVisitOn looks up the visit.
        connect(row.del, &QPushButton::clicked, this, [this, n] { deleteVisitOn(n); });

        connect(row.raiten, &ClickLabel::clicked, this, [this, n] { clickRaiten(n); });
        connect(row.no, &ClickLabel::clicked, this, [this, n] { clickNo(n); });
        connect(row.name, &ClickLabel::clicked, this, [this, n] { clickName(n); });
        connect(row.rireki, &ClickLabel::clicked, this, [this, n] { clickRireki(n); });
        connect(row.syousai, &ClickLabel::clicked, this, [this, n] { clickSyousai(n); });
        connect(row.reziClick, &ClickLabel::clicked, this, [this, n] { clickItems(n, false); });
        connect(row.reziTobiClick, &ClickLabel::clicked, this, [this, n] { clickItems(n, true); });
        connect(row.karute, &ClickLabel::clicked, this, [this, n] { clickKarute(n); });
    }
    VScroll1 = listScrollBar(this, QStringLiteral("VScroll1"),
                             QRect(gridRight() + 2, kTop, 20, 15 * kRowHeight), 0, 0, 14, [this] {
                                 // Every row shows another visit.
                                 repaintGridWhole();
                                 mprcDispList();
                             });
    // The columns of the cells, from the headers down: the board's own background there
    // lies under the rows' bands, so its repaint is no tall fill of the window.
    m_gridSheet = new RepaintSheet(this, QRect(kLeft + kDeleteWidth, kHeaderTop,
                                               gridRight() - kLeft - kDeleteWidth,
                                               placed(this).height() - kHeaderTop));
    // Two hidden labels keep state for mprcDispList. SaisyuGyou at 1 asks it to paint row 15
    // alone, once; Tobashi holds the number of continuation rows found by the last full layout.
    SaisyuGyou = new QLabel(QStringLiteral("0"), this);
    SaisyuGyou->setObjectName(QStringLiteral("SaisyuGyou"));
    SaisyuGyou->hide();
    Tobashi = new QLabel(QStringLiteral("0"), this);
    Tobashi->setObjectName(QStringLiteral("Tobashi"));
    Tobashi->hide();

    // The day totals under the rows, spread over the window's width: each caption
    // with its value in a sunken box and its unit right after, the groups apart.
    {
        // Each entry points at the member that is to receive its value label, so the loop below
        // can fill the six members from one table.
        struct Total {
            QLabel** label;
            const char* name;
            QString caption;
            QString unit;
            int width;
        };
        const Total totals[] = {
            {&lblRaitenKei, "lblRaitenKei", QStringLiteral("来店者数"), QStringLiteral("名"), 44},
            {&lblUriageKei, "lblUriageKei", QStringLiteral("本日売上合計"), QStringLiteral("円"),
             88},
            {&lblGjyutuKei, "lblGjyutuKei", QStringLiteral("分類１売上合計"), QStringLiteral("円"),
             88},
            {&lblSyouhinKei, "lblSyouhinKei", QStringLiteral("分類２売上合計"),
             QStringLiteral("円"), 88},
            {&lblGNebikiKei, "lblGNebikiKei", QStringLiteral("分類１値引"), QStringLiteral("円"),
             88},
            {&lblSNebikiKei, "lblSNebikiKei", QStringLiteral("分類２値引"), QStringLiteral("円"),
             88},
        };
        constexpr int kInner = 4;
        const QFontMetrics fm(ownType(this));
        auto widthOf = [&fm](const QString& s) { return fm.horizontalAdvance(s) + 2; };
        int used = 0;
        for (const Total& t : totals)
            used += widthOf(t.caption) + kInner + t.width + kInner + widthOf(t.unit);
        // The width left over is shared among the five gaps between the six groups, but a gap is
        // at least 8. If the groups used 900 of 1170, it would be (1170 - 16 - 900) / 5 = 50.
        const int gap = qMax(kInner * 2, (placed(this).width() - 2 * kLeft - used) /
                                             int(std::size(totals) - 1));
        const int y = kTop + 15 * kRowHeight + 12;
        int x = kLeft;
        for (const Total& t : totals) {
            auto* c = placeLabel(this, QString(), QRect(x, y, widthOf(t.caption), 24));
            c->setText(t.caption);
            x += placed(c).width() + kInner;
            auto* v = placeLabel(this, QString::fromLatin1(t.name), QRect(x, y, t.width, 24),
                                 Qt::AlignRight, QStringLiteral("0"));
            v->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            v->setMargin(2);
            x += t.width + kInner;
            auto* u = placeLabel(this, QString(), QRect(x, y, widthOf(t.unit), 24));
            u->setText(t.unit);
            x += placed(u).width() + gap;
            *t.label = v;
        }
    }

    // Activation is where the board picks up what another screen changed; the clock stops when the
    // board is unloaded.
    connect(this, &Screen::activated, this, &frmUketuke::onActivate);
    connect(this, &Screen::unloaded, Timer1, &QTimer::stop);

    lblDate->setText(formatWareki(today()));
    if (build) start();
}

void frmUketuke::start() {
    // A prepared board may have waited past midnight.
    lblDate->setText(formatWareki(today()));
    // Takes its day from lblDate, so the date has to be set before this call.
    mprcBuildUketuke();
    Timer1->start();
}

namespace {
ScreenAhead<frmUketuke> g_prepared;
}  // namespace

void frmUketuke::prepare() {
    // One board is held at a time; a second call before it is taken makes nothing.
    if (g_prepared.held()) return;
    auto* board = new frmUketuke(false);
    // Its styles and fonts resolved, its controls placed and drawn once now rather than
    // at the first show; the headers lit as a build lights them. What the desktop's
    // accessibility asks of each control at its first show or change is made now too.
    board->setHeaderColours(0);
    drawOffScreen(board);
    QAccessible::queryAccessibleInterface(board);
    for (QWidget* w : board->findChildren<QWidget*>()) QAccessible::queryAccessibleInterface(w);
    // The style keeps the look of each button it draws by the button's state, palette and
    // size; a board never shown has only been drawn as an inactive window's. The looks its
    // first paint will ask for, in the active window, enabled or not, are drawn now.
    for (QPushButton* b : board->findChildren<QPushButton*>()) {
        // The picture itself is thrown away. What counts is that the style has drawn the button
        // once at this size.
        QImage scratch(b->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&scratch);
        // initFrom copies the state of a button that was never shown, so the enabled flag, the
        // active flag and the colour group are set by hand for each of the two passes.
        for (const bool enabled : {true, false}) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.state.setFlag(QStyle::State_Enabled, enabled);
            opt.state |= QStyle::State_Active;
            opt.palette.setCurrentColorGroup(enabled ? QPalette::Active : QPalette::Disabled);
            // These flags repeat what the button passes when it paints itself. With other flags
            // the style would keep a look that the first paint does not ask for.
            if (!b->isFlat() && !b->isDown()) opt.state |= QStyle::State_Raised;
            if (b->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
            if (b->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
            b->style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, b);
        }
    }
    // Makes the native window now, still hidden, so that the first show does not have to.
    board->create();
    g_prepared.hold(board);
}

// start() is handed over with the request, so the visits are read when the board opens and not
// when it was made.
frmUketuke* frmUketuke::open() { return g_prepared.take(&frmUketuke::start); }

// Works on a local board that is never shown and is gone at the end; the fonts and glyphs drawn on
// the way are what the next board gains from. Without a database connection the part that needs
// the day's texts is left out.
void frmUketuke::warmUp() {
    frmUketuke board(false);
    // Every fixed text of the cells, the digits and marks of times, numbers and amounts.
    const QString sample =
        QStringLiteral("0123456789:, ¥-表示済未個分類値引") + kWalkInName.toString();
    BoardRowTexts t;
    t.kind = RowKind::First;
    for (QString* s :
         {&t.id, &t.raiten, &t.no, &t.name, &t.rireki, &t.syousai, &t.rezi, &t.reziTan, &t.karute})
        *s = sample;
    t.koumoku.fill(sample);
    t.tantou.fill(sample);
    // Makes the five markers visible and gives them the discount colour, so that they are drawn
    // here as well.
    t.markers.fill(Marker::Pink);
    // Two rows hold every font of the cells: both weights of the customer and carte cells.
    for (int n = 1; n <= 2; ++n) {
        t.customerBold = t.karuteBold = n == 2;
        board.paintRow(n, t);
    }
    drawOffScreen(&board);
    // The glyphs of today's customers, the classes and the staff, in the cells' fonts: the
    // board opens on today, and drawing a glyph the first time is most of a cell's paint.
    if (!gcnDB) return;
    const BoardDayTexts day = boardDayTexts(*gcnDB, giTenpoCD, today());
    const Row& row = board.m_rows[1];
    // Row 1 was painted without bold above, so the customers' names are drawn in the plain weight
    // of their cell.
    drawGlyphsOffScreen(row.name->font(), day.names);
    drawGlyphsOffScreen(row.koumoku[0]->font(), day.classes);
    drawGlyphsOffScreen(row.tantou[0]->font(), day.staff);
    drawGlyphsOffScreen(row.reziTan->font(), day.staff);
}

// --- the work table -----------------------------------------------------------------------

void frmUketuke::readWorkTable() {
    // The highest sort number comes first and stands on the top row. walkIn relies on this to show
    // a new visit at the top.
    mrsUketuke =
        gcnDB->query(QStringLiteral("SELECT * FROM WrkUketuke ORDER BY WUketuke_Sort DESC"));
    // The watch has to start anew with every full read, because refreshWorkTable uses it to find
    // the rows changed since mrsUketuke was filled.
    watchWorkTable();
}

// Keeps the present watch while the board still uses the same connection, and makes a new one at
// the first read or after gcnDB has changed.
void frmUketuke::watchWorkTable() {
    if (m_watch && m_watch->watches(*gcnDB))
        m_watch->restart();
    else
        m_watch = std::make_unique<RowWatch>(*gcnDB, "WrkUketuke");
}

// Brings mrsUketuke up to date with the rows the watch reports. If there is no watch yet, or the
// partial refresh is not possible, the whole table is read instead.
void frmUketuke::refreshWorkTable() {
    // A day of hundreds of visits is read again for the few rows a screen wrote.
    if (m_watch && refreshBoardSnapshot(*gcnDB, mrsUketuke, *m_watch))
        m_watch->restart();
    else
        readWorkTable();
}

// Fills the work table for the day in lblDate and shows it from the top in arrival order. Whoever
// changes the date has to set the label first.
void frmUketuke::mprcBuildUketuke() {
    repaintGridWhole();
    // A refused build has rolled back: the board shows what the table still holds.
    const QDate day = parseWareki(lblDate->text());
    Recordset rows;
    // The result lands in a local set, so a build that fails leaves mrsUketuke alone until the
    // table is read again below.
    const bool built = guardedSave([&] { rows = buildUketuke(*gcnDB, giTenpoCD, day); });
    if (built) {
        // The rows as they were written: the table read back would give them again.
        mrsUketuke = std::move(rows);
        watchWorkTable();
    } else {
        readWorkTable();
    }
    msOrderBy = arrivalOrder();
    // The bar counts visits from 1, and an empty day gets the range 0 to 0. It is set before the
    // rows are drawn, since mprcDispList starts from its value.
    resetScrollBar(mrsUketuke.recordCount() == 0 ? 0 : 1);
    if (built && msOrderBy == kBoardDefaultOrder) {
        // The build numbered the rows in this order in its own transaction: numbering
        // them again would only be a second write the board waits for.
        setHeaderColours(0);
        mprcDispList();
    } else if (!applySort(msOrderBy, 0)) {
        // Refused sort numbers leave the rows in the order the table holds them.
        mprcDispList();
    }
    showTotals(true);
    // The board is up to date now. Left set, either flag would make the next activation read the
    // table again.
    gbRefresh = false;
    gbResort = false;
}

// Sorts the visits, writes their new order to the database and repaints. A negative litHeader
// leaves the header colours alone. On false nothing on the board has changed, and the caller
// decides whether to draw.
bool frmUketuke::applySort(const QString& orderBy, int litHeader) {
    // The sorting is done on a copy, which replaces mrsUketuke and msOrderBy after the save. So
    // the board and the table cannot end up in different orders when the save is refused.
    Recordset sorted = mrsUketuke;
    sorted.sort(orderBy);
    QVector<qint32> ids;
    for (int r = 0; r < sorted.recordCount(); ++r)
        ids << sorted.value(r, QStringLiteral("WUketuke_ID")).toInt();
    // The rows keep the order the database holds when it refuses the numbers.
    if (!guardedSave([&] { renumberBoard(*gcnDB, ids); })) return false;
    // From here on the memory follows the table. The copy goes in before mprcDispList, which draws
    // from mrsUketuke.
    mrsUketuke = sorted;
    msOrderBy = orderBy;
    repaintGridWhole();
    if (litHeader >= 0) setHeaderColours(litHeader);
    mprcDispList();
    return true;
}

// Lights one header and returns the previous one to its plain colour. Going from header 0 to
// header 3 touches these two alone; the first call colours the whole row of headers.
void frmUketuke::setHeaderColours(int lit) {
    // A header given its colour again would only be painted anew, its look made again.
    for (size_t c = 0; c < m_headers.size(); ++c)
        if (!m_headersColoured || int(c) == lit || int(c) == m_litHeader)
            setBackColour(m_headers[c], int(c) == lit ? kLitHeader : kHeader);
    m_headersColoured = true;
    m_litHeader = lit;
}

// Reads the totals from the database for the day in lblDate. With visitors false the visitor count
// keeps its value, as after an edit that changes amounts but not the number of visits.
void frmUketuke::showTotals(bool visitors) {
    const DayTotals t = dayTotals(*gcnDB, giTenpoCD, parseWareki(lblDate->text()));
    if (visitors) lblRaitenKei->setText(QString::number(t.raiten));
    lblUriageKei->setText(formatYen(t.uriage));
    lblGjyutuKei->setText(formatYen(t.gjyutu));
    lblSyouhinKei->setText(formatYen(t.syouhin));
    lblGNebikiKei->setText(formatYen(t.gNebiki));
    lblSNebikiKei->setText(formatYen(t.sNebiki));
}

void frmUketuke::resetScrollBar(int minimum) {
    // Moving the bar would otherwise run its handler, which repaints the rows while the caller is
    // still in the middle of its own steps.
    const QSignalBlocker quiet(VScroll1);
    VScroll1->setRange(minimum, mrsUketuke.recordCount());
    VScroll1->setValue(minimum);
}

// --- painting ------------------------------------------------------------------------------

void frmUketuke::repaintGridWhole() {
    // Before a change of most cells. A change of a few rows leaves it: their cells alone are
    // painted again.
    if (m_gridSheet) m_gridSheet->takeArea();
}

void frmUketuke::mprcDispList() {
    // Only the visits shown are read whole: a busy day holds hundreds.
    const int count = mrsUketuke.recordCount();
    const int value = VScroll1->value();
    // The request counts for one call: the label goes back to 0 and the next call draws the whole
    // grid again.
    if (SaisyuGyou->text() == QLatin1String("1")) {
        // The commit moved the rows up itself: only row 15 shows the next visit.
        SaisyuGyou->setText(QStringLiteral("0"));
        // The record for row 15, counted from 0, while the bar counts from 1. At value 1 without
        // continuation rows it is 1 + 14 - 0 - 1 = 14, the fifteenth visit; with two continuation
        // rows it is 12. An index outside the records gives an empty row.
        const int at = value + 14 - Tobashi->text().toInt() - 1;
        paintRow(15, at >= 0 && at < count ? firstRowTexts(boardVisit(mrsUketuke, at))
                                           : BoardRowTexts{});
    } else {
        // Decides for each of the fifteen rows whether it starts a visit, continues the one above
        // or stays empty. The visit's full data is then fetched for the rows in use.
        const BoardLayout layout = boardLayout(boardContinuations(mrsUketuke), value);
        Tobashi->setText(QString::number(layout.continuations));
        for (int n = 1; n <= 15; ++n) {
            const GridSlot& s = layout.rows[n - 1];
            if (s.kind == RowKind::First)
                paintRow(n, firstRowTexts(boardVisit(mrsUketuke, s.visit)));
            else if (s.kind == RowKind::Continuation)
                paintRow(n, continuationRowTexts(boardVisit(mrsUketuke, s.visit)));
            else
                paintRow(n, BoardRowTexts{});
        }
    }
    // A lit row may hold another visit now, so the light goes out until the pointer enters a cell
    // again.
    clearHighlight();
}

// Writes every text of the row, empty ones too, so nothing of the visit that stood here before
// remains. Only a first row can be deleted.
void frmUketuke::paintRow(int n, const BoardRowTexts& t) {
    Row& row = m_rows[n];
    const bool first = t.kind == RowKind::First;
    row.del->setEnabled(first);
    row.id->setText(t.id);
    row.raiten->setText(t.raiten);
    row.no->setText(t.no);
    row.name->setText(t.name);
    row.rireki->setText(t.rireki);
    row.syousai->setText(t.syousai);
    row.rezi->setText(t.rezi);
    row.reziTan->setText(t.reziTan);
    row.karute->setText(t.karute);
    // The other kinds of row leave the weights as they are; they are set again when a visit next
    // starts on this row.
    if (first) {
        setBold(row.no, t.customerBold);
        setBold(row.name, t.customerBold);
        setBold(row.karute, t.karuteBold);
    }
    for (int k = 0; k < 5; ++k) {
        row.koumoku[k]->setText(t.koumoku[k]);
        row.tantou[k]->setText(t.tantou[k]);
        row.marker[k]->setVisible(t.markers[k] != Marker::Hidden);
        // A new palette for the same colour would only be made and compared again.
        const quint32 fill = t.markers[k] == Marker::Pink ? 0xC0C0FF : 0xFFFFFF;
        // m_markerFills remembers the colour last given to each marker. It has to change together
        // with the marker, or a later colour change would be skipped.
        if (m_markerFills[n][k] != fill) {
            setFilled(row.marker[k], true, fill);
            m_markerFills[n][k] = fill;
        }
    }
    row.yoyaku->hide();
    // The pointer's shape follows what the click handlers accept. These four cells work on a
    // visit's first row, while the item area further down also opens from a continuation row.
    for (QWidget* w : {static_cast<QWidget*>(row.raiten), static_cast<QWidget*>(row.no),
                       static_cast<QWidget*>(row.name), static_cast<QWidget*>(row.karute)})
        setHand(w, first);
    setHand(row.rireki, first && !t.rireki.isEmpty());
    setHand(row.syousai, first && !t.syousai.isEmpty());
    setHand(row.reziTobiClick, first && t.reziClickable);
    setHand(row.reziClick, t.kind != RowKind::Empty);
    // A continuation row has no line above it, so a visit of several rows reads as one block.
    // lightRow uses this visibility to tell which rows belong together.
    if (row.line) row.line->setVisible(t.kind != RowKind::Continuation);
}

// --- the row highlight ---------------------------------------------------------------------

void frmUketuke::clearHighlight() {
    // lightRow may have lit the row above and the row below as well, so both are put out with it.
    // For row 15 the loop covers 14 to 16, and 16 is skipped.
    if (miLitRow > 0) {
        for (int r = miLitRow - 1; r <= miLitRow + 1; ++r)
            if (r >= 1 && r <= 15) setFilled(m_rows[r].gyou, false, kLitRow);
    }
    miLitRow = 0;
}

// Lights the visit under the pointer. A visit spread over two rows is lit on both, whichever of
// them the pointer entered.
void frmUketuke::lightRow(int r) {
    if (miLitRow > 0 && miLitRow != r) {
        const int keep = miLitRow;
        clearHighlight();
        // clearHighlight has just set the number to 0. It is put back, so over an empty row
        // miLitRow goes on naming the last lit row, although its fill is off.
        miLitRow = keep;
    }
    if (m_rows[r].id->text().isEmpty()) return;
    setFilled(m_rows[r].gyou, true, kLitRow);
    miLitRow = r;
    // A hidden line above row r means that r continues the row above, and a hidden line under it
    // means that the next row continues r. isVisibleTo asks about the line's own state, so the
    // answer holds even while the board itself is not on the screen.
    if (r >= 2 && m_rows[r].line && !m_rows[r].line->isVisibleTo(this))
        setFilled(m_rows[r - 1].gyou, true, kLitRow);
    if (r <= 14 && !m_rows[r + 1].line->isVisibleTo(this))
        setFilled(m_rows[r + 1].gyou, true, kLitRow);
}

bool frmUketuke::eventFilter(QObject* obj, QEvent* event) {
    // Lights the row when the pointer enters one of its cells and clears the light over a sort
    // header. A disabled delete button does not light its row. The event is passed on in either
    // case.
    if (event->type() == QEvent::Enter) {
        for (QPushButton* h : m_headers)
            if (obj == h) clearHighlight();
        for (int n = 1; n <= 15; ++n) {
            const Row& row = m_rows[n];
            if (obj == row.raiten || obj == row.no || obj == row.name || obj == row.rireki ||
                obj == row.syousai || obj == row.reziTobiClick || obj == row.reziClick ||
                obj == row.karute || (obj == row.del && row.del->isEnabled()))
                lightRow(n);
        }
    }
    return Screen::eventFilter(obj, event);
}

void frmUketuke::mouseMoveEvent(QMouseEvent* event) {
    // Only the board's own background clears the highlight, not the rows' bands.
    if (!childAt(event->position().toPoint())) clearHighlight();
    Screen::mouseMoveEvent(event);
}

// --- life cycle ----------------------------------------------------------------------------

frmUketuke::Acting::Acting(frmUketuke* b) : board(b) { ++board->m_acting; }

frmUketuke::Acting::~Acting() {
    // Guards may be nested: clickKarute holds one and openFor adds another, so the count goes 2,
    // 1, 0. The noted activation runs at 0, when the outermost handler has finished.
    if (--board->m_acting == 0 && board->m_activationPending) {
        board->m_activationPending = false;
        board->onActivate();
    }
}

// Takes over what another screen wrote. During one of the board's own handlers it merely notes the
// activation, so a repaint cannot come between that handler's steps.
void frmUketuke::onActivate() {
    if (m_acting > 0) {
        m_activationPending = true;
        return;
    }
    gbCanUnload = false;
    if (gbRefresh) {
        // Cleared before the reading starts, so an activation that arrives meanwhile does not
        // begin the same work again.
        gbRefresh = false;
        guarded([this] {
            readWorkTable();
            // The rows are drawn here when row 15 has to be filled. In the other cases the screen
            // that was open has set the changed cells itself, as the time keypad does with
            // lblRaiten.
            if (SaisyuGyou->text() == QLatin1String("1")) mprcDispList();
            showTotals(false);
        });
        clearHighlight();
    }
    if (gbResort) {
        // The visits are sorted once more by the order in force, so that a changed one moves to
        // its place. The bar goes to the top first, because applySort draws from its value.
        guarded([this] {
            readWorkTable();
            resetScrollBar(1);
            applySort(msOrderBy);
            lblRaitenKei->setText(QString::number(mrsUketuke.recordCount()));
        });
    }
}

// Leaves the board. A jump text is put into the menu's label before that; ESC passes none, and the
// label stays as it is.
void frmUketuke::backToMenu(const QString& jump) {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    if (!jump.isEmpty())
        if (Screen* menu = menuScreen()) setControlText(menu, frmMainContract::lblMenuJump, jump);
    leave();
}

void frmUketuke::tick() {
    CtlDigital1->setText(now().time().toString(QStringLiteral("H:mm:ss")));
    // Compares the shown date with today's on each tick, so a board left open past midnight turns
    // to the date mode by itself. The label is switched only when the answer changes.
    const bool otherDay = lblDate->text() != formatWareki(today());
    if (lblDateMode->isVisibleTo(this) != otherDay) lblDateMode->setVisible(otherDay);
    // The weekday follows lblDate from here, within a second of a new date being chosen.
    lblWeek->setText(QStringLiteral("(") + weekdayChar(parseWareki(lblDate->text())) +
                     QStringLiteral(")"));
}

// --- the cells -----------------------------------------------------------------------------

void frmUketuke::openFor(const QString& screen, int n, qint32 id, bool busyFirst) {
    // Held until showModal has returned, so activations in between are put off and handled once at
    // the end.
    const Acting acting(this);
    // The three values have to be in place before createScreen: a screen may read them while it is
    // being made, as the time keypad does to fill its boxes.
    gfrmCaller = this;
    giRow = qint16(n);
    glID = id;
    // The busy pointer lasts until the opened screen has loaded.
    auto busy = std::make_shared<std::optional<BusyCursor>>();
    if (busyFirst) busy->emplace();
    if (Screen* s = createScreen(screen)) {
        connect(s, &Screen::activated, this, [busy] { busy->reset(); });
        s->showModal();
    }
}

void frmUketuke::clickRaiten(int n) {
    // A row without an arrival time has nothing to correct: it is empty or continues the visit
    // above.
    if (m_rows[n].raiten->text().isEmpty()) return;
    openFor(QStringLiteral("frmTimeSelect"), n, m_rows[n].id->text().toInt());
}

void frmUketuke::clickNo(int n) {
    if (m_rows[n].no->text().isEmpty()) return;
    guarded([&] { openFor(QStringLiteral("frmNameSelect3"), n, m_rows[n].id->text().toInt()); });
}

void frmUketuke::clickName(int n) {
    if (m_rows[n].name->text().isEmpty()) return;
    guarded(
        [&] { openFor(QStringLiteral("frmNameSelect"), n, m_rows[n].id->text().toInt(), true); });
}

void frmUketuke::clickRireki(int n) {
    if (m_rows[n].rireki->text().isEmpty()) return;
    // The history belongs to a customer and not to a visit, so glID carries the customer's number
    // from the number cell here and not the id of the row.
    guarded([&] { openFor(QStringLiteral("frmRireki"), n, m_rows[n].no->text().toInt()); });
}

void frmUketuke::clickSyousai(int n) {
    if (m_rows[n].syousai->text() != QStringLiteral("表示")) return;
    const Acting acting(this);
    guarded([&] {
        // This screen finds its caller through gfrmUserCaller, which is why the call does not go
        // through openFor.
        gfrmUserCaller = this;
        giRow = qint16(n);
        glID = m_rows[n].no->text().toInt();
        if (Screen* s = createScreen(QStringLiteral("frmUser"))) s->showModal();
        // The customer screen may have renamed the customer on the work table.
        refreshWorkTable();
        mprcDispList();
    });
}

// Serves both click areas: the items, and the register, which opens the same screen with
// gbRegisterJump set. The register area does nothing where no amount is shown.
void frmUketuke::clickItems(int n, bool registerJump) {
    const Row& row = m_rows[n];
    if (row.id->text().isEmpty()) return;
    if (registerJump && row.rezi->text().isEmpty()) return;
    guarded([&] {
        // A request for row 15 alone that was left from earlier would keep the next drawing from
        // showing the other rows.
        SaisyuGyou->setText(QStringLiteral("0"));
        gbRegisterJump = registerJump;
        // A continuation row's visit starts on the row above.
        openFor(QStringLiteral("frmKoumokuSelect"), row.raiten->text().isEmpty() ? n - 1 : n,
                row.id->text().toInt(), true);
    });
}

void frmUketuke::clickKarute(int n) {
    if (m_rows[n].karute->text().isEmpty()) return;
    // Made before the clock is stopped and therefore destroyed last: a noted activation is handled
    // after the clock has been started again.
    const Acting acting(this);
    Timer1->stop();
    if (guarded([&] { openFor(QStringLiteral("frmKarute"), n, m_rows[n].id->text().toInt()); }))
        Timer1->start();
}

void frmUketuke::chooseDate() {
    const Acting acting(this);
    gfrmCaller = this;
    gfrmCaller2 = this;
    (new frmCalendar)->showModal();
    // The build clears gbRefresh, and the guard above is still alive at this point. So the
    // activation it has put off does not read the same day a second time.
    if (gbRefresh) mprcBuildUketuke();
}

// --- the screen print ----------------------------------------------------------------------

void frmUketuke::printScreen() {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    if (!gfunPrinterExists()) {
        msgBox(QStringLiteral("プリンタが存在しません。"), vbOKOnly);
        return;
    }
    if (msgBox(QStringLiteral("現在の表示画面を印刷します。"),
               vbYesNo | vbQuestion | vbDefaultButton2) != vbYes)
        return;
    // A tick would compare the date text, lengthened below, with today's, take it for another day
    // and show the date mode in the middle of the print.
    Timer1->stop();
    const QString date = lblDate->text();
    lblWeek->hide();
    setBold(lblDate, false);
    // The weekday is joined to the date for the print. Until the text is put back, lblDate does
    // not hold the plain date that other methods parse.
    lblDate->setText(date + lblWeek->text());
    Picture2->show();
    Picture2->raise();
    PrintDocument doc;
    doc.pageSize = {297, 210};
    doc.title = windowTitle();
    const QImage shot = grab().toImage();
    // The board fitted on the sheet with its own proportions, 10 mm from the edges.
    const double scale = std::min(277.0 / shot.width(), 190.0 / shot.height());
    // A picture of 1170 by 760 pixels gives the smaller of 277 / 1170 = 0.237 and 190 / 760 =
    // 0.25, and so prints 277 mm wide and about 180 mm high.
    doc.pages.append(PrintPage{
        .items = {PrintImage{
            .image = shot, .rect = QRectF(10, 10, shot.width() * scale, shot.height() * scale)}}});
    const QString printer = currentPrinter();
    const PrintResult r = printDocument(doc, printer);
    // The board is put back whether or not the print succeeded, and before the message about a
    // failure appears.
    Picture2->hide();
    setBold(lblDate, true);
    lblDate->setText(date);
    lblWeek->show();
    Timer1->start();
    if (!r.ok()) msgBox(r.reason, vbOKOnly | vbExclamation);
}

// --- the walk-in and the deletion --------------------------------------------------------

void frmUketuke::walkIn() {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    // The visit is entered for the day the board shows, which need not be today.
    const QDate day = parseWareki(lblDate->text());
    if (!guardedSave([&] { receiveWalkIn(*gcnDB, giTenpoCD, day, now()); })) return;
    // The new row has the highest sort number: it stands on the top row.
    readWorkTable();
    resetScrollBar(1);
    repaintGridWhole();
    mprcDispList();
    // The count comes from the rows just read; the money totals are not read again here.
    lblRaitenKei->setText(QString::number(mrsUketuke.recordCount()));
}

void frmUketuke::deleteVisitOn(int n) {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    // The id is taken from the row before the question is asked. An empty row gives 0 and ends
    // here.
    const qint32 sale = m_rows[n].id->text().toInt();
    if (sale == 0) return;
    if (msgBox(QStringLiteral("削除しますか？"), vbYesNo | vbQuestion | vbDefaultButton2) != vbYes)
        return;
    FileResult photos;
    // When the save is refused the rows stay as they are. The result for the photos is kept
    // outside the lambda, so it can be told after the board has been drawn.
    if (!guardedSave([&] { photos = deleteVisit(*gcnDB, giTenpoCD, sale, now()); })) return;
    readWorkTable();
    const int value = VScroll1->value();
    {
        const QSignalBlocker quiet(VScroll1);
        VScroll1->setRange(mrsUketuke.recordCount() == 0 ? 0 : 1, mrsUketuke.recordCount());
        // The board stays where it was scrolled to, and the bar pulls the value into its new
        // range: at 10 of 10 visits it becomes 9. The handler is kept quiet, since the rows are
        // drawn once below.
        VScroll1->setValue(value);
    }
    repaintGridWhole();
    mprcDispList();
    // The number of visits has changed too, so the visitor count is read again with the amounts.
    showTotals(true);
    // The visit is gone either way; a photo file that stayed is told.
    if (!photos.ok()) msgBox(photos.description, vbOKOnly | vbExclamation);
}
