#include "app/backup.h"

#include "app/datafolder.h"
#include "app/schemaupgrade.h"
#include "common/datafiles.h"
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
#include <QHash>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
const QString& kDb = datafiles::kDatabase;
const QString& kIni = datafiles::kSettings;
const QString& kPhotos = datafiles::kCartePhotos;
const QString& kUserPhotos = datafiles::kCustomerPhotos;
const QString& kClean = datafiles::kCompacted;
// Names the staged copies of a restore until all are in place.
const QString& kJournal = datafiles::kRestoreJournal;
// Stands while a restore stages its copies, before its journal: a start that finds it alone
// puts back what was there.
const QString& kMark = datafiles::kRestoring;

std::function<void(int)> g_pause;

QString in(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// What stands at a path, a link never followed: 0 when nothing does.
mode_t modeAt(const QString& path) {
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 ? st.st_mode : 0;
}
bool isPlainFolder(const QString& path) { return S_ISDIR(modeAt(path)); }
bool standsAt(const QString& path) { return modeAt(path) != 0; }

// Removes what stands at a path: a folder with what it holds, anything else (a link among
// them) by its name alone. Nothing is removed through a link.
bool removeTree(const QString& path) {
    const mode_t mode = modeAt(path);
    if (mode == 0) return true;
    if (S_ISDIR(mode)) return QDir(path).removeRecursively();
    return removeFile(path).ok();
}

// What the restore refuses to read from the drive, with what stood there.
FileResult notOfTheBackup(const QString& path, const QString& what) {
    FileResult r;
    r.code = FileResult::kAccess;
    r.description =
        QStringLiteral("「%1」が%2のため、バックアップから読み込めません。").arg(path, what);
    return r;
}

// What the backup refuses to write on the drive, with what stood there.
FileResult notWrittenThrough(const QString& path, const QString& what) {
    FileResult r;
    r.code = FileResult::kAccess;
    r.description = QStringLiteral("「%1」が%2のため、書き込みません。").arg(path, what);
    return r;
}

// A hot journal beside the restored file would be rolled into it at the next open.
bool removeJournals(const QString& db) {
    bool ok = true;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString j = db + QLatin1String(suffix);
        if (QFileInfo::exists(j) && !removeFile(j).ok()) ok = false;
    }
    return ok;
}

// The folder a photo folder of the data folder stands for: itself, or the folder its link
// names (a shop that keeps its photos on a larger disk), also while a swap has it moved aside.
QString photoHome(const QString& folder, const QString& photos) {
    const QString path = in(folder, photos);
    if (!S_ISLNK(modeAt(path))) return path;
    const QFileInfo link(path);
    const QString real = link.canonicalFilePath();
    return real.isEmpty() ? link.symLinkTarget() : real;
}
// How the restore's journal names a photo folder's staging folder, wherever it stands.
QString stagingLabel(const QString& photos) {
    return QLatin1Char('.') + photos + QStringLiteral(".restore");
}
// A name beside a photo folder's home: "." + its name + suffix in the folder above it.
QString besideHome(const QString& folder, const QString& photos, const QString& suffix) {
    const QString home = photoHome(folder, photos);
    if (home.isEmpty()) return {};
    const QFileInfo info(home);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + suffix;
}
QString photoStaging(const QString& folder, const QString& photos) {
    return besideHome(folder, photos, QStringLiteral(".restore"));
}
QString photosMovedAside(const QString& folder, const QString& photos) {
    return besideHome(folder, photos, QStringLiteral(".old"));
}

// Whether a photo folder's home is the root of a file system of its own (a disk mounted
// there) or stands in a folder this account cannot write: renames beside it cannot replace
// it, so a restore fills it in place.
bool fillsInPlace(const QString& home) {
    struct stat h {
    }, up{};
    if (::stat(native(home).constData(), &h) != 0 || !S_ISDIR(h.st_mode)) return false;
    const QString parent = QFileInfo(home).absolutePath();
    if (::stat(native(parent).constData(), &up) != 0) return true;
    return h.st_dev != up.st_dev || h.st_ino == up.st_ino ||
           ::access(native(parent).constData(), W_OK) != 0;
}
// Whether a folder is the root of a file system (a disk mounted there).
bool isMountRoot(const QString& path) {
    struct stat h {
    }, up{};
    if (::stat(native(path).constData(), &h) != 0 || !S_ISDIR(h.st_mode)) return false;
    if (::stat(native(QFileInfo(path).absolutePath()).constData(), &up) != 0) return false;
    return h.st_dev != up.st_dev || h.st_ino == up.st_ino;
}

// The photo folders last found on a disk of their own: each name and its disk's mount point.
QHash<QString, QString> notedPhotoDisks(const QString& folder) {
    QHash<QString, QString> noted;
    QByteArray text;
    if (!S_ISREG(modeAt(in(folder, datafiles::kPhotoDisks))) ||
        !readWholeFile(in(folder, datafiles::kPhotoDisks), text).ok())
        return noted;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab > 0)
            noted.insert(QString::fromUtf8(line.left(tab)), QString::fromUtf8(line.mid(tab + 1)));
    }
    return noted;
}

QString photoKindName(const QString& photos) {
    return photos == kPhotos ? QStringLiteral("カルテ写真") : QStringLiteral("お客様の写真");
}

// A name of ours inside a photo folder's home.
QString insideHome(const QString& folder, const QString& photos, const QString& name) {
    const QString home = photoHome(folder, photos);
    return home.isEmpty() ? QString() : in(home, name);
}
// How the restore's journal names a photo folder filled in place.
QString inPlaceLabel(const QString& photos) {
    return QLatin1Char('.') + photos + QStringLiteral(".inplace");
}

