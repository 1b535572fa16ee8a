#include "common/exportfile.h"

#include "common/datafiles.h"
#include "common/services.h"

#include <QFileInfo>
#include <QStringList>

#include <cerrno>

namespace {

// One target a line, in UTF-8. The program runs once at a time and writes one export
// at a time, so the note holds one line, or the ones a kill or an absent medium left.
QString notePath() { return programPath(unfinishedExportsNote()); }

FileResult readNoted(QStringList& targets) {
    targets.clear();
    if (!QFileInfo::exists(notePath())) return fileOk();
    QByteArray bytes;
    if (FileResult r = readWholeFile(notePath(), bytes); !r.ok()) return r;
    for (const QByteArray& line : bytes.split('\n'))
        if (!line.isEmpty()) targets << QString::fromUtf8(line);
    return fileOk();
}

FileResult storeNoted(const QStringList& targets) {
    if (targets.isEmpty()) return removeFile(notePath());
    return safeWrite(notePath(), (targets.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

}  // namespace

QString unfinishedExportsNote() { return datafiles::kExportsNote; }

ExportFile::ExportFile(const QString& target)
    : m_target(QFileInfo(target).absoluteFilePath()), m_staged(target) {}

ExportFile::~ExportFile() {
    // A killed program removes nothing: the next start does.
    if (!fileStepsKilled()) discard();
}

FileResult ExportFile::append(const QByteArray& bytes) {
    if (!m_begun) {
        QStringList noted;
        if (FileResult r = readNoted(noted); !r.ok()) return r;
        if (!noted.contains(m_target)) {
            noted << m_target;
            // The note is in the data folder, whose disk may be another than the export's:
            // a full one is named, as the export's own has room.
            if (FileResult r = storeNoted(noted); !r.ok()) {
                if (r.diskFull())
                    r.description = QStringLiteral("データフォルダ（%1）のディスクの空き容量が不足"
                                                   "しています。データフォルダのディスクに空きを"
                                                   "作ってください。")
                                        .arg(programFolder());
                return r;
            }
        }
        m_noted = true;
        // What a run killed while it wrote here left goes first.
        (void)removeStagedCopiesOf(m_target);
        if (FileResult r = m_staged.begin(); !r.ok()) {
            forget();
            return r;
        }
        m_begun = true;
    }
    const FileResult r = m_staged.append(bytes);
    if (!r.ok()) forget();
    return r;
}

FileResult ExportFile::commit() {
    if (!m_begun) return errnoFailure(EBADF);
    FileResult r = m_staged.end();
    if (r.ok()) r = m_staged.commitInPlace();
    if (!r.ok()) m_staged.discard();
    forget();
    return r;
}

void ExportFile::discard() {
    m_staged.discard();
    forget();
}

void ExportFile::forget() {
    if (!m_noted) return;
    m_noted = false;
    // A note that cannot be put right stays for the next start, which finds nothing.
    QStringList noted;
    if (!readNoted(noted).ok()) return;
    noted.removeAll(m_target);
    (void)storeNoted(noted);
}

FileResult exportFile(const QString& target, const QByteArray& bytes) {
    ExportFile out(target);
    const FileResult r = out.append(bytes);
    return r.ok() ? out.commit() : r;
}

FileResult removeUnfinishedExports() {
    // A note that a kill cut short while it was written.
    (void)removeStagedCopiesOf(notePath());
    QStringList noted;
    if (FileResult r = readNoted(noted); !r.ok()) return r;
    if (noted.isEmpty()) return removeFile(notePath());
    QStringList kept;
    FileResult last = fileOk();
    for (const QString& target : noted) {
        if (!QFileInfo(QFileInfo(target).absolutePath()).isDir()) {
            kept << target;
            continue;
        }
        if (FileResult r = removeStagedCopiesOf(target); !r.ok()) {
            kept << target;
            last = r;
        }
    }
    if (FileResult r = storeNoted(kept); !r.ok()) last = r;
    return last;
}
