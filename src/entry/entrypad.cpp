/*
 * Draws a calculator pad on a screen and edits the numbers that labels hold. choose splits a
 * field's text into sign and magnitude; the keys then rebuild the text from the two, so the label
 * stores the number and the sign options hold its minus. Mouse clicks and the keys passed to key
 * end in the same press methods, which hand the focus to the screen's focus holder. release has to
 * run before another field is taken, since it resets the sign and makes the next digit start
 * afresh.
 */
#include "entry/entrypad.h"

#include "common/listwidgets.h"
#include "common/screen.h"
#include "entry/allocationmath.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

namespace {
// A sign option answers a click anywhere on it, not only on its mark and caption.
class SignOption : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

constexpr int kKey = 48;  // a key's width and height
constexpr int kGap = 4;
constexpr int kPitch = kKey + kGap;

QPushButton* padKey(QWidget* parent, const QString& name, const QString& caption, int column,
                    int row, int columns = 1) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    place(b, column * kPitch, row * kPitch, columns * kPitch - kGap, kKey);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}
}  // namespace

EntryPad::EntryPad(Screen* screen, const QPoint& topLeft, Forms forms)
    : QWidget(screen), m_screen(screen), m_forms(std::move(forms)) {
    setObjectName(QStringLiteral("EntryPad"));
    // Three keys across and six down, less the last gap: 3 * 52 - 4 = 152 wide and 6 * 52 - 4 =
    // 308 high.
    place(this, topLeft.x(), topLeft.y(), 3 * kPitch - kGap, 6 * kPitch - kGap);
    const QString signs[] = {QString(), QStringLiteral("＋"), QStringLiteral("－")};
    for (int n = 1; n <= 2; ++n) {
        auto* o = new SignOption(signs[n], this);
        o->setObjectName(QStringLiteral("optFugou_%1").arg(n));
        place(o, (n - 1) * kPitch * 3 / 2, 0, kPitch * 3 / 2 - kGap, kKey);
        // The pad keeps the two exclusive itself: neither is chosen while no field is.
        o->setAutoExclusive(false);
        o->setFocusPolicy(Qt::NoFocus);
        o->setCursor(Qt::PointingHandCursor);
        connect(o, &QRadioButton::clicked, this, [this, n] { pressSign(n); });
        m_sign[n] = o;
    }
    // Column and row of each digit, indexed by the digit itself; row 0 belongs to the sign
    // options.
    const int digitPlace[10][2] = {{0, 4}, {0, 3}, {1, 3}, {2, 3}, {0, 2},
                                   {1, 2}, {2, 2}, {0, 1}, {1, 1}, {2, 1}};
    for (int d = 0; d <= 9; ++d)
        connect(padKey(this, QStringLiteral("cmd%1").arg(d), QString::number(d), digitPlace[d][0],
                       digitPlace[d][1]),
                &QPushButton::clicked, this, [this, d] { pressDigit(d); });
    connect(padKey(this, QStringLiteral("cmdBack"), QStringLiteral("←"), 1, 4),
            &QPushButton::clicked, this, [this] { pressBack(); });
    connect(padKey(this, QStringLiteral("cmdClear"), QStringLiteral("AC"), 2, 4),
            &QPushButton::clicked, this, [this] { pressClear(); });
    connect(padKey(this, QStringLiteral("cmdEnter"), QStringLiteral("Enter"), 0, 5, 3),
            &QPushButton::clicked, this, [this] { pressEnter(); });
}

void EntryPad::addField(ClickLabel* field) {
    field->setCursor(Qt::PointingHandCursor);
    connect(field, &ClickLabel::clicked, this, [this, field] {
        if (field->isEnabled()) choose(field);
    });
}

void EntryPad::choose(QLabel* field) {
    if (field == m_active) return;
    release();
    m_active = field;
    m_chosenText = field->text();
    const qint64 value = m_forms.read(field->text());
    // A zero counts as －, so a 5 typed into a field of 0 makes -5 until ＋ is pressed.
    setSign(value > 0 ? 1 : 2);
    showSigned(value < 0 ? -value : value, m_forms.typed);
    setFilled(field, true, kActiveColour);
}

// The first digit or ← after a field was let go starts from an empty label: 7 typed over 1200
// gives 7, not 12007. AC and the sign options do not pass here and leave m_newEntry as it was.
void EntryPad::startEntry() {
    m_screen->focusHolder()->setFocus();
    if (m_active && m_newEntry) {
        m_active->clear();
        m_newEntry = false;
    }
}

qint64 EntryPad::magnitudeOfActive() const {
    const qint64 v = m_forms.read(m_active->text());
    return v < 0 ? -v : v;
}

bool EntryPad::minus() const { return m_sign[2]->isChecked(); }

void EntryPad::showSigned(qint64 magnitude, const std::function<QString(qint64)>& form) {
    m_active->setText(form(minus() ? -magnitude : magnitude));
}

void EntryPad::pressDigit(int digit) {
    if (!m_active) {
        m_screen->focusHolder()->setFocus();
        return;
    }
    startEntry();
    // When appendDigit gives no number, the label keeps what startEntry left in it.
    if (const std::optional<qint64> next = appendDigit(magnitudeOfActive(), digit, m_forms.max))
        showSigned(*next, m_forms.typed);
}

void EntryPad::pressBack() {
    if (!m_active) {
        m_screen->focusHolder()->setFocus();
        return;
    }
    startEntry();
    showSigned(magnitudeOfActive() / 10, m_forms.backed);
}

void EntryPad::pressClear() {
    m_screen->focusHolder()->setFocus();
    if (m_active) m_active->clear();
}

// The click has already checked the option, so without a field setSign(0) must clear both again.
// With a field only the sign changes, and the digits stay.
void EntryPad::pressSign(int option) {
    m_screen->focusHolder()->setFocus();
    if (!m_active) {
        setSign(0);
        return;
    }
    setSign(option);
    showSigned(magnitudeOfActive(), m_forms.typed);
}

void EntryPad::pressEnter() {
    m_screen->focusHolder()->setFocus();
    if (!m_active) {
        if (onConfirm) onConfirm();
        return;
    }
    release();
}

// onRelease runs while m_active, the chosen text and the sign still belong to the field, so the
// callback can compare the old text with the new one. m_active is emptied last for that reason.
void EntryPad::release() {
    if (!m_active) return;
    QLabel* field = m_active;
    m_newEntry = true;
    if (onRelease) onRelease(field);
    setSign(0);
    setFilled(field, false, kActiveColour);
    m_active = nullptr;
}

void EntryPad::setSign(int option) {
    // setChecked emits no clicked, so this does not come back into pressSign; option 0 clears
    // both.
    for (int n = 1; n <= 2; ++n) m_sign[n]->setChecked(n == option);
}

bool EntryPad::key(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        pressEnter();
        return true;
    }
    // Compared by the typed character, so the digits of the number block count as well. A false
    // answer leaves the key to the caller.
    const QString t = event->text();
    if (t.size() != 1) return false;
    const QChar c = t[0];
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        pressDigit(c.unicode() - '0');
    else if (c == QLatin1Char('C'))
        pressClear();
    else if (c == QLatin1Char('+'))
        pressSign(1);
    else if (c == QLatin1Char('-'))
        pressSign(2);
    else
        return false;
    return true;
}

QPushButton* columnHeading(QWidget* parent, const QString& name, const QString& caption,
                           const QRect& geometry) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    place(b, geometry);
    b->setEnabled(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
