/*
 * Asks for an age range in one of two ways that share the same place in the dialog. At first two
 * scroll bars pick brackets, shown as text above them; ticking optOld hides these and shows two
 * boxes for typed ages. decide() looks at optOld to know which pair to read, has the matching
 * function build the line, and files it or shows the message that came back. AgeKeys filters the
 * keys of the typed boxes and moves the focus along on Enter.
 */
#include "search/frmOld.h"

#include "common/inputmode.h"
#include "common/messages.h"
#include "common/widgets.h"
#include "search/conditiontexts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

// Digits, "." and Backspace are typed; Enter moves on; every other key is dropped.
class AgeKeys : public QObject {
public:
    // The box becomes the parent and deletes the filter with itself, so callers create it with new
    // and keep no pointer.
    AgeKeys(QLineEdit* box, std::function<void()> enter) : QObject(box), m_enter(std::move(enter)) {
        box->installEventFilter(this);
    }
    // Returning true swallows the key, false lets the box handle it.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter is swallowed after the move, so it goes no further in this box.
            m_enter();
            return true;
        }
        if (k->key() == Qt::Key_Backspace) return false;
        const QString t = k->text();
        if (t.isEmpty()) return false;  // arrows and the like
        // A key passes only if its text is a single digit or a point: "5" gives false and reaches
        // the box, "a" gives true and is lost.
        return !(t.size() == 1 && ((t[0] >= u'0' && t[0] <= u'9') || t[0] == u'.'));
    }

private:
    std::function<void()> m_enter;
};

}  // namespace

frmOld::frmOld() : ConditionDialog(screen, QStringLiteral("年代"), QSize(420, 260)) {
    auto bracket = [this](const char* barName, const char* formName, int x) {
        // The starting text is made for position 2, the same value the bar gets below. The two
        // must agree, since the text isn't refreshed until the bar moves.
        auto* form = new QLineEdit(ageBracketText(2), this);
        form->setObjectName(formName);
        place(form, x, 90, 130, 30);
        form->setReadOnly(true);
        form->setFocusPolicy(Qt::NoFocus);
        form->setAlignment(Qt::AlignCenter);
        auto* bar = new QScrollBar(Qt::Horizontal, this);
        bar->setObjectName(barName);
        place(bar, x, 126, 130, 20);
        bar->setRange(0, 9);
        bar->setValue(2);
        bar->setFocusPolicy(Qt::NoFocus);
        // Connected after setValue(2), so the start position doesn't trigger it. The text box is
        // the context object, which ends the connection when the box is destroyed.
        connect(bar, &QScrollBar::valueChanged, form,
                [form](int v) { form->setText(ageBracketText(v)); });
        return std::pair{bar, form};
    };
    std::tie(HScroll1, txtOldForm) = bracket("HScroll1", "txtOldForm", 40);
    std::tie(HScroll2, txtOldForm2) = bracket("HScroll2", "txtOldForm2", 230);
    m_wave = new QLabel(QStringLiteral("～"), this);
    place(m_wave, 180, 90, 40, 30);
    static_cast<QLabel*>(m_wave)->setAlignment(Qt::AlignCenter);

    auto ageBox = [this](const char* name, int x) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        place(box, x, 90, 130, 30);
        // Two characters at most, so 99 is the highest whole age; a point uses up one of the two.
        box->setMaxLength(2);
        setInputMode(box, InputMode::Digits);
        // These boxes lie exactly over the bracket texts, at x 40 and 230, so they stay hidden
        // until optOld swaps the pairs. The ～ between them serves both.
        box->hide();
        return box;
    };
    txtOld = ageBox("txtOld", 40);
    txtOld2 = ageBox("txtOld2", 230);
    new AgeKeys(txtOld, [this] { txtOld2->setFocus(); });
    new AgeKeys(txtOld2, [this] { m_keys.button("F1")->setFocus(); });

    optOld = new QRadioButton(QStringLiteral("年齢指定"), this);
    optOld->setObjectName("optOld");
    place(optOld, 40, 180, 140, 30);
    // One way only: once ages are typed, brackets come back with a new opening.
    connect(optOld, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) return;
        for (QWidget* w : {static_cast<QWidget*>(HScroll1), static_cast<QWidget*>(HScroll2),
                           static_cast<QWidget*>(txtOldForm), static_cast<QWidget*>(txtOldForm2)})
            w->hide();
        txtOld->show();
        txtOld2->show();
        txtOld->setFocus();
    });
}

void frmOld::decide() {
    if (!optOld->isChecked()) {
        // The raw bar positions, 0 to 9, are passed on; the displayed texts aren't read back.
        const ConditionLine c = ageBracketLine(HScroll1->value(), HScroll2->value());
        if (c.line.isEmpty()) {
            msgBox(c.message, vbOKOnly);
            return;
        }
        file({c.line});
        return;
    }
    const AgeAnswer a = ageRangeLine(txtOld->text(), txtOld2->text());
    // On a refusal a.focus names the box to correct: 2 is txtOld2, and other values lead to
    // txtOld.
    if (a.line.line.isEmpty()) {
        msgBox(a.line.message, vbOKOnly);
        (a.focus == 2 ? txtOld2 : txtOld)->setFocus();
        return;
    }
    file({a.line.line});
}
