/*
 * Builds and runs the payment confirmation screen: it lists the bill held in gtMeisai, takes
 * whole-bill discounts, a card amount and the amount tendered, works out the change, prints the
 * receipt and hands the result back through globals. The constructor creates the widgets and
 * load() fills them; the first activation then picks the staff row and replays discounts already
 * on the bill. A keypad or keyboard key goes to the field named by activeField(), and afterKey()
 * refreshes the figures that depend on it. The labels are the working store, since amounts are
 * read back from their text with labelAmount(). cmdEnter_Click() commits the open field, while
 * cmdF1_Click() confirms through handBack() and cmdESC_Click() drops the discounts. Discounts live
 * in gtMeisai slots 10 and 11, stored negative and shown positive.
 */
#include "register/frmRezi.h"

#include "common/basTidewell.h"
#include "common/placement.h"
#include "common/helpers.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/money.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/vbformat.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "entry/contracts.h"
#include "reception/contracts.h"
#include "register/payment.h"
#include "register/receiptprint.h"
#include "settings/tantoumodel.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTime>

#include <utility>

namespace {
using B = frmUketukeContract;
using E = frmKoumokuSelectContract;

// While this is empty, checkedPrint() calls printReceipt(); once set, it is called instead and its
// bool result decides whether the receipt counts as printed.
ReceiptPrint g_print;

// These constants hold red in the lowest byte, the Visual Basic order, so 0x0000FF is red and
// 0xFFFF80 a light cyan. They are not in the RRGGBB order Qt uses, hence the vbColor() call where
// one is used directly.
constexpr quint32 kRed = 0x0000FF;
constexpr quint32 kWhite = 0xFFFFFF;
constexpr quint32 kStripeOdd = 0xEFFFFF;
constexpr quint32 kChosenStaff = 0xFFFF80;
constexpr quint32 kChosenMessage = 0xFFFF00;
// Enter's top with the denomination pad hidden and shown.
constexpr int kEnterTop = twips(8520);
constexpr int kEnterTopUnderPad = twips(9240);

// Appended to the refusals in checkedPrint(), so the user learns that a missing entry stopped the
// receipt as well as which entry it is.
const QString kNotPrinted = QStringLiteral("\r\nレシート印刷できませんでした");

// The parent given to the constructor owns the button, so callers keep the pointer only for access
// and never delete it.
QPushButton* padButton(QWidget* parent, const QString& name, const QString& caption,
                       const QRect& r) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    ::place(b, r);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace

// Installs another receipt printer and returns the previous one, so a caller can put it back
// afterwards. Passing an empty one brings printReceipt() back into use.
ReceiptPrint setReceiptPrint(ReceiptPrint print) {
    return std::exchange(g_print, std::move(print));
}

frmRezi::frmRezi() {
    setObjectName(screen);
    setWindowTitle(QStringLiteral("内容確認"));
    setChecksCanUnload(true);
    placeFixedSize(this, 1000, 730);

    // ---- customer and time ----
    lblName = placeLabel<FigureLabel>(this, frmReziContract::lblName, QRect(8, 8, 340, 30));
    QFont big = ownType(lblName);
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    setType(lblName, big);
    placeLabel(this, QStringLiteral("lblDateCaption"), QRect(356, 4, 220, 16), Qt::AlignLeft,
               QStringLiteral("御来店日/御来店時間"));
    lblDate = placeLabel(this, frmReziContract::lblDate, QRect(356, 20, 260, 20));
    lblReziTime = placeLabel(this, frmReziContract::lblReziTime, QRect(620, 20, 140, 20));
    lblUserID = placeLabel(this, frmReziContract::lblUserID, QRect(8, 40, 80, 16));
    lblUserID->hide();
    lblReziTan = placeLabel(this, frmReziContract::lblReziTan, QRect(90, 40, 200, 16));
    lblReziTan->hide();

    // ---- the bill ----
    const QStringList heads{QStringLiteral("お　買　い　上　げ　品　目"), QStringLiteral("数量"),
                            QStringLiteral("金　額"), QStringLiteral("消 費 税")};
    // Five edges describe four columns: column c runs from cols[c] to cols[c + 1], so the quantity
    // column spans 308 to 358 and is 50 wide. Headings and bill rows both use these edges and stay
    // aligned.
    const int cols[] = {8, 308, 358, 468, 568};
    const int headTop = 56, rowTop = 80, rowH = 22;
    for (int c = 0; c < 4; ++c) {
        const QRect r(cols[c], headTop, cols[c + 1] - cols[c], 24);
        static const char* const names[] = {"lblSyou", "lblKosuu", "lblKingaku", "lblTax"};
        QLabel* l =
            placeLabel(this, controlName(QLatin1String(names[c]), 0), r, Qt::AlignCenter, heads[c]);
        if (c == 0) lblSyou[0] = l;
        if (c == 1) lblKosuu[0] = l;
        if (c == 2) lblKingaku[0] = l;
        if (c == 3) lblTax[0] = l;
        // The button covers the heading label of the same rectangle, because a sibling created
        // later lies on top. Pressing it only sends the focus back to the focus holder.
        auto* b = new QPushButton(heads[c], this);
        b->setObjectName(QStringLiteral("Command%1").arg(c + 2));
        ::place(b, r);
        connect(b, &QPushButton::clicked, this, [this] { focusHolder()->setFocus(); });
    }
    // Index 0 of these label arrays is the heading, so bill rows count from 1 and row n starts at
    // 80 + (n - 1) * 22; row 3 is at 124. load() relies on this when it puts gtMeisai[s] into row
    // s + 1.
    for (int n = 1; n <= kBillRows; ++n) {
        const int y = rowTop + (n - 1) * rowH;
        auto row = [&](const char* name, int c, Qt::Alignment a) {
            QLabel* l =
                placeLabel<FigureLabel>(this, controlName(QLatin1String(name), n),
                                        QRect(cols[c], y, cols[c + 1] - cols[c] - 4, rowH), a);
            l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            return l;
        };
        lblSyou[n] = row("lblSyou", 0, Qt::AlignVCenter | Qt::AlignLeft);
        lblKosuu[n] = row("lblKosuu", 1, Qt::AlignVCenter | Qt::AlignRight);
        lblKingaku[n] = row("lblKingaku", 2, Qt::AlignVCenter | Qt::AlignRight);
        lblTax[n] = row("lblTax", 3, Qt::AlignVCenter | Qt::AlignRight);
    }

    // ---- totals and payment ----
    auto caption = [this](const QString& name, int y, const QString& text) {
        return placeLabel(this, name, QRect(200, y, 158, 24), Qt::AlignVCenter | Qt::AlignLeft,
                          text);
    };
    auto value = [this](const QString& name, int y) {
        QLabel* l = placeLabel<FigureLabel>(this, name, QRect(358, y, 206, 24),
                                            Qt::AlignVCenter | Qt::AlignRight);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return l;
    };
    // The same arrays go on below the bill rows: 11 is the total before tax, 12 the tax, 13 the
    // total to pay, 14 and 15 the captions for tendered and change. Other methods use these fixed
    // indexes, lblKingaku[13] above all, so renumbering breaks the sums.
    lblSyou[11] =
        caption(controlName(QStringLiteral("lblSyou"), 11), 304, QStringLiteral("課税前　合計額"));
    lblKingaku[11] = value(controlName(QStringLiteral("lblKingaku"), 11), 304);
    // The caption stays empty here because it contains the tax rate, which readSettings() fills
    // in.
    lblSyou[12] = caption(controlName(QStringLiteral("lblSyou"), 12), 330, QString());
    lblKingaku[12] = value(controlName(QStringLiteral("lblKingaku"), 12), 330);
    lblSyou[13] =
        caption(controlName(QStringLiteral("lblSyou"), 13), 356, QStringLiteral("御買上合計額"));
    lblKingaku[13] = value(controlName(QStringLiteral("lblKingaku"), 13), 356);
    QFont bold = ownType(lblKingaku[13]);
    bold.setBold(true);
    setType(lblKingaku[13], bold);
    setType(lblSyou[13], bold);

    lblKurejittoT =
        caption(QStringLiteral("lblKurejittoT"), 390, QStringLiteral("クレジット精算額"));
    lblKurejitto = placeLabel<ClickLabel>(this, frmReziContract::lblKurejitto,
                                          QRect(358, 390, 206, 24), Qt::AlignRight);
    lblKurejitto->setCursor(Qt::PointingHandCursor);
    // The handler is wrapped in act(), as are the others that change the screen's state, so that
    // an event arriving after the screen has closed does nothing.
    connect(lblKurejitto, &ClickLabel::clicked, this,
            [this] { act([this] { lblKurejitto_Click(); }); });
    lblGenkinT = caption(QStringLiteral("lblGenkinT"), 416, QStringLiteral("現金御買上額"));
    lblGenkin = value(frmReziContract::lblGenkin, 416);
    lblSyou[14] =
        caption(controlName(QStringLiteral("lblSyou"), 14), 442, QStringLiteral("お預かり金額"));
    lblNyukin = placeLabel<ClickLabel>(this, frmReziContract::lblNyukin, QRect(358, 442, 206, 24),
                                       Qt::AlignRight);
    lblNyukin->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    connect(lblNyukin, &ClickLabel::clicked, this, [this] { act([this] { lblNyukin_Click(); }); });
    lblSyou[15] =
        caption(controlName(QStringLiteral("lblSyou"), 15), 468, QStringLiteral("お釣り"));
    lblTuriSen = value(frmReziContract::lblTuriSen, 468);
    setType(lblTuriSen, bold);

    placeLabel(this, QStringLiteral("lblPointCaption"), QRect(8, 500, 120, 24),
               Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("御来店ポイント"));
    lblPoint = placeLabel(this, frmReziContract::lblPoint, QRect(130, 500, 434, 24));

    // ---- whole-bill discounts ----
    for (int n = 1; n <= 2; ++n) {
        const int y = 530 + (n - 1) * 44;
        ChkNebiki[n] = new QCheckBox(
            n == 1 ? QStringLiteral("分類１値引") : QStringLiteral("分類２値引"), this);
        ChkNebiki[n]->setObjectName(controlName(QStringLiteral("ChkNebiki"), n));
        ::place(ChkNebiki[n], 8, y, 100, 26);
        // The box takes no focus when clicked, nor do the scroll bars, so the keyboard stays with
        // amount entry instead of moving a bar or toggling a box.
        ChkNebiki[n]->setFocusPolicy(Qt::NoFocus);
        // toggled also fires for setChecked() in code. toggleClass() and onActivate() depend on
        // that to reach ChkNebiki_Click() the same way a mouse click does.
        connect(ChkNebiki[n], &QCheckBox::toggled, this,
                [this, n] { act([this, n] { ChkNebiki_Click(n); }); });
        HScroll1[n] = new QScrollBar(Qt::Horizontal, this);
        HScroll1[n]->setObjectName(controlName(QStringLiteral("HScroll1"), n));
        ::place(HScroll1[n], 110, y + 3, 120, 20);
        // The bar is held at 0 until its class is ticked; ChkNebiki_Click() then widens the range
        // to 0 to 99.
        HScroll1[n]->setRange(0, 0);
        HScroll1[n]->setSingleStep(1);
        HScroll1[n]->setPageStep(1);
        HScroll1[n]->setFocusPolicy(Qt::NoFocus);
        HScroll1[n]->setEnabled(false);
        connect(HScroll1[n], &QScrollBar::valueChanged, this,
                [this, n] { act([this, n] { HScroll1_Change(n); }); });
        lblRitu[n] = placeLabel(this, controlName(QStringLiteral("lblRitu"), n),
                                QRect(234, y, 30, 26), Qt::AlignVCenter | Qt::AlignRight);
        lblRituCap[n] =
            placeLabel(this, controlName(QStringLiteral("lblRituCap"), n), QRect(266, y, 50, 26),
                       Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("％ 割引"));
        // This label is 2 pixels larger on each side than the amount label lying over it. Filling
        // it red therefore shows as a red border that marks the field being edited;
        // lblNebikiTaxColor does the same for the tax.
        lblNebikiColor[n] = placeLabel(this, controlName(QStringLiteral("lblNebikiColor"), n),
                                       QRect(318, y - 2, 86, 30));
        lblNebiki[n] = placeLabel<ClickLabel>(this, controlName(QStringLiteral("lblNebiki"), n),
                                              QRect(320, y, 82, 26), Qt::AlignRight);
        lblRituTax[n] =
            placeLabel(this, controlName(QStringLiteral("lblRituTax"), n), QRect(408, y, 60, 26),
                       Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("消費税額"));
        lblNebikiTaxColor[n] = placeLabel(this, controlName(QStringLiteral("lblNebikiTaxColor"), n),
                                          QRect(470, y - 2, 90, 30));
        lblNebikiTax[n] =
            placeLabel<ClickLabel>(this, controlName(QStringLiteral("lblNebikiTax"), n),
                                   QRect(472, y, 86, 26), Qt::AlignRight);
        for (QLabel* l :
             {static_cast<QLabel*>(lblNebiki[n]), static_cast<QLabel*>(lblNebikiTax[n])}) {
            l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            // The amount label needs an opaque background, or the red label beneath would show
            // through the figures and not just around them.
            l->setAutoFillBackground(true);
            l->raise();
        }
        for (QLabel* l : {lblRitu[n], lblRituCap[n], lblRituTax[n]}) l->setEnabled(false);
        connect(lblNebiki[n], &ClickLabel::clicked, this,
                [this, n] { act([this, n] { lblNebiki_Click(n); }); });
        connect(lblNebikiTax[n], &ClickLabel::clicked, this,
                [this, n] { act([this, n] { lblNebikiTax_Click(n); }); });
    }

    // ---- register staff ----
    placeLabel(this, QStringLiteral("lblTantouCaption"), QRect(580, 56, 180, 22), Qt::AlignCenter,
               QStringLiteral("担　当　者"));
    // Shape1 and Shape2 are plain rectangles with no widget behind them; the wheel handler uses
    // them to decide which list the pointer is over.
    Shape2 = QRect(580, 80, 200, 10 * 24);
    for (int k = 1; k <= kStaffRows; ++k) {
        auto* b = new LabelButton(this, controlName(QStringLiteral("lblTantouClick"), k),
                                  controlName(QStringLiteral("lblTantoukubomi"), k));
        ::place(b, 580, 80 + (k - 1) * 24, 180, 22);
        connect(b, &LabelButton::clicked, this,
                [this, k] { act([this, k] { lblTantouClick_Click(k); }); });
        lblTantouClick[k] = b;
    }
    VScroll2 = new QScrollBar(Qt::Vertical, this);
    VScroll2->setObjectName(QStringLiteral("VScroll2"));
    ::place(VScroll2, 762, 80, 18, 10 * 24 - 2);
    VScroll2->setSingleStep(1);
    VScroll2->setPageStep(10);
    VScroll2->setFocusPolicy(Qt::NoFocus);
    // Positions in the staff list count from 1. The range is set before the signal is connected
    // because a new bar stands at 0 and moving it to 1 would otherwise run VScroll2_Change() in a
    // half-built screen. VScroll1 follows the same order.
    VScroll2->setRange(1, 1);
    connect(VScroll2, &QScrollBar::valueChanged, this,
            [this] { act([this] { VScroll2_Change(); }); });

    // ---- receipt messages ----
    placeLabel(this, QStringLiteral("lblReziBunCaption"), QRect(790, 56, 200, 22), Qt::AlignCenter,
               QStringLiteral("レ シ ー ト 文 面"));
    Shape1 = QRect(790, 80, 202, 5 * 24);
    // Entry 0 is not a row: it is hidden and holds the id of the chosen message, written by
    // lblReziBunClick_Click().
    lblReziBunID[0] = placeLabel(this, controlName(QStringLiteral("lblReziBunID"), 0), QRect());
    lblReziBunID[0]->hide();
    // Each message row is a stack of labels on one rectangle: the highlight, the title, the hidden
    // id and, created last and so on top, the label that receives the click. Creating them in
    // another order would change which one gets the mouse.
    for (int k = 1; k <= kMessageRows; ++k) {
        const QRect r(790, 80 + (k - 1) * 24, 182, 22);
        lblBack[k] = placeLabel(this, controlName(QStringLiteral("lblBack"), k), r);
        lblReziBun[k] = placeLabel(this, controlName(QStringLiteral("lblReziBun"), k), r);
        lblReziBun[k]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        lblReziBunID[k] = placeLabel(this, controlName(QStringLiteral("lblReziBunID"), k), r);
        lblReziBunID[k]->hide();
        lblReziBunClick[k] = placeLabel<ClickLabel>(
            this, controlName(QStringLiteral("lblReziBunClick"), k), r, Qt::AlignRight);
        connect(lblReziBunClick[k], &ClickLabel::clicked, this,
                [this, k] { act([this, k] { lblReziBunClick_Click(k); }); });
    }
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    ::place(VScroll1, 974, 80, 18, 5 * 24 - 2);
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(5);
    VScroll1->setFocusPolicy(Qt::NoFocus);
    VScroll1->setRange(1, 1);
    connect(VScroll1, &QScrollBar::valueChanged, this,
            [this] { act([this] { VScroll1_Change(); }); });
    // The lambda maps the pointer position to the bar to scroll, and null means that the wheel
    // turns neither list.
    new WheelScroller(this, [this](const QPoint& p) -> QScrollBar* {
        if (Shape1.contains(p)) return VScroll1;
        if (Shape2.contains(p)) return VScroll2;
        return nullptr;
    });

    // ---- keypads ----
    // Five rows of keys end just above Enter.
    const int padLeft = 790, w = 66, h = 34, gap = 2, padTop = kEnterTop - 5 * (h + gap) + gap - 2;
    cmdTuukaCng = padButton(this, QStringLiteral("cmdTuukaCng"), QStringLiteral("切替"),
                            QRect(padLeft, padTop - 40, 80, 32));
    connect(cmdTuukaCng, &QPushButton::clicked, this,
            [this] { act([this] { cmdTuukaCng_Click(); }); });
    // Zero and above are digits; -1 marks the backspace key and -2 the AC key, which complete the
    // bottom row.
    const int order[4][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}, {0, -1, -2}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            const QRect place(padLeft + c * (w + gap), padTop + r * (h + gap), w, h);
            const int d = order[r][c];
            QPushButton* b = nullptr;
            if (d >= 0) {
                b = padButton(this, QStringLiteral("cmd%1").arg(d), QString::number(d), place);
                cmdDigit[d] = b;
                connect(b, &QPushButton::clicked, this,
                        [this, d] { act([this, d] { typeKey(QString::number(d)); }); });
            } else if (d == -1) {
                b = padButton(this, QStringLiteral("cmdBack"), QStringLiteral("←"), place);
                connect(b, &QPushButton::clicked, this,
                        [this] { act([this] { cmdBack_Click(); }); });
            } else {
                b = padButton(this, QStringLiteral("cmdClear"), QStringLiteral("AC"), place);
                connect(b, &QPushButton::clicked, this,
                        [this] { act([this] { cmdClear_Click(); }); });
            }
            m_tenKey << b;
        }
    // Two keys share the width of three: (3 * 66 + 4 - 2) / 2 is 100, and 100 + 2 + 100 gives the
    // 202 of the rows above.
    const int wide = (3 * w + 2 * gap - gap) / 2;
    auto* hyaku = padButton(this, QStringLiteral("cmdHyaku"), QStringLiteral("0 0"),
                            QRect(padLeft, padTop + 4 * (h + gap), wide, h));
    auto* sen = padButton(this, QStringLiteral("cmdSen"), QStringLiteral("0 0 0"),
                          QRect(padLeft + wide + gap, padTop + 4 * (h + gap), wide, h));
    connect(hyaku, &QPushButton::clicked, this,
            [this] { act([this] { typeKey(QStringLiteral("00")); }); });
    connect(sen, &QPushButton::clicked, this,
            [this] { act([this] { typeKey(QStringLiteral("000")); }); });
    m_tenKey << hyaku << sen;
    cmdEnter = padButton(this, QStringLiteral("cmdEnter"), QStringLiteral("Enter"),
                         QRect(padLeft, kEnterTop, 3 * w + 2 * gap, 40));
    connect(cmdEnter, &QPushButton::clicked, this, [this] { act([this] { cmdEnter_Click(); }); });
    // The position in this list is the index passed to denominationKey(), which looks up
    // kDenominations with it. Captions and amounts must therefore keep the same order, with AC at
    // 0.
    const QStringList coins{
        QStringLiteral("AC"),       QStringLiteral("１万円"), QStringLiteral("５千円"),
        QStringLiteral("２千円"),   QStringLiteral("１千円"), QStringLiteral("５００円"),
        QStringLiteral("１００円"), QStringLiteral("５０円"), QStringLiteral("１０円"),
        QStringLiteral("５円"),     QStringLiteral("１円")};
    const int noteW = (3 * w + 2 * gap - gap) / 2;
    for (int i = 0; i <= 10; ++i) {
        // Keys 1 to 10 fill two columns, so key 3 is at the left of the second row. AC lands at
        // padTop + 180, which is exactly Enter's normal place; that is why Enter moves down while
        // this pad shows.
        const QRect place = i == 0 ? QRect(padLeft, padTop + 5 * (h + gap), 3 * w + 2 * gap, 40)
                                   : QRect(padLeft + ((i - 1) % 2) * (noteW + gap),
                                           padTop + ((i - 1) / 2) * (h + gap), noteW, h);
        cmdTuuka[i] = padButton(this, controlName(QStringLiteral("cmdTuuka"), i), coins[i], place);
        cmdTuuka[i]->hide();
        connect(cmdTuuka[i], &QPushButton::clicked, this,
                [this, i] { act([this, i] { denominationKey(i); }); });
    }

