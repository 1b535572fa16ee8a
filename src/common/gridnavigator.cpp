/*
 * Turns Enter and arrow presses in registered boxes into focus moves over a grid of columns.
 * Registration records each box's cell and installs an event filter on it; the filter looks the
 * cell up again and hands the key to the Enter, vertical or horizontal search. Each search tries
 * cells in order until one is usable, and the first two fall back on moving the scroll bar one
 * step. Boxes are registered before keys arrive, and the first column sets the row count.
 */
#include "common/gridnavigator.h"

#include "common/widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

GridNavigator::GridNavigator(QWidget* screen, GridRules rules) : QObject(screen), m_rules(rules) {}

int GridNavigator::addColumn(const QVector<QWidget*>& boxes, std::function<bool(int row)> check) {
    const int c = columns();
    Column column;
    // The row is bound into each check here, so that boxes from addColumn and addField are both
    // checked by a call without arguments.
    for (int r = 0; r < boxes.size(); ++r) {
        column.boxes << boxes[r];
        column.checks << (check ? std::function<bool()>([check, r] { return check(r); })
                                : std::function<bool()>());
        watch(boxes[r], r, c);
    }
    m_columns << column;
    return c;
}

void GridNavigator::addField(QWidget* box, std::function<bool()> check) {
    if (m_columns.isEmpty()) m_columns << Column();
    Column& column = m_columns[0];
    column.boxes << box;
    column.checks << std::move(check);
    watch(box, int(column.boxes.size()) - 1, 0);
}

void GridNavigator::passOver(int column) { m_columns[column].passedOver = true; }

void GridNavigator::setScrollBar(QScrollBar* bar) { m_bar = bar; }

// Null outside the grid or for a destroyed box. Since rows() counts only the first column, a
// shorter later column also gives null here, which usable() treats as a cell to skip.
QWidget* GridNavigator::box(int row, int column) const {
    if (column < 0 || column >= columns() || row < 0 || row >= m_columns[column].boxes.size())
        return nullptr;
    return m_columns[column].boxes[row];
}

void GridNavigator::watch(QWidget* box, int row, int column) {
    m_cells.insert(box, {row, column});
    box->installEventFilter(this);
}

bool GridNavigator::usable(int row, int column) const {
    const QWidget* w = box(row, column);
    return w && w->isEnabled() && w->isVisibleTo(w->window());
}

// The Tab reasons matter: a line edit selects its whole text when it gets the focus that way, so
// typing replaces it.
void GridNavigator::moveTo(QWidget* target, bool forward) {
    target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

// False without a bar or when the step would leave its range; callers then leave the focus and the
// selection alone.
bool GridNavigator::scroll(int step) {
    if (!m_bar) return false;
    const int value = m_bar->value() + step;
    if (value < m_bar->minimum() || value > m_bar->maximum()) return false;
    m_bar->setValue(value);
    return true;
}

QWidget* GridNavigator::firstOfLastRow() const {
    for (int c = 0; c < columns(); ++c)
        if (!m_columns[c].passedOver && usable(rows() - 1, c)) return box(rows() - 1, c);
    return nullptr;
}

void GridNavigator::enter(Cell at) {
    QWidget* w = box(at.row, at.column);
    const std::function<bool()>& check = m_columns[at.column].checks[at.row];
    if (check && !check()) {
        // The check's message took the focus: it comes back to the box.
        const QWidget* f = QApplication::focusWidget();
        // The focus is fetched back only when it is nowhere or in another window; a box of this
        // screen that the check chose keeps it.
        if (!f || f->window() != w->window()) w->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A check that placed the focus elsewhere itself has the last word.
    const QWidget* f = QApplication::focusWidget();
    if (f && f != w && f->window() == w->window()) return;

    const int n = rows() * columns();
    const auto cellAt = [this](int i) {
        return m_rules.enterByColumns ? Cell{i % rows(), i / rows()}
                                      : Cell{i / columns(), i % columns()};
    };
    // The cell as one running number in Enter order. With 4 rows by columns, row 3 of column 0 is
    // 3; the next number, 4, becomes row 0 of column 1.
    const int from =
        m_rules.enterByColumns ? at.column * rows() + at.row : at.row * columns() + at.column;
    // Stopping before n tries each other cell at most once and never comes back to the starting
    // box, even when wrapping.
    for (int k = 1; k < n; ++k) {
        int i = from + k;
        if (i >= n) {
            if (!m_rules.enterWraps) break;
            i -= n;
        }
        const Cell c = cellAt(i);
        if (!m_columns[c.column].passedOver && usable(c.row, c.column)) {
            moveTo(box(c.row, c.column), true);
            return;
        }
    }
    if (!scroll(1)) return;
    if (QWidget* target = firstOfLastRow()) {
        moveTo(target, true);
        // If the target already has the focus, as in a one-column list, setFocus selects nothing,
        // so the scrolled-in text is selected here.
        if (auto* e = qobject_cast<QLineEdit*>(target); e && m_rules.selectsAfterScroll)
            e->selectAll();
    }
}

// Passed-over columns are not checked here, because their own Up and Down still work. True means
// the key was used, by a focus move or by a scroll.
bool GridNavigator::vertical(Cell at, int step) {
    const int n = rows();
    for (int k = 1; k < n; ++k) {
        int r = at.row + step * k;
        if (r < 0 || r >= n) {
            if (!m_rules.upDownWraps) break;
            // One added n is enough, as r is at least 1 - n: from row 0 of 5, Up gives -1, then 4.
            r = (r + n) % n;
        }
        if (usable(r, at.column)) {
            moveTo(box(r, at.column), step > 0);
            return true;
        }
    }
    if (!scroll(step)) return false;
    // The box stays and now shows the next row.
    if (auto* e = qobject_cast<QLineEdit*>(box(at.row, at.column)); e && m_rules.selectsAfterScroll)
        e->selectAll();
    return true;
}

bool GridNavigator::horizontal(Cell at, int step) {
    const int n = columns();
    for (int k = 1; k < n; ++k) {
        // C++ keeps the sign in %, so n is added before the second one: column 0 of 3 going left
        // gives -1, then 2.
        const int c = ((at.column + step * k) % n + n) % n;
        if (!m_columns[c].passedOver && usable(at.row, c)) {
            moveTo(box(at.row, c), step > 0);
            return true;
        }
    }
    return false;
}

bool GridNavigator::eventFilter(QObject* obj, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto it = m_cells.constFind(obj);
    if (it == m_cells.constEnd()) return false;
    const Cell at = it.value();
    const auto* e = qobject_cast<const QLineEdit*>(obj);
    // An editable drop-down box moves left and right by the caret of its text too.
    if (const auto* combo = qobject_cast<const QComboBox*>(obj); combo && combo->isEditable())
        e = combo->lineEdit();
    // Enter is swallowed even when its check fails or nothing can take the focus. An arrow is
    // swallowed only when it did something; otherwise the box handles it itself.
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: enter(at); return true;
    case Qt::Key_Up: return m_rules.upDown && vertical(at, -1);
    case Qt::Key_Down: return m_rules.upDown && vertical(at, 1);
    case Qt::Key_Left: return (!e || caretAtStart(e)) && horizontal(at, -1);
    case Qt::Key_Right: return (!e || caretAtEnd(e)) && horizontal(at, 1);
    default: return false;
    }
}
