#pragma once
// Enter and the arrows between the boxes of a screen laid out in rows and columns.
//
// - Enter runs the box's check. A passing check moves the focus on in the Enter
//   order (along the row, then the next row's first box; or down the column, then
//   the next column's top); a failing one keeps it there, and the check has shown
//   its own message.
// - Up and Down move within the column, Left and Right within the row, round it.
//   Left moves only with the caret at the start of the text, Right only at its end
//   (a selection counts from its start): inside a text they move the caret.
// - A list whose rows scroll through a bar: past the first or last row shown, the
//   bar moves one row and the focus stays in its box; Enter past the last box
//   scrolls one row and goes on in the first box of the last row.
// - Hidden and disabled boxes are passed over, and so are the columns set with
//   passOver(): only the mouse, Tab or a save's check lead into them.
//
//   GridNavigator* grid = new GridNavigator(this);
//   for (int c = 0; c < 3; ++c)
//       grid->addColumn(boxesOfColumn(c), [this, c](int row) { return checkBox(c, row); });
//   grid->setScrollBar(m_bar);
//
// A single column is a field list: addField() adds its boxes one by one, each with
// its own check.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVector>

#include <functional>

class QScrollBar;
class QWidget;

struct GridRules {
    bool enterByColumns = false;     // Enter runs down each column (else along each row)
    bool enterWraps = false;         // past the last box Enter goes back to the first
    bool upDown = true;              // false: Up and Down are left to the box
    bool upDownWraps = false;        // Up and Down go round the column
    bool selectsAfterScroll = true;  // a box that stays while its row scrolls selects the new text
};

class GridNavigator : public QObject {
public:
    explicit GridNavigator(QWidget* screen, GridRules rules = {});

    // Adds a column of boxes, top row first; check(row) is Enter's check in any of them
    // (empty: always passes). Answers the column's number.
    int addColumn(const QVector<QWidget*>& boxes, std::function<bool(int row)> check = {});
    // Adds a box under the others in a grid of one column, with its own check.
    void addField(QWidget* box, std::function<bool()> check = {});
    // The other columns' moves pass over this one; its own moves go on as usual.
    void passOver(int column);
    // The bar that scrolls the rows; one step is one row.
    void setScrollBar(QScrollBar* bar);

    int rows() const { return m_columns.isEmpty() ? 0 : int(m_columns[0].boxes.size()); }
    int columns() const { return int(m_columns.size()); }
    QWidget* box(int row, int column) const;

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    struct Column {
        QVector<QPointer<QWidget>> boxes;
        QVector<std::function<bool()>> checks;
        bool passedOver = false;
    };
    struct Cell {
        int row = -1;
        int column = -1;
    };

    void watch(QWidget* box, int row, int column);
    bool usable(int row, int column) const;
    void enter(Cell at);
    bool vertical(Cell at, int step);
    bool horizontal(Cell at, int step);
    bool scroll(int step);
    void moveTo(QWidget* box, bool forward);
    QWidget* firstOfLastRow() const;

    GridRules m_rules;
    QVector<Column> m_columns;
    QHash<const QObject*, Cell> m_cells;
    QPointer<QScrollBar> m_bar;
};
