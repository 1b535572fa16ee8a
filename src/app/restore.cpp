#include "app/restore.h"

#include "app/backup.h"
#include "app/compaction.h"
#include "app/datafolder.h"
#include "app/schemaupgrade.h"
#include "common/datafiles.h"
#include "common/failures.h"
#include "common/filejournal.h"
#include "data/connection.h"
#include "platform/drives.h"
#include "platform/fileset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include <sys/stat.h>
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

QString in(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }

// What the restore refuses to read from the drive, with what stood there.
FileResult notOfTheBackup(const QString& path, const QString& what) {
    FileResult r;
    r.code = FileResult::kAccess;
    r.description =
        QStringLiteral("「%1」が%2のため、バックアップから読み込めません。").arg(path, what);
    return r;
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
    if (::stat(nativePath(home).constData(), &h) != 0 || !S_ISDIR(h.st_mode)) return false;
    const QString parent = QFileInfo(home).absolutePath();
    if (::stat(nativePath(parent).constData(), &up) != 0) return true;
    return h.st_dev != up.st_dev || h.st_ino == up.st_ino ||
           ::access(nativePath(parent).constData(), W_OK) != 0;
}
// Whether a folder is the root of a file system (a disk mounted there).
bool isMountRoot(const QString& path) {
    struct stat h {
    }, up{};
    if (::stat(nativePath(path).constData(), &h) != 0 || !S_ISDIR(h.st_mode)) return false;
    if (::stat(nativePath(QFileInfo(path).absolutePath()).constData(), &up) != 0) return false;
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
        if (const FileResult r = moveFolderEntries(home, old, ours); !r.ok()) return r;
        const FileResult r = safeRename(staging, placing);
        if (standsAt(staging)) return r.ok() ? fileFailure(FileResult::kAccess) : r;
    }
    if (!isPlainFolder(placing)) return fileOk();
    if (const FileResult r = moveFolderEntries(placing, home, {}); !r.ok()) return r;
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

// The name the shop's file (the database, the settings file) keeps beside the restored one.
QString keptName(const QString& name) {
    return name == kDb ? datafiles::kBeforeRestore : datafiles::kSettingsBeforeRestore;
}

// The shop's file stays beside the one put in its place (the database until the next start
// opened that), for a restore that cannot be finished to be put back: a second name of the
// file where the file system gives one, else the file moved.
FileResult keepBeside(const QString& folder, const QString& name) {
    const QString file = in(folder, name);
    const QString before = in(folder, keptName(name));
    // One of an earlier restore (or of this one, before a kill) makes room: a shop without
    // the file keeps none.
    if (const FileResult r = removeFile(before); !r.ok()) return r;
    if (!S_ISREG(modeAt(file))) return fileOk();
    if (::link(nativePath(file).constData(), nativePath(before).constData()) == 0) return fileOk();
    const FileResult r = safeRename(file, before);
    return standsAt(file) ? (r.ok() ? fileFailure(FileResult::kAccess) : r) : fileOk();
}

// Moves back what a photo folder's restore filled in place had moved aside inside it: what
// the home holds now goes unless the shop's are all still there (the staged folder not yet
// emptied into it), then the shop's come back.
FileResult unfillPhotoFolder(const QString& folder, const QString& photos) {
    const QString home = photoHome(folder, photos);
    if (home.isEmpty() || !QFileInfo(home).isDir()) return fileFailure(FileResult::kNoPath);
    const QString staging = in(home, datafiles::kInPlaceStaging);
    const QString placing = in(home, datafiles::kInPlacePlacing);
    const QString old = in(home, datafiles::kInPlaceOld);
    if (isPlainFolder(old)) {
        if (!isPlainFolder(staging)) {
            QVector<FolderEntry> entries;
            if (const FileResult r = readFolderEntries(home, entries); !r.ok()) return r;
            for (const FolderEntry& e : entries)
                if (e.name != datafiles::kInPlaceStaging && e.name != datafiles::kInPlacePlacing &&
                    e.name != datafiles::kInPlaceOld && e.name != QLatin1String("lost+found") &&
                    !removeTree(in(home, e.name)))
                    return fileFailure(FileResult::kAccess);
        }
        if (const FileResult r = moveFolderEntries(old, home, {}); !r.ok()) return r;
    }
    for (const QString& ours : {staging, placing, old})
        if (!removeTree(ours)) return fileFailure(FileResult::kAccess);
    return fileOk();
}

