/*
 * Edits the middle-class names of one first-level class at a time in twenty boxes. miDai is the
 * class on show, 0 at first, and decides which class the boxes are saved to. Both ways of leaving
 * a class, lblDaiClick with another class and queryUnload, run checkShown and then saveShown
 * before going on, and a refusal by either keeps the names on show. A newly chosen class clears
 * the boxes, becomes miDai and then has its names loaded.
 */
#include "catalogue/frmBunrui.h"

#include "catalogue/middleclasses.h"
#include "common/typedlimit.h"
#include "common/basTidewell.h"
#include "common/commandrow.h"
#include "common/gridnavigator.h"
#include "common/helpers.h"
#include "common/lengthmessage.h"
#include "common/messages.h"
#include "common/widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Indexed by the class number 1 to 3, like m_dai; entry 0 is a filler.
const quint32 kClassColour[] = {0, 0xFFFF80, 0xFFFF00, 0xFFFF00};
}  // namespace

frmBunrui::frmBunrui() {
    setObjectName(QStringLiteral("frmBunrui"));
    setWindowTitle(QStringLiteral("分類登録"));
    setChecksCanUnload(true);
    placeFixedSize(this, 720, 340);
    gbCanUnload = false;

    const CommandRow keys(
        this, {.first = QRect(20, 20, 96, 44), .bold = false, .takesFocus = false, .labelGap = 0},
        {{"ESC", QStringLiteral("戻　　る")}});
    keys.onPress("ESC", [this] { leave(); });

    auto* over = new QPushButton(QStringLiteral("メ　ニ　ュ　ー　選　択"), this);
    over->setObjectName(QStringLiteral("Command1"));
    place(over, 20, 74, 680, 24);
    over->setEnabled(false);
    over->setFocusPolicy(Qt::NoFocus);

    static const char* const captions[] = {"", "分類１メニュー", "分類２メニュー",
                                           "来店動機・値引"};
    for (int n = 1; n <= 3; ++n) {
        auto* b = new LabelButton(this, controlName(QStringLiteral("lblDai"), n),
                                  controlName(QStringLiteral("lblDaiKubomi"), n),
                                  QString::fromUtf8(captions[n]));
        place(b, 20 + (n - 1) * 230, 102, 220, 36);
        b->setChosen(false, vbColor(kClassColour[n]));
        connect(b, &LabelButton::clicked, this, [this, n] { lblDaiClick(n); });
        m_dai[n] = b;
    }

    m_focus3 = new FocusHolder(this, [this] { focusHolder()->setFocus(); });
    m_focus3->setObjectName(QStringLiteral("PicFocus3"));
    QWidget* prev = m_focus3;
    for (int n = 1; n <= kMiddleClasses; ++n) {
        // Four columns of five, slots 1 to 5 down the first column.
        const int x = 20 + (n - 1) / 5 * 175;
        // Slot 7 falls in the second column, second row: x = 20 + 1 * 175 = 195 and y = 154 + 1 *
        // 34 = 188.
        const int y = 154 + (n - 1) % 5 * 34;
        auto* id = new QLabel(QString::number(n), this);
        id->setObjectName(controlName(QStringLiteral("lblID"), n));
        place(id, x, y, 26, 28);
        id->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* box = new QLineEdit(this);
        box->setObjectName(controlName(QStringLiteral("txtName"), n));
        place(box, x + 30, y, 136, 28);
        limitTypedChars(box, 14);
        box->setEnabled(false);
        setTabOrder(prev, box);
        prev = box;
        m_name[n] = box;
    }
    // Enter runs down each column and on to the next; the arrows wrap within columns and rows.
    auto* grid =
        new GridNavigator(this, {.enterByColumns = true, .enterWraps = true, .upDownWraps = true});
    for (int c = 0; c < 4; ++c) {
        QVector<QWidget*> column;
        for (int n = 5 * c + 1; n <= 5 * c + 5; ++n) column << m_name[n];
        // The grid counts rows from 0 and the slots count from 1, so row 2 of column 1 is slot 5 +
        // 2 + 1 = 8.
        grid->addColumn(column, [this, c](int row) {
            if (gfunCheckByteLen(m_name[5 * c + row + 1]->text(), 0, kMiddleClassNameUnits))
                return true;
            lengthError();
            return false;
        });
    }
    m_focus2 = new FocusHolder(this, [this] { m_name[1]->setFocus(); });
    m_focus2->setObjectName(QStringLiteral("PicFocus2"));
    // Box 1 cannot take the focus while it is disabled, so this holder, last in the tab order,
    // stays off until a class is chosen. From then on Tab runs from the last box back to the
    // first.
    m_focus2->setEnabled(false);
    setTabOrder(prev, m_focus2);
}

void frmBunrui::lengthError() {
    msgBox(tooLongMessage(kMiddleClassNameUnits), vbOKOnly | vbCritical,
           QStringLiteral("文字数エラー"));
}

bool frmBunrui::checkShown() {
    MiddleClassNames names;
    for (int n = 1; n <= kMiddleClasses; ++n) names[n] = m_name[n]->text();
    // The result is a slot number, so 0 can stand for "all names fit".
    if (const int bad = firstTooLongName(names)) {
        lengthError();
        m_name[bad]->setFocus();
        return false;
    }
    return true;
}

// Writes the boxes under miDai, so it must run before miDai changes. False means the save itself
// failed; slots that were kept instead of deleted are reported and still count as saved.
bool frmBunrui::saveShown() {
    MiddleClassNames names;
    for (int n = 1; n <= kMiddleClasses; ++n) names[n] = m_name[n]->text();
    QStringList kept;
    if (!guardedSave([&] { kept = saveMiddleClassNames(*gcnDB, qint16(miDai), names); }))
        return false;
    if (!kept.isEmpty())
        msgBox(keptSlotsMessage(kept), vbOKOnly | vbCritical, QStringLiteral("削除不可"));
    return true;
}

void frmBunrui::lblDaiClick(int n) {
    guarded([&] {
        // A click on the class already on show takes the else branch and returns just below, so
        // typed names are neither saved nor reloaded.
        if (miDai != 0 && n != miDai) {
            if (!checkShown() || !saveShown()) return;
        } else {
            m_focus2->setEnabled(true);
        }
        if (n == miDai) return;
        for (int k = 1; k <= kMiddleClasses; ++k) m_name[k]->clear();
        miDai = n;
        for (int k = 1; k <= kMiddleClasses; ++k) m_name[k]->setEnabled(true);
        m_name[1]->setFocus();
        for (int k = 1; k <= 3; ++k) m_dai[k]->setChosen(k == n, vbColor(kClassColour[k]));
        const MiddleClassNames names = loadMiddleClassNames(*gcnDB, qint16(n));
        for (int k = 1; k <= kMiddleClasses; ++k) m_name[k]->setText(names[k]);
    });
}

// closes turns true in the last step alone, so a failed check or save keeps the screen open. With
// no class chosen there is nothing to write.
bool frmBunrui::queryUnload() {
    bool closes = false;
    guarded([&] {
        if (miDai != 0) {
            if (!checkShown() || !saveShown()) return;
        }
        closes = true;
    });
    return closes;
}
