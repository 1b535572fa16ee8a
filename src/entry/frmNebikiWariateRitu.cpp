/*
 * Turns a percentage per line into discount shares. On its first activation it copies names,
 * amounts and shares out of the open allocation screen, found by name; the pad then edits rates
 * only, and nothing is worked out while typing. Confirming computes each share with the shop's
 * rounding settings and writes all results back into that screen's labels, so that screen has to
 * stay open the whole time.
 */
#include "entry/frmNebikiWariateRitu.h"

#include "common/globals.h"
#include "common/listwidgets.h"
#include "common/vbformat.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "entry/entrypad.h"

#include <QKeyEvent>
#include <QLabel>

namespace {
using W = frmNebikiWariateContract;

constexpr int kHeadTop = 76;
constexpr int kListTop = 120;
constexpr int kRowTop = kListTop + 26;
constexpr int kRowPitch = 26;
constexpr int kRowHeight = 24;

// The columns: name, amount, tax, rate.
constexpr int kColX[] = {12, 256, 360, 454};
constexpr int kColW[] = {240, 100, 90, 100};

// Row 10, column 3 starts at x 454 and y 146 + 9 * 26 = 380; rows count from 1.
QRect rowCell(int row, int column) {
    return QRect(kColX[column], kRowTop + (row - 1) * kRowPitch, kColW[column], kRowHeight);
}

}  // namespace

frmNebikiWariateRitu::frmNebikiWariateRitu() {
    setObjectName(screen);
    setWindowTitle(QStringLiteral("値引金額割当"));
    setChecksCanUnload(true);
    placeFixedSize(this, 740, kRowTop + kRows * kRowPitch + 40);

    m_keys = CommandRow(this, {.first = QRect(12, 22, 84, 40), .pitch = 90, .takesFocus = false},
                        {{"ESC", QStringLiteral("戻　　る")},
                         {"F1", QStringLiteral("決　　定")},
                         {"F2"},
                         {"F3"},
                         {"F4"}});
    m_keys.onPress("ESC", [this] { leave(); });
    m_keys.onPress("F1", [this] { cmdF1_Click(); });

    // Unlike the amount pad, this one has no onRelease: a rate changes no other field until
    // cmdF1_Click.
    m_pad = new EntryPad(
        this, QPoint(574, kListTop),
        {.max = kRateFieldMax, .read = rateNumber, .typed = rateForm, .backed = rateForm});
    m_pad->onConfirm = [this] { cmdF1_Click(); };

    auto* caption = new QLabel(QStringLiteral("項目名"), this);
    caption->setObjectName(QStringLiteral("Label11"));
    place(caption, 12, kHeadTop, 60, 28);
    lblNebikiName = placeLabel(this, QStringLiteral("lblNebikiName"), QRect(76, kHeadTop, 300, 28),
                               Qt::AlignLeft);
    lblNebikiName->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    const QString headings[] = {QStringLiteral("選択済項目"), QStringLiteral("金額"),
                                QStringLiteral("消費税"), QStringLiteral("値引率")};
    for (int c = 0; c < 4; ++c)
        columnHeading(this, QStringLiteral("Command%1").arg(c + 1), headings[c],
                      QRect(kColX[c], kListTop, kColW[c], kRowHeight));
    for (int i = 1; i <= kRows; ++i) {
        lblName[i] = placeLabel(this, controlName(QStringLiteral("lblName"), i), rowCell(i, 0),
                                Qt::AlignLeft);
        lblKingaku[i] = placeLabel(this, controlName(QStringLiteral("lblKingaku"), i),
                                   rowCell(i, 1), Qt::AlignRight);
        lblKingakuTax[i] = placeLabel(this, controlName(QStringLiteral("lblKingakuTax"), i),
                                      rowCell(i, 2), Qt::AlignRight);
        auto* rate = new ClickLabel(this);
        rate->setObjectName(controlName(QStringLiteral("lblNebiki"), i));
        place(rate, rowCell(i, 3));
        rate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rate->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_pad->addField(rate);
        lblNebiki[i] = rate;
    }

    m_settings = loadShopRounding(*gcnDB);
    connect(this, &Screen::activated, this, &frmNebikiWariateRitu::onActivate);
}