    // ---- function keys ----
    m_keys = CommandRow(this, {.first = QRect(8, 672, 82, 44), .pitch = 86},
                        {{"ESC", QStringLiteral("訂　　正")},
                         {"F1", QStringLiteral("確認終了")},
                         {"F2"},
                         {"F3"},
                         {"F4", QStringLiteral(" レシート印刷")},
                         {"F5", QStringLiteral("分類１\n値　引")},
                         {"F6", QStringLiteral("分類２\n値　引")},
                         {"F7", QStringLiteral("クレジット\n表示")},
                         {"F8", QStringLiteral(" レシート設定")}});
    m_keys.button("ESC")->setToolTip(QStringLiteral("入力内容を訂正します"));
    m_keys.button("F1")->setToolTip(QStringLiteral("確認終了します"));
    m_keys.button("F4")->setToolTip(QStringLiteral("レシートを印刷します"));
    connect(m_keys.button("ESC"), &QPushButton::clicked, this,
            [this] { act([this] { cmdESC_Click(); }); });
    connect(m_keys.button("F1"), &QPushButton::clicked, this,
            [this] { act([this] { cmdF1_Click(); }); });
    connect(m_keys.button("F4"), &QPushButton::clicked, this,
            [this] { act([this] { cmdF4_Click(); }); });
    connect(m_keys.button("F5"), &QPushButton::clicked, this,
            [this] { act([this] { cmdF5_Click(); }); });
    connect(m_keys.button("F6"), &QPushButton::clicked, this,
            [this] { act([this] { cmdF6_Click(); }); });
    connect(m_keys.button("F7"), &QPushButton::clicked, this,
            [this] { act([this] { cmdF7_Click(); }); });
    connect(m_keys.button("F8"), &QPushButton::clicked, this,
            [this] { act([this] { cmdF8_Click(); }); });

