#pragma once
// A screen's command row: the buttons its keys press (cmdESC, cmdF1 ... cmdF11),
// left to right at one pitch, each under the small label naming its key
// (lblKeyESC, lblKeyF1 ...). Screen presses a button for its key while the button
// is active: enabled, with a caption that is not blank.
//
//   CommandRow keys(this, {.first = QRect(12, 368, 72, 36), .pitch = 80},
//                   {{"ESC", QStringLiteral("戻　　る")}, {"F1", QStringLiteral("実　　行")},
//                    {"F2"}, {"F3"}, {"F4"}});
//   connect(keys.button("F1"), &QPushButton::clicked, this, [this] { confirm(); });
//   keys.setCaption("F3", QStringLiteral("To入力へ"));  // a key that changes its meaning
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <initializer_list>

class QLabel;
class QPushButton;
class QWidget;

struct CommandKey {
    QString key;           // "ESC", "F1" .. "F11"
    QString caption = {};  // blank: an inactive key
};

struct CommandRowLayout {
    QRect first;                // the first button's place
    int pitch = 0;              // from one button's left edge to the next one's
    int firstGap = 0;           // more room after the first button (an ESC set apart)
    int pointSize = 0;          // 0: the screen's size
    bool bold = true;           // false: the screen's font as it is
    bool takesFocus = true;     // false: the buttons never hold the focus
    int labelHeight = 16;       // the key labels over the buttons; 0: none
    int labelGap = 2;           // between a label and its button
    bool blankDisabled = true;  // a key with a blank caption is disabled too
};

class CommandRow {
public:
    CommandRow() = default;
    CommandRow(QWidget* screen, const CommandRowLayout& layout,
               std::initializer_list<CommandKey> keys);

    // The button and the label of a key ("ESC", "F3"); nullptr when the row has none.
    QPushButton* button(const QString& key) const;
    QLabel* label(const QString& key) const;
    // A new caption; the key is active exactly when the caption is not blank.
    void setCaption(const QString& key, const QString& caption);
    // What a press of the key does, after the focus went to the screen's focus holder
    // (so a box being left is checked and formatted before the action).
    void onPress(const QString& key, std::function<void()> action) const;

private:
    QHash<QString, QPointer<QPushButton>> m_buttons;
    QHash<QString, QPointer<QLabel>> m_labels;
};
