#include "common/imecapture.h"

#include "common/helpers.h"
#include "common/kanaconv.h"
#include "common/widgets.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

// Linux input methods report no reading with the committed text. The reading
// of a conversion is the last kana preedit the input method showed before it
// committed; a commit that follows no such preedit has no reading, unless it is
// kana itself. A conversion committed in several pieces gives its whole reading
// to the first piece; the kana box can always be corrected by hand.

namespace {

class ImeCapture : public QObject {
public:
    ImeCapture(QLineEdit* nameBox, QLineEdit* kanaBox, qint32 conversion)
        : QObject(nameBox), m_name(nameBox), m_kana(kanaBox), m_conversion(conversion) {
        setObjectName(QStringLiteral("ImeCapture"));
        nameBox->installEventFilter(this);
        // The name emptied by the user (Backspace, Delete, cut) empties the reading.
        connect(nameBox, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (text.isEmpty()) clearKana();
        });
    }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (obj != m_name || !m_kana || m_name->isReadOnly()) return false;
        switch (ev->type()) {
        case QEvent::InputMethod: composition(*static_cast<QInputMethodEvent*>(ev)); break;
        case QEvent::KeyPress: typed(*static_cast<QKeyEvent*>(ev)); break;
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(ev)->key();
            if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && m_name->text().isEmpty())
                clearKana();
            break;
        }
        default: break;
        }
        return false;  // the box sees every event: the capture only watches
    }

private:
    void clearKana() {
        if (m_kana) m_kana->clear();
    }

    // A key that reaches the box with its text was not taken by the input
    // method: the input method is closed, and the character goes in as typed.
    void typed(const QKeyEvent& ke) {
        const QString text = ke.text();
        if (text.isEmpty()) return;
        for (const QChar c : text)
            if (c.unicode() < 32 || c.unicode() == 127 || c.category() == QChar::Other_Control)
                return;
        m_kana->setText(m_kana->text() + text);
    }

    void composition(const QInputMethodEvent& ime) {
        const QString result = ime.commitString();
        if (!result.isEmpty()) {
            // Read before the box inserts the result.
            const int caret = caretPosition(m_name);
            QString reading = m_reading;
            if (reading.isEmpty() && isKanaReading(result)) reading = result;
            m_reading.clear();
            // Letters, digits, symbols and katakana are their own reading.
            const QString taken =
                gfunIsSingleByte(toHalfWidth(result)) ? result : toKatakana(reading);
            const QString piece = convertReading(taken, m_conversion);
            if (!piece.isEmpty())
                m_kana->setText(caret > 0 ? m_kana->text() + piece : piece + m_kana->text());
        }
        const QString preedit = ime.preeditString();
        if (isKanaReading(preedit)) m_reading = preedit;
    }

    QLineEdit* m_name;
    QPointer<QLineEdit> m_kana;
    qint32 m_conversion;
    QString m_reading;  // the last kana preedit since the last commit
};

}  // namespace

void gprcImeCapture(QLineEdit* nameBox, QLineEdit* kanaBox, qint32 conversion) {
    if (!nameBox || !kanaBox) return;
    if (nameBox->findChild<QObject*>(QStringLiteral("ImeCapture"), Qt::FindDirectChildrenOnly))
        return;
    new ImeCapture(nameBox, kanaBox, conversion);
}
