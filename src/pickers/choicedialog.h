#pragma once
// The pickers' small choice dialogs: a few large buttons, one of them ｷｬﾝｾﾙ (cmdESC),
// each answering and closing the dialog. Only ESC is a key, for ｷｬﾝｾﾙ; the focus rests
// on the holder, so Enter and the space bar press no button, and the choices are made
// with the mouse. The close box is refused, as on every screen.
#include "common/screen.h"

#include <functional>

class QPushButton;

class ChoiceDialog : public Screen {
    Q_OBJECT
public:
    bool functionKey(int key) override;

protected:
    ChoiceDialog(QLatin1StringView name, const QString& title, const QSize& size);
    // A button that runs `answer` and then closes the dialog.
    QPushButton* addChoice(const char* name, const QString& caption, const QRect& geometry,
                           std::function<void()> answer);
};
