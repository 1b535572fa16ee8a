/*
 * Lists the sales of a period, or their corrections when corrections() holds, 23 rows to a
 * screenful, with totals below the sales. show_ has mrsResult read the rows and paintGrid draws
 * the page that starts at topRow. A long list may be read only in part at first: readWhole fetches
 * the rest, and scrolling, ordering, the subtotal view and printing call it before they go on.
 * m_open tells whether a list is there, and m_order keeps the order that is handed to
 * mrsResult.arrange.
 */
#include "reports/ledger/frmResult4.h"

#include "common/placement.h"
#include "common/globals.h"
#include "common/longwork.h"
#include "common/messages.h"
#include "common/screenhelpers.h"
#include "common/services.h"
#include "common/vbformat.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "reports/ledger/contracts.h"

#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

// The list's frame and rules: the column rules painted, the frame's top and bottom and the
// rules between the rows placed in front of the cells (placeRule), on the heads' part only the
// rules above a row that starts a new sale or version (lineDai).
class SalesListGrid : public QWidget {
public:
    static constexpr int kRows = 23;
    static constexpr int kRowHeight = 24;  // 360 twips
    static constexpr int kHeadsRight = 352;
    // The cells and the column buttons are placed by hand to match: each cell after the first
    // starts 4 to the right of its rule, and each button stands at the rule plus 40, the grid's
    // left edge. The rule at 96 goes with the cell at 100 and the button at 136.
    static constexpr int kRules[] = {96, 168, 240, 352, 424, 792, 864};
    static constexpr int kWidth = 953;

    // One element more than there are rows, so that the row number is the index. Elements 0 and 1
    // stay null, because the first row has only the frame above it.
    explicit SalesListGrid(QWidget* parent) : QWidget(parent) { m_heads.fill(nullptr, kRows + 1); }
    // The rules, once the cells are placed.
    void placeRules() {
        for (const int y : {0, kRows * kRowHeight}) placeRule(this, QRect(0, y, kWidth, 1));
        for (int i = 2; i <= kRows; ++i) {
            const int y = (i - 1) * kRowHeight;
            // The rule is made in two parts that meet at kHeadsRight: setRuleAbove can hide the
            // left one where a sale goes on, while the right one always parts the item lines.
            m_heads[i] = placeRule(this, QRect(0, y, kHeadsRight, 1));
            placeRule(this, QRect(kHeadsRight, y, kWidth - kHeadsRight, 1));
        }
    }
    void setRuleAbove(int row, bool shown) {
        // value() gives null for row 1 and for a number outside the list, so such a call does
        // nothing.
        if (QWidget* rule = m_heads.value(row)) rule->setVisible(shown);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        OwnPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        // Where the cells are drawn.
        for (const int x : kRules)
            p.drawLine(OwnPainter::at(x), 0, OwnPainter::at(x), height() - 1);
    }

private:
    QVector<QWidget*> m_heads;  // [row]: the rule above it across the heads' part
};

namespace {
// The totals' frame and its dividers.
class TotalsFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        OwnPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        // Dividers at 112, 224, 336 and 448 make five cells, the same pitch the constructor uses
        // for the captions above and the values inside.
        for (int k = 1; k <= 4; ++k)
            p.drawLine(OwnPainter::at(112 * k), 0, OwnPainter::at(112 * k), height() - 1);
    }
};

constexpr int kRows = SalesListGrid::kRows;
constexpr int kRowHeight = SalesListGrid::kRowHeight;

QPushButton* captionButton(QWidget* parent, const char* name, const QString& caption,
                           const QRect& at) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    place(b, at);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Makes a strip of shading for a row, hidden until paintGrid shows it.
QLabel* band(QWidget* parent, const QString& name, const QRect& at) {
    auto* l = placeLabel(parent, name, at);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, parent->palette().color(QPalette::Button));
    l->setPalette(pal);
    l->hide();
    return l;
}

QString textOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
// A missing amount stays blank, while a zero goes through formatYen like any other figure.
QString amountOf(const QVariant& v) { return v.isNull() ? QString() : formatYen(v.toLongLong()); }
}  // namespace

