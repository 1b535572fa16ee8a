#include "app/compaction.h"

#include "app/schemaupgrade.h"
#include "common/datafiles.h"
#include "common/failures.h"
#include "data/connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>

namespace {
const QString& kDb = datafiles::kDatabase;
const QString& kClean = datafiles::kCompacted;

std::function<void(int)> g_pause;

QString in(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }

// Removes the compaction's copy and any journal of it; false when one stays.
bool removeCompactedCopy(const QString& clean) {
    // A failed VACUUM INTO can leave a journal of the copy as well as the copy.
    const bool removed = removeFile(clean).ok();
    return removeDatabaseJournals(clean) && removed;
}

// How often a long statement's pages are looked at.
constexpr int kPagesSeenEveryMs = 50;

// The compacted copy of db made as clean and checked, its kept figures counted again
// where the sales do not give them (recounted: for how many customers); pages tells how
// far the copy and its check have come. No file step of ours on the way: it runs beside
// the backup's, in a thread of its own.
FileResult makeCheckedCopy(const QString& db, const QString& clean, const std::atomic<bool>& stop,
                           qint64& recounted, CompactionPages& pages) {
    // The kept figures are checked on the database, read only, beside the compaction (the
    // longer of the two); a thread that cannot be had checks them after it.
    qint64 off = 0;
    auto check = [&] {
        try {
            Connection live(db, Connection::Mode::ReadOnly);
            stopWhenAsked(live, &stop);
            off = keptFiguresOff(live);
        } catch (...) {
            off = 0;  // the copy's own check decides whether it is used
        }
    };
    struct Joined {
        std::thread thread;
        ~Joined() {
            if (thread.joinable()) thread.join();
        }
    } checker;
    try {
        checker.thread = std::thread(check);
    } catch (const std::system_error&) {
    }
    try {
        // Read-only, so that nothing here can write the database while the backup copies
        // it (a journal left beside it is not rolled back now: the copy is not made and
        // the next start rolls it back); VACUUM INTO writes only its copy, which query_only
        // would refuse. The copy is synced once, whole, before it may replace the
        // database; SQLite's own syncs of it on the way would only be waited for twice.
        Connection source(db, Connection::Mode::ReadOnly);
        // The copy holds the pages in use: its file's growth is how far it has come, and its
        // check reads as many again.
        const qint64 pageSize =
            std::max<qint64>(1, source.scalar(QStringLiteral("PRAGMA page_size")).toLongLong());
        const qint64 used = std::max<qint64>(
            1, source.scalar(QStringLiteral("PRAGMA page_count")).toLongLong() -
                   source.scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong());
        pages.all = 2 * used;
        QElapsedTimer seen;
        seen.start();
        const std::function<bool()> copying = [&] {
            if (seen.elapsed() >= kPagesSeenEveryMs) {
                seen.start();
                pages.done = std::min(used, QFileInfo(clean).size() / pageSize);
            }
            return stop.load();
        };
        callWhileRunning(source, 1000, &copying);
        source.execScript(QStringLiteral("PRAGMA query_only=OFF; PRAGMA synchronous=OFF;"));
        source.exec(QStringLiteral("VACUUM INTO ?"), {clean});
        pages.done = used;
        if (checker.thread.joinable())
            checker.thread.join();
        else
            check();
        if (off > 0) {
            // The copy is the database only once it is synced and renamed: a kill before
            // that leaves it to be removed, so its writes need neither a journal file nor
            // syncs.
            Connection copy(clean);
            stopWhenAsked(copy, &stop);
            copy.execScript(QStringLiteral("PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF;"));
            recounted = recountKeptFigures(copy);
        }
    } catch (const Failure& e) {
        FileResult r;  // a full disk leaves an empty file behind
        r.code = e.code() ? e.code() : FileResult::kIoError;
        r.description = failureReason(e);
        return r;
    } catch (...) {
        return fileFailure(FileResult::kIoError);
    }
    // SQLite made the copy under the umask; it becomes the shop's database.
    makePrivate(clean);
    // Its bytes start for the disk now, beside the check.
    startWriteBack(clean);
    const qint64 copied = pages.done;
    const FileResult checked = checkDatabase(
        clean, &stop, [&](qint64 read) { pages.done = std::min(pages.all.load(), copied + read); });
    pages.done = pages.all.load();
    return checked;
}

}  // namespace

