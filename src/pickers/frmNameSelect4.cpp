#include "pickers/frmNameSelect4.h"

#include "common/globals.h"
#include "common/messages.h"
#include "common/screenhelpers.h"
#include "common/widgets.h"
#include "pickers/conditionlines.h"
#include "pickers/kanapad.h"
#include "pickers/pickerkeys.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace {

// Keeps the reading line's own marks out of a box, however they are typed.
class WithoutLineMarks : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        const QString kept = withoutReadingLineMarks(input);
        if (kept.size() != input.size()) {
            pos -= int(input.left(pos).size() - withoutReadingLineMarks(input.left(pos)).size());
            input = kept;
        }
        return Acceptable;
    }
};

void setBackground(QLineEdit* box, bool red) {
    QPalette p = box->palette();
    p.setColor(QPalette::Base, vbColor(red ? 0x0000FF : 0xFFFFFF));
    box->setPalette(p);
}

}  // namespace

frmNameSelect4::frmNameSelect4() {
    setObjectName(screen);
    setWindowTitle(QStringLiteral("顧客選択"));
    setChecksCanUnload(true);
    m_keys = pickerKeyRow(this, {}, [this] { confirm(); });

    m_pad = new KanaPad(this);
    placeAt(m_pad, 12, 80);
    placeFixedSize(this, placed(m_pad).width() + 24, placed(m_pad).bottom() + 1 + 12);
    txtFilter = m_pad->searchBox();
    const QRect from = placed(txtFilter);
    auto* tilde = new QLabel(QStringLiteral("～"), m_pad);
    tilde->setObjectName(QStringLiteral("Label26"));
    tilde->setAlignment(Qt::AlignCenter);
    place(tilde, from.right() + 1, from.y(), twips(300), from.height());
    txtFilter2 = new QLineEdit(m_pad);
    txtFilter2->setObjectName(QStringLiteral("txtFilter2"));
    place(txtFilter2, placed(tilde).right() + 1, from.y(), from.width(), from.height());
    setTabOrder(txtFilter, txtFilter2);

    for (QLineEdit* box : {txtFilter2, txtFilter}) {
        box->setValidator(new WithoutLineMarks(box));
        box->setCursor(Qt::PointingHandCursor);
        box->installEventFilter(this);
        // The pad takes what gets into either box as it takes its own keys.
        m_pad->setTarget(box);
    }
    for (QLineEdit* box : {txtFilter, txtFilter2}) {
        // After the guide list followed the change (and chose its only customer), typing
        // goes on in the box.
        connect(box, &QLineEdit::textChanged, this, [this, box] {
            if (m_pad->target() != box || box->hasFocus()) return;
            // Back with the caret where it was, not with the text selected to be typed over.
            const int caret = box->cursorPosition();
            box->setFocus(Qt::OtherFocusReason);
            box->setCursorPosition(caret);
        });
    }
    connect(m_pad, &KanaPad::cellDoubleClicked, this, [this](int, bool onName) {
        if (onName) confirm();
    });

    giPick = 0;
    glPickedUser = 0;
    showActive(txtFilter);
    m_pad->search();
    connect(this, &Screen::activated, this, [this] { txtFilter->setFocus(Qt::OtherFocusReason); });
}

bool frmNameSelect4::eventFilter(QObject* obj, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (obj == txtFilter || obj == txtFilter2))
        chooseBox(static_cast<QLineEdit*>(obj));
    return Screen::eventFilter(obj, event);
}

void frmNameSelect4::showActive(QLineEdit* box) {
    m_pad->setTarget(box);
    setBackground(txtFilter, box == txtFilter);
    setBackground(txtFilter2, box == txtFilter2);
}

void frmNameSelect4::chooseBox(QLineEdit* box) {
    if (m_pad->target() == box) return;
    // A newly chosen box starts from an empty list; its own list comes with its next change.
    showActive(nullptr);
    m_pad->search();
    showActive(box);
}

void frmNameSelect4::confirm() {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    showActive(nullptr);
    m_pad->search();
    const ConditionLine c = kanaRangeLine(txtFilter->text(), txtFilter2->text());
    if (c.line.isEmpty()) {
        msgBox(c.message, vbOKOnly | vbCritical);
        return;
    }
    gprcSetJyouken(c.line, gsCondition);
    gbRefresh = true;
    leave();
}
