/*
 * Lets the user spread one discount over the bill lines of a class and stores the result. The
 * constructor builds the grid; the first activation fills it from gtMeisai and the stored shares.
 * From then on the labels themselves hold the state: the entry pad edits their text, fieldReleased
 * works out the tax and showTotals the two bottom rows, and the rate screen may write into the
 * same labels by name. Confirming reads the labels back, checks the sums, saves, and only then
 * passes the discount on to item entry.
 */
#include "entry/frmNebikiWariate.h"

#include "common/basTidewell.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/screenregistry.h"
#include "common/vbformat.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "entry/allocationstore.h"
#include "entry/entrypad.h"

#include <QKeyEvent>
#include <QLabel>

namespace {
constexpr int kHeadTop = 76;
constexpr int kListTop = 140;
constexpr int kRowTop = kListTop + 26;
constexpr int kRowPitch = 26;
constexpr int kRowHeight = 24;

// The columns: name, amount, tax, share, share tax.
constexpr int kColX[] = {12, 256, 360, 454, 558};
constexpr int kColW[] = {240, 100, 90, 100, 90};

ClickLabel* field(QWidget* parent, const QString& name, const QRect& r) {
    auto* l = placeLabel<ClickLabel>(parent, name, r, Qt::AlignRight);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return l;
}

// Rows count from 1 and columns from 0. Row 3, column 1 starts at x 256 and y 166 + 2 * 26 = 218.
QRect rowCell(int row, int column) {
    return QRect(kColX[column], kRowTop + (row - 1) * kRowPitch, kColW[column], kRowHeight);
}
}  // namespace

frmNebikiWariate::frmNebikiWariate() {
    setObjectName(screen);
    setWindowTitle(QStringLiteral("値引金額割当"));
    setChecksCanUnload(true);
    placeFixedSize(this, 840, kRowTop + kTotalRow * kRowPitch + 16);

    m_keys = CommandRow(this, {.first = QRect(12, 22, 84, 40), .pitch = 90, .takesFocus = false},
                        {{"ESC", QStringLiteral("戻　　る")},
                         {"F1", QStringLiteral("決　　定")},
                         {"F2"},
                         {"F3"},
                         {"F4", QStringLiteral("値引率\n入力")}});
    m_keys.onPress("ESC", [this] {
        gbRefresh = false;
        leave();
    });
    m_keys.onPress("F1", [this] { cmdF1_Click(); });
    m_keys.onPress("F4", [this] { cmdF4_Click(); });

    m_pad = new EntryPad(
        this, QPoint(670, kListTop),
        {.max = kAmountFieldMax, .read = fieldNumber, .typed = hashForm, .backed = plainForm});
    m_pad->onRelease = [this](QLabel* f) { fieldReleased(f); };
    m_pad->onConfirm = [this] { cmdF1_Click(); };

    const Qt::Alignment left = Qt::AlignLeft, right = Qt::AlignRight, centre = Qt::AlignCenter;
    placeLabel(this, {}, QRect(12, kHeadTop, 240, 20), centre)->setText(QStringLiteral("項目名"));
    placeLabel(this, {}, QRect(260, kHeadTop, 110, 20), centre)->setText(QStringLiteral("値引額"));
    placeLabel(this, {}, QRect(376, kHeadTop, 100, 20), centre)->setText(QStringLiteral("消費税"));
    lblNebikiName = placeLabel<FigureLabel>(this, QStringLiteral("lblNebikiName"),
                                            QRect(12, kHeadTop + 22, 240, 28), left);
    lblNebikiName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblNKin = field(this, QStringLiteral("lblNKin"), QRect(260, kHeadTop + 22, 110, 28));
    lblNTax = field(this, QStringLiteral("lblNTax"), QRect(376, kHeadTop + 22, 100, 28));
    m_pad->addField(lblNKin);
    m_pad->addField(lblNTax);

    const QString headings[] = {QStringLiteral("選択済項目"), QStringLiteral("金額"),
                                QStringLiteral("消費税"), QStringLiteral("値引額"),
                                QStringLiteral("消費税")};
    for (int c = 0; c < 5; ++c)
        columnHeading(this, QStringLiteral("Command%1").arg(c + 1), headings[c],
                      QRect(kColX[c], kListTop, kColW[c], kRowHeight));

    for (int n = 1; n <= kTotalRow; ++n) {
        if (n <= kRows) {
            lblName[n] = placeLabel<FigureLabel>(this, controlName(QStringLiteral("lblName"), n),
                                                 rowCell(n, 0), left);
            // The hidden label holds the line's zero-based slot in gtMeisai as text. Empty marks a
            // row without a line, which cmdF1_Click skips.
            lblSakiID[n] =
                placeLabel(this, controlName(QStringLiteral("lblSakiID"), n), rowCell(n, 0), left);
            lblSakiID[n]->hide();
        } else {
            placeLabel(this, {}, rowCell(n, 0), centre)
                ->setText(n == kRestRow ? QStringLiteral("合計から値引")
                                        : QStringLiteral("合　　計"));
        }
        // The rest row gets no amount or tax label, so those two entries stay null and loops over
        // them must leave row 11 out.
        if (n != kRestRow) {
            lblKingaku[n] = placeLabel(this, controlName(QStringLiteral("lblKingaku"), n),
                                       rowCell(n, 1), right);
            lblKingakuTax[n] = placeLabel(this, controlName(QStringLiteral("lblKingakuTax"), n),
                                          rowCell(n, 2), right);
        }
        const QString nebiki = controlName(QStringLiteral("lblNebiki"), n);
        const QString nebikiTax = controlName(QStringLiteral("lblNebikiTax"), n);
        if (n <= kRows) {
            ClickLabel* a = field(this, nebiki, rowCell(n, 3));
            ClickLabel* t = field(this, nebikiTax, rowCell(n, 4));
            m_pad->addField(a);
            m_pad->addField(t);
            lblNebiki[n] = a;
            lblNebikiTax[n] = t;
        } else {
            lblNebiki[n] = placeLabel(this, nebiki, rowCell(n, 3), right);
            lblNebikiTax[n] = placeLabel(this, nebikiTax, rowCell(n, 4), right);
        }
    }

    // Load: the class and the settings; the list is built on the first activation,
    // after the opener has filled the header.
    gbRefresh = false;
    // Copied at once, since glDlgResult is a shared global that another dialog may overwrite while
    // this screen is open.
    mlDaiID = glDlgResult;
    m_settings = loadShopRounding(*gcnDB);
    connect(this, &Screen::activated, this, &frmNebikiWariate::onActivate);
}