// Puts back a photo folder that a swap replaced or began to: the restored one goes and the
// shop's, moved aside, comes back; the staged copy goes.
FileResult unswapPhotoFolder(const QString& folder, const QString& photos) {
    const QString live = photoHome(folder, photos);
    if (live.isEmpty()) return fileFailure(FileResult::kNoPath);
    const QString staging = photoStaging(folder, photos);
    const QString old = photosMovedAside(folder, photos);
    if (isPlainFolder(old)) {
        // Without the staged copy the folder in place is the restored one.
        if (!isPlainFolder(staging) && !removeTree(live)) return fileFailure(FileResult::kAccess);
        if (!standsAt(live)) {
            const FileResult r = safeRename(old, live);
            if (standsAt(old)) return r.ok() ? fileFailure(FileResult::kAccess) : r;
        }
    }
    return removeTree(staging) && removeTree(old) ? fileOk() : fileFailure(FileResult::kAccess);
}

// Puts the shop's file back over the restored one: its copy kept beside, or, while the staged
// copy still stands (never renamed), only that copy goes.
FileResult unrenameFile(const QString& folder, const FileSetStep& s) {
    const QString staged = in(folder, s.path);
    const QString file = in(folder, s.other);
    const QString before = in(folder, keptName(s.other));
    if (standsAt(staged)) {
        if (const FileResult r = removeFile(staged); !r.ok()) return r;
        // Kept by a rename rather than a second name: it comes back.
        if (standsAt(file) || !standsAt(before)) return fileOk();
    } else if (!standsAt(before)) {
        // The shop had none: the restored one goes.
        if (!removeDatabaseJournals(file)) return fileFailure(FileResult::kAccess);
        return removeFile(file);
    }
    if (!removeDatabaseJournals(file)) return fileFailure(FileResult::kAccess);
    return safeRename(before, file);
}

// Puts back, in the reverse order, everything a restore's journal names that is in place or
// begun: the shop's data is then whole as it was before the restore.
FileResult putRestoreBack(const QString& folder, const FileSetSteps& steps) {
    for (qsizetype i = steps.size() - 1; i >= 0; --i) {
        const FileSetStep& s = steps[i];
        const FileResult r = s.kind == FileSetStep::Fill   ? unfillPhotoFolder(folder, s.path)
                             : s.kind == FileSetStep::Swap ? unswapPhotoFolder(folder, s.path)
                                                           : unrenameFile(folder, s);
        if (!r.ok()) return r;
    }
    return fileOk();
}

