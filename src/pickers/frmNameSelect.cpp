/*
 * Lets the user pick a customer by kana and hands the choice to whichever screen opened the
 * picker. The first activation copies the opener, row and sale from the globals and runs the
 * search. On confirming, the opener's name decides the route: a condition line, a global holding
 * the member number, or a row of the reception board. F4 registers a new customer through two
 * further dialogs and puts the result straight on the board row. When a check or a store fails,
 * the picker stays open.
 */
#include "pickers/frmNameSelect.h"

#include "common/basTidewell.h"
#include "common/era.h"
#include "common/globals.h"
#include "common/messages.h"
#include "common/screenhelpers.h"
#include "common/screenregistry.h"
#include "common/widgets.h"
#include "customers/contracts.h"
#include "data/connection.h"
#include "pickers/boardrow.h"
#include "pickers/frmNameSelect_Sub.h"
#include "pickers/kanapad.h"
#include "pickers/pickerkeys.h"
#include "reception/contracts.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace {
const QLatin1StringView kSearch{"frmKokyakuSurch"};
const QLatin1StringView kFamily{"frmFamily"};
}  // namespace

frmNameSelect::frmNameSelect() {
    setObjectName(frmNameSelectContract::screen);
    setWindowTitle(QStringLiteral("顧客選択"));
    placeFixedSize(this, twips(14190), twips(9330));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setChecksCanUnload(true);
    m_keys = pickerKeyRow(this,
                          {.layout = {.first = QRect(12, 24, 96, 40), .pitch = 104},
                           .f4 = QStringLiteral("顧客新規登録")},
                          [this] { decide(); });
    m_keys.onPress("F4", [this] { newCustomer(); });

    m_pad = new KanaPad(this, {.limitInCharacters = true});
    placeAt(m_pad, 12, 76);
    connect(m_pad, &KanaPad::cellDoubleClicked, this, [this] { decide(); });

    // Never shown nor typed into: a hidden label carries the name as the contract declares it.
    txtShinki = new QLabel(this);
    txtShinki->setObjectName(frmNameSelectContract::txtShinki);
    txtShinki->hide();
    connect(m_pad, &KanaPad::cleared, txtShinki, &QLabel::clear);

    connect(this, &Screen::activated, this, [this] {
        // Activation can come again, for instance after a message box; loading once keeps the
        // user's search and pick, and later activations just return the focus to the search box.
        if (!m_loaded) load();
        m_pad->searchBox()->setFocus(Qt::OtherFocusReason);
    });
}

void frmNameSelect::load() {
    m_loaded = true;
    // The hand-over globals are copied now because the choice is used later, after other dialogs
    // may have changed them.
    m_opener = gfrmCaller;
    m_openerName = m_opener ? m_opener->objectName() : QString();
    m_row = giRow;
    m_sale = glID;
    // The old pick is cleared before the search runs, so a cell number left by an earlier picker
    // cannot be confirmed, while a pick made by the search itself stands.
    giPick = 0;
    glPickedUser = 0;
    m_pad->search();
    if (!forBoard()) {
        // Only a board row can take a customer registered here.
        m_keys.setCaption("F2", QString());
        m_keys.setCaption("F4", QString());
    }
}

bool frmNameSelect::forBoard() const {
    // The board is the default: an opener that is none of the three named screens is treated as
    // one.
    return m_openerName != kSearch && m_openerName != frmUserContract::screen &&
           m_openerName != kFamily;
}

void frmNameSelect::decide() {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    if (giPick == 0) {
        msgBox(QStringLiteral("顧客を選択するか、一名に絞り込んでください"), vbOKOnly | vbCritical);
        return;
    }
    const qint32 member = m_pad->cellId(giPick);
    const QString name = m_pad->cellName(giPick);
    if (m_openerName == kSearch) {
        // If filing the line fails, the picker neither refreshes the opener nor closes.
        if (!guarded([&] {
                gprcSetJyouken(QStringLiteral("紹介者が「%1:%2」").arg(member).arg(name),
                               gsCondition);
            }))
            return;
    } else if (m_openerName == frmUserContract::screen) {
        glPickedUser = member;
    } else if (m_openerName == kFamily) {
        // This opener gets the member number in glID, the same global that load reads as the sale
        // number.
        glID = member;
    } else {
        decideForBoard(member, name);
        // The board route sets gbRefresh and leaves by itself, and only on success, so the shared
        // ending must not run.
        return;
    }
    gbRefresh = true;
    leave();
}

void frmNameSelect::decideForBoard(qint32 member, const QString& name) {
    using B = frmUketukeContract;
    BoardCustomer c{.sale = m_sale, .member = member, .name = name, .rireki = false};
    // Declared outside the lambda because its return ends just the lambda; the message is shown
    // after the database work is over.
    bool onOtherRow = false;
    if (!guarded([&] {
            onOtherRow = onAnotherBoardRow(*gcnDB, member, m_sale);
            if (onOtherRow) return;
            // The earlier visit is judged against the date shown on the board, not today's date,
            // so a board open on another day gets the right answer.
            const QDate day = parseWareki(controlText(m_opener, B::lblDate));
            c.rireki = hasEarlierVisit(*gcnDB, giTenpoCD, member, day);
        }))
        return;
    if (onOtherRow) {
        msgBox(QStringLiteral("すでに来店されています"), vbOKOnly | vbCritical);
        return;
    }
    // The refusal has already been reported, so the picker simply stays open for another try.
    if (!putOnBoardRow(m_opener, m_row, c)) return;
    gbRefresh = true;
    leave();
}

void frmNameSelect::newCustomer() {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    // Cleared first, so that a result left by an earlier dialog is not taken for an answer when
    // this one is cancelled.
    glDlgResult = 0;
    (new frmNameSelect_Sub)->showModal();
    if (glDlgResult == 0) return;
    // Lets pending events, such as repaints after the closed dialog, be handled before the next
    // modal screen opens.
    QCoreApplication::processEvents();
    // The customer screen is told who called it; the number comes back in glPickedUser and the
    // name in txtShinki, both emptied before it opens.
    gfrmUserCaller = this;
    // Only a save of the customer screen hands a number back.
    glPickedUser = 0;
    txtShinki->clear();
    if (!guarded([] {
            if (Screen* user = createScreen(frmUserContract::screen)) user->showModal();
        }))
        return;
    // Still 0 means that nothing was saved, so the board row is left as it is.
    if (glPickedUser == 0) return;
    // Registered this moment: no other row and no earlier visit.
    BoardCustomer c{
        .sale = m_sale, .member = glPickedUser, .name = txtShinki->text(), .rireki = false};
    if (!putOnBoardRow(m_opener, m_row, c)) return;
    gbRefresh = true;
    leave();
}