frmResult4::frmResult4() : ReportScreen(frmResult4Contract::screen, kRows) {
    // Only 1 is taken as it is; any other value, such as 0, counts as 2.
    m_mode = giResultMode == 1 ? 1 : 2;
    m_order = SalesListOrder(corrections());
    setWindowTitle(QStringLiteral("売上一覧表"));
    setAutoFillBackground(true);
    {
        QPalette pal = palette();
        // Only the Window role turns white. The Button role keeps its colour, which band() takes
        // for the shading of the rows.
        pal.setColor(QPalette::Window, Qt::white);
        setPalette(pal);
    }
    buildKeys({.first = QRect(8, 24, 66, 48), .pitch = 70});
    buildDateArea(QPoint(360, 8));

    ChkKeishiki = new QCheckBox(QStringLiteral("小計のみ表示"), this);
    ChkKeishiki->setObjectName(QStringLiteral("ChkKeishiki"));
    place(ChkKeishiki, 796, 36, 140, 22);
    // Off until show_ has a list. columnButton reads this same state to tell whether there is
    // anything to order.
    ChkKeishiki->setEnabled(false);
    // clicked comes from the user alone. newSearch unticks the box by code, which does not send it
    // and so starts no redraw of a list that is being closed.
    connect(ChkKeishiki, &QCheckBox::clicked, this, [this] {
        focusHolder()->setFocus();
        guarded([this] { subtotalView(); });
    });

    // The column buttons: visit time, member, staff and item each change the stored order,
    // count and amount rank the rows; the sales list's only.
    const QString date =
        corrections() ? QStringLiteral("売上日/訂正日") : QStringLiteral("来 店 日");
    QPushButton* raitenbi = captionButton(this, "cmdRaitenbi", date, QRect(40, 80, 96, 24));
    if (corrections()) {
        QFont small = ownType(raitenbi);
        small.setPointSize(9);
        setType(raitenbi, small);
    }
    QPushButton* time = captionButton(
        this, "cmdTime", corrections() ? QStringLiteral("訂正時間") : QStringLiteral("来店時間"),
        QRect(136, 80, 72, 24));
    // Both columns show parts of one value, Result4_Date, so the two buttons do the same.
    for (QPushButton* b : {raitenbi, time}) columnButton(b, [this] { m_order.toggleDate(); });
    for (const auto& [name, caption, at] :
         {std::tuple{"cmdNo", "会員No", QRect(208, 80, 72, 24)},
          std::tuple{"cmdName", "お 客 様 名", QRect(280, 80, 112, 24)}})
        columnButton(captionButton(this, name, QString::fromUtf8(caption), at),
                     [this] { m_order.toggleMember(); });
    for (const auto& [name, caption, at] :
         {std::tuple{"cmdTantou", "担 当 者", QRect(392, 80, 72, 24)},
          std::tuple{"cmdSyou", "メ ニ ュ ー 小 項 目", QRect(464, 80, 368, 24)}})
        columnButton(captionButton(this, name, QString::fromUtf8(caption), at),
                     [this] { m_order.toggleSubtotalPlace(); });
    for (const auto& [name, caption, at, column] :
         {std::tuple{"cmdSuu", "数量", QRect(832, 80, 72, 24), "Result4_Suu"},
          std::tuple{"cmdKingaku", "金　額", QRect(904, 80, 89, 24), "Result4_Kingaku"}}) {
        const QString field = QLatin1String(column);
        // The state of the box is read at the click, not here while the buttons are built.
        columnButton(captionButton(this, name, QString::fromUtf8(caption), at),
                     [this, field] { m_order.toggleColumn(field, ChkKeishiki->isChecked()); });
    }

    m_gridFrame = new SalesListGrid(this);
    m_gridFrame->setObjectName(QStringLiteral("Shape2"));
    // The extra pixel holds the bottom rule: 23 rows of 24 end at 552, which needs a height of
    // 553.
    place(m_gridFrame, 40, 104, SalesListGrid::kWidth, kRows * kRowHeight + 1);
    for (int i = 1; i <= kRows; ++i) {
        const int y = (i - 1) * kRowHeight;
        GridRow r{};
        // gyou shades a row from the staff column on, gyou2 the whole row. Both are made before
        // the row's cells, since a child made later lies in front and the text has to stay
        // readable.
        r.gyou = band(m_gridFrame, controlName("lblGyou", i),
                      QRect(SalesListGrid::kHeadsRight + 1, y + 1, 600, kRowHeight - 1));
        r.gyou2 =
            band(m_gridFrame, controlName("lblGyou2", i), QRect(1, y + 1, 951, kRowHeight - 1));
        auto cell = [&](const char* name, int x, int w, Qt::Alignment a = Qt::AlignLeft) {
            return placeLabel(m_gridFrame, controlName(QLatin1String(name), i),
                              QRect(x, y + 2, w, kRowHeight - 4), a);
        };
        // A customer's, a staff member's or an item's name of the masters' longest shows
        // whole, narrowed.
        auto nameCell = [&](const char* name, int x, int w) {
            return placeLabel<FigureLabel>(m_gridFrame, controlName(QLatin1String(name), i),
                                           QRect(x, y + 2, w, kRowHeight - 4));
        };
        r.raitenbi = cell("lblRaitenbi", 6, 86);
        r.time = cell("lblRaitenTime", 100, 64);
        r.no = cell("lblNo", 172, 64, Qt::AlignRight);
        r.name = nameCell("lblName", 244, 104);
        r.tantou = nameCell("lblTantou", 356, 64);
        r.koumoku = nameCell("lblKoumoku", 428, 360);
        r.kosuu = cell("lblKosuu", 796, 64, Qt::AlignRight);
        r.kingaku = cell("lblKingaku", 868, 80, Qt::AlignRight);
        // Never seen: it keeps the number of the sale or version drawn in this row, which
        // paintGrid compares with the row below.
        r.id = placeLabel(m_gridFrame, controlName("lblID", i), QRect(0, y, 1, 1));
        r.id->hide();
        m_grid.append(r);
    }
    m_gridFrame->placeRules();
    m_bar = listScrollBar(this, QStringLiteral("VScroll1"),
                          QRect(993, 104, 17, kRows * kRowHeight + 1), 0, 0, kRows, [this] {
                              focusHolder()->setFocus();
                              // The rest of the list is fetched before the move, as the rows
                              // scrolled to may not have been read yet. The bar's value is taken
                              // only afterwards, because readWhole may have reset the bar.
                              guarded([this] { readWhole(); });
                              setTopRow(m_bar->value());
                          });

    // The totals: captions over a frame of five values.
    const struct {
        const char* name;
        const char* caption;
    } headings[] = {{"Command10", "来 客 数"},
                    {"Command9", "分類１売上合計"},
                    {"Command7", "分類２売上合計"},
                    {"Command1", "値引合計"},
                    {"Command8", "売 上 合 計"}};
    for (int k = 0; k < 5; ++k) {
        QPushButton* b =
            captionButton(this, headings[k].name, QString::fromUtf8(headings[k].caption),
                          QRect(48 + 112 * k, 664, 112, 24));
        connect(b, &QPushButton::clicked, this, [this] { focusHolder()->setFocus(); });
    }
    auto* totals = new TotalsFrame(this);
    place(totals, 48, 688, 561, 24);
    // In the order of the captions above, not of the names: the discount, lblSum4, comes before
    // the whole, lblSum3.
    QLabel** values[] = {&lblRaitenSuu, &lblSum1, &lblSum2, &lblSum4, &lblSum3};
    const char* valueNames[] = {"lblRaitenSuu", "lblSum1", "lblSum2", "lblSum4", "lblSum3"};
    for (int k = 0; k < 5; ++k)
        *values[k] = placeLabel(totals, QLatin1String(valueNames[k]),
                                QRect(112 * k + 4, 2, 104, 20), Qt::AlignRight);
    // Large enough to hide both the captions and the frame of the totals. The sales list keeps it
    // hidden on the screen and hands it to printScreen as a cover.
    txtKakushi = placeLabel(this, QStringLiteral("txtKakushi"), QRect(44, 664, 585, 49));
    txtKakushi->setAutoFillBackground(true);
    // The correction list has no totals: covered for as long as it is open.
    txtKakushi->setVisible(corrections());
    txtKakushi->raise();
    gfunCenterForm(this);
    // No list is open yet, so this draws 23 empty rows.
    paintGrid();
}

