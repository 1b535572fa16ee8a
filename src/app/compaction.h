#pragma once
// The compaction of the database at the exit and the check of a database file. No widget
// header.
#include "platform/filecopy.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

// How far the compaction's copy and its check have come, in pages (0 of 0 until it knows).
struct CompactionPages {
    std::atomic<qint64> done{0};
    std::atomic<qint64> all{0};
};

// The compaction of Lumisalo.mdb of a folder through DbClean.mdb. The compacted copy
// is made and checked in a thread of its own from the start, so that it goes on while
// the backup copies to the drive (both only read the database); finish() waits for it,
// syncs it, pauses and renames it over the database, only when it is whole. On any
// failure the database stays as it was and DbClean.mdb is removed; a compaction left
// unfinished (an exception on the way) stops its thread and leaves the database too.
class Compaction {
public:
    // Removes a leftover DbClean.mdb and starts the copy (not when the leftover stays).
    explicit Compaction(const QString& folder);
    ~Compaction();
    Compaction(const Compaction&) = delete;
    Compaction& operator=(const Compaction&) = delete;
    // Runs a step that blocks (the wait for the copy, its sync, the pause), for the
    // screens to stay painted meanwhile; without one each runs where it is.
    using Waiter = std::function<void(const std::function<void()>& step)>;
    // True when the database was replaced. Once only.
    bool finish(const Waiter& wait = {});
    // The pages of the copy written and checked so far, and of both in all (0 of 0 until
    // the copy has begun); any thread may ask while the copy is made.
    std::pair<qint64, qint64> pagesMadeAndChecked() const;
    // The customers whose kept figures (TblUserRaiten) disagreed with the sales and were
    // counted again in the copy that replaced the database; 0 when none or not replaced.
    qint64 recountedFigures() const;

private:
    struct Work;
    // Stops the thread, if any, and waits for it.
    void stop();
    std::unique_ptr<Work> m_work;
    std::thread m_thread;
};

// A whole compaction at once: Compaction(folder).finish().
bool compactDatabase(const QString& folder);
// The pause before the compacted copy replaces the database; tests shorten it.
// Answers the one it replaces, so a stand-in can put it back.
std::function<void(int)> setCompactionPause(std::function<void(int ms)> pause);

// Checks that a file is a whole SQLite database holding this program's tables. A
// stop flag that turns true ends the check early, as a failure; reading is told the
// pages read so far, every few hundredths of a second, in the checking thread.
FileResult checkDatabase(const QString& path, const std::atomic<bool>* stop = nullptr,
                         const std::function<void(qint64 pagesRead)>& reading = {});
// Removes the journals SQLite may have left beside a database file (a hot one would be rolled
// into whatever file takes that name at its next open); false when one stays.
bool removeDatabaseJournals(const QString& db);
