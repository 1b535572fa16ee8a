/*
 * Edits 99 slots through 30 text boxes, three across, with a scroll bar choosing the rows on show.
 * Typing goes straight into mtList at the slot the box stands for, and mprcDispList paints the
 * boxes from there after a scroll, a mark or an exchange. Marks are kept by slot and not by box,
 * so they stay with their entry when the list scrolls. The edits are written only through
 * leave(true), which sets mbSave for queryUnload to check, save and, if need be, keep the screen
 * open.
 */
#include "settings/lookupscreen.h"

#include "common/basTidewell.h"
#include "common/commandrow.h"
#include "common/gridnavigator.h"
#include "common/helpers.h"
#include "common/messages.h"
#include "common/widgets.h"
#include "common/typedlimit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

constexpr int kBoxes = 30;
// The bar's value is the number of the bottom visible row: 99 slots in threes make 33 rows and ten
// are on show, hence 10 to 33.
constexpr int kBarMin = 10;
constexpr int kBarMax = 33;
constexpr int kTop = 70;
constexpr int kRowHeight = 36;

}  // namespace

LookupScreen::LookupScreen(const LookupKind& kind) : m_kind(kind) {
    setObjectName(kind.screen);
    setWindowTitle(kind.caption);
    placeFixedSize(this, 770, 520);

    auto* title = new QLabel(kind.title, this);
    title->setObjectName(QStringLiteral("lblTitle"));
    place(title, 0, 8, 770, 44);
    title->setAlignment(Qt::AlignCenter);
    {
        QFont f = ownType(title);
        f.setPointSize(20);
        f.setBold(true);
        setType(title, f);
    }

    for (int i = 1; i <= kBoxes; ++i) {
        // Box 5 gives 4 % 3 = 1 and 4 / 3 = 1, so it stands second in the second row, at x 260 and
        // y 106.
        const int x = 16 + (i - 1) % 3 * 244;
        const int y = kTop + (i - 1) / 3 * kRowHeight;
        auto* id = new LabelButton(this, controlName(QStringLiteral("lblID"), i),
                                   controlName(QStringLiteral("lblBack"), i));
        place(id, x, y, 44, kRowHeight - 6);
        connect(id, &LabelButton::clicked, this, [this, i] {
            m_marks.click(slotOfBox(i));
            mprcDispList();
        });
        m_ids[i] = id;
        auto* e = new QLineEdit(this);
        e->setObjectName(controlName(QStringLiteral("txtName"), i));
        place(e, x + 48, y, 184, kRowHeight - 6);
        limitTypedChars(e, kListNameUnits);
        connect(e, &QLineEdit::textChanged, this, [this, i](const QString& t) {
            // The slot is worked out at each change, since it moves with the bar. The setText
            // calls of mprcDispList arrive here too and must not count as typing.
            if (!m_painting) mtList[slotOfBox(i)].Name = t;
        });
        m_boxes[i] = e;
    }
    // Right after the last box: one row on, into the bottom row.
    new FocusHolder(this, kind.scrollHolder, [this](Qt::FocusReason) { scrollDownIntoBox28(); });
    // True only for jobKind; the other two kinds get no second holder here.
    if (kind.endHolder != QLatin1String("PicFocus2"))
        new FocusHolder(this, kind.endHolder,
                        [this](Qt::FocusReason) { focusHolder()->setFocus(Qt::OtherFocusReason); });

    m_bar = listScrollBar(this, QStringLiteral("vsbBar"), QRect(740, kTop, 20, 10 * kRowHeight - 6),
                          kBarMin, kBarMax, 9, [this] { mprcDispList(); });
    // Without tracking, value() changes only when the slider is released, so slotOfBox and the
    // painted names stay in step during a drag.
    m_bar->setTracking(false);

    // The boxes in rows of three: 1, 2 and 3 across the top.
    auto* grid = new GridNavigator(this);
    for (int c = 0; c < 3; ++c) {
        QVector<QWidget*> boxes;
        for (int i = c + 1; i <= kBoxes; i += 3) boxes << m_boxes[i];
        grid->addColumn(boxes, [this, c](int row) {
            // row counts from 0: row 2 of column 1 is box 3 * 2 + 1 + 1 = 8.
            if (gfunCheckByteLen(m_boxes[3 * row + c + 1]->text(), 0, kListNameUnits)) return true;
            msgBox(listLengthMessage(m_kind), vbOKOnly | vbCritical,
                   QStringLiteral("文字数エラー"));
            return false;
        });
    }
    grid->setScrollBar(m_bar);

    const CommandRow keys(
        this, {.first = QRect(16, 448, 140, 52), .pitch = 150, .pointSize = 11, .labelHeight = 0},
        {{"F1", QStringLiteral("入　　替")},
         {"F2"},
         {"F3"},
         {"F4", QStringLiteral("登録せず戻　　る")},
         {"ESC", QStringLiteral("登録して戻　　る")}});
    m_f1 = keys.button("F1");
    connect(m_f1, &QPushButton::clicked, this, [this] {
        if (m_f1->isEnabled()) exchange();
    });
    connect(keys.button("F4"), &QPushButton::clicked, this, [this] { leave(false); });
    // ESC is the way out that saves; F4 discards.
    connect(keys.button("ESC"), &QPushButton::clicked, this, [this] { leave(true); });

    connect(this, &Screen::activated, this, [this] {
        // Activation can come again later, and moving the focus then would take it from the box
        // the user is in.
        if (!m_firstActivation) return;
        m_firstActivation = false;
        m_boxes[1]->setFocus(Qt::OtherFocusReason);
    });

    mtList = loadListSlots(*gcnDB, kind);
    m_marks.clear();
    mprcDispList();
    mbSave = false;
}