void frmNebikiWariate::keyPressEvent(QKeyEvent* event) {
    m_pad->key(event);
    event->accept();
}

void frmNebikiWariate::onActivate() {
    // Activation can come again, for example after F4's screen closes. Building the list a second
    // time would replace shares not yet saved with the stored ones.
    if (!mbFirstActivate) return;
    mbFirstActivate = false;
    focusHolder()->setFocus();
    buildList();
}

void frmNebikiWariate::buildList() {
    int k = 1;
    // Only lines of the two classes take shares; any other class lists nothing.
    const bool lineClass = mlDaiID == 1 || mlDaiID == 2;
    // Matching lines move up without gaps: with the class in slots 0, 2 and 5, rows 1, 2 and 3 are
    // filled and their hidden labels hold 0, 2 and 5.
    for (int j = 0; lineClass && j < kRows; ++j) {
        const typMeisai& line = gtMeisai[j];
        if (line.DID != mlDaiID) continue;
        const LineShares on = sharesOnLine(*gcnDB, giTenpoCD, glID, j, giMeisaiIdx);
        // What the other discounts put on this line is added into the amount shown, while this
        // discount's own share goes to the share cells. A line of 5000 with others.amount at -500
        // shows 4500.
        lblKingaku[k]->setText(hashForm(qint64(line.Kingaku) + on.others.amount));
        lblKingakuTax[k]->setText(hashForm(qint64(line.Tax) + on.others.tax));
        lblNebiki[k]->setText(on.own ? hashForm(on.own->amount) : QString());
        lblNebikiTax[k]->setText(on.own ? hashForm(on.own->tax) : QString());
        lblName[k]->setText(line.Name);
        lblNebiki[k]->setEnabled(true);
        lblNebikiTax[k]->setEnabled(true);
        lblSakiID[k]->setText(QString::number(j));
        ++k;
    }
    // Rows left over are emptied and disabled. Clearing lblSakiID matters most, since its text is
    // what tells a listed row from an unused one.
    for (; k <= kRows; ++k) {
        for (QLabel* l : {lblName[k], lblKingaku[k], lblKingakuTax[k], lblNebiki[k],
                          lblNebikiTax[k], lblSakiID[k]})
            l->clear();
        lblNebiki[k]->setEnabled(false);
        lblNebikiTax[k]->setEnabled(false);
    }

    qint64 amount = 0, tax = 0, shares = 0, shareTaxes = 0;
    for (int n = 1; n <= kRows; ++n) {
        amount += fieldNumber(lblKingaku[n]->text());
        tax += fieldNumber(lblKingakuTax[n]->text());
        shares += fieldNumber(lblNebiki[n]->text());
        shareTaxes += fieldNumber(lblNebikiTax[n]->text());
    }
    lblKingaku[kTotalRow]->setText(formatYen(amount));
    lblKingakuTax[kTotalRow]->setText(formatYen(tax));
    const qint64 kin = fieldNumber(lblNKin->text());
    const qint64 ntax = fieldNumber(lblNTax->text());
    lblNKin->setText(formatYen(kin));
    lblNTax->setText(formatYen(ntax));
    // On loading, the total row shows the whole discount and the rest row what the stored shares
    // leave of it: a discount of 1000 with shares of 300 and 200 leaves 500.
    lblNebiki[kTotalRow]->setText(lblNKin->text());
    lblNebikiTax[kTotalRow]->setText(lblNTax->text());
    lblNebiki[kRestRow]->setText(formatYen(kin - shares));
    lblNebikiTax[kRestRow]->setText(formatYen(ntax - shareTaxes));
}

