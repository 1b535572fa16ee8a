/*
 * Builds a small dialog with three buttons, each of which stores its number in glDlgResult and
 * then leaves, so the answer is in place before the screen closes.
 */
#include "entry/frmNebikiWariateSub.h"

#include "common/globals.h"

#include <QLabel>
#include <QPushButton>

frmNebikiWariateSub::frmNebikiWariateSub() {
    setObjectName(screen);
    setWindowTitle(QStringLiteral("分類選択"));
    setChecksCanUnload(true);
    placeFixedSize(this, 400, 130);

    auto* text = new QLabel(QStringLiteral("来店動機・値引の割当て先を選択します。"), this);
    text->setObjectName(QStringLiteral("Label1"));
    place(text, 16, 14, 368, 28);
    const struct {
        const char* name;
        QString caption;
        qint32 answer;
    } choices[] = {{"cmdF1", QStringLiteral("分類１"), 1},
                   {"cmdF2", QStringLiteral("分類２"), 2},
                   {"cmdESC", QStringLiteral("ｷｬﾝｾﾙ"), 0}};
    int x = 16;
    for (const auto& c : choices) {
        auto* b = new QPushButton(c.caption, this);
        b->setObjectName(QLatin1String(c.name));
        place(b, x, 60, 112, 48);
        // Keeps a dialog from taking the button for its Enter key.
        b->setAutoDefault(false);
        // Copied to be captured by value: choices and the loop's c are gone once the constructor
        // returns, before a click can come.
        const qint32 answer = c.answer;
        connect(b, &QPushButton::clicked, this, [this, answer] {
            glDlgResult = answer;
            leave();
        });
        x += 128;
    }
}

bool frmNebikiWariateSub::functionKey(int key) {
    Q_UNUSED(key)
    return false;
}
