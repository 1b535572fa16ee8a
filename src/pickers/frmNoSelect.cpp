/*
 * Collects a member number from the digit pad in a read-only box and shows the matching customer's
 * name beside it. Every change of txtNo runs showName(), so the name follows the digits without
 * Enter. enter() looks the number up and ends the entry, and confirm() hands it back in
 * glPickedUser. mbTyping links the steps: it tells whether the next digit continues the number or
 * replaces it.
 */
#include "pickers/frmNoSelect.h"

#include "common/vbformat.h"
#include "common/globals.h"
#include "common/messages.h"
#include "pickers/digitpad.h"
#include "pickers/memberlookup.h"
#include "pickers/pickerkeys.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kFree = QStringLiteral("該当無し（空き）");

QLineEdit* shownBox(QWidget* parent, const char* name, const QRect& geometry) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    place(box, geometry);
    // Filled only by the keys: the box never takes the focus nor typing.
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    QFont f = ownType(box);
    f.setPointSize(f.pointSize() + 4);
    setType(box, f);
    return box;
}
}  // namespace

frmNoSelect::frmNoSelect() {
    setObjectName(screen);
    setWindowTitle(QStringLiteral("会員No.検索"));
    placeFixedSize(this, 420, 470);
    setChecksCanUnload(true);
    m_keys = pickerKeyRow(this, {}, [this] { confirm(); });

    auto label = [this](const QString& text, const QRect& geometry) {
        auto* l = new QLabel(text, this);
        place(l, geometry);
        return l;
    };
    label(QStringLiteral("会員No."), QRect(12, 84, 80, 30));
    txtNo = shownBox(this, "txtNo", QRect(96, 80, 310, 34));
    label(QStringLiteral("お客様名"), QRect(12, 124, 80, 30));
    txtName = shownBox(this, "txtName", QRect(96, 120, 310, 34));
    connect(txtNo, &QLineEdit::textChanged, this, [this] { showName(); });

    m_pad = new DigitPad(this, {.enterKey = true, .key = QSize(64, 52)});
    placeAt(m_pad, 12, 170);
    connect(m_pad, &DigitPad::typed, this, [this](QChar digit) {
        // After enter() has settled on 12, pressing 5 gives 5, not 125.
        if (!mbTyping) {
            txtNo->clear();
            mbTyping = true;
        }
        txtNo->setText(txtNo->text() + digit);
    });
    connect(m_pad, &DigitPad::back, this, [this] {
        // Stepping back resumes the entry: from a settled 125 it leaves 12, and a following 3
        // makes 123.
        mbTyping = true;
        if (!txtNo->text().isEmpty()) txtNo->setText(txtNo->text().chopped(1));
    });
    connect(m_pad, &DigitPad::cleared, this, [this] {
        txtNo->clear();
        txtName->clear();
    });
    connect(m_pad, &DigitPad::enter, this, [this] { enter(); });

    auto* help = label(QStringLiteral("◎キーボード操作時\nBackSpace : 一文字戻る\nC : クリアする\n"
                                      "0～9 : 数字を入れる"),
                       QRect(230, 190, 180, 110));
    help->setObjectName(QStringLiteral("lblHelp"));
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    connect(this, &Screen::activated, this,
            [this] { focusHolder()->setFocus(Qt::OtherFocusReason); });
}

// A blank box shows no name; a number without a customer, or one that cannot be read as a member
// number, shows kFree.
void frmNoSelect::showName() {
    if (trimBlanks(txtNo->text()).isEmpty()) {
        txtName->clear();
        return;
    }
    const std::optional<qint32> id = typedMemberNumber(txtNo->text());
    const std::optional<QString> name = id ? memberName(*gcnDB, giTenpoCD, *id) : std::nullopt;
    txtName->setText(name ? *name : kFree);
}

void frmNoSelect::enter() {
    const std::optional<qint32> id = typedMemberNumber(txtNo->text());
    const std::optional<QString> name = id ? memberName(*gcnDB, giTenpoCD, *id) : std::nullopt;
    // Cleared whether or not a customer is found, so after the message too the next digit starts a
    // new number.
    mbTyping = false;
    if (!name) {
        msgBox(QStringLiteral("顧客が見つかりません"), vbOKOnly | vbCritical);
        return;
    }
    // Rewrites the number in plain decimal form. If that alters the text, showName() runs as well,
    // before the name is set here.
    txtNo->setText(QString::number(*id));
    txtName->setText(*name);
    m_keys.button("F1")->setFocus(Qt::OtherFocusReason);
}

// With no name shown, 決定 acts as Enter: the first press looks the number up and focuses F1, and a
// second one hands it back.
void frmNoSelect::confirm() {
    if (txtName->text().isEmpty()) {
        enter();
        return;
    }
    const std::optional<qint32> id = typedMemberNumber(txtNo->text());
    if (!id) {
        // More digits than a member number has: no customer can be handed back.
        msgBox(QStringLiteral("顧客が見つかりません"), vbOKOnly | vbCritical);
        return;
    }
    // 0 in glPickedUser means that nothing was picked, so it cannot be handed back as a number.
    if (*id == 0) {
        msgBox(QStringLiteral("顧客を選択してください"), vbOKOnly | vbCritical);
        return;
    }
    glPickedUser = *id;
    leave();
}
