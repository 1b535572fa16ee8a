#include "platform/filecopy.h"

#include "common/datafiles.h"
#include "common/failures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

std::function<int(FileStep, const QString&)> g_faults;
bool g_killed = false;

const QString kStagedPrefix = QStringLiteral(".lumisalo-tmp.");
constexpr mode_t kPrivateFile = S_IRUSR | S_IWUSR;
constexpr mode_t kPrivateFolder = S_IRWXU;

int injected(FileStep step, const QString& path) { return g_faults ? g_faults(step, path) : 0; }

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

// One open descriptor, closed on every way out (a thrown one too): a copy that
// left its descriptor open stopped the photo backup at the open-file limit.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            close();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    int get() const { return m_fd; }
    // Hands the descriptor over to whoever closes it now.
    int release() { return std::exchange(m_fd, -1); }
    bool valid() const { return m_fd >= 0; }
    // Answers 0 or the errno: a close can be the first to report a failed write.
    int close() {
        const int fd = std::exchange(m_fd, -1);
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int m_fd;
};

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

// Syncs and closes a written file; answers 0 or the first errno.
int syncAndClose(Fd& out, const QString& target) {
    const int e = syncFd(out.get(), FileStep::SyncFile, target);
    const int c = out.close();
    return e ? e : c;
}

// The bytes a copy moves at a time: each is one write step.
constexpr qint64 kChunk = 64 * 1024;

// The errors with which a file system (or an older kernel) declines to copy between
// two files itself; nothing has been written then.
bool refusesKernelCopy(int err) {
    return err == EXDEV || err == ENOSYS || err == EOPNOTSUPP || err == EINVAL || err == EPERM ||
           err == ETXTBSY;
}

bool isAsciiAlnum(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// "<stem>" followed by "." and mkostemp's six letters or digits.
bool endsInTempLetters(const QString& name, qsizetype stem) {
    if (name.size() != stem + 7 || name[stem] != u'.') return false;
    for (qsizetype i = stem + 1; i < name.size(); ++i)
        if (!isAsciiAlnum(name[i])) return false;
    return true;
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
    closeOpen();
    // A killed program removes nothing; the next run clears what it left.
    if (!m_committed && !g_killed) discard();
}

void StagedFile::closeOpen() {
    if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
}

void StagedFile::discard() {
    closeOpen();
    if (!m_temp.isEmpty()) ::unlink(nativePath(m_temp).constData());
    m_temp.clear();
}

FileResult StagedFile::create(int& fd) {
    discard();
    m_committed = false;
    fd = -1;
    if (const int e = injected(FileStep::CreateTemp, m_target)) return errnoFailure(e);
    const QFileInfo info(m_target);
    QByteArray templ = nativePath(info.absolutePath() + QLatin1Char('/') + kStagedPrefix +
                                  info.fileName() + QStringLiteral(".XXXXXX"));
    fd = ::mkostemp(templ.data(), O_CLOEXEC);
    if (fd < 0) return errnoFailure(errno);
    m_temp = QFile::decodeName(templ);
    return fileOk();
}

namespace {

// Opens a copy's source (name in the folder dir, or a path with AT_FDCWD) as a plain file,
// never blocking: a FIFO at its name opens at once and is refused. From foreign media a link
// is never followed.
FileResult openSource(int dir, const QByteArray& name, CopySource from, Fd& in, qint64& size,
                      timespec* modified = nullptr) {
    in = Fd(::openat(dir, name.constData(),
                     O_RDONLY | O_CLOEXEC | O_NONBLOCK |
                         (from == CopySource::Foreign ? O_NOFOLLOW : 0)));
    if (!in.valid()) return errnoFailure(errno, FileResult::kNotFound);
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) return errnoFailure(errno, FileResult::kNotFound);
    if (!S_ISREG(st.st_mode))
        return errnoFailure(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, FileResult::kNotFound);
    (void)::fcntl(in.get(), F_SETFL, ::fcntl(in.get(), F_GETFL) & ~O_NONBLOCK);
    size = qint64(st.st_size);
    if (modified) *modified = st.st_mtim;
    return fileOk();
}

// Gives a copy its source's modification time (a backup's photo, which the next backup compares
// with the shop's): a file system that cannot keep it only makes the next backup copy it again.
void keepModified(int fd, const timespec& modified) {
    const timespec times[2] = {{0, UTIME_OMIT}, modified};
    (void)::futimens(fd, times);
}

// Copies the source's size bytes into out, which is the shop's alone: a copy never takes its
// source's bits (a file system without permissions ignores this). The kernel copies between
// the two files itself where it can (no trip of the bytes through this process); a file
// system that refuses gets plain reads and writes.
FileResult copyBytes(int in, int out, qint64 size, const QString& target) {
    (void)::fchmod(out, kPrivateFile);
    bool copied = false;
    qint64 done = 0;
    for (;;) {
        // A step for each piece of the bytes still to come, none for the call that finds the end.
        if (done < size)
            if (const int e = injected(FileStep::Write, target)) return errnoFailure(e);
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n == 0) {
            // Some file systems answer 0 instead of refusing: a file with bytes then goes
            // the plain way.
            copied = done > 0 || size == 0;
            break;
        }
        if (errno == EINTR) continue;
        if (done == 0 && refusesKernelCopy(errno)) break;
        return errnoFailure(errno);
    }
    QByteArray buffer(copied ? 0 : kChunk, Qt::Uninitialized);
    while (!copied) {
        const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errnoFailure(errno, FileResult::kNotFound);
        }
        if (n == 0) break;
        if (const int e = writeAll(out, buffer.constData(), n, target)) return errnoFailure(e);
    }
    return fileOk();
}

}  // namespace

