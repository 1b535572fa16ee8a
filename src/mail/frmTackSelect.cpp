/*
 * Lets the operator choose a label sheet layout and the cell to start at, then prints customers'
 * labels from there. A click on a row sets mlTackID and redraws the sheet through buildPreview,
 * which clears mlStartCell, so a start cell has to be picked after each change of layout. print
 * refuses to go on until both are set, and then places individual labels itself or leaves the
 * joint run to printJoint. The layout and print dialogs answer through the global gbRefresh, which
 * is cleared before each is opened and read once it has closed.
 */
#include "mail/frmTackSelect.h"

#include "common/basTidewell.h"
#include "common/frmPrintDlg.h"
#include "common/globals.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/screenhelpers.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "mail/contracts.h"
#include "mail/dmprint.h"
#include "mail/frmRenmeiMsg.h"
#include "mail/frmTack.h"
#include "mail/jointnames.h"
#include "platform/printers.h"

#include <QLabel>
#include <QScrollBar>

#include <utility>

namespace {

constexpr int kTop = 40, kRowH = 26;
constexpr quint32 kChosenRow = 0xFFFF00, kStartCell = 0xFFFFC0;

QString labelPrinter() {
    // The label printer of the settings when it is installed, else the current one.
    return printerNames().contains(gtSysPrint.Printer) ? gtSysPrint.Printer : currentPrinter();
}

void showMenu() {
    if (Screen* menu = findScreen(frmDMMenuContract::screen)) menu->show();
}

}  // namespace

frmTackSelect::frmTackSelect() {
    setObjectName(screen);
    setWindowTitle(QStringLiteral("タックシール選択"));
    placeFixedSize(this, 640, 420);
    m_keys = CommandRow(this, {.first = QRect(12, 356, 96, 44), .pitch = 104},
                        {{"ESC", QStringLiteral("戻　　る")},
                         {"F1", QStringLiteral("印　　刷")},
                         {"F2"},
                         {"F3", QStringLiteral("新　　規")},
                         {"F4", QStringLiteral("変　　更")}});
    m_keys.button("ESC")->setToolTip(QStringLiteral("ｷｬﾝｾﾙして元の画面に戻ります"));
    m_keys.button("F1")->setToolTip(QStringLiteral("選択されたタックシールで印刷します"));
    m_keys.button("F3")->setToolTip(QStringLiteral("タックシール設定を新規作成します"));
    m_keys.button("F4")->setToolTip(QStringLiteral("タックシール設定を変更します"));
    const auto action = [this](const char* key, std::function<void()> f) {
        m_keys.onPress(key, [this, f] {
            focusHolder()->setFocus(Qt::OtherFocusReason);
            f();
        });
    };
    action("ESC", [this] { leave(); });
    action("F1", [this] { print(); });
    action("F3", [this] { edit(true); });
    action("F4", [this] { edit(false); });

    placeLabel(this, QStringLiteral("lblTTitle"), QRect(60, 14, 260, 22), Qt::AlignLeft,
               QStringLiteral("タックシール名"));
    // Rows count from 1, so element 0 of the three arrays stays null. The background is created
    // first because later siblings lie on top of it: the number and the clickable name stay
    // visible over the highlight.
    for (int i = 1; i <= 10; ++i) {
        const QRect row(12, kTop + (i - 1) * kRowH, 320, kRowH - 2);
        m_backs[i] = placeLabel(this, controlName(QStringLiteral("lblBack"), i), row);
        m_ids[i] = placeLabel(this, controlName(QStringLiteral("lblID"), i),
                              QRect(row.x(), row.y(), 40, row.height()), Qt::AlignRight);
        m_names[i] = placeLabel<ClickLabel>(this, controlName(QStringLiteral("lblName"), i),
                                            QRect(row.x() + 48, row.y(), 270, row.height()));
        m_names[i]->setCursor(Qt::PointingHandCursor);
        connect(m_names[i], &ClickLabel::clicked, this, [this, i] { chooseRow(i); });
    }
    // The bar's value is the slot in the bottom row: 10 shows slots 1 to 10 and 99 shows 90 to 99.
    // The lower bound of 10 is what keeps paintList from reaching slot 0 or below.
    vsbBar = listScrollBar(this, QStringLiteral("vsbBar"), QRect(334, kTop, 18, 10 * kRowH), 10, 99,
                           9, [this] { paintList(); });
    vsbBar->setValue(10);

    placeLabel(this, QStringLiteral("lblStartFrame"), QRect(380, 14, 200, 22), Qt::AlignLeft,
               QStringLiteral("印刷開始位置"));
    picYousi = new QWidget(this);
    picYousi->setObjectName(QStringLiteral("picYousi"));
    // 210 by 297 mm at a quarter of real size: 210 * 56.7 / 4 is about 2977 twips and 297 * 56.7 /
    // 4 about 4210. previewCells uses the same scale, so the two must change together.
    place(picYousi, 380, 40, twips(2978), twips(4223));
    picYousi->setAutoFillBackground(true);
    QPalette p = picYousi->palette();
    p.setColor(QPalette::Window, vbColor(0xF8F8F8));
    picYousi->setPalette(p);
    // The hidden templates the cells and their numbers are made after.
    for (const auto& [name, text] : {std::pair{"lblSeal", ""}, std::pair{"lblSealNo", "(99)"}})
        placeLabel<ClickLabel>(picYousi, controlName(QLatin1String(name), 0), QRect(),
                               Qt::AlignHCenter, QString::fromUtf8(text))
            ->hide();
    guarded([this] { load(); });
    connect(this, &Screen::unloaded, this, [] { showMenu(); });
}

