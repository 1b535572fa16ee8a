#pragma once
// The entry pad of the two allocation screens: numbers are edited in labels, not
// boxes. A click makes a label the active field (filled red), the digit keys, ←, AC
// and the sign options ＋/－ edit it, Enter lets it go; Enter with no active field
// confirms. The keyboard's "0"-"9", "C" (capital only), "+", "-" and Enter press the
// same keys. Each screen says how a field's number reads and shows, and what letting
// a field go does.
//
//   EntryPad* pad = new EntryPad(this, QPoint(600, 100),
//                                {.max = kAmountFieldMax, .read = fieldNumber,
//                                 .typed = hashForm, .backed = plainForm});
//   pad->addField(lblNKin);
//   pad->onRelease = [this](QLabel* field) { recompute(field); };
//   pad->onConfirm = [this] { cmdF1_Click(); };
#include <QWidget>

#include <functional>

class ClickLabel;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;
class Screen;

class EntryPad : public QWidget {
    Q_OBJECT
public:
    struct Forms {
        qint64 max = 0;                              // the largest magnitude a field takes
        std::function<qint64(const QString&)> read;  // a field's number
        std::function<QString(qint64)> typed;        // shown after a digit or a sign
        std::function<QString(qint64)> backed;       // shown after ←
    };
    // Builds cmd0-cmd9, cmdBack, cmdClear, cmdEnter and optFugou_1/optFugou_2 on the
    // screen, as a calculator: ＋ －, 7 8 9, 4 5 6, 1 2 3, 0 ← AC, Enter across.
    EntryPad(Screen* screen, const QPoint& topLeft, Forms forms);

    // A field; a click on it chooses it while it is enabled.
    void addField(ClickLabel* field);
    QLabel* active() const { return m_active; }
    // The active field's text when it was chosen.
    QString chosenText() const { return m_chosenText; }

    // Makes a field the active one, letting another go first; a click on the active
    // field itself changes nothing.
    void choose(QLabel* field);
    void pressDigit(int digit);
    void pressBack();
    void pressClear();
    void pressSign(int option);  // 1 ＋, 2 －
    // Lets the active field go, or confirms when there is none.
    void pressEnter();
    // Lets the active field go (onRelease first); nothing without one.
    void release();

    // The pad's keys typed on the keyboard; true when the key was one of them.
    bool key(QKeyEvent* event);

    std::function<void(QLabel* field)> onRelease;
    std::function<void()> onConfirm;

    static constexpr quint32 kActiveColour = 0x0000FF;

private:
    void startEntry();
    void showSigned(qint64 magnitude, const std::function<QString(qint64)>& form);
    qint64 magnitudeOfActive() const;
    bool minus() const;
    void setSign(int option);

    Screen* m_screen;
    Forms m_forms;
    QRadioButton* m_sign[3] = {};
    QLabel* m_active = nullptr;
    QString m_chosenText;
    bool m_newEntry = true;
};

// A column heading of a list: a disabled button that only labels its column.
QPushButton* columnHeading(QWidget* parent, const QString& name, const QString& caption,
                           const QRect& geometry);