// Gives a column button its change of order. It does nothing for corrections or while no list is
// shown.
void frmResult4::columnButton(QPushButton* button, std::function<void()> change) {
    connect(button, &QPushButton::clicked, this, [this, change] {
        focusHolder()->setFocus();
        if (corrections() || !ChkKeishiki->isEnabled()) return;
        // Changes m_order alone. The rows follow in applyOrder, once readWhole has brought all of
        // them in, so that the order covers the whole list and not just its first part.
        change();
        guarded([this] {
            readWhole();
            applyOrder();
        });
    });
}

// The number of rows stays the same here, so the scroll bar keeps its place; subtotalView, which
// changes that number, has to reset it.
void frmResult4::applyOrder() {
    mrsResult.arrange(ChkKeishiki->isChecked(), m_order.applied());
    paintGrid();
}

// topRow counts from 1 and page() from 0: a top row of 24 asks for the rows from offset 23 on.
// Without an open list an empty set stands in, and every row is drawn blank.
void frmResult4::paintGrid() {
    // The screenful from the top row on: its rows are the grid's.
    const Recordset rs =
        m_open && topRow() >= 1 ? mrsResult.page(topRow() - 1, kRows) : Recordset();
    for (int i = 0; i < kRows; ++i) {
        GridRow& g = m_grid[i];
        QLabel* head[] = {g.raitenbi, g.time, g.no, g.name};
        // Beyond the end of the list. The widgets are used again for each screenful, so whatever
        // an earlier one hid or shaded has to be undone here, not just the text cleared.
        if (i >= rs.recordCount()) {
            for (QLabel* l :
                 {g.id, g.raitenbi, g.time, g.no, g.name, g.tantou, g.koumoku, g.kosuu, g.kingaku})
                l->clear();
            for (QLabel* l : head) l->show();
            m_gridFrame->setRuleAbove(i + 1, true);
            g.gyou->hide();
            g.gyou2->hide();
            continue;
        }
        const qint64 version = rs.value(i, "Result4_UriageID").toLongLong();
        // Written before the comparison, and read again by the next row; the loop therefore has to
        // run from the top down. With the numbers 5, 5, 7 the second row hides its head and the
        // third shows one.
        g.id->setText(QString::number(version));
        // A row that goes on with the sale (or version) above shows no head of its own;
        // the first row of a screenful always does.
        const bool goesOn = i > 0 && m_grid[i - 1].id->text() == g.id->text();
        for (QLabel* l : head) l->setVisible(!goesOn);
        m_gridFrame->setRuleAbove(i + 1, !goesOn);
        const bool present = corrections() && version == kPresentState;
        const QDateTime at = rs.value(i, "Result4_Date").toDateTime();
        g.raitenbi->setText(at.isValid() ? listDateText(at) : QString());
        // The present state of a sale shows its date without a time.
        g.time->setText(present || !at.isValid() ? QString() : listTimeText(at, gbTimeAmPm));
        g.no->setText(textOf(rs.value(i, "Result4_User")));
        g.name->setText(textOf(rs.value(i, "Result4_UserName")));
        g.tantou->setText(textOf(rs.value(i, "Result4_Tantou")));
        QString koumoku = textOf(rs.value(i, "Result4_Koumoku"));
        const bool subtotal = koumoku == kReziSubtotal;
        // A sale deleted since its correction: its present state shows its date alone.
        if (corrections() && subtotal && g.tantou->text().isEmpty()) koumoku.clear();
        g.koumoku->setText(koumoku);
        g.kosuu->setText(amountOf(rs.value(i, "Result4_Suu")));
        g.kingaku->setText(amountOf(rs.value(i, "Result4_Kingaku")));
        // The two shadings never meet in one list: subtotals are shaded among the sales, the
        // present state among the corrections.
        g.gyou->setVisible(!corrections() && subtotal);
        g.gyou2->setVisible(present);
    }
}

