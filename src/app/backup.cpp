#include "app/backup.h"

#include "common/failures.h"

#include "common/helpers.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "platform/drives.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <memory>
#include <utility>

namespace {
const QString kDb = QStringLiteral("Lumisalo.mdb");
const QString kIni = QStringLiteral("Lumisalo.ini");
const QString kPhotos = QStringLiteral("KarutePicture");
const QString kClean = QStringLiteral("DbClean.mdb");

std::function<void(int)> g_pause;

QString in(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }

// A hot journal beside the restored file would be rolled into it at the next open.
bool removeJournals(const QString& db) {
    bool ok = true;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString j = db + QLatin1String(suffix);
        if (QFileInfo::exists(j) && !QFile::remove(j)) ok = false;
    }
    return ok;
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

std::function<void(int)> setCompactionPause(std::function<void(int)> pause) {
    return std::exchange(g_pause, std::move(pause));
}

bool compactDatabase(const QString& folder) {
    const QString db = in(folder, kDb);
    const QString clean = in(folder, kClean);
    auto fail = [&] {
        QFile::remove(clean);
        return false;
    };
    if (QFileInfo::exists(clean) && !QFile::remove(clean)) return false;
    try {
        Connection source(db);
        source.exec(QStringLiteral("VACUUM INTO ?"), {clean});
    } catch (const std::exception&) {
        return fail();  // a full disk leaves an empty file behind
    }
    if (!checkDatabase(clean).ok() || !syncFile(clean).ok()) return fail();
    QCoreApplication::processEvents();
    if (g_pause)
        g_pause(1000);
    else
        QThread::msleep(1000);
    if (!removeJournals(db)) return fail();
    if (!safeRename(clean, db).ok()) return fail();
    return true;
}

FileResult checkDatabase(const QString& path) {
    try {
        Connection c(path);
        const QString verdict = c.scalar(QStringLiteral("PRAGMA quick_check")).toString();
        if (verdict == QLatin1String("ok")) return fileOk();
        FileResult r;
        r.code = 11;
        r.description = verdict;
        return r;
    } catch (const Failure& e) {
        FileResult r;
        r.code = e.code() ? e.code() : 11;
        r.description = e.message();
        return r;
    }
}

FileResult restoreDatabaseAndSettings(const QString& drive, const QString& folder) {
    if (!isDrivePresent(drive)) return fileFailure(FileResult::kNotReady);
    const QString sourceIni = onDrive(drive, kIni);
    StagedFile db(in(folder, kDb));
    FileResult r = db.copyFrom(onDrive(drive, kDb));
    if (!r.ok()) return r;
    r = checkDatabase(db.tempPath());
    if (!r.ok()) return r;
    std::unique_ptr<StagedFile> ini;
    if (QFileInfo(sourceIni).isFile()) {
        ini = std::make_unique<StagedFile>(in(folder, kIni));
        r = ini->copyFrom(sourceIni);
        if (!r.ok()) return r;
    }
    if (!removeJournals(in(folder, kDb))) return fileFailure(FileResult::kAccess);
    r = db.commit();
    if (!r.ok()) return r;
    return ini ? ini->commit() : fileOk();
}

bool restorePhotos(const QString& drive, const QString& folder, FileResult& failure) {
    const QString source = onDrive(drive, kPhotos);
    if (!isDrivePresent(drive) || !QFileInfo(source).isDir()) {
        failure = FileResult{};
        return false;
    }
    const QString live = in(folder, kPhotos);
    const QString staging = in(folder, QStringLiteral(".KarutePicture.restore"));
    const QString old = in(folder, QStringLiteral(".KarutePicture.old"));
    QDir(staging).removeRecursively();
    QDir(old).removeRecursively();
    if (!QDir().mkdir(staging)) {
        failure = fileFailure(FileResult::kAccess);
        return false;
    }
    bool failed = false;
    for (const QString& name : plainFiles(source)) {
        const FileResult r = safeCopy(in(source, name), in(staging, name));
        if (!r.ok()) {
            failed = true;
            failure = r;
        }
    }
    if (failed) {
        QDir(staging).removeRecursively();
        return false;
    }
    const bool hadLive = QFileInfo::exists(live);
    if (hadLive) {
        const FileResult r = safeRename(live, old);
        if (QFileInfo::exists(live)) {
            QDir(staging).removeRecursively();
            failure = r;
            return false;
        }
    }
    const FileResult r = safeRename(staging, live);
    if (QFileInfo::exists(staging)) {
        if (hadLive) safeRename(old, live);
        QDir(staging).removeRecursively();
        failure = r;
        return false;
    }
    QDir(old).removeRecursively();
    return true;
}