// Puts in place every staged copy the journal names (the database, the settings file, the
// photo folders), then removes the journal. A copy no longer there was put in place before.
// The first failure to move one, or to sync a folder after the renames, is answered, and the
// journal then stays, for the next start to finish.
FileResult finishRestore(const QString& folder, bool* placed = nullptr) {
    const QString journal = in(folder, kJournal);
    if (!standsAt(journal)) return fileOk();
    FileSetSteps steps;
    // A journal that cannot be read is no restore done: it stays for the next try.
    if (const FileResult r = readFileSet(journal, steps); !r.ok()) return r;
    // Only a restore's members: our two files from copies of ours beside them, and the
    // photo folders.
    const auto ours = [](const FileSetStep& s) {
        if (s.kind == FileSetStep::Rename)
            return !s.path.contains(QLatin1Char('/')) && (s.other == kDb || s.other == kIni);
        return (s.kind == FileSetStep::Swap || s.kind == FileSetStep::Fill) &&
               (s.path == kPhotos || s.path == kUserPhotos);
    };
    if (!std::all_of(steps.begin(), steps.end(), ours)) return refusedFileSet(journal);
    // What a photo save of the database being replaced left to do no longer applies.
    if (const FileResult d = discardFileJournal(folder); !d.ok()) return d;
    FileSetMembers members;
    // A hot journal beside the replaced file would be rolled into the restored one, and the
    // shop's database stays beside it until the next start has opened that.
    members.beforeRename = [&folder](const FileSetStep& s) {
        if (!removeDatabaseJournals(in(folder, s.other))) return fileFailure(FileResult::kAccess);
        return keepBeside(folder, s.other);
    };
    members.folderStep = [&folder](const FileSetStep& s) {
        return s.kind == FileSetStep::Fill ? fillPhotoFolder(folder, s.path)
                                           : swapPhotoFolder(folder, s.path);
    };
    if (const FileResult r = putFileSetInPlace(journal, steps, members); !r.ok()) return r;
    if (placed) *placed = true;
    // All in place: the shop's photos moved aside go.
    for (const FileSetStep& s : steps)
        if (s.kind == FileSetStep::Swap || s.kind == FileSetStep::Fill)
            if (!removeTree(s.kind == FileSetStep::Swap
                                ? photosMovedAside(folder, s.path)
                                : insideHome(folder, s.path, datafiles::kInPlaceOld)))
                return fileFailure(FileResult::kAccess);
    // Whole in place, the set needs no putting back: the settings file kept beside goes.
    if (const FileResult r = removeFile(in(folder, datafiles::kSettingsBeforeRestore)); !r.ok())
        return r;
    // The mark goes before the journal: a mark alone is a restore never begun in place.
    if (const FileResult r = removeFile(in(folder, kMark)); !r.ok()) return r;
    // A journal that stays names nothing that is there; the next start removes it and says
    // the restore finished.
    (void)removeFile(journal);
    return fileOk();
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

// What the restore needs on a disk of the shop's (the data folder's, a photo folder's) beside
// what it has there, in the messages' words.
QString roomOnDisk(const QString& what, const QString& path, qint64 needed) {
    return QStringLiteral("%1（%2）のディスクに%3の空きが要りますが、空きは%4です。空きを作って"
                          "から、もう一度データ復旧を行ってください。")
        .arg(what, path, sizeInMegabytes(needed, true),
             sizeInMegabytes(std::max<qint64>(freeRoom(path), 0), false));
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
    (void)removeDatabaseJournals(staged);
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
        startWriteBack(db.tempPath());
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
        if (!removeDatabaseJournals(in(folder, kDb))) {
            r = fileFailure(FileResult::kAccess);
            return;
        }
        // From the journal on, everything it names is replaced: now, or by the next start.
        FileSetSteps journal{
            fileSetStep(FileSetStep::Rename, QFileInfo(db.tempPath()).fileName(), kDb)};
        if (ini)
            journal.append(
                fileSetStep(FileSetStep::Rename, QFileInfo(ini->tempPath()).fileName(), kIni));
        for (const auto& [name, names] :
             {std::pair{kPhotos, &backup.cartes}, std::pair{kUserPhotos, &backup.customers}})
            if (*names)
                journal.append(fileSetStep((name == kPhotos ? inPlace.cartes : inPlace.customers)
                                               ? FileSetStep::Fill
                                               : FileSetStep::Swap,
                                           name));
        r = writeFileSet(in(folder, kJournal), journal);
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

InterruptedRestore finishInterruptedWork(const QString& folder, QString* notFinished) {
    auto check = [&](const FileResult& r) {
        if (!r.ok()) throw Failure(r.code, r.description + QLatin1Char(' ') + folder);
    };
    const bool journal = standsAt(in(folder, kJournal));
    const bool begun = standsAt(in(folder, kMark));
    bool putBack = false, placed = false;
    if (const FileResult finished = finishRestore(folder, &placed); !finished.ok()) {
        // The backup's set is whole in place, only the shop's moved aside stay: as before.
        if (placed) check(finished);
        // What cannot be finished is put back whole; a journal that cannot be read names
        // nothing to put back, and the start stops as before.
        FileSetSteps steps;
        check(readFileSet(in(folder, kJournal), steps).ok() ? putRestoreBack(folder, steps)
                                                            : finished);
        check(removeFile(in(folder, datafiles::kSettingsBeforeRestore)));
        check(removeFile(in(folder, kMark)));
        check(removeFileSet(in(folder, kJournal)));
        if (notFinished) *notFinished = finished.description + QLatin1Char(' ') + folder;
        putBack = true;
    }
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
    if (!removeFile(clean).ok() || !removeDatabaseJournals(clean)) throw vbFailure(75, clean);
    if (putBack) return InterruptedRestore::NotFinished;
    if (journal) return InterruptedRestore::Finished;
    return begun ? InterruptedRestore::PutBack : InterruptedRestore::None;
}

void forgetDatabaseBeforeRestore(const QString& folder) {
    // One that stays is removed by the next start, or by the next restore.
    (void)removeFile(in(folder, datafiles::kBeforeRestore));
    (void)removeFile(in(folder, datafiles::kSettingsBeforeRestore));
}
