/*
 * Shows one bill line's amount and tax beside two edit boxes and writes the corrected pair back.
 * The constructor fills both sides from the gtMeisai slot that giMeisaiIdx points at, eventFilter
 * steers keys between the boxes and the confirm button, and cmdGo_Click checks the text and stores
 * it. The bill line is changed only there, so cancelling leaves it as it was.
 */
#include "entry/frmTeisei.h"

#include "common/globals.h"
#include "common/messages.h"
#include "common/vbformat.h"
#include "common/widgets.h"
#include "common/inputmode.h"
#include "entry/billlines.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QLabel* boxedLabel(QWidget* parent, const QString& name, const QRect& r, Qt::Alignment a) {
    auto* l = new FigureLabel(parent);
    l->setObjectName(name);
    place(l, r);
    l->setAlignment(a | Qt::AlignVCenter);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return l;
}
QLabel* caption(QWidget* parent, const QString& text, const QRect& r) {
    auto* l = new QLabel(text, parent);
    place(l, r);
    l->setAlignment(Qt::AlignCenter);
    return l;
}
}  // namespace

frmTeisei::frmTeisei() {
    setObjectName(screen);
    setWindowTitle(QStringLiteral("金額訂正"));
    setChecksCanUnload(true);
    placeFixedSize(this, 520, 170);

    caption(this, QStringLiteral("項目名"), QRect(12, 10, 220, 20));
    caption(this, QStringLiteral("訂正前金額"), QRect(240, 10, 130, 20));
    caption(this, QStringLiteral("訂正前Ｔａｘ"), QRect(376, 10, 130, 20));
    lblKoumoku =
        boxedLabel(this, QStringLiteral("lblKoumoku"), QRect(12, 32, 220, 28), Qt::AlignLeft);
    lblKingaku =
        boxedLabel(this, QStringLiteral("lblKingaku"), QRect(240, 32, 130, 28), Qt::AlignRight);
    lblTax = boxedLabel(this, QStringLiteral("lblTax"), QRect(376, 32, 130, 28), Qt::AlignRight);
    caption(this, QStringLiteral("訂正後"), QRect(12, 72, 220, 28));
    auto box = [this](const QString& name, int x) {
        auto* b = new QLineEdit(this);
        b->setObjectName(name);
        place(b, x, 72, 130, 28);
        b->setAlignment(Qt::AlignRight);
        setInputMode(b, InputMode::Digits);
        // Routes the box's events through eventFilter, which handles the keys before the box sees
        // them.
        b->installEventFilter(this);
        return b;
    };
    txtKingaku = box(QStringLiteral("txtKingaku"), 240);
    txtTax = box(QStringLiteral("txtTax"), 376);
    cmdGo = new QPushButton(QStringLiteral("確    認"), this);
    cmdGo->setObjectName(QStringLiteral("cmdGo"));
    place(cmdGo, 240, 120, 130, 36);
    cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    place(cmdCancel, 376, 120, 130, 36);
    for (QPushButton* b : {cmdGo, cmdCancel}) b->setAutoDefault(false);
    connect(cmdGo, &QPushButton::clicked, this, [this] { cmdGo_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { leave(); });

    const typMeisai& l = gtMeisai.at(giMeisaiIdx);
    lblKoumoku->setText(l.Name);
    lblKingaku->setText(formatYen(l.Kingaku));
    txtKingaku->setText(formatYen(l.Kingaku));
    lblTax->setText(formatYen(l.Tax));
    txtTax->setText(formatYen(l.Tax));
    setTabOrder(txtKingaku, txtTax);
    setTabOrder(txtTax, cmdGo);
    setTabOrder(cmdGo, cmdCancel);
    txtKingaku->setFocus();
}

bool frmTeisei::functionKey(int key) {
    Q_UNUSED(key)
    return false;
}

// True means the key is used up and the box never gets it; false lets the box handle it.
bool frmTeisei::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == txtKingaku || watched == txtTax) && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const bool price = watched == txtKingaku;
        switch (ke->key()) {
        // Enter goes one step on, from the amount to the tax and from the tax to the confirm
        // button; in the boxes it doesn't confirm by itself.
        case Qt::Key_Return:
        case Qt::Key_Enter:
            (price ? static_cast<QWidget*>(txtTax) : cmdGo)->setFocus();
            return true;
        // The cast gives both branches one type, since a line edit and a button share no pointer
        // type the compiler would pick.
        case Qt::Key_Down: (price ? static_cast<QWidget*>(txtTax) : cmdGo)->setFocus(); return true;
        case Qt::Key_Up:
            // In the amount box, Up has nowhere to go and is left to the box itself.
            if (!price) txtKingaku->setFocus();
            return !price;
        default: break;
        }
        // Printable characters other than digits, '.' and '-' are dropped. Backspace and the Ctrl
        // shortcuts carry control characters or no text, so they still work.
        const QString t = ke->text();
        if (t.size() == 1 && t[0].isPrint() &&
            !(t[0].isDigit() || t[0] == QLatin1Char('.') || t[0] == QLatin1Char('-')))
            return true;
    } else if ((watched == txtKingaku || watched == txtTax) &&
               event->type() == QEvent::InputMethod) {
        // Text from an input method arrives as its own kind of event, so it would slip past the
        // test above and is dropped here.
        return true;
    }
    return Screen::eventFilter(watched, event);
}

void frmTeisei::cmdGo_Click() {
    const QString rangeLine = QStringLiteral("\r\n-99999999～999999999以内で入力してください。");
    // A blank box counts as 0 and shows it.
    if (trimBlanks(txtKingaku->text()).isEmpty()) txtKingaku->setText(QStringLiteral("0"));
    const std::optional<qint32> price = correctedAmount(txtKingaku->text());
    if (!price) {
        msgBox(QStringLiteral("金額が正しくありません。") + rangeLine, vbOKOnly | vbCritical,
               QStringLiteral("入力値エラー"));
        txtKingaku->setFocus();
        return;
    }
    if (trimBlanks(txtTax->text()).isEmpty()) txtTax->setText(QStringLiteral("0"));
    // The price is already accepted here but not stored yet, so a refused tax leaves the whole
    // line unchanged.
    const std::optional<qint32> tax = correctedAmount(txtTax->text());
    if (!tax) {
        msgBox(QStringLiteral("消費税が正しくありません。") + rangeLine, vbOKOnly | vbCritical,
               QStringLiteral("入力値エラー"));
        txtTax->setFocus();
        return;
    }
    typMeisai& l = gtMeisai.at(giMeisaiIdx);
    l.Kingaku = *price;
    l.Tax = *tax;
    leave();
}