FileResult StagedFile::copyFrom(const QString& source, bool synced, CopySource from) {
    if (const int e = injected(FileStep::OpenSource, m_target))
        return errnoFailure(e, FileResult::kNotFound);
    Fd in;
    qint64 size = 0;
    timespec modified{};
    if (FileResult r = openSource(AT_FDCWD, nativePath(source), from, in, size, &modified); !r.ok())
        return r;
    int fd = -1;
    FileResult r = create(fd);
    Fd out(fd);
    if (!r.ok()) return r;
    if (r = copyBytes(in.get(), out.get(), size, m_target); !r.ok()) {
        out.close();
        discard();
        return r;
    }
    if (m_keepTime) keepModified(out.get(), modified);
    in.close();
    if (const int e = synced ? syncAndClose(out, m_target) : out.close()) {
        discard();
        return errnoFailure(e);
    }
    return fileOk();
}

FileResult StagedFile::write(const QByteArray& bytes) {
    FileResult r = begin();
    if (r.ok()) r = append(bytes);
    return r.ok() ? end() : r;
}

FileResult StagedFile::begin() {
    FileResult r = create(m_fd);
    if (!r.ok()) return r;
    (void)::fchmod(m_fd, kPrivateFile);
    return fileOk();
}

FileResult StagedFile::append(const QByteArray& bytes) {
    if (m_fd < 0) return errnoFailure(EBADF);
    if (const int e = writeAll(m_fd, bytes.constData(), bytes.size(), m_target)) {
        discard();
        return errnoFailure(e);
    }
    return fileOk();
}

FileResult StagedFile::end() {
    if (m_fd < 0) return errnoFailure(EBADF);
    Fd out(std::exchange(m_fd, -1));
    if (const int e = syncAndClose(out, m_target)) {
        discard();
        return errnoFailure(e);
    }
    return fileOk();
}

FileResult StagedFile::commit() {
    if (m_temp.isEmpty()) return errnoFailure(ENOENT);
    FileResult r = safeRename(m_temp, m_target);
    if (r.ok() || !QFileInfo::exists(m_temp)) {
        // Once renamed, the temporary name is gone whatever the folder sync said.
        m_temp.clear();
        m_committed = true;
        m_renamed = true;
    }
    return r;
}

FileResult StagedFile::commitUnsynced() {
    if (m_temp.isEmpty()) return errnoFailure(ENOENT);
    if (const int e = injected(FileStep::Rename, m_target)) return errnoFailure(e);
    if (::rename(nativePath(m_temp).constData(), nativePath(m_target).constData()) != 0)
        return errnoFailure(errno);
    m_temp.clear();
    m_committed = true;
    m_renamed = true;
    return fileOk();
}

