#pragma once
// A set of files put in place as one (a photo save's, a restore's, the exit's backup's): its
// members are staged beside their targets first; a journal then names them, and from the
// moment it stands the set is put in place, now or by whoever comes next (the next start, the
// next backup), and the journal goes. One journal form and one vocabulary for all of them, a
// record a line, its fields split by tabs, every path relative to the journal's folder:
//   counter N        the set holds only once the database's commit counter reaches N (a photo
//                    save: a set whose commit was not made is undone, its staged copies gone)
//   rename S T       the staged copy S goes over T
//   staged D         every staged copy in the folder D goes over its target, and D's other
//                    files stay as they are (a backup's folder: its unchanged members stay)
//   remove P         P goes (a file, never a folder)
//   swap F           the folder F is replaced by its copy staged beside it (renames)
//   fill F           the folder F, which renames cannot replace (a disk's root), is filled in
//                    place from its copy staged inside it, file by file
// The steps run in the journal's order, each one again after a kill without harm. A record
// that is none of these, or a path that leaves the folder, refuses the whole journal: what it
// names cannot be known, so nothing of it is done. The forms the journals had before (a
// restore's "name staged-name", a backup's "folder D" and "remove D name") are read as the
// same steps. No widget header.
#include "platform/filecopy.h"

#include <QString>
#include <QVector>

#include <functional>

struct FileSetStep {
    enum Kind { Counter, Rename, Staged, Remove, Swap, Fill };
    Kind kind = Counter;
    QString path;   // the staged copy (rename), the folder (staged, swap, fill), the file
    QString other;  // the target (rename)
    qint64 counter = 0;
};
using FileSetSteps = QVector<FileSetStep>;
FileSetStep fileSetStep(FileSetStep::Kind kind, const QString& path, const QString& other = {});

// The journal written through a synced copy that replaces it whole (it stands once its
// rename is done, whatever its folder's sync said: look for it then).
FileResult writeFileSet(const QString& journal, const FileSetSteps& steps);
// Read whole, only a plain file and never through a link; a record not understood refuses
// it (the journal named in the failure).
FileResult readFileSet(const QString& journal, FileSetSteps& steps);
// The failure of a journal not understood, naming it.
FileResult refusedFileSet(const QString& journal);
// Removed, its folder synced.
FileResult removeFileSet(const QString& journal);

// What a set's owner does for steps that need its knowledge: before a rename whose staged
// copy still stands (the restore keeps the shop's database beside), and a swapped or filled
// folder (whoever knows where the folder's home is). Without one, a rename just renames and a
// folder step fails.
struct FileSetMembers {
    std::function<FileResult(const FileSetStep&)> beforeRename;
    std::function<FileResult(const FileSetStep&)> folderStep;
    // A journal on media the shop plugs in (the backup drive): nothing there is renamed or
    // removed through a link.
    bool foreign = false;
};
// Puts the set in place, in the journal's order, then syncs each folder it touched. A rename
// whose staged copy is gone was done before; a staged folder's copies go over their targets,
// what else it holds stays; a removal never goes through a link nor removes a folder. The
// first failure of a rename or a folder step is answered at once; the removals are all
// tried, their first failure answered. The journal stays then, for the next to finish.
FileResult putFileSetInPlace(const QString& journal, const FileSetSteps& steps,
                             const FileSetMembers& members = {});
// Undoes a set whose journal holds for nothing (a photo save not committed): its staged
// copies go, the rest stays.
FileResult undoFileSet(const QString& journal, const FileSetSteps& steps);
// A path of the journal's folder from a step's relative one.
QString inFileSet(const QString& journal, const QString& relative);