// Reads the period and opens the list. Once a list is shown the screen is no longer in its entry
// state, and a further call does nothing.
void frmResult4::show_() {
    focusHolder()->setFocus();
    if (!inEntryState()) return;
    const SalesPeriod p = period();
    bool found = false;
    {
        // The block ends the work before the message about missing data can open.
        LongWork work(kFiguresWorking, 500, {m_keys.button("F1"), this, gcnDB.get()});
        if (!corrections()) {
            lblTitle->setText(QStringLiteral("売上一覧表"));
            found = mrsResult.readSales(*gcnDB, giTenpoCD, p, giPrintTaxK == 0).has_value();
            if (found) showTotals();
        } else {
            lblTitle->setText(QStringLiteral("売上訂正一覧表"));
            found = mrsResult.readCorrections(*gcnDB, giTenpoCD, p, giPrintTaxK == 0);
        }
        // A fresh list starts in its first order; a search that finds nothing leaves the order
        // alone.
        if (found) m_order.reset();
    }
    if (!found) {
        msgBox(kNoData, vbOKOnly | vbCritical);
        return;
    }
    // paintGrid shows rows only when this is set, so it comes before the scroll bar is given the
    // new count.
    m_open = true;
    resetScrollBar(mrsResult.count());
    setEntryState(false);
    // Opens the column buttons too, since they test this box.
    ChkKeishiki->setEnabled(true);
    m_keys.setCaption("F1", QString());
    m_keys.setCaption("F2", QStringLiteral("新規検索"));
    m_keys.setCaption("F4", QStringLiteral("印　　刷"));
    // The rest of a long list as soon as the first screenful is painted.
    if (!mrsResult.isWhole())
        QTimer::singleShot(0, this, [this] { guarded([this] { readWhole(); }); });
}

