/*
 * Shows a question above three buttons in a row, each of which stores its own number in
 * glDlgResult.
 */
#include "pickers/frmNameSelect_Sub.h"

#include "common/globals.h"

#include <QLabel>

frmNameSelect_Sub::frmNameSelect_Sub()
    : ChoiceDialog(screen, QStringLiteral("新規会員番号"), QSize(330, 130)) {
    auto* question = new QLabel(QStringLiteral("会員番号を選択します。"), this);
    question->setObjectName(QStringLiteral("Label1"));
    place(question, 16, 16, 300, 28);
    struct Key {
        const char* name;
        QString caption;
        int result;
    };
    int x = 16;
    for (const Key& k :
         {Key{"cmdF1", QStringLiteral("空番号"), 1}, Key{"cmdF2", QStringLiteral("末尾"), 2},
          Key{"cmdESC", QStringLiteral("ｷｬﾝｾﾙ"), 0}}) {
        addChoice(k.name, k.caption, QRect(x, 60, 92, 48), [r = k.result] { glDlgResult = r; });
        // The left edges are 16, 118 and 220: buttons 92 wide with gaps of 10, the last ending at
        // 312 of 330.
        x += 102;
    }
}
