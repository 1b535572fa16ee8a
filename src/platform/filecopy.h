#pragma once
// File copies that never destroy the previous good copy: the bytes go to a
// temporary name beside the target, the file is synced, renamed over the target
// and the folder synced. A failed step removes only the temporary file. Every file
// written is 0600 and every folder made 0700: the shop's data is its account's.
// Disk full is told apart from the other failures. No widget header.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>

// The outcome of a file operation, numbered as the shop's messages show it.
struct FileResult {
    int code = 0;  // 0 went well; 61 disk full; 53 file not found; 57 I/O; 75 access; 76 path
    QString description;  // the failure's text, empty when it went well
    int error = 0;        // the system's errno, 0 when there was none

    bool ok() const { return code == 0; }
    bool diskFull() const { return code == kDiskFull; }

    static constexpr int kDiskFull = 61;
    static constexpr int kNotFound = 53;
    static constexpr int kIoError = 57;
    static constexpr int kNotReady = 68;
    static constexpr int kAccess = 75;
    static constexpr int kNoPath = 76;
};

FileResult fileOk();
FileResult fileFailure(int code);
// The failure an errno stands for; ENOENT reads as notFoundCode (53 for a source, 76 for a target).
FileResult errnoFailure(int err, int notFoundCode = FileResult::kNoPath);

// Where a copy's source comes from: the shop's own folders, or media the shop plugs in
// (a backup drive), where a link is never followed to its file.
enum class CopySource { Own, Foreign };

