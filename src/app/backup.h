#pragma once
// The exit's backup on the drive: every copy goes through a temporary file, so a failure
// never destroys a good copy. No widget header.
#include "platform/filecopy.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class Connection;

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
    // The photos of a folder the drive lacks (or holds empty) written whole into a folder of
    // their own beside it, which the journal renames into place; the first failure.
    FileResult stageWholeFolder(const QString& photos, const QStringList& names,
                                const std::function<void(qsizetype)>& written);
    // The failure of a copy of source, its reason noted where it has one to tell.
    FileResult noted(const FileResult& r, const QString& source);
    QDate m_held;  // the day of the backup the drive held when this one began
    QString m_note;
    QString m_drive, m_folder;
    std::unique_ptr<StagedFile> m_db, m_ini;
    QStringList m_staged;   // the photos' temporary copies on the drive
    QStringList m_folders;  // the drive's folders that hold staged copies ("." its root)
    QStringList m_whole;    // the photo folders written whole beside the drive's
    bool m_begun = false;
    bool m_placed = false;
};

// Finishes the renames that a backup's journal on the drive names, then removes the journal.
// Ok when there was none.
FileResult finishBackupOnDrive(const QString& drive);
// Removes the temporary files an interrupted backup left on the drive (its root and its photo
// folders) and the photo folders it wrote whole, and nothing else.
void removeLeftoversOnDrive(const QString& drive);
// For the start-up: what to tell when the last backup did not finish (which day's backup the
// drive holds), empty when nothing is; finished when only its renames were left, done now.
// The mark goes.
struct InterruptedBackup {
    QString text;
    bool finished = false;
};
InterruptedBackup interruptedBackup(const QString& folder);