    // The staff choice and the replay of discounts wait for activation, since they click and
    // commit as a user would. load() only fills the widgets.
    connect(this, &Screen::activated, this, [this] { act([this] { onActivate(); }); });
    // This comes last because load() writes to labels, scroll bars and function keys created all
    // through the constructor.
    load();
}

void frmRezi::act(const std::function<void()>& handler) {
    // A handler that closed the screen (確認終了 run from Enter) ends every handler
    // around it: nothing runs on a closed screen.
    if (!isUnloaded()) handler();
}

// ---- load ----------------------------------------------------------------------------------

void frmRezi::readSettings() {
    const Recordset rs = gcnDB->query(
        QStringLiteral("SELECT System_NebikiDefault, System_Tax FROM TblSystem ORDER BY System_ID "
                       "LIMIT 1"));
    const ShopRounding rounding = loadShopRounding(*gcnDB);
    miNebikiKeta = rounding.unitCode;
    m_rounding = rounding.mode;
    m_taxHundredths = rounding.rateHundredths;
    if (rs.recordCount() > 0) {
        // A null counts as 0 and the result is held to 0 to 99, the range of the discount bars; a
        // stored 150 becomes 99.
        m_defaultRate = qBound(
            0, gfunNullToZero(rs.value(0, QStringLiteral("System_NebikiDefault"))).toInt(), 99);
        lblSyou[12]->setText(
            QStringLiteral("消費税額　") +
            cstrDouble(gfunNullToZero(rs.value(0, QStringLiteral("System_Tax"))).toDouble()) +
            QLatin1Char('%'));
    }
    m_autoPrint = autoReziPrint(*gcnDB);
}

