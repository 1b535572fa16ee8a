/*
 * Builds two small dialogs that answer through a global. Each constructor gives addChoices() its
 * buttons and the address of the global; a click stores that button's value there and leaves the
 * screen. Without a click nothing is stored here, so an opener has to preset the value.
 */
#include "mail/frmDMMenu_Sub.h"

#include "common/globals.h"
#include "common/widgets.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

struct Choice {
    const char* name;
    QString caption;
    qint32 answer;
};

// The click handlers keep target, so it must outlive the screen; both callers pass a global.
void addChoices(Screen* s, qint32* target, std::initializer_list<Choice> choices) {
    int x = 16;
    for (const Choice& c : choices) {
        auto* b = new CaptionButton(c.caption, s);
        b->setObjectName(QLatin1String(c.name));
        place(b, x, 56, 104, 52);
        QFont f = ownType(b);
        f.setBold(true);
        setType(b, f);
        if (qstrcmp(c.name, "cmdESC") == 0)
            b->setToolTip(QStringLiteral("キャンセルして元の画面に戻ります"));
        const qint32 answer = c.answer;
        // The answer is stored before leave(), so it is in place when the opener goes on.
        QObject::connect(b, &QPushButton::clicked, s, [s, target, answer] {
            s->focusHolder()->setFocus(Qt::OtherFocusReason);
            *target = answer;
            s->leave();
        });
        x += 112;
    }
    // Each button is 104 wide with a gap of 8: four bring x to 16 + 4 * 112 = 464 and the width to
    // 468.
    placeFixedSize(s, x + 4, 124);
    // No button holds the focus when the dialog shows.
    QObject::connect(s, &Screen::activated, s,
                     [s] { s->focusHolder()->setFocus(Qt::OtherFocusReason); });
}

}  // namespace

frmDMMenu_Sub::frmDMMenu_Sub() {
    setObjectName(screen);
    setWindowTitle(QStringLiteral("DM要・不要選択"));
    setChecksCanUnload(true);
    addChoices(this, &glDMFilter,
               {{"cmdF1", QStringLiteral("必要のみ"), 1},
                {"cmdF2", QStringLiteral("不要のみ"), 2},
                {"cmdF3", QStringLiteral("すべて"), 0},
                {"cmdESC", QStringLiteral("ｷｬﾝｾﾙ"), -1}});
}

// Keys other than Escape are reported as not handled without reaching Screen.
bool frmDMMenu_Sub::functionKey(int key) {
    return key == Qt::Key_Escape && Screen::functionKey(key);
}

frmMailer::frmMailer() {
    setObjectName(screen);
    setWindowTitle(QStringLiteral("メール送信方法"));
    setChecksCanUnload(true);
    placeLabel(this, QStringLiteral("Label1"), QRect(16, 16, 320, 28), Qt::AlignLeft,
               QStringLiteral("メールの送信方法を選択します。"));
    addChoices(this, &glDlgResult,
               {{"cmdF1", QStringLiteral("直接送信"), 1},
                {"cmdF2", QStringLiteral("メールソフトから\n送信"), 2},
                {"cmdESC", QStringLiteral("ｷｬﾝｾﾙ"), 0}});
}
