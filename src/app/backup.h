#pragma once
// The file work of the exit and the restore: the copies on the backup drive, the
// compaction of the database and the restore from the drive. Every copy goes
// through a temporary file, so a failure never destroys a good copy. No widget header.
#include "platform/filecopy.h"

#include <QString>
#include <QStringList>

#include <functional>

class Connection;

// The backup drive of the settings row (throws a Failure when it cannot be read,
// 91 when no database is open).
QString readBackupDrive(Connection* db);
// A name in the root of a drive.
QString onDrive(const QString& drive, const QString& name);
// The plain files of a folder, by name; hidden files and sub-folders do not count.
QStringList plainFiles(const QString& folder);

// Copies a file of the program folder to the drive under the name given
// (a drive that is not a mounted volume is a failure, never a relative path).
FileResult copyToDrive(const QString& drive, const QString& source, const QString& name);

// Compacts Lumisalo.mdb of the folder through DbClean.mdb: the copy is checked and
// renamed over the database only when whole; on any failure the database stays as
// it was and DbClean.mdb is removed. True when the database was replaced.
bool compactDatabase(const QString& folder);
// The pause before the compacted copy replaces the database; tests shorten it.
// Answers the one it replaces, so a stand-in can put it back.
std::function<void(int)> setCompactionPause(std::function<void(int ms)> pause);

// Brings the database and the settings file back from the drive into the folder:
// both are staged and checked first and replace the current files only when whole.
// A drive without Lumisalo.ini restores the database all the same.
FileResult restoreDatabaseAndSettings(const QString& drive, const QString& folder);
// Brings the carte photos back: they are staged and swapped in only when all came.
// False with the last failure (code 0 when the drive has no photo folder).
bool restorePhotos(const QString& drive, const QString& folder, FileResult& failure);
// Checks that a file is a whole SQLite database.
FileResult checkDatabase(const QString& path);
