/*
 * Shows ten of the mail slots at a time beside a title and a body box, and edits one slot in
 * memory. The derived screen decides in rowClicked what a click does; openSlot fills the boxes,
 * and takeBoxes copies them back into m_slots. Nothing here writes to the database. The
 * placeholder keys need the box and caret last used, which the event filter records when a box
 * loses the focus and functionKey records when F6 to F8 is pressed.
 */
#include "mail/mailtextscreen.h"

#include "common/basTidewell.h"
#include "common/helpers.h"
#include "common/lengthmessage.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/typedlimit.h"
#include "common/widgets.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>

namespace {
constexpr int kRows = 10;
constexpr int kTop = 64;
constexpr int kRowHeight = 30;
}  // namespace

MailTextScreen::MailTextScreen(const QString& name, const QString& caption,
                               std::initializer_list<CommandKey> keys) {
    setObjectName(name);
    setWindowTitle(caption);
    placeFixedSize(this, 800, 480);
    setChecksCanUnload(true);

    auto* heading = placeLabel(this, QStringLiteral("lblTitle"), QRect(0, 8, 800, 40),
                               Qt::AlignCenter, caption);
    QFont f = ownType(heading);
    f.setPointSize(18);
    f.setBold(true);
    setType(heading, f);

    // Rows count from 1, so index 0 of the three label arrays stays null.
    for (int r = 1; r <= kRows; ++r) {
        const int y = kTop + (r - 1) * kRowHeight;
        m_back[r] = placeLabel(this, controlName(QStringLiteral("lblBack"), r),
                               QRect(16, y, 340, kRowHeight - 2));
        m_id[r] = placeLabel<ClickLabel>(this, controlName(QStringLiteral("lblID"), r),
                                         QRect(20, y, 40, kRowHeight - 2), Qt::AlignRight);
        m_name[r] = placeLabel<ClickLabel>(this, controlName(QStringLiteral("lblName"), r),
                                           QRect(70, y, 282, kRowHeight - 2));
        // The slot is worked out at the click, as the row shows another slot after scrolling: bar
        // value 25 and row 3 give slot 18. The isEnabled test is what lets setListActive(false)
        // stop the clicks.
        connect(m_name[r], &ClickLabel::clicked, this, [this, r] {
            if (m_name[r]->isEnabled()) rowClicked(m_bar->value() - kRows + r);
        });
    }
    // The bar's value is the slot on the last row, not the first: at 10 the rows show slots 1 to
    // 10, at 99 slots 90 to 99.
    m_bar =
        listScrollBar(this, QStringLiteral("vsbBar"), QRect(358, kTop, 20, kRows * kRowHeight - 2),
                      10, kMailSlots, 9, [this] { mprcDispList(); });

    placeLabel(this, QStringLiteral("lblMailTitle"), QRect(396, kTop, 380, 22), Qt::AlignLeft,
               QStringLiteral("メールタイトル"));
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("txtTitle"));
    place(m_title, 396, kTop + 24, 388, 26);
    m_title->setProperty("keepsCaret", true);
    limitTyped(m_title, kMailTitleUnits, TypedMeasure::Characters);
    placeLabel(this, QStringLiteral("lblMailText"), QRect(396, kTop + 58, 380, 22), Qt::AlignLeft,
               QStringLiteral("メール文面"));
    m_body = new QPlainTextEdit(this);
    m_body->setObjectName(QStringLiteral("rtxText"));
    place(m_body, 396, kTop + 82, 388, 214);
    m_body->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_title->installEventFilter(this);
    m_body->installEventFilter(this);

    m_keys =
        CommandRow(this, {.first = QRect(12, 400, 80, 52), .pitch = 86, .pointSize = 10}, keys);
    connect(m_keys.button("F6"), &QPushButton::clicked, this,
            [this] { insertPlaceholder(kInsCustomer); });
    connect(m_keys.button("F7"), &QPushButton::clicked, this,
            [this] { insertPlaceholder(kPhShop); });
    connect(m_keys.button("F8"), &QPushButton::clicked, this,
            [this] { insertPlaceholder(kPhStaff); });

    // These come last: closeBoxes uses the boxes and m_keys, and mprcDispList reads the bar and
    // indexes m_slots, which must be filled by then.
    m_slots = loadMailSlots(*gcnDB);
    closeBoxes();
    mprcDispList();
}

void MailTextScreen::mprcDispList() {
    const int v = m_bar->value();
    for (int r = 1; r <= kRows; ++r) {
        const int s = v - kRows + r;
        m_id[r]->setText(QString::number(s));
        // The range test keeps the index inside m_slots should the bar's value ever lie outside 10
        // to 99.
        m_name[r]->setText(s >= 1 && s <= kMailSlots ? m_slots[s].title : QString());
        setFilled(m_back[r], s == m_current, 0xFFFF00);
    }
}

