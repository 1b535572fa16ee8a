#pragma once
// The digit pad of the number pads (the member-number pad, the telephone pad):
// large keys laid out as a calculator, 7 8 9 / 4 5 6 / 1 2 3 / 0 ← AC, with the
// telephone pad's "-" "(" ")" row and the member-number pad's wide Enter below when
// asked for. Every key first parks the focus on the screen's focus holder.
//
// With a box, the keys edit it as the telephone pad does: a digit or a sign is
// appended, ← drops the last character, AC empties it. Without one the host acts on
// the signals (the member-number pad starts a new number after each Enter).
//
// Controls: cmd0..cmd9 (or an array of them, see DigitPadOptions), cmdBack "←",
// cmdClear "AC"; cmdH "-", cmdKakko1 "(", cmdKakko2 ")"; cmdEnter "Enter".
#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;
#include <QLineEdit>
class QPushButton;

struct DigitPadOptions {
    bool signKeys = false;      // "-", "(" and ")" (the telephone pad)
    bool enterKey = false;      // one wide "Enter" under the keys (the member-number pad)
    QLineEdit* box = nullptr;   // the box the keys edit; nullptr: the host does
    QSize key = QSize(60, 48);  // one key, in pixels
    // The member-number picker's pad: digit keys named as an array (cmdNo_0..cmdNo_9)
    // with full-width captions, its own caption for AC, and no keyboard of its own,
    // the keyboard typing into the box as into any box.
    const char* digitArray = nullptr;
    QString clearCaption = QStringLiteral("AC");
    bool keyboard = true;
};

class DigitPad : public QWidget {
    Q_OBJECT
public:
    DigitPad(QWidget* host, const DigitPadOptions& options);

    // The keyboard of the pads, which they see before any control of their screen does:
    // "0".."9", BackSpace, "C" or "c" and the pad's own "-", "(", ")" press their keys;
    // Enter presses the pad's Enter, or on a pad without one the screen's cmdF1 (決定)
    // while it is active. True when the key pressed one (the key is then consumed).
    bool pressForKey(const QKeyEvent* event);

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;

signals:
    // A digit or sign key, after the box (if any) took it.
    void typed(QChar c);
    void back();
    void cleared();
    void enter();

private:
    QPushButton* key(const QString& name, const QString& caption, int col, int row, int span = 1);
    void act(const std::function<void()>& action);
    DigitPadOptions m_options;
    QPointer<QLineEdit> m_box;
};
