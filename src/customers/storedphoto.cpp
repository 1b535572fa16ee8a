#include "customers/storedphoto.h"

#include "common/vbformat.h"
#include "common/services.h"
#include "data/connection.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString pictureFolder() { return programPath(QStringLiteral("UserPicture")); }

QString storedPath(qint32 id, const QString& ext) {
    return pictureFolder() + QLatin1Char('/') + QString::number(id) + ext;
}

}  // namespace

bool photoExtensionValid(const QString& ext) {
    return ext.startsWith(QLatin1Char('.')) && plainExtension(ext.mid(1));
}

QStringList photoFilesOf(qint32 id) {
    if (id <= 0) return {};
    return filesWithStem(pictureFolder(), {QString::number(id)});
}

FileResult removePhotoFiles(qint32 id) { return removeFiles(photoFilesOf(id)); }

DbError photoStagingFailure(const FileResult& r) {
    // The database's own codes, so the save's message gives the reason a full disk or
    // an I/O error gives there.
    return DbError(r.diskFull() ? 13 : 10,
                   QStringLiteral("写真ファイルを書き込めませんでした") +
                       (r.diskFull() ? QString() : QStringLiteral("：") + r.description));
}

QString photoFilesFailureText(const FileResult& r) {
    return QStringLiteral("写真ファイルの更新に失敗しました。\r\n") + r.description;
}

PhotoFiles::PhotoFiles(qint32 oldId, qint32 newId, const QString& ext)
    : m_old(oldId), m_new(newId), m_ext(trimBlanks(ext)), m_cleared(m_ext.isEmpty()) {
    if (m_cleared || !photoExtensionValid(m_ext) || newId <= 0) return;
    // The work copy the screen shows; without one, the photo stored so far.
    QString source = programPath(QStringLiteral("work/User")) + m_ext;
    if (!QFileInfo(source).isFile()) source = oldId > 0 ? storedPath(oldId, m_ext) : QString();
    if (source.isEmpty() || !QFileInfo(source).isFile()) return;  // nothing on disk to store
    QDir().mkpath(pictureFolder());
    auto staged = std::make_unique<StagedFile>(storedPath(newId, m_ext));
    const FileResult r = staged->copyFrom(source);
    if (!r.ok()) throw photoStagingFailure(r);
    m_staged = std::move(staged);
}

PhotoFiles::~PhotoFiles() = default;

FileResult PhotoFiles::finish() {
    if (!m_cleared && !m_staged) return fileOk();  // nothing was there to store: files stay
    QString kept;
    FileResult first = fileOk();
    if (m_staged) {
        first = m_staged->commit();
        // Renamed means landed, whatever the folder's sync said afterwards; a copy
        // that did not land leaves the photo stored so far in place.
        if (!m_staged->tempPath().isEmpty()) return first;
        kept = m_staged->target();
    }
    auto remove = [&](qint32 id) {
        for (const QString& path : photoFilesOf(id)) {
            if (QFileInfo(path).absoluteFilePath() == kept) continue;
            const FileResult r = removeFile(path);
            if (first.ok() && !r.ok()) first = r;
        }
    };
    remove(m_new);
    if (m_old > 0 && m_old != m_new) remove(m_old);
    return first;
}