// Moves every entry of a folder but ours into another, by renames on one file system, then
// syncs both; run again after a kill, it moves what is left.
FileResult moveEntries(const QString& from, const QString& to, const QStringList& skipped) {
    QVector<FolderEntry> entries;
    if (const FileResult r = readFolderEntries(from, entries); !r.ok()) return r;
    bool moved = false;
    for (const FolderEntry& e : entries) {
        if (skipped.contains(e.name)) continue;
        if (const FileResult r = renameUnsynced(in(from, e.name), in(to, e.name)); !r.ok())
            return r;
        moved = true;
    }
    if (!moved) return fileOk();
    if (const FileResult r = syncFolder(to); !r.ok()) return r;
    return syncFolder(from);
}

// Puts a photo folder's staged copy in place inside its home: the shop's photos are moved
// aside into a folder of ours there, the staged folder is renamed to say so, and its photos
// are moved in one by one. Run again after a kill, it goes on from where it stopped. The
// moved-aside ones go afterwards (the caller).
FileResult fillPhotoFolder(const QString& folder, const QString& photos) {
    const QString home = photoHome(folder, photos);
    const QString staging = in(home, datafiles::kInPlaceStaging);
    const QString placing = in(home, datafiles::kInPlacePlacing);
    const QString old = in(home, datafiles::kInPlaceOld);
    // The file system's own folder at a disk's root stays where it is.
    const QStringList ours{datafiles::kInPlaceStaging, datafiles::kInPlacePlacing,
                           datafiles::kInPlaceOld, QStringLiteral("lost+found")};
    // A disk not mounted holds the staged photos: its empty mount point is never filled.
    if (home.isEmpty() || !QFileInfo(home).isDir() || !photoDiskMissing(folder, photos).isEmpty())
        return fileFailure(FileResult::kNoPath);
    if (isPlainFolder(staging)) {
        if (!isPlainFolder(old))
            if (const FileResult r = makePrivateFolder(old); !r.ok()) return r;
        if (const FileResult r = moveEntries(home, old, ours); !r.ok()) return r;
        const FileResult r = safeRename(staging, placing);
        if (standsAt(staging)) return r.ok() ? fileFailure(FileResult::kAccess) : r;
    }
    if (!isPlainFolder(placing)) return fileOk();
    if (const FileResult r = moveEntries(placing, home, {}); !r.ok()) return r;
    return removeTree(placing) ? fileOk() : fileFailure(FileResult::kAccess);
}

// Puts a photo folder's staged copy in place, the shop's folder moved aside first; run again
// after a kill, it goes on from where it stopped. A folder sync that failed after the renames
// is answered, the folder in place.
FileResult swapPhotoFolder(const QString& folder, const QString& photos) {
    const QString live = photoHome(folder, photos);
    if (live.isEmpty()) return fileFailure(FileResult::kNoPath);
    const QString staging = photoStaging(folder, photos);
    const QString old = photosMovedAside(folder, photos);
    if (!isPlainFolder(staging)) return fileOk();  // put in place before
    FileResult synced = fileOk();
    if (standsAt(live)) {
        // One moved aside stands only once the shop's is gone: this one is a leftover.
        if (!removeTree(old)) return fileFailure(FileResult::kAccess);
        synced = safeRename(live, old);
        if (standsAt(live)) return synced.ok() ? fileFailure(FileResult::kAccess) : synced;
    }
    const FileResult r = safeRename(staging, live);
    if (standsAt(staging)) return r.ok() ? fileFailure(FileResult::kAccess) : r;
    return synced.ok() ? r : synced;
}

// The shop's database stays beside the one put in its place until the next start opened
// that: a second name of the file where the file system gives one, else the file moved.
FileResult keepDatabaseBeside(const QString& folder) {
    const QString db = in(folder, kDb);
    if (!S_ISREG(modeAt(db))) return fileOk();
    const QString before = in(folder, datafiles::kBeforeRestore);
    // One of an earlier restore (or of this one, before a kill) makes room.
    if (const FileResult r = removeFile(before); !r.ok()) return r;
    if (::link(native(db).constData(), native(before).constData()) == 0) return fileOk();
    const FileResult r = safeRename(db, before);
    return standsAt(db) ? (r.ok() ? fileFailure(FileResult::kAccess) : r) : fileOk();
}

