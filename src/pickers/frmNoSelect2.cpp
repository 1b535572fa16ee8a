/*
 * Runs a two-sided number entry as a small state machine on m_side: digits go into the active
 * side's number box, each change of that text refreshes the name beside it, and enter() looks the
 * number up and hands on to the other side or to confirm(). enter(), choose() and confirm() call
 * one another, and m_side going to None in between is what ends the recursion. Confirming files
 * the result in the shared search condition, sets gbRefresh and closes the screen.
 */
#include "pickers/frmNoSelect2.h"

#include "common/vbformat.h"
#include "common/globals.h"
#include "common/messages.h"
#include "common/screenhelpers.h"
#include "common/widgets.h"
#include "pickers/conditionlines.h"
#include "pickers/digitpad.h"
#include "pickers/memberlookup.h"
#include "pickers/pickerkeys.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {
QLineEdit* shownBox(QWidget* parent, const char* name, const QRect& geometry) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    place(box, geometry);
    // Filled only by the keys and the look-up; a click on it chooses its side.
    box->setReadOnly(true);
    // The read-only box must still take focus by click, since eventFilter() learns from FocusIn
    // which side was picked.
    box->setFocusPolicy(Qt::StrongFocus);
    QFont f = ownType(box);
    f.setPointSize(f.pointSize() + 4);
    setType(box, f);
    return box;
}

// The colour has red in its low byte, so 0x0000FF is red, not blue.
void setBackground(QLineEdit* box, quint32 bgr) {
    QPalette p = box->palette();
    p.setColor(QPalette::Base, vbColor(bgr));
    box->setPalette(p);
}
}  // namespace

frmNoSelect2::frmNoSelect2() {
    setObjectName(screen);
    setWindowTitle(QStringLiteral("会員No.検索"));
    placeFixedSize(this, 560, 520);
    setChecksCanUnload(true);
    m_keys = pickerKeyRow(this, {}, [this] { confirm(); });

    auto label = [this](const char* name, const QString& text, const QRect& geometry) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        place(l, geometry);
        return l;
    };
    label("Label10", QStringLiteral("会員No."), QRect(12, 88, 80, 30));
    label("Label11", QStringLiteral("お客様名"), QRect(12, 128, 80, 30));
    txtNo = shownBox(this, "txtNo", QRect(96, 84, 210, 34));
    txtName = shownBox(this, "txtName", QRect(96, 124, 210, 34));
    label("Label7", QStringLiteral("～"), QRect(312, 88, 20, 30));
    txtNo2 = shownBox(this, "txtNo2", QRect(336, 84, 210, 34));
    txtName2 = shownBox(this, "txtName2", QRect(336, 124, 210, 34));
    for (QLineEdit* box : {txtNo, txtName, txtNo2, txtName2}) box->installEventFilter(this);
    for (Side side : {From, To}) {
        // The names follow every change of the numbers, shown side or not.
        connect(number(side), &QLineEdit::textChanged, this, [this, side](const QString& digits) {
            name(side)->setText(memberNameShown(*gcnDB, giTenpoCD, digits));
        });
    }

    auto* pad = new DigitPad(this, {.enterKey = true, .key = QSize(64, 52)});
    placeAt(pad, 336, 176);
    connect(pad, &DigitPad::typed, this, [this](QChar digit) {
        if (m_side == None) return;
        QLineEdit* box = number(m_side);
        // The first digit after a side becomes active replaces the old number and later ones
        // append: with 12 in the box, keying 3 and 4 gives 3, then 34.
        if (!m_typed) {
            box->clear();
            m_typed = true;
        }
        box->setText(box->text() + digit);
    });
    connect(pad, &DigitPad::back, this, [this] {
        if (m_side == None) return;
        // Back counts as typing, so the next digit continues what is left: 123, back, 4 gives 124
        // instead of 4.
        m_typed = true;
        QLineEdit* box = number(m_side);
        if (!box->text().isEmpty()) box->setText(box->text().chopped(1));
    });
    connect(pad, &DigitPad::cleared, this, [this] {
        if (m_side != None) number(m_side)->clear();
    });
    connect(pad, &DigitPad::enter, this, [this] { enter(); });

    auto* help = label("Label6",
                       QStringLiteral("◎キーボード操作時\nBackSpace : 一文字戻る\nC : クリアする\n"
                                      "0～9 : 数字を入れる"),
                       QRect(12, 190, 200, 110));
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Has to come after both number boxes are made, because setActive() recolours them.
    setActive(From);
    connect(this, &Screen::activated, this,
            [this] { focusHolder()->setFocus(Qt::OtherFocusReason); });
}

bool frmNoSelect2::eventFilter(QObject* obj, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // The boxes never keep the focus: entering one chooses its side.
        // After the click that gave the focus is over: choosing may confirm and close.
        const Side side = obj == txtNo || obj == txtName ? From : To;
        QMetaObject::invokeMethod(
            this,
            [this, side] {
                focusHolder()->setFocus(Qt::OtherFocusReason);
                choose(side);
            },
            Qt::QueuedConnection);
        return false;
    }
    return Screen::eventFilter(obj, event);
}

void frmNoSelect2::setActive(Side side) {
    m_side = side;
    m_typed = false;
    setBackground(txtNo, side == From ? 0x0000FF : 0xFFFFFF);
    setBackground(txtNo2, side == To ? 0x0000FF : 0xFFFFFF);
}

// Choosing the side that is already active skips enter() and just resets m_typed, so the next
// digit starts the number anew.
void frmNoSelect2::choose(Side side) {
    const Side other = side == From ? To : From;
    if (m_side == other) {
        // The other side is finished first; from the to side that is 決定, which may close.
        QPointer<frmNoSelect2> self = this;
        enter();
        // self turns null if the screen was destroyed inside enter(), so it is tested before any
        // member is touched.
        if (!self || isUnloaded()) return;
    }
    setActive(side);
}

void frmNoSelect2::enter() {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    if (m_side == None) return;
    const Side side = m_side;
    QLineEdit* box = number(side);
    if (!box->text().isEmpty()) {
        // A stored customer's number is shown as the number it is (007 becomes 7).
        const std::optional<qint32> id = memberNumberOf(box->text());
        const std::optional<QString> found = id ? memberName(*gcnDB, giTenpoCD, *id) : std::nullopt;
        if (found) box->setText(QString::number(*id));
        // Written after the number, because changing the number refills the name through
        // textChanged and would overwrite this text.
        name(side)->setText(found ? *found : QStringLiteral("該当無し（空き）"));
    }
    // Cleared before moving on: with From still active, choose(To) would call enter() again
    // without end, and confirm() would do the same for a side whose name is blank.
    setActive(None);
    if (side == From)
        choose(To);
    else
        confirm();
}

void frmNoSelect2::confirm() {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    // An active side without a name has not been through enter() yet. With nothing keyed, the
    // first confirm moves from From to To; the second goes through enter(), which calls back here
    // with None and so reaches the lines below.
    if (m_side != None && trimBlanks(name(m_side)->text()).isEmpty()) {
        enter();
        return;
    }
    const ConditionLine c = memberRangeLine(txtNo->text(), txtNo2->text(), txtName->text());
    // An empty line means the range was refused: the reason is shown and the screen stays open
    // with gbRefresh untouched.
    if (c.line.isEmpty()) {
        msgBox(c.message, vbOKOnly | vbCritical);
        return;
    }
    gprcSetJyouken(c.line, gsCondition);
    gbRefresh = true;
    leave();
}
