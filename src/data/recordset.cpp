/*
 * Holds a query's rows in memory with a cursor over them. Name lookups go through two hashes to a
 * column number, and the cursor methods work on m_pos, which may stand one before the first row or
 * one past the last. Each row has a mark at the same index in m_marks, so whatever reorders the
 * rows must reorder the marks with them. Sorting and equality searches share compareValues, which
 * gives one order for nulls, numbers, dates and texts.
 */
#include "data/recordset.h"

#include "data/connection.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <numeric>
#include <utility>

Recordset::Recordset(QStringList columns, QVector<Row> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows)) {
    // When two columns share a name the first one wins, in both hashes; the later one can be
    // reached only by its number.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!m_exact.contains(m_columns[i])) m_exact.insert(m_columns[i], i);
        const QString key = m_columns[i].toLower();
        if (!m_index.contains(key)) m_index.insert(key, i);
    }
    // Marks start as the row numbers 0, 1, 2 and so on, and keep those values when the rows move.
    m_marks.resize(m_rows.size());
    std::iota(m_marks.begin(), m_marks.end(), 0);
}

int Recordset::columnIndex(const QString& name) const {
    // Names are nearly always spelled as the query spelled them: only the others
    // pay for the lower-casing.
    const auto exact = m_exact.constFind(name);
    if (exact != m_exact.constEnd()) return *exact;
    return m_index.value(name.toLower(), -1);
}

int Recordset::checkedColumn(const QString& name) const {
    const int c = columnIndex(name);
    if (c < 0) throw DbError(1, QStringLiteral("no such column: ") + name);
    return c;
}

QVariant Recordset::value(const QString& column) const {
    if (bof() || eof()) throw DbError(1, QStringLiteral("no current record"));
    return m_rows[m_pos][checkedColumn(column)];
}

QVariant Recordset::value(int row, const QString& column) const {
    return m_rows.at(row)[checkedColumn(column)];
}

QVariant Recordset::value(int row, int column) const { return m_rows.at(row).at(column); }

// The predicate gets this recordset with the candidate as its current row, so it can read columns
// by name. The search includes the current row: to look for a further match, call moveNext()
// first. From before the first row it starts at row 0.
bool Recordset::find(const std::function<bool(const Recordset&)>& pred) {
    if (m_pos < 0) m_pos = 0;
    for (; m_pos < m_rows.size(); ++m_pos)
        if (pred(*this)) return true;
    return false;
}

bool Recordset::findEqual(const QString& column, const QVariant& value) {
    const int c = checkedColumn(column);
    return find([&](const Recordset& rs) {
        // compareValues calls two nulls equal, so the null test is what keeps a search for null
        // from matching, as with = in SQL.
        return compareValues(rs.m_rows[rs.m_pos][c], value) == 0 &&
               !rs.m_rows[rs.m_pos][c].isNull();
    });
}

int Recordset::bookmark() const {
    if (bof() || eof()) throw DbError(1, QStringLiteral("no current record"));
    return m_marks[m_pos];
}

void Recordset::gotoBookmark(int mark) {
    // Looks for the mark, not the index: after a sort that puts rows 0, 1, 2 in the order 1, 2, 0,
    // bookmark 0 is found at position 2.
    const int i = int(m_marks.indexOf(mark));
    if (i < 0) throw DbError(1, QStringLiteral("bad bookmark"));
    m_pos = i;
}

void Recordset::sort(const QString& spec) {
    struct Key {
        int column;
        bool desc;
    };
    QVector<Key> keys;
    for (const QString& part : spec.split(',', Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(' ');
        // An unknown column throws here, before any row has moved. A second word other than DESC,
        // or none, means ascending.
        keys.append({checkedColumn(words.value(0)),
                     words.value(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0});
    }
    QVector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorting row numbers lets rows and marks be rebuilt in the same order below. The sort is
    // stable, so rows equal on all keys keep their present order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const Key& k : keys) {
            const int c = compareValues(m_rows[a][k.column], m_rows[b][k.column]);
            if (c != 0) return k.desc ? c > 0 : c < 0;
        }
        return false;
    });
    QVector<Row> rows;
    QVector<int> marks;
    rows.reserve(order.size());
    marks.reserve(order.size());
    for (int i : order) {
        rows.append(m_rows[i]);
        marks.append(m_marks[i]);
    }
    m_rows = std::move(rows);
    m_marks = std::move(marks);
    // The cursor goes to the first row, not along with its old row; a caller that wants that row
    // back takes a bookmark before sorting.
    m_pos = 0;
}

// At least one key column is needed, or the WHERE is left empty and the statement is not valid
// SQL. Names become part of the statement text, while values are bound in the order of the
// question marks: the new value first, then the keys.
void Recordset::update(Connection& db, const QString& table, const QStringList& keyColumns,
                       const QString& column, const QVariant& value) {
    if (bof() || eof()) throw DbError(1, QStringLiteral("no current record"));
    QStringList where;
    Params params{value};
    for (const QString& k : keyColumns) {
        where << k + QStringLiteral(" = ?");
        // Read before setValue() below, so that changing a key column still finds the row by its
        // old key.
        params << m_rows[m_pos][checkedColumn(k)];
    }
    db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(table, column, where.join(" AND ")),
            params);
    // Comes after the UPDATE, so an exception from exec() leaves the snapshot as it was.
    setValue(column, value);
}

void Recordset::setValue(const QString& column, const QVariant& value) {
    if (bof() || eof()) throw DbError(1, QStringLiteral("no current record"));
    m_rows[m_pos][checkedColumn(column)] = value;
}

int compareValues(const QVariant& a, const QVariant& b) {
    const bool an = a.isNull(), bn = b.isNull();
    // Null equals null and sorts before everything else, so the conversions below see only real
    // values.
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    auto isNumber = [](const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float: return true;
        default: return false;
        }
    };
    if (isNumber(a) && isNumber(b)) {
        // Whole numbers are compared as 64-bit integers, since a double cannot tell apart
        // neighbouring values above 2^53.
        if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double &&
            a.typeId() != QMetaType::Float && b.typeId() != QMetaType::Float) {
            // Booleans compare as stored: True is -1.
            const qlonglong x =
                a.typeId() == QMetaType::Bool ? (a.toBool() ? -1 : 0) : a.toLongLong();
            const qlonglong y =
                b.typeId() == QMetaType::Bool ? (b.toBool() ? -1 : 0) : b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (a.toDate() > b.toDate() ? 1 : 0);
    if ((a.typeId() == QMetaType::QDateTime || a.typeId() == QMetaType::QDate) &&
        (b.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDate)) {
        // By the times as stored: a date read back carries no zone, one typed here may.
        auto fields = [](const QVariant& v) {
            // A plain date counts as midnight, so it equals a date-time at 00:00 of that day and
            // comes before any later time on it.
            if (v.typeId() == QMetaType::QDate) return std::pair(v.toDate(), QTime(0, 0));
            const QDateTime dt = v.toDateTime();
            return std::pair(dt.date(), dt.time());
        };
        const auto x = fields(a), y = fields(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // All other pairs compare as text, including a number with a text: 10 comes before "9" here,
    // because "1" is less than "9".
    return QString::compare(a.toString(), b.toString(), Qt::CaseSensitive) < 0
               ? -1
               : (a.toString() == b.toString() ? 0 : 1);
}