// At bar value 10 the boxes show slots 1 to 30, at 33 slots 70 to 99.
int LookupScreen::slotOfBox(int i) const { return 3 * m_bar->value() - 30 + i; }

void LookupScreen::mprcDispList() {
    m_painting = true;
    for (int i = 1; i <= kBoxes; ++i) {
        const int s = slotOfBox(i);
        m_ids[i]->setText(QString::number(s));
        m_boxes[i]->setText(mtList[s].Name);
        m_ids[i]->setChosen(m_marks.holds(s), vbColor(0xFFFF00));
    }
    m_f1->setEnabled(m_marks.both());
    m_painting = false;
}

void LookupScreen::exchange() {
    if (!m_marks.both()) return;
    // ID and name move together, so a stored row keeps its ID and the customers who refer to it
    // are unaffected; the save changes only its order.
    std::swap(mtList[m_marks.first], mtList[m_marks.second]);
    m_marks.clear();
    mprcDispList();
    if (m_kind.focusHolderAfterSwap) focusHolder()->setFocus(Qt::OtherFocusReason);
}

void LookupScreen::leave(bool save) {
    mbSave = save;
    unload();
}

void LookupScreen::scrollDownIntoBox28() {
    // Going from 10 to 11 turns box 28 from slot 28 into slot 31, the one after box 30's old slot.
    // At the end of the list the bar stays and the focus goes back to box 28.
    if (m_bar->value() < kBarMax) m_bar->setValue(m_bar->value() + 1);
    m_boxes[28]->setFocus(Qt::TabFocusReason);
}

bool LookupScreen::queryUnload() {
    if (!mbSave) return true;
    if (const int s = firstTooLongSlot(mtList)) {
        msgBox(listLengthMessage(m_kind), vbOKOnly | vbCritical, QStringLiteral("文字数エラー"));
        if (s <= kBoxes) {
            m_bar->setValue(kBarMin);
            m_boxes[s]->setFocus(Qt::OtherFocusReason);
        } else {
            // Brings the slot into the bottom row. Slot 50 sets the bar to 49 / 3 + 1 = 17, which
            // shows slots 22 to 51, and box 28 + 49 % 3 = 29 is then slot 50.
            m_bar->setValue((s - 1) / 3 + 1);
            m_boxes[28 + (s - 1) % 3]->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }
    ListSaveResult result;
    if (!guardedSave([&] {
            BusyCursor busy;
            result = saveListSlots(*gcnDB, m_kind, mtList);
        }))
        return false;
    // The save is already committed here: the messages only inform, and the screen closes after
    // them.
    if (!result.kept.isEmpty())
        msgBox(keptEntriesMessage(result.kept), vbOKOnly | vbCritical, QStringLiteral("削除不可"));
    if (!result.refused.isEmpty())
        msgBox(refusedEntriesMessage(result.refused), vbOKOnly | vbCritical,
               QStringLiteral("登録不可"));
    return true;
}