namespace {

// Syncs the file system the open folder is on; answers 0 or the errno.
int syncFileSystem(int folder) {
    while (::syncfs(folder) != 0) {
        if (errno == EINTR) continue;
        return errno;
    }
    return 0;
}

// A batch bounds the temporary files on the drive at a time and lets the bar move through
// the syncs.
constexpr size_t kBatch = 2000;

// Writes one batch of copies from i on under their temporary names and syncs the folder's
// file system once for them: each outcome in out, the copies written in staged. Answers
// the next index.
qsizetype stageBatch(const QStringList& sources, const QDir& dir, const QStringList& names,
                     qsizetype i, qsizetype n, QVector<FileResult>& out,
                     std::vector<std::pair<qsizetype, std::unique_ptr<StagedFile>>>& staged,
                     const std::function<void(qsizetype)>& written) {
    // Opened before the batch is written: its sync then reports every write of the batch
    // that failed on the way to the medium.
    Fd fs(::open(nativePath(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fs.valid()) {
        const FileResult r = errnoFailure(errno);
        for (; i < n; ++i) out[i] = r;
        return n;
    }
    for (; i < n && staged.size() < kBatch; ++i) {
        auto f = std::make_unique<StagedFile>(dir.filePath(names[i]));
        f->keepSourceTime();
        out[i] = f->copyFrom(sources[i], false);
        if (out[i].ok()) staged.emplace_back(i, std::move(f));
        if (written) written(i);
    }
    const int synced = syncFileSystem(fs.get());
    for (auto& [k, f] : staged) {
        const int e = synced ? synced : injected(FileStep::SyncFile, f->target());
        if (e) {
            out[k] = errnoFailure(e);
            f.reset();
        }
    }
    return i;
}

}  // namespace

QVector<FileResult> stageMany(const QStringList& sources, const QString& folder,
                              const QStringList& names, QStringList& staged,
                              const std::function<void(qsizetype)>& written) {
    const qsizetype n = std::min(sources.size(), names.size());
    QVector<FileResult> out(n);
    staged = QStringList(n, QString());
    const QDir dir(folder);
    for (qsizetype i = 0; i < n;) {
        std::vector<std::pair<qsizetype, std::unique_ptr<StagedFile>>> batch;
        i = stageBatch(sources, dir, names, i, n, out, batch, written);
        for (auto& [k, f] : batch) {
            if (!f) continue;
            staged[k] = f->tempPath();
            f->release();
        }
    }
    return out;
}

namespace {

// One copy into the new folder: name in from → name in to, made there (never one already
// there, never through a link), the shop's alone.
FileResult copyIntoNew(int from, int to, const QString& name, const QString& target,
                       CopySource source, bool keepTime) {
    if (const int e = injected(FileStep::OpenSource, target))
        return errnoFailure(e, FileResult::kNotFound);
    const QByteArray file = nativePath(name);
    Fd in;
    qint64 size = 0;
    timespec modified{};
    if (FileResult r = openSource(from, file, source, in, size, &modified); !r.ok()) return r;
    if (const int e = injected(FileStep::CreateTemp, target)) return errnoFailure(e);
    Fd out(::openat(to, file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    kPrivateFile));
    if (!out.valid()) return errnoFailure(errno);
    if (FileResult r = copyBytes(in.get(), out.get(), size, target); !r.ok()) return r;
    if (keepTime) keepModified(out.get(), modified);
    // No write-back started here: the file system's sync of the batch writes the small files
    // out together, where started one by one they took half as long again.
    if (const int e = out.close()) return errnoFailure(e);
    return fileOk();
}

}  // namespace

FileResult copyIntoNewFolder(const QString& sourceFolder, const QStringList& names,
                             const QString& folder, const std::function<void(qsizetype)>& written,
                             CopySource source, const std::atomic<bool>* stop, bool keepTimes) {
    Fd from(::open(nativePath(sourceFolder).constData(),
                   O_RDONLY | O_DIRECTORY | O_CLOEXEC |
                       (source == CopySource::Foreign ? O_NOFOLLOW : 0)));
    if (!from.valid()) return errnoFailure(errno, FileResult::kNotFound);
    // Opened before the files are written: its syncs then report every write that failed on
    // the way to the medium.
    Fd to(::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!to.valid()) return errnoFailure(errno);
    const QString prefix = QDir(folder).absolutePath() + QLatin1Char('/');
    const qsizetype n = names.size();
    for (qsizetype i = 0; i < n;) {
        for (const qsizetype end = std::min(n, i + qsizetype(kBatch)); i < end; ++i) {
            const QString target = prefix + names[i];
            if (FileResult r =
                    copyIntoNew(from.get(), to.get(), names[i], target, source, keepTimes);
                !r.ok())
                return r;
            if (written) written(i);
            if (stop && stop->load()) return errnoFailure(ECANCELED);
        }
        if (const int e = injected(FileStep::SyncFile, folder)) return errnoFailure(e);
        if (const int e = syncFileSystem(to.get())) return errnoFailure(e);
    }
    const int e = syncFd(to.get(), FileStep::SyncFolder, folder);
    return e ? errnoFailure(e) : fileOk();
}

FileResult moveFolderEntries(const QString& from, const QString& to, const QStringList& skipped) {
    QVector<FolderEntry> entries;
    if (const FileResult r = readFolderEntries(from, entries); !r.ok()) return r;
    bool moved = false;
    for (const FolderEntry& e : entries) {
        if (skipped.contains(e.name)) continue;
        if (const FileResult r =
                renameUnsynced(QDir(from).filePath(e.name), QDir(to).filePath(e.name));
            !r.ok())
            return r;
        moved = true;
    }
    if (!moved) return fileOk();
    if (const FileResult r = syncFolder(to); !r.ok()) return r;
    return syncFolder(from);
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

FileResult StagedFile::commitInPlace() {
    const FileResult r = commit();
    return m_renamed ? fileOk() : r;
}

FileResult replaceFile(const QString& target, const QByteArray& bytes) {
    StagedFile f(target);
    const FileResult r = f.write(bytes);
    return r.ok() ? f.commitInPlace() : r;
}

FileResult safeRename(const QString& from, const QString& to) {
    if (const int e = injected(FileStep::Rename, to)) return errnoFailure(e);
    if (::rename(nativePath(from).constData(), nativePath(to).constData()) != 0)
        return errnoFailure(errno);
    return syncFolder(folderOf(to));
}

FileResult renameUnsynced(const QString& from, const QString& to) {
    if (const int e = injected(FileStep::Rename, to)) return errnoFailure(e);
    if (::rename(nativePath(from).constData(), nativePath(to).constData()) != 0)
        return errnoFailure(errno);
    return fileOk();
}

FileResult syncFile(const QString& path) {
    Fd fd(::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return errnoFailure(errno, FileResult::kNotFound);
    const int e = syncFd(fd.get(), FileStep::SyncFile, path);
    return e ? errnoFailure(e) : fileOk();
}

FileResult syncFolder(const QString& folder) {
    Fd fd(::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) return errnoFailure(errno);
    const int e = syncFd(fd.get(), FileStep::SyncFolder, folder);
    return e ? errnoFailure(e) : fileOk();
}

void startWriteBack(const QString& path) {
    Fd fd(::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.valid()) (void)::sync_file_range(fd.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
}

FileResult readWholeFile(const QString& path, QByteArray& bytes) {
    bytes.clear();
    if (const int e = injected(FileStep::Read, path)) return errnoFailure(e, FileResult::kNotFound);
    Fd in(::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!in.valid()) return errnoFailure(errno, FileResult::kNotFound);
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            bytes.clear();
            return errnoFailure(e, FileResult::kNotFound);
        }
        if (n == 0) return fileOk();
        bytes.append(buffer, n);
    }
}

FileResult removeFile(const QString& path) {
    struct stat st {};
    if (::lstat(nativePath(path).constData(), &st) != 0 && errno == ENOENT) return fileOk();
    if (const int e = injected(FileStep::Remove, path)) return errnoFailure(e);
    if (::unlink(nativePath(path).constData()) != 0 && errno != ENOENT) return errnoFailure(errno);
    return fileOk();
}

FileResult readFolderEntries(const QString& folder, QVector<FolderEntry>& entries) {
    entries.clear();
    Fd fd(::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) return errnoFailure(errno, FileResult::kNotFound);
    DIR* dir = ::fdopendir(fd.get());
    if (!dir) return errnoFailure(errno);
    const int at = fd.release();
    const std::unique_ptr<DIR, int (*)(DIR*)> closed(dir, ::closedir);
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (!e) {
            if (errno != 0) return errnoFailure(errno);
            return fileOk();
        }
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        // The listing tells what each is where the file system says; else it is looked at.
        unsigned type = DTTOIF(e->d_type);
        if (e->d_type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(at, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT) continue;  // gone since it was listed
                return errnoFailure(errno);
            }
            type = st.st_mode & S_IFMT;
        }
        entries.push_back({QFile::decodeName(e->d_name), type});
    }
}

bool isStagedName(const QString& name) {
    if (name.startsWith(kStagedPrefix))
        return name.size() > kStagedPrefix.size() + 7 && endsInTempLetters(name, name.size() - 7);
    // The names the two files' copies had before.
    for (const QString& old : {datafiles::kDatabase, datafiles::kSettings})
        if (name.startsWith(QLatin1Char('.') + old) && endsInTempLetters(name, old.size() + 1))
            return true;
    return false;
}

FileResult removeStagedLeftovers(const QString& folder) {
    FileResult last;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!isStagedName(name)) continue;
        if (const FileResult r = removeFile(dir.filePath(name)); !r.ok()) last = r;
    }
    return last;
}

