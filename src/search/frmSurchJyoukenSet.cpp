/*
 * Stores the search held in gaSavedPasses under a typed title in the slot the user clicks. The
 * global must be filled before the dialog is created, because the constructor already describes it
 * in rtxText, and store() reads it again when writing. store() checks slot, title length and blank
 * title in that order, and closes the dialog only after a successful write.
 */
#include "search/frmSurchJyoukenSet.h"

#include "common/globals.h"
#include "common/helpers.h"
#include "common/lengthmessage.h"
#include "common/messages.h"
#include "common/widgets.h"
#include "pickers/pickerkeys.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

frmSurchJyoukenSet::frmSurchJyoukenSet()
    : SavedSearchList(screen, QStringLiteral("検索条件保存"), true) {
    m_keys = pickerKeyRow(
        this, {.f1 = QStringLiteral("登　　録")}, [this] { store(); }, [this] { leave(); });
    placeLabel(this, "lblTitle", QRect(20, 380, 140, 26), Qt::AlignLeft,
               QStringLiteral("検索条件タイトル"));
    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName("txtTitle");
    place(txtTitle, 160, 380, 440, 28);
    // Enter checks the length early and moves on to F1 only if the title fits; otherwise the focus
    // stays here. store() checks again, since F1 can be pressed without Enter.
    connect(txtTitle, &QLineEdit::returnPressed, this, [this] {
        if (gfunCheckByteLen(txtTitle->text(), 0, 40))
            m_keys.button("F1")->setFocus();
        else
            msgBox(tooLongMessage(40), vbOKOnly | vbCritical, QStringLiteral("文字数エラー"));
    });
    rtxText->setPlainText(savedSearchDescription(gaSavedPasses));
    paint();
}

void frmSurchJyoukenSet::rowClicked(int slot) {
    // Only remembers the slot; nothing is written before store().
    m_chosen = slot;
    txtTitle->setFocus();
    paint();
}

void frmSurchJyoukenSet::store() {
    if (m_chosen == 0) {
        msgBox(QStringLiteral("登録場所を選択してください"), vbOKOnly | vbCritical);
        return;
    }
    const QString title = txtTitle->text();
    if (!gfunCheckByteLen(title, 0, 40)) {
        msgBox(tooLongMessage(40, QStringLiteral("タイトル")), vbOKOnly | vbCritical,
               QStringLiteral("文字数エラー"));
        txtTitle->setFocus();
        return;
    }
    // A title of spaces trims to nothing and is refused. The trimming serves this test alone: a
    // title such as " A " is passed on with its spaces.
    if (title.trimmed().isEmpty()) {
        msgBox(QStringLiteral("検索条件タイトルは必須です。"), vbOKOnly | vbCritical,
               QStringLiteral("入力値エラー"));
        txtTitle->setFocus();
        return;
    }
    // All the search's rows or none; a refused write keeps the dialog open.
    if (!guardedSave([&] { storeSavedSearch(*gcnDB, m_chosen, title, gaSavedPasses); })) return;
    leave();
}