void frmTackSelect::load() {
    mlTackID = 0;
    mlStartCell = 0;
    // These stay off until chooseRow knows whether the slot is empty, and are switched off before
    // the query so that a failed load leaves them off too.
    for (const char* k : {"F1", "F3", "F4"}) m_keys.button(k)->setEnabled(false);
    BusyCursor busy;
    mtTack = loadTackSlots(*gcnDB);
    paintList();
}

void frmTackSelect::paintList() {
    for (int i = 1; i <= 10; ++i) {
        const int s = vsbBar->value() - 10 + i;
        m_ids[i]->setText(QString::number(s));
        m_names[i]->setText(mtTack[s].name);
        setFilled(m_backs[i], s == mlTackID, kChosenRow);
    }
}

// An empty slot can only be filled and a stored one only printed or changed, so a choice never
// leaves F3 enabled together with F1 and F4.
void frmTackSelect::chooseRow(int row) {
    mlTackID = vsbBar->value() - 10 + row;
    paintList();
    buildPreview();
    const bool empty = mtTack[mlTackID].empty();
    m_keys.button("F3")->setEnabled(empty);
    m_keys.button("F1")->setEnabled(!empty);
    m_keys.button("F4")->setEnabled(!empty);
}

void frmTackSelect::buildPreview() {
    // A cell number belongs to the grid it was picked on and could lie outside the next one.
    mlStartCell = 0;
    qDeleteAll(m_cells);
    qDeleteAll(m_numbers);
    m_cells.clear();
    m_numbers.clear();
    const QList<PreviewCell> cells = previewCells(mtTack[mlTackID]);
    for (int k = 1; k <= cells.size(); ++k) {
        const PreviewCell& c = cells[k - 1];
        auto* cell = placeLabel<ClickLabel>(
            picYousi, controlName(QStringLiteral("lblSeal"), k),
            QRect(twips(c.left), twips(c.top), twips(c.width), twips(c.height)));
        cell->setFrameStyle(QFrame::Box);
        setFilled(cell, true, 0xFFFFFF);
        cell->setCursor(Qt::PointingHandCursor);
        auto* number = placeLabel<ClickLabel>(
            picYousi, controlName(QStringLiteral("lblSealNo"), k),
            QRect(twips(c.left), twips(c.numberTop), twips(c.width), twips(kCellNumberTwips)),
            Qt::AlignHCenter, QStringLiteral("(%1)").arg(k));
        number->setCursor(Qt::PointingHandCursor);
        // The number lies over its cell and takes the clicks there, so both lead to the same cell.
        for (ClickLabel* l : {cell, number}) {
            connect(l, &ClickLabel::clicked, this, [this, k] { chooseCell(k); });
            // A child added to a parent already on screen stays hidden until it is shown.
            l->show();
        }
        m_cells << cell;
        m_numbers << number;
    }
}

void frmTackSelect::chooseCell(int cell) {
    mlStartCell = cell;
    for (int k = 1; k <= m_cells.size(); ++k)
        setFilled(m_cells[k - 1], true, k == cell ? kStartCell : 0xFFFFFF);
}

