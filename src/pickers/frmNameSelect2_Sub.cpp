/*
 * Builds three answer buttons in a row with a cancel button below the last, and writes the pressed
 * button's digit into a label of the screen that gfrmCaller points to at that moment.
 */
#include "pickers/frmNameSelect2_Sub.h"

#include "common/basTidewell.h"
#include "common/widgets.h"
#include "pickers/contracts.h"

#include <QPushButton>

namespace {
constexpr int kLeft = 16;
constexpr int kPitch = 140;
constexpr QSize kChoice(128, 88);
}  // namespace

frmNameSelect2_Sub::frmNameSelect2_Sub()
    : ChoiceDialog(screen, QStringLiteral("来店・履歴・詳細　選択"),
                   QSize(kLeft * 2 + 2 * kPitch + kChoice.width(), 172)) {
    struct Choice {
        const char* name;
        QString caption;
        const char* answer;
    };
    // The left edges come out at 16, 156 and 296; the dialog's width of 32 + 280 + 128 = 440
    // leaves the same margin of 16 on the right.
    int x = kLeft;
    for (const Choice& c : {Choice{"cmdF1", QStringLiteral("来　　店"), "1"},
                            Choice{"cmdF2", QStringLiteral("履歴表示"), "2"},
                            Choice{"cmdF3", QStringLiteral("詳細表示"), "3"}}) {
        addChoice(c.name, c.caption, QRect(QPoint(x, 16), kChoice), [a = c.answer] {
            setControlText(gfrmCaller, VisitChoiceOpener::lblNameSelect2_Sub,
                           QString::fromLatin1(a));
        });
        x += kPitch;
    }
    // Under the third choice.
    addChoice("cmdESC", QStringLiteral("ｷｬﾝｾﾙ"),
              QRect(kLeft + 2 * kPitch, 116, kChoice.width(), 40), [] {});
    cmdF2 = findChild<QPushButton*>(QStringLiteral("cmdF2"));
}

void frmNameSelect2_Sub::setHistoryActive(bool active) { cmdF2->setEnabled(active); }