// Fills the screen from the settings, the calling screen's labels, the bill in gtMeisai and the
// database. The staff list must be read before the main staff is looked up in it, and the totals
// are summed before the figures that depend on them are shown.
void frmRezi::load() {
    mbNyuryokuChu = mbNebikiChkSkip = mbTuriKeisan = false;
    mbFirstActivate = true;
    readSettings();

    const QString memberText = controlText(gfrmCaller, B::lblNo, giRow);
    // Member 0 stands for a customer without a member record: the name then becomes a fixed word
    // and the stored points are not looked up.
    const qint64 member = labelAmount(memberText);
    miTantouSel = 0;
    const QVariant mainStaff = gcnDB->scalar(
        QStringLiteral("SELECT User_Tantou FROM TblUser WHERE User_TenpoCD = ? AND User_ID = ?"),
        {giTenpoCD, member});

    const Recordset staff = gcnDB->query(
        QStringLiteral("SELECT Tantou_ID, Tantou_Sei, Tantou_Mei FROM TblTantou WHERE "
                       "Tantou_TenpoCD = ? AND Tantou_ID BETWEEN 1 AND 99 ORDER BY Tantou_Sort"),
        {giTenpoCD});
    for (int r = 0; r < staff.recordCount(); ++r)
        mrsTantou.append(Staff{qint16(staff.value(r, QStringLiteral("Tantou_ID")).toInt()),
                               gfunNullToEmpty(staff.value(r, QStringLiteral("Tantou_Sei"))),
                               gfunNullToEmpty(staff.value(r, QStringLiteral("Tantou_Mei")))});
    {
        // The signal is blocked because VScroll2_Change() is called explicitly just below. Relying
        // on the signal would not do, as setting 1 on a bar already at 1 emits nothing.
        const QSignalBlocker quiet(VScroll2);
        // The bar's value is the position shown in the first of ten rows. With 14 staff the last
        // top is 14 - 9 = 5, showing 5 to 14; with ten or fewer the bar cannot move.
        VScroll2->setRange(1, std::max<int>(1, int(mrsTantou.size()) - 9));
        VScroll2->setValue(1);
    }
    miTantouTop = 1;
    VScroll2_Change();
    // A null or 0 means that the member has no main staff, and onActivate() then chooses the first
    // row. A main staff missing from the list leaves position 0, so cmdF1_Click() asks for a
    // choice.
    if (!mainStaff.isNull() && mainStaff.toInt() != 0) {
        // A main staff who is not among the listed staff chooses no row.
        mbSyuTanAri = true;
        m_mainStaffPos = 0;
        for (int i = 0; i < mrsTantou.size(); ++i)
            if (mrsTantou[i].id == mainStaff.toInt()) {
                m_mainStaffPos = i + 1;
                break;
            }
    }

    mrsReziBun = receiptMessageList(*gcnDB);
    if (!mrsReziBun.isEmpty()) {
        {
            const QSignalBlocker quiet(VScroll1);
            // Five messages show at a time, so eight of them give a last top position of 8 - 4 =
            // 4.
            VScroll1->setRange(1, std::max<int>(1, int(mrsReziBun.size()) - 4));
            VScroll1->setValue(1);
        }
        miReziBunSel = 1;
        mprcDispReziBun();
        lblReziBunClick_Click(1);
    } else {
        mprcDispReziBun();
    }

    lblUserID->setText(memberText);
    lblName->setText(
        (member == 0 ? QStringLiteral("上") : controlText(findScreen(E::screen), E::lblName)) +
        QStringLiteral(" 様"));
    // An arrival text that is not a time in the form H:mm gives an invalid QTime, and the date is
    // then shown alone.
    const QTime arrival = QTime::fromString(
        trimBlanks(controlText(gfrmCaller, B::lblRaiten, giRow)), QStringLiteral("H:mm"));
    lblDate->setText(controlText(gfrmCaller, B::lblDate) + QLatin1Char(' ') +
                     (arrival.isValid() ? registerTime(arrival, gbTimeAmPm) : QString()));
    lblReziTime->setText(registerTime(now().time(), gbTimeAmPm));

    mvKingakuKei = mlTaxKei = 0;
    qint64 points = 0;
    m_keys.button("F5")->setEnabled(false);
    m_keys.button("F6")->setEnabled(false);
    ChkNebiki[1]->setEnabled(false);
    ChkNebiki[2]->setEnabled(false);
    for (int s = 0; s < kBillRows; ++s) {
        const typMeisai& line = gtMeisai[s];
        // An empty name marks an unused bill slot. Its row stays blank and nothing of it reaches
        // the totals.
        if (line.Name.isEmpty()) continue;
        const int n = s + 1;
        // The quantity is widened to 64 bits before multiplying, so a large quantity times a large
        // price does not overflow a 32-bit product.
        const qint64 amount = qint64(line.Kosuu) * line.Kingaku;
        const qint64 tax = qint64(line.Kosuu) * line.Tax;
        lblSyou[n]->setText(line.Name);
        lblKingaku[n]->setText(formatYen(amount));
        lblTax[n]->setText(formatYen(tax));
        lblKosuu[n]->setText(QString::number(line.Kosuu));
        mvKingakuKei += amount;
        mlTaxKei += tax;
        points += qint64(line.Kosuu) * line.Point;
        // F5 and F6 and their boxes become available only when the bill has a line of class 1 or
        // 2. Without one there is nothing for that discount to be taken from.
        if (line.DID == 1 || line.DID == 2) {
            m_keys.button(line.DID == 1 ? "F5" : "F6")->setEnabled(true);
            ChkNebiki[line.DID]->setEnabled(true);
        }
    }
    lblKingaku[11]->setText(yenText(mvKingakuKei));
    lblKingaku[12]->setText(yenText(mlTaxKei));
    lblKingaku[13]->setText(yenText(mvKingakuKei + mlTaxKei));
    lblKurejitto->setText(blankForZero(gdKurejitto));
    // The cash part is what the card does not cover: with 5,400 to pay and 2,000 by card it is
    // 3,400.
    lblGenkin->setText(formatYen(mvKingakuKei + mlTaxKei - gdKurejitto));
    showCardRows(!trimBlanks(lblKurejitto->text()).isEmpty());
    setCardOpen(false);
    for (int n = 1; n <= 2; ++n) {
        setAmountOpen(n, false);
        setTaxOpen(n, false);
    }

    qint64 total = points;
    if (member != 0) {
        // The sale being rung up, glID, is left out of the sum because its points are already in
        // the total from the bill. Counting it here as well would add them twice when an existing
        // sale is reopened.
        total +=
            gfunNullToZero(gcnDB->scalar(QStringLiteral("SELECT SUM(Uriage_Point) FROM TblUriage "
                                                        "WHERE Uriage_TenpoCD = ? AND "
                                                        "Uriage_User = ? AND Uriage_ID <> ?"),
                                         {giTenpoCD, member, glID}))
                .toLongLong();
        total += gfunNullToZero(gcnDB->scalar(QStringLiteral("SELECT User_Point FROM TblUser WHERE "
                                                             "User_TenpoCD = ? AND User_ID = ?"),
                                              {giTenpoCD, member}))
                     .toLongLong();
    }
    QString pointText = QStringLiteral("本日 : %1P").arg(points);
    // The accumulated figure is shown only if it differs from today's points, so a customer with
    // no other points sees one number.
    if (total != points) pointText += QStringLiteral("　累積 : %1P").arg(total);
    lblPoint->setText(pointText);

    const QVariant tendered = gcnDB->scalar(
        QStringLiteral("SELECT Uriage_Turisen FROM TblUriage WHERE Uriage_TenpoCD = ? AND "
                       "Uriage_ID = ?"),
        {giTenpoCD, glID});
    // A stored amount reappears as the tendered amount. A missing one counts as zero and leaves
    // the field blank, which cmdF1_Click() and cmdEnter_Click() treat as not yet entered.
    lblNyukin->setText(blankForZero(roundHalfEven(gfunNullToZero(tendered).toDouble())));
    lblTuriSen->clear();
}

// Does its work on the first activation only. Later ones, such as returning from the settings
// screen, must not reset the chosen staff or replay the discounts over the user's edits.
void frmRezi::onActivate() {
    if (!mbFirstActivate) return;
    mbFirstActivate = false;
    if (mbSyuTanAri) {
        const int p = m_mainStaffPos;
        // Scrolling puts the main staff in the tenth row: position 13 gives top 4, and 4 + 9 is
        // 13. Setting the bar runs VScroll2_Change(), which updates miTantouTop before the row is
        // clicked.
        if (p >= 11) VScroll2->setValue(p - 9);
        if (p >= 1) lblTantouClick_Click(p >= 11 ? 10 : p);
        mbSyuTanAri = false;
    } else {
        lblTantouClick_Click(1);
    }
    for (int c = 1; c <= 2; ++c) {
        typMeisai& slot = gtMeisai[9 + c];
        if (slot.DID == 0) continue;
        // The stored amounts are copied first, because ticking the box and setting the rate run
        // handlers that rewrite this same slot.
        const qint32 kingaku = slot.Kingaku, tax = slot.Tax;
        ChkNebiki[c]->setChecked(true);
        HScroll1[c]->setValue(slot.DID == 4 ? giReziRitu[1] : giReziRitu[2]);
        // The stored amount replaces the one just worked out from the rate, so an amount corrected
        // by hand survives a return to this screen. The sign is turned: -500 in the slot shows as
        // 500.
        lblNebiki[c]->setText(QString::number(-qint64(kingaku)));
        lblNebikiTax[c]->setText(QString::number(-qint64(tax)));
        slot.Kingaku = kingaku;
        slot.Tax = tax;
        // Ticking the box left the amount field open with F1 and F4 disabled. The commit closes it
        // and enables them; false keeps it from confirming the sale.
        cmdEnter_Click(false);
        refreshTotal();
    }
    lblGenkin->setText(
        formatYen(labelAmount(lblKingaku[13]->text()) - labelAmount(lblKurejitto->text())));
}