// The slot must be 1 to 99; it is not checked here. What the boxes held before is overwritten, so
// edits to be kept need takeBoxes first, while m_current still names the old slot.
void MailTextScreen::openSlot(int slot) {
    m_current = slot;
    m_title->setText(m_slots[slot].title);
    // Replaces in a copy, since QString::replace changes its own string and the slot must keep its
    // CR LF until takeBoxes.
    m_body->setPlainText(
        QString(m_slots[slot].text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_title->setEnabled(true);
    m_body->setEnabled(true);
    for (const char* k : {"F1", "F6", "F7", "F8"}) m_keys.button(k)->setEnabled(true);
    // Only after setEnabled, because a disabled box cannot take the focus. setText leaves the
    // caret at the end, so it is moved to the start.
    m_title->setFocus(Qt::OtherFocusReason);
    m_title->setCursorPosition(0);
    mprcDispList();
}

// The box separates lines with a single LF, the slots with CR LF: "a", LF, "b" is 3 characters in
// the box and 4 here. Caret positions in the box therefore do not fit this text.
QString MailTextScreen::bodyText() const {
    return m_body->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// m_current 0 means that no slot is open. The stored mark is left alone, since saveMailSlots needs
// it to choose between update, delete and insert.
void MailTextScreen::takeBoxes() {
    if (m_current == 0) return;
    m_slots[m_current].title = m_title->text();
    m_slots[m_current].text = bodyText();
}

// m_current is not reset, so takeBoxes called after this would put the emptied texts into that
// slot; take the boxes first if they are to be kept.
void MailTextScreen::closeBoxes() {
    m_title->clear();
    m_body->clear();
    m_title->setEnabled(false);
    m_body->setEnabled(false);
    for (const char* k : {"F1", "F6", "F7", "F8"}) m_keys.button(k)->setEnabled(false);
    // Cleared last: disabling a box that has the focus takes the focus away, and the event filter
    // then remembers that box again.
    m_remembered = nullptr;
}

bool MailTextScreen::checkBoxes(const QString& tooLongText) {
    // The body is checked in the form in which takeBoxes would store it.
    switch (checkMailText(m_title->text(), bodyText())) {
    case MailCheck::Ok: return true;
    case MailCheck::TitleTooLong:
        msgBox(tooLongText, vbOKOnly | vbCritical, QStringLiteral("文字数エラー"));
        break;
    case MailCheck::TitleMissing:
        msgBox(QStringLiteral("タイトルは必須です。"), vbOKOnly | vbCritical,
               QStringLiteral("入力値エラー"));
        break;
    }
    m_title->setFocus(Qt::OtherFocusReason);
    return false;
}

void MailTextScreen::setListActive(bool on) {
    for (int r = 1; r <= kRows; ++r) {
        m_id[r]->setEnabled(on);
        m_name[r]->setEnabled(on);
    }
    m_bar->setEnabled(on);
}

// For the body this is the start of the selection, not the caret, so a placeholder goes in front
// of selected text and replaces none of it.
void MailTextScreen::remember(QWidget* box) {
    m_remembered = box;
    m_rememberedCaret =
        box == m_title ? caretPosition(m_title) : m_body->textCursor().selectionStart();
}

// Does nothing unless a box was remembered and is still enabled. The remembered box serves for one
// insertion; the next needs a new focus loss or key press.
void MailTextScreen::insertPlaceholder(const QString& what) {
    QWidget* box = m_remembered;
    if (!box || !box->isEnabled()) return;
    m_remembered = nullptr;
    if (box == m_title) {
        const Insertion in = insertAt(m_title->text(), m_rememberedCaret, what);
        m_title->setText(in.text);
        m_title->setFocus(Qt::OtherFocusReason);
        m_title->setCursorPosition(in.caret);
    } else {
        // Uses the box's own text, not bodyText(): the remembered caret counts a line break as one
        // character, and CR LF would shift it by one for each line above.
        const Insertion in = insertAt(m_body->toPlainText(), m_rememberedCaret, what);
        m_body->setPlainText(in.text);
        m_body->setFocus(Qt::OtherFocusReason);
        // setPlainText puts the cursor back at the start, so the caret behind the inserted text is
        // set afterwards.
        QTextCursor c = m_body->textCursor();
        c.setPosition(in.caret);
        m_body->setTextCursor(c);
    }
    // Cleared again because the focus changes above can run remember() through the event filter.
    m_remembered = nullptr;
}

// A function key does not move the focus, so no focus loss has recorded the caret; it is
// remembered here before the click reaches insertPlaceholder. F6 to F8 count as handled even when
// neither box has the focus or the button is inactive.
bool MailTextScreen::functionKey(int key) {
    if (key == Qt::Key_F6 || key == Qt::Key_F7 || key == Qt::Key_F8) {
        QWidget* f = focusWidget();
        if (f != m_title && f != m_body) return true;
        remember(f);
        QPushButton* b = m_keys.button(QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1));
        if (isActive(b)) b->click();
        return true;
    }
    return Screen::functionKey(key);
}

// The focus loss is only noted and still passed on. The two key cases return true, so the box
// itself never sees the key: Enter in the title moves on only when the length passes, and Tab in
// the body would otherwise type a tab character.
bool MailTextScreen::eventFilter(QObject* obj, QEvent* event) {
    if (event->type() == QEvent::FocusOut && (obj == m_title || obj == m_body)) {
        remember(static_cast<QWidget*>(obj));
    } else if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const int k = ke->key();
        if (obj == m_title && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
            if (gfunCheckByteLen(m_title->text(), 0, kMailTitleUnits))
                m_body->setFocus(Qt::TabFocusReason);
            else
                msgBox(tooLongMessage(kMailTitleUnits), vbOKOnly | vbCritical,
                       QStringLiteral("文字数エラー"));
            return true;
        }
        if (obj == m_body && k == Qt::Key_Tab) {
            // Not a Tab reason: the title box would select its whole text.
            m_title->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return Screen::eventFilter(obj, event);
}
