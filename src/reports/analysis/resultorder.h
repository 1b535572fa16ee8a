#pragma once
// The order of a report's rows as its column buttons toggle it, held as columns
// and directions, and the pages of its screen print. No widget header.
#include <QString>
#include <QVector>

struct SortTerm {
    QString column;
    bool desc = false;
    bool operator==(const SortTerm&) const = default;
};
using SortTerms = QVector<SortTerm>;
// "A ASC,B DESC", as Recordset::sort reads it.
QString sortText(const SortTerms& terms);

// The category summary: the class order (middle classes ascending or descending,
// each subtotal row after or before its detail rows), and a column within it.
class CategoryOrder {
public:
    // After a show or a change of the subtotal view: the class order alone.
    void reset();
    // 大項目 and the item heading: the class order alone, that direction switched.
    void toggleClasses();
    void toggleSubtotals();
    // A figure column (Result1_Suu ...): descending first, ascending on the next
    // press; with subtotals only the column alone ranks the middle classes.
    void toggleColumn(const QString& column, bool subtotalsOnly);
    SortTerms terms() const { return m_terms; }

private:
    SortTerms key() const;
    bool m_classDesc = false;
    bool m_subtotalFirst = false;
    SortTerms m_terms = key();
};

// The period and staff summary: the total row always last, then one column with
// its first direction, switched when it is pressed again.
class PeriodOrder {
public:
    void reset();
    void toggle(const QString& column, bool firstDesc);
    SortTerms terms() const { return m_terms; }

private:
    SortTerms m_terms;
};

// One printed page of a screen print: the row shown on its first grid row and
// whether the totals are covered (all pages but the last).
struct ScreenPage {
    int topRow = 1;
    QString label;  // "1ページ"
    bool coverTotals = false;
    bool operator==(const ScreenPage&) const = default;
};
// Enough pages of rowsPerPage rows for rowCount rows (one page when there is none).
QVector<ScreenPage> screenPages(int rowCount, int rowsPerPage);