// ---- confirm and correct ---------------------------------------------------------------------

void frmRezi::cmdF1_Click() {
    focusHolder()->setFocus();
    // cmdEnter_Click() calls this method directly, so a disabled button does not block it by
    // itself and the state has to be tested.
    if (!m_keys.button("F1")->isEnabled()) return;
    if (miTantouSel == 0) {
        msgBox(QStringLiteral("レジ担当者を選択してください"), vbOKOnly | vbExclamation);
        return;
    }
    if (trimBlanks(lblNyukin->text()).isEmpty()) {
        msgBox(QStringLiteral("お預かり金額を入れてください"), vbOKOnly | vbExclamation);
        return;
    }
    if (trimBlanks(lblTuriSen->text()).isEmpty()) {
        cmdEnter_Click(false);
        if (isUnloaded()) return;
        m_keys.button("F1")->setFocus();
        msgBox(QStringLiteral("つり銭計算しました"), vbOKOnly | vbInformation);
        return;
    }
    // Checked again here although Enter checks it too, because a discount taken after the card
    // amount was committed can lower the total below it. An amount equal to the total is accepted.
    const qint64 card = labelAmount(lblKurejitto->text());
    if (card != 0 && card > labelAmount(lblKingaku[13]->text())) {
        msgBox(QStringLiteral("クレジット精算額が、お買い上げ合計額を超えています"),
               vbOKOnly | vbExclamation);
        return;
    }
    // A discount beyond what a bill line holds would be stored as another amount.
    for (int n = 1; n <= 2; ++n)
        if (!wholeBillFits(labelAmount(lblNebiki[n]->text()),
                           labelAmount(lblNebikiTax[n]->text()))) {
            msgBox(QStringLiteral("分類%1値引の金額が大きすぎるため登録できません。\r\n"
                                  "値引率を訂正してください。")
                       .arg(n == 1 ? QStringLiteral("１") : QStringLiteral("２")),
                   vbOKOnly | vbExclamation);
            return;
        }
    // The results are written to the globals before the screen is left, since they come from its
    // labels.
    handBack();
    gbRefresh = true;
    gbCanUnload = true;
    leave();
}

// Copies the outcome from the labels into the globals. The callers' checks come first:
// cmdF1_Click() has made sure that a staff row is chosen and that the discounts fit their bill
// lines.
void frmRezi::handBack() {
    // miTantouSel is a position counted from 1, not a staff id, hence the - 1 and the lookup.
    const qint16 reziTantou = mrsTantou.value(miTantouSel - 1).id;
    const qint16 mainStaff =
        qint16(labelAmount(controlText(findScreen(E::screen), E::lblSyuTanID)));
    QString mainSei;
    if (mainStaff != 0) mainSei = staffFamilyName(*gcnDB, giTenpoCD, mainStaff);
    const qint64 card = labelAmount(lblKurejitto->text());
    // A blank cash label means that no split with a card was made, so the whole total counts as
    // cash. That is the state cmdF7_Click() leaves behind.
    const qint64 cash = trimBlanks(lblGenkin->text()).isEmpty()
                            ? labelAmount(lblKingaku[13]->text())
                            : labelAmount(lblGenkin->text());
    giReziTantou = reziTantou;
    // The discount lines carry the customer's main staff from the item entry screen, not the
    // register staff. A slot without a discount gets 0 and an empty name, so nothing stays from an
    // earlier one.
    for (int s = 10; s <= 11; ++s) {
        typMeisai& slot = gtMeisai[s];
        slot.Tantou = slot.DID == 0 ? 0 : mainStaff;
        slot.TantouSei = slot.DID == 0 ? QString() : mainSei;
    }
    gdKurejitto = card;
    gdGenkin = cash;
    // The amount tendered is stored with the sale by item entry's commit, in the same
    // transaction: a refused commit leaves it as it was.
    gdNyukin = labelAmount(lblNyukin->text());
    // The rates are kept apart from the bill lines so that onActivate() can set the bars again
    // when the screen is reopened.
    giReziRitu[1] = qint16(HScroll1[1]->value());
    giReziRitu[2] = qint16(HScroll1[2]->value());
}

// Goes back to item entry with both discount slots cleared. handBack() is not run, so the card,
// cash and tendered globals keep the values they had.
void frmRezi::cmdESC_Click() {
    focusHolder()->setFocus();
    gbBackToEntry = true;
    clearWholeBillLine(gtMeisai[10]);
    clearWholeBillLine(gtMeisai[11]);
    gbCanUnload = true;
    leave();
}

// Turns keyboard input into the same calls as the on-screen keys; true means that the key was used
// up here. Ctrl and Alt combinations are passed on, as are keys that give no single character.
bool frmRezi::previewKey(QKeyEvent* event) {
    if (isUnloaded() || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const int key = event->key();
    const QString text = event->text();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        act([this] { cmdEnter_Click(); });
        return true;
    }
    if (key == Qt::Key_Backspace) {
        act([this] { cmdBack_Click(); });
        return true;
    }
    if (text.size() != 1) return false;
    const QChar c = text[0];
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
        act([this, c] { typeKey(QString(c)); });
        return true;
    }
    if (c == QLatin1Char('C') || c == QLatin1Char('c')) {
        act([this] { cmdClear_Click(); });
        return true;
    }
    // These step the discount rate, and stepRate() ignores them unless a discount amount field is
    // open.
    if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
        act([this, c] { stepRate(c == QLatin1Char('+') ? 1 : -1); });
        return true;
    }
    return false;
}

// ---- amount entry ----------------------------------------------------------------------------

frmRezi::Field frmRezi::activeField() const {
    if (m_cardOpen) return Card;
    int open = 0;
    Field f = Tendered;
    for (int n = 1; n <= 2; ++n) {
        if (m_amountOpen[n]) {
            ++open;
            f = n == 1 ? Amount1 : Amount2;
        }
        if (m_taxOpen[n]) {
            ++open;
            f = n == 1 ? Tax1 : Tax2;
        }
    }
    return open == 1 ? f : Tendered;
}

QLabel* frmRezi::fieldLabel(Field f) const {
    switch (f) {
    case Card: return lblKurejitto;
    case Amount1: return lblNebiki[1];
    case Amount2: return lblNebiki[2];
    case Tax1: return lblNebikiTax[1];
    case Tax2: return lblNebikiTax[2];
    case Tendered: return lblNyukin;
    }
    return lblNyukin;
}

// Classes 1 and 2 share the same typing rules, so both map to one kind for typedText(),
// addedText() and backText().
AmountField frmRezi::kindOf(Field f) {
    switch (f) {
    case Card: return AmountField::Card;
    case Amount1:
    case Amount2: return AmountField::DiscountAmount;
    case Tax1:
    case Tax2: return AmountField::DiscountTax;
    case Tendered: return AmountField::Tendered;
    }
    return AmountField::Tendered;
}

// mbNyuryokuChu is true while an entry is in progress. Committing a field or moving a rate bar
// resets it, so a field showing 1000 starts again from blank at the next digit instead of growing.
void frmRezi::beginTyping(Field f) {
    if (mbNyuryokuChu) return;
    // The first key after a field was chosen or committed replaces its text.
    fieldLabel(f)->clear();
    mbNyuryokuChu = true;
}

// The order matters, since each step reads what the one before wrote: the tax follows the amount,
// the total follows both, and the cash part follows the total. With 11,000 to pay, a discount of
// 500 and its tax of 50 give 10,450, and a card amount of 3,000 leaves 7,450 in cash.
void frmRezi::afterKey(Field f) {
    // The figures that follow from the field a key changed.
    if (f != Card && f != Tendered) {
        mprcCalcNebikiTax();
        refreshTotal();
    }
    clearChange();
    if (f != Tendered) refreshCash();
}

void frmRezi::typeKey(const QString& digits) {
    focusHolder()->setFocus();
    // Any change of an amount cancels the state in which the next Enter would confirm the sale.
    mbTuriKeisan = false;
    const Field f = activeField();
    beginTyping(f);
    QLabel* l = fieldLabel(f);
    l->setText(typedText(kindOf(f), l->text(), digits));
    afterKey(f);
}

