#include "platform/filecopy.h"

#include "common/failures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<int(FileStep, const QString&)> g_faults;

int injected(FileStep step, const QString& path) { return g_faults ? g_faults(step, path) : 0; }

QByteArray native(const QString& path) { return QFile::encodeName(path); }

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

// Writes all of len bytes; answers 0 or the errno.
int writeAll(int fd, const char* data, qint64 len, const QString& target) {
    while (len > 0) {
        if (const int e = injected(FileStep::Write, target)) return e;
        const ssize_t n = ::write(fd, data, size_t(len));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        len -= n;
    }
    return 0;
}

int syncFd(int fd, FileStep step, const QString& path) {
    if (const int e = injected(step, path)) return e;
    while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        // A folder on a file system that cannot sync its entries is no failure.
        if (step == FileStep::SyncFolder && (errno == EINVAL || errno == EBADF)) return 0;
        return errno;
    }
    return 0;
}

}  // namespace

FileResult fileOk() { return {}; }

FileResult fileFailure(int code) {
    FileResult r;
    r.code = code;
    r.description = vbErrorText(code);
    return r;
}

FileResult errnoFailure(int err, int notFoundCode) {
    int code = FileResult::kAccess;
    switch (err) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        code = FileResult::kDiskFull;
        break;
    case ENOENT:
    case ENOTDIR: code = notFoundCode; break;
    case EIO: code = FileResult::kIoError; break;
    default: break;
    }
    FileResult r = fileFailure(code);
    r.error = err;
    return r;
}

StagedFile::StagedFile(const QString& target) : m_target(QFileInfo(target).absoluteFilePath()) {}

StagedFile::~StagedFile() {
    if (!m_committed) discard();
}

void StagedFile::discard() {
    if (!m_temp.isEmpty()) ::unlink(native(m_temp).constData());
    m_temp.clear();
}

FileResult StagedFile::create() {
    discard();
    m_committed = false;
    if (const int e = injected(FileStep::CreateTemp, m_target)) return errnoFailure(e);
    const QFileInfo info(m_target);
    QByteArray templ = native(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                              QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(templ.data(), O_CLOEXEC);
    if (fd < 0) return errnoFailure(errno);
    m_temp = QFile::decodeName(templ);
    return fileOk();
}

FileResult StagedFile::finish(int fd) {
    if (const int e = syncFd(fd, FileStep::SyncFile, m_target)) {
        ::close(fd);
        discard();
        return errnoFailure(e);
    }
    if (::close(fd) != 0) {
        const int e = errno;
        discard();
        return errnoFailure(e);
    }
    return fileOk();
}

FileResult StagedFile::copyFrom(const QString& source) {
    if (const int e = injected(FileStep::OpenSource, m_target))
        return errnoFailure(e, FileResult::kNotFound);
    const int in = ::open(native(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errnoFailure(errno, FileResult::kNotFound);
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(in);
        return errnoFailure(e ? e : EINVAL, FileResult::kNotFound);
    }
    if (FileResult r = create(); !r.ok()) {
        ::close(in);
        return r;
    }
    const int out = ::open(native(m_temp).constData(), O_WRONLY | O_CLOEXEC);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        discard();
        return errnoFailure(e);
    }
    // The copy keeps the source's permission bits (a file system without them ignores this).
    (void)::fchmod(out, (st.st_mode & 0777) | S_IRUSR | S_IWUSR);
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(in);
            ::close(out);
            discard();
            return errnoFailure(e, FileResult::kNotFound);
        }
        if (n == 0) break;
        if (const int e = writeAll(out, buffer.constData(), n, m_target)) {
            ::close(in);
            ::close(out);
            discard();
            return errnoFailure(e);
        }
    }
    ::close(in);
    return finish(out);
}

FileResult StagedFile::write(const QByteArray& bytes) {
    struct stat old {};
    const bool hadTarget = ::stat(native(m_target).constData(), &old) == 0;
    if (FileResult r = create(); !r.ok()) return r;
    const int out = ::open(native(m_temp).constData(), O_WRONLY | O_CLOEXEC);
    if (out < 0) {
        const int e = errno;
        discard();
        return errnoFailure(e);
    }
    (void)::fchmod(out, hadTarget ? (old.st_mode & 0777) : 0644);
    if (const int e = writeAll(out, bytes.constData(), bytes.size(), m_target)) {
        ::close(out);
        discard();
        return errnoFailure(e);
    }
    return finish(out);
}

FileResult StagedFile::commit() {
    if (m_temp.isEmpty()) return errnoFailure(ENOENT);
    FileResult r = safeRename(m_temp, m_target);
    if (r.ok() || !QFileInfo::exists(m_temp)) {
        // Once renamed, the temporary name is gone whatever the folder sync said.
        m_temp.clear();
        m_committed = true;
    }
    return r;
}

FileResult safeCopy(const QString& source, const QString& target) {
    StagedFile f(target);
    FileResult r = f.copyFrom(source);
    return r.ok() ? f.commit() : r;
}

FileResult safeWrite(const QString& target, const QByteArray& bytes) {
    StagedFile f(target);
    FileResult r = f.write(bytes);
    return r.ok() ? f.commit() : r;
}

FileResult safeRename(const QString& from, const QString& to) {
    if (const int e = injected(FileStep::Rename, to)) return errnoFailure(e);
    if (::rename(native(from).constData(), native(to).constData()) != 0) return errnoFailure(errno);
    return syncFolder(folderOf(to));
}

FileResult syncFile(const QString& path) {
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errnoFailure(errno, FileResult::kNotFound);
    const int e = syncFd(fd, FileStep::SyncFile, path);
    ::close(fd);
    return e ? errnoFailure(e) : fileOk();
}

FileResult syncFolder(const QString& folder) {
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errnoFailure(errno);
    const int e = syncFd(fd, FileStep::SyncFolder, folder);
    ::close(fd);
    return e ? errnoFailure(e) : fileOk();
}

std::function<int(FileStep, const QString&)>
setFileFaults(std::function<int(FileStep, const QString&)> faults) {
    return std::exchange(g_faults, std::move(faults));
}
