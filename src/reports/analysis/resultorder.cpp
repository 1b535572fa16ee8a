/*
 * Holds a report's order as a list of terms that the toggles rewrite, and splits its rows into
 * pages for the screen print.
 */
#include "reports/analysis/resultorder.h"

#include <QStringList>

QString sortText(const SortTerms& terms) {
    QStringList parts;
    for (const SortTerm& t : terms)
        parts << t.column + (t.desc ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    return parts.join(QLatin1Char(','));
}

// ---- the category summary -------------------------------------------------------------

SortTerms CategoryOrder::key() const {
    // Result1_Kei is 1 on details and 2 on subtotals, so descending puts the subtotal first.
    return {{QStringLiteral("Result1_Sort"), m_classDesc},
            {QStringLiteral("Result1_Kei"), m_subtotalFirst}};
}

void CategoryOrder::reset() {
    m_classDesc = m_subtotalFirst = false;
    m_terms = key();
}

void CategoryOrder::toggleClasses() {
    m_classDesc = !m_classDesc;
    m_terms = key();
}

void CategoryOrder::toggleSubtotals() {
    m_subtotalFirst = !m_subtotalFirst;
    m_terms = key();
}

void CategoryOrder::toggleColumn(const QString& column, bool subtotalsOnly) {
    // Read before m_terms is rebuilt below.
    const bool wasDesc = !m_terms.isEmpty() && m_terms.last() == SortTerm{column, true};
    if (subtotalsOnly) {
        // Ranked by the column alone; the class order starts again from its rest.
        const bool exactly = m_terms == SortTerms{{column, true}};
        m_classDesc = m_subtotalFirst = false;
        m_terms = {{column, !exactly}};
        return;
    }
    // The class order stays in front, so the column ranks rows only within their middle class.
    m_terms = key();
    m_terms.append({column, !wasDesc});
}

// ---- the period and staff summary ----------------------------------------------------

void PeriodOrder::reset() {
    m_terms = {{QStringLiteral("Result2_Kei"), false}, {QStringLiteral("Result2_Sort"), false}};
}

void PeriodOrder::toggle(const QString& column, bool firstDesc) {
    // True only in the first direction, so a third press returns to it: descending, ascending,
    // descending.
    const bool again = m_terms.size() == 2 && m_terms[1] == SortTerm{column, firstDesc};
    m_terms = {{QStringLiteral("Result2_Kei"), false}, {column, again ? !firstDesc : firstDesc}};
}

// ---- pages -------------------------------------------------------------------------------

QVector<ScreenPage> screenPages(int rowCount, int rowsPerPage) {
    // With 20 rows a page, 40 rows give 2 pages and 41 give 3, starting at rows 1, 21 and 41.
    const int pages = rowCount <= 0 ? 1 : (rowCount - 1) / rowsPerPage + 1;
    QVector<ScreenPage> out;
    for (int p = 1; p <= pages; ++p)
        out.append({.topRow = (p - 1) * rowsPerPage + 1,
                    .label = QString::number(p) + QStringLiteral("ページ"),
                    .coverTotals = p < pages});
    return out;
}