// Puts in place every staged copy the journal names (the database, the settings file, the
// photo folders), then removes the journal. A copy no longer there was put in place before.
// The first failure to move one; a folder sync that failed after the renames is answered too,
// and the journal then stays, for the next start to finish.
FileResult finishRestore(const QString& folder) {
    const QString journal = in(folder, kJournal);
    if (!standsAt(journal)) return fileOk();
    JournalRecords records;
    // A journal that cannot be read is no restore done: it stays for the next try.
    if (const FileResult r = readJournalFile(journal, records); !r.ok()) return r;
    // What a photo save of the database being replaced left to do no longer applies.
    if (const FileResult d = discardFileJournal(folder); !d.ok()) return d;
    QStringList folders, filled;
    FileResult synced = fileOk();
    // Each record: a name of ours and its staged copy's.
    for (const QList<QByteArray>& record : records) {
        if (record.size() != 2) continue;
        const QString name = QString::fromUtf8(record[0]);
        const QString stagedName = QString::fromUtf8(record[1]);
        if (name == kPhotos || name == kUserPhotos) {
            if (stagedName == stagingLabel(name)) folders << name;
            if (stagedName == inPlaceLabel(name)) filled << name;
            continue;
        }
        // Only our two files, from copies of ours beside them.
        if ((name != kDb && name != kIni) || !isStagedName(stagedName)) continue;
        const QString target = in(folder, name);
        const QString staged = in(folder, stagedName);
        if (!standsAt(staged)) continue;
        if (!removeJournals(target)) return fileFailure(FileResult::kAccess);
        if (name == kDb)
            if (const FileResult r = keepDatabaseBeside(folder); !r.ok()) return r;
        const FileResult r = safeRename(staged, target);
        if (standsAt(staged)) return r;
        if (!r.ok() && synced.ok()) synced = r;
    }
    for (const QString& photos : folders)
        if (const FileResult r = swapPhotoFolder(folder, photos); !r.ok()) {
            if (standsAt(photoStaging(folder, photos))) return r;
            if (synced.ok()) synced = r;
        }
    for (const QString& photos : folders)
        if (!removeTree(photosMovedAside(folder, photos))) return fileFailure(FileResult::kAccess);
    for (const QString& photos : filled) {
        if (const FileResult r = fillPhotoFolder(folder, photos); !r.ok()) return r;
        if (!removeTree(insideHome(folder, photos, datafiles::kInPlaceOld)))
            return fileFailure(FileResult::kAccess);
    }
    if (!synced.ok()) return synced;
    // The mark goes before the journal: a mark alone is a restore never begun in place.
    if (const FileResult r = removeFile(in(folder, kMark)); !r.ok()) return r;
    // A journal that stays names nothing that is there; the next start removes it and says
    // the restore finished.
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
// Nothing is removed through a link.
FileResult putPhotoFolderBack(const QString& folder, const QString& photos) {
    const QString live = photoHome(folder, photos);
    if (live.isEmpty()) return fileOk();
    const QString old = photosMovedAside(folder, photos);
    if (!removeTree(photoStaging(folder, photos)) ||
        !removeTree(insideHome(folder, photos, datafiles::kInPlaceStaging)))
        return fileFailure(FileResult::kAccess);
    if (!standsAt(old)) return fileOk();
    if (standsAt(live)) return removeTree(old) ? fileOk() : fileFailure(FileResult::kAccess);
    const FileResult r = safeRename(old, live);
    return standsAt(old) ? r : fileOk();
}

// The plain files of a photo folder of the drive, by name: hidden files (a backup's staged
// copies) and sub-folders do not count; anything else than a plain file refuses the backup.
FileResult backupPhotos(const QString& source, QStringList& names) {
    names.clear();
    // What each entry is comes with the listing: a folder of a quarter of a million photos
    // is not looked at once more for each.
    QVector<FolderEntry> entries;
    if (const FileResult r = readFolderEntries(source, entries); !r.ok()) return r;
    names.reserve(entries.size());
    for (const FolderEntry& e : entries) {
        if (e.name.startsWith(QLatin1Char('.')) || S_ISDIR(e.type)) continue;
        if (!S_ISREG(e.type)) return notOfTheBackup(in(source, e.name), entryKindName(e.type));
        names << e.name;
    }
    names.sort();
    return fileOk();
}

// What a restore reads from the drive: whether it holds the settings file, and each photo
// folder's photos (none when the drive has no such folder). A failure names what refuses it.
struct BackupOnDrive {
    bool settings = false;
    std::optional<QStringList> cartes, customers;
};

FileResult readBackupOnDrive(const QString& drive, BackupOnDrive& b) {
    const QString db = onDrive(drive, kDb);
    if (const mode_t mode = modeAt(db); mode != 0 && !S_ISREG(mode))
        return notOfTheBackup(db, entryKindName(mode));
    const QString ini = onDrive(drive, kIni);
    if (const mode_t mode = modeAt(ini); mode != 0) {
        if (!S_ISREG(mode)) return notOfTheBackup(ini, entryKindName(mode));
        b.settings = true;
    }
    for (auto [name, names] :
         {std::pair{kPhotos, &b.cartes}, std::pair{kUserPhotos, &b.customers}}) {
        const QString source = onDrive(drive, name);
        const mode_t mode = modeAt(source);
        if (mode == 0) continue;
        if (S_ISREG(mode)) return notOfTheBackup(source, QStringLiteral("フォルダでなくファイル"));
        if (!S_ISDIR(mode)) return notOfTheBackup(source, entryKindName(mode));
        QStringList listed;
        if (const FileResult r = backupPhotos(source, listed); !r.ok()) return r;
        *names = listed;
    }
    return fileOk();
}

// Copies the drive's photos of a folder into a new staging folder beside the shop's (inside it,
// for one filled in place), under
// their own names (nothing of the shop's is there to replace), a batch at a time with their
// syncs shared; the first failure stops it, and so does a stop flag that turns true.
// copied(i) is told as photo i is written.
FileResult stagePhotoFolder(const QString& drive, const QString& folder, const QString& photos,
                            bool inPlace, const QStringList& names,
                            const std::function<void(qsizetype)>& copied,
                            const std::atomic<bool>* stop) {
    const QString source = onDrive(drive, photos);
    const QString staging = inPlace ? insideHome(folder, photos, datafiles::kInPlaceStaging)
                                    : photoStaging(folder, photos);
    if (staging.isEmpty()) return fileFailure(FileResult::kNoPath);
    if (!removeTree(staging) || !QDir().mkdir(staging)) return fileFailure(FileResult::kAccess);
    makePrivate(staging);
    return copyIntoNewFolder(source, names, staging, copied, CopySource::Foreign, stop);
}

// The drive's folders a backup stages into: its root and its photo folders.
QString driveFolder(const QString& drive, const QString& name) {
    return name == QLatin1String(".") ? drive : onDrive(drive, name);
}

// What the start says of a day.
QString dayText(const QDate& d) {
    return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
}

// The day of the backup the drive holds (its database's), none when it holds none.
QDate backupDay(const QString& drive) {
    const QFileInfo db(onDrive(drive, kDb));
    return S_ISREG(modeAt(db.filePath())) ? db.lastModified().date() : QDate();
}

// How finely a drive's file system keeps a file's modification time, in nanoseconds: FAT to two
// seconds, exFAT to hundredths, NTFS to tenths of a microsecond; one through FUSE (exFAT or
// NTFS there) as coarsely as FAT; the others exactly.
qint64 timeGrain(const QString& path) {
    struct statfs fs {};
    if (::statfs(native(path).constData(), &fs) != 0) return 0;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x4d44UL: return 2000000000;      // FAT
    case 0x65735546UL: return 2000000000;  // FUSE
    case 0x2011BAB0UL: return 10000000;    // exFAT
    case 0x5346544eUL:                     // NTFS
    case 0x7366746eUL: return 100;         // ntfs3
    default: return 0;
    }
}

