/*
 * Reads and renumbers the work table that links discount lines to the lines they are spread over,
 * within one shop and sale. deleteList() collects the lines that must go together, and
 * removeSlots() takes such a list out one slot at a time, closing the gap after each.
 */
#include "entry/allocations.h"

#include "common/helpers.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"

namespace {
// Its two placeholders come first in each statement, so shop and sale are bound before any other
// value.
const QString kScope = QStringLiteral("Nebiki_TenpoCD = ? AND Nebiki_UriageID = ? AND ");
}

QVector<int> WorkAllocations::column(const QString& sql, const QVector<int>& values) const {
    Params params{m_shop, m_sale};
    for (int s : values) params << s;
    Recordset rs = m_db.query(sql, params);
    QVector<int> out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out << gfunNullToZero(rs.value(rs.position(), 0)).toInt();
    return out;
}

QVector<int> WorkAllocations::discountsOn(int s) const {
    return column(QStringLiteral("SELECT Nebiki_MotoMID FROM WrkNebikiWariate WHERE ") + kScope +
                      QStringLiteral("Nebiki_SakiMID = ?"),
                  {s});
}

QVector<int> WorkAllocations::sharesOf(int m) const {
    return column(QStringLiteral("SELECT Nebiki_SakiMID FROM WrkNebikiWariate WHERE ") + kScope +
                      QStringLiteral("Nebiki_MotoMID = ? AND Nebiki_SakiMID <> ?"),
                  {m, m});
}

// Nothing means that the discount has no rows; a null class reads as 0.
std::optional<qint32> WorkAllocations::classOf(int m) const {
    const QVector<int> c =
        column(QStringLiteral("SELECT Nebiki_DaiID FROM WrkNebikiWariate WHERE ") + kScope +
                   QStringLiteral("Nebiki_MotoMID = ?"),
               {m});
    if (c.isEmpty()) return std::nullopt;
    return c.first();
}

QVector<int> WorkAllocations::deleteList(int s) const {
    QVector<int> targets{s};
    QVector<int> discounts;
    for (int i = 0; i < targets.size(); ++i) {
        QVector<int> found;
        for (int m : discountsOn(targets[i]))
            if (!discounts.contains(m)) {
                discounts << m;
                found << m;
            }
        for (int m : found)
            for (int t : sharesOf(m))
                if (!targets.contains(t)) targets << t;
    }
    return discounts + targets;
}

// Rows of other discounts on slot x are not deleted and would pass to the line that moves into x.
// They must be gone already, which is why deleteList() puts discounts before targets.
void WorkAllocations::removeSlotRows(int x) {
    const Params p{m_shop, m_sale, x};
    m_db.exec(QStringLiteral("DELETE FROM WrkNebikiWariate WHERE ") + kScope +
                  QStringLiteral("Nebiki_MotoMID = ?"),
              p);
    m_db.exec(QStringLiteral("UPDATE WrkNebikiWariate SET Nebiki_MotoMID = Nebiki_MotoMID - 1 "
                             "WHERE ") +
                  kScope + QStringLiteral("Nebiki_MotoMID > ?"),
              p);
    m_db.exec(QStringLiteral("UPDATE WrkNebikiWariate SET Nebiki_SakiMID = Nebiki_SakiMID - 1 "
                             "WHERE ") +
                  kScope + QStringLiteral("Nebiki_SakiMID > ?"),
              p);
}

QVector<int> WorkAllocations::removeSlots(const QVector<int>& list) {
    QVector<int> left = list;
    QVector<int> removed;
    // One transaction for all slots: stopping halfway would leave the numbers partly shifted.
    Transaction t(m_db);
    for (int i = 0; i < left.size(); ++i) {
        const int x = left[i];
        removeSlotRows(x);
        removed << x;
        // Later entries follow the shift: 5, 6, 3, 4 is removed as 5, 5, 3, 3. The answer holds
        // these shifted numbers, to be applied in the same order.
        for (int j = i + 1; j < left.size(); ++j)
            if (left[j] > x) --left[j];
    }
    t.commit();
    return removed;
}