QString stagedTarget(const QString& name) {
    if (!name.startsWith(kStagedPrefix) || !isStagedName(name)) return {};
    return name.mid(kStagedPrefix.size(), name.size() - kStagedPrefix.size() - 7);
}

FileResult removeStagedCopiesOf(const QString& target) {
    const QFileInfo info(target);
    const QString stem = kStagedPrefix + info.fileName();
    FileResult last;
    const QDir dir(info.absolutePath());
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(stem) || !endsInTempLetters(name, stem.size())) continue;
        if (const FileResult r = removeFile(dir.filePath(name)); !r.ok()) last = r;
    }
    return last;
}

qint64 stagedBytesOf(const QString& target) {
    const QFileInfo info(target);
    const QString stem = kStagedPrefix + info.fileName();
    qint64 most = 0;
    const QDir dir(info.absolutePath());
    for (const QFileInfo& f : dir.entryInfoList({stem + QStringLiteral(".*")},
                                                QDir::Files | QDir::Hidden | QDir::System))
        if (endsInTempLetters(f.fileName(), stem.size())) most = std::max(most, f.size());
    return most;
}

std::function<int(FileStep, const QString&)>
setFileFaults(std::function<int(FileStep, const QString&)> faults) {
    g_killed = false;
    return std::exchange(g_faults, std::move(faults));
}

