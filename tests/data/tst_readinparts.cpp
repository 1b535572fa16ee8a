// A read shared out between helper threads: how many readers a read gets, every part read
// exactly once (the caller's on its own connection in its own thread, the helpers' each on a
// read-only connection of its own), and what becomes of a part whose read fails.
#include "common/globals.h"
#include "data/connection.h"
#include "data/readinparts.h"
#include "support/builders.h"
#include "support/rulesupport.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

Q_DECLARE_METATYPE(PartReaders::OnHelperFailure)

namespace {

// A count that threads raise and others wait for; a wait gives up after a while (and every
// wait after it at once), so that a reader that never comes fails the test instead of
// hanging it.
class Signal {
public:
    void raise() {
        const std::lock_guard hold(m_lock);
        ++m_count;
        m_changed.notify_all();
    }
    void wait(int count = 1) {
        std::unique_lock hold(m_lock);
        if (!m_changed.wait_for(hold, std::chrono::seconds(20), [&] { return m_count >= count; }))
            m_count = 1 << 30;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_count = 0;
};

// Who read what: each part's reads, and the connection and thread of each reader.
struct Reads {
    std::mutex lock;
    std::map<size_t, int> timesRead;
    std::map<size_t, std::set<Connection*>> connections;
    std::map<size_t, std::set<std::thread::id>> threads;
    std::map<size_t, size_t> readBy;
    std::atomic<qint64> sales{0};

    void add(Connection& c, size_t part, size_t reader) {
        // A real read on the reader's connection: the part's sale, when there is one.
        sales += c.scalar("SELECT COUNT(*) FROM TblUriage WHERE Uriage_ID = ?", {qint64(part) + 1})
                     .toLongLong();
        const std::lock_guard hold(lock);
        ++timesRead[part];
        readBy[part] = reader;
        connections[reader].insert(&c);
        threads[reader].insert(std::this_thread::get_id());
    }
    // "part:times" for every part read other than once.
    QString notOnce(size_t parts) {
        const std::lock_guard hold(lock);
        QStringList wrong;
        for (size_t p = 0; p < parts; ++p)
            if (timesRead[p] != 1) wrong << QString("%1:%2").arg(p).arg(timesRead[p]);
        for (const auto& [p, n] : timesRead)
            if (p >= parts) wrong << QString("%1:%2").arg(p).arg(n);
        return wrong.join(' ');
    }
    // Where the readers read, in words: empty when reader 0 read in this thread on `db` only
    // and every helper in a thread of its own on a connection of its own.
    QString wrongPlaces(Connection& db) {
        const std::lock_guard hold(lock);
        QStringList wrong;
        std::set<Connection*> seen;
        std::set<std::thread::id> threadsSeen;
        for (const auto& [reader, cs] : connections) {
            const bool caller = reader == 0;
            if (cs.size() != 1 || (*cs.begin() == &db) != caller ||
                !seen.insert(*cs.begin()).second)
                wrong << QString("reader %1's connection").arg(reader);
            const auto& ts = threads[reader];
            if (ts.size() != 1 || (*ts.begin() == std::this_thread::get_id()) != caller ||
                !threadsSeen.insert(*ts.begin()).second)
                wrong << QString("reader %1's thread").arg(reader);
        }
        return wrong.join(", ");
    }
};

constexpr int kSales = 30;

}  // namespace

class ReadInPartsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFolder> folder;

private slots:
    // Every test only reads.
    void initTestCase() {
        folder = std::make_unique<DataFolder>();
        for (int i = 1; i <= kSales; ++i) addSale({.id = i});
    }
    void cleanupTestCase() { folder.reset(); }

