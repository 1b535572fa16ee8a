#pragma once
// The names the program gives its files, folders and marks in the data folder, and on the
// backup drive, in one place: the start, the saves, the exit, the restore and the folder's
// privacy all name them from here. No widget header.
#include <QString>

namespace datafiles {
// The shop's files.
inline const QString kDatabase = QStringLiteral("Lumisalo.mdb");
inline const QString kZip = QStringLiteral("Zip.mdb");
inline const QString kSettings = QStringLiteral("Lumisalo.ini");
inline const QString kLock = QStringLiteral("Lumisalo.lock");
// The compacted copy of the exit, until it replaces the database.
inline const QString kCompacted = QStringLiteral("DbClean.mdb");
// The database as it was, beside it: before an upgrade, and before a restore until the next
// start has opened the restored one.
inline const QString kBeforeUpgrade = QStringLiteral("Lumisalo.mdb.before-upgrade");
inline const QString kBeforeRestore = QStringLiteral("Lumisalo.mdb.before-restore");
// The settings file as it was, beside it while a restore puts the backup's in place.
inline const QString kSettingsBeforeRestore = QStringLiteral("Lumisalo.ini.before-restore");

// The folders.
inline const QString kCartePhotos = QStringLiteral("KarutePicture");
inline const QString kCustomerPhotos = QStringLiteral("UserPicture");
inline const QString kWork = QStringLiteral("work");
inline const QString kSent = QStringLiteral("SendBk");

// The marks and journals of the file sets: a photo save's journal and its staging mark, a
// restore's journal and the mark that stands while it stages, and the mark that stands while
// the exit's backup runs (it names the drive and the backup the drive held before).
inline const QString kPhotoJournal = QStringLiteral(".Lumisalo.files");
inline const QString kPhotoStaging = QStringLiteral(".Lumisalo.staging");
inline const QString kRestoreJournal = QStringLiteral(".Lumisalo.restore");
inline const QString kRestoring = QStringLiteral(".Lumisalo.restoring");
inline const QString kBackingUp = QStringLiteral(".Lumisalo.backingup");
// The folders where an export's temporary file may stand, until it is in place.
inline const QString kExportsNote = QStringLiteral(".lumisalo-exports");

// Inside a photo folder that renames beside it cannot replace (the root of a disk of its own):
// a restore's staged photos, the same once the shop's are moved aside, and the shop's moved
// aside, until the restore is in place.
inline const QString kInPlaceStaging = QStringLiteral(".Lumisalo.restore");
inline const QString kInPlacePlacing = QStringLiteral(".Lumisalo.placing");
inline const QString kInPlaceOld = QStringLiteral(".Lumisalo.old");
// The photo folders found on a disk of their own (each name and where that disk is mounted),
// so that one found not mounted is told rather than written into.
inline const QString kPhotoDisks = QStringLiteral(".Lumisalo.disks");

// On the backup drive: the journal of the renames that put a backup's staged copies in place.
inline const QString kBackupJournal = QStringLiteral(".Lumisalo.backup");
}  // namespace datafiles
