#pragma once
// What every condition dialog of the customer search shares: 戻る (ESC) and 決定 (F1),
// and filing its lines into the search's condition list, each in place of the line
// being edited (gsCondition), with gbRefresh telling the search that lines came.
// 戻る files nothing and leaves gbRefresh as the search set it.
#include "common/commandrow.h"
#include "common/screen.h"

#include <QStringList>

class LabelButton;

class ConditionDialog : public Screen {
public:
    ConditionDialog(QLatin1StringView name, const QString& title, const QSize& size);

protected:
    // 決定's work: file the lines it comes to, or refuse with a message.
    virtual void decide() = 0;
    // Files the lines in order (each goes first in the list) and closes.
    void file(const QStringList& lines);
    // A label button of a row of choices, chosen in the colour &HFFFF00 as these dialogs mark.
    LabelButton* choiceButton(const QString& name, const QString& companion, const QString& caption,
                              const QRect& geometry);

    CommandRow m_keys;
};

// Swallows the double-click of a label button, so that a double-click acts as its first
// click alone, and then runs `then` (nothing when empty).
void onDoubleClick(QWidget* widget, std::function<void()> then);
