/*
 * Takes a from and a to number of days, which cycleLine() turns into one condition line for
 * decide() to file; Return leads from the first box to the second and from there into decide().
 */
#include "search/frmCycle.h"

#include "common/inputmode.h"
#include "common/messages.h"
#include "search/conditiontexts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

frmCycle::frmCycle() : ConditionDialog(screen, QStringLiteral("来店ｻｲｸﾙ"), QSize(460, 200)) {
    auto label = [this](const QString& text, const QRect& r) {
        auto* l = new QLabel(text, this);
        place(l, r);
    };
    label(QStringLiteral("来店サイクル"), QRect(20, 100, 100, 30));
    auto box = [this](const char* name, int x) {
        auto* b = new QLineEdit(this);
        b->setObjectName(name);
        place(b, x, 100, 90, 30);
        b->setMaxLength(3);
        setInputMode(b, InputMode::Digits);
        // Digits and "." only.
        b->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), b));
        return b;
    };
    txtFrom = box("txtFrom", 124);
    label(QStringLiteral("～"), QRect(220, 100, 30, 30));
    txtTo = box("txtTo", 250);
    label(QStringLiteral("日"), QRect(346, 100, 30, 30));
    connect(txtFrom, &QLineEdit::returnPressed, txtTo, [this] { txtTo->setFocus(); });
    connect(txtTo, &QLineEdit::returnPressed, this, [this] { decide(); });
}

// The range is judged by cycleLine() alone: an empty line means it was refused, so the message is
// shown and file() is not reached, with both texts left as typed for correction.
void frmCycle::decide() {
    focusHolder()->setFocus();
    const ConditionLine c = cycleLine(txtFrom->text(), txtTo->text());
    if (c.line.isEmpty()) {
        msgBox(c.message, vbOKOnly | vbCritical);
        return;
    }
    file({c.line});
}
