/*
 * Takes a whole number from an on-screen pad or the keyboard, with a choice of 以上 or 以下, and files
 * it as a count condition. The mode read from giSuuMode on opening sets the title and, later, the
 * kind of line. Pad clicks and previewKey() end in the same key(), back() and clearAll(), so both
 * edit the read-only txtSuu by the same rules. decide() gives mode, digits and side to
 * countLine().
 */
#include "search/frmSuu.h"

#include "common/globals.h"
#include "common/messages.h"
#include "common/widgets.h"
#include "search/conditiontexts.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

// The mode is copied into m_mode, so a later change of the global doesn't affect this open dialog.
frmSuu::frmSuu()
    : ConditionDialog(screen, countTitle(giSuuMode), QSize(420, 440)), m_mode(giSuuMode) {
    txtSuu = new QLineEdit(this);
    txtSuu->setObjectName("txtSuu");
    place(txtSuu, 40, 84, 250, 36);
    txtSuu->setReadOnly(true);
    txtSuu->setFocusPolicy(Qt::NoFocus);
    txtSuu->setAlignment(Qt::AlignRight);

    auto button = [this](const QString& name, const QString& caption, int x, int y,
                         std::function<void()> act) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        place(b, x, y, 60, 48);
        // The pad stays out of the focus order; a focused button would answer the Space key.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, act = std::move(act)] {
            focusHolder()->setFocus();
            act();
        });
    };
    // Lays the digits out with 1 to 3 at the bottom. For 5, (5 - 1) % 3 = 1 gives x = 104 and (5 -
    // 1) / 3 = 1 gives y = 248; 9 lands at 168, 196.
    for (int d = 1; d <= 9; ++d)
        button(controlName("cmd" + QString::number(d)), QString::number(d), 40 + (d - 1) % 3 * 64,
               300 - (d - 1) / 3 * 52, [this, d] { key(QString::number(d)); });
    button("cmd0", "0", 40, 352, [this] { key("0"); });
    button("cmdBack", QStringLiteral("←"), 104, 352, [this] { back(); });
    button("cmdClear", "AC", 168, 352, [this] { clearAll(); });

    const QString captions[] = {{}, QStringLiteral("以上"), QStringLiteral("以下")};
    for (int i = 1; i <= 2; ++i) {
        lblMaxMin[i] = choiceButton(controlName("lblMaxMin", i), controlName("lblMaxMinKubomi", i),
                                    captions[i], QRect(300, 196 + (i - 1) * 60, 90, 48));
        connect(lblMaxMin[i], &LabelButton::clicked, this, [this, i] { chooseMaxMin(i); });
    }
}

bool frmSuu::previewKey(QKeyEvent* event) {
    const QString t = event->text();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Goes through the button, so Enter takes the same path as a click on F1.
        m_keys.button("F1")->click();
        return true;
    }
    if (event->key() == Qt::Key_Backspace) {
        back();
        return true;
    }
    if (t.size() == 1 && t[0] >= u'0' && t[0] <= u'9') {
        key(t);
        return true;
    }
    if (t == u"c" || t == u"C") {
        clearAll();
        return true;
    }
    // Other keys are reported as not handled here.
    return false;
}

void frmSuu::key(const QString& digit) {
    // A tenth digit is ignored. Nine digits reach 999999999, which still fits a 32-bit int;
    // leading zeros use up places too.
    if (txtSuu->text().size() < kMaxDigits) txtSuu->setText(txtSuu->text() + digit);
}

void frmSuu::back() {
    QString t = txtSuu->text();
    // On an empty text chop() does nothing, so no check is needed.
    t.chop(1);
    txtSuu->setText(t);
}

void frmSuu::clearAll() { txtSuu->clear(); }

void frmSuu::chooseMaxMin(int i) {
    // 1 is 以上 and 2 is 以下; 0, the start value, means no side is chosen.
    miMaxMin = i;
    for (int k = 1; k <= 2; ++k) lblMaxMin[k]->setChosen(k == i, vbColor(0xFFFF00));
}

void frmSuu::decide() {
    focusHolder()->setFocus();
    const ConditionLine c = countLine(m_mode, txtSuu->text(), miMaxMin);
    // A refusal keeps the dialog open with digits and side as they were.
    if (c.line.isEmpty()) {
        msgBox(c.message, vbOKOnly | vbCritical);
        return;
    }
    file({c.line});
}