// Whether the drive's copy of a photo is the shop's photo as it is now: a plain file (a link
// never followed) of the same size and modification time, which the backup gives each copy,
// the time to the drive's grain.
bool sameCopy(const struct stat& shop, const struct stat& drive, qint64 grain) {
    if (!S_ISREG(shop.st_mode) || !S_ISREG(drive.st_mode) || shop.st_size != drive.st_size)
        return false;
    const qint64 ns = (qint64(shop.st_mtim.tv_sec) - qint64(drive.st_mtim.tv_sec)) * 1000000000 +
                      (qint64(shop.st_mtim.tv_nsec) - qint64(drive.st_mtim.tv_nsec));
    return ns == 0 || (ns > -grain && ns < grain);
}

// The room free on the drive's file system for this account; -1 when it does not say.
qint64 freeRoom(const QString& path) {
    struct statvfs fs {};
    if (::statvfs(native(path).constData(), &fs) != 0 || fs.f_blocks == 0) return -1;
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

// A size as the messages give it: "約 12 MB", below 10 MB to a tenth; needed sizes rounded up,
// free ones down.
QString megabytes(qint64 bytes, bool up) {
    const double mb = double(std::max<qint64>(bytes, 0)) / 1e6;
    if (mb >= 10)
        return QStringLiteral("約 %1 MB").arg(qint64(up ? std::ceil(mb) : std::floor(mb)));
    const double tenths = up ? std::ceil(mb * 10) : std::floor(mb * 10);
    return QStringLiteral("約 %1 MB")
        .arg(QString::number(std::max(tenths, up ? 1.0 : 0.0) / 10, 'f', 1));
}

// What the restore needs on a disk of the shop's (the data folder's, a photo folder's) beside
// what it has there, in the messages' words.
QString roomOnDisk(const QString& what, const QString& path, qint64 needed) {
    return QStringLiteral("%1（%2）のディスクに%3の空きが要りますが、空きは%4です。空きを作って"
                          "から、もう一度データ復旧を行ってください。")
        .arg(what, path, megabytes(needed, true),
             megabytes(std::max<qint64>(freeRoom(path), 0), false));
}
QString roomOnDataDisk(const QString& folder, qint64 needed) {
    return roomOnDisk(QStringLiteral("データフォルダ"), folder, needed);
}

}  // namespace

QString photoDiskMissing(const QString& folder, const QString& photos) {
    const QString path = in(folder, photos);
    // A restore cut short while it swapped the folder the link names has it moved aside or
    // staged beside: the start finishes that.
    if (S_ISLNK(modeAt(path)) && !QFileInfo(path).isDir() &&
        !isPlainFolder(photosMovedAside(folder, photos)) &&
        !isPlainFolder(photoStaging(folder, photos)))
        return QStringLiteral("%1のフォルダ「%2」のリンク先「%3」が見つかりません。写真のディスクが"
                              "つながっていないか、マウントされていません。")
            .arg(photoKindName(photos), path, QFileInfo(path).symLinkTarget());
    const QString home = photoHome(folder, photos);
    if (!home.isEmpty() && notedPhotoDisks(folder).value(photos) == home && !isMountRoot(home))
        return QStringLiteral("%1のフォルダ「%2」のディスク（%3）がマウントされていません。")
            .arg(photoKindName(photos), path, home);
    return {};
}

void notePhotoDisks(const QString& folder) {
    const QHash<QString, QString> noted = notedPhotoDisks(folder);
    QByteArray text;
    for (const QString& photos : {kPhotos, kUserPhotos}) {
        const QString home = photoHome(folder, photos);
        // One noted and not mounted now stays noted while the folder names it.
        if (!home.isEmpty() && (isMountRoot(home) || noted.value(photos) == home))
            text += photos.toUtf8() + '\t' + home.toUtf8() + '\n';
    }
    QByteArray before;
    const QString path = in(folder, datafiles::kPhotoDisks);
    if (S_ISREG(modeAt(path))) (void)readWholeFile(path, before);
    if (text == before) return;
    // Only a help for the messages: a failure to keep it is no reason to stop.
    if (text.isEmpty())
        (void)removeFile(path);
    else
        (void)safeWrite(path, text);
}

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

DriveBackup::DriveBackup(const QString& drive, const QString& folder)
    : m_drive(drive), m_folder(folder) {}

DriveBackup::~DriveBackup() {
    // A killed program removes nothing: the next backup removes what it staged.
    if (fileStepsKilled()) {
        if (m_db) m_db->release();
        if (m_ini) m_ini->release();
        return;
    }
    if (!m_placed)
        for (const QString& staged : m_staged) QFile::remove(staged);
    if (m_begun) QFile::remove(in(m_folder, datafiles::kBackingUp));
}

FileResult DriveBackup::begin() {
    if (!isDrivePresent(m_drive)) return fileFailure(FileResult::kNotReady);
    if (m_begun) return fileOk();
    // A backup cut short after its journal is finished first, so that the leftovers are only
    // those of one cut short before it.
    if (const FileResult r = finishBackupOnDrive(m_drive); !r.ok()) return r;
    removeLeftoversOnDrive(m_drive);
    // The mark only lets the next start tell which day's backup the drive holds: a failure
    // to write it is no reason to give up the backup.
    const QDate held = backupDay(m_drive);
    m_held = held;
    (void)safeWrite(in(m_folder, datafiles::kBackingUp),
                    m_drive.toUtf8() + '\n' +
                        (held.isValid() ? held.toString(Qt::ISODate).toUtf8() : QByteArray()) +
                        '\n');
    m_begun = true;
    return fileOk();
}

