/*
 * Turns a list of file steps into journal text and back, and carries the steps out in the folder
 * the journal lies in. readFileSet hands each line's tab-split fields to readStep, which also
 * checks that the paths stay inside that folder; the steps that come out are what
 * putFileSetInPlace and undoFileSet work on. Those two take the steps as already checked. Neither
 * removes the journal, even when all went well: the caller does so afterwards with removeFileSet,
 * so a run cut short finds it again.
 */
#include "platform/fileset.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

namespace {

// A path inside the journal's folder: names joined by slashes, none empty, "." or "..";
// "." alone for the folder itself where that is allowed.
bool inside(const QString& path, bool folderItself = false) {
    if (path == QLatin1String(".")) return folderItself;
    if (path.isEmpty() || path.startsWith(QLatin1Char('/'))) return false;
    // The split keeps empty parts, so "a//b" and "a/" are refused along with "../a", while
    // "photos/15.jpg" passes.
    const QStringList parts = path.split(QLatin1Char('/'));
    return std::none_of(parts.begin(), parts.end(), [](const QString& p) {
        return p.isEmpty() || p == QLatin1String(".") || p == QLatin1String("..");
    });
}

// A folder of the journal's folder named by one name.
bool oneName(const QString& name) { return inside(name) && !name.contains(QLatin1Char('/')); }

// A staged copy of ours beside its target.
bool stagedBeside(const QString& staged, const QString& target) {
    // Both must name the same folder as text, so the later rename stays within one folder:
    // "photos/.lumisalo-tmp.15.jpg.Ab12Cd" fits "photos/15.jpg" but not "15.jpg".
    return inside(staged) && inside(target) && isStagedName(QFileInfo(staged).fileName()) &&
           QFileInfo(staged).path() == QFileInfo(target).path();
}

QString parentOf(const QString& path) { return QFileInfo(path).absolutePath(); }

// Whether every folder between the journal's folder and a path is a folder of its own there
// (none a link).
bool plainFoldersTo(const QString& base, const QString& relative) {
    QString at = base;
    const QStringList parts = relative.split(QLatin1Char('/'));
    // The last part is left out, since it is the member itself: "photos/15.jpg" checks only
    // "photos", and a single name checks nothing.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        at = QDir(at).filePath(parts[i]);
        if (!isPlainFolder(at)) return false;
    }
    return true;
}

// One record as a step; false when it is none.
bool readStep(const QList<QByteArray>& f, FileSetStep& s) {
    // A split answers at least one field, so f[0] is there; the later fields are tested by count,
    // because a record with too many is refused too.
    const QByteArray& kind = f[0];
    const QString a = f.size() > 1 ? QString::fromUtf8(f[1]) : QString();
    const QString b = f.size() > 2 ? QString::fromUtf8(f[2]) : QString();
    if (kind == "counter" && f.size() == 2) {
        bool ok = false;
        s = fileSetStep(FileSetStep::Counter, {});
        // s is filled even when the number does not parse; the caller drops it on false.
        s.counter = f[1].toLongLong(&ok);
        return ok;
    }
    if (kind == "rename" && f.size() == 3) {
        s = fileSetStep(FileSetStep::Rename, a, b);
        return stagedBeside(a, b);
    }
    // "folder" is how a backup's journal named its staged folders before.
    if ((kind == "staged" || kind == "folder") && f.size() == 2) {
        s = fileSetStep(FileSetStep::Staged, a);
        return inside(a, true);
    }
    if (kind == "remove" && f.size() == 2) {
        s = fileSetStep(FileSetStep::Remove, a);
        return inside(a);
    }
    // A backup's journal named a removal by its folder and its name before.
    if (kind == "remove" && f.size() == 3) {
        // ". 15.jpg" becomes "15.jpg" and "photos 15.jpg" becomes "photos/15.jpg". Each field is
        // checked as a single name, so neither can bring in a slash of its own.
        s = fileSetStep(FileSetStep::Remove,
                        a == QLatin1String(".") ? b : a + QLatin1Char('/') + b);
        return (a == QLatin1String(".") || oneName(a)) && oneName(b);
    }
    if ((kind == "swap" || kind == "fill") && f.size() == 2) {
        s = fileSetStep(kind == "swap" ? FileSetStep::Swap : FileSetStep::Fill, a);
        return oneName(a);
    }
    // A restore's journal named each member and its staged copy before: a file's copy, or
    // a photo folder's staged beside it (".name.restore") or inside it (".name.inplace").
    const QString member = QString::fromUtf8(kind);
    // Tried last, so a line that fits one of the words above is never taken for a member of that
    // name. "photos" with ".photos.restore" is a swap of "photos".
    if (f.size() == 2 && oneName(member) && oneName(a)) {
        if (a == QLatin1Char('.') + member + QStringLiteral(".restore")) {
            s = fileSetStep(FileSetStep::Swap, member);
            return true;
        }
        if (a == QLatin1Char('.') + member + QStringLiteral(".inplace")) {
            s = fileSetStep(FileSetStep::Fill, member);
            return true;
        }
        // The older record has the target first and the staged copy second, the reverse of a
        // rename record. Both are single names, hence in the same folder, so the staged form of
        // the name is all that is left to check.
        s = fileSetStep(FileSetStep::Rename, a, member);
        return isStagedName(a);
    }
    return false;
}

