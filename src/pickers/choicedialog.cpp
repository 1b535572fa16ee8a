/*
 * Builds small dialogs whose buttons each run their answer and then unload the dialog, while
 * Escape is the one key passed on to the screen.
 */
#include "pickers/choicedialog.h"

#include "common/widgets.h"

#include <QPushButton>

ChoiceDialog::ChoiceDialog(QLatin1StringView name, const QString& title, const QSize& size) {
    setObjectName(name);
    setWindowTitle(title);
    placeFixedSize(this, size);
    connect(this, &Screen::activated, this,
            [this] { focusHolder()->setFocus(Qt::OtherFocusReason); });
}

QPushButton* ChoiceDialog::addChoice(const char* name, const QString& caption,
                                     const QRect& geometry, std::function<void()> answer) {
    QPushButton* b = functionButton(this, QLatin1String(name), caption, geometry);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, [this, answer = std::move(answer)] {
        // The answer runs while the dialog is still loaded; unloading comes last.
        answer();
        unload();
    });
    return b;
}

bool ChoiceDialog::functionKey(int key) {
    // Other keys get false here and never reach the base class.
    return key == Qt::Key_Escape && Screen::functionKey(key);
}
