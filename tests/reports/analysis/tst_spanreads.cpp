// A long range is cut into spans of whole days that follow one another without a gap or an
// overlap; each span is read once, by the caller's connection or a helper's own, and a
// failed read reaches the caller once every helper has ended.
#include "reports/analysis/spanreads.h"

#include "common/globals.h"
#include "data/connection.h"
#include "data/transaction.h"
#include "support/builders.h"
#include "support/rulesupport.h"

#include <QTest>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// Both ends belong to the range, so it covers 31 whole days.
const SalesPeriod kDecember{QDate(2026, 12, 1), QDate(2026, 12, 31)};

// "N readers: first..last in K spans" when the spans follow one another from the first
// day to the last, else where they do not.
QString planText(const SpanPlan& plan, const SalesPeriod& range) {
    // The first day that no span has covered yet. Each span has to start on it: a later start is a
    // gap, an earlier one an overlap, and an end before its own start is refused too. A plan
    // without spans falls through to the last check and is reported as ending at the first day.
    QDate day = range.from;
    for (const SalesPeriod& s : plan.spans) {
        if (s.from != day || s.to < s.from)
            return "a gap or an overlap at " + day.toString(Qt::ISODate);
        day = s.to.addDays(1);
    }
    if (day != range.to.addDays(1)) return "ends at " + day.toString(Qt::ISODate);
    return QString("%1 readers: %2 spans").arg(plan.readers).arg(plan.spans.size());
}

// Counts up to, but not including, the day after the span's last, so the sale at 23:59 on the 30th
// belongs to the span that holds the 30th.
qint64 salesIn(Connection& db, const SalesPeriod& span) {
    return db
        .scalar("SELECT COUNT(*) FROM TblUriage WHERE Uriage_Date >= ? AND Uriage_Date < ?",
                {span.from.toString(Qt::ISODate), span.to.addDays(1).toString(Qt::ISODate)})
        .toLongLong();
}

}  // namespace

class TestSpanReads : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFolder> folder;
    int perHelper = 0;

private slots:
    void init() {
        folder = std::make_unique<DataFolder>();
        // Six sales, on the 5th, 10th, ... 30th; the last at the end of its day.
        for (int i = 1; i <= 6; ++i)
            addSale(
                {.id = i, .date = QDateTime(QDate(2026, 12, 5 * i), QTime(i == 6 ? 23 : 10, 59))});
        // The setter hands back the value it replaces; cleanup puts that back, whatever a row of
        // spans() has set in between.
        perHelper = setSummarySalesPerHelper(1);
    }
    void cleanup() {
        setSummarySalesPerHelper(perHelper);
        folder.reset();
    }

    // With six sales and 3 per helper, two helpers join the caller: 3 readers, with four spans
    // each, 12 in all. With 1 per helper the limit of four readers gives 16 spans. With 7 no
    // helper is worth its start, and the caller reads the range as one span. Spans are never
    // shorter than a day, so two days give two.
    void spans_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("salesPerHelper");
        QTest::addColumn<bool>("inWrite");
        QTest::addColumn<QString>("plan");
        QTest::newRow("a long range, four readers at most")
            << kDecember.from << kDecember.to << 1 << false << "4 readers: 16 spans";
        QTest::newRow("a helper per three sales")
            << kDecember.from << kDecember.to << 3 << false << "3 readers: 12 spans";
        QTest::newRow("fewer sales than a helper repays")
            << kDecember.from << kDecember.to << 7 << false << "1 readers: 1 spans";
        QTest::newRow("two days, a span a day")
            << QDate(2026, 12, 5) << QDate(2026, 12, 6) << 1 << false << "2 readers: 2 spans";
        QTest::newRow("a single day")
            << QDate(2026, 12, 5) << QDate(2026, 12, 5) << 1 << false << "1 readers: 1 spans";
        QTest::newRow("inside a write, which a helper would not see")
            << kDecember.from << kDecember.to << 1 << true << "1 readers: 1 spans";
    }
    void spans() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, salesPerHelper);
        QFETCH(bool, inWrite);
        QFETCH(QString, plan);
        // The reader counts in the table need four cores. An unknown core count is reported as 0
        // and skips as well.
        if (std::thread::hardware_concurrency() < 4) QSKIP("fewer than four cores");
        setSummarySalesPerHelper(salesPerHelper);
        // Lives to the end of the function, so the uncommitted update is still pending when the
        // plan is made.
        std::optional<Transaction> write;
        if (inWrite) {
            write.emplace(*gcnDB);
            gcnDB->exec("UPDATE TblUriage SET Uriage_Point = 1 WHERE Uriage_ID = 1");
        }
        QCOMPARE(planText(summarySpans(*gcnDB, 1, {from, to}), {from, to}), plan);
    }

    void eachSpanIsReadOnceOnItsConnection() {
        const SpanPlan plan = summarySpans(*gcnDB, 1, kDecember);
        QVERIFY(plan.readers > 1);
        std::mutex m;
        // Results are gathered here and compared after the read, because a failed QCOMPARE inside
        // the callback would only leave the callback. The lists are guarded by the mutex; the
        // atomic sum lets the queries run outside it.
        QStringList reads, wrong;
        std::atomic<qint64> sales = 0;
        readSpans(*gcnDB, plan, [&](Connection& own, const SalesPeriod& span, size_t r) {
            sales += salesIn(own, span);
            const std::lock_guard<std::mutex> lock(m);
            reads << span.from.toString(Qt::ISODate);
            if ((&own == gcnDB.get()) != (r == 0)) wrong << QString::number(r);
        });
        // Readers finish in no fixed order; ISO dates sort as text into the plan's order.
        reads.sort();
        QStringList expected;
        for (const SalesPeriod& span : plan.spans) expected << span.from.toString(Qt::ISODate);
        QCOMPARE(reads, expected);
        QCOMPARE(wrong, QStringList());  // reader 0 on the caller's connection, the others not
        QCOMPARE(sales.load(), 6);
    }

    void aFailedReadReachesTheCallerAfterTheOthers() {
        const SpanPlan plan = summarySpans(*gcnDB, 1, kDecember);
        QVERIFY(plan.readers > 1);
        std::atomic<int> running = 0;
        const auto read = [&](Connection& own, const SalesPeriod& span, size_t) {
            ++running;
            // Chosen by its first day, so the same span fails whichever reader takes it.
            const bool fails = span.from == plan.spans[1].from;
            if (!fails) salesIn(own, span);
            // Counted down before the throw, so the failing reader does not itself keep the count
            // above zero.
            --running;
            if (fails) throw DbError(5, "database is locked");
        };
        QVERIFY_THROWS_EXCEPTION(DbError, readSpans(*gcnDB, plan, read));
        // A helper still inside the callback would show here, and would be using this function's
        // locals after they are gone.
        QCOMPARE(running.load(), 0);
    }
};

QTEST_APPLESS_MAIN(TestSpanReads)
#include "tst_spanreads.moc"
