/*
 * Builds a row of buttons with optional labels above them and finds them again by key. The
 * constructor places and files them; setCaption and onPress look them up through button and do
 * nothing for an unknown key.
 */
#include "common/commandrow.h"

#include "common/screen.h"
#include "common/widgets.h"

#include <QLabel>
#include <QPushButton>

namespace {
bool isBlank(const QString& caption) { return caption.trimmed().isEmpty(); }
}  // namespace

CommandRow::CommandRow(QWidget* screen, const CommandRowLayout& layout,
                       std::initializer_list<CommandKey> keys) {
    int i = 0;
    for (const CommandKey& k : keys) {
        // With pitch 80 and firstGap 10, the second and third buttons start 90 and 170 to the
        // right of the first.
        const QRect place =
            layout.first.translated(i * layout.pitch + (i > 0 ? layout.firstGap : 0), 0);
        ++i;
        if (layout.labelHeight > 0) {
            auto* l = new QLabel(k.key, screen);
            l->setObjectName(QStringLiteral("lblKey") + k.key);
            ::place(l, place.x(), place.y() - layout.labelGap - layout.labelHeight, place.width(),
                    layout.labelHeight);
            l->setAlignment(Qt::AlignCenter);
            m_labels.insert(k.key, l);
        }
        auto* b = new CaptionButton(k.caption, screen);
        b->setObjectName(QStringLiteral("cmd") + k.key);
        ::place(b, place);
        if (layout.bold || layout.pointSize > 0) {
            QFont f = ownType(b);
            if (layout.pointSize > 0) f.setPointSize(layout.pointSize);
            f.setBold(layout.bold);
            setType(b, f);
        }
        if (!layout.takesFocus) b->setFocusPolicy(Qt::NoFocus);
        // blankDisabled matters only here; setCaption later enables or disables by the caption
        // alone.
        if (layout.blankDisabled && isBlank(k.caption)) b->setEnabled(false);
        m_buttons.insert(k.key, b);
    }
}

QPushButton* CommandRow::button(const QString& key) const { return m_buttons.value(key); }

void CommandRow::onPress(const QString& key, std::function<void()> action) const {
    QPushButton* b = button(key);
    if (!b) return;
    // The button is also the context object, so the connection ends with it. In a window that is
    // no Screen, the action runs without the focus move.
    QObject::connect(b, &QPushButton::clicked, b, [b, action = std::move(action)] {
        if (auto* screen = qobject_cast<Screen*>(b->window())) screen->focusHolder()->setFocus();
        action();
    });
}

QLabel* CommandRow::label(const QString& key) const { return m_labels.value(key); }

void CommandRow::setCaption(const QString& key, const QString& caption) {
    QPushButton* b = button(key);
    if (!b) return;
    b->setText(caption);
    b->setEnabled(!isBlank(caption));
}
