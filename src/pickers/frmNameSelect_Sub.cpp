#include "pickers/frmNameSelect_Sub.h"

#include "common/globals.h"
#include "common/widgets.h"

#include <QLabel>

frmNameSelect_Sub::frmNameSelect_Sub() {
    setObjectName(screen);
    setWindowTitle(QStringLiteral("新規会員番号"));
    setFixedSize(330, 130);
    auto* question = new QLabel(QStringLiteral("会員番号を選択します。"), this);
    question->setObjectName(QStringLiteral("Label1"));
    question->setGeometry(16, 16, 300, 28);
    struct Key {
        const char* name;
        QString caption;
        int result;
    };
    int x = 16;
    for (const Key& k :
         {Key{"cmdF1", QStringLiteral("空番号"), 1}, Key{"cmdF2", QStringLiteral("末尾"), 2},
          Key{"cmdESC", QStringLiteral("ｷｬﾝｾﾙ"), 0}}) {
        QPushButton* b =
            functionButton(this, QLatin1String(k.name), k.caption, QRect(x, 60, 92, 48));
        // The focus stays on the holder, so Enter and the space bar press no button.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, r = k.result] { answer(r); });
        x += 102;
    }
    connect(this, &Screen::activated, this,
            [this] { focusHolder()->setFocus(Qt::OtherFocusReason); });
}

bool frmNameSelect_Sub::functionKey(int key) {
    if (key != Qt::Key_Escape) return false;
    answer(0);
    return true;
}

void frmNameSelect_Sub::answer(int result) {
    glDlgResult = result;
    unload();
}
