/*
 * Shares the parts of a read between the calling thread and helper threads that live as long as
 * their PartReaders. run() posts a round under the lock, then every reader claims part numbers
 * from one atomic counter, so no part is claimed twice in a round. Each helper ends its round by
 * lowering busy, and run() leaves only once busy is 0, because the helpers read through a pointer
 * to its argument. Only one run() may be under way at a time, since the round's fields are shared.
 */
#include "data/readinparts.h"

#include "data/connection.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

size_t machineCores() { return std::max(1u, std::thread::hardware_concurrency()); }

// One reader plus one per full perHelper: 100000 rows at 40000 give 1 + 2 = 3, and 39999 give 1.
// Negative sizes count as 0, and a cap of 0 becomes 1, so the caller's own reader remains.
size_t readersFor(qint64 size, qint64 perHelper, size_t most, size_t cores) {
    const auto cap = qint64(std::max<size_t>(1, std::min(cores, most)));
    return size_t(
        std::clamp<qint64>(1 + std::max<qint64>(0, size) / std::max<qint64>(1, perHelper), 1, cap));
}

struct PartReaders::Team {
    Team(Connection& db, Setup setup, size_t readers)
        : db(db), setup(std::move(setup)), readers(readers) {}

    Connection& db;
    const Setup setup;
    const size_t readers;
    std::vector<std::thread> helpers;

    std::mutex lock;
    std::condition_variable changed;
    // Under the lock.
    size_t live = 0;   // helpers started and not gone
    size_t round = 0;  // rounds posted
    size_t busy = 0;   // helpers yet to finish the round posted last
    bool ending = false;

    // The round posted last: set before it is posted, read by the helpers after. Plain
    // vectors: each reader writes only its own elements (its parts', its failure).
    const PartRead* read = nullptr;
    size_t parts = 0;
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    // char, not bool: vector<bool> packs its elements, so two readers marking neighbouring parts
    // would write the same byte.
    std::vector<char> done;
    std::vector<std::exception_ptr> failures;

    // Takes parts until none is left or a failure stops the round: false when a read of
    // this reader's failed.
    bool take(Connection& c, size_t r) {
        try {
            // The increment is the claim. A part claimed just as stop turns true is dropped
            // unread, its done still 0.
            for (size_t i = next++; i < parts && !stop; i = next++) {
                (*read)(c, i, r);
                done[i] = 1;
            }
            return true;
        } catch (...) {
            failures[r] = std::current_exception();
            // Under ReadHere a helper's failure leaves the others reading, as run() reads that
            // part again; a failure of reader 0 ends the round in both modes.
            if (r == 0 || setup.onHelperFailure == OnHelperFailure::Stop) stop = true;
            return false;
        }
    }

    void help(size_t r) {
        std::unique_ptr<Connection> own;
        bool inRead = false;
        try {
            own = std::make_unique<Connection>(db.path(), Connection::Mode::ReadOnlyThread);
            if (setup.opened) setup.opened(*own);
            if (setup.oneTransaction) {
                own->execScript(QStringLiteral("BEGIN"));
                inRead = true;
            }
        } catch (...) {
            own.reset();  // the others read its parts
        }
        std::unique_lock hold(lock);
        size_t seen = 0;
        while (own) {
            // A round posted while this helper was still opening its connection is taken up at
            // once, as round is already past seen.
            changed.wait(hold, [&] { return ending || round > seen; });
            if (ending) break;
            seen = round;
            hold.unlock();
            const bool read = take(*own, r);
            hold.lock();
            --busy;
            changed.notify_all();
            if (!read) break;
        }
        --live;
        // run() counted this helper in busy if it was live, even if its connection then failed to
        // open; without this run() would wait forever. After a failed read seen equals round, so
        // busy is not lowered twice.
        if (!ending && round > seen) {  // gone before it took the round up
            --busy;
            changed.notify_all();
        }
        hold.unlock();
        if (inRead) {
            try {
                own->execScript(QStringLiteral("COMMIT"));
            } catch (...) {  // a read leaves nothing to keep; SQLite ends it with the connection
            }
        }
    }
};

PartReaders::PartReaders(Connection& db, size_t readers, Setup setup)
    : m_team(std::make_unique<Team>(db, std::move(setup), std::max<size_t>(1, readers))) {
    Team& t = *m_team;
    t.helpers.reserve(t.readers - 1);
    for (size_t r = 1; r < t.readers; ++r) {
        {
            // Counted before the thread starts, because the helper itself lowers live when it
            // leaves.
            const std::lock_guard hold(t.lock);
            ++t.live;
        }
        try {
            t.helpers.emplace_back([&t, r] { t.help(r); });
        } catch (const std::system_error&) {
            const std::lock_guard hold(t.lock);
            --t.live;
            break;  // the readers started read every part
        }
    }
}

PartReaders::~PartReaders() {
    Team& t = *m_team;
    {
        const std::lock_guard hold(t.lock);
        t.ending = true;
        t.changed.notify_all();
    }
    for (std::thread& h : t.helpers) h.join();
}

void PartReaders::run(size_t parts, const PartRead& read, const std::function<void()>& first) {
    Team& t = *m_team;
    std::unique_lock hold(t.lock);
    if (t.live == 0) {
        hold.unlock();
        if (first) first();
        for (size_t i = 0; i < parts; ++i) read(t.db, i, 0);
        return;
    }
    t.read = &read;
    t.parts = parts;
    t.next = 0;
    t.stop = false;
    t.done.assign(parts, 0);
    t.failures.assign(t.readers, nullptr);
    t.busy = t.live;
    ++t.round;
    t.changed.notify_all();
    hold.unlock();
    bool ready = true;
    try {
        if (first) first();
    } catch (...) {
        // Kept until the helpers are idle: throwing here would end the life of read while they
        // still call it.
        t.failures[0] = std::current_exception();
        t.stop = true;
        ready = false;
    }
    if (ready) t.take(t.db, 0);
    hold.lock();
    t.changed.wait(hold, [&] { return t.busy == 0; });
    hold.unlock();
    if (t.failures[0]) std::rethrow_exception(t.failures[0]);
    if (t.setup.onHelperFailure == OnHelperFailure::ReadHere) {
        // A part still unmarked here failed in a helper. If it fails again, the exception goes
        // straight to the caller.
        for (size_t i = 0; i < parts; ++i)
            if (!t.done[i]) read(t.db, i, 0);
        return;
    }
    for (const std::exception_ptr& f : t.failures)
        if (f) std::rethrow_exception(f);
}

size_t PartReaders::helpers() const {
    const std::lock_guard hold(m_team->lock);
    return m_team->live;
}

void readInParts(Connection& db, size_t parts, size_t readers, const PartRead& read) {
    PartReaders(db, readers).run(parts, read);
}
