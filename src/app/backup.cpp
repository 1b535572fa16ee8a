#include "app/backup.h"

#include "app/schemaupgrade.h"
#include "common/failures.h"

#include "common/filejournal.h"
#include "common/helpers.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "platform/drives.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace {
const QString kDb = QStringLiteral("Lumisalo.mdb");
const QString kIni = QStringLiteral("Lumisalo.ini");
const QString kPhotos = QStringLiteral("KarutePicture");
const QString kUserPhotos = QStringLiteral("UserPicture");
const QString kClean = QStringLiteral("DbClean.mdb");
// Names the staged copies of a restore until all are in place.
const QString kJournal = QStringLiteral(".Lumisalo.restore");
// Stands while a restore stages its copies, before its journal: a start that finds it alone
// puts back what was there.
const QString kMark = QStringLiteral(".Lumisalo.restoring");

std::function<void(int)> g_pause;

QString in(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }

// A hot journal beside the restored file would be rolled into it at the next open.
bool removeJournals(const QString& db) {
    bool ok = true;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString j = db + QLatin1String(suffix);
        if (QFileInfo::exists(j) && !removeFile(j).ok()) ok = false;
    }
    return ok;
}

QString photoStaging(const QString& folder, const QString& photos) {
    return in(folder, QLatin1Char('.') + photos + QStringLiteral(".restore"));
}
QString photosMovedAside(const QString& folder, const QString& photos) {
    return in(folder, QLatin1Char('.') + photos + QStringLiteral(".old"));
}

// Puts a photo folder's staged copy in place, the shop's folder moved aside first; run again
// after a kill, it goes on from where it stopped.
FileResult swapPhotoFolder(const QString& folder, const QString& photos) {
    const QString live = in(folder, photos);
    const QString staging = photoStaging(folder, photos);
    const QString old = photosMovedAside(folder, photos);
    if (!QFileInfo(staging).isDir()) return fileOk();  // put in place before
    if (QFileInfo::exists(live)) {
        // One moved aside stands only once the shop's is gone: this one is a leftover.
        if (QFileInfo::exists(old) && !QDir(old).removeRecursively())
            return fileFailure(FileResult::kAccess);
        const FileResult r = safeRename(live, old);
        if (QFileInfo::exists(live)) return r.ok() ? fileFailure(FileResult::kAccess) : r;
    }
    const FileResult r = safeRename(staging, live);
    if (QFileInfo::exists(staging)) return r.ok() ? fileFailure(FileResult::kAccess) : r;
    return fileOk();
}

// Puts in place every staged copy the journal names (the database, the settings file, the
// photo folders), then removes the journal. A copy no longer there was put in place before.
// The first failure to move one.
FileResult finishRestore(const QString& folder) {
    const QString journal = in(folder, kJournal);
    if (!QFileInfo::exists(journal)) return fileOk();
    QByteArray text;
    // A journal that cannot be read is no restore done: it stays for the next try.
    if (const FileResult r = readWholeFile(journal, text); !r.ok()) return r;
    // What a photo save of the database being replaced left to do no longer applies.
    if (const FileResult d = discardFileJournal(folder); !d.ok()) return d;
    QStringList folders;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab <= 0) continue;
        const QString name = QString::fromUtf8(line.left(tab));
        const QString stagedName = QString::fromUtf8(line.mid(tab + 1));
        if ((name == kPhotos || name == kUserPhotos) &&
            in(folder, stagedName) == photoStaging(folder, name)) {
            folders << name;
            continue;
        }
        // Only our two files, from copies of ours beside them.
        if ((name != kDb && name != kIni) || !isStagedName(stagedName)) continue;
        const QString target = in(folder, name);
        const QString staged = in(folder, stagedName);
        if (!QFileInfo::exists(staged)) continue;
        if (!removeJournals(target)) return fileFailure(FileResult::kAccess);
        const FileResult r = safeRename(staged, target);
        if (QFileInfo::exists(staged)) return r;
    }
    for (const QString& photos : folders)
        if (const FileResult r = swapPhotoFolder(folder, photos); !r.ok()) return r;
    for (const QString& photos : folders)
        if (!QDir(photosMovedAside(folder, photos)).removeRecursively())
            return fileFailure(FileResult::kAccess);
    // The mark goes before the journal: a mark alone is a restore never begun in place.
    if (const FileResult r = removeFile(in(folder, kMark)); !r.ok()) return r;
    // A journal that stays names nothing that is there; the next start removes it.
    (void)removeFile(journal);
    return fileOk();
}

