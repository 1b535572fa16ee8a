/*
 * Runs the item entry of a visit: load copies the stored sale into the global bill gtMeisai, the
 * panes add lines to it, buttons and dialogs change them, and cmdF1_Click takes the bill through
 * the register to commitVisit. Choices run from class (miDai) to middle class (miTyuu) to item
 * (giPick); a change higher up clears the picks down to the item. Picks and list tops count from
 * 1, slots of gtMeisai from 0. The rows only mirror the bill, so a change to it needs
 * mprcDispMeisai. Dialogs exchange values through globals and labels set before they open.
 */
#include "entry/frmKoumokuSelect.h"

#include "common/basTidewell.h"
#include "common/helpers.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/vbformat.h"
#include "common/widgets.h"
#include "common/inputmode.h"
#include "data/connection.h"
#include "entry/allocations.h"
#include "entry/billlines.h"
#include "entry/boardcells.h"
#include "entry/salecommit.h"
#include "reception/contracts.h"
#include "register/contracts.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

// A pane row: a label button that also answers a double click (the staff rows add
// the chosen item with it). The double click does not count as a second click.
class EntryRowButton : public LabelButton {
    Q_OBJECT
public:
    using LabelButton::LabelButton;
signals:
    void doubleClicked();

protected:
    // Qt sends press, release, double click, release. The first release has already clicked the
    // row, so the flag concerns only the release still to come. It is set before the signal, since
    // a slot may run a modal dialog before it returns.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        m_afterDouble = true;
        emit doubleClicked();
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Drops a flag left behind when the release after a double click never arrived; the next
        // ordinary click would be swallowed otherwise.
        m_afterDouble = false;
        LabelButton::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release that ends a double click draws the row back without a click.
        const bool quiet = m_afterDouble;
        m_afterDouble = false;
        // QSignalBlocker accepts a null pointer and then blocks nothing, so one call to the base
        // class serves both kinds of release.
        const QSignalBlocker blocker(quiet ? this : nullptr);
        LabelButton::mouseReleaseEvent(event);
    }

private:
    bool m_afterDouble = false;
};