void frmResult4::showTotals() {
    const auto totals = mrsResult.totals();
    // Without totals the five fields are emptied, so that no figures of an earlier list stay
    // beside this one.
    if (!totals) {
        for (QLabel* l : {lblSum1, lblSum2, lblSum3, lblSum4, lblRaitenSuu}) l->clear();
        return;
    }
    lblRaitenSuu->setText(QString::number(totals->visits) + QStringLiteral(" 名"));
    lblSum1->setText(formatYen(totals->class1));
    lblSum2->setText(formatYen(totals->class2));
    lblSum3->setText(formatYen(totals->whole));
    lblSum4->setText(formatYen(totals->discount()));
}

// Brings in the rows not read yet. With no list or a complete one it returns at once, so callers
// need not ask first.
void frmResult4::readWhole() {
    if (!m_open || mrsResult.isWhole()) return;
    {
        // Read just after the first screenful shows, which stays as it is meanwhile.
        LongWork work(kFiguresWorking, 500, {nullptr, this, gcnDB.get()});
        // True means that the rest fits what is already on the screen, which can stay as it is.
        // Otherwise the list was read anew, and the totals and the scroll bar below have to
        // follow.
        if (mrsResult.readWhole(*gcnDB)) return;
    }
    // The sales changed since the first screenful was read: the list as it is now, from
    // its first row.
    showTotals();
    resetScrollBar(mrsResult.count());
}

// The rows of the view again from the work table: the subtotals alone in the list's first
// order, or every row in the stored order.
void frmResult4::subtotalView() {
    if (!m_open) return;
    readWhole();
    if (ChkKeishiki->isChecked())
        m_order.reset();
    else
        m_order.applyStored();
    // Arranged before the bar is reset, because count() depends on the view: the subtotals alone
    // are fewer rows than the full list.
    mrsResult.arrange(ChkKeishiki->isChecked(), m_order.applied());
    resetScrollBar(mrsResult.count());
}

// Drops the list and opens the entry fields again. The box is unticked and the stored order
// applied, so the next list does not start in the subtotal view.
void frmResult4::newSearch() {
    focusHolder()->setFocus();
    ChkKeishiki->setChecked(false);
    m_order.applyStored();
    // Cleared before the rows are closed. The reading that show_ leaves to a timer may still be
    // waiting, and readWhole turns back when it finds no open list.
    m_open = false;
    mrsResult.close();
    resetScrollBar(0);
    setEntryState(true);
    ChkKeishiki->setEnabled(false);
    m_keys.setCaption("F1", QStringLiteral("表　　示"));
    m_keys.setCaption("F2", QString());
    m_keys.setCaption("F4", QString());
    for (QLabel* l : {lblSum1, lblSum2, lblSum3, lblSum4, lblRaitenSuu}) l->clear();
}

void frmResult4::print() {
    // The whole list is fetched only when printing can go ahead. It has to come before
    // printScreen, whose first argument is the bar's maximum, and that may change with the
    // reading.
    if (printActive() && gfunPrinterExists()) readWhole();
    // The totals print once, on the last page; the correction list's stay covered.
    printScreen(m_bar->maximum(),
                {.hidden = {ChkKeishiki},
                 .shifted = dateArea(),
                 .covers = corrections() ? QList<QWidget*>{} : QList<QWidget*>{txtKakushi}});
}
