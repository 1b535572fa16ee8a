#include "customers/storedphoto.h"

#include "common/vbformat.h"
#include "common/datafiles.h"
#include "common/services.h"
#include "data/connection.h"

#include <QFileInfo>

namespace {

QString pictureFolder() { return programPath(datafiles::kCustomerPhotos); }

}  // namespace

QString storedPath(qint32 id, const QString& ext) {
    return pictureFolder() + QLatin1Char('/') + QString::number(id) + ext;
}

QString customerPhotoWorkCopy(const QString& ext) {
    return programPath(datafiles::kWork) + QStringLiteral("/User") + ext;
}

bool photoExtensionValid(const QString& ext) {
    return ext.startsWith(QLatin1Char('.')) && plainExtension(ext.mid(1));
}

QStringList photoFilesOf(qint32 id) {
    if (id <= 0) return {};
    return filesWithStem(pictureFolder(), {QString::number(id)});
}

PhotoFiles::PhotoFiles(qint32 oldId, qint32 newId, const QString& ext)
    : m_old(oldId), m_new(newId), m_ext(trimBlanks(ext)), m_cleared(m_ext.isEmpty()) {
    if (m_cleared || !photoExtensionValid(m_ext) || newId <= 0) return;
    // The work copy the screen shows; without one, the photo stored so far.
    QString source = customerPhotoWorkCopy(m_ext);
    if (!QFileInfo(source).isFile()) source = oldId > 0 ? storedPath(oldId, m_ext) : QString();
    if (source.isEmpty() || !QFileInfo(source).isFile()) return;  // nothing on disk to store
    const QString target = storedPath(newId, m_ext);
    if (const FileResult r = m_files.stage(source, target); !r.ok()) throw photoStagingFailure(r);
    m_target = QFileInfo(target).absoluteFilePath();
}

PhotoFiles::~PhotoFiles() = default;

void PhotoFiles::prepare(Connection& db) {
    // The number's other photos go with a new or a cleared one; nothing to store
    // (a photo whose file was missing) leaves them.
    if (m_cleared || stored())
        for (const QString& path : photoFilesOf(m_new))
            if (QFileInfo(path).absoluteFilePath() != m_target) m_files.remove(path);
    // A number given up keeps no photo: the next customer given it would show it.
    if (m_old > 0 && m_old != m_new) m_files.remove(photoFilesOf(m_old));
    m_files.prepare(db);
}

FileResult PhotoFiles::finish() { return m_files.finish(); }
