/*
 * Edits the shop's mail texts in memory and writes the whole list at once. The screen has two
 * states: with m_current at 0 the list is active and ESC saves, while an open slot enables F3 and
 * blocks ESC. rowClicked enters the second state, and F1, F3 and F4 return from it through
 * leaveSlot.
 */
#include "mail/frmMail.h"

#include "common/basTidewell.h"
#include "common/lengthmessage.h"
#include "common/messages.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

frmMail::frmMail()
    : MailTextScreen(screen, QStringLiteral("メール文面登録"),
                     {{"ESC", QStringLiteral("登録して戻　　る")},
                      {"F1", QStringLiteral("決　　定")},
                      {"F2"},
                      {"F3", QStringLiteral("削　　除")},
                      {"F4", QStringLiteral("登録せず戻　　る")},
                      {"F5"},
                      {"F6", QStringLiteral("お客様名")},
                      {"F7", QStringLiteral("店　名")},
                      {"F8", QStringLiteral("担当者名")}}) {
    setHidesMenu(true);
    m_keys.button("F3")->setEnabled(false);

    connect(m_keys.button("F1"), &QPushButton::clicked, this, [this] {
        if (!checkBoxes(QStringLiteral("タイトルの") + tooLongMessage(kMailTitleUnits))) return;
        takeBoxes();
        leaveSlot();
    });
    connect(m_keys.button("F3"), &QPushButton::clicked, this, [this] {
        if (msgBox(QStringLiteral("文面を削除します。よろしいですか？"), vbYesNo | vbQuestion,
                   QStringLiteral("削除確認")) != vbYes)
            return;
        // Only the slot in memory is emptied; the table follows when ESC saves the list.
        m_slots[m_current].title.clear();
        m_slots[m_current].text.clear();
        leaveSlot();
    });
    connect(m_keys.button("F4"), &QPushButton::clicked, this, [this] {
        // With a slot open F4 drops what the boxes hold, since takeBoxes is not called, and
        // returns to the list; from the list it leaves without writing.
        if (m_current != 0) {
            leaveSlot();
            return;
        }
        focusHolder()->setFocus();
        leave();
    });
    connect(m_keys.button("ESC"), &QPushButton::clicked, this, [this] {
        if (m_current != 0) return;
        focusHolder()->setFocus();
        // The whole list in one transaction: a refused write keeps the screen open with it.
        if (!guardedSave([&] { saveMailSlots(*gcnDB, m_slots); })) return;
        m_slots = loadMailSlots(*gcnDB);
        leave();
    });
}

void frmMail::rowClicked(int slot) {
    // An open slot has to be closed with F1, F3 or F4 before another row can open.
    if (m_current != 0) return;
    openSlot(slot);
    m_keys.button("F3")->setEnabled(true);
    m_keys.button("ESC")->setEnabled(false);
    setListActive(false);
}

void frmMail::leaveSlot() {
    closeBoxes();
    m_current = 0;
    mprcDispList();
    setListActive(true);
    m_keys.button("F3")->setEnabled(false);
    m_keys.button("ESC")->setEnabled(true);
    focusHolder()->setFocus();
}