    void readersForASize_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("perHelper");
        QTest::addColumn<int>("most");
        QTest::addColumn<int>("cores");
        QTest::addColumn<int>("readers");
        QTest::newRow("nothing to read") << qint64(0) << qint64(4000) << 4 << 8 << 1;
        QTest::newRow("less than a helper repays") << qint64(3999) << qint64(4000) << 4 << 8 << 1;
        QTest::newRow("one helper") << qint64(4000) << qint64(4000) << 4 << 8 << 2;
        QTest::newRow("one per so many") << qint64(12000) << qint64(4000) << 4 << 8 << 4;
        QTest::newRow("no more than most") << qint64(100000) << qint64(4000) << 4 << 8 << 4;
        QTest::newRow("no more than the cores") << qint64(100000) << qint64(4000) << 8 << 2 << 2;
        QTest::newRow("one core") << qint64(100000) << qint64(4000) << 8 << 1 << 1;
        QTest::newRow("cores unknown") << qint64(100000) << qint64(4000) << 8 << 0 << 1;
        QTest::newRow("a helper per row") << qint64(5) << qint64(1) << 4 << 8 << 4;
        QTest::newRow("no size per helper") << qint64(2) << qint64(0) << 4 << 8 << 3;
        QTest::newRow("a negative size") << qint64(-5) << qint64(1) << 4 << 8 << 1;
    }
    void readersForASize() {
        QFETCH(qint64, size);
        QFETCH(qint64, perHelper);
        QFETCH(int, most);
        QFETCH(int, cores);
        QFETCH(int, readers);
        QCOMPARE(readersFor(size, perHelper, size_t(most), size_t(cores)), size_t(readers));
    }

    void everyPartOnceOnItsReadersConnection_data() {
        QTest::addColumn<int>("readers");
        QTest::addColumn<int>("parts");
        QTest::newRow("one reader") << 1 << 5;
        QTest::newRow("three readers, many parts") << 3 << 40;
        QTest::newRow("more readers than parts") << 4 << 2;
        QTest::newRow("no parts") << 3 << 0;
    }
    void everyPartOnceOnItsReadersConnection() {
        QFETCH(int, readers);
        QFETCH(int, parts);
        Reads reads;
        readInParts(*gcnDB, size_t(parts), size_t(readers),
                    [&](Connection& c, size_t part, size_t reader) { reads.add(c, part, reader); });
        QCOMPARE(reads.notOnce(size_t(parts)), QString());
        QCOMPARE(reads.wrongPlaces(*gcnDB), QString());
        QCOMPARE(reads.sales.load(), qint64(std::min(parts, kSales)));
        if (readers == 1)  // in order, here
            for (int p = 0; p < parts; ++p) QCOMPARE(reads.readBy[size_t(p)], size_t(0));
    }

    // While the helpers read their first parts, this thread runs its own work first and
    // then takes parts as they do.
    void theCallersThreadTakesParts() {
        Reads reads;
        Signal callerRead;
        const std::thread::id here = std::this_thread::get_id();
        std::atomic<bool> firstHere = false, firstDone = false, partBeforeFirst = false;
        PartReaders team(*gcnDB, 3);
        team.run(
            12,
            [&](Connection& c, size_t part, size_t reader) {
                if (reader != 0) callerRead.wait();  // until this thread has read a part
                if (reader == 0 && !firstDone) partBeforeFirst = true;
                reads.add(c, part, reader);
                if (reader == 0) callerRead.raise();
            },
            [&] {
                firstHere = std::this_thread::get_id() == here;
                firstDone = true;
            });
        QVERIFY(firstHere);
        QVERIFY(!partBeforeFirst);
        QCOMPARE(reads.notOnce(12), QString());
        QVERIFY(!reads.connections[0].empty());
        QCOMPARE(reads.wrongPlaces(*gcnDB), QString());
    }

    void aFailedPart_data() {
        QTest::addColumn<PartReaders::OnHelperFailure>("onHelperFailure");
        QTest::addColumn<bool>("inHelper");
        QTest::addColumn<QString>("outcome");
        using F = PartReaders::OnHelperFailure;
        QTest::newRow("stop, a helper's") << F::Stop << true << "thrown";
        QTest::newRow("stop, this thread's") << F::Stop << false << "thrown";
        QTest::newRow("read here, a helper's") << F::ReadHere << true << "read again here";
        QTest::newRow("read here, this thread's") << F::ReadHere << false << "thrown";
    }
    void aFailedPart() {
        QFETCH(PartReaders::OnHelperFailure, onHelperFailure);
        QFETCH(bool, inHelper);
        QFETCH(QString, outcome);
        constexpr size_t kParts = 12;
        Reads reads;
        Signal failed;
        std::atomic<int> running = 0;
        std::atomic<bool> failing = true;
        std::atomic<size_t> failedPart = kParts, failedReader = 0;
        PartReaders team(*gcnDB, 3, {.onHelperFailure = onHelperFailure});
        const auto read = [&](Connection& c, size_t part, size_t reader) {
            ++running;
            if ((reader != 0) == inHelper && failing.exchange(false)) {
                failedPart = part;
                failedReader = reader;
                --running;
                failed.raise();
                throw DbError(5, "database is locked");
            }
            if (!inHelper && reader != 0) failed.wait();  // until this thread has failed
            reads.add(c, part, reader);
            --running;
        };
        QString result;
        try {
            // This thread starts once a helper has failed, when a helper is to fail.
            team.run(kParts, read, [&] {
                if (inHelper) failed.wait();
            });
            result = "read again here";
        } catch (const DbError& e) {
            result = e.message() == "database is locked" ? "thrown" : e.message();
        }
        QCOMPARE(result, outcome);
        QVERIFY(failedPart < kParts);
        QCOMPARE(running.load(), 0);  // no read goes on after the answer
        if (outcome == "read again here") {
            QCOMPARE(reads.notOnce(kParts), QString());
            QCOMPARE(reads.readBy[failedPart], size_t(0));
            QCOMPARE(reads.sales.load(), qint64(kParts));
            // The helper that failed takes no part again: the other reads both parts of
            // the next round while this thread waits.
            Signal helperRead;
            team.run(
                2,
                [&](Connection& c, size_t part, size_t reader) {
                    reads.add(c, part, reader);
                    if (reader != 0) helperRead.raise();
                },
                [&] { helperRead.wait(2); });
            const std::lock_guard hold(reads.lock);
            QCOMPARE(reads.connections.count(failedReader), size_t(0));
            QCOMPARE(reads.connections.size(), size_t(2));
        }
    }

    // A helper whose connection cannot be opened leaves its parts to the others.
    void helpersThatCannotOpen() {
        const auto before = setStatementFault([](const QString& sql) {
            return sql.startsWith("PRAGMA schema_version") ? 14 : 0;  // SQLITE_CANTOPEN
        });
        Reads reads;
        readInParts(*gcnDB, 8, 3,
                    [&](Connection& c, size_t part, size_t reader) { reads.add(c, part, reader); });
        setStatementFault(before);
        QCOMPARE(reads.notOnce(8), QString());
        QCOMPARE(reads.connections.size(), size_t(1));
        QCOMPARE(reads.wrongPlaces(*gcnDB), QString());
    }

    // A caller that only waits while helpers() can read: the helpers read every part; with
    // none able to open its connection helpers() falls to 0 and this thread reads them all.
    void aCallerThatOnlyWaits_data() {
        QTest::addColumn<bool>("helpersOpen");
        QTest::newRow("helpers open") << true;
        QTest::newRow("no helper opens") << false;
    }
    void aCallerThatOnlyWaits() {
        QFETCH(bool, helpersOpen);
        const auto before = setStatementFault([helpersOpen](const QString& sql) {
            return !helpersOpen && sql.startsWith("PRAGMA schema_version") ? 14 : 0;
        });
        Reads reads;
        std::atomic<size_t> read = 0;
        PartReaders team(*gcnDB, 3);
        team.run(
            8,
            [&](Connection& c, size_t part, size_t reader) {
                reads.add(c, part, reader);
                ++read;
            },
            [&] {
                while (read < 8 && team.helpers() > 0) std::this_thread::yield();
            });
        setStatementFault(before);
        QCOMPARE(reads.notOnce(8), QString());
        QCOMPARE(team.helpers(), size_t(helpersOpen ? 2 : 0));
        QCOMPARE(reads.connections.count(0), size_t(helpersOpen ? 0 : 1));
        QCOMPARE(reads.wrongPlaces(*gcnDB), QString());
    }

    // The helpers keep their connections from round to round, set up once each, inside one
    // read transaction when asked.
    void roundsKeepTheHelpersConnections() {
        std::mutex lock;
        std::map<Connection*, int> setUp;
        PartReaders team(*gcnDB, 3,
                         {.opened =
                              [&](Connection& c) {
                                  c.execScript("PRAGMA cache_size = 64");
                                  const std::lock_guard hold(lock);
                                  ++setUp[&c];
                              },
                          .oneTransaction = true});
        Reads first, second;
        std::atomic<bool> outsideRead = false;
        // Both helpers read in each round: each waits at its first part for the other's.
        const auto round = [&](Reads& reads) {
            Signal helpersIn;
            std::atomic<bool> waited[3] = {false, false, false};
            team.run(
                20,
                [&](Connection& c, size_t part, size_t reader) {
                    if (reader != 0 && !waited[reader].exchange(true)) {
                        helpersIn.raise();
                        helpersIn.wait(2);
                    }
                    if (reader != 0 && !c.inTransaction()) outsideRead = true;
                    reads.add(c, part, reader);
                },
                [&] { helpersIn.wait(2); });
        };
        round(first);
        round(second);
        QCOMPARE(first.notOnce(20), QString());
        QCOMPARE(second.notOnce(20), QString());
        QVERIFY(!outsideRead);
        QCOMPARE(gcnDB->inTransaction(), false);  // the caller's connection is its own business
        QCOMPARE(second.wrongPlaces(*gcnDB), QString());
        for (size_t r : {1, 2}) {
            QCOMPARE(second.connections[r].size(), size_t(1));
            QCOMPARE(second.connections[r], first.connections[r]);
        }
        QCOMPARE(setUp.size(), size_t(2));
        for (const auto& [c, times] : setUp) QCOMPARE(times, 1);
    }
};

QTEST_APPLESS_MAIN(ReadInPartsTest)
#include "tst_readinparts.moc"
