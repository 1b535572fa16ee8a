#pragma once
// The file work of the exit and the restore: the copies on the backup drive, the
// compaction of the database and the restore from the drive. Every copy goes
// through a temporary file, so a failure never destroys a good copy. No widget header.
#include "platform/filecopy.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

class Connection;

// How far the compaction's copy and its check have come, in pages (0 of 0 until it knows).
struct CompactionPages {
    std::atomic<qint64> done{0};
    std::atomic<qint64> all{0};
};

// The backup drive of the settings row (throws a Failure when it cannot be read,
// 91 when no database is open).
QString readBackupDrive(Connection* db);
// A name in the root of a drive.
QString onDrive(const QString& drive, const QString& name);
// The plain files of a folder, by name; hidden files and sub-folders do not count.
QStringList plainFiles(const QString& folder);

// The exit's backup on the drive as one set, so that the drive holds one backup whole at
// every moment: every copy is staged beside its target under its temporary name and synced;
// putInPlace() then writes a journal on the drive naming the folders whose staged copies go
// in place, renames them and removes the journal. Until the journal stands the drive holds
// the backup it held; after it, whoever comes next finishes the renames (finishBackupOnDrive:
// the restore and the next backup), and the next backup removes what one cut short before its
// journal staged. A link on the drive is never written through. While the backup runs a mark
// in the data folder names the drive and the day of the backup it held: a start that finds it
// tells that the backup did not finish (interruptedBackup).
class DriveBackup {
public:
    DriveBackup(const QString& drive, const QString& folder);
    // What was staged and not put in place goes, and the mark (not after a kill).
    ~DriveBackup();
    DriveBackup(const DriveBackup&) = delete;
    DriveBackup& operator=(const DriveBackup&) = delete;
    // The settings file (when the folder has one) and the database, staged again on each call.
    FileResult stageDatabaseAndSettings();
    // Photos of a photo folder (KarutePicture, UserPicture) by name, staged in the drive's folder
    // of that name (made when missing), their syncs shared: written(i) is told as photo i is
    // written. A photo the drive holds already (the same name, size and modification time:
    // each copy keeps its source's) stays as it is, unstaged; what the drive lacks room for is
    // refused before a byte of it is written, the room told (shortOfRoom). Each photo's
    // outcome, in order.
    QVector<FileResult> stagePhotos(const QString& photos, const QStringList& names,
                                    const std::function<void(qsizetype)>& written = {});
    // The journal, the renames, the removal of the drive's photos that the shop no longer has
    // (of the folders staged into), the journal removed. A failure after the journal (a
    // rename, a folder's sync) is told; the journal then stays for the next to finish.
    FileResult putInPlace();
    // Why the last staging failed, in the messages' words, for its question: for want of room
    // the room needed, the room there and the backup the drive keeps; the file system's
    // file-size limit; a write-protected drive; what stands on the drive that is never written
    // through; a settings file that is no file. Empty otherwise.
    QString failureNote() const { return m_note; }

private:
    FileResult begin();
    // Disk full, its description the room needed beside the room there and the backup the
    // drive keeps meanwhile.
    FileResult shortOfRoom(qint64 needed, qint64 room);
    // The failure of a copy of source, its reason noted where it has one to tell.
    FileResult noted(const FileResult& r, const QString& source);
    QDate m_held;  // the day of the backup the drive held when this one began
    QString m_note;
    QString m_drive, m_folder;
    std::unique_ptr<StagedFile> m_db, m_ini;
    QStringList m_staged;   // the photos' temporary copies on the drive
    QStringList m_folders;  // the drive's folders that hold staged copies ("." its root)
    bool m_begun = false;
    bool m_placed = false;
};