void simulateKill() {
    g_killed = true;
    throw SimulatedKill{};
}

FileResult removeFiles(const QStringList& paths) {
    FileResult first = fileOk();
    for (const QString& path : paths) {
        const FileResult r = removeFile(path);
        if (first.ok() && !r.ok()) first = r;
    }
    return first;
}

bool plainExtension(const QString& ext) {
    if (ext.isEmpty() || ext.size() > 10) return false;
    for (const QChar c : ext)
        if (c.unicode() >= 0x80 || !c.isLetterOrNumber()) return false;
    return true;
}

QStringList filesWithStem(const QString& folder, const QStringList& stems) {
    QStringList out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QFileInfo info(name);
        if (stems.contains(info.completeBaseName()) && plainExtension(info.suffix()))
            out << dir.filePath(name);
    }
    return out;
}

bool fileStepsKilled() { return g_killed; }

FileResult makePrivateFolder(const QString& path) {
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Each missing folder on the way, from the top down, made for the account alone.
    QStringList missing;
    for (QString p = clean; !QFileInfo::exists(p); p = QFileInfo(p).absolutePath()) {
        missing.prepend(p);
        if (p == QFileInfo(p).absolutePath()) break;
    }
    for (const QString& p : missing) {
        if (::mkdir(nativePath(p).constData(), kPrivateFolder) != 0 && errno != EEXIST)
            return errnoFailure(errno);
        // The umask may have taken bits; what is left of them is set again.
        (void)::chmod(nativePath(p).constData(), kPrivateFolder);
    }
    if (!QFileInfo(clean).isDir()) return errnoFailure(ENOTDIR);
    return fileOk();
}

void makePrivate(const QString& path) {
    struct stat st {};
    if (::lstat(nativePath(path).constData(), &st) != 0 || S_ISLNK(st.st_mode)) return;
    (void)::chmod(nativePath(path).constData(),
                  S_ISDIR(st.st_mode) ? kPrivateFolder : kPrivateFile);
}

void keepToOwner(const QString& path) {
    struct stat st {};
    if (::lstat(nativePath(path).constData(), &st) != 0 || S_ISLNK(st.st_mode)) return;
    const mode_t mode = st.st_mode & 07777;
    const mode_t kept = mode & ~mode_t(S_IRWXG | S_IRWXO);
    if (kept != mode) (void)::chmod(nativePath(path).constData(), kept);
}

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

unsigned modeAt(const QString& path) {
    struct stat st {};
    return ::lstat(nativePath(path).constData(), &st) == 0 ? unsigned(st.st_mode) : 0;
}

bool isPlainFolder(const QString& path) { return S_ISDIR(modeAt(path)); }

bool standsAt(const QString& path) { return modeAt(path) != 0; }

bool removeTree(const QString& path) {
    const unsigned mode = modeAt(path);
    if (mode == 0) return true;
    if (S_ISDIR(mode)) return QDir(path).removeRecursively();
    return removeFile(path).ok();
}

qint64 freeRoom(const QString& path) {
    struct statvfs fs {};
    if (::statvfs(nativePath(path).constData(), &fs) != 0 || fs.f_blocks == 0) return -1;
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}