FileResult DriveBackup::stageDatabaseAndSettings() {
    m_note.clear();
    if (const FileResult r = begin(); !r.ok()) return noted(r, m_drive);
    m_db.reset();
    m_ini.reset();
    FileResult last;
    // A missing settings file is nothing to copy, and no reason to give up the database copy
    // (the drive's goes with the set); one that is no file (a link to nothing) is told.
    const QString ini = in(m_folder, kIni);
    if (QFileInfo(ini).isFile()) {
        m_ini = std::make_unique<StagedFile>(onDrive(m_drive, kIni));
        if (const FileResult r = m_ini->copyFrom(ini); !r.ok()) {
            last = noted(r, ini);
            m_ini.reset();
        }
    } else if (const mode_t mode = modeAt(ini); mode != 0) {
        last = fileFailure(FileResult::kNotFound);
        m_note = QStringLiteral("設定ファイル「%1」が%2のため、バックアップできません。")
                     .arg(ini, S_ISLNK(mode) ? QStringLiteral("リンク先のないリンク")
                                             : entryKindName(mode));
    }
    // The drive's copies stay until the new ones are in place: both need room beside them.
    const qint64 needed =
        QFileInfo(in(m_folder, kDb)).size() + (m_ini ? QFileInfo(in(m_folder, kIni)).size() : 0);
    const qint64 room = freeRoom(m_drive);
    if (room >= 0 && room < needed) {
        m_ini.reset();
        return shortOfRoom(needed, room);
    }
    m_db = std::make_unique<StagedFile>(onDrive(m_drive, kDb));
    FileResult r = noted(m_db->copyFrom(in(m_folder, kDb)), in(m_folder, kDb));
    if (!r.ok()) m_db.reset();
    if (r.diskFull()) {
        m_ini.reset();
        r = shortOfRoom(needed, freeRoom(m_drive));
    }
    if (!m_folders.contains(QStringLiteral("."))) m_folders << QStringLiteral(".");
    return r.ok() ? last : r;
}

QVector<FileResult> DriveBackup::stagePhotos(const QString& photos, const QStringList& names,
                                             const std::function<void(qsizetype)>& written) {
    m_note.clear();
    if (names.isEmpty()) return {};
    FileResult r = begin();
    const QString target = onDrive(m_drive, photos);
    if (r.ok()) {
        // The drive is foreign media: its folder of that name is written into only when it is
        // a folder of its own.
        const mode_t mode = modeAt(target);
        if (mode == 0)
            r = makePrivateFolder(target);
        else if (!S_ISDIR(mode)) {
            r = notWrittenThrough(target, entryKindName(mode));
            m_note = r.description;
        }
    }
    if (!r.ok()) return QVector<FileResult>(names.size(), noted(r, m_drive));
    if (!m_folders.contains(photos)) m_folders << photos;
    // Only what the drive does not hold as the shop has it is staged: a stick with room for
    // one backup and the day's changes takes the next one.
    const QString shop = in(m_folder, photos);
    QVector<FileResult> out(names.size());
    QStringList sources, changed;
    QVector<qsizetype> at;
    qint64 needed = 0;
    const qint64 grain = timeGrain(target);
    for (qsizetype i = 0; i < names.size(); ++i) {
        struct stat mine {
        }, theirs{};
        const QString source = in(shop, names[i]);
        if (::lstat(native(source).constData(), &mine) == 0 &&
            ::lstat(native(in(target, names[i])).constData(), &theirs) == 0 &&
            sameCopy(mine, theirs, grain)) {
            if (written) written(i);
            continue;
        }
        sources << source;
        changed << names[i];
        at << i;
        needed += qint64(mine.st_size);
    }
    if (changed.isEmpty()) return out;
    const qint64 room = freeRoom(target);
    if (room >= 0 && room < needed) {
        const FileResult full = shortOfRoom(needed, room);
        for (const qsizetype i : at) out[i] = full;
        return out;
    }
    QStringList staged;
    const QVector<FileResult> results =
        stageMany(sources, target, changed, staged, [&](qsizetype k) {
            if (written) written(at[k]);
        });
    qint64 short_ = 0;
    for (qsizetype k = 0; k < results.size(); ++k) {
        out[at[k]] = noted(results[k], sources[k]);
        if (results[k].diskFull()) short_ += QFileInfo(sources[k]).size();
    }
    if (short_ > 0) {
        const FileResult full = shortOfRoom(short_, freeRoom(target));
        for (qsizetype k = 0; k < results.size(); ++k)
            if (results[k].diskFull()) out[at[k]] = full;
    }
    for (const QString& path : staged)
        if (!path.isEmpty()) m_staged << path;
    return out;
}

FileResult DriveBackup::noted(const FileResult& r, const QString& source) {
    if (r.error == EFBIG)
        m_note = QStringLiteral("「%1」（%2）は、バックアップ先のファイルシステムが1つのファイルに"
                                "書き込める大きさ（FAT32 では 4 GB 未満）を超えています。exFAT "
                                "などで初期化したディスクをお使いください。")
                     .arg(source, megabytes(QFileInfo(source).size(), true));
    else if (r.error == EROFS)
        m_note = QStringLiteral("バックアップ先が書き込み禁止になっています。書き込み禁止を外して"
                                "ください。");
    return r;
}

FileResult DriveBackup::shortOfRoom(qint64 needed, qint64 room) {
    FileResult r = fileFailure(FileResult::kDiskFull);
    QString text = QStringLiteral("このバックアップには、バックアップ先に%1の空きが要りますが、"
                                  "空きは%2です。")
                       .arg(megabytes(needed, true), megabytes(std::max<qint64>(room, 0), false));
    text +=
        m_held.isValid()
            ? QStringLiteral("バックアップ先には前回（%1）のバックアップがそのまま残っています。")
                  .arg(dayText(m_held))
            : QStringLiteral("バックアップ先にはまだバックアップがありません。");
    r.description = m_note = text;
    return r;
}

