/*
 * Lets the user pick one of two sexes and files it as a condition line. choose() keeps the number
 * in miSex and marks its label; decide() turns the number into the line through sexLine().
 */
#include "search/frmSex.h"

#include "common/messages.h"
#include "common/widgets.h"
#include "search/conditiontexts.h"

frmSex::frmSex() : ConditionDialog(screen, QStringLiteral("性別"), QSize(420, 200)) {
    const QString captions[] = {{}, QStringLiteral("男性"), QStringLiteral("女性")};
    for (int i = 1; i <= 2; ++i) {
        lblSex[i] = choiceButton(controlName("lblSex", i), controlName("lblSexKubomi", i),
                                 captions[i], QRect(60 + (i - 1) * 160, 100, 140, 48));
        connect(lblSex[i], &LabelButton::clicked, this, [this, i] { choose(i); });
        onDoubleClick(lblSex[i], [this] { decide(); });
    }
}

void frmSex::choose(int sex) {
    miSex = sex;
    // Setting both labels anew keeps at most one marked.
    for (int i = 1; i <= 2; ++i) lblSex[i]->setChosen(i == sex, vbColor(0xFFFF00));
}

void frmSex::decide() {
    focusHolder()->setFocus();
    const ConditionLine c = sexLine(miSex);
    // With nothing chosen miSex is still 0; an empty line shows the message and leaves the dialog
    // open.
    if (c.line.isEmpty()) {
        msgBox(c.message, vbOKOnly | vbCritical);
        return;
    }
    file({c.line});
}