// A temporary copy beside its target, removed unless committed. Its name is
// ".lumisalo-tmp.<target's name>.XXXXXX", so a run after a crash can tell its
// leftovers from anything else in the folder.
class StagedFile {
public:
    explicit StagedFile(const QString& target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Fills the temporary file with the source's bytes and syncs it; unsynced, its bytes are
    // left to a caller that syncs the file system before commit (startWriteBack for a large one).
    // A source that is no plain file (a FIFO, a device) is refused without waiting on it.
    FileResult copyFrom(const QString& source, bool synced = true,
                        CopySource from = CopySource::Own);
    // Fills the temporary file with bytes and syncs it.
    FileResult write(const QByteArray& bytes);
    // The same in pieces, for a file made as its rows are read: begin makes the
    // temporary file, each append adds bytes, end syncs and closes it. A failed step
    // removes the temporary file.
    FileResult begin();
    FileResult append(const QByteArray& bytes);
    FileResult end();
    // Renames the temporary file over the target and syncs the folder.
    FileResult commit();
    // The same for a file whose folder sync after the rename is no failure (an export,
    // the settings file): its bytes were synced before the rename, so the folder holds
    // the old file or the new one, whole, even after a power cut. A failure is answered
    // only while the new file is not in place.
    FileResult commitInPlace();
    // The same without the folder's sync: for many files of one folder, synced once after.
    FileResult commitUnsynced();
    // Removes the temporary file now (a failed or unwanted copy).
    void discard();
    // The copy that copyFrom makes keeps its source's modification time (a backup's photos,
    // which the next backup compares with the shop's).
    void keepSourceTime() { m_keepTime = true; }
    // Lets the temporary file stay under its name for whoever renames it later.
    void release() { m_committed = true; }
    // Whether commit renamed the new file over the target (even if the folder's
    // sync then failed): the target then holds the new bytes, whole and synced.
    bool renamed() const { return m_renamed; }

    QString target() const { return m_target; }
    QString tempPath() const { return m_temp; }

private:
    // Makes the temporary file; fd is its one descriptor, for the caller to close.
    FileResult create(int& fd);
    void closeOpen();
    QString m_target;
    QString m_temp;
    int m_fd = -1;  // the temporary file while begin's pieces are written
    bool m_committed = false;
    bool m_renamed = false;
    bool m_keepTime = false;
};

// source → target through a StagedFile.
FileResult safeCopy(const QString& source, const QString& target);
// Each source → folder/its name as safeCopy does it without the rename, the waits shared:
// the copies are written under their temporary names a batch at a time, the folder's file
// system synced once for the batch (syncfs; its failure fails every file of the batch), and
// each stays under its temporary name, its bytes on the medium, for whoever renames them later
// as one set. Each copy keeps its source's modification time. written(i) is told as file i is
// written; staged gets each copy's temporary path (empty for one that failed). Answers each file's
// outcome, in order.
QVector<FileResult> stageMany(const QStringList& sources, const QString& folder,
                              const QStringList& names, QStringList& staged,
                              const std::function<void(qsizetype)>& written = {});
// Each of the names in sourceFolder → folder/that name, for a folder of ours made for them
// that nothing reads until it is put in place whole (a restore's staging folder): no file is
// replaced there, so each is written under its own name, never through a link; the folder's
// file system is synced once a batch, the folder once at the end. written(i) is told as file
// i is written; a stop flag that turns true ends the copies as a failure. The first failure
// is answered; what was written stays, for the caller to remove with the folder. With
// keepTimes each copy keeps its source's modification time (a backup's, which the next backup
// compares with the shop's).
FileResult copyIntoNewFolder(const QString& sourceFolder, const QStringList& names,
                             const QString& folder,
                             const std::function<void(qsizetype)>& written = {},
                             CopySource from = CopySource::Own,
                             const std::atomic<bool>* stop = nullptr, bool keepTimes = false);
// Moves every entry of a folder but the skipped names into another, by renames on one file
// system, then syncs both; run again after a kill, it moves what is left.
FileResult moveFolderEntries(const QString& from, const QString& to,
                             const QStringList& skipped = {});
// bytes → target through a StagedFile.
FileResult safeWrite(const QString& target, const QByteArray& bytes);
// bytes → target through a StagedFile committed in place: a failure is answered
// only when the new file is not in place (for the settings file; the exports in the
// user's folders go through common/exportfile.h).
FileResult replaceFile(const QString& target, const QByteArray& bytes);
// Renames from over to and syncs the folder of to.
FileResult safeRename(const QString& from, const QString& to);
// The same without the folder's sync: for many renames in one folder, synced once after.
FileResult renameUnsynced(const QString& from, const QString& to);
// Syncs a file's bytes, or a folder's entries, to the medium.
FileResult syncFile(const QString& path);
FileResult syncFolder(const QString& folder);
// Starts writing a file's bytes out to the medium without waiting for them: the
// sync that follows waits for less. Never a failure (the sync tells).
void startWriteBack(const QString& path);
// Reads a whole small file (a journal) into bytes; a read that fails part way is a
// failure, never a shorter text.
FileResult readWholeFile(const QString& path, QByteArray& bytes);
// Removes a file; a file that is not there is no failure.
FileResult removeFile(const QString& path);
// Removes each file; the first failure is answered, the others are still tried.
FileResult removeFiles(const QStringList& paths);

// An extension a stored name of ours may carry, without its dot: 1 to 10 ASCII
// letters or digits.
bool plainExtension(const QString& ext);
// The files in the folder named exactly one of the stems, a dot and a plain
// extension (15.jpg is stem 15's; 150.jpg and 15.jpg.bak are not).
QStringList filesWithStem(const QString& folder, const QStringList& stems);

// The entries of a folder, each with what stands there (its mode's file type bits, a link
// never followed), in no order; "." and ".." left out. A folder that cannot be read, or is
// a link, is a failure.
struct FolderEntry {
    QString name;
    unsigned type = 0;
};
FileResult readFolderEntries(const QString& folder, QVector<FolderEntry>& entries);

// A path as the system's calls take it.
QByteArray nativePath(const QString& path);
// What stands at a path (its lstat mode), a link never followed: 0 when nothing does.
unsigned modeAt(const QString& path);
// Whether a folder stands at a path (a link to one is no folder here).
bool isPlainFolder(const QString& path);
bool standsAt(const QString& path);
// Removes what stands at a path: a folder with what it holds, anything else (a link among
// them) by its name alone. Nothing is removed through a link.
bool removeTree(const QString& path);
// The room free on a path's file system for this account; -1 when it does not say.
qint64 freeRoom(const QString& path);

// Whether a file name is one of StagedFile's temporary names, or one that the
// copies of the database and the settings file had before they were named so.
bool isStagedName(const QString& fileName);
// Removes the temporary files a crash left in a folder (nothing else); answers
// the last failure, ok when every one went.
FileResult removeStagedLeftovers(const QString& folder);
// The name a temporary copy stands for (".lumisalo-tmp.15.jpg.Ab12Cd" → "15.jpg"); empty for
// a name that is none of StagedFile's.
QString stagedTarget(const QString& fileName);
// Removes the temporary copies of that one target a crash left beside it (their
// names are the target's own after ".lumisalo-tmp.", with mkostemp's six letters
// after it), nothing else: a folder of the user's own keeps every file of theirs.
FileResult removeStagedCopiesOf(const QString& target);
// The bytes written so far of a copy of target under its temporary name (the largest such
// copy beside it; 0 when there is none): how far a long copy has come.
qint64 stagedBytesOf(const QString& target);

// Makes a folder and the missing ones above it readable by this account alone
// (0700, whatever the umask); a folder already there is left as it is.
FileResult makePrivateFolder(const QString& path);
// Gives a file 0600 (a folder 0700): for the files another library wrote.
void makePrivate(const QString& path);
// Takes the group's and others' access away, leaving the owner's as it is: a file 0644 becomes
// 0600, a program 0755 0700, a folder 0755 0700, a read-only file stays read-only. A link is
// left alone.
void keepToOwner(const QString& path);

// The steps a test can make fail.
enum class FileStep { OpenSource, CreateTemp, Write, SyncFile, Rename, SyncFolder, Remove, Read };
// Called before each step with the path it works for (the target of a copy, the
// file or folder synced, the new name of a rename); an errno fails the step, 0 lets it run.
// nullptr lets every step run. Also forgets an earlier simulated kill.
// Answers the one it replaces, so a stand-in can put it back.
std::function<int(FileStep, const QString&)>
setFileFaults(std::function<int(FileStep step, const QString& path)> faults);

// A test's stand-in for the program being killed at a step: a fault function calls
// simulateKill(), which throws SimulatedKill (no std::exception, so nothing on the
// way catches it). Until the next setFileFaults, no StagedFile removes its
// temporary file, as a killed program would leave it.
struct SimulatedKill {};
[[noreturn]] void simulateKill();
// Whether a simulated kill happened since the last setFileFaults: then nothing of
// ours cleans up behind it.
bool fileStepsKilled();