// Adds the note's or coin's amount to the field instead of appending digits, so pressing keys one
// after another counts up the money handed over. Index 0 is the AC key.
void frmRezi::denominationKey(int index) {
    if (index == 0) {
        cmdClear_Click();
        return;
    }
    focusHolder()->setFocus();
    mbTuriKeisan = false;
    const Field f = activeField();
    beginTyping(f);
    QLabel* l = fieldLabel(f);
    l->setText(addedText(kindOf(f), l->text(), kDenominations[index]));
    afterKey(f);
}

void frmRezi::cmdBack_Click() {
    focusHolder()->setFocus();
    mbTuriKeisan = false;
    // The entry is marked as in progress without blanking the field. Backspace thus edits the
    // committed figure, and a digit typed next continues it instead of replacing it.
    mbNyuryokuChu = true;
    const Field f = activeField();
    QLabel* l = fieldLabel(f);
    l->setText(backText(kindOf(f), l->text()));
    afterKey(f);
}

void frmRezi::cmdClear_Click() {
    focusHolder()->setFocus();
    mbTuriKeisan = false;
    const Field f = activeField();
    // Without a card amount the cash part goes back to the whole total, so it is refreshed;
    // clearing the tendered amount affects only the change.
    if (f == Card) {
        lblKurejitto->clear();
        clearChange();
        refreshCash();
    } else if (f == Tendered) {
        lblNyukin->clear();
        clearChange();
    } else {
        // The tax is left as it stands: clearing an amount keeps its tax.
        fieldLabel(f)->setText(f == Amount1 || f == Amount2 ? QStringLiteral("0") : QString());
        // The slots are written straight from the labels, negated, because mprcCalcNebikiTax()
        // would work the tax out anew from the cleared amount.
        for (int n = 1; n <= 2; ++n) {
            gtMeisai[9 + n].Kingaku = qint32(-labelAmount(lblNebiki[n]->text()));
            gtMeisai[9 + n].Tax = qint32(-labelAmount(lblNebikiTax[n]->text()));
        }
        refreshTotal();
        clearChange();
        refreshCash();
    }
}

// Swaps the ten-key and the denomination pad. The state is read from the first denomination key,
// using isHidden(), which reports the key's own hiding and not whether the whole screen is on
// show.
void frmRezi::cmdTuukaCng_Click() {
    focusHolder()->setFocus();
    const bool show = cmdTuuka[1]->isHidden();
    for (QPushButton* b : cmdTuuka) b->setVisible(show);
    // The pad covers the ten-key while it shows.
    for (QPushButton* b : m_tenKey) b->setVisible(!show);
    placeTop(cmdEnter, show ? kEnterTopUnderPad : kEnterTop);
}

// The total starts from the bill sums made in load(), which do not change afterwards, and
// subtracts both discounts with their taxes: 10,000 + 1,000 - (500 + 50) is 10,450. Starting
// afresh each time keeps repeated edits from piling up.
void frmRezi::refreshTotal() {
    qint64 off = 0;
    for (int n = 1; n <= 2; ++n)
        off += labelAmount(lblNebiki[n]->text()) + labelAmount(lblNebikiTax[n]->text());
    lblKingaku[13]->setText(yenText(mvKingakuKei + mlTaxKei - off));
}

// Reads the total from its label, so refreshTotal() has to run first whenever a discount has
// changed.
void frmRezi::refreshCash() {
    lblGenkin->setText(
        formatYen(labelAmount(lblKingaku[13]->text()) - labelAmount(lblKurejitto->text())));
}

void frmRezi::clearChange() {
    lblTuriSen->clear();
    // A change that is gone is no longer worked out: the next Enter works it out again.
    mbTuriKeisan = false;
}

void frmRezi::setCardOpen(bool open) {
    m_cardOpen = open;
    setFilled(lblKurejitto, true, open ? kRed : kWhite);
    lblKurejitto->setCursor(open ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

// Only records the state and paints the border; nothing is committed. m_amountOpen and the red
// frame are set together here so that they cannot disagree.
void frmRezi::setAmountOpen(int n, bool open) {
    m_amountOpen[n] = open;
    setFilled(lblNebikiColor[n], open, kRed);
}

void frmRezi::setTaxOpen(int n, bool open) {
    m_taxOpen[n] = open;
    setFilled(lblNebikiTaxColor[n], open, kRed);
}

bool frmRezi::anyDiscountOpen() const {
    return m_amountOpen[1] || m_amountOpen[2] || m_taxOpen[1] || m_taxOpen[2];
}

bool frmRezi::classHasLines(int n) const {
    for (int s = 0; s < kBillRows; ++s)
        if (gtMeisai[s].DID == n) return true;
    return false;
}

// Undoes the locking done when a field was opened. The caller has to close the field first, as the
// open flags decide whether F1 and F4 come back; F5 and F6 return only for classes that have a
// line on the bill.
void frmRezi::enableKeysAfterCommit() {
    // A discount field still open keeps its editing state: confirm and print wait
    // until it is committed.
    const bool editing = anyDiscountOpen();
    m_keys.button("F1")->setEnabled(!editing);
    m_keys.button("F4")->setEnabled(!editing);
    m_keys.button("F7")->setEnabled(true);
    m_keys.button("F8")->setEnabled(true);
    for (int n = 1; n <= 2; ++n) {
        m_keys.button(n == 1 ? "F5" : "F6")->setEnabled(classHasLines(n));
        ChkNebiki[n]->setEnabled(classHasLines(n));
    }
}

void frmRezi::lblKurejitto_Click() {
    const Field f = activeField();
    if (f == Card) return;
    // An open discount field is committed first, so that the total used below includes it.
    if (f != Tendered) cmdEnter_Click(false);
    setCardOpen(true);
    // While the card amount is being edited the function keys and discount boxes are locked; Enter
    // unlocks them once the amount is accepted.
    for (const char* k : {"F1", "F4", "F5", "F6", "F7", "F8"}) m_keys.button(k)->setEnabled(false);
    ChkNebiki[1]->setEnabled(false);
    ChkNebiki[2]->setEnabled(false);
    // A blank field proposes payment of everything by card: a total of 5,400 gives 5400 on the
    // card and 0 in cash. An amount already there is kept.
    if (trimBlanks(lblKurejitto->text()).isEmpty()) {
        lblKurejitto->setText(QString::number(labelAmount(lblKingaku[13]->text())));
        lblGenkin->setText(QStringLiteral("0"));
    }
}

// Opens the discount amount of a ticked class for typing. The rate bar is enabled again as well,
// because the commit in cmdEnter_Click() disabled it.
void frmRezi::lblNebiki_Click(int n) {
    if (!ChkNebiki[n]->isChecked()) return;
    const Field f = activeField();
    const Field other = n == 1 ? Amount2 : Amount1;
    if (f == Card || f == Tax1 || f == Tax2 || f == other) cmdEnter_Click(false);
    setAmountOpen(n, true);
    m_keys.button("F1")->setEnabled(false);
    m_keys.button("F4")->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(lblRitu[n]), static_cast<QWidget*>(lblRituCap[n]),
                       static_cast<QWidget*>(lblRituTax[n]), static_cast<QWidget*>(HScroll1[n])})
        w->setEnabled(true);
}

// Opens the tax for correction by hand. The rate bar is left alone here, since moving it would
// work out amount and tax anew and overwrite the correction.
void frmRezi::lblNebikiTax_Click(int n) {
    if (!ChkNebiki[n]->isChecked()) return;
    const Field f = activeField();
    const Field other = n == 1 ? Tax2 : Tax1;
    if (f == Card || f == Amount1 || f == Amount2 || f == other) cmdEnter_Click(false);
    setTaxOpen(n, true);
    m_keys.button("F1")->setEnabled(false);
    m_keys.button("F4")->setEnabled(false);
}

// The tendered amount is where input goes when nothing else is open, so choosing it means no more
// than committing the open field.
void frmRezi::lblNyukin_Click() {
    if (activeField() != Tendered) cmdEnter_Click(false);
}

