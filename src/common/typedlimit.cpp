#include "common/typedlimit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// Cuts what typing, pasting or a commit would insert to the room left; the text the
// program put in is never touched.
class TypedLimit : public QObject {
public:
    TypedLimit(int maxChars, QLineEdit* box) : QObject(box), m_max(maxChars) {}

protected:
    bool eventFilter(QObject* obj, QEvent* event) override {
        auto* box = static_cast<QLineEdit*>(obj);
        const int kept = int(box->text().size() - box->selectedText().size());
        const int room = qMax(0, m_max - kept);
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Paste)) {
                QString text = QGuiApplication::clipboard()->text();
                text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
                box->insert(text.left(room));
                return true;
            }
            const QString text = key->text();
            const bool typing = !text.isEmpty() && text.at(0).isPrint() &&
                                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            return typing && int(text.size()) > room;
        }
        if (event->type() == QEvent::InputMethod) {
            auto* ime = static_cast<QInputMethodEvent*>(event);
            if (ime->commitString().size() <= room) return false;
            QInputMethodEvent cut(ime->preeditString(), ime->attributes());
            cut.setCommitString(ime->commitString().left(room), ime->replacementStart(),
                                ime->replacementLength());
            QCoreApplication::sendEvent(box, &cut);
            return true;
        }
        return false;
    }

private:
    int m_max;
};
}  // namespace

void limitTypedChars(QLineEdit* box, int maxChars) {
    box->installEventFilter(new TypedLimit(maxChars, box));
    box->setAcceptDrops(false);
}
