#include "app/backup.h"

#include "app/datafolder.h"
#include "common/datafiles.h"
#include "common/failures.h"
#include "common/helpers.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "platform/drives.h"
#include "platform/fileset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <sys/statfs.h>

namespace {
const QString& kDb = datafiles::kDatabase;
const QString& kIni = datafiles::kSettings;
const QString& kPhotos = datafiles::kCartePhotos;
const QString& kUserPhotos = datafiles::kCustomerPhotos;

QString in(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }

// What the backup refuses to write on the drive, with what stood there.
FileResult notWrittenThrough(const QString& path, const QString& what) {
    FileResult r;
    r.code = FileResult::kAccess;
    r.description = QStringLiteral("「%1」が%2のため、書き込みません。").arg(path, what);
    return r;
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
    if (::statfs(nativePath(path).constData(), &fs) != 0) return 0;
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

// Where the drive has no photo folder of that name (or an empty one), the backup writes the
// shop's whole beside it under the photos' own names and renames it into place as one: no
// staged name to rename a photo at a time.
QString wholeFolderOnDrive(const QString& drive, const QString& photos) {
    return QDir(drive).filePath(QLatin1Char('.') + photos + QStringLiteral(".backup"));
}

// Whether the drive's folder of that name is missing or holds nothing.
bool emptyOnDrive(const QString& target) {
    const mode_t mode = modeAt(target);
    if (mode == 0) return true;
    QVector<FolderEntry> entries;
    return S_ISDIR(mode) && readFolderEntries(target, entries).ok() && entries.isEmpty();
}

// Puts a photo folder written whole on the drive in place: renamed to its name, over an empty
// folder of that name; into a folder that holds photos by then, its photos moved one by one.
// Run again after a kill, it goes on from where it stopped.
FileResult placeWholeFolder(const QString& drive, const QString& photos) {
    const QString whole = wholeFolderOnDrive(drive, photos);
    const QString target = QDir(drive).filePath(photos);
    // One gone was put in place before.
    if (!isPlainFolder(whole)) return fileOk();
    const mode_t mode = modeAt(target);
    if (mode != 0 && !S_ISDIR(mode)) return notWrittenThrough(target, entryKindName(mode));
    if (mode != 0) {
        if (!emptyOnDrive(target)) {
            if (const FileResult r = moveFolderEntries(whole, target); !r.ok()) return r;
            return removeTree(whole) ? syncFolder(drive) : fileFailure(FileResult::kAccess);
        }
        if (::rmdir(nativePath(target).constData()) != 0) return errnoFailure(errno);
    }
    return safeRename(whole, target);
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

DriveBackup::DriveBackup(const QString& drive, const QString& folder)
    : m_drive(drive), m_folder(folder) {}

DriveBackup::~DriveBackup() {
    // A killed program removes nothing: the next backup removes what it staged.
    if (fileStepsKilled()) {
        if (m_db) m_db->release();
        if (m_ini) m_ini->release();
        return;
    }
    if (!m_placed) {
        for (const QString& staged : m_staged) QFile::remove(staged);
        for (const QString& photos : m_whole) (void)removeTree(wholeFolderOnDrive(m_drive, photos));
    }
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
    const bool whole = m_whole.contains(photos) || (r.ok() && emptyOnDrive(target));
    if (r.ok() && !whole) {
        // The drive is foreign media: its folder of that name is written into only when it is
        // a folder of its own.
        if (const mode_t mode = modeAt(target); !S_ISDIR(mode)) {
            r = notWrittenThrough(target, entryKindName(mode));
            m_note = r.description;
        }
    }
    if (!r.ok()) return QVector<FileResult>(names.size(), noted(r, m_drive));
    if (!whole && !m_folders.contains(photos)) m_folders << photos;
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
        // A folder written whole holds nothing of the drive's to keep.
        if (::lstat(nativePath(source).constData(), &mine) == 0 && !whole &&
            ::lstat(nativePath(in(target, names[i])).constData(), &theirs) == 0 &&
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
    const qint64 room = freeRoom(whole ? m_drive : target);
    if (room >= 0 && room < needed) {
        const FileResult full = shortOfRoom(needed, room);
        for (const qsizetype i : at) out[i] = full;
        return out;
    }
    if (whole) {
        qsizetype done = 0;
        FileResult copied = stageWholeFolder(photos, changed, [&](qsizetype k) {
            done = k + 1;
            if (written) written(at[k]);
        });
        if (copied.ok()) return out;
        // A failed sync leaves none of them sure on the drive: each goes again on Retry.
        copied = noted(copied, sources.value(done, shop));
        if (copied.diskFull()) {
            qint64 short_ = 0;
            for (qsizetype k = done; k < sources.size(); ++k)
                short_ += QFileInfo(sources[k]).size();
            copied = shortOfRoom(short_, freeRoom(m_drive));
        }
        for (const qsizetype i : at) out[i] = copied;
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

FileResult DriveBackup::stageWholeFolder(const QString& photos, const QStringList& names,
                                         const std::function<void(qsizetype)>& written) {
    const QString folder = wholeFolderOnDrive(m_drive, photos);
    if (!m_whole.contains(photos)) {
        if (!removeTree(folder) || !QDir().mkdir(folder)) return fileFailure(FileResult::kAccess);
        makePrivate(folder);
        m_whole << photos;
    } else {
        // Again after a failure: what it left of these copies goes first.
        for (const QString& name : names) (void)removeFile(in(folder, name));
    }
    return copyIntoNewFolder(in(m_folder, photos), names, folder, written, CopySource::Own, nullptr,
                             true);
}

FileResult DriveBackup::noted(const FileResult& r, const QString& source) {
    if (r.error == EFBIG)
        m_note = QStringLiteral("「%1」（%2）は、バックアップ先のファイルシステムが1つのファイルに"
                                "書き込める大きさ（FAT32 では 4 GB 未満）を超えています。exFAT "
                                "などで初期化したディスクをお使いください。")
                     .arg(source, sizeInMegabytes(QFileInfo(source).size(), true));
    else if (r.error == EROFS)
        m_note = QStringLiteral("バックアップ先が書き込み禁止になっています。書き込み禁止を外して"
                                "ください。");
    return r;
}

FileResult DriveBackup::shortOfRoom(qint64 needed, qint64 room) {
    FileResult r = fileFailure(FileResult::kDiskFull);
    QString text =
        QStringLiteral("このバックアップには、バックアップ先に%1の空きが要りますが、"
                       "空きは%2です。")
            .arg(sizeInMegabytes(needed, true), sizeInMegabytes(std::max<qint64>(room, 0), false));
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
    FileSetSteps journal;
    for (const QString& name : m_folders) journal.append(fileSetStep(FileSetStep::Staged, name));
    for (const QString& name : m_whole) journal.append(fileSetStep(FileSetStep::Swap, name));
    // The drive's photos the shop no longer has go with the renames, and its settings file
    // when the shop has none: the drive then holds the shop's set as it is, and no more.
    if (m_folders.contains(QStringLiteral(".")) && !m_ini && modeAt(in(m_folder, kIni)) == 0)
        journal.append(fileSetStep(FileSetStep::Remove, kIni));
    for (const QString& name : m_folders) {
        if (name == QLatin1String(".")) continue;
        QVector<FolderEntry> entries;
        if (readFolderEntries(onDrive(m_drive, name), entries).ok()) {
            const QStringList kept = plainFiles(in(m_folder, name));
            const QSet<QString> shop(kept.begin(), kept.end());
            for (const FolderEntry& e : entries)
                if (S_ISREG(e.type) && !e.name.startsWith(QLatin1Char('.')) &&
                    !shop.contains(e.name))
                    journal.append(fileSetStep(FileSetStep::Remove, in(name, e.name)));
        }
    }
    const QString path = onDrive(m_drive, datafiles::kBackupJournal);
    const FileResult written = writeFileSet(path, journal);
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
    FileSetSteps steps;
    if (S_ISREG(mode))
        if (const FileResult r = readFileSet(journal, steps); !r.ok()) return r;
    // A backup's steps only: its folders' staged copies put in place, then the photos the
    // shop no longer has (a plain name in a photo folder of the drive) and the settings file.
    const auto ours = [](const FileSetStep& s) {
        if (s.kind == FileSetStep::Staged)
            return s.path == QLatin1String(".") || s.path == kPhotos || s.path == kUserPhotos;
        if (s.kind == FileSetStep::Swap) return s.path == kPhotos || s.path == kUserPhotos;
        if (s.kind != FileSetStep::Remove) return false;
        if (s.path == kIni) return true;
        const QFileInfo file(s.path);
        return (file.path() == kPhotos || file.path() == kUserPhotos) &&
               !file.fileName().startsWith(QLatin1Char('.'));
    };
    if (!std::all_of(steps.begin(), steps.end(), ours)) return refusedFileSet(journal);
    FileSetMembers members;
    members.foreign = true;
    members.folderStep = [&drive](const FileSetStep& s) { return placeWholeFolder(drive, s.path); };
    // A failure (a folder that did not sync) keeps the journal: the next finish does it again.
    if (const FileResult r = putFileSetInPlace(journal, steps, members); !r.ok()) return r;
    return removeFileSet(journal);
}

void removeLeftoversOnDrive(const QString& drive) {
    if (!isDrivePresent(drive)) return;
    // Whatever stays is tried again by the next backup.
    (void)removeStagedLeftovers(drive);
    for (const QString& photos : {kPhotos, kUserPhotos}) {
        if (isPlainFolder(onDrive(drive, photos)))
            (void)removeStagedLeftovers(onDrive(drive, photos));
        (void)removeTree(wholeFolderOnDrive(drive, photos));
    }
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
