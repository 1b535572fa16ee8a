/*
 * Offers three mail choices and a text box that opens only for the first, あり. A click runs
 * choose(), which keeps the number in miMail and opens or shuts the box; decide() has mailLine()
 * build the condition line from the number and the text, then files it. Number 0 means nothing is
 * chosen yet, so slot 0 of lblMail stays null.
 */
#include "search/frmMailSelect.h"

#include "common/inputmode.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/widgets.h"
#include "search/conditiontexts.h"

#include <QLineEdit>
#include <QPushButton>

frmMailSelect::frmMailSelect()
    : ConditionDialog(screen, QStringLiteral("メールアドレス"), QSize(540, 260)) {
    const QString captions[] = {
        {}, QStringLiteral("あり"), QStringLiteral("なし"), QStringLiteral("送信不能")};
    for (int i = 1; i <= 3; ++i) {
        lblMail[i] = choiceButton(controlName("lblMail", i), controlName("lblMailKubomi", i),
                                  captions[i], QRect(40 + (i - 1) * 160, 96, 140, 48));
        connect(lblMail[i], &LabelButton::clicked, this, [this, i] { choose(i); });
        onDoubleClick(lblMail[i], [this] { decide(); });
    }
    txtAdd = new QLineEdit(this);
    txtAdd->setObjectName("txtAdd");
    place(txtAdd, 40, 170, 460, 30);
    setInputMode(txtAdd, InputMode::Locked);
    txtAdd->setEnabled(false);
    setBackColour(txtAdd, 0xE0E0E0);
    // Enter goes on to 決定, so a second Enter presses it.
    connect(txtAdd, &QLineEdit::returnPressed, this, [this] { m_keys.button("F1")->setFocus(); });
}

void frmMailSelect::choose(int choice) {
    miMail = choice;
    for (int i = 1; i <= 3; ++i) lblMail[i]->setChosen(i == choice, vbColor(0xFFFF00));
    const bool text = choice == 1;
    // なし and 送信不能 drop what was typed, so decide() can't hand mailLine() a text left over from あり.
    if (!text) txtAdd->clear();
    // Has to come before the setFocus() below, because a disabled box doesn't take the focus.
    txtAdd->setEnabled(text);
    setBackColour(txtAdd, text ? 0xFFFFFF : 0xE0E0E0);
    if (text) txtAdd->setFocus();
}

void frmMailSelect::decide() {
    focusHolder()->setFocus();
    const ConditionLine c = mailLine(miMail, txtAdd->text());
    // An empty line means refused: c.message says why, and the dialog stays open with its choice
    // kept.
    if (c.line.isEmpty()) {
        msgBox(c.message, vbOKOnly | vbCritical);
        if (miMail == 1) txtAdd->setFocus();
        return;
    }
    file({c.line});
}
