/*
 * Gives the condition dialogs their common frame and a helper for double-clicks. The constructor
 * sets name, title and fixed size and wires the two keys, one to the subclass's decide() and the
 * other to leave(). A decide() that accepts its input passes the lines to file(), which puts them
 * into the shared condition list and closes the screen.
 */
#include "search/conditiondialog.h"

#include "common/globals.h"
#include "common/screenhelpers.h"
#include "common/widgets.h"
#include "pickers/pickerkeys.h"

#include <QEvent>
#include <QMouseEvent>

ConditionDialog::ConditionDialog(QLatin1StringView name, const QString& title, const QSize& size) {
    setObjectName(name);
    setWindowTitle(title);
    placeFixedSize(this, size);
    setChecksCanUnload(true);
    m_keys = pickerKeyRow(
        this, {}, [this] { decide(); }, [this] { leave(); });
    connect(this, &Screen::activated, this,
            [this] { focusHolder()->setFocus(Qt::OtherFocusReason); });
}

// gbRefresh is raised before leaving, and also when the list is empty, so a caller with nothing to
// file should not come here.
void ConditionDialog::file(const QStringList& lines) {
    for (const QString& line : lines) gprcSetJyouken(line, gsCondition);
    gbRefresh = true;
    leave();
}

LabelButton* ConditionDialog::choiceButton(const QString& name, const QString& companion,
                                           const QString& caption, const QRect& geometry) {
    auto* b = new LabelButton(this, name, companion, caption);
    place(b, geometry.x(), geometry.y(), geometry.width(), geometry.height());
    b->setAlignment(Qt::AlignCenter);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

namespace {

class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QObject* parent, std::function<void()> then)
        : QObject(parent), m_then(std::move(then)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonDblClick) return false;
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_then) m_then();
        return true;
    }

private:
    std::function<void()> m_then;
};

}  // namespace

void onDoubleClick(QWidget* widget, std::function<void()> then) {
    // The widget owns the filter, so both go together.
    widget->installEventFilter(new DoubleClickFilter(widget, std::move(then)));
}