bool frmNebikiWariate::anyShare() const {
    // A row counts when it gives an amount or a tax; a row of nothing is no share.
    for (int n = 1; n <= kRows; ++n)
        if (fieldNumber(lblNebiki[n]->text()) != 0 || fieldNumber(lblNebikiTax[n]->text()) != 0)
            return true;
    return false;
}

void frmNebikiWariate::fieldReleased(QLabel* f) {
    // An untouched field ends here, so passing over an amount doesn't replace a tax that was typed
    // by hand.
    if (f->text() == m_pad->chosenText()) return;
    if (f == lblNKin) {
        lblNTax->setText(formatYen(allocationTax(fieldNumber(lblNKin->text()), m_settings)));
    } else {
        // Only share amounts match here. A released tax field matches nothing, so its typed value
        // stands and just the totals follow.
        for (int n = 1; n <= kRows; ++n)
            if (f == lblNebiki[n]) {
                // An emptied share leaves no tax behind.
                const qint64 share = fieldNumber(f->text());
                lblNebikiTax[n]->setText(share == 0 ? QString()
                                                    : formatYen(allocationTax(share, m_settings)));
            }
    }
    showTotals();
}

// As soon as one row has a share, the rest is 0 and the total is the sum of the shares, whatever
// the discount is. Shares of 300 and 200 show 500 even when lblNKin holds 1000, and cmdF1_Click
// then refuses. With no share, the full discount sits in the rest row.
void frmNebikiWariate::showTotals() {
    if (anyShare()) {
        qint64 shares = 0, shareTaxes = 0;
        for (int n = 1; n <= kRows; ++n) {
            shares += fieldNumber(lblNebiki[n]->text());
            shareTaxes += fieldNumber(lblNebikiTax[n]->text());
        }
        lblNebiki[kRestRow]->setText(QStringLiteral("0"));
        lblNebikiTax[kRestRow]->setText(QStringLiteral("0"));
        lblNebiki[kTotalRow]->setText(formatYen(shares));
        lblNebikiTax[kTotalRow]->setText(formatYen(shareTaxes));
    } else {
        lblNebiki[kRestRow]->setText(lblNKin->text());
        lblNebikiTax[kRestRow]->setText(lblNTax->text());
        lblNebiki[kTotalRow]->setText(lblNKin->text());
        lblNebikiTax[kTotalRow]->setText(lblNTax->text());
    }
}

void frmNebikiWariate::cmdF1_Click() {
    // Ends the entry in progress first, so the tax and totals that follow from it are in the
    // labels before they are read.
    m_pad->release();
    const qint64 kin = fieldNumber(lblNKin->text());
    const qint64 ntax = fieldNumber(lblNTax->text());
    QVector<LineShare> shares;
    AllocationShare sum;
    for (int n = 1; n <= kRows; ++n) {
        if (lblSakiID[n]->text().isEmpty()) continue;
        const AllocationShare s{fieldNumber(lblNebiki[n]->text()),
                                fieldNumber(lblNebikiTax[n]->text())};
        // A listed line goes along even when its share is 0. Slot 0 is a valid target, so the test
        // above is on empty text.
        shares << LineShare{lblSakiID[n]->text().toInt(), s};
        sum.amount += s.amount;
        sum.tax += s.tax;
    }
    // Amount and tax must each agree. For a discount of 1000 with tax 100, shares of 600/60 and
    // 400/39 are refused because the taxes come to 99. Without shares there is nothing to compare,
    // and the rest row carries it all.
    if (anyShare() && (kin != sum.amount || ntax != sum.tax)) {
        msgBox(QStringLiteral("割当てた金額の合計と値引額が一致しません。"),
               vbOKOnly | vbExclamation);
        return;
    }
    const AllocationShare rest{fieldNumber(lblNebiki[kRestRow]->text()),
                               fieldNumber(lblNebikiTax[kRestRow]->text())};
    // The rows first: when the database refuses them, item entry keeps what it had.
    if (!guardedSave([&] {
            replaceAllocation(*gcnDB, {giTenpoCD, glID, giMeisaiIdx, mlDaiID}, shares, rest);
        }))
        return;
    using E = frmKoumokuSelectContract;
    QWidget* entry = findScreen(E::screen);
    // Item entry's labels are set by name and get plain digits, not the yen form shown here.
    setControlText(entry, E::lblNKin, QString::number(kin));
    setControlText(entry, E::lblNTax, QString::number(ntax));
    gbRefresh = true;
    leave();
}

void frmNebikiWariate::cmdF4_Click() {
    guarded([] {
        // The screen opened here finds this one by name and writes straight into its labels, rows
        // 11 and 12 included, without going through the pad or fieldReleased.
        if (Screen* s = createScreen(frmNebikiWariateRituContract::screen)) s->showModal();
    });
}
