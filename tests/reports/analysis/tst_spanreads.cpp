// A long range is cut into spans of whole days that follow one another without a gap or an
// overlap; each span is read once, the first on the caller's connection and the others on
// helpers' own, and a failed read reaches the caller once every helper has ended.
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

const SalesPeriod kDecember{QDate(2026, 12, 1), QDate(2026, 12, 31)};

QStringList textsOf(const std::vector<SalesPeriod>& spans) {
    QStringList out;
    for (const SalesPeriod& s : spans)
        out << s.from.toString(Qt::ISODate) + ".." + s.to.toString(Qt::ISODate);
    return out;
}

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
        perHelper = setSummarySalesPerHelper(1);
    }
    void cleanup() {
        setSummarySalesPerHelper(perHelper);
        folder.reset();
    }

    void spans_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("salesPerHelper");
        QTest::addColumn<bool>("inWrite");
        QTest::addColumn<QStringList>("spans");
        QTest::newRow("a long range, four spans at most")
            << kDecember.from << kDecember.to << 1 << false
            << QStringList{"2026-12-01..2026-12-07", "2026-12-08..2026-12-15",
                           "2026-12-16..2026-12-23", "2026-12-24..2026-12-31"};
        QTest::newRow("a helper per three sales")
            << kDecember.from << kDecember.to << 3 << false
            << QStringList{"2026-12-01..2026-12-10", "2026-12-11..2026-12-20",
                           "2026-12-21..2026-12-31"};
        QTest::newRow("fewer sales than a helper repays")
            << kDecember.from << kDecember.to << 7 << false
            << QStringList{"2026-12-01..2026-12-31"};
        QTest::newRow("two days, two spans")
            << QDate(2026, 12, 5) << QDate(2026, 12, 6) << 1 << false
            << QStringList{"2026-12-05..2026-12-05", "2026-12-06..2026-12-06"};
        QTest::newRow("a single day") << QDate(2026, 12, 5) << QDate(2026, 12, 5) << 1 << false
                                      << QStringList{"2026-12-05..2026-12-05"};
        QTest::newRow("inside a write, which a helper would not see")
            << kDecember.from << kDecember.to << 1 << true << QStringList{"2026-12-01..2026-12-31"};
    }
    void spans() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, salesPerHelper);
        QFETCH(bool, inWrite);
        QFETCH(QStringList, spans);
        if (std::thread::hardware_concurrency() < 4) QSKIP("fewer than four cores");
        setSummarySalesPerHelper(salesPerHelper);
        std::optional<Transaction> write;
        if (inWrite) {
            write.emplace(*gcnDB);
            gcnDB->exec("UPDATE TblUriage SET Uriage_Point = 1 WHERE Uriage_ID = 1");
        }
        QCOMPARE(textsOf(summarySpans(*gcnDB, 1, {from, to})), spans);
    }

    void eachSpanIsReadOnceOnItsConnection() {
        const std::vector<SalesPeriod> spans = summarySpans(*gcnDB, 1, kDecember);
        QVERIFY(spans.size() > 1);
        std::mutex m;
        QStringList reads;
        std::atomic<qint64> sales = 0;
        readSpans(*gcnDB, spans, [&](Connection& own, const SalesPeriod& span, size_t i) {
            sales += salesIn(own, span);
            const std::lock_guard<std::mutex> lock(m);
            reads << QString("%1 %2 %3")
                         .arg(i)
                         .arg(span.from.toString(Qt::ISODate))
                         .arg(&own == gcnDB.get() ? "caller's" : "own");
        });
        reads.sort();
        QStringList expected;
        for (size_t i = 0; i < spans.size(); ++i)
            expected << QString("%1 %2 %3")
                            .arg(i)
                            .arg(spans[i].from.toString(Qt::ISODate))
                            .arg(i == 0 ? "caller's" : "own");
        QCOMPARE(reads, expected);
        QCOMPARE(sales.load(), 6);
    }

    void aFailedReadReachesTheCallerAfterTheOthers() {
        const std::vector<SalesPeriod> spans = summarySpans(*gcnDB, 1, kDecember);
        QVERIFY(spans.size() > 2);
        std::atomic<int> others = 0;
        const auto read = [&](Connection& own, const SalesPeriod& span, size_t i) {
            if (i == 1) throw DbError(5, "database is locked");
            salesIn(own, span);
            ++others;
        };
        QVERIFY_THROWS_EXCEPTION(DbError, readSpans(*gcnDB, spans, read));
        QCOMPARE(others.load(), int(spans.size()) - 1);
    }
};

QTEST_APPLESS_MAIN(TestSpanReads)
#include "tst_spanreads.moc"