// A hot journal beside the restored file would be rolled into it at the next open.
bool removeDatabaseJournals(const QString& db) {
    bool ok = true;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString j = db + QLatin1String(suffix);
        if (QFileInfo::exists(j) && !removeFile(j).ok()) ok = false;
    }
    return ok;
}

std::function<void(int)> setCompactionPause(std::function<void(int)> pause) {
    return std::exchange(g_pause, std::move(pause));
}

struct Compaction::Work {
    QString db;
    QString clean;
    std::atomic<bool> stop{false};
    bool started = false;   // the leftover went and the copy was begun
    bool finished = false;  // finish() ran
    FileResult made;        // the thread's outcome: the copy made and found whole
    qint64 recounted = 0;   // customers whose kept figures the copy has counted again
    bool replaced = false;  // the copy is the database
    CompactionPages pages;
};

Compaction::Compaction(const QString& folder) : m_work(std::make_unique<Work>()) {
    Work& w = *m_work;
    w.db = in(folder, kDb);
    w.clean = in(folder, kClean);
    if (!removeCompactedCopy(w.clean)) return;
    w.started = true;
    auto work = [&w] { w.made = makeCheckedCopy(w.db, w.clean, w.stop, w.recounted, w.pages); };
    try {
        m_thread = std::thread(work);
    } catch (const std::system_error&) {
        work();  // no thread to be had: the copy is made here and now
    }
}

Compaction::~Compaction() {
    stop();
    const Work& w = *m_work;
    // A killed program removes nothing: the next start removes the copy. Plain removals:
    // this runs while an exception passes.
    if (w.started && !w.finished && !fileStepsKilled())
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(w.clean + QLatin1String(suffix));
}

void Compaction::stop() {
    m_work->stop = true;
    if (m_thread.joinable()) m_thread.join();
}

bool Compaction::finish(const Waiter& wait) {
    Work& w = *m_work;
    if (w.finished) return false;
    // What blocks runs through the waiter, which keeps the screens painted meanwhile.
    auto through = [&wait](const std::function<void()>& step) {
        if (wait)
            wait(step);
        else
            step();
    };
    if (m_thread.joinable()) through([this] { m_thread.join(); });
    w.finished = true;
    if (!w.started) return false;
    auto fail = [&] {
        removeCompactedCopy(w.clean);
        return false;
    };
    if (!w.made.ok()) return fail();
    FileResult synced;
    through([&] { synced = syncFile(w.clean); });
    if (!synced.ok()) return fail();
    QCoreApplication::processEvents();
    if (g_pause)
        g_pause(1000);
    else
        through([] { QThread::msleep(1000); });
    if (!removeDatabaseJournals(w.db)) return fail();
    (void)safeRename(w.clean, w.db);
    // Once renamed the copy is the database, whatever the folder sync said.
    if (QFileInfo::exists(w.clean)) return fail();
    w.replaced = true;
    return true;
}

std::pair<qint64, qint64> Compaction::pagesMadeAndChecked() const {
    return {m_work->pages.done.load(), m_work->pages.all.load()};
}

qint64 Compaction::recountedFigures() const { return m_work->replaced ? m_work->recounted : 0; }

bool compactDatabase(const QString& folder) { return Compaction(folder).finish(); }

FileResult checkDatabase(const QString& path, const std::atomic<bool>* stop,
                         const std::function<void(qint64 pagesRead)>& reading) {
    try {
        Connection c(path, Connection::Mode::ReadOnly);
        QElapsedTimer seen;
        seen.start();
        const std::function<bool()> watch = [&] {
            if (reading && seen.elapsed() >= kPagesSeenEveryMs) {
                seen.start();
                reading(pagesRead(c));
            }
            return stop && stop->load();
        };
        if (stop || reading) callWhileRunning(c, 1000, &watch);
        const QString verdict = c.scalar(QStringLiteral("PRAGMA quick_check")).toString();
        FileResult r;
        if (verdict != QLatin1String("ok")) {
            r.code = 11;
            r.description = verdict;
            return r;
        }
        // An empty file opens as an empty database: whole, but none of ours.
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' "
                                    "AND name = 'TblSystem'"))
                .toInt() == 0) {
            r.code = 26;
            r.description = QStringLiteral("ルミサロのデータベースではありません。");
        }
        return r;
    } catch (const Failure& e) {
        FileResult r;
        r.code = e.code() ? e.code() : 11;
        r.description = failureReason(e);
        return r;
    }
}