FileResult DriveBackup::putInPlace() {
    if (const FileResult r = begin(); !r.ok()) return r;
    JournalRecords journal;
    for (const QString& name : m_folders) journal.append({"folder", name.toUtf8()});
    // The drive's photos the shop no longer has go with the renames, and its settings file
    // when the shop has none: the drive then holds the shop's set as it is, and no more.
    if (m_folders.contains(QStringLiteral(".")) && !m_ini && modeAt(in(m_folder, kIni)) == 0)
        journal.append({"remove", ".", kIni.toUtf8()});
    for (const QString& name : m_folders) {
        if (name == QLatin1String(".")) continue;
        QVector<FolderEntry> entries;
        if (readFolderEntries(onDrive(m_drive, name), entries).ok()) {
            const QStringList kept = plainFiles(in(m_folder, name));
            const QSet<QString> shop(kept.begin(), kept.end());
            for (const FolderEntry& e : entries)
                if (S_ISREG(e.type) && !e.name.startsWith(QLatin1Char('.')) &&
                    !shop.contains(e.name))
                    journal.append({"remove", name.toUtf8(), e.name.toUtf8()});
        }
    }
    const QString path = onDrive(m_drive, datafiles::kBackupJournal);
    const FileResult written = writeJournalFile(path, journal);
    if (!standsAt(path)) return written;
    // From here the journal owns the staged copies, and the drive holds today's backup once
    // its renames are done: a start that finds the mark without the drive says so.
    m_placed = true;
    (void)safeWrite(in(m_folder, datafiles::kBackingUp),
                    m_drive.toUtf8() + '\n' + QDate::currentDate().toString(Qt::ISODate).toUtf8() +
                        "\nplacing\n");
    if (m_db) m_db->release();
    if (m_ini) m_ini->release();
    const FileResult r = finishBackupOnDrive(m_drive);
    return written.ok() ? r : written;
}

FileResult finishBackupOnDrive(const QString& drive) {
    const QString journal = onDrive(drive, datafiles::kBackupJournal);
    const mode_t mode = modeAt(journal);
    if (mode == 0) return fileOk();
    // Only a journal of ours; anything else at its name (a link) names nothing, and goes.
    JournalRecords records;
    if (S_ISREG(mode))
        if (const FileResult r = readJournalFile(journal, records); !r.ok()) return r;
    FileResult first = fileOk();
    QStringList emptied;
    // After the renames: the photos the shop no longer has, each a plain file of ours in a
    // photo folder of the drive (a link, a name with a slash, a staged copy never).
    auto removeGone = [&](const QList<QByteArray>& record) {
        const QString name = QString::fromUtf8(record[1]);
        const QString file = QString::fromUtf8(record[2]);
        const bool root = name == QLatin1String(".") && file == kIni;
        if ((!root && name != kPhotos && name != kUserPhotos) || file.isEmpty() ||
            file.contains(QLatin1Char('/')) || file.startsWith(QLatin1Char('.')))
            return fileOk();
        const QString dir = driveFolder(drive, name);
        if (!isPlainFolder(dir) || !S_ISREG(modeAt(in(dir, file)))) return fileOk();
        if (!emptied.contains(name)) emptied << name;
        return removeFile(in(dir, file));
    };
    // Each record: a folder whose staged copies go in place.
    for (const QList<QByteArray>& record : records) {
        if (record.size() != 2 || record[0] != "folder") continue;
        const QString name = QString::fromUtf8(record[1]);
        const bool root = name == QLatin1String(".");
        if (!root && name != kPhotos && name != kUserPhotos) continue;
        const QString dir = driveFolder(drive, name);
        if (!isPlainFolder(dir)) continue;
        bool renamed = false;
        for (const QString& entry :
             QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
            const QString target = stagedTarget(entry);
            if (target.isEmpty() || (root && target != kDb && target != kIni)) continue;
            const QString staged = in(dir, entry);
            if (!S_ISREG(modeAt(staged))) continue;
            const FileResult r = renameUnsynced(staged, in(dir, target));
            if (!r.ok()) return r;
            renamed = true;
        }
        if (renamed)
            if (const FileResult r = syncFolder(dir); !r.ok() && first.ok()) first = r;
    }
    for (const QList<QByteArray>& record : records)
        if (record.size() == 3 && record[0] == "remove")
            if (const FileResult r = removeGone(record); !r.ok()) return r;
    for (const QString& name : emptied)
        if (const FileResult r = syncFolder(onDrive(drive, name)); !r.ok() && first.ok()) first = r;
    // A folder that did not sync keeps the journal: the next finish syncs it again.
    if (!first.ok()) return first;
    return removeJournalFile(journal);
}

void removeLeftoversOnDrive(const QString& drive) {
    if (!isDrivePresent(drive)) return;
    // Whatever stays is tried again by the next backup.
    (void)removeStagedLeftovers(drive);
    for (const QString& photos : {kPhotos, kUserPhotos})
        if (isPlainFolder(onDrive(drive, photos)))
            (void)removeStagedLeftovers(onDrive(drive, photos));
}