// Removes the compaction's copy and any journal of it; false when one stays.
bool removeCompactedCopy(const QString& clean) {
    // A failed VACUUM INTO can leave a journal of the copy as well as the copy.
    const bool removed = removeFile(clean).ok();
    return removeJournals(clean) && removed;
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

// What a restore left without its journal: its staged photo folder goes. A folder that a
// swap of an earlier version moved aside comes back, unless the restored one is in place.
FileResult putPhotoFolderBack(const QString& folder, const QString& photos) {
    const QString live = in(folder, photos);
    const QString old = photosMovedAside(folder, photos);
    const QString staging = photoStaging(folder, photos);
    if (QFileInfo::exists(staging) && !QDir(staging).removeRecursively())
        return fileFailure(FileResult::kAccess);
    if (!QFileInfo(old).isDir()) return fileOk();
    if (QFileInfo::exists(live))
        return QDir(old).removeRecursively() ? fileOk() : fileFailure(FileResult::kAccess);
    const FileResult r = safeRename(old, live);
    return QFileInfo::exists(old) ? r : fileOk();
}

// Copies a photo folder of the drive into its staging folder beside the shop's; the first
// failure stops it. staged is false, and nothing made, when the drive has no such folder.
FileResult stagePhotoFolder(const QString& drive, const QString& folder, const QString& photos,
                            bool& staged) {
    staged = false;
    const QString source = onDrive(drive, photos);
    if (!QFileInfo(source).isDir()) return fileOk();
    const QString staging = photoStaging(folder, photos);
    if (!QDir(staging).removeRecursively() || !QDir().mkdir(staging))
        return fileFailure(FileResult::kAccess);
    makePrivate(staging);
    staged = true;
    for (const QString& name : plainFiles(source))
        if (const FileResult r = safeCopy(in(source, name), in(staging, name)); !r.ok()) return r;
    return fileOk();
}
}  // namespace

QString readBackupDrive(Connection* db) {
    if (!db) throw vbFailure(91);
    Recordset rs = db->query(QStringLiteral("SELECT System_BackUp FROM TblSystem"));
    if (rs.eof()) throw vbFailure(3021);
    return gfunNullToEmpty(rs[QStringLiteral("System_BackUp")]);
}

QString onDrive(const QString& drive, const QString& name) { return QDir(drive).filePath(name); }

