#pragma once
// A snapshot of rows in memory, standing in for an ADO recordset: row count,
// a current position with BOF/EOF, positional access, a forward find, bookmarks,
// an in-memory sort and the update of a row by its key.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

class Connection;

class Recordset {
public:
    using Row = QVector<QVariant>;

    Recordset() = default;
    Recordset(QStringList columns, QVector<Row> rows);

    int recordCount() const { return m_rows.size(); }
    int columnCount() const { return m_columns.size(); }
    QStringList columns() const { return m_columns; }
    // Column names compare without regard to case, as in the database.
    int columnIndex(const QString& name) const;

    // Current position; eof() is past the last row, bof() before the first.
    bool eof() const { return m_pos >= m_rows.size(); }
    bool bof() const { return m_pos < 0 || m_rows.isEmpty(); }
    void moveFirst() { m_pos = 0; }
    void moveLast() { m_pos = m_rows.size() - 1; }
    void moveNext() {
        if (m_pos < m_rows.size()) ++m_pos;
    }
    void movePrevious() {
        if (m_pos >= 0) --m_pos;
    }
    int position() const { return m_pos; }
    void setPosition(int row) { m_pos = row; }

    // The current row's value; throws when there is no current row or no such column.
    QVariant operator[](const QString& column) const { return value(column); }
    QVariant value(const QString& column) const;
    QVariant value(int row, const QString& column) const;
    QVariant value(int row, int column) const;
    const Row& row(int row) const { return m_rows.at(row); }

    // Moves forward from the current row (inclusive) to the first row that satisfies
    // the predicate; answers false and leaves the position at EOF when none does.
    bool find(const std::function<bool(const Recordset&)>& pred);
    // The usual case: the first row, from the current one on, whose column equals value.
    bool findEqual(const QString& column, const QVariant& value);

    // A bookmark is the row's place in the snapshot; it survives a sort.
    int bookmark() const;
    void gotoBookmark(int mark);

    // Sorts the rows in memory on one or more columns ("A", "B DESC").
    void sort(const QString& spec);

    // Sets a column of the current row in the database (UPDATE table SET col = ?
    // WHERE key columns = the row's values) and in the snapshot.
    void update(Connection& db, const QString& table, const QStringList& keyColumns,
                const QString& column, const QVariant& value);
    // Changes the snapshot only.
    void setValue(const QString& column, const QVariant& value);

private:
    int checkedColumn(const QString& name) const;
    QStringList m_columns;
    QHash<QString, int> m_exact;  // name as the query spelled it -> column
    QHash<QString, int> m_index;  // lower-case name -> column
    QVector<Row> m_rows;
    QVector<int> m_marks;  // the bookmark of each row
    int m_pos = 0;
};

// Compares two column values the way a sort or a find does: Nulls first,
// numbers by value, texts by code point.
int compareValues(const QVariant& a, const QVariant& b);
