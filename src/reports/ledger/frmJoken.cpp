/*
 * Edits a GroupKeyChoice, one inner key and an ordered list of outer keys, and hands it back to
 * the report as chain text. The constructor parses the report's present chain into m_choice; the
 * buttons change m_choice first and then have fillKeyLists() redraw the controls from it. miTarget
 * tells add() and remove() whether they act on the box or the list, and clicks and focus events
 * keep it up to date. Nothing reaches the report until confirm() has passed the choice's own
 * check.
 */
#include "reports/ledger/frmJoken.h"

#include "common/basTidewell.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/screenhelpers.h"
#include "common/widgets.h"
#include "reports/ledger/contracts.h"

#include <QEvent>
#include <QListWidget>

namespace {
constexpr quint32 kTargetColour = 0xFFFFC0;
}  // namespace

frmJoken::frmJoken() {
    setObjectName(frmJokenContract::screen);
    setWindowTitle(QStringLiteral("条件指定"));
    placeFixedSize(this, 460, 276);
    setChecksCanUnload(true);
    m_keys = CommandRow(this, {.first = QRect(8, 25, 73, 49), .pitch = 80},
                        {{"ESC", QStringLiteral("戻　　る")}, {"F1", QStringLiteral("決　　定")}});
    m_keys.onPress("ESC", [this] { leave(); });
    m_keys.onPress("F1", [this] { confirm(); });

    lstList = new QListWidget(this);
    lstList->setObjectName(QStringLiteral("lstList"));
    place(lstList, 24, 103, 141, 154);
    auto* cmdAdd = functionButton(this, QStringLiteral("cmdAdd"), QStringLiteral("選択"),
                                  QRect(188, 136, 53, 33));
    auto* cmdDel = functionButton(this, QStringLiteral("cmdDel"), QStringLiteral("削除"),
                                  QRect(188, 176, 53, 33));
    placeLabel(this, QStringLiteral("Label1"), QRect(264, 80, 141, 17), Qt::AlignLeft,
               QStringLiteral("集計"));
    auto* box = placeLabel<ClickLabel>(this, QStringLiteral("lblSyukei"), QRect(264, 100, 141, 21));
    box->setFrameShape(QFrame::Box);
    lblSyukei = box;
    placeLabel(this, QStringLiteral("Label2"), QRect(264, 128, 141, 17), Qt::AlignLeft,
               QStringLiteral("集計分類"));
    lstBunrui = new QListWidget(this);
    lstBunrui->setObjectName(QStringLiteral("lstBunrui"));
    place(lstBunrui, 264, 148, 141, 109);
    // A mouse press goes to the viewport while focus goes to the list itself, so eventFilter() has
    // to watch both.
    lstBunrui->installEventFilter(this);
    lstBunrui->viewport()->installEventFilter(this);
    auto* cmdUp =
        functionButton(this, QStringLiteral("cmdUp"), QStringLiteral("▲"), QRect(412, 160, 33, 33));
    auto* cmdDown = functionButton(this, QStringLiteral("cmdDown"), QStringLiteral("▼"),
                                   QRect(412, 212, 33, 33));
    connect(box, &ClickLabel::clicked, this, [this] { targetTheBox(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { add(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { remove(); });
    connect(cmdUp, &QPushButton::clicked, this, [this] { move(true); });
    connect(cmdDown, &QPushButton::clicked, this, [this] { move(false); });

    // The chain as the report holds it now.
    if (gfrmCaller && gfrmCaller->objectName() == frmResult3Contract::screen) {
        // Held as a QPointer, so confirm() writes nothing if the report is gone by then.
        // gfrmCaller has to be set before this screen is constructed.
        m_report = gfrmCaller;
        m_choice = GroupKeyChoice(controlText(m_report, frmResult3Contract::lblSyukei));
    }
    fillKeyLists();
    targetTheBox();
    gfunCenterForm(this);
}

// Rebuilds the controls from m_choice, which drops the current row and selection of both lists;
// callers set the row or focus again afterwards.
void frmJoken::fillKeyLists() {
    lstList->clear();
    lstList->addItems(m_choice.available());
    lblSyukei->setText(m_choice.inner());
    lstBunrui->clear();
    lstBunrui->addItems(m_choice.outer());
}

void frmJoken::targetTheBox() {
    // The constructor calls this before the screen is shown, when the holder is not visible yet.
    if (focusHolder()->isVisible()) focusHolder()->setFocus();
    miTarget = 1;
    setFilled(lblSyukei, true, kTargetColour);
    lstBunrui->clearSelection();
    lstBunrui->setCurrentRow(-1);
}

bool frmJoken::eventFilter(QObject* obj, QEvent* ev) {
    // The list becomes the target when it takes the focus (a click on it gives it).
    if ((obj == lstBunrui && ev->type() == QEvent::FocusIn) ||
        (obj == lstBunrui->viewport() && ev->type() == QEvent::MouseButtonPress)) {
        miTarget = 2;
        setFilled(lblSyukei, false, kTargetColour);
    }
    return Screen::eventFilter(obj, ev);
}

void frmJoken::add() {
    focusHolder()->setFocus();
    const QListWidgetItem* chosen = lstList->currentItem();
    if (!chosen || !chosen->isSelected()) {
        msgBox(QStringLiteral("選択元がありません。"), vbOKOnly | vbCritical);
        return;
    }
    if (miTarget == 0) {
        msgBox(QStringLiteral("選択先がありません。"), vbOKOnly | vbCritical);
        return;
    }
    // The dereference relies on lstList holding just the names that m_choice.available() gave.
    const GroupKey key = *groupKeyNamed(chosen->text());
    const bool toTheBox = miTarget == 1;
    if (toTheBox) {
        setFilled(lblSyukei, false, kTargetColour);
        m_choice.setInner(key);
    } else {
        m_choice.appendOuter(key);
    }
    fillKeyLists();
    if (toTheBox)
        lstBunrui->setFocus();
    else
        lstBunrui->setCurrentRow(lstBunrui->count() - 1);
    // Once the box is filled the next key goes to the list, so adding two keys in a row sets the
    // inner one and then appends an outer one.
    miTarget = 2;
}

void frmJoken::remove() {
    focusHolder()->setFocus();
    if (miTarget == 0) {
        msgBox(QStringLiteral("選択先がありません。"), vbOKOnly | vbCritical);
        return;
    }
    if (miTarget == 1) {
        setFilled(lblSyukei, false, kTargetColour);
        m_choice.clearInner();
        fillKeyLists();
        targetTheBox();
        return;
    }
    const int row = lstBunrui->currentItem() && lstBunrui->currentItem()->isSelected()
                        ? lstBunrui->currentRow()
                        : -1;
    // With no row selected nothing is removed, but the last row becomes selected below: with three
    // outer keys the first press selects row 2 and the next removes it. When the list runs empty
    // the box becomes the target.
    if (row >= 0) m_choice.removeOuter(row);
    fillKeyLists();
    if (lstBunrui->count() > 0)
        lstBunrui->setCurrentRow(lstBunrui->count() - 1);
    else
        targetTheBox();
}

// Goes by the selected row, not by miTarget. If m_choice turns the move down the lists stay as
// they are; otherwise the selection follows the key, so row 2 moved up is selected again as row 1.
void frmJoken::move(bool up) {
    focusHolder()->setFocus();
    const int row = lstBunrui->currentItem() && lstBunrui->currentItem()->isSelected()
                        ? lstBunrui->currentRow()
                        : -1;
    if (row < 0 || !(up ? m_choice.moveUp(row) : m_choice.moveDown(row))) return;
    fillKeyLists();
    lstBunrui->setCurrentRow(up ? row - 1 : row + 1);
}

void frmJoken::confirm() {
    focusHolder()->setFocus();
    // A refusal keeps the screen open with the choice intact, so the user can correct it.
    if (const QString refusal = m_choice.refusal(); !refusal.isEmpty()) {
        msgBox(refusal, vbOKOnly | vbCritical);
        return;
    }
    if (m_report) setControlText(m_report, frmResult3Contract::lblSyukei, m_choice.chain());
    leave();
}
