#pragma once
// Input-method events as a Linux input method sends them to a box, written as short texts.
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTextCharFormat>

// "p:text" a preedit the input method shows while composing, "v:text" one it shows
// converting (the chosen segment on its background), "c:text" a commit; "@:n" the caret
// put at n, "@:a-b" the characters from a to b selected (a click, a shift+arrow), "⌫:"
// Backspace.
inline void sendIme(QLineEdit* box, const QStringList& events) {
    for (const QString& e : events) {
        const QString text = e.mid(2);
        if (e.startsWith(QLatin1String("@:"))) {
            const QStringList range = text.split(u'-');
            if (range.size() == 2)
                box->setSelection(range[0].toInt(), range[1].toInt() - range[0].toInt());
            else
                box->setCursorPosition(text.toInt());
        } else if (e.startsWith(u"⌫:")) {
            QTest::keyClick(box, Qt::Key_Backspace);
        } else if (e.startsWith(QLatin1String("p:"))) {
            QInputMethodEvent ev(text, {});
            QApplication::sendEvent(box, &ev);
        } else if (e.startsWith(QLatin1String("v:"))) {
            QTextCharFormat chosen;
            chosen.setBackground(Qt::darkBlue);
            QInputMethodEvent ev(text, {{QInputMethodEvent::TextFormat, 0, int(text.size()),
                                         QVariant::fromValue(QTextFormat(chosen))}});
            QApplication::sendEvent(box, &ev);
        } else {
            QInputMethodEvent ev;
            ev.setCommitString(text);
            QApplication::sendEvent(box, &ev);
        }
    }
}
