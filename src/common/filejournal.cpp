#include "common/filejournal.h"

#include "common/datafiles.h"
#include "common/services.h"
#include "data/connection.h"
#include "platform/fileset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString& kJournal = datafiles::kPhotoJournal;
// The only folders whose files a journal may name.
const QStringList kFolders{datafiles::kCartePhotos, datafiles::kCustomerPhotos};

// Says that staged copies may stand in the photo folders that no journal names yet.
const QString& kStagingMark = datafiles::kPhotoStaging;
// The saves that staged copies not yet owned by a journal or removed.
int g_staging = 0;
// A staged copy that could not be removed keeps the mark for the rest of the run.
bool g_markKept = false;

struct Journal {
    qint64 counter = 0;
    QList<QPair<QString, QString>> renames;  // staged, target: absolute paths
    QStringList removals;
};

QString absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// A path of the journal, relative to the data folder: one of our photo folders and a
// plain name in it. Empty when it is anything else.
QString relativeTo(const QString& folder, const QString& path) {
    const QString rel = QDir(folder).relativeFilePath(path);
    const qsizetype slash = rel.indexOf(QLatin1Char('/'));
    if (slash <= 0 || !kFolders.contains(rel.left(slash))) return {};
    const QString name = rel.mid(slash + 1);
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..") ||
        name == QLatin1String("."))
        return {};
    return rel;
}

QString inFolder(const QString& folder, const QString& rel) {
    return relativeTo(folder, QDir(folder).filePath(rel)).isEmpty()
               ? QString()
               : QDir::cleanPath(QDir(folder).filePath(rel));
}

// The journal's steps: the counter, the renames, the removals, each path relative to the
// data folder.
FileSetSteps journalSteps(const QString& folder, const Journal& j) {
    FileSetSteps out{fileSetStep(FileSetStep::Counter, {})};
    out.front().counter = j.counter;
    for (const auto& [staged, target] : j.renames)
        out.append(fileSetStep(FileSetStep::Rename, relativeTo(folder, staged),
                               relativeTo(folder, target)));
    for (const QString& path : j.removals)
        out.append(fileSetStep(FileSetStep::Remove, relativeTo(folder, path)));
    return out;
}

FileResult unreadable(const QString& path) { return refusedFileSet(path); }

// Reads a journal; a journal that cannot be read or understood is a failure: what it
// names cannot be known, so nothing is done.
FileResult readJournal(const QString& folder, Journal& j) {
    const QString path = QDir(folder).filePath(kJournal);
    FileSetSteps steps;
    if (FileResult r = readFileSet(path, steps); !r.ok()) {
        if (!r.description.endsWith(path)) r.description += QLatin1Char(' ') + path;
        return r;
    }
    bool counted = false;
    for (const FileSetStep& s : steps) {
        if (s.kind == FileSetStep::Counter) {
            j.counter = s.counter;
            counted = true;
        } else if (s.kind == FileSetStep::Rename) {
            // A staged copy of ours in a photo folder, beside its target.
            const QString staged = inFolder(folder, s.path);
            const QString target = inFolder(folder, s.other);
            if (staged.isEmpty() || target.isEmpty()) return unreadable(path);
            j.renames.append({staged, target});
        } else if (s.kind == FileSetStep::Remove) {
            const QString removed = inFolder(folder, s.path);
            if (removed.isEmpty()) return unreadable(path);
            j.removals << removed;
        } else {
            return unreadable(path);
        }
    }
    return counted ? fileOk() : unreadable(path);
}

// The commit's side: each staged copy still there renamed into place (one gone was
// renamed before), the removals, each folder synced.
FileResult apply(const QString& folder, const Journal& j) {
    return putFileSetInPlace(QDir(folder).filePath(kJournal), journalSteps(folder, j));
}

// The side of a save that did not commit: its staged copies go, the rest stays.
FileResult undo(const QString& folder, const Journal& j) {
    return undoFileSet(QDir(folder).filePath(kJournal), journalSteps(folder, j));
}

FileResult removeJournal(const QString& folder) {
    return removeFileSet(QDir(folder).filePath(kJournal));
}

qint64 commitCounter(Connection& db) {
    return db.scalar(QStringLiteral("PRAGMA user_version")).toLongLong();
}

}  // namespace

QString fileJournalName() { return kJournal; }

FileChanges::FileChanges() = default;

FileChanges::~FileChanges() {
    // A killed program removes nothing; the next start settles what it left.
    if (fileStepsKilled()) {
        if (m_marked) --g_staging;
        return;
    }
    if (m_prepared && !m_finished) {
        // Prepared but not committed: the staged copies go, and the journal with them.
        for (const Rename& r : m_renames) (void)removeFile(r.staged);
        (void)removeJournal(programFolder());
    }
    // The copies not handed to a journal go with their StagedFile.
    bool left = false;
    for (Rename& r : m_renames) {
        r.file.reset();
        left = left || (!m_prepared && QFileInfo::exists(r.staged));
    }
    unmarkStaging(left);
}