// Commits whichever field is open. For the card or a discount it ends there; for the tendered
// amount it works out the change, and a second Enter then confirms the sale. Callers that need
// just the commit pass false, which keeps cmdF1_Click() from being entered again from inside
// itself.
void frmRezi::cmdEnter_Click(bool mayConfirm) {
    focusHolder()->setFocus();
    const Field f = activeField();
    if (f == Card) {
        mbTuriKeisan = false;
        // A refusal returns with the card field still open and the keys still locked, so the
        // amount can be corrected on the spot.
        if (labelAmount(lblKurejitto->text()) > labelAmount(lblKingaku[13]->text())) {
            msgBox(QStringLiteral("お買い上げ合計額を超えています"), vbOKOnly | vbExclamation);
            return;
        }
        mbNyuryokuChu = false;
        setCardOpen(false);
        enableKeysAfterCommit();
        return;
    }
    if (f != Tendered) {
        const int n = f == Amount1 || f == Tax1 ? 1 : 2;
        mbTuriKeisan = false;
        mbNyuryokuChu = false;
        // The line is built from what the labels show, so an amount or tax typed by hand is kept
        // even if it differs from what the rate would give.
        setWholeBillLine(gtMeisai[9 + n], n, lblRitu[n]->text(), labelAmount(lblNebiki[n]->text()),
                         labelAmount(lblNebikiTax[n]->text()));
        for (int c = 1; c <= 2; ++c) {
            setAmountOpen(c, false);
            setTaxOpen(c, false);
        }
        // This comes after the fields are closed, because it leaves F1 and F4 disabled while a
        // discount field counts as open.
        enableKeysAfterCommit();
        HScroll1[1]->setEnabled(false);
        HScroll1[2]->setEnabled(false);
        return;
    }
    const qint64 total = labelAmount(lblKingaku[13]->text());
    const qint64 tendered = labelAmount(lblNyukin->text());
    if (tendered != 0) {
        // The cash text is passed along with the total because it can be blank after
        // cmdF7_Click(). With 5,400 to pay, 2,000 of it by card, the cash part is 3,400 and 10,000
        // tendered gives 6,600 back.
        const qint64 change = changeOf(tendered, lblGenkin->text(), total);
        lblTuriSen->setText(formatYen(change));
        if (change < 0)
            msgBox(QStringLiteral("釣銭がマイナス金額になりました"), vbOKOnly | vbExclamation);
    } else if (trimBlanks(lblNyukin->text()).isEmpty()) {
        // Enter on a blank field stands for exact payment: the cash part, or the total if that is
        // blank, becomes the amount tendered and the change is 0.
        lblNyukin->setText(trimBlanks(lblGenkin->text()).isEmpty() ? formatYen(total)
                                                                   : lblGenkin->text());
        lblTuriSen->setText(QStringLiteral("0"));
    } else {
        lblNyukin->setText(QStringLiteral("0"));
        lblTuriSen->setText(QStringLiteral("0"));
    }
    // With automatic printing, Enter prints and returns before the confirming step below, so the
    // sale is confirmed with F1. Passing true tells checkedPrint() that the change is already
    // worked out.
    if (m_autoPrint) {
        checkedPrint(true);
        if (isUnloaded()) return;
        mbNyuryokuChu = false;
        mbTuriKeisan = true;
        return;
    }
    // mbTuriKeisan is set by the previous Enter and cleared by any key that alters an amount. Only
    // two Enters with no change between them confirm.
    if (mbTuriKeisan && mayConfirm) {
        mbTuriKeisan = false;
        mbNyuryokuChu = false;
        cmdF1_Click();
        return;
    }
    m_keys.button("F1")->setFocus();
    mbNyuryokuChu = false;
    mbTuriKeisan = true;
}

// ---- whole-bill discounts --------------------------------------------------------------------

void frmRezi::ChkNebiki_Click(int n) {
    if (m_cardOpen) return;
    // This is the nested call caused by the reversal just below. It uses up the flag and returns,
    // so the undone tick has no effect on the discounts.
    if (mbNebikiChkSkip) {
        mbNebikiChkSkip = false;
        return;
    }
    const int other = 3 - n;
    // While the other class is being edited the change is refused by turning the box back. The
    // flag must be set before setChecked(), which calls this method again at once.
    if (m_amountOpen[other] || m_taxOpen[other]) {
        mbNebikiChkSkip = true;
        ChkNebiki[n]->setChecked(!ChkNebiki[n]->isChecked());
        return;
    }
    const bool on = ChkNebiki[n]->isChecked();
    setAmountOpen(n, on);
    for (const char* k : {"F1", "F4", "F8"}) m_keys.button(k)->setEnabled(!on);
    for (QWidget* w : {static_cast<QWidget*>(lblRitu[n]), static_cast<QWidget*>(lblRituCap[n]),
                       static_cast<QWidget*>(lblRituTax[n]), static_cast<QWidget*>(HScroll1[n])})
        w->setEnabled(on);
    const Qt::CursorShape pointer = on ? Qt::PointingHandCursor : Qt::ArrowCursor;
    lblNebiki[n]->setCursor(pointer);
    lblNebikiTax[n]->setCursor(pointer);
    setTaxOpen(n, false);
    if (on) {
        HScroll1[n]->setMaximum(99);
        HScroll1[n]->setMinimum(0);
        // The range is widened first, or the value would be cut to 0. Moving the bar off 0 runs
        // HScroll1_Change(), which fills in amount, tax and bill line.
        HScroll1[n]->setValue(m_defaultRate);
        return;
    }
    HScroll1[n]->setMinimum(0);
    // Lowering the maximum to 0 pulls a nonzero value down and so fires HScroll1_Change(). A bar
    // already at 0 would emit nothing, so the handler is called directly; either way it runs once
    // and clears the line.
    if (HScroll1[n]->maximum() != 0 && HScroll1[n]->value() != 0)
        HScroll1[n]->setMaximum(0);
    else
        HScroll1_Change(n);
}

void frmRezi::toggleClass(int n) { ChkNebiki[n]->setChecked(!ChkNebiki[n]->isChecked()); }

// Depends on what is open: from the tendered amount it toggles class 1, from a discount amount it
// only commits, and from a tax it commits and then toggles. The button state is tested because the
// method can be run without the button.
void frmRezi::cmdF5_Click() {
    focusHolder()->setFocus();
    if (!m_keys.button("F5")->isEnabled() || m_cardOpen) return;
    switch (activeField()) {
    case Tendered: toggleClass(1); break;
    case Amount1:
    case Amount2: cmdEnter_Click(false); break;
    case Tax1:
    case Tax2:
        cmdEnter_Click(false);
        if (!isUnloaded()) toggleClass(1);
        break;
    case Card: break;
    }
}

void frmRezi::cmdF6_Click() {
    focusHolder()->setFocus();
    if (!m_keys.button("F6")->isEnabled() || m_cardOpen) return;
    switch (activeField()) {
    case Tendered: toggleClass(2); break;
    case Amount1:
        // The class 1 amount has to be committed before class 2 is toggled, since
        // ChkNebiki_Click() turns back a change made while the other class is open.
        cmdEnter_Click(false);
        if (!isUnloaded()) toggleClass(2);
        break;
    case Amount2: cmdEnter_Click(false); break;
    case Tax1:
    case Tax2: toggleClass(2); break;
    case Card: break;
    }
}

// Works out the discount of one class from its rate and updates the labels, the bill slot and the
// totals. It also overwrites an amount or tax typed by hand, because the rate is applied anew to
// the bill lines.
void frmRezi::HScroll1_Change(int n) {
    // The figure is now a calculated one, so the next digit typed replaces it.
    mbNyuryokuChu = false;
    const int r = HScroll1[n]->value();
    typMeisai& slot = gtMeisai[9 + n];
    // Rate 0 means no discount: the slot is cleared here and not written again below, so no
    // discount line of zero yen stays on the bill.
    if (r == 0) clearWholeBillLine(slot);
    lblRitu[n]->setText(QString::number(r));
    const WholeBillDiscount d =
        classDiscount(classBase(gtMeisai, n), r, m_taxHundredths, miNebikiKeta, m_rounding);
    lblNebiki[n]->setText(QString::number(d.amount));
    lblNebikiTax[n]->setText(QString::number(d.tax));
    if (r != 0) setWholeBillLine(slot, n, lblRitu[n]->text(), d.amount, d.tax);
    // From the shown amounts, which hold a discount too large for its bill line as it is.
    refreshTotal();
    clearChange();
    refreshCash();
}

// Besides the tax, this stores both classes' amounts in their bill slots, negated. The tax is
// reworked only for the class whose amount is being typed; otherwise the tax shown is taken as it
// is, which keeps one corrected by hand.
void frmRezi::mprcCalcNebikiTax() {
    const Field f = activeField();
    for (int n = 1; n <= 2; ++n) {
        typMeisai& slot = gtMeisai[9 + n];
        const qint64 amount = labelAmount(lblNebiki[n]->text());
        if (f == (n == 1 ? Amount1 : Amount2)) {
            const qint64 tax = discountTax(amount, m_taxHundredths, miNebikiKeta, m_rounding);
            lblNebikiTax[n]->setText(QString::number(tax));
            slot.Tax = qint32(-tax);
        } else {
            slot.Tax = qint32(-labelAmount(lblNebikiTax[n]->text()));
        }
        slot.Kingaku = qint32(-amount);
    }
}

