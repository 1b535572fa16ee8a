/*
 * Searches customers by member number as the box changes and acts on the one in cell giPick. The
 * constructor copies the hand-over globals first, because the screens opened from here overwrite
 * them; m_row then decides between filling a board row and receiving a new visit. Box changes lead
 * through boxChanged() to search(), which fills the cells. Keys and double-clicks end in decide(),
 * showHistory(), showDetail() or newCustomer(), and database work runs inside guarded() or
 * guardedSave(), whose false result stops the step.
 */
#include "pickers/frmNameSelect3.h"

#include "common/basTidewell.h"
#include "common/era.h"
#include "common/globals.h"
#include "common/inputmode.h"
#include "common/messages.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/widgets.h"
#include "customers/contracts.h"
#include "data/connection.h"
#include "pickers/boardrow.h"
#include "pickers/contracts.h"
#include "pickers/digitpad.h"
#include "pickers/kanapad.h"
#include "pickers/memberlookup.h"
#include "pickers/pickerkeys.h"
#include "reception/contracts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
using B = frmUketukeContract;
const QString kNoChoice = QStringLiteral("顧客を選択するか、一名に絞り込んでください");
constexpr int kMaxChars = 15;
}  // namespace

frmNameSelect3::frmNameSelect3() {
    setObjectName(frmNameSelect3Contract::screen);
    setWindowTitle(QStringLiteral("顧客選択"));
    placeFixedSize(this, 1160, 470);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setChecksCanUnload(true);

    // The mode is the one handed over now, and stays until the picker closes.
    m_row = giRow;
    m_opener = gfrmCaller;
    m_sale = glID;
    // Cleared before the first search(), which chooses a cell by itself only while giPick is 0.
    giPick = 0;
    glPickedUser = 0;

    m_keys = pickerKeyRow(this,
                          {.layout = {.first = QRect(12, 24, 96, 40), .pitch = 104},
                           .f4 = assignMode() ? QStringLiteral("顧客新規登録") : QString()},
                          [this] { decide(); });
    if (!assignMode()) {
        m_keys.setCaption("F1", QStringLiteral("来　　店"));
        m_keys.setCaption("F2", QStringLiteral("履歴表示"));
        m_keys.setCaption("F3", QStringLiteral("詳細表示"));
    }
    m_keys.onPress("F2", [this] { showHistory(); });
    m_keys.onPress("F3", [this] { showDetail(); });
    m_keys.onPress("F4", [this] { newCustomer(); });

    auto* caption = new QLabel(QStringLiteral("会員No."), this);
    caption->setObjectName(QStringLiteral("lblFilter"));
    place(caption, 12, 84, 80, 30);
    txtFilter = new QLineEdit(this);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    place(txtFilter, 96, 80, 220, 34);
    txtFilter->setMaxLength(kMaxChars);
    // Numbers only are looked for: the input method has nothing to do here.
    setInputMode(txtFilter, InputMode::Digits);
    QFont f = ownType(txtFilter);
    f.setPointSize(f.pointSize() + 4);
    setType(txtFilter, f);
    connect(txtFilter, &QLineEdit::textChanged, this, [this] { boxChanged(true); });
    // Enter stands in for F1, and only while that key is active.
    connect(txtFilter, &QLineEdit::returnPressed, this, [this] {
        if (Screen::isActive(m_keys.button("F1"))) decide();
    });

    // The pad writes into txtFilter itself, so a key that changes the text already starts a search
    // through textChanged; the pad's own signals below need only restore the focus.
    m_pad = new DigitPad(this, {.box = txtFilter,
                                .key = QSize(64, 52),
                                .digitArray = "cmdNo",
                                .clearCaption = QStringLiteral("Clear"),
                                .keyboard = false});
    placeAt(m_pad, 12, 130);
    // A key that changes nothing (a sixteenth digit, ← on an empty box) still gives the
    // box its focus back.
    for (auto signal : {&DigitPad::back, &DigitPad::cleared})
        connect(m_pad, signal, this, [this] { boxChanged(false); });
    connect(m_pad, &DigitPad::typed, this, [this] { boxChanged(false); });

    // The digits come from m_pad, so this KanaPad is made without its keys and serves for its
    // customer cells.
    m_cells = new KanaPad(this, {.pad = false});
    placeAt(m_cells, 224, 130);
    connect(m_cells, &KanaPad::cellDoubleClicked, this, [this] { doubleClicked(); });

    lblDate = new QLabel(this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblDate->hide();
    lblNameSelect2_Sub = new QLabel(this);
    lblNameSelect2_Sub->setObjectName(VisitChoiceOpener::lblNameSelect2_Sub);
    lblNameSelect2_Sub->hide();
    // The board that opened the row, or for a new visit the board on screen.
    QWidget* board = assignMode() ? m_opener.data() : findScreen(B::screen);
    if (board) lblDate->setText(controlText(board, B::lblDate));

    search();
    // The caret goes to the end with nothing selected, so the next digit is appended instead of
    // replacing the number.
    connect(this, &Screen::activated, this, [this] {
        txtFilter->setFocus(Qt::OtherFocusReason);
        txtFilter->deselect();
        txtFilter->end(false);
    });
}

QDate frmNameSelect3::boardDay() const { return parseWareki(lblDate->text()); }

// Refills the cells from the box. An empty box reads nothing from the database and shows an empty
// list.
void frmNameSelect3::search() {
    BusyCursor busy;
    CustomerHits hits;
    const QString typed = txtFilter->text();
    // A failed read leaves the list covered, after the shared reply.
    if (!typed.isEmpty()) guarded([&] { hits = searchMemberNumber(*gcnDB, giTenpoCD, typed); });
    m_cells->showHits(hits);
    // The number typed in full, when it is a customer's, sorts first: it is chosen.
    const std::optional<QString> typedNumber = memberNumberPrefix(typed);
    // A choice already standing after showHits is left alone. With 12 typed, hits 12, 120, 121
    // choose cell 1; hits that begin with 120 choose nothing here, as 12 is then only a prefix.
    if (giPick == 0 && typedNumber && !hits.rows.isEmpty() &&
        QString::number(hits.rows.first().id) == *typedNumber)
        m_cells->choose(1);
}

void frmNameSelect3::boxChanged(bool searchAgain) {
    if (searchAgain) search();
    txtFilter->setFocus(Qt::OtherFocusReason);
    txtFilter->deselect();
    txtFilter->end(false);
}

// Gate for the commands that need a customer: true when a cell is chosen, otherwise the message is
// shown and the caller must stop.
bool frmNameSelect3::chosen() {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    if (giPick != 0) return true;
    msgBox(kNoChoice, vbOKOnly | vbCritical);
    return false;
}

// Puts the chosen customer on the board. Refused means that no cell was chosen or the customer is
// already there, Failed that a read or write did not go through, and Done that the board was
// changed and the picker left. newCustomer() depends on the difference between Refused and Failed.
frmNameSelect3::Outcome frmNameSelect3::decide() {
    if (!chosen()) return Outcome::Refused;
    const qint32 member = m_cells->cellId(giPick);
    const QString name = m_cells->cellName(giPick);
    bool there = false;
    if (!guarded([&] { there = onBoard(*gcnDB, member); })) return Outcome::Failed;
    if (there) {
        msgBox(QStringLiteral("すでに来店されています"), vbOKOnly | vbCritical);
        return Outcome::Refused;
    }
    if (assignMode()) {
        BoardCustomer c{.sale = m_sale, .member = member, .name = name, .rireki = false};
        // The history flag is read before the row is written, so a failed read leaves the row as
        // it was.
        if (!guarded([&] { c.rireki = hasEarlierVisit(*gcnDB, giTenpoCD, member, boardDay()); }))
            return Outcome::Failed;
        if (!putOnBoardRow(m_opener, m_row, c)) return Outcome::Failed;
    } else {
        if (!guardedSave(
                [&] { receivePickedVisit(*gcnDB, giTenpoCD, boardDay(), now(), member, name); }))
            return Outcome::Failed;
        // Set for a new visit only; a customer put on an existing row asks for a refresh without a
        // new sort.
        gbResort = true;
    }
    gbRefresh = true;
    leave();
    return Outcome::Done;
}

// Opens the history only when the customer has an earlier visit than the board's day. The customer
// goes over in glID and the cell number in giRow, which is put back on every path after that.
void frmNameSelect3::showHistory() {
    if (!chosen()) return;
    const qint32 member = m_cells->cellId(giPick);
    glID = member;
    // The history names the customer from this picker's cell.
    giRow = giPick;
    bool rireki = false;
    if (guarded([&] { rireki = hasEarlierVisit(*gcnDB, giTenpoCD, member, boardDay()); })) {
        if (!rireki) {
            msgBox(QStringLiteral("履歴はありません。"), vbOKOnly | vbCritical);
        } else {
            gfrmCaller = this;
            guarded([] {
                if (Screen* s = createScreen(frmRirekiContract::screen)) s->showModal();
            });
        }
    }
    // Still a new visit's picker.
    giRow = m_row;
}

// Opens the customer's record modally, so the search after it runs once that screen has closed.
void frmNameSelect3::showDetail() {
    if (!chosen()) return;
    glID = m_cells->cellId(giPick);
    gfrmUserCaller = this;
    if (!guarded([] {
            if (Screen* s = createScreen(frmUserContract::screen)) s->showModal();
        }))
        return;
    // The cells show the customer as now stored.
    search();
}

// Registers a customer on the customer screen and puts that customer on the board row through
// decide().
void frmNameSelect3::newCustomer() {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    gfrmUserCaller = this;
    // glID 0 asks the customer screen for a new customer; it is the row's sale again after.
    glID = 0;
    // Zeroed first, so a value other than 0 afterwards can only come from the screen opened here.
    glPickedUser = 0;
    const bool opened = guarded([] {
        if (Screen* s = createScreen(frmUserContract::screen)) s->showModal();
    });
    // Restored before the checks, so the row's sale is back in glID even when the screen failed to
    // open or no customer was picked.
    glID = m_sale;
    if (!opened || glPickedUser == 0) return;
    std::optional<QString> name;
    if (!guarded([&] { name = memberName(*gcnDB, giTenpoCD, glPickedUser); })) return;
    // Only the customer just stored goes on the row; the database refusing the row keeps
    // the picker open with that customer chosen.
    if (name) {
        // decide() works on the chosen cell, not on a parameter, so the new customer is shown as
        // the sole hit to become the choice.
        m_cells->showHits({.rows = {CustomerHit{glPickedUser, *name, {}}}});
        // Only Failed stays here. After Refused the picker still closes with a refresh, since the
        // customer has been stored even though the row was not filled.
        if (decide() == Outcome::Failed) return;
    }
    gbRefresh = true;
    // decide() has already left the picker when it returned Done.
    if (!isUnloaded()) leave();
}

// For a board row a double-click decides at once; for a new visit it asks which of the three
// commands to run.
void frmNameSelect3::doubleClicked() {
    if (assignMode()) {
        decide();
        return;
    }
    const qint32 member = m_cells->cellId(giPick);
    // Emptied so that a cancelled dialog, or one that could not be created, leaves no answer and
    // none of the branches below runs.
    lblNameSelect2_Sub->clear();
    gfrmCaller = this;
    bool rireki = false;
    // The history check and the dialog share one guard: if the check fails, the question is not
    // asked at all.
    if (!guarded([&] {
            rireki = hasEarlierVisit(*gcnDB, giTenpoCD, member, boardDay());
            Screen* choice = createScreen(frmNameSelect2_SubContract::screen);
            if (!choice) return;
            if (QWidget* history = ctl(choice, frmNameSelect2_SubContract::cmdF2);
                !rireki && history)
                history->setEnabled(false);
            choice->showModal();
        }))
        return;
    const QString answer = lblNameSelect2_Sub->text();
    if (answer == QLatin1String("1"))
        decide();
    else if (answer == QLatin1String("2"))
        showHistory();
    else if (answer == QLatin1String("3"))
        showDetail();
}
