/*
 * Offers the stored mail texts for one sending and hands the adjusted title and body over in two
 * globals. A clicked row fills the boxes, F1 passes them on, and ESC leaves after a confirmation
 * without touching the globals.
 */
#include "mail/frmMailBunSelect.h"

#include "common/lengthmessage.h"
#include "common/messages.h"

#include <QLineEdit>
#include <QPushButton>

frmMailBunSelect::frmMailBunSelect()
    : MailTextScreen(screen, QStringLiteral("メール文面選択"),
                     {{"ESC", QStringLiteral("戻　　る")},
                      {"F1", QStringLiteral("決　　定")},
                      {"F2"},
                      {"F3"},
                      {"F4"},
                      {"F5"},
                      {"F6", QStringLiteral("お客様名")},
                      {"F7", QStringLiteral("店　名")},
                      {"F8", QStringLiteral("担当者名")}}) {
    connect(m_keys.button("F1"), &QPushButton::clicked, this, [this] {
        if (!checkBoxes(QStringLiteral("タイトルの") + tooLongMessage(kMailTitleUnits))) return;
        // Until a row has been opened there is no text to hand over, so the screen stays.
        if (m_current == 0) return;
        gsMailTitle = m_title->text();
        gsMailText = bodyText();
        focusHolder()->setFocus();
        leave();
    });
    connect(m_keys.button("ESC"), &QPushButton::clicked, this, [this] {
        if (msgBox(QStringLiteral("メール送信をキャンセルします。よろしいですか？"), vbYesNo,
                   QStringLiteral("メール送信キャンセル")) != vbYes)
            return;
        focusHolder()->setFocus();
        leave();
    });
}

void frmMailBunSelect::rowClicked(int slot) {
    // The text being left is checked and taken before openSlot turns to the other slot; a refused
    // one keeps its slot open.
    if (!checkBoxes(QStringLiteral("入力文字が長すぎます。"))) return;
    takeBoxes();
    openSlot(slot);
}