// Moves the bar of the class whose amount field is open. The keys stop at 99 above and at 1 below,
// because 0 would clear the discount line; removing a discount is left to the box.
void frmRezi::stepRate(int delta) {
    for (int n = 1; n <= 2; ++n) {
        if (!m_amountOpen[n]) continue;
        QScrollBar* bar = HScroll1[n];
        if (delta > 0 && bar->value() != 99) bar->setValue(bar->value() + 1);
        if (delta < 0 && bar->value() > 1) bar->setValue(bar->value() - 1);
        if (isUnloaded()) return;
    }
}

// ---- choosers --------------------------------------------------------------------------------

void frmRezi::mprcDispTantou() {
    for (int k = 1; k <= kStaffRows; ++k) {
        // Row k shows position top + k - 1, so with top 4 the tenth row shows staff 13. Rows past
        // the end are blanked, and lblTantouClick_Click() takes a blank row as nothing to choose.
        const int pos = miTantouTop + k - 1;
        const bool filled = pos >= 1 && pos <= mrsTantou.size();
        lblTantouClick[k]->setText(filled ? mrsTantou[pos - 1].sei + QLatin1Char(' ') +
                                                mrsTantou[pos - 1].mei
                                          : QString());
        lblTantouClick[k]->setCursor(filled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

// Scrolling redraws the rows and highlights the chosen staff again if still in view: position 12
// with top 4 is row 9. Scrolled out of view, the choice stays in miTantouSel, only without a
// highlight.
void frmRezi::VScroll2_Change() {
    for (int k = 1; k <= kStaffRows; ++k) {
        lblTantouClick[k]->setChosen(false);
        setFilled(lblTantouClick[k]->companion(), true, k % 2 == 0 ? kWhite : kStripeOdd);
    }
    // The new top has to be stored before drawing and clicking, as both turn a row into a list
    // position with it.
    miTantouTop = VScroll2->value();
    mprcDispTantou();
    const int row = miTantouSel - miTantouTop + 1;
    if (miTantouSel != 0 && row >= 1 && row <= kStaffRows) lblTantouClick_Click(row);
}

// A click on a blank row leaves the earlier choice in place. Otherwise the rows go back to their
// stripes, and the one clicked is coloured and remembered by list position, so the choice survives
// scrolling.
void frmRezi::lblTantouClick_Click(int k) {
    if (lblTantouClick[k]->text().isEmpty()) return;
    lblReziTan->setText(QStringLiteral("レジ : ") + lblTantouClick[k]->text());
    for (int i = 1; i <= kStaffRows; ++i) {
        lblTantouClick[i]->setChosen(false);
        setFilled(lblTantouClick[i]->companion(), true, i % 2 == 0 ? kWhite : kStripeOdd);
    }
    lblTantouClick[k]->setChosen(true, vbColor(kChosenStaff));
    miTantouSel = miTantouTop + k - 1;
}

// The hidden id label is filled along with the title, and its being empty is how
// lblReziBunClick_Click() recognises a row without a message.
void frmRezi::mprcDispReziBun() {
    for (int k = 1; k <= kMessageRows; ++k) {
        const int pos = VScroll1->value() + k - 1;
        const bool filled = pos >= 1 && pos <= mrsReziBun.size();
        lblReziBunID[k]->setText(filled ? QString::number(mrsReziBun[pos - 1].id) : QString());
        lblReziBun[k]->setText(filled ? mrsReziBun[pos - 1].title : QString());
        lblReziBunClick[k]->setCursor(filled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

// The highlights are cleared first because they belong to rows, not messages; left alone, the
// colour would stay on a row that now shows another message. The chosen one is then marked again
// if it is in view.
void frmRezi::VScroll1_Change() {
    for (int k = 1; k <= kMessageRows; ++k) setFilled(lblBack[k], false, kChosenMessage);
    mprcDispReziBun();
    const int row = miReziBunSel - VScroll1->value() + 1;
    if (miReziBunSel != 0 && row >= 1 && row <= kMessageRows) lblReziBunClick_Click(row);
}

void frmRezi::lblReziBunClick_Click(int k) {
    if (lblReziBunID[k]->text().isEmpty()) return;
    for (int i = 1; i <= kMessageRows; ++i) setFilled(lblBack[i], i == k, kChosenMessage);
    // The position is kept for highlighting after a scroll, while label 0 keeps the message's id.
    miReziBunSel = VScroll1->value() + k - 1;
    lblReziBunID[0]->setText(lblReziBunID[k]->text());
}

// Shows or hides the card and cash rows and moves the rows below them. Whether lblKurejitto is
// hidden also serves as the state cmdF7_Click() tests, so the F7 caption is changed here together
// with it.
void frmRezi::showCardRows(bool shown) {
    for (QWidget* w : {static_cast<QWidget*>(lblKurejittoT), static_cast<QWidget*>(lblKurejitto),
                       static_cast<QWidget*>(lblGenkinT), static_cast<QWidget*>(lblGenkin)})
        w->setVisible(shown);
    // Without the card rows the amount tendered and the change move up into their places.
    const int tenderTop = shown ? 442 : 390, changeTop = shown ? 468 : 416;
    placeTop(lblSyou[14], tenderTop);
    placeTop(lblNyukin, tenderTop);
    placeTop(lblSyou[15], changeTop);
    placeTop(lblTuriSen, changeTop);
    m_keys.setCaption("F7",
                      shown ? QStringLiteral("金額\n再入力") : QStringLiteral("クレジット\n表示"));
}

// F7 has two uses: with the card rows hidden it shows them, and with them shown it clears the
// card, cash, tendered and change figures and hides the rows again.
void frmRezi::cmdF7_Click() {
    focusHolder()->setFocus();
    if (!m_keys.button("F7")->isEnabled()) return;
    if (lblKurejitto->isHidden()) {
        showCardRows(true);
        return;
    }
    // Starting the payment over: the blank cash part then counts as the whole total.
    lblKurejitto->clear();
    lblGenkin->clear();
    lblNyukin->clear();
    clearChange();
    showCardRows(false);
}

void frmRezi::cmdF8_Click() {
    focusHolder()->setFocus();
    if (!m_keys.button("F8")->isEnabled()) return;
    if (Screen* s = createScreen(frmReziPrintCfgContract::screen)) s->showModal();
    // The modal screen runs its own event loop, so this screen may have been closed by the time it
    // returns.
    if (isUnloaded()) return;
    readSettings();
}

// ---- the receipt -----------------------------------------------------------------------------

void frmRezi::cmdF4_Click() { checkedPrint(false); }

// Prints the receipt once staff, tendered amount and change are present, and returns true only if
// one was printed. fromEnter says that cmdEnter_Click() is the caller, so the change is not worked
// out again, which would send the two methods round in a loop.
bool frmRezi::checkedPrint(bool fromEnter) {
    focusHolder()->setFocus();
    // Cleared on entry so that, after the nested Enter below, the flag speaks of this attempt and
    // not of an earlier receipt.
    m_printed = false;
    if (!Screen::isActive(m_keys.button("F4"))) return false;
    if (miTantouSel == 0) {
        msgBox(QStringLiteral("レジ担当者を選択してください") + kNotPrinted,
               vbOKOnly | vbExclamation);
        return false;
    }
    if (trimBlanks(lblNyukin->text()).isEmpty()) {
        msgBox(QStringLiteral("お預かり金額を入れてください") + kNotPrinted,
               vbOKOnly | vbExclamation);
        return false;
    }
    if (trimBlanks(lblTuriSen->text()).isEmpty() && !fromEnter) {
        cmdEnter_Click(false);
        if (isUnloaded()) return false;
        // Enter prints by itself when printing is automatic; then nothing failed.
        if (m_printed) {
            m_keys.button("F1")->setFocus();
            msgBox(QStringLiteral("つり銭計算しました"), vbOKOnly | vbInformation);
            return true;
        }
        // The change is worked out now: the receipt the user asked for follows at once,
        // rather than a "could not print" that reads as a printer fault.
    }
    const qint64 card = labelAmount(lblKurejitto->text());
    if (card != 0 && card > labelAmount(lblKingaku[13]->text())) {
        msgBox(QStringLiteral("クレジット精算額が、お買い上げ合計額を超えています"),
               vbOKOnly | vbExclamation);
        return false;
    }
    // A receipt that could not be printed has had its message; the register stays as it is.
    if (!(g_print ? g_print(*this) : printReceipt(*this))) return false;
    m_printed = true;
    m_keys.button("F1")->setFocus();
    return true;
}
