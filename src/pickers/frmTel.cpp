/*
 * Collects a telephone number and the fields to search it in, and turns them into one search
 * condition. The digit pad writes into the box by itself, so the code here handles the field
 * buttons and confirm(), which either shows why the input was refused or files the line and
 * closes.
 */
#include "pickers/frmTel.h"

#include "common/globals.h"
#include "common/messages.h"
#include "common/screenhelpers.h"
#include "common/widgets.h"
#include "pickers/conditionlines.h"
#include "pickers/digitpad.h"
#include "pickers/pickerkeys.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmTel::frmTel() {
    setObjectName(screen);
    setWindowTitle(QStringLiteral("電話番号"));
    placeFixedSize(this, 420, 480);
    setChecksCanUnload(true);
    // Nothing is handed over: the search sees the gbRefresh it left, and takes it as cancelled.
    m_keys = pickerKeyRow(
        this, {}, [this] { confirm(); }, [this] { leave(); });

    auto label = [this](const QString& text, const QRect& geometry) {
        auto* l = new QLabel(text, this);
        place(l, geometry);
        return l;
    };
    label(QStringLiteral("電話番号"), QRect(12, 84, 80, 30));
    txtTel = new QLineEdit(this);
    txtTel->setObjectName(QStringLiteral("txtTel"));
    place(txtTel, 96, 80, 310, 34);
    // Filled only by the keys.
    txtTel->setReadOnly(true);
    // The box needs no focus, because the pad is given it as its target below.
    txtTel->setFocusPolicy(Qt::NoFocus);
    QFont big = ownType(txtTel);
    big.setPointSize(big.pointSize() + 4);
    setType(txtTel, big);

    label(QStringLiteral("検索対象"), QRect(12, 128, 80, 30));
    // The blank first entry lets the button number 1 to 3 serve as the index here and in
    // lblSearch, whose slot 0 stays null.
    const QString names[] = {QString(), QStringLiteral("TEL1"), QStringLiteral("TEL2"),
                             QStringLiteral("携帯")};
    for (int n = 1; n <= 3; ++n) {
        auto* b = new LabelButton(this, controlName(QStringLiteral("lblSearch"), n),
                                  controlName(QStringLiteral("lblSearchBak"), n), names[n]);
        // A step of 104 with a width of 96 leaves gaps of 8: the buttons start at 96, 200 and 304.
        place(b, 96 + (n - 1) * 104, 124, 96, 34);
        b->setCursor(Qt::PointingHandCursor);
        b->setChosen(true);
        // Each button toggles independently, so all three can be off when confirm() reads them.
        connect(b, &LabelButton::clicked, this, [b] { b->setChosen(!b->isChosen()); });
        lblSearch[n] = b;
    }

    auto* pad = new DigitPad(this, {.signKeys = true, .box = txtTel, .key = QSize(64, 52)});
    placeAt(pad, 96, 176);

    connect(this, &Screen::activated, this,
            [this] { focusHolder()->setFocus(Qt::OtherFocusReason); });
}

void frmTel::confirm() {
    const ConditionLine c =
        telephoneLine(txtTel->text(), {lblSearch[1]->isChosen(), lblSearch[2]->isChosen(),
                                       lblSearch[3]->isChosen()});
    // An empty line is the sign of refusal; the screen then stays open with the number and choices
    // kept.
    if (c.line.isEmpty()) {
        msgBox(c.message, vbOKOnly | vbCritical);
        return;
    }
    gprcSetJyouken(c.line, gsCondition);
    gbRefresh = true;
    leave();
}