// The inverse of readStep, in the present forms only: a journal read in an older form is written
// back in the new one. Paths go in unescaped, so they must hold neither a tab nor a line break.
QByteArray record(const FileSetStep& s) {
    switch (s.kind) {
    case FileSetStep::Counter: return "counter\t" + QByteArray::number(s.counter);
    case FileSetStep::Rename: return "rename\t" + s.path.toUtf8() + '\t' + s.other.toUtf8();
    case FileSetStep::Staged: return "staged\t" + s.path.toUtf8();
    case FileSetStep::Remove: return "remove\t" + s.path.toUtf8();
    case FileSetStep::Swap: return "swap\t" + s.path.toUtf8();
    case FileSetStep::Fill: return "fill\t" + s.path.toUtf8();
    }
    return {};
}

}  // namespace

FileSetStep fileSetStep(FileSetStep::Kind kind, const QString& path, const QString& other) {
    FileSetStep s;
    s.kind = kind;
    s.path = path;
    s.other = other;
    return s;
}

QString inFileSet(const QString& journal, const QString& relative) {
    const QString base = parentOf(journal);
    return relative == QLatin1String(".") ? base : QDir(base).filePath(relative);
}

FileResult writeFileSet(const QString& journal, const FileSetSteps& steps) {
    QByteArray text;
    for (const FileSetStep& s : steps) text += record(s) + '\n';
    return safeWrite(journal, text);
}

FileResult readFileSet(const QString& journal, FileSetSteps& steps) {
    steps.clear();
    struct stat st {};
    // lstat looks at the name itself, so a link shows up as a link and fails the plain file test
    // below instead of being followed.
    if (::lstat(nativePath(journal).constData(), &st) != 0)
        return errnoFailure(errno, FileResult::kNotFound);
    if (!S_ISREG(st.st_mode)) return errnoFailure(EINVAL, FileResult::kNotFound);
    QByteArray text;
    if (const FileResult r = readWholeFile(journal, text); !r.ok()) return r;
    for (const QByteArray& line : text.split('\n')) {
        // The text ends with a line break, which leaves an empty last piece. An empty journal
        // therefore reads as no steps, without a failure.
        if (line.isEmpty()) continue;
        FileSetStep s;
        if (!readStep(line.split('\t'), s)) {
            // The steps read before the bad line go as well, so the caller never holds half a set.
            steps.clear();
            return refusedFileSet(journal);
        }
        steps.append(s);
    }
    return fileOk();
}

FileResult refusedFileSet(const QString& journal) {
    FileResult r = fileFailure(FileResult::kIoError);
    r.description += QLatin1Char(' ') + journal;
    return r;
}

