/*
 * Lays out the calculator keys and lets mouse and keyboard work them through one path. The
 * constructor gives each key a handler that goes through act, which parks the focus, edits the box
 * if there is one and then emits the signal. A key typed in the same window is caught by the event
 * filter and turned by pressForKey into the object name of a button, which is then clicked, so
 * both routes run the same handler. The object names are therefore part of the logic.
 */
#include "pickers/digitpad.h"

#include "common/screen.h"
#include "common/widgets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

DigitPad::DigitPad(QWidget* host, const DigitPadOptions& options)
    : QWidget(host), m_options(options), m_box(options.box) {
    setObjectName(QStringLiteral("DigitPad"));
    // The last row names just "0"; its two empty strings are skipped, which leaves columns 1 and 2
    // for ← and AC.
    const QString digits[4][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}, {"0"}};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) {
            const QString d = digits[row][col];
            if (d.isEmpty()) continue;
            const int n = d.toInt();
            QPushButton* b = options.digitArray
                                 ? key(controlName(QLatin1String(options.digitArray), n),
                                       QString(QChar(u'０' + n)), col, row)
                                 : key(QStringLiteral("cmd") + d, d, col, row);
            // The box is changed before the signal goes out, so a listener reads the new text.
            // m_box is a QPointer and turns null if the box is destroyed first.
            connect(b, &QPushButton::clicked, this, [this, d] {
                act([this, d] {
                    if (m_box) m_box->setText(m_box->text() + d);
                    emit typed(d.at(0));
                });
            });
        }
    connect(key(QStringLiteral("cmdBack"), QStringLiteral("←"), 1, 3), &QPushButton::clicked, this,
            [this] {
                act([this] {
                    if (m_box && !m_box->text().isEmpty()) m_box->setText(m_box->text().chopped(1));
                    emit back();
                });
            });
    connect(key(QStringLiteral("cmdClear"), options.clearCaption, 2, 3), &QPushButton::clicked,
            this, [this] {
                act([this] {
                    if (m_box) m_box->clear();
                    emit cleared();
                });
            });
    // Counts the rows used so far, which is also the index of the next free row. With sign keys
    // and Enter it ends at 6, and the pad's height follows from it.
    int rows = 4;
    if (options.signKeys) {
        const std::pair<const char*, QChar> signs[] = {
            {"cmdH", u'-'}, {"cmdKakko1", u'('}, {"cmdKakko2", u')'}};
        for (int col = 0; col < 3; ++col) {
            const QChar c = signs[col].second;
            connect(key(QLatin1String(signs[col].first), QString(c), col, rows),
                    &QPushButton::clicked, this, [this, c] {
                        act([this, c] {
                            if (m_box) m_box->setText(m_box->text() + c);
                            emit typed(c);
                        });
                    });
        }
        ++rows;
    }
    if (options.enterKey) {
        connect(key(QStringLiteral("cmdEnter"), QStringLiteral("Enter"), 0, rows, 3),
                &QPushButton::clicked, this, [this] { act([this] { emit enter(); }); });
        ++rows;
    }
    placeSize(this, 3 * options.key.width(), rows * options.key.height());
    // Installed after the screens' own watcher, so the pad sees its keys first.
    if (options.keyboard) qApp->installEventFilter(this);
}

bool DigitPad::eventFilter(QObject* obj, QEvent* event) {
    // The filter sits on the application and sees the events of all its windows, so keys meant for
    // another window must be let through.
    if (event->type() == QEvent::KeyPress && obj->isWidgetType() &&
        static_cast<QWidget*>(obj)->window() == window() &&
        pressForKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(obj, event);
}

QPushButton* DigitPad::key(const QString& name, const QString& caption, int col, int row,
                           int span) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    // Two pixels are left free between keys: at the default width of 60 a key is 58 wide, and the
    // Enter with span 3 is 178.
    place(b, col * m_options.key.width(), row * m_options.key.height(),
          span * m_options.key.width() - 2, m_options.key.height() - 2);
    QFont f = ownType(b);
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    setType(b, f);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

void DigitPad::act(const std::function<void()>& action) {
    // The focus moves before the action, so whatever the action does to the focus stands.
    if (auto* s = qobject_cast<Screen*>(window())) s->focusHolder()->setFocus(Qt::OtherFocusReason);
    action();
}

bool DigitPad::pressForKey(const QKeyEvent* event) {
    // Shift is allowed because signs may need it, and the keypad flag because number-pad keys
    // carry it. Combinations with Ctrl or Alt stay free for shortcuts.
    if (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) return false;
    QString name;
    const QString text = event->text();
    if (event->key() == Qt::Key_Backspace) {
        name = QStringLiteral("cmdBack");
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        name = QStringLiteral("cmdEnter");
    } else if (text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9') {
        name = QStringLiteral("cmd") + text;
    } else if (text == QLatin1String("C") || text == QLatin1String("c")) {
        name = QStringLiteral("cmdClear");
    } else if (text == QLatin1String("-")) {
        name = QStringLiteral("cmdH");
    } else if (text == QLatin1String("(")) {
        name = QStringLiteral("cmdKakko1");
    } else if (text == QLatin1String(")")) {
        name = QStringLiteral("cmdKakko2");
    }
    // The search covers the pad's own children, so a "-" typed at a pad without sign keys finds no
    // button and goes on to the focused control.
    auto* b = name.isEmpty() ? nullptr : findChild<QPushButton*>(name);
    if (!b && name == QLatin1String("cmdEnter")) {
        // The screen's cmdF1 is not a child of the pad, so it is looked up from the window.
        b = window()->findChild<QPushButton*>(QStringLiteral("cmdF1"));
        if (!Screen::isActive(b)) return false;
    }
    // With false the filter does not consume the event, so a disabled key leaves the keystroke to
    // the rest of the screen.
    if (!b || !b->isEnabled()) return false;
    b->click();
    return true;
}