// Finishes the renames that a backup's journal on the drive names, then removes the journal.
// Ok when there was none.
FileResult finishBackupOnDrive(const QString& drive);
// Removes the temporary files an interrupted backup left on the drive (its root and its photo
// folders), and nothing else.
void removeLeftoversOnDrive(const QString& drive);
// For the start-up: what to tell when the last backup did not finish (which day's backup the
// drive holds), empty when nothing is; finished when only its renames were left, done now.
// The mark goes.
struct InterruptedBackup {
    QString text;
    bool finished = false;
};
InterruptedBackup interruptedBackup(const QString& folder);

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

// What a restore from the drive came to.
struct RestoreResult {
    enum State {
        Done,       // the database, the settings file and the photo folders are the backup's
        Unchanged,  // all are as they were
        Pending     // all are staged; the next start puts them in place
    };
    State state = Done;
    FileResult failure;          // why it is not Done
    bool cartePhotos = true;     // the drive held carte photos (without, the shop's stay)
    bool customerPhotos = true;  // the drive held customer photos (without, the shop's stay)
};

// Runs one step of the restore, for the screen to keep a progress window painted beside it:
// done of 3, what it copies, the work.
using RestoreSteps =
    std::function<void(int done, const QString& what, const std::function<void()>& work)>;
// How far a step's photos have come (in the step's thread): done of all.
using RestorePhotos = std::function<void(qsizetype done, qsizetype all, const QString& what)>;
// Brings the database, the settings file and the photo folders (KarutePicture, UserPicture)
// back from the drive into the folder as one: each is staged beside its target and the
// database checked, a journal names them all, then all are put in place. Only plain files of
// the backup itself are read: a link, a FIFO, a socket or a device on the drive, or a
// database the start would refuse, refuses the restore before anything is replaced. A photo
// folder of the shop that is a link is restored into the folder it names; one that renames
// cannot replace (the root of a disk of its own) is filled in place under the journal, file by
// file; one whose disk is not there (photoDiskMissing) refuses the restore. A backup of an
// earlier version is brought up to this one in its staged copy before anything is replaced,
// refused with the room it needs when the data folder's disk lacks it. The shop's database
// stays beside the restored one (Lumisalo.mdb.before-restore) until the next start opened
// that. A failure before the journal leaves everything as it was; after it, or after a kill
// on the way, the next start finishes the restore, and a kill before it is put back by the
// next start (finishInterruptedWork). What the drive lacks (the settings file, a photo folder)
// stays in the folder as it is. Without steps each step runs where it is.
RestoreResult restoreFromDrive(const QString& drive, const QString& folder,
                               const RestoreSteps& steps = {}, const RestorePhotos& photos = {});
// Checks that a file is a whole SQLite database holding this program's tables. A
// stop flag that turns true ends the check early, as a failure; reading is told the
// pages read so far, every few hundredths of a second, in the checking thread.
FileResult checkDatabase(const QString& path, const std::atomic<bool>* stop = nullptr,
                         const std::function<void(qint64 pagesRead)>& reading = {});

// What the start-up did with a restore that a kill or a failed step cut short.
enum class InterruptedRestore { None, Finished, PutBack };
// For the start-up: finishes a restore that its journal names, or puts back what was there
// when one was cut short before its journal, then removes the temporary files and the
// compaction's copy that an interrupted run left in the folder. Nothing is removed through a
// link. Throws a Failure when the folder cannot be put right.
InterruptedRestore finishInterruptedWork(const QString& folder);
// Why a photo folder of the data folder (KarutePicture, UserPicture) is not there to be
// written into: a link whose target is missing, or a disk of its own found mounted there
// before (notePhotoDisks) and not mounted now. Empty when it is there.
QString photoDiskMissing(const QString& folder, const QString& photos);
// For the start-up: notes which photo folders are the root of a disk of their own, so that
// a later start or restore that finds the disk not mounted tells it.
void notePhotoDisks(const QString& folder);
// For the start-up, once it has opened the restored database: the shop's one from before the
// restore goes.
void forgetDatabaseBeforeRestore(const QString& folder);