FileResult removeFileSet(const QString& journal) {
    const FileResult r = removeFile(journal);
    // A journal already gone counts as removed, and its folder is still synced, which makes an
    // earlier unsynced removal last.
    return r.ok() ? syncFolder(parentOf(journal)) : r;
}

FileResult putFileSetInPlace(const QString& journal, const FileSetSteps& steps,
                             const FileSetMembers& members) {
    const QString base = parentOf(journal);
    // Each changed folder once, so a folder with many renames is synced a single time at the end.
    QStringList touched;
    auto touch = [&touched](const QString& folder) {
        if (!touched.contains(folder)) touched << folder;
    };
    FileResult removal = fileOk();
    for (const FileSetStep& s : steps) {
        switch (s.kind) {
        // The counter is not weighed here: the caller must have compared it with the database
        // before choosing between this and undoFileSet.
        case FileSetStep::Counter: break;
        case FileSetStep::Rename: {
            const QString staged = inFileSet(journal, s.path);
            // One gone was put in place before.
            if (!S_ISREG(modeAt(staged))) break;
            if (members.foreign && !plainFoldersTo(base, s.path)) break;
            // Asked only while the staged copy stands, so a run after a kill does not repeat it
            // for a rename already done.
            if (members.beforeRename)
                if (const FileResult r = members.beforeRename(s); !r.ok()) return r;
            const QString target = inFileSet(journal, s.other);
            if (const FileResult r = renameUnsynced(staged, target); !r.ok()) return r;
            touch(parentOf(target));
            break;
        }
        case FileSetStep::Staged: {
            const QString folder = inFileSet(journal, s.path);
            // A folder of its own there, never one a link names.
            if (!isPlainFolder(folder) || (members.foreign && !plainFoldersTo(base, s.path))) break;
            QVector<FolderEntry> entries;
            if (const FileResult r = readFolderEntries(folder, entries); !r.ok()) return r;
            // The listing comes in no order; sorting makes every run take the copies in the same
            // one.
            std::sort(entries.begin(), entries.end(),
                      [](const FolderEntry& x, const FolderEntry& y) { return x.name < y.name; });
            for (const FolderEntry& e : entries) {
                const QString target = stagedTarget(e.name);
                // An empty target means the name is none of our staged ones; a folder or link
                // bearing such a name is passed over too.
                if (target.isEmpty() || !S_ISREG(e.type)) continue;
                const QString staged = QDir(folder).filePath(e.name);
                if (const FileResult r = renameUnsynced(staged, QDir(folder).filePath(target));
                    !r.ok())
                    return r;
                touch(folder);
            }
            break;
        }
        case FileSetStep::Remove: {
            const QString path = inFileSet(journal, s.path);
            if (members.foreign && !plainFoldersTo(base, s.path)) break;
            const unsigned mode = modeAt(path);
            // Mode 0 means nothing stands there, as after an earlier run, so the step counts as
            // done.
            if (mode == 0 || S_ISDIR(mode)) break;
            if (const FileResult r = removeFile(path); !r.ok() && removal.ok()) removal = r;
            touch(parentOf(path));
            break;
        }
        case FileSetStep::Swap:
        case FileSetStep::Fill: {
            // A folder step adds nothing to touched, so folderStep has to sync what it changes
            // itself.
            if (!members.folderStep) return fileFailure(FileResult::kAccess);
            if (const FileResult r = members.folderStep(s); !r.ok()) return r;
            break;
        }
        }
    }
    if (!removal.ok()) return removal;
    // Every folder is synced; the first failure is answered.
    FileResult first = fileOk();
    for (const QString& folder : touched)
        if (const FileResult r = syncFolder(folder); !r.ok() && first.ok()) first = r;
    return first;
}

// Stops at the first failure but can be run again, since removeFile takes a missing copy as no
// failure. Targets and the journal are left alone.
FileResult undoFileSet(const QString& journal, const FileSetSteps& steps) {
    for (const FileSetStep& s : steps)
        if (s.kind == FileSetStep::Rename)
            if (const FileResult r = removeFile(inFileSet(journal, s.path)); !r.ok()) return r;
    return fileOk();
}