void frmNebikiWariateRitu::keyPressEvent(QKeyEvent* event) {
    m_pad->key(event);
    // Accepted whatever the pad did with it, so Qt doesn't offer the key to a parent widget.
    event->accept();
}

void frmNebikiWariateRitu::onActivate() {
    // Copying again on a later activation would replace the rates typed so far.
    if (!mbFirstActivate) return;
    mbFirstActivate = false;
    focusHolder()->setFocus();
    const QWidget* amounts = findScreen(W::screen);
    lblNebikiName->setText(controlText(amounts, W::lblNebikiName));
    for (int i = 1; i <= kRows; ++i) {
        // A row without a name has no line behind it. Its rate stays empty and disabled, so
        // cmdF1_Click takes it as a row with no rate.
        if (trimBlanks(controlText(amounts, W::lblName, i)).isEmpty()) {
            lblNebiki[i]->setEnabled(false);
            lblNebiki[i]->setCursor(Qt::ArrowCursor);
            continue;
        }
        lblName[i]->setText(controlText(amounts, W::lblName, i));
        lblKingaku[i]->setText(controlText(amounts, W::lblKingaku, i));
        lblKingakuTax[i]->setText(controlText(amounts, W::lblKingakuTax, i));
        const qint64 share = fieldNumber(controlText(amounts, W::lblNebiki, i));
        const qint64 shareTax = fieldNumber(controlText(amounts, W::lblNebikiTax, i));
        // A line's existing share shows as the rate it comes to.
        if (share != 0 || shareTax != 0) {
            // Amount and tax are taken together: a share of 500 and 50 on a line of 5000 and 500
            // is measured as 550 against 5500, one tenth. Only the rate is kept, and confirming
            // works the share out from it again.
            const qint64 line =
                fieldNumber(lblKingaku[i]->text()) + fieldNumber(lblKingakuTax[i]->text());
            lblNebiki[i]->setText(QString::number(shareAsRate(line, share + shareTax)) +
                                  QLatin1Char('%'));
        }
    }
}

void frmNebikiWariateRitu::cmdF1_Click() {
    QWidget* amounts = findScreen(W::screen);
    AllocationShare sum;
    bool anyRate = false;
    for (int i = 1; i <= kRows; ++i) {
        // An empty rate also clears a share the allocation screen already had on that row. Any
        // text in the cell counts as a rate.
        if (lblNebiki[i]->text().isEmpty()) {
            setControlText(amounts, W::lblNebiki, QString(), i);
            setControlText(amounts, W::lblNebikiTax, QString(), i);
            continue;
        }
        anyRate = true;
        const AllocationShare s =
            rateShare(fieldNumber(lblKingaku[i]->text()), fieldNumber(lblKingakuTax[i]->text()),
                      rateNumber(lblNebiki[i]->text()), m_settings);
        setControlText(amounts, W::lblNebiki, QString::number(s.amount), i);
        setControlText(amounts, W::lblNebikiTax, QString::number(s.tax), i);
        sum.amount += s.amount;
        sum.tax += s.tax;
    }
    QString total = formatYen(sum.amount), totalTax = formatYen(sum.tax);
    if (anyRate) {
        // Row 11 is the allocation screen's rest row and row 12 its totals; these numbers must
        // follow kRestRow and kTotalRow there.
        setControlText(amounts, W::lblNebiki, QStringLiteral("0"), 11);
        setControlText(amounts, W::lblNebikiTax, QStringLiteral("0"), 11);
    } else {
        // No rate: the whole discount is taken from the total.
        total = controlText(amounts, W::lblNKin);
        totalTax = controlText(amounts, W::lblNTax);
        setControlText(amounts, W::lblNebiki, total, 11);
        setControlText(amounts, W::lblNebikiTax, totalTax, 11);
    }
    setControlText(amounts, W::lblNebiki, total, 12);
    setControlText(amounts, W::lblNebikiTax, totalTax, 12);
    // The discount itself becomes the sum of the shares: 300 and 200 give 500, even if it was 1000
    // before. That screen's confirm compares the discount with its rows, so both have to be
    // written together. Without a rate the same values go back unchanged.
    setControlText(amounts, W::lblNKin, total);
    setControlText(amounts, W::lblNTax, totalTax);
    leave();
}
