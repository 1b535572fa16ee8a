/*
 * Writes the rows in one pass with a running subtotal, which is inserted when the middle class
 * changes and once more after the last row. It only appends: the caller empties the table first
 * and holds the transaction.
 */
#include "reports/analysis/result1rows.h"

#include "data/connection.h"
#include "reports/analysis/salesanalysis.h"

#include <optional>

void writeResult1Rows(Connection& db, const QVector<Result1Row>& rows, double base) {
    Statement insert(db.handle(),
                     QStringLiteral("INSERT INTO WrkResult1 (Result1_Sort, Result1_Kei, "
                                    "Result1_Dai, Result1_Syou, Result1_Suu, Result1_Kingaku, "
                                    "Result1_Nebiki, Result1_Hiritu) VALUES (?, ?, ?, ?, ?, ?, ?, "
                                    "?)"));
    const auto insertRow = [&](const Result1Row& r, int kei) {
        // A subtotal shares the sort value of its details, and kei (1 or 2) orders them within it:
        // class 1, middle class 5 gives 105. Middle class numbers must stay below 100 to keep the
        // classes apart.
        insert.bind({r.did * 100 + r.tid, kei, r.dai, kei == 2 ? kSubtotalHeading : r.syou, r.suu,
                     double(r.kingaku), double(r.nebiki),
                     base == 0 ? 0.0 : double(r.kingaku + r.nebiki) / base});
        while (insert.step()) {
        }
    };
    std::optional<Result1Row> sub;
    for (const Result1Row& r : rows) {
        if (sub && (sub->did != r.did || sub->tid != r.tid)) {
            insertRow(*sub, 2);
            sub.reset();
        }
        if (!sub) sub = Result1Row{.did = r.did, .tid = r.tid};
        sub->dai = r.dai;
        sub->suu += r.suu;
        sub->kingaku += r.kingaku;
        sub->nebiki += r.nebiki;
        insertRow(r, 1);
    }
    if (sub) insertRow(*sub, 2);
}