QStringList plainFiles(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

FileResult copyToDrive(const QString& drive, const QString& source, const QString& name) {
    if (!isDrivePresent(drive)) return fileFailure(FileResult::kNotReady);
    return safeCopy(source, onDrive(drive, name));
}

FileResult backUpDatabaseAndSettings(const QString& drive, const QString& folder) {
    FileResult last;
    // A missing settings file is nothing to copy, and no reason to give up the database copy.
    if (QFileInfo(in(folder, kIni)).isFile()) {
        const FileResult r = copyToDrive(drive, in(folder, kIni), kIni);
        if (!r.ok()) last = r;
    }
    const FileResult r = copyToDrive(drive, in(folder, kDb), kDb);
    return r.ok() ? last : r;
}

QVector<FileResult> backUpPhotos(const QString& drive, const QString& folder, const QString& photos,
                                 const QStringList& names,
                                 const std::function<void(qsizetype)>& written) {
    if (names.isEmpty()) return {};
    if (!isDrivePresent(drive))
        return QVector<FileResult>(names.size(), fileFailure(FileResult::kNotReady));
    const QString target = onDrive(drive, photos);
    if (!QFileInfo::exists(target)) (void)makePrivateFolder(target);
    QStringList sources;
    sources.reserve(names.size());
    for (const QString& name : names) sources << in(in(folder, photos), name);
    return safeCopyMany(sources, target, names, written);
}

void removeLeftoversOnDrive(const QString& drive) {
    if (!isDrivePresent(drive)) return;
    // Whatever stays is tried again by the next backup.
    (void)removeStagedLeftovers(drive);
    for (const QString& photos : {kPhotos, kUserPhotos})
        if (QFileInfo(onDrive(drive, photos)).isDir())
            (void)removeStagedLeftovers(onDrive(drive, photos));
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
    if (!removeJournals(w.db)) return fail();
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

RestoreResult restoreFromDrive(const QString& drive, const QString& folder,
                               const RestoreSteps& steps) {
    auto run = [&steps](int done, const QString& what, const std::function<void()>& work) {
        if (steps)
            steps(done, what, work);
        else
            work();
    };
    RestoreResult result;
    auto unchanged = [&result](const FileResult& r) {
        result.state = RestoreResult::Unchanged;
        result.failure = r;
        return result;
    };
    // What is staged and not yet named by the journal goes on every way out but a kill.
    struct Staged {
        QString folder;
        bool journalled = false;
        ~Staged() {
            if (journalled || fileStepsKilled()) return;
            for (const QString& photos : {kPhotos, kUserPhotos})
                QDir(photoStaging(folder, photos)).removeRecursively();
            QFile::remove(in(folder, kMark));
        }
    } staged{folder};
    StagedFile db(in(folder, kDb));
    std::unique_ptr<StagedFile> ini;
    FileResult r;
    run(0, QStringLiteral("データベース"), [&] {
        // A restore that an earlier run left half in place is finished before anything else.
        if (r = finishRestore(folder); !r.ok()) {
            result.state = RestoreResult::Pending;
            return;
        }
        if (!isDrivePresent(drive)) {
            r = fileFailure(FileResult::kNotReady);
            return;
        }
        // Before the first copy: a start after a kill on the way puts back what was there.
        if (r = safeWrite(in(folder, kMark), QByteArray()); !r.ok()) return;
        if (r = db.copyFrom(onDrive(drive, kDb)); !r.ok()) return;
        if (r = checkDatabase(db.tempPath()); !r.ok()) return;
        // A drive without the settings file leaves the shop's as it is.
        if (const QString sourceIni = onDrive(drive, kIni); QFileInfo(sourceIni).isFile()) {
            ini = std::make_unique<StagedFile>(in(folder, kIni));
            r = ini->copyFrom(sourceIni);
        }
    });
    if (result.state == RestoreResult::Pending) {
        result.failure = r;
        staged.journalled = true;  // the mark is the earlier restore's
        return result;
    }
    if (!r.ok()) return unchanged(r);
    bool photos = false, users = false;
    run(1, QStringLiteral("カルテ写真"),
        [&] { r = stagePhotoFolder(drive, folder, kPhotos, photos); });
    if (!r.ok()) return unchanged(r);
    run(2, QStringLiteral("お客様の写真"), [&] {
        if (r = stagePhotoFolder(drive, folder, kUserPhotos, users); !r.ok()) return;
        if (!removeJournals(in(folder, kDb))) {
            r = fileFailure(FileResult::kAccess);
            return;
        }
        // From the journal on, everything it names is replaced: now, or by the next start.
        QByteArray journal =
            kDb.toUtf8() + '\t' + QFileInfo(db.tempPath()).fileName().toUtf8() + '\n';
        if (ini)
            journal += kIni.toUtf8() + '\t' + QFileInfo(ini->tempPath()).fileName().toUtf8() + '\n';
        for (const auto& [name, made] : {std::pair{kPhotos, photos}, std::pair{kUserPhotos, users}})
            if (made)
                journal += name.toUtf8() + '\t' +
                           QFileInfo(photoStaging(folder, name)).fileName().toUtf8() + '\n';
        r = safeWrite(in(folder, kJournal), journal);
        if (!QFileInfo::exists(in(folder, kJournal))) return;
        staged.journalled = true;
        db.release();
        if (ini) ini->release();
        r = finishRestore(folder);
        if (!r.ok()) result.state = RestoreResult::Pending;
    });
    result.cartePhotos = photos;
    if (!staged.journalled) return unchanged(r);
    result.failure = r;
    return result;
}

InterruptedRestore finishInterruptedWork(const QString& folder) {
    auto check = [&](const FileResult& r) {
        if (!r.ok()) throw Failure(r.code, r.description + QLatin1Char(' ') + folder);
    };
    const bool journal = QFileInfo::exists(in(folder, kJournal));
    const bool begun = QFileInfo::exists(in(folder, kMark));
    check(finishRestore(folder));
    check(putPhotoFolderBack(folder, kPhotos));
    check(putPhotoFolderBack(folder, kUserPhotos));
    check(removeStagedLeftovers(folder));
    // Its copies are gone now, so the mark goes last.
    if (!journal && begun) check(removeFile(in(folder, kMark)));
    const QString clean = in(folder, kClean);
    if (QFileInfo::exists(clean)) {
        QFile f(clean);
        f.setPermissions(f.permissions() | QFileDevice::WriteOwner);
    }
    if (!removeFile(clean).ok() || !removeJournals(clean)) throw vbFailure(75, clean);
    if (journal) return InterruptedRestore::Finished;
    return begun ? InterruptedRestore::PutBack : InterruptedRestore::None;
}
