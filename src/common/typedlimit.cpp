#include "common/typedlimit.h"

#include "common/cp932.h"
#include "common/kanaconv.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

namespace {
// Filters what typing, pasting or a commit would insert; the text the program put
// in is never touched. maxChars < 0 leaves the length to the box's maxLength.
class TypedLimit : public QObject {
public:
    TypedLimit(int max, TypedMeasure measure, QLineEdit* box)
        : QObject(box), m_max(max), m_measure(measure) {
        setObjectName(kName);
    }

    // One filter a box: a later call changes the one the box has. Found by its name, as
    // the box has other children and this class no meta-object of its own.
    static TypedLimit* of(QLineEdit* box) {
        if (QObject* own = box->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly))
            return static_cast<TypedLimit*>(own);
        auto* limit = new TypedLimit(-1, TypedMeasure::Characters, box);
        box->installEventFilter(limit);
        box->setAcceptDrops(false);
        return limit;
    }
    void setLimit(int max, TypedMeasure measure) {
        m_max = max;
        m_measure = measure;
    }
    void setRule(TypedRule rule) { m_rule = rule; }

protected:
    bool eventFilter(QObject* obj, QEvent* event) override {
        // A box being destroyed is a QLineEdit no more while its QWidget base goes.
        auto* box = qobject_cast<QLineEdit*>(obj);
        if (!box) return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Paste)) {
                paste(box, QClipboard::Clipboard);
                return true;
            }
            const QString text = key->text();
            const bool typing = !text.isEmpty() && text.at(0).isPrint() &&
                                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            if (typing && converted(text) != text) {
                // The box sees the key as typing the converted text; this filter sees it again.
                QKeyEvent as(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                             key->nativeVirtualKey(), key->nativeModifiers(), converted(text),
                             key->isAutoRepeat(), key->count());
                QCoreApplication::sendEvent(box, &as);
                return true;
            }
            return typing && m_max >= 0 && measured(text) > room(box);
        }
        case QEvent::InputMethod: {
            // Changed on its way, so that the box's other filters and a log of what the
            // input method sent see one event.
            auto* ime = static_cast<QInputMethodEvent*>(event);
            const QString commit =
                typedInsertion(ime->commitString(), room(box), m_measure, m_rule);
            if (commit != ime->commitString())
                ime->setCommitString(commit, ime->replacementStart(), ime->replacementLength());
            return false;
        }
        case QEvent::ContextMenu: {
            // The menu's own paste would bypass the filter; it is wired to the one Ctrl+V uses.
            QMenu* menu = box->createStandardContextMenu();
            for (QAction* a : menu->actions()) {
                // Qt wires its paste by name, so only a disconnect by name finds it.
                if (!QObject::disconnect(a, SIGNAL(triggered()), box, SLOT(paste()))) continue;
                QObject::connect(a, &QAction::triggered, box,
                                 [this, box] { paste(box, QClipboard::Clipboard); });
            }
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            // The middle button pastes the selection where the desktop has one (X11).
            if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton ||
                !QGuiApplication::clipboard()->supportsSelection() || box->isReadOnly())
                return false;
            box->deselect();
            paste(box, QClipboard::Selection);
            return true;
        }
        default: return false;
        }
    }

private:
    int measured(const QString& text) const { return typedLength(text, m_measure); }
    int room(const QLineEdit* box) const {
        if (m_max < 0) return -1;
        const int kept = measured(box->text()) - measured(box->selectedText());
        return qMax(0, m_max - kept);
    }

    void paste(QLineEdit* box, QClipboard::Mode mode) const {
        if (box->isReadOnly()) return;
        box->insert(
            typedInsertion(QGuiApplication::clipboard()->text(mode), room(box), m_measure, m_rule));
    }
    QString converted(const QString& text) const { return m_rule ? m_rule(text) : text; }

    static constexpr const char* kName = "typedLimit";
    int m_max;
    TypedMeasure m_measure;
    TypedRule m_rule = nullptr;
};
}  // namespace

int typedLength(const QString& text, TypedMeasure measure) {
    switch (measure) {
    case TypedMeasure::Characters: return int(text.size());
    case TypedMeasure::HalfWidthUnits: return byteLen(text);
    case TypedMeasure::HalfWidthKana: return byteLen(asHalfKanaMode(text));
    }
    return int(text.size());
}

QString typedInsertion(const QString& text, int room, TypedMeasure measure, TypedRule rule) {
    QString out;
    int used = 0;
    for (char32_t c : text.toUcs4()) {
        // A line break pasted into a name would split the record of every file it goes to.
        if (QChar::category(c) == QChar::Other_Control) continue;
        // Each character converted on its own, so that a cut never parts ｶ from its ﾞ.
        QString one = QString::fromUcs4(&c, 1);
        if (rule) one = rule(one);
        const int units = typedLength(one, measure);
        if (room >= 0 && used + units > room) break;
        used += units;
        out += one;
    }
    return out;
}

void limitTypedChars(QLineEdit* box, int maxChars) {
    limitTyped(box, maxChars, TypedMeasure::Characters);
}

void limitTyped(QLineEdit* box, int max, TypedMeasure measure) {
    TypedLimit::of(box)->setLimit(max, measure);
}

void filterTypedText(QLineEdit* box) { limitTypedChars(box, -1); }

void convertTyped(QLineEdit* box, TypedRule rule) { TypedLimit::of(box)->setRule(rule); }