void FileChanges::unmarkStaging(bool keep) {
    if (!m_marked) return;
    m_marked = false;
    // No seam here (a destructor's step): a mark that stays costs the next start one sweep.
    g_markKept = g_markKept || keep;
    if (--g_staging == 0 && !g_markKept)
        QFile::remove(QDir(programFolder()).filePath(kStagingMark));
}

FileResult FileChanges::stage(const QString& source, const QString& target) {
    if (const FileResult r = makePrivateFolder(QFileInfo(target).absolutePath()); !r.ok()) return r;
    if (!m_marked) {
        // The mark stands, synced, before the first staged copy exists.
        const QString mark = QDir(programFolder()).filePath(kStagingMark);
        const int fd = ::open(QFile::encodeName(mark).constData(),
                              O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return errnoFailure(errno);
        ::close(fd);
        ++g_staging;
        m_marked = true;
        if (const FileResult r = syncFolder(programFolder()); !r.ok()) return r;
    }
    auto file = std::make_unique<StagedFile>(target);
    if (const FileResult r = file->copyFrom(source); !r.ok()) return r;
    m_renames.push_back({nullptr, file->tempPath(), file->target()});
    m_renames.back().file = std::move(file);
    return fileOk();
}

void FileChanges::remove(const QString& path) {
    const QString a = absolute(path);
    if (!m_removals.contains(a)) m_removals << a;
}

void FileChanges::remove(const QStringList& paths) {
    for (const QString& p : paths) remove(p);
}

bool FileChanges::staged(const QString& target) const {
    const QString a = absolute(target);
    for (const Rename& r : m_renames)
        if (r.target == a) return true;
    return false;
}

void FileChanges::prepare(Connection& db) {
    const QString folder = programFolder();
    if (const FileResult r = settleFileJournal(db, folder); !r.ok()) throw photoStagingFailure(r);
    Journal j;
    for (const Rename& r : m_renames) j.renames.append({r.staged, r.target});
    for (const QString& path : m_removals)
        if (!staged(path)) j.removals << path;
    m_removals = j.removals;
    // A save that renames and removes nothing (a customer without a photo) has no file to
    // put in step after its commit: no journal to write and sync, and no commit for the
    // next start to look for.
    if (j.renames.isEmpty() && j.removals.isEmpty()) return;
    j.counter = commitCounter(db) + 1;
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(j.counter));
    const FileResult written =
        writeFileSet(QDir(folder).filePath(kJournal), journalSteps(folder, j));
    if (!written.ok()) {
        // Renamed but not synced, the journal may stand: it names a commit that is
        // not made, so it only undoes, and it goes now if it can.
        (void)removeJournal(folder);
        throw photoStagingFailure(written);
    }
    // From here the journal owns the staged copies.
    for (Rename& r : m_renames) r.file->release();
    m_prepared = true;
    unmarkStaging(false);
}

FileResult FileChanges::finish() {
    if (!m_prepared) return fileOk();
    m_finished = true;
    Journal j;
    for (const Rename& r : m_renames) j.renames.append({r.staged, r.target});
    j.removals = m_removals;
    if (const FileResult r = apply(programFolder(), j); !r.ok()) return r;
    return removeJournal(programFolder());
}

FileResult settleFileJournal(Connection& db, const QString& folder) {
    if (!QFileInfo::exists(QDir(folder).filePath(kJournal))) return fileOk();
    Journal j;
    if (const FileResult r = readJournal(folder, j); !r.ok()) return r;
    const FileResult r = commitCounter(db) >= j.counter ? apply(folder, j) : undo(folder, j);
    return r.ok() ? removeJournal(folder) : r;
}

FileResult removeStagedPhotoLeftovers(const QString& folder) {
    const QDir dir(folder);
    FileResult last = removeStagedLeftovers(dir.filePath(datafiles::kWork));
    const QString mark = dir.filePath(kStagingMark);
    if (!QFileInfo::exists(mark)) return last;
    for (const QString& photos : kFolders)
        if (QFileInfo(dir.filePath(photos)).isDir())
            if (const FileResult r = removeStagedLeftovers(dir.filePath(photos)); !r.ok()) last = r;
    return last.ok() ? removeFile(mark) : last;
}

FileResult discardFileJournal(const QString& folder) {
    if (!QFileInfo::exists(QDir(folder).filePath(kJournal))) return fileOk();
    Journal j;
    // One that cannot be read names nothing we could remove; it goes all the same.
    if (readJournal(folder, j).ok())
        if (const FileResult r = undo(folder, j); !r.ok()) return r;
    return removeJournal(folder);
}

DbError photoStagingFailure(const FileResult& r) {
    // The database's own codes, so the save's message gives the reason a full disk or
    // an I/O error gives there.
    return DbError(r.diskFull() ? 13 : 10,
                   QStringLiteral("写真ファイルを書き込めませんでした") +
                       (r.diskFull() ? QString() : QStringLiteral("：") + r.description));
}

QString photoFilesFailureText(const FileResult& r) {
    return QStringLiteral(
               "写真ファイルの更新を完了できませんでした。次回の起動時に完了します。\r\n") +
           r.description;
}