void frmTackSelect::edit(bool isNew) {
    glID = mlTackID;
    // Cleared first, or a value left by an earlier dialog would pass for a change.
    gbRefresh = false;
    guarded([] { (new frmTack)->showModal(); });
    if (!gbRefresh) return;
    std::optional<TackLayout> row;
    if (!guarded([&] { row = loadTack(*gcnDB, mlTackID); })) return;
    // No row means the slot was deleted, and a default layout makes it empty again.
    mtTack[mlTackID] = row.value_or(TackLayout{});
    // A slot newly stored or deleted swaps the buttons; one that was only changed keeps F1 and F4
    // as they are.
    if (isNew && row) {
        m_keys.button("F1")->setEnabled(true);
        m_keys.button("F4")->setEnabled(true);
        m_keys.button("F3")->setEnabled(false);
    } else if (!row) {
        m_keys.button("F1")->setEnabled(false);
        m_keys.button("F4")->setEnabled(false);
        m_keys.button("F3")->setEnabled(true);
    }
    paintList();
    // Also drops the chosen start cell, since the number of cells may have changed.
    buildPreview();
}

void frmTackSelect::print() {
    const QString title = QStringLiteral("選択エラー");
    if (mlTackID == 0) {
        msgBox(QStringLiteral("タックシールを選択してください。"), vbOKOnly | vbCritical, title);
        return;
    }
    if (mlStartCell == 0) {
        msgBox(QStringLiteral("印刷開始位置を選択してください。"), vbOKOnly | vbCritical, title);
        return;
    }
    if (!gfunPrinterExists()) {
        msgBox(QStringLiteral("プリンタが存在しません。"));
        return;
    }
    gfrmCaller = this;
    gbRefresh = false;
    guarded([] { (new frmPrintDlg)->showModal(); });
    gfrmCaller = nullptr;
    if (!gbRefresh) return;
    const QString printer = labelPrinter();
    if (gbTackRenmei) {
        if (!printJoint(printer)) return;
    } else {
        TackPages pages;
        {
            BusyCursor busy;
            const TackLayout& l = mtTack[mlTackID];
            if (!guarded([&] {
                    pages = placeIndividualLabels(
                        individualLabels(*gcnDB, giTenpoCD, glDMFilter, l.width, fixedPitchMm), l,
                        mlStartCell, gtSysPrint.MarginU, gtSysPrint.MarginL, fixedPitchMm);
                }))
                return;
        }
        // With every label left out there are no pages, so nothing is sent to the printer, but the
        // message on the number left out still follows.
        if (!pages.pages.isEmpty())
            if (const PrintResult r = printDocument(labelDocument(pages), printer); !r.ok()) {
                msgBox(r.reason);
                return;
            }
        // A label left out is no label printed: the shop is told how many.
        if (pages.leftOut > 0)
            msgBox(QStringLiteral("お名前がラベルの幅に収まらないため、%1名のお客様のタックシールを"
                                  "印刷しませんでした。")
                       .arg(pages.leftOut),
                   vbOKOnly | vbInformation);
    }
    leave();
}

// Returns true only when the run went through, which lets print close the screen; a failure or a
// summary left without a choice returns false and keeps it open.
bool frmTackSelect::printJoint(const QString& printer) {
    const TackLayout& l = mtTack[mlTackID];
    JointRun run;
    {
        BusyCursor busy;
        if (!guarded([&] {
                run = classifyJoint(*gcnDB, giTenpoCD, glDMFilter, labelTests(l, fixedPitchMm));
            }))
            return false;
    }
    // 0 stands for no choice. The receiver overwrites it while showModal runs, so it has to be
    // reset before and read after.
    mlRenmeiRet = 0;
    auto* summary = new frmRenmeiMsg;
    summary->setWindowTitle(QStringLiteral("連名タック印刷"));
    summary->gfunSetData(run.counts());
    summary->setReceiver([this](qint32 code) { gfunRetTackRenmeiMsg(code); });
    summary->showModal();
    if (mlRenmeiRet == 0) return false;
    TackPages pages;
    {
        BusyCursor busy;
        // The code's digits decide what is placed: 101 prints the groups and the customers in no
        // group, 110 the singles of both kinds without the groups.
        if (!guarded([&] {
                pages = placeJointLabels(*gcnDB, giTenpoCD, run, mlRenmeiRet, l, mlStartCell,
                                         gtSysPrint.MarginU, gtSysPrint.MarginL, fixedPitchMm);
            }))
            return false;
    }
    if (!pages.pages.isEmpty())
        if (const PrintResult r = printDocument(labelDocument(pages), printer); !r.ok()) {
            msgBox(r.reason);
            return false;
        }
    return true;
}