namespace {
using B = frmUketukeContract;

constexpr quint32 kOptionChosen = 0xFFFFC0;
constexpr quint32 kOptionOther = 0xFFFFFF;
constexpr quint32 kBand = 0xFFFF80;

const QString kHintMenu = QStringLiteral("メニューを選択してください");
const QString kHintMiddle = QStringLiteral("大分類を選択してください");
const QString kHintClick = QStringLiteral("クリックで選択します");
const QString kHintItem = QStringLiteral("項目を選択してください");
const QString kHintDouble = QStringLiteral("ダブルクリックで決定します");
const QString kFull = QStringLiteral("入力件数は１０件までです。");

// Geometry in pixels; the three pane frames are the wheel's areas.
constexpr int kKeysTop = 22;
constexpr int kPaneTop = twips(5280);
constexpr int kPaneHeadHeight = 22;
constexpr int kRowHeight = 21;
constexpr int kLineTop = twips(1020);
constexpr int kLineHeadHeight = 22;
constexpr int kLineRowHeight = 19;

qint64 wholeYen(const QVariant& v) {
    // A number as the catalogue holds it; Null and blank are 0.
    const QVariant z = gfunNullToZero(v);
    bool ok = false;
    // A text such as 2.5 does not convert to a whole number; it is parsed and rounded half to
    // even, which gives 2. A text that cannot be parsed gives 0.
    const qint64 n = z.toLongLong(&ok);
    return ok ? n : roundHalfEven(parseNumber(z.toString()).value_or(0));
}

// "#,##": a zero or empty value shows blank.
QString hashHash(const QVariant& v) {
    const qint64 n = wholeYen(v);
    return n == 0 ? QString() : formatYen(n);
}

void setHand(QWidget* w, bool hand) {
    w->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QPushButton* heading(QWidget* parent, const QString& caption, const QRect& r,
                     const QString& name = QString()) {
    auto* b = new QPushButton(caption, parent);
    if (!name.isEmpty()) b->setObjectName(name);
    ::place(b, r);
    b->setEnabled(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

frmKoumokuSelect::frmKoumokuSelect() {
    setObjectName(screen);
    setWindowTitle(QStringLiteral("項目入力"));
    setChecksCanUnload(true);
    placeFixedSize(this, twips(14850), twips(9300));

    m_keys = CommandRow(this, {.first = QRect(8, kKeysTop, 84, 40), .pitch = 90},
                        {{"ESC", QStringLiteral("戻　　る")},
                         {"F1", QStringLiteral("決　　定")},
                         {"F2"},
                         {"F3"},
                         {"F4"}});
    connect(m_keys.button("ESC"), &QPushButton::clicked, this, [this] { cmdESC_Click(); });
    connect(m_keys.button("F1"), &QPushButton::clicked, this, [this] { cmdF1_Click(); });

    // ---- the customer and the main staff ----
    placeLabel(this, QString(), QRect(8, 74, 70, 24))->setText(QStringLiteral("お客様名"));
    lblName = placeLabel<FigureLabel>(this, QStringLiteral("lblName"), QRect(80, 74, 200, 24));
    lblName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    placeLabel(this, QString(), QRect(284, 74, 20, 24))->setText(QStringLiteral("様"));
    placeLabel(this, QString(), QRect(8, 104, 70, 24))->setText(QStringLiteral("主担当"));
    lblSyuTantou =
        placeLabel<ClickLabel>(this, QStringLiteral("lblSyuTantou"), QRect(80, 104, 140, 24));
    lblSyuTantou->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setHand(lblSyuTantou, true);
    connect(lblSyuTantou, &ClickLabel::clicked, this, [this] { lblSyuTantou_Click(); });
    // These three labels have no size and stay hidden: they are storage that other screens reach
    // by object name, so the names have to agree with frmKoumokuSelectContract.
    lblSyuTanID = placeLabel(this, QStringLiteral("lblSyuTanID"), QRect(0, 0, 0, 0));
    lblSyuTanID->hide();
    lblNKin = placeLabel(this, QStringLiteral("lblNKin"), QRect(0, 0, 0, 0));
    lblNKin->hide();
    lblNTax = placeLabel(this, QStringLiteral("lblNTax"), QRect(0, 0, 0, 0));
    lblNTax->hide();

    // Builds a フリー/指名 pair whose index is both the button's id and its stored meaning: 0 is フリー
    // and 1 is 指名, whichever of them stands on the left.
    auto optionPair = [this](QRadioButton*(&pair)[2], const QString& name, const QRect& frame,
                             bool designatedFirst, auto onClick) {
        auto* box = new QGroupBox(this);
        ::place(box, frame);
        auto* group = new QButtonGroup(box);
        const QString captions[2] = {QStringLiteral("フリー"), QStringLiteral("指名")};
        for (int i = 0; i < 2; ++i) {
            pair[i] = new QRadioButton(captions[i], box);
            pair[i]->setObjectName(controlName(name, i));
            pair[i]->setAutoFillBackground(true);
            pair[i]->setCursor(Qt::PointingHandCursor);
            // With designatedFirst, option 1 goes to place 0 and option 0 to place 1, so 指名 stands
            // on the left. The local name hides the function place, hence the :: on the next call.
            const int place = designatedFirst ? 1 - i : i;
            ::place(pair[i], 6 + place * (frame.width() / 2 - 2), 6, frame.width() / 2 - 10,
                    frame.height() - 12);
            group->addButton(pair[i], i);
            // toggled also fires when code checks an option, which clicked would not, so setOption
            // reaches the same handler as the mouse. The option going off fires too and is
            // ignored, otherwise both handlers would run on one change.
            connect(pair[i], &QRadioButton::toggled, this, [onClick, i](bool on) {
                if (on) onClick(i);
            });
        }
    };
    optionPair(optSyuTanSimei, QStringLiteral("optSyuTanSimei"), QRect(228, 98, 150, 34), false,
               [this](int i) { optSyuTanSimei_Click(i); });

    // ---- the bill-line list ----
    Shape3 = QRect(twips(5760), kLineTop, twips(8895), twips(1815));
    {
        const int x0 = Shape3.x() + 2;
        const int y0 = Shape3.y() + 2;
        // No, 項目, 単価, 税, 指名, 担当, 個数, and the bar.
        const int widths[] = {30, 206, 80, 70, 48, 82, 40};
        // Left edges of the seven columns, with the right end of the list in xs[7]: 30 + 206 + 80
        // + 70 + 48 + 82 + 40 puts it 556 pixels after x0.
        int xs[8];
        xs[0] = x0;
        for (int c = 0; c < 7; ++c) xs[c + 1] = xs[c] + widths[c];
        const char* headNames[] = {"Command10", "Command11", "Command12", "Command13",
                                   "Command7",  "Command14", "Command15"};
        const QString heads[] = {
            QStringLiteral("No"),       QStringLiteral("入　力　済　み　項　目"),
            QStringLiteral("単価金額"), QStringLiteral("消 費 税"),
            QStringLiteral("指名"),     QStringLiteral("担 当"),
            QStringLiteral("個数")};
        for (int c = 0; c < 7; ++c)
            heading(this, heads[c], QRect(xs[c], y0, widths[c], kLineHeadHeight),
                    QString::fromLatin1(headNames[c]));
        for (int r = 1; r <= kLineRows; ++r) {
            LineRow& row = m_lines[r];
            const int y = y0 + kLineHeadHeight + (r - 1) * kLineRowHeight;
            // Made before the cells of its row, because Qt stacks later siblings above earlier
            // ones and the texts have to lie over the coloured band. It ends where the quantity
            // column begins.
            row.band = placeLabel(this, controlName(QStringLiteral("lblNoColor"), r),
                                  QRect(xs[0], y, xs[7] - xs[0] - widths[6], kLineRowHeight - 1));
            setFilled(row.band, false, kBand);
            row.no = placeLabel<ClickLabel>(this, controlName(QStringLiteral("lblNo"), r),
                                            QRect(xs[0], y, widths[0], kLineRowHeight - 1),
                                            Qt::AlignCenter);
            row.item =
                placeLabel<ClickLabel>(this, controlName(QStringLiteral("lblNyuKoumoku"), r),
                                       QRect(xs[1] + 2, y, widths[1] - 4, kLineRowHeight - 1));
            row.kingaku =
                placeLabel<ClickLabel>(this, controlName(QStringLiteral("lblNyuKingaku"), r),
                                       QRect(xs[2], y, widths[2] - 4, kLineRowHeight - 1),
                                       Qt::AlignVCenter | Qt::AlignRight);
            row.tax = placeLabel<ClickLabel>(this, controlName(QStringLiteral("lblNyuTax"), r),
                                             QRect(xs[3], y, widths[3] - 4, kLineRowHeight - 1),
                                             Qt::AlignVCenter | Qt::AlignRight);
            for (ClickLabel* l : {row.no, row.item, row.kingaku, row.tax}) {
                setHand(l, true);
                l->setFitsText(true);  // an item's name of 50 letters shows whole
            }
            row.kingaku->setToolTip(QStringLiteral("クリックして単価を訂正します"));
            row.tax->setToolTip(QStringLiteral("クリックして単価を訂正します"));
            row.simei = placeLabel<ClickLabel>(this, controlName(QStringLiteral("lblNyuSimei"), r),
                                               QRect(xs[4], y, widths[4], kLineRowHeight - 1),
                                               Qt::AlignCenter);
            row.tantou =
                placeLabel<ClickLabel>(this, controlName(QStringLiteral("lblNyuTantou"), r),
                                       QRect(xs[5] + 2, y, widths[5] - 4, kLineRowHeight - 1));
            row.tantou->setFitsText(true);
            auto* kubomi = placeLabel(this, controlName(QStringLiteral("lblKosuuKubomi"), r),
                                      QRect(xs[6], y, widths[6], kLineRowHeight - 1));
            kubomi->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            row.kosuu = new QLineEdit(this);
            row.kosuu->setObjectName(controlName(QStringLiteral("txtKosuu"), r));
            ::place(row.kosuu, xs[6] + 1, y + 1, widths[6] - 2, kLineRowHeight - 3);
            // The sunken label is the box's frame: a frame of its own would leave its digit
            // too little height, and cut the foot of a 「1」 drawn smaller.
            row.kosuu->setFrame(false);
            row.kosuu->setMaxLength(3);
            row.kosuu->setAlignment(Qt::AlignRight);
            setInputMode(row.kosuu, InputMode::Digits);
            // eventFilter screens the keys typed in this box and tidies its text when the focus
            // leaves.
            row.kosuu->installEventFilter(this);
            // The order is fixed by mprcDispMeisai, which fills hidden[0] to hidden[5] by index; a
            // name moved here has to move there too.
            const char* hiddenNames[] = {"lblNyuTyuu",   "lblNyuDaiID", "lblNyuTyuuID",
                                         "lblNyuSyouID", "lblNyuTanID", "lblNyuSatei"};
            for (int h = 0; h < 6; ++h) {
                row.hidden[h] = placeLabel(
                    this, controlName(QString::fromLatin1(hiddenNames[h]), r), QRect(0, 0, 0, 0));
                row.hidden[h]->hide();
            }
            connect(row.no, &ClickLabel::clicked, this, [this, r] { chooseLine(r, false); });
            connect(row.item, &ClickLabel::clicked, this, [this, r] { chooseLine(r, true); });
            connect(row.kingaku, &ClickLabel::clicked, this, [this, r] { lblNyuKingaku_Click(r); });
            connect(row.tax, &ClickLabel::clicked, this, [this, r] { lblNyuKingaku_Click(r); });
            // textChanged also fires on setText, so the arrows and the tidying on loss of focus
            // reach the bill through the same handler. mprcDispMeisai has to block it while it
            // draws.
            connect(row.kosuu, &QLineEdit::textChanged, this, [this, r] { txtKosuu_Change(r); });
        }
        VScroll3 = new QScrollBar(Qt::Vertical, this);
        VScroll3->setObjectName(QStringLiteral("VScroll3"));
        ::place(VScroll3, xs[7] + 2, y0 + kLineHeadHeight, 18, kLineRows * kLineRowHeight);
        VScroll3->setFocusPolicy(Qt::NoFocus);
        // The value is the number of the bill line on the first row. A range of 1 to 1 leaves the
        // bar nowhere to go.
        VScroll3->setRange(1, 1);
        VScroll3->setPageStep(5);
        VScroll3->setSingleStep(1);
        connect(VScroll3, &QScrollBar::valueChanged, this, [this] { VScroll3_Change(); });
    }

    auto* frame1 = new QGroupBox(QStringLiteral("入力済み操作欄"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    // Under the bill lines at their right end, clear of the middle classes' grid,
    // which spans the item pane's width.
    constexpr int kFrame1Width = 365;
    ::place(frame1, Shape3.right() - kFrame1Width + 1, Shape3.bottom() + 6, kFrame1Width, 52);
    auto frameButton = [frame1](const QString& name, const QString& caption, int x, int w) {
        auto* b = new QPushButton(caption, frame1);
        b->setObjectName(name);
        ::place(b, x, 18, w, 28);
        b->setAutoDefault(false);
        return b;
    };
    cmdClear = frameButton(QStringLiteral("cmdClear"), QStringLiteral("全 C l e a r"), 8, 88);
    cmdGyou = frameButton(QStringLiteral("cmdGyou"), QStringLiteral("行　削　除"), 100, 88);
    cmdTankaCng = frameButton(QStringLiteral("cmdTankaCng"), QStringLiteral("単価訂正"), 192, 88);
    // Both buttons wait for chooseLine to mark a line.
    cmdGyou->setEnabled(false);
    cmdTankaCng->setEnabled(false);
    imgUp = new QToolButton(frame1);
    imgUp->setObjectName(QStringLiteral("imgUp"));
    imgUp->setArrowType(Qt::UpArrow);
    ::place(imgUp, 288, 18, 32, 28);
    imgDown = new QToolButton(frame1);
    imgDown->setObjectName(QStringLiteral("imgDown"));
    imgDown->setArrowType(Qt::DownArrow);
    ::place(imgDown, 324, 18, 32, 28);
    // The arrows act on the quantity box that has the focus: they never take it.
    for (QToolButton* b : {imgUp, imgDown}) b->setFocusPolicy(Qt::NoFocus);
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdGyou, &QPushButton::clicked, this, [this] { cmdGyou_Click(); });
    connect(cmdTankaCng, &QPushButton::clicked, this, [this] { cmdTankaCng_Click(); });
    connect(imgUp, &QToolButton::clicked, this, [this] { stepQuantity(+1); });
    connect(imgDown, &QToolButton::clicked, this, [this] { stepQuantity(-1); });

    // ---- first-level tabs and middle classes ----
    heading(this, QStringLiteral("メ　ニ　ュ　ー　選　択"), QRect(8, 144, 370, 22));
    const QString tabs[] = {QStringLiteral("分類１メニュー"), QStringLiteral("分類２メニュー"),
                            QStringLiteral("来店動機・値引")};
    for (int n = 1; n <= 3; ++n) {
        lblDai[n] = new LabelButton(this, controlName(QStringLiteral("lblDai"), n),
                                    controlName(QStringLiteral("lblDaiKubomi"), n), tabs[n - 1]);
        ::place(lblDai[n], 8 + (n - 1) * 124, 168, 120, 30);
        setHand(lblDai[n], true);
        connect(lblDai[n], &LabelButton::clicked, this, [this, n] { lblDai_Click(n); });
    }
    heading(this, QStringLiteral("大　分　類　選　択"), QRect(8, 206, twips(9015), 22));
    for (int n = 1; n <= kMiddleSlots; ++n) {
        lblTyuu[n] = new LabelButton(this, controlName(QStringLiteral("lblTyuu"), n),
                                     controlName(QStringLiteral("lblTyuuKubomi"), n));
        const int col = (n - 1) % 5, line = (n - 1) / 5;
        ::place(lblTyuu[n], 8 + col * 120, 230 + line * 21, 116, 19);
        connect(lblTyuu[n], &LabelButton::clicked, this, [this, n] { lblTyuu_Click(qint16(n)); });
    }

    // ---- the item list ----
    Shape1 = QRect(twips(120), kPaneTop, twips(9015), twips(3615));
    {
        const int x0 = Shape1.x() + 2;
        const int y0 = Shape1.y() + 2;
        const int nameW = 330, amountW = 120, taxW = 110;
        heading(this, QStringLiteral("項　目"), QRect(x0, y0, nameW, kPaneHeadHeight));
        heading(this, QStringLiteral("金　額"), QRect(x0 + nameW, y0, amountW, kPaneHeadHeight));
        heading(this, QStringLiteral("消　費　税"),
                QRect(x0 + nameW + amountW, y0, taxW, kPaneHeadHeight));
        for (int k = 1; k <= kItemRows; ++k) {
            auto* b = new EntryRowButton(this, controlName(QStringLiteral("lblSyouClick"), k),
                                         controlName(QStringLiteral("lblSyoukubomi"), k));
            ::place(b, x0, y0 + kPaneHeadHeight + (k - 1) * kRowHeight, nameW + amountW + taxW,
                    kRowHeight - 1);
            // The three texts ride on the row, so that a press moves them together.
            auto texts = [b](const QString& name, int k2, const QRect& r, Qt::Alignment a) {
                QLabel* l = placeLabel(b, controlName(name, k2), r, a);
                // The text covers part of its row button; without this attribute it would take the
                // presses meant for the button.
                l->setAttribute(Qt::WA_TransparentForMouseEvents);
                return l;
            };
            lblSyou[k] = texts(QStringLiteral("lblSyou"), k, QRect(4, 0, nameW - 8, kRowHeight - 1),
                               Qt::AlignVCenter | Qt::AlignLeft);
            lblSyouKingaku[k] = texts(QStringLiteral("lblSyouKingaku"), k,
                                      QRect(nameW, 0, amountW - 8, kRowHeight - 1),
                                      Qt::AlignVCenter | Qt::AlignRight);
            lblSyouTax[k] = texts(QStringLiteral("lblSyouTax"), k,
                                  QRect(nameW + amountW, 0, taxW - 8, kRowHeight - 1),
                                  Qt::AlignVCenter | Qt::AlignRight);
            lblSyouClick[k] = b;
            connect(b, &LabelButton::clicked, this, [this, k] { lblSyouClick_Click(k); });
        }
        VScroll1 = new QScrollBar(Qt::Vertical, this);
        VScroll1->setObjectName(QStringLiteral("VScroll1"));
        ::place(VScroll1, x0 + nameW + amountW + taxW + 2, y0 + kPaneHeadHeight, 18,
                kItemRows * kRowHeight);
        VScroll1->setFocusPolicy(Qt::NoFocus);
        VScroll1->setRange(1, 1);
        VScroll1->setPageStep(10);
        connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
    }

    // ---- the staff list ----
    Shape2 = QRect(twips(9720), kPaneTop, twips(2415), twips(3615));
    {
        const int x0 = Shape2.x() + 2;
        const int y0 = Shape2.y() + 2;
        const int w = Shape2.width() - 24;
        heading(this, QStringLiteral("担　当　者"), QRect(x0, y0, w, kPaneHeadHeight));
        for (int k = 1; k <= kStaffRows; ++k) {
            auto* b = new EntryRowButton(this, controlName(QStringLiteral("lblTantouClick"), k),
                                         controlName(QStringLiteral("lblTantoukubomi"), k));
            ::place(b, x0, y0 + kPaneHeadHeight + (k - 1) * kRowHeight, w, kRowHeight - 1);
            lblTantou[k] = placeLabel(b, controlName(QStringLiteral("lblTantou"), k),
                                      QRect(4, 0, w - 8, kRowHeight - 1));
            lblTantou[k]->setAttribute(Qt::WA_TransparentForMouseEvents);
            lblTantouClick[k] = b;
            connect(b, &LabelButton::clicked, this, [this, k] { lblTantouClick_Click(k); });
            connect(b, &EntryRowButton::doubleClicked, this,
                    [this, k] { lblTantouClick_DblClick(k); });
        }
        VScroll2 = new QScrollBar(Qt::Vertical, this);
        VScroll2->setObjectName(QStringLiteral("VScroll2"));
        ::place(VScroll2, x0 + w + 2, y0 + kPaneHeadHeight, 18, kStaffRows * kRowHeight);
        VScroll2->setFocusPolicy(Qt::NoFocus);
        // Positions count from 1, so 0 marks a staff list not drawn yet. The later move to 1 is
        // then a change that emits valueChanged and draws the rows; a bar starting at 1 would
        // leave them blank.
        VScroll2->setRange(0, 0);
        VScroll2->setPageStep(10);
        connect(VScroll2, &QScrollBar::valueChanged, this, [this] { VScroll2_Change(); });
    }
    optionPair(optKoumokuTanSimei, QStringLiteral("optKoumokuTanSimei"),
               QRect(Shape2.right() + 10, Shape2.bottom() - 40, 150, 34), true,
               [this](int i) { optKoumokuTanSimei_Click(i); });
    imgDblClick = new QPushButton(QStringLiteral("追　加"), this);
    imgDblClick->setObjectName(QStringLiteral("imgDblClick"));
    ::place(imgDblClick, Shape2.right() + 10, Shape2.bottom() - 90, 150, 40);
    imgDblClick->setFocusPolicy(Qt::NoFocus);
    imgDblClick->setEnabled(false);
    connect(imgDblClick, &QPushButton::clicked, this, [this] { imgDblClick_Click(); });

    // Clicks on item and staff rows move the focus here. That takes it off a quantity box, whose
    // loss of focus tidies the typed text.
    PicClick = new FocusHolder(this);
    PicClick->setObjectName(QStringLiteral("PicClick"));

    // The wheel scrolls the list under the pointer.
    new WheelScroller(this, [this](const QPoint& p) -> QScrollBar* {
        // Bounds inclusive, as the panes were measured.
        auto inside = [&p](const QRect& r) {
            return p.x() >= r.left() && p.x() <= r.right() + 1 && p.y() >= r.top() &&
                   p.y() <= r.bottom() + 1;
        };
        if (inside(Shape1)) return VScroll1;
        if (inside(Shape2)) return VScroll2;
        if (inside(Shape3)) return VScroll3;
        return nullptr;
    });

    connect(this, &Screen::activated, this, [this] { onActivate(); });
    // Comes last, because load writes to the widgets made above and runs their click handlers.
    load();
}

// ---- set-up and life cycle ------------------------------------------------------------------

void frmKoumokuSelect::load() {
    mbHenkou = false;
    // While this is set, the option handlers run by setOption do not move the focus.
    mbLoading = true;
    const SimeiDefaults defaults = loadSimeiDefaults(*gcnDB);
    miSyuTanSimeiDef = defaults.sale;
    miKoumokuTanSimeiDef = defaults.line;
    setOption(optSyuTanSimei, miSyuTanSimeiDef ? 1 : 0);
    setOption(optKoumokuTanSimei, miKoumokuTanSimeiDef ? 1 : 0);

    const StoredSale sale = loadStoredSale(*gcnDB, giTenpoCD, glID, miSyuTanSimeiDef);
    gdKurejitto = sale.card;
    gdGenkin = sale.cash;

    loadWorkAllocations(*gcnDB, giTenpoCD, glID);
    const StoredLines stored = loadStoredLines(*gcnDB, giTenpoCD, glID, miKoumokuTanSimeiDef);
    gtMeisai = stored.bill;
    giReziRitu = stored.rates;
    giReziRitu[0] = 0;

    VScroll3->blockSignals(true);
    VScroll3->setRange(1, stored.lines <= 5 ? 1 : stored.lines - 4);
    VScroll3->setValue(1);
    VScroll3->blockSignals(false);
    miMeisaiTop = 1;
    mprcDispMeisai();
    gbCanUnload = false;

    lblName->setText(controlText(gfrmCaller, B::lblName, giRow));
    const qint64 member = trimBlanks(controlText(gfrmCaller, B::lblNo, giRow)).toLongLong();
    const std::optional<qint16> mainStaff = customerMainStaff(*gcnDB, giTenpoCD, member);

    // miTantou counts positions in this set, in Tantou_Sort order, and not staff IDs. It counts
    // from 1 while the record set counts from 0, which is why 1 is added or taken off wherever the
    // two meet.
    mrsTantou =
        gcnDB->query(QStringLiteral("SELECT Tantou_ID, Tantou_Sei, Tantou_Mei FROM TblTantou "
                                    "WHERE Tantou_TenpoCD = ? AND Tantou_ID <= 99 AND "
                                    "Tantou_ID >= 1 ORDER BY Tantou_Sort"),
                     {giTenpoCD});

    // Cleared ahead of lblDai_Click(0), which runs on through lblTyuu_Click(0) to
    // lblSyouClick_Click(0). Each of those first releases the row of the earlier pick, and here no
    // such pick may be left.
    miTyuu = 0;
    giPick = 0;
    miTantou = 0;
    miSyouTop = 0;
    VScroll2->blockSignals(true);
    VScroll2->setRange(0, 0);
    VScroll2->setValue(0);
    VScroll2->blockSignals(false);
    miTantouTop = 0;
    lblDai_Click(0);
    miMeisai = 0;

    // A main staff member who is no longer among the shop's staff counts as none.
    int position = 0;
    if (mainStaff) {
        mrsTantou.moveFirst();
        if (mrsTantou.findEqual(QStringLiteral("Tantou_ID"), *mainStaff))
            position = mrsTantou.position() + 1;
    }
    // Without a main staff member the ID is 0, which no row of the staff list has since their IDs
    // start at 1. No line then counts as the main staff's, and the visit starts as フリー.
    if (position == 0) {
        lblSyuTanID->setText(QStringLiteral("0"));
        lblTantouClick_Click(0);
        lblSyuTantou->setText(QStringLiteral("フリー"));
        setOption(optSyuTanSimei, 0);
    } else {
        lblSyuTanID->setText(QString::number(*mainStaff));
        lblSyuTantou->setText(gfunNullToEmpty(mrsTantou["Tantou_Sei"]) +
                              gfunNullToEmpty(mrsTantou["Tantou_Mei"]));
        // Only the position is noted here. The rows are drawn when the first item is chosen, and
        // VScroll2_Change then marks this staff member if the row is in view.
        miTantouTop = 1;
        miTantou = position;
        // Follows the setting of miTantou, because turning 指名 on runs applyLineSimeiRule for the
        // staff member at that position. A sale without a stored designation keeps the default set
        // above.
        if (sale.simei) setOption(optSyuTanSimei, *sale.simei ? 1 : 0);
    }
    if (mrsTantou.recordCount() == 0)
        msgBox(QStringLiteral("担当者が登録されていません"), vbOKOnly | vbCritical);
    mbLoading = false;
}

void frmKoumokuSelect::onActivate() {
    // The register runs modally from cmdF1_Click, and this screen can be activated in the
    // meantime. The bill must stay untouched until that call has returned.
    if (m_inRegister) return;
    if (gbRegisterJump) {
        // Reset before the jump, so that the next activation does not start the register again.
        gbRegisterJump = false;
        update();
        cmdF1_Click();
        return;
    }
    emptyWholeBill(gtMeisai, miKoumokuTanSimeiDef);
}

void frmKoumokuSelect::keyPressEvent(QKeyEvent* event) {
    // A digit picks the shown line of that number, as its amount cell would.
    const QString t = event->text();
    // A digit typed in a quantity box belongs to that box. One character is compared with the
    // whole line number, so 0 and line numbers of two digits match nothing here.
    if (t.size() == 1 && t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('9') &&
        quantityRowWithFocus() == 0) {
        for (int r = 1; r <= kLineRows; ++r)
            if (m_lines[r].no->text() == t) {
                lblNyuKingaku_Click(r);
                break;
            }
    }
    Screen::keyPressEvent(event);
}

// Empties the bill and answers whether it did. A caller that goes on to something needing an empty
// bill has to stop on false, as lblSyuTantou_Click does.
bool frmKoumokuSelect::clearAllLines() {
    // The work table first: when the database refuses, the lines stay as they are.
    if (!guardedSave([] { gcnDB->exec(QStringLiteral("DELETE FROM WrkNebikiWariate")); }))
        return false;
    emptyAll(gtMeisai, miKoumokuTanSimeiDef);
    VScroll3->blockSignals(true);
    VScroll3->setRange(1, 1);
    VScroll3->setValue(1);
    VScroll3->blockSignals(false);
    miMeisaiTop = 1;
    // Cleared before the redraw, so that no row is drawn with a filled band.
    miMeisai = 0;
    mprcDispMeisai();
    mbHenkou = true;
    return true;
}

void frmKoumokuSelect::cmdClear_Click() {
    focusHolder()->setFocus();
    clearAllLines();
}

void frmKoumokuSelect::cmdESC_Click() {
    focusHolder()->setFocus();
    // Asks only when a change was noted and a line is still there to settle. Yes goes the way of
    // F1 and its checks; No leaves without storing the bill.
    if (mbHenkou && anyLineEntered(gtMeisai)) {
        if (msgBox(QStringLiteral("入力済み項目が変更されています。\r\n登録して精算しますか？"),
                   vbYesNo | vbQuestion) == vbYes) {
            cmdF1_Click();
            return;
        }
    }
    gbRefresh = false;
    leave();
}

void frmKoumokuSelect::cmdF1_Click() {
    focusHolder()->setFocus();
    if (!anyLineEntered(gtMeisai)) {
        msgBox(QStringLiteral("項目を選択してください"), vbOKOnly | vbCritical);
        return;
    }
    // A bill the sale tables cannot hold goes no further than item entry.
    if (const auto why = billOutOfRange(gtMeisai)) {
        msgBox(*why, vbOKOnly | vbExclamation);
        return;
    }
    // Cleared before the register opens and read after it closes: true then means a return to item
    // entry, and nothing is stored.
    gbBackToEntry = false;
    bool registerClosed = false;
    // The register opens only when the board is the caller. From another screen registerClosed
    // stays false, and the method ends in item entry without a commit.
    if (gfrmCaller && gfrmCaller->objectName() == B::screen) {
        m_inRegister = true;
        guarded([&] {
            if (Screen* rezi = createScreen(frmReziContract::screen)) {
                rezi->showModal();
                // Reached only once showModal has returned. If the screen could not be created,
                // the flag stays false and the sale is not committed.
                registerClosed = true;
            }
        });
        m_inRegister = false;
    }
    gbCanUnload = false;
    if (!registerClosed || gbBackToEntry) {
        emptyWholeBill(gtMeisai, miKoumokuTanSimeiDef);
        return;
    }
    commitVisit();
}

void frmKoumokuSelect::commitVisit() {
    const SaleCommit sale{.shop = giTenpoCD,
                          .sale = glID,
                          .bill = gtMeisai,
                          .reziTantou = giReziTantou,
                          .card = gdKurejitto,
                          .cash = gdGenkin,
                          .tendered = gdNyukin,
                          .rates = giReziRitu,
                          .simei = !optSyuTanSimei[0]->isChecked(),
                          .now = now()};
    // Checked a second time, because the register has run since the check in cmdF1_Click and works
    // on the same global bill.
    if (const auto why = billOutOfRange(sale.bill)) {
        msgBox(*why, vbOKOnly | vbExclamation);
        emptyWholeBill(gtMeisai, miKoumokuTanSimeiDef);
        return;
    }
    // The board's rows change only once the sale is stored: a refused commit leaves them
    // showing what the database holds, and item entry open with its lines.
    const BoardRows before = readBoardRows(gfrmCaller, giRow);
    // Filled inside the guarded save and read only after it has succeeded.
    CommittedSale done;
    if (!guardedSave([&] { done = commitSale(*gcnDB, sale); })) {
        emptyWholeBill(gtMeisai, miKoumokuTanSimeiDef);
        return;
    }
    // The new rows are worked out on a copy, since writeBoardRows takes both the old state and the
    // new one. The amount handed over includes tax: sums of 5000 and 500 give 5500.
    BoardRows after = before;
    rewriteBoardRows(after, {.sale = sale.sale,
                             .filled = done.filled,
                             .cells = done.cells,
                             .reziSei = done.reziSei,
                             .kingaku = done.sums.amount + done.sums.tax});
    writeBoardRows(gfrmCaller, before, after);
    // Tells the caller that the visit was stored; cmdESC_Click leaves with false instead.
    gbRefresh = true;
    leave();
}

// ---- catalogue and staff panes ------------------------------------------------------------

void frmKoumokuSelect::setItemHints(const QString& hint) {
    for (int k = 1; k <= kItemRows; ++k) lblSyouClick[k]->setToolTip(hint);
}

void frmKoumokuSelect::setStaffHints(const QString& hint) {
    for (int k = 1; k <= kStaffRows; ++k) lblTantouClick[k]->setToolTip(hint);
}

void frmKoumokuSelect::setOption(QRadioButton* const (&pair)[2], int n) {
    // Checking an option runs its click as choosing it does.
    pair[n]->setChecked(true);
    // Coloured here as well as in the handlers, because checking an option that is already checked
    // emits no toggled and runs no handler.
    for (int i = 0; i < 2; ++i) setBackColour(pair[i], i == n ? kOptionChosen : kOptionOther);
}

// The hidden label is the only store of this ID. A text that is not a number reads as 0, the same
// as no main staff.
qint16 frmKoumokuSelect::mainStaffId() const { return qint16(lblSyuTanID->text().toInt()); }

// Chooses a first-level class, with 0 for none as load does. It ends in lblTyuu_Click(0), which
// drops the middle class and item chosen under the old class, so a caller has nothing to clear
// itself.
void frmKoumokuSelect::lblDai_Click(int n) {
    if (miDai >= 1) lblDai[miDai]->setChosen(false);
    miDai = qint16(n);
    if (n >= 1) lblDai[n]->setChosen(true);
    if (n == 0) {
        setItemHints(kHintMenu);
        setStaffHints(kHintMenu);
    }
    Recordset rs = gcnDB->query(QStringLiteral("SELECT TBunrui_DID, TBunrui_TID, TBunrui_Name FROM "
                                               "TblTyuBunrui WHERE TBunrui_DID = ? ORDER BY "
                                               "TBunrui_TID"),
                                {n});
    // A slot's number is the middle class's own ID, not its place in the result: IDs 1, 2 and 5
    // fill slots 1, 2 and 5 and leave 3 and 4 blank. IDs above kMiddleSlots do not show.
    for (int i = 1; i <= kMiddleSlots; ++i) {
        rs.moveFirst();
        const bool found = rs.recordCount() > 0 && rs.findEqual(QStringLiteral("TBunrui_TID"), i);
        lblTyuu[i]->setText(found ? gfunNullToEmpty(rs["TBunrui_Name"]) : QString());
        setHand(lblTyuu[i], found);
        // A blank slot neither presses nor answers a click.
        lblTyuu[i]->setEnabled(!lblTyuu[i]->text().isEmpty());
    }
    lblTyuu_Click(0);
}

void frmKoumokuSelect::lblTyuu_Click(int n) {
    // Tested before anything changes, so a blank slot leaves the present choice standing.
    if (n != 0 && lblTyuu[n]->text().isEmpty()) return;
    if (miTyuu >= 1) lblTyuu[miTyuu]->setChosen(false);
    miTyuu = qint16(n);
    if (n != 0) lblTyuu[n]->setChosen(true);
    if (n == 0 && miDai != 0) {
        setItemHints(kHintMiddle);
        setStaffHints(kHintMiddle);
    }
    mrsSyou = gcnDB->query(
        QStringLiteral("SELECT SBunrui_DID, SBunrui_TID, SBunrui_SID, SBunrui_Name, "
                       "SBunrui_Kingaku, SBunrui_Tax, SBunrui_Siiresaki, SBunrui_Satei, "
                       "SBunrui_Point FROM TblSyoBunrui WHERE SBunrui_DID = ? AND SBunrui_TID = ? "
                       "ORDER BY SBunrui_Sort"),
        {miDai, n});
    const int count = mrsSyou.recordCount();
    // The highest top position puts the last item on the last row. If there were 10 rows, 14 items
    // would give 14 - 9 = 5, showing items 5 to 14.
    VScroll1->setRange(1, count <= kItemRows ? 1 : count - (kItemRows - 1));
    VScroll1->setValue(1);
    // setValue emits nothing when the bar already stood at 1, so the top and the rows are set here
    // too and do not rely on VScroll1_Change.
    miSyouTop = 1;
    mprcDispSyou();
    // Drops the item pick, which was a position in the previous record set and would now point at
    // another item.
    lblSyouClick_Click(0);
}

void frmKoumokuSelect::mprcDispSyou() {
    const int count = mrsSyou.recordCount();
    for (int k = 1; k <= kItemRows; ++k) {
        // Row to position: with a top of 5, row 3 shows item 7, which is record 6 of the set. Rows
        // past the end are blanked and disabled.
        const int p = miSyouTop + k - 1;
        const bool shown = p >= 1 && p <= count;
        lblSyou[k]->setText(shown ? gfunNullToEmpty(mrsSyou.value(p - 1, "SBunrui_Name"))
                                  : QString());
        lblSyouKingaku[k]->setText(shown ? hashHash(mrsSyou.value(p - 1, "SBunrui_Kingaku"))
                                         : QString());
        lblSyouTax[k]->setText(shown ? hashHash(mrsSyou.value(p - 1, "SBunrui_Tax")) : QString());
        setHand(lblSyouClick[k], shown);
        lblSyouClick[k]->setEnabled(!lblSyou[k]->text().isEmpty());
    }
}

void frmKoumokuSelect::lblSyouClick_Click(int k) {
    if (k != 0 && lblSyou[k]->text().isEmpty()) return;
    if (giPick > 0) {
        // The pick is a position and may lie outside the rows in view; then no row is pressed and
        // there is nothing to release.
        const int row = giPick - miSyouTop + 1;
        if (row >= 1 && row <= kItemRows) lblSyouClick[row]->setChosen(false);
    }
    if (k != 0) {
        lblSyouClick[k]->setChosen(true);
        if (miDai && miTyuu) setStaffHints(kHintClick);
        PicClick->setFocus();
    } else if (miDai && miTyuu) {
        setItemHints(kHintClick);
        setStaffHints(kHintItem);
    }
    // Kept as a position in mrsSyou, not as a row, so that it survives scrolling: row 3 under a
    // top of 5 is item 7.
    giPick = k == 0 ? 0 : qint16(miSyouTop + k - 1);
    if (k == 0) return;
    // Stays enabled from here on, even after the pick is dropped, which is why imgDblClick_Click
    // tests giPick itself.
    imgDblClick->setEnabled(true);
    const int count = mrsTantou.recordCount();
    // On the first pick this moves the bar off 0 and so draws the staff list through
    // VScroll2_Change. Later picks bring a scrolled list back to its top the same way, with the
    // chosen staff member kept in miTantou.
    VScroll2->setRange(1, count <= kStaffRows ? 1 : count - (kStaffRows - 1));
    VScroll2->setValue(1);
    miTantouTop = 1;
}

void frmKoumokuSelect::mprcDispTantou() {
    const int count = mrsTantou.recordCount();
    for (int k = 1; k <= kStaffRows; ++k) {
        const int p = miTantouTop + k - 1;
        const bool shown = miTantouTop >= 1 && p <= count;
        QString name;
        // The joining space keeps the text of a shown row from being empty even when both parts of
        // the name are, so the row stays enabled and can be chosen.
        if (shown)
            name = gfunNullToEmpty(mrsTantou.value(p - 1, "Tantou_Sei")) + QLatin1Char(' ') +
                   gfunNullToEmpty(mrsTantou.value(p - 1, "Tantou_Mei"));
        lblTantou[k]->setText(name);
        setHand(lblTantouClick[k], shown);
        lblTantouClick[k]->setEnabled(!name.isEmpty());
    }
}

void frmKoumokuSelect::lblTantouClick_Click(int k) {
    if (k != 0 && lblTantou[k]->text().isEmpty()) return;
    if (miTantou >= 1) {
        const int row = miTantou - miTantouTop + 1;
        if (row >= 1 && row <= kStaffRows) lblTantouClick[row]->setChosen(false);
    }
    if (k != 0) {
        lblTantouClick[k]->setChosen(true);
        PicClick->setFocus();
    }
    // Row 0 drops the pick. Under a list top of 0, as in load, the result is -1, so the tests
    // elsewhere treat values below 1 as none and do not compare with 0.
    miTantou = miTantouTop + k - 1;
    if (k != 0 && positionStaff()) applyLineSimeiRule();
    if (miDai && miTyuu && giPick) setStaffHints(kHintDouble);
}

// Moves mrsTantou to the chosen staff member. It has to answer true before fields of mrsTantou are
// read for the pick; false means there is no valid pick and the set did not move.
bool frmKoumokuSelect::positionStaff() {
    if (miTantou < 1 || miTantou > mrsTantou.recordCount()) return false;
    mrsTantou.setPosition(miTantou - 1);
    return true;
}

// Expects mrsTantou on the chosen staff member. If the main staff has ID 7 and the visit is 指名,
// choosing staff 7 forces the line to 指名 and locks the pair, while staff 9 frees it. Freeing
// leaves the last setting as it is.
void frmKoumokuSelect::applyLineSimeiRule() {
    const bool locked =
        wholeYen(mrsTantou["Tantou_ID"]) == mainStaffId() && optSyuTanSimei[1]->isChecked();
    if (locked) setOption(optKoumokuTanSimei, 1);
    for (QRadioButton* o : optKoumokuTanSimei) o->setEnabled(!locked);
}

void frmKoumokuSelect::optSyuTanSimei_Click(int n) {
    if (!mbLoading) focusHolder()->setFocus();
    for (int i = 0; i < 2; ++i)
        setBackColour(optSyuTanSimei[i], i == n ? kOptionChosen : kOptionOther);
    // 指名 for the visit locks the line's pair only when the chosen staff member is the main one.
    // フリー for the visit frees it for whoever is chosen.
    if (n == 1) {
        if (positionStaff()) applyLineSimeiRule();
    } else {
        for (QRadioButton* o : optKoumokuTanSimei) o->setEnabled(true);
    }
}

void frmKoumokuSelect::optKoumokuTanSimei_Click(int n) {
    if (!mbLoading) focusHolder()->setFocus();
    for (int i = 0; i < 2; ++i)
        setBackColour(optKoumokuTanSimei[i], i == n ? kOptionChosen : kOptionOther);
}

void frmKoumokuSelect::lblSyuTantou_Click() {
    // Lines already entered had their designation decided against the present main staff, so they
    // go before that changes. clearAllLines runs only after a Yes, and both a No and a refused
    // delete end the method.
    if (anyLineEntered(gtMeisai)) {
        if (msgBox(QStringLiteral("入力済み項目をすべてクリア後に主担当の変更を行います。\r\n"
                                  "入力済み項目をクリアしてもよろしいですか？"),
                   vbYesNo | vbQuestion) != vbYes ||
            !clearAllLines())
            return;
    }
    const qint64 member = trimBlanks(controlText(gfrmCaller, B::lblNo, giRow)).toLongLong();
    // The customer number on the board row is blank or not a number: there is no customer whose
    // main staff could be set.
    if (member == 0) return;
    giTantou = 101;
    guarded([] {
        if (Screen* s = createScreen(QStringLiteral("frmTantouSelect"))) s->showModal();
    });
}

void frmKoumokuSelect::VScroll1_Change() {
    // Releases the row while miSyouTop still holds the old top. Once the top has changed, the same
    // sum would name another row and the old one would stay pressed.
    if (giPick > 0) {
        const int row = giPick - miSyouTop + 1;
        if (row >= 1 && row <= kItemRows) lblSyouClick[row]->setChosen(false);
    }
    miSyouTop = VScroll1->value();
    mprcDispSyou();
    // The same item on its new row: item 7 sits on row 7 under a top of 1 and on row 5 under a top
    // of 3. Pressing row 5 gives 3 + 5 - 1 = 7 again, so the pick does not move.
    const int row = giPick - miSyouTop + 1;
    if (giPick > 0 && row >= 1 && row <= kItemRows) lblSyouClick_Click(row);
}

void frmKoumokuSelect::VScroll2_Change() {
    if (miTantou >= 1) {
        const int row = miTantou - miTantouTop + 1;
        if (row >= 1 && row <= kStaffRows) lblTantouClick[row]->setChosen(false);
    }
    miTantouTop = VScroll2->value();
    mprcDispTantou();
    const int row = miTantou - miTantouTop + 1;
    if (miTantou >= 1 && row >= 1 && row <= kStaffRows) lblTantouClick_Click(row);
    // Applies the rule also when the chosen staff member has been scrolled out of view and
    // lblTantouClick_Click was not called above.
    if (positionStaff()) applyLineSimeiRule();
}

void frmKoumokuSelect::lblTantouClick_DblClick(int k) {
    // The first click of the pair has already set miTantou to this row, so only the class, the
    // middle class and the item are left to test.
    if (lblTantou[k]->text().isEmpty() || !miDai || !miTyuu || !giPick) return;
    if (miDai != 3)
        mprcAddMeisai();
    else
        addDiscount();
}

// ---- bill lines ---------------------------------------------------------------------------

void frmKoumokuSelect::mprcAddMeisai() {
    if (miTantou <= 0) {
        msgBox(QStringLiteral("担当者を選択してください"), vbOKOnly);
        return;
    }
    // positionStaff stands last because it moves mrsTantou; the staff fields read below depend on
    // that move.
    if (!miDai || !miTyuu || !giPick || giPick > mrsSyou.recordCount() || !positionStaff()) return;
    mrsSyou.setPosition(giPick - 1);
    const qint16 did = qint16(wholeYen(mrsSyou["SBunrui_DID"]));
    const qint16 tid = qint16(wholeYen(mrsSyou["SBunrui_TID"]));
    const qint16 sid = qint16(wholeYen(mrsSyou["SBunrui_SID"]));
    const qint16 staff = qint16(wholeYen(mrsTantou["Tantou_ID"]));

    // Only class 2 items are merged, and only while no bill line is marked. With a marked line the
    // item gets a line of its own.
    if (did == 2 && miMeisai == 0) {
        const int s = mergeTarget(gtMeisai, did, tid, sid, staff);
        if (s >= 0) {
            addOneUnit(gtMeisai[s]);
            mbHenkou = true;
            VScroll3->blockSignals(true);
            VScroll3->setValue(s <= 4 ? 1 : s - 3);
            VScroll3->blockSignals(false);
            // Read back from the bar, because setValue keeps to the bar's range and may have
            // settled on a lower top than asked for.
            miMeisaiTop = VScroll3->value();
            mprcDispMeisai();
            focusQuantityOfSlot(s);
            return;
        }
    }
    const int s = firstEmptyLine(gtMeisai);
    if (s < 0) {
        msgBox(kFull, vbOKOnly | vbCritical);
        return;
    }
    // Kosuu is not written below, so a new line starts with the quantity its empty slot held.
    typMeisai& l = gtMeisai[s];
    l.TyuName = lblTyuu[miTyuu]->text();
    l.DID = did;
    l.TID = tid;
    l.SID = sid;
    l.Name = gfunNullToEmpty(mrsSyou["SBunrui_Name"]);
    // The catalogue holds 32-bit amounts; a Null is 0.
    l.Kingaku = qint32(wholeYen(mrsSyou["SBunrui_Kingaku"]));
    l.Tax = qint32(wholeYen(mrsSyou["SBunrui_Tax"]));
    l.TantouSei = gfunNullToEmpty(mrsTantou["Tantou_Sei"]);
    l.Tantou = staff;
    l.Satei = qint32(wholeYen(mrsSyou["SBunrui_Satei"]));
    l.Point = qint32(wholeYen(mrsSyou["SBunrui_Point"]));
    // The same rule as applyLineSimeiRule, settled on the line itself: the main staff of a 指名
    // visit gets 指名 whatever the line's option pair shows.
    if (staff == mainStaffId() && optSyuTanSimei[1]->isChecked())
        l.Simei = 1;
    else
        l.Simei = optKoumokuTanSimei[0]->isChecked() ? 0 : 1;
    mbHenkou = true;
    VScroll3->blockSignals(true);
    const int top = s <= 4 ? 1 : s - 3;
    // The maximum goes first, or setValue would be held at the old one. A line in slot 6 gives a
    // top of 3 and stands on the fifth row.
    VScroll3->setMaximum(top);
    VScroll3->setValue(top);
    VScroll3->blockSignals(false);
    miMeisaiTop = top;
    miMeisai = 0;
    cmdGyou->setEnabled(false);
    cmdTankaCng->setEnabled(false);
    mprcDispMeisai();
    // Follows the redraw, which enables the quantity box for class 2 lines; a disabled box would
    // not take the focus.
    if (did == 2) focusQuantityOfSlot(s);
}

void frmKoumokuSelect::focusQuantityOfSlot(int slot) {
    // Slots count from 0, tops and rows from 1: slot 6 under a top of 3 is on row 6 - 3 + 2 = 5. A
    // slot out of view gets no focus.
    const int row = slot - miMeisaiTop + 2;
    if (row >= 1 && row <= kLineRows) m_lines[row].kosuu->setFocus();
}

void frmKoumokuSelect::imgDblClick_Click() {
    if (miTantou <= 0) {
        msgBox(QStringLiteral("担当者を選択してください。"), vbOKOnly | vbInformation);
        return;
    }
    if (giPick == 0) return;
    if (miDai != 3)
        mprcAddMeisai();
    else
        addDiscount();
}

// Leaves in glDlgResult the class that the allocation screen works with, and asks for one only
// when the bill has not settled it. On false the caller must not open that screen.
bool frmKoumokuSelect::settleAllocationClass() {
    glDlgResult = allocationClassOf(gtMeisai);
    if (glDlgResult != 0) return true;
    guarded([] {
        if (Screen* s = createScreen(frmNebikiWariateSubContract::screen)) s->showModal();
    });
    return glDlgResult == 1 || glDlgResult == 2;
}

void frmKoumokuSelect::addDiscount() {
    // The slot is fixed before the dialogs open, as the allocation screen works by it, but the
    // line itself is added only after the confirm. Giving up therefore leaves the bill as it was.
    giMeisaiIdx = qint16(firstEmptyLine(gtMeisai));
    if (giMeisaiIdx < 0) {
        msgBox(kFull, vbOKOnly | vbCritical);
        return;
    }
    if (!settleAllocationClass()) return;
    mrsSyou.setPosition(giPick - 1);
    // Cleared first, so that a true afterwards can only come from the dialog. If the screen could
    // not be created, it stays false and no line is added.
    gbRefresh = false;
    guarded([this] {
        using W = frmNebikiWariateContract;
        Screen* s = createScreen(W::screen);
        if (!s) return;
        setControlText(s, W::lblNebikiName, gfunNullToEmpty(mrsSyou["SBunrui_Name"]));
        setControlText(s, W::lblNKin, QString::number(wholeYen(mrsSyou["SBunrui_Kingaku"])));
        setControlText(s, W::lblNTax, QString::number(wholeYen(mrsSyou["SBunrui_Tax"])));
        s->showModal();
    });
    if (!gbRefresh) return;
    const int slot = giMeisaiIdx;
    mprcAddMeisai();
    // mprcAddMeisai may have turned the line down, for instance for want of a staff member. The
    // amounts below must not be written into a slot that is still empty.
    if (slot < 0 || isEmptySlot(gtMeisai[slot])) return;
    // Replaces the catalogue's amount and tax, which mprcAddMeisai has just entered, with the
    // figures confirmed in the allocation screen.
    gtMeisai[slot].Kingaku = qint32(wholeYen(lblNKin->text()));
    gtMeisai[slot].Tax = qint32(wholeYen(lblNTax->text()));
    mprcDispMeisai();
}

void frmKoumokuSelect::mprcDispMeisai() {
    for (QRadioButton* o : optSyuTanSimei) o->setEnabled(false);
    for (int r = 1; r <= kLineRows; ++r) {
        LineRow& row = m_lines[r];
        const int k = miMeisaiTop + r - 1;
        const typMeisai& l = gtMeisai[k - 1];
        row.no->setText(QString::number(k));
        setFilled(row.band, k == miMeisai, kBand);
        row.hidden[0]->setText(l.TyuName);
        row.hidden[1]->setText(QString::number(l.DID));
        row.hidden[2]->setText(QString::number(l.TID));
        row.hidden[3]->setText(QString::number(l.SID));
        row.hidden[4]->setText(QString::number(l.Tantou));
        row.hidden[5]->setText(QString::number(l.Satei));
        row.item->setText(l.Name);
        row.kingaku->setText(formatYen(l.Kingaku));
        row.tax->setText(formatYen(l.Tax));
        row.tantou->setText(l.TantouSei);
        if (isEmptySlot(l))
            row.simei->clear();
        else
            row.simei->setText(l.Simei ? QStringLiteral("指名") : QStringLiteral("フリー"));
        // Without this, setText would run txtKosuu_Change, and drawing a row would write the shown
        // text back into the bill.
        const QSignalBlocker quiet(row.kosuu);
        row.kosuu->setText(QString::number(l.Kosuu));
        row.kosuu->setEnabled(l.DID == 2);
    }
    // The visit's designation can change only while no line is entered.
    if (!anyLineEntered(gtMeisai))
        for (QRadioButton* o : optSyuTanSimei) o->setEnabled(true);
}

// Marks the clicked line, or clears the mark when that line was already marked. An empty line
// cannot be marked, but a click on it still clears the mark elsewhere.
void frmKoumokuSelect::chooseLine(int r, bool fromItemCell) {
    LineRow& row = m_lines[r];
    const int k = row.no->text().toInt();
    // A click on the item cell turns the buttons off first, so they come back on only if a line
    // gets marked. A click on the number cell leaves them alone when nothing is marked; their
    // handlers then answer with a message.
    if (fromItemCell) {
        cmdGyou->setEnabled(false);
        cmdTankaCng->setEnabled(false);
    }
    bool chosen = false;
    if (k != miMeisai && !isEmptySlot(gtMeisai[k - 1])) {
        setFilled(row.band, true, kBand);
        chosen = true;
        cmdGyou->setEnabled(true);
        cmdTankaCng->setEnabled(true);
    }
    // miMeisai still holds the old line here. When the marked line was clicked again, this clears
    // its own band.
    if (miMeisai > 0)
        for (int i = 1; i <= kLineRows; ++i)
            if (m_lines[i].no->text().toInt() == miMeisai) setFilled(m_lines[i].band, false, kBand);
    miMeisai = chosen ? k : 0;
}

void frmKoumokuSelect::VScroll3_Change() {
    miMeisaiTop = VScroll3->value();
    // Scrolling drops the marked line, so the redraw fills no band.
    miMeisai = 0;
    cmdGyou->setEnabled(false);
    mprcDispMeisai();
}

void frmKoumokuSelect::txtKosuu_Change(int r) {
    // The slot comes from the number shown on the row, which follows the scroll position, and not
    // from the row itself.
    const int slot = m_lines[r].no->text().toInt() - 1;
    if (slot < 0 || slot >= kLineSlots) return;
    gtMeisai[slot].Kosuu = typedQuantity(m_lines[r].kosuu->text());
}

void frmKoumokuSelect::txtKosuu_LostFocus(int r) {
    QLineEdit* box = m_lines[r].kosuu;
    // Turns what was typed into a plain number, so that 05 comes back as 5. A changed text runs
    // txtKosuu_Change, and the bill follows.
    box->setText(cstrDouble(vbVal(box->text())));
}

int frmKoumokuSelect::quantityRowWithFocus() const {
    for (int r = 1; r <= kLineRows; ++r)
        if (m_lines[r].kosuu->hasFocus()) return r;
    return 0;
}

void frmKoumokuSelect::stepQuantity(int delta) {
    const int r = quantityRowWithFocus();
    if (r == 0) return;
    QLineEdit* box = m_lines[r].kosuu;
    const QString text = box->text();
    const double value = vbVal(text);
    // The upper limit compares the text and the lower one the value. At a limit no step is taken,
    // but the text is still selected again below.
    if (delta > 0 && text == QLatin1String("99")) {
    } else if (delta < 0 && value == -99) {
    } else {
        // The box holds three characters: a step that would not fit is not taken.
        const QString next = cstrDouble(value + delta);
        if (next.size() <= box->maxLength()) box->setText(next);
    }
    // With the whole text selected, the next typed digit replaces the quantity and is not added to
    // it.
    box->selectAll();
}

bool frmKoumokuSelect::eventFilter(QObject* watched, QEvent* event) {
    int r = 1;
    while (r <= kLineRows && m_lines[r].kosuu != watched) ++r;
    if (r > kLineRows) return Screen::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        // Digits, backspace, "." and "-" go into a quantity; other characters are dropped.
        const QString t = static_cast<QKeyEvent*>(event)->text();
        // Backspace is a control character, and arrow keys bring no text, so neither counts as a
        // character here and both go on to the box.
        const bool character = t.size() == 1 && t[0].isPrint();
        if (character && !(t[0].isDigit() || t[0] == QLatin1Char('.') || t[0] == QLatin1Char('-')))
            return true;
    } else if (event->type() == QEvent::InputMethod) {
        // Swallowed whole, so that text composed by an input method cannot get round the key test
        // above.
        return true;
    } else if (event->type() == QEvent::FocusOut) {
        // Tidies the text but does not stop the event, since the box still has to handle its loss
        // of focus.
        txtKosuu_LostFocus(r);
    }
    return Screen::eventFilter(watched, event);
}

// ---- line corrections ---------------------------------------------------------------------

void frmKoumokuSelect::cmdGyou_Click() {
    focusHolder()->setFocus();
    if (miMeisai == 0) {
        msgBox(QStringLiteral("行を選択してください"), vbOKOnly | vbCritical);
        return;
    }
    const int s = miMeisai - 1;
    WorkAllocations work(*gcnDB, giTenpoCD, glID);
    QVector<int> list{s};
    // A discount line is deleted alone. For another line the list comes from deleteList, and the
    // question is asked first when discounts are allocated to it, because those lines go as well.
    if (gtMeisai[s].DID != 3) {
        if (!work.discountsOn(s).isEmpty() &&
            msgBox(QStringLiteral("値引の割当が行われています。\r\n"
                                  "関連する行がすべて削除されます。削除しますか？"),
                   vbYesNo | vbQuestion) != vbYes)
            return;
        list = work.deleteList(s);
    }
    QVector<int> removed;
    // The allocations go first and the bill follows with the slots removeSlots reports. A refused
    // save returns here with both still in step.
    if (!guardedSave([&] { removed = work.removeSlots(list); })) return;
    for (int x : removed) removeLine(gtMeisai, x, miKoumokuTanSimeiDef);
    miMeisai = 0;
    mprcDispMeisai();
    cmdGyou->setEnabled(false);
    cmdTankaCng->setEnabled(false);
}

void frmKoumokuSelect::cmdTankaCng_Click() {
    focusHolder()->setFocus();
    if (miMeisai == 0) {
        msgBox(QStringLiteral("行を選択してください"), vbOKOnly | vbCritical);
        return;
    }
    correctPrice(miMeisai - 1);
}

void frmKoumokuSelect::lblNyuKingaku_Click(int r) {
    const int slot = m_lines[r].no->text().toInt() - 1;
    // The cells of an empty line and the number keys reach this too, so an empty slot is passed
    // over quietly.
    if (slot < 0 || slot >= kLineSlots || isEmptySlot(gtMeisai[slot])) return;
    correctPrice(slot);
}

void frmKoumokuSelect::correctPrice(int slot) {
    // Set before a dialog opens, as the dialogs find the line through this index.
    giMeisaiIdx = qint16(slot);
    typMeisai& l = gtMeisai[slot];
    if (l.DID != 3) {
        guarded([] {
            if (Screen* s = createScreen(frmTeiseiContract::screen)) s->showModal();
        });
        // No figures are read back for an ordinary line; the redraw shows what the bill holds
        // after the dialog.
        mprcDispMeisai();
        return;
    }
    // A discount without allocation rows is settled over a class as a new one is.
    const std::optional<qint32> cls = WorkAllocations(*gcnDB, giTenpoCD, glID).classOf(slot);
    if (cls && (*cls == 1 || *cls == 2))
        glDlgResult = *cls;
    else if (!settleAllocationClass())
        return;
    gbRefresh = false;
    guarded([&] {
        using W = frmNebikiWariateContract;
        Screen* s = createScreen(W::screen);
        if (!s) return;
        setControlText(s, W::lblNebikiName, l.Name);
        // The dialog starts from the line's present amount and tax, not from those of the
        // catalogue as in addDiscount.
        setControlText(s, W::lblNKin, QString::number(l.Kingaku));
        setControlText(s, W::lblNTax, QString::number(l.Tax));
        s->showModal();
    });
    // Without a confirm the line keeps its amount and tax.
    if (!gbRefresh) return;
    l.Kingaku = qint32(wholeYen(lblNKin->text()));
    l.Tax = qint32(wholeYen(lblNTax->text()));
    mprcDispMeisai();
}

#include "frmKoumokuSelect.moc"