InterruptedBackup interruptedBackup(const QString& folder) {
    const QString mark = in(folder, datafiles::kBackingUp);
    if (!standsAt(mark)) return {};
    QByteArray text;
    (void)readWholeFile(mark, text);
    (void)removeFile(mark);
    const QList<QByteArray> lines = text.split('\n');
    const QString drive = QString::fromUtf8(lines.value(0));
    QDate held = QDate::fromString(QString::fromUtf8(lines.value(1)), Qt::ISODate);
    bool present = !drive.isEmpty() && isDrivePresent(drive);
    if (present && standsAt(onDrive(drive, datafiles::kBackupJournal)) &&
        finishBackupOnDrive(drive).ok())
        return {
            QStringLiteral("前回のバックアップが最後の置き換えの途中で終わっていたため、残り"
                           "の置き換えを行い、バックアップを完了しました。\r\rバックアップ先 : ") +
                drive,
            true};
    // Without the drive: one cut short in its last renames is the day's backup once the drive
    // is read again (its journal is finished first).
    const bool placing = lines.value(2) == "placing";
    if (present) held = backupDay(drive);
    const QString holds =
        !present && placing && held.isValid()
            ? QStringLiteral("バックアップ先には%1のバックアップがあり、次にバックアップ先を読む"
                             "ときに残りの置き換えを行います")
                  .arg(dayText(held))
        : held.isValid()
            ? QStringLiteral("バックアップ先には%1のバックアップが残っています").arg(dayText(held))
            : QStringLiteral("バックアップ先にはバックアップがありません");
    return {QStringLiteral("前回のバックアップは途中で終わりました。%1。次の終了時にもう一度"
                           "バックアップしてください。\r\rバックアップ先 : ")
                    .arg(holds) +
                drive,
            false};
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

namespace {
// Why the start would refuse the database at path (told as the file shownAs), in its words;
// empty when it takes it.
QString restoreRefusal(const QString& path, const QString& shownAs) {
    try {
        Connection c(path, Connection::Mode::ReadOnly);
        if (const QString refused = schemaRefusalText(checkSchema(c), shownAs); !refused.isEmpty())
            return refused;
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM TblSystem")).toInt() == 0)
            return settingsMissingText(shownAs);
        return {};
    } catch (const Failure& e) {
        return failureReason(e);
    }
}

// The check of a database copied in (whole, and one the start would take) in a thread of its
// own, beside the photos' copies: it reads its one file while they write theirs. failed()
// turns true as soon as the copy is found wanting, for the copies to stop; verdict() waits
// for the check. Going out of scope stops it.
class CheckBeside {
public:
    CheckBeside() = default;
    ~CheckBeside() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    CheckBeside(const CheckBeside&) = delete;
    CheckBeside& operator=(const CheckBeside&) = delete;
    // path is told as shownAs.
    void start(const QString& path, const QString& shownAs) {
        auto check = [this, path, shownAs] {
            FileResult v = checkDatabase(path, &m_stop);
            // One the start would refuse never replaces the shop's, told as the start tells it.
            if (v.ok())
                if (const QString refused = restoreRefusal(path, shownAs); !refused.isEmpty()) {
                    v.code = 26;
                    v.description = refused;
                }
            m_verdict = v;
            m_failed = !v.ok();
        };
        try {
            m_thread = std::thread(check);
        } catch (const std::system_error&) {
            check();  // no thread to be had: the check is made here and now
        }
    }
    const std::atomic<bool>& failed() const { return m_failed; }
    FileResult verdict() {
        if (m_thread.joinable()) m_thread.join();
        return m_verdict;
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_failed{false};
    FileResult m_verdict;
    std::thread m_thread;
};
}  // namespace

namespace {
// A backup of an earlier version is brought up to this one in its staged copy, by the upgrade
// the start runs, before it may replace anything; a failure says why, with the room it needs
// when it was the room (shownAs names the backup's file).
FileResult upgradeStaged(const QString& staged, const QString& shownAs, const QString& folder) {
    SchemaCheck check;
    try {
        Connection c(staged, Connection::Mode::ReadOnly);
        check = checkSchema(c);
    } catch (const Failure& e) {
        FileResult r = fileFailure(26);
        r.description = failureReason(e);
        return r;
    }
    if (check.state != SchemaCheck::Older) return fileOk();
    const UpgradeResult u = upgradeDatabase(staged, {}, false);
    if (u.ok) return fileOk();
    (void)removeJournals(staged);
    FileResult r = fileFailure(u.full ? FileResult::kDiskFull : 26);
    r.description = QStringLiteral("バックアップのデータベースは前の版のルミサロのもので、この版に"
                                   "合わせられませんでした。今のデータはそのまま残っています。") +
                    (u.full ? roomOnDataDisk(folder, QFileInfo(staged).size() * 3 / 10)
                            : QStringLiteral("\r\n") + u.reason) +
                    QStringLiteral("\r\n") + shownAs;
    return r;
}
}  // namespace

RestoreResult restoreFromDrive(const QString& drive, const QString& folder,
                               const RestoreSteps& steps, const RestorePhotos& photosCopied) {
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
            for (const QString& photos : {kPhotos, kUserPhotos}) {
                removeTree(photoStaging(folder, photos));
                removeTree(insideHome(folder, photos, datafiles::kInPlaceStaging));
            }
            QFile::remove(in(folder, kMark));
        }
    } staged{folder};
    StagedFile db(in(folder, kDb));
    std::unique_ptr<StagedFile> ini;
    // After the copy it reads: it stops before the copy goes.
    CheckBeside check;
    BackupOnDrive backup;
    struct {
        bool cartes = false, customers = false;
    } inPlace;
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
        // A backup that the exit left half in place is finished first: the drive then holds
        // one backup whole. Then only plain files of the backup itself are read.
        if (r = finishBackupOnDrive(drive); !r.ok()) {
            if (r.error == EROFS)
                r.description = QStringLiteral("バックアップ先が書き込み禁止のため、途中で終わっ"
                                               "た前回のバックアップの置き換えを済ませられませ"
                                               "ん。書き込み禁止を外してから、もう一度データ復旧"
                                               "を行ってください。");
            return;
        }
        if (r = readBackupOnDrive(drive, backup); !r.ok()) return;
        // A photo folder on a disk that is not there is never written into.
        for (const auto& [name, names] :
             {std::pair{kPhotos, &backup.cartes}, std::pair{kUserPhotos, &backup.customers}})
            if (*names)
                if (const QString why = photoDiskMissing(folder, name); !why.isEmpty()) {
                    r = fileFailure(FileResult::kNoPath);
                    r.description =
                        why + QStringLiteral("バックアップからは何も復元していません。");
                    return;
                }
        inPlace.cartes = fillsInPlace(photoHome(folder, kPhotos));
        inPlace.customers = fillsInPlace(photoHome(folder, kUserPhotos));
        // A start that finds such a disk not mounted then says so rather than finish into
        // its empty mount point.
        if (inPlace.cartes || inPlace.customers) notePhotoDisks(folder);
        // Before the first copy: a start after a kill on the way puts back what was there.
        if (r = safeWrite(in(folder, kMark), QByteArray()); !r.ok()) return;
        // Its bytes start for the disk, it is checked while the photos copy, and it is synced
        // before the journal names it.
        if (r = db.copyFrom(onDrive(drive, kDb), false, CopySource::Foreign); !r.ok()) {
            if (r.diskFull())
                r.description = QStringLiteral("データフォルダのディスクの空き容量が不足して"
                                               "います。今のデータはそのまま残っています。") +
                                roomOnDataDisk(folder, QFileInfo(onDrive(drive, kDb)).size());
            return;
        }
        check.start(db.tempPath(), onDrive(drive, kDb));
        if (check.failed()) {
            r = check.verdict();
            return;
        }
        // A drive without the settings file leaves the shop's as it is.
        if (backup.settings) {
            ini = std::make_unique<StagedFile>(in(folder, kIni));
            r = ini->copyFrom(onDrive(drive, kIni), true, CopySource::Foreign);
        }
    });
    if (result.state == RestoreResult::Pending) {
        result.failure = r;
        staged.journalled = true;  // the mark is the earlier restore's
        return result;
    }
    if (!r.ok()) return unchanged(r);
    // The bar moves by photos.
    auto stage = [&](const QString& photos, const QString& what,
                     const std::optional<QStringList>& names) {
        if (!names) return fileOk();
        const qsizetype all = names->size();
        const FileResult copied = stagePhotoFolder(
            drive, folder, photos, photos == kPhotos ? inPlace.cartes : inPlace.customers, *names,
            [&](qsizetype i) {
                if (photosCopied) photosCopied(i + 1, all, what);
            },
            &check.failed());
        // Copies stopped by the check tell why the check refused the database.
        if (check.failed()) return check.verdict();
        if (!copied.diskFull()) return copied;
        // A full disk is named, with the room the folder's photos need on it.
        qint64 bytes = 0;
        for (const QString& name : *names)
            bytes += QFileInfo(in(onDrive(drive, photos), name)).size();
        FileResult full = copied;
        full.description = QStringLiteral("%1のフォルダのディスクの空き容量が不足しています。今の"
                                          "データはそのまま残っています。")
                               .arg(what) +
                           roomOnDisk(what + QStringLiteral("のフォルダ"),
                                      (photos == kPhotos ? inPlace.cartes : inPlace.customers)
                                          ? photoHome(folder, photos)
                                          : QFileInfo(photoHome(folder, photos)).absolutePath(),
                                      bytes);
        return full;
    };
    const QString cartes = QStringLiteral("カルテ写真"), customers = QStringLiteral("お客様の写真");
    run(1, cartes, [&] { r = stage(kPhotos, cartes, backup.cartes); });
    if (!r.ok()) return unchanged(r);
    run(2, customers, [&] {
        if (r = stage(kUserPhotos, customers, backup.customers); !r.ok()) return;
        if (r = check.verdict(); !r.ok()) return;
        if (r = upgradeStaged(db.tempPath(), onDrive(drive, kDb), folder); !r.ok()) return;
        if (r = syncFile(db.tempPath()); !r.ok()) return;
        if (!removeJournals(in(folder, kDb))) {
            r = fileFailure(FileResult::kAccess);
            return;
        }
        // From the journal on, everything it names is replaced: now, or by the next start.
        JournalRecords journal{{kDb.toUtf8(), QFileInfo(db.tempPath()).fileName().toUtf8()}};
        if (ini) journal.append({kIni.toUtf8(), QFileInfo(ini->tempPath()).fileName().toUtf8()});
        for (const auto& [name, names] :
             {std::pair{kPhotos, &backup.cartes}, std::pair{kUserPhotos, &backup.customers}})
            if (*names)
                journal.append(
                    {name.toUtf8(),
                     ((name == kPhotos ? inPlace.cartes : inPlace.customers) ? inPlaceLabel(name)
                                                                             : stagingLabel(name))
                         .toUtf8()});
        r = writeJournalFile(in(folder, kJournal), journal);
        if (!standsAt(in(folder, kJournal))) return;
        staged.journalled = true;
        db.release();
        if (ini) ini->release();
        // A journal whose folder sync failed stands all the same: the renames that follow
        // sync that folder again, and the first of their failures is told.
        r = finishRestore(folder);
        if (!r.ok()) result.state = RestoreResult::Pending;
    });
    result.cartePhotos = backup.cartes.has_value();
    result.customerPhotos = backup.customers.has_value();
    if (!staged.journalled) return unchanged(r);
    result.failure = r;
    return result;
}

InterruptedRestore finishInterruptedWork(const QString& folder) {
    auto check = [&](const FileResult& r) {
        if (!r.ok()) throw Failure(r.code, r.description + QLatin1Char(' ') + folder);
    };
    const bool journal = standsAt(in(folder, kJournal));
    const bool begun = standsAt(in(folder, kMark));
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

void forgetDatabaseBeforeRestore(const QString& folder) {
    // One that stays is removed by the next start, or by the next restore.
    (void)removeFile(in(folder, datafiles::kBeforeRestore));
}
