/*
 * Lays out a kana pad with its customer cells and three command keys, and runs the picked command
 * on the customer in cell giPick. A key calls act() directly; a double-click first records its
 * cell in giPick and asks which command to run. The first activation runs load(), which resets the
 * shared hand-over values and fixes the board date that the commands later read through
 * boardDay().
 */
#include "pickers/frmNameSelect2.h"

#include "common/basTidewell.h"
#include "common/era.h"
#include "common/globals.h"
#include "common/screenhelpers.h"
#include "common/widgets.h"
#include "pickers/contracts.h"
#include "pickers/kanapad.h"
#include "pickers/pickerkeys.h"
#include "pickers/visitcommands.h"
#include "reception/contracts.h"

#include <QLabel>
#include <QLineEdit>

namespace {
// The numbers are also what askVisitChoice hands back, so act() takes its answer unchanged; 0
// there means that no command runs.
enum Command { Visit = 1, History = 2, Details = 3 };
}  // namespace

frmNameSelect2::frmNameSelect2() {
    setObjectName(frmNameSelect2Contract::screen);
    setWindowTitle(QStringLiteral("顧客選択"));
    placeFixedSize(this, twips(14190), twips(9330));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setChecksCanUnload(true);
    m_keys = pickerKeyRow(this,
                          {.layout = {.first = QRect(12, 24, 96, 40), .pitch = 104},
                           .f1 = QStringLiteral("来　　店"),
                           .f2 = QStringLiteral("履歴表示"),
                           .f3 = QStringLiteral("詳細表示")},
                          [this] { act(Visit); });
    m_keys.onPress("F2", [this] { act(History); });
    m_keys.onPress("F3", [this] { act(Details); });

    m_pad = new KanaPad(this);
    placeAt(m_pad, 12, 76);
    connect(m_pad, &KanaPad::cellDoubleClicked, this, [this](int cell) {
        // act() finds the customer through giPick, so the cell has to be recorded before any
        // command runs.
        giPick = qint16(cell);
        if (const int command = askVisitChoice(this, boardDay(), m_pad->cellId(cell))) act(command);
    });

    // The board date as the board showed it when the picker opened, and the choice
    // dialog's answer: both hidden.
    lblDate = new QLabel(this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblDate->hide();
    lblNameSelect2_Sub = new QLabel(this);
    lblNameSelect2_Sub->setObjectName(frmNameSelect2Contract::lblNameSelect2_Sub);
    lblNameSelect2_Sub->hide();

    connect(this, &Screen::activated, this, [this] {
        // m_loaded keeps a later activation from running load() again, which would drop the choice
        // and take the date anew; it then only moves the focus.
        if (!m_loaded) load();
        m_pad->searchBox()->setFocus(Qt::OtherFocusReason);
    });
}

void frmNameSelect2::load() {
    m_loaded = true;
    giPick = 0;
    glPickedUser = 0;
    lblDate->setText(
        controlText(findScreen(frmUketukeContract::screen), frmUketukeContract::lblDate));
    m_pad->search();
}

QDate frmNameSelect2::boardDay() const { return parseWareki(lblDate->text()); }

void frmNameSelect2::act(int command) {
    const qint32 member = m_pad->cellId(giPick);
    switch (command) {
    case Visit: receiveVisit(this, boardDay(), member, m_pad->cellName(giPick)); break;
    case History: showVisitHistory(this, boardDay(), member, giPick); break;
    default:
        showCustomerDetails(this, member);
        // A changed name, reading or telephone shows at once; the choice goes with it
        // unless one customer alone matches.
        if (member != 0) m_pad->search();
        break;
    }
}
