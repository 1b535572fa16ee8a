#pragma once
// Files written into a folder the user chose (the CSV exports): the folder holds the
// old file or the whole new one, never a part of it, whatever step fails or wherever
// the program is killed. The bytes go to a temporary file beside the target, synced,
// then renamed over it. Before that temporary file is made, its target is noted in
// the data folder; the note goes once the file is renamed or removed, so a start
// after a kill finds the temporary file and removes it, wherever it was. No widget
// header.
//
//   ExportFile out(path);
//   for (...) if (FileResult r = out.append(bytes); !r.ok()) return r;
//   return out.commit();   // the destructor removes what commit did not place
#include "platform/filecopy.h"

#include <QByteArray>
#include <QString>

class ExportFile {
public:
    explicit ExportFile(const QString& target);
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // Adds bytes; the first call notes the target and makes the temporary file (and
    // removes what an earlier run killed while it wrote this target left). A note that a
    // full disk refuses names the data folder's disk: the export is not begun without it.
    FileResult append(const QByteArray& bytes);
    // Syncs the file and renames it over the target. A failure is answered only when
    // the new file is not in place: a failed sync of the folder after the rename is
    // none. Nothing of the temporary file stays either way.
    FileResult commit();
    // Removes the temporary file, leaving the target as it was.
    void discard();
    // Whether a temporary file was begun (any bytes appended).
    bool begun() const { return m_begun; }

private:
    void forget();
    QString m_target;
    StagedFile m_staged;
    bool m_begun = false;
    bool m_noted = false;
};

// bytes → target through an ExportFile.
FileResult exportFile(const QString& target, const QByteArray& bytes);

// At start-up: removes the temporary files of the exports a kill cut short, in every
// folder noted. A folder that is not there now (a medium taken out) stays noted for a
// later start. Answers the last failure, ok when nothing is left to do.
FileResult removeUnfinishedExports();
// The note's name in the data folder.
QString unfinishedExportsNote();
