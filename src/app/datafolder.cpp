#include "app/datafolder.h"

#include "common/datafiles.h"
#include "data/connection.h"
#include "platform/filecopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <climits>
#include <optional>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <utility>

QString chooseDataFolder(const QStringList& arguments, const QString& lumisaloHome,
                         const QString& userHome) {
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--data") && i + 1 < arguments.size())
            return QDir::cleanPath(QDir(arguments[i + 1]).absolutePath());
        if (a.startsWith(QLatin1String("--data=")))
            return QDir::cleanPath(QDir(a.mid(7)).absolutePath());
    }
    if (!lumisaloHome.trimmed().isEmpty())
        return QDir::cleanPath(QDir(lumisaloHome).absolutePath());
    return QDir(userHome).filePath(QStringLiteral("Lumisalo"));
}

QString shippedFolder() {
    const QDir exe(QCoreApplication::applicationDirPath());
    // Beside the program in the build, under share/ once installed.
    for (const QString& candidate : {exe.filePath(QStringLiteral("shipped")),
                                     exe.filePath(QStringLiteral("../share/lumisalo"))})
        if (QFileInfo::exists(QDir(candidate).filePath(datafiles::kDatabase)))
            return QDir::cleanPath(candidate);
    return exe.filePath(QStringLiteral("shipped"));
}

NewShopResult setUpNewShop(const QString& folder, const QString& shipped) {
    NewShopResult r;
    if (QFileInfo::exists(folder)) return r;
    for (const QString& name : {datafiles::kDatabase, datafiles::kZip})
        if (!QFileInfo(QDir(shipped).filePath(name)).isFile()) {
            r.failure = QStringLiteral("出荷時のデータベースが見つかりません。 ") +
                        QDir(shipped).filePath(name);
            return r;
        }
    // Made under a temporary name and renamed, so a failure half way leaves no
    // folder that looks like a shop with its database missing.
    const QString staging = folder + QStringLiteral(".new");
    QDir(staging).removeRecursively();
    if (!makePrivateFolder(staging).ok()) {
        r.failure = QStringLiteral("データフォルダを作成できません。 ") + folder;
        return r;
    }
    for (const QString& name : {datafiles::kDatabase, datafiles::kZip}) {
        const FileResult copied =
            safeCopy(QDir(shipped).filePath(name), QDir(staging).filePath(name));
        if (!copied.ok()) {
            QDir(staging).removeRecursively();
            r.failure = copied.description + QLatin1Char(' ') + folder;
            return r;
        }
    }
    const FileResult renamed = safeRename(staging, folder);
    if (!renamed.ok()) {
        QDir(staging).removeRecursively();
        r.failure = renamed.description + QLatin1Char(' ') + folder;
        return r;
    }
    r.made = true;
    return r;
}

namespace {

// A path for the shell, in single quotes.
QString quoted(const QString& path) {
    QString q = path;
    q.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool kernelKeepsNoLocks(int err) {
    return err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS || err == EINVAL;
}

}  // namespace

namespace {

// Something at the lock's name that is neither a file, a folder nor a link, said as what it is.
QString notAFileText(unsigned mode) {
    return QStringLiteral("「%1」という名前の、ファイルでないもの（%2）があるため、"
                          "ルミサロを起動できません。削除するか、名前を変えてください。")
        .arg(datafiles::kLock, entryKindName(mode));
}

QString ownerName(unsigned uid) {
    if (const passwd* pw = ::getpwuid(uid_t(uid))) return QString::fromLocal8Bit(pw->pw_name);
    return QStringLiteral("UID %1").arg(uid);
}

// The kernel's table of locks, or nothing where it cannot be read.
std::optional<QByteArray> kernelLocks() {
    QFile f(QStringLiteral("/proc/locks"));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

std::optional<qint64> heldBy(const std::optional<QByteArray>& table, const struct stat& st) {
    if (!table) return std::nullopt;
    return kernelLockHolder(*table, major(st.st_dev), minor(st.st_dev), quint64(st.st_ino));
}

}  // namespace

std::optional<qint64> kernelLockHolder(const QByteArray& table, unsigned devMajor,
                                       unsigned devMinor, quint64 inode) {
    const QByteArray file = QByteArray::number(devMajor, 16).rightJustified(2, '0') + ':' +
                            QByteArray::number(devMinor, 16).rightJustified(2, '0') + ':' +
                            QByteArray::number(inode);
    for (const QByteArray& line : table.split('\n')) {
        // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a waiter's line has "->".
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 6 || f[1] == "->" || f[5] != file) continue;
        bool number = false;
        const qint64 pid = f[4].toLongLong(&number);
        return number ? pid : 0;
    }
    return std::nullopt;
}

FolderLock::Outcome FolderLock::refuse(Outcome outcome, const QString& text) {
    release();
    m_refusal = text;
    return outcome;
}

FolderLock::Outcome FolderLock::heldByAnother(unsigned owner, qint64 pid) {
    QString text = QStringLiteral("すでに起動されています");
    // Whoever started it in another account is told, as the owner cannot see it otherwise.
    if (owner != ::geteuid())
        text += QStringLiteral("\r\n（アカウント %1 で起動されています%2）")
                    .arg(ownerName(owner),
                         pid > 0 ? QStringLiteral("。プロセス番号 %1").arg(pid) : QString());
    return refuse(Outcome::HeldByAnother, text);
}

FolderLock::Outcome FolderLock::take(const QString& path) {
    release();
    m_refusal.clear();
    const QByteArray name = nativePath(path);
    const QString shown = QStringLiteral("\r\n") + path;
    const QByteArray folder = nativePath(QFileInfo(path).absolutePath());
    // The folder is locked too: a copy of this version holds it whatever becomes of the
    // file, so a file of another account's that cannot be opened still tells a running copy.
    m_folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd >= 0 && ::flock(m_folderFd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            struct stat lock {
            }, dir{};
            const bool named = ::lstat(name.constData(), &lock) == 0;
            const std::optional<QByteArray> table = kernelLocks();
            std::optional<qint64> pid;
            if (::fstat(m_folderFd, &dir) == 0) pid = heldBy(table, dir);
            return heldByAnother(named ? lock.st_uid : ::geteuid(), pid.value_or(0));
        }
        // A file system that locks no folders (NFS) leaves the file's lock alone.
        ::close(m_folderFd);
        m_folderFd = -1;
    }
    // A few tries: a copy that ends removes its file, and a file we cannot open is replaced.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd =
            ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int err = errno;
            struct stat st {};
            if (::lstat(name.constData(), &st) != 0) return refuse(Outcome::CannotWrite, {});
            // Something else stands at the lock's name: said as it is, and never written through.
            if (S_ISDIR(st.st_mode))
                return refuse(Outcome::NotAFile,
                              QStringLiteral("「%1」という名前のフォルダがあるため、"
                                             "ルミサロを起動できません。フォルダを移すか、名前を"
                                             "変えてください。")
                                      .arg(datafiles::kLock) +
                                  shown);
            if (S_ISLNK(st.st_mode)) {
                const QString target = QFileInfo(path).symLinkTarget();
                return refuse(
                    Outcome::NotAFile,
                    QStringLiteral("「%1」がほかの場所へのリンク（リンク先 %2%3）の"
                                   "ため、ルミサロを起動できません。リンクを削除するか、名前を"
                                   "変えてください。")
                            .arg(datafiles::kLock, target,
                                 QFileInfo::exists(path)
                                     ? QString()
                                     : QStringLiteral("。そこには何もありません")) +
                        shown);
            }
            // A socket, which cannot be opened, or a device.
            if (!S_ISREG(st.st_mode))
                return refuse(Outcome::NotAFile, notAFileText(unsigned(st.st_mode)) + shown);
            if (err != EACCES && err != EPERM) return refuse(Outcome::CannotWrite, {});
            // Our own file we cannot open is opened again.
            if (st.st_uid == ::geteuid()) {
                if (::chmod(name.constData(), 0600) != 0) return refuse(Outcome::CannotWrite, {});
                continue;
            }
            // Another account's: a copy of its own may hold it, which we cannot ask. The
            // kernel tells whether anything holds it; only a lock nobody holds is replaced.
            const std::optional<QByteArray> table = kernelLocks();
            if (const std::optional<qint64> pid = heldBy(table, st))
                return heldByAnother(st.st_uid, *pid);
            if (!table)
                return refuse(
                    Outcome::HolderUnknown,
                    QStringLiteral("「%1」はアカウント %2 のもので開けないため、ルミサ"
                                   "ロがすでに起動されているか確かめられません。ほかにルミサロが"
                                   "起動されていなければ、管理者の権限でこのファイルを削除して"
                                   "ください。\r\n　sudo rm %3")
                        .arg(datafiles::kLock, ownerName(st.st_uid), quoted(path)));
            if (::unlink(name.constData()) != 0) return refuse(Outcome::CannotWrite, {});
            continue;
        }
        struct stat mine {};
        if (::fstat(fd, &mine) != 0) {
            ::close(fd);
            return refuse(Outcome::CannotWrite, {});
        }
        // A second name of the same file (a hard link) would have the user's file written.
        if (!S_ISREG(mine.st_mode) || mine.st_nlink > 1) {
            ::close(fd);
            return refuse(
                Outcome::NotAFile,
                (S_ISREG(mine.st_mode)
                     ? QStringLiteral("「%1」がほかのファイルと同じもの（ハードリンク"
                                      "）のため、ルミサロを起動できません。そのファイルを書き換え"
                                      "ないよう、「%1」を削除するか、名前を変えてくだ"
                                      "さい。")
                           .arg(datafiles::kLock)
                     : notAFileText(unsigned(mine.st_mode))) +
                    shown);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            bool held = err == EWOULDBLOCK;
            if (err == EINTR) {
                ::close(fd);
                continue;
            }
            if (!held && kernelKeepsNoLocks(err)) {
                QByteArray text(256, '\0');
                const ssize_t n = ::pread(fd, text.data(), size_t(text.size()), 0);
                text.truncate(n > 0 ? int(n) : 0);
                held = lockHolderShownAlive(text, QSysInfo::machineHostName());
            } else if (!held) {
                ::close(fd);
                return refuse(Outcome::CannotWrite, {});
            }
            if (held) {
                ::close(fd);
                const std::optional<qint64> pid = heldBy(kernelLocks(), mine);
                return heldByAnother(mine.st_uid, pid.value_or(0));
            }
        }
        // The file may have been removed (a copy ending) or replaced after our open: then
        // what we hold locks nothing anyone else sees.
        struct stat named {};
        if (::lstat(name.constData(), &named) != 0 || !sameFile(mine, named)) {
            ::close(fd);
            continue;
        }
        (void)::fchmod(fd, 0600);
        const QByteArray text = QByteArray::number(qint64(::getpid())) + "\nLumisalo\n" +
                                QSysInfo::machineHostName().toUtf8() + '\n';
        // The text is for a person; the kernel's lock is what counts, so a failed write
        // (a full disk) does not stop the start.
        if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, text.constData(), size_t(text.size()), 0);
        m_fd = fd;
        m_path = path;
        return Outcome::Taken;
    }
    return heldByAnother(::geteuid(), 0);
}

void FolderLock::release() {
    if (m_fd >= 0) {
        struct stat mine {
        }, named{};
        // Only our own file goes: one that replaced it is another copy's.
        if (::fstat(m_fd, &mine) == 0 && ::lstat(nativePath(m_path).constData(), &named) == 0 &&
            sameFile(mine, named))
            ::unlink(nativePath(m_path).constData());
        ::close(std::exchange(m_fd, -1));
    }
    if (m_folderFd >= 0) ::close(std::exchange(m_folderFd, -1));
}

bool lockHolderShownAlive(const QByteArray& text, const QString& thisHost) {
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 3) return false;
    bool number = false;
    const qint64 pid = lines[0].trimmed().toLongLong(&number);
    if (!number || pid <= 0 || pid > INT_MAX) return false;
    if (QString::fromUtf8(lines[2].trimmed()) != thisHost) return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

namespace {

const QString kFolderKind = QStringLiteral("フォルダ");
const QString kDatabaseKind = QStringLiteral("データベース");
const QString kFileKind = QStringLiteral("ファイル");

constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;

// The files the program keeps in the data folder itself, and its folders there.
const QString kOwnFiles[] = {datafiles::kDatabase,
                             datafiles::kDatabase + QStringLiteral("-journal"),
                             datafiles::kDatabase + QStringLiteral("-wal"),
                             datafiles::kDatabase + QStringLiteral("-shm"),
                             datafiles::kZip,
                             datafiles::kZip + QStringLiteral("-journal"),
                             datafiles::kSettings,
                             datafiles::kLock,
                             datafiles::kBeforeUpgrade,
                             datafiles::kBeforeRestore,
                             datafiles::kSettingsBeforeRestore,
                             datafiles::kCompacted,
                             datafiles::kPhotoJournal,
                             datafiles::kRestoreJournal,
                             datafiles::kRestoring,
                             datafiles::kPhotoStaging,
                             datafiles::kBackingUp};
const QString kOwnFolders[] = {datafiles::kWork, datafiles::kCartePhotos, datafiles::kSent,
                               datafiles::kCustomerPhotos};

// Takes the group's and others' bits from one entry; answers its mode as it then stands,
// nothing for one that is not there or is a link.
std::optional<mode_t> closeEntry(const QString& path) {
    struct stat st {};
    if (::lstat(nativePath(path).constData(), &st) != 0 || S_ISLNK(st.st_mode)) return std::nullopt;
    if (!(st.st_mode & kOthersBits)) return st.st_mode;
    keepToOwner(path);
    if (::lstat(nativePath(path).constData(), &st) != 0) return std::nullopt;
    return st.st_mode;
}

OpenEntry openEntry(const QString& path, const QString& kind) {
    struct stat st {};
    (void)::lstat(nativePath(path).constData(), &st);
    return {path, kind, unsigned(st.st_uid), unsigned(st.st_mode & 07777)};
}

}  // namespace

QString entryKindName(unsigned mode) {
    if (S_ISLNK(mode)) return QStringLiteral("ほかの場所へのリンク");
    if (S_ISDIR(mode)) return QStringLiteral("フォルダ");
    if (S_ISFIFO(mode)) return QStringLiteral("名前付きパイプ");
    if (S_ISSOCK(mode)) return QStringLiteral("ソケット");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("デバイス");
    return QStringLiteral("ファイル");
}

QString sizeInMegabytes(qint64 bytes, bool up) {
    const double mb = double(std::max<qint64>(bytes, 0)) / 1e6;
    if (mb >= 10)
        return QStringLiteral("約 %1 MB").arg(qint64(up ? std::ceil(mb) : std::floor(mb)));
    const double tenths = up ? std::ceil(mb * 10) : std::floor(mb * 10);
    return QStringLiteral("約 %1 MB")
        .arg(QString::number(std::max(tenths, up ? 1.0 : 0.0) / 10, 'f', 1));
}

QList<OpenEntry> makeDataFolderPrivate(const QString& named) {
    QList<OpenEntry> open;
    // A folder reached through a link is the folder it names; links inside it stay links.
    const QString real = QFileInfo(named).canonicalFilePath();
    const QString folder = real.isEmpty() ? named : real;
    const QDir dir(folder);
    const std::optional<mode_t> top = closeEntry(folder);
    if (top && (*top & kOthersBits)) open << openEntry(folder, kFolderKind);
    for (const QString& name : kOwnFiles) {
        const QString path = dir.filePath(name);
        const std::optional<mode_t> mode = closeEntry(path);
        if (mode && (*mode & kOthersBits))
            open << openEntry(path,
                              name.endsWith(QLatin1String(".mdb")) ? kDatabaseKind : kFileKind);
    }
    for (const QString& name : kOwnFolders) {
        const QString path = dir.filePath(name);
        struct stat st {};
        if (::lstat(nativePath(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        const bool wasOpen = st.st_mode & kOthersBits;
        const std::optional<mode_t> mode = closeEntry(path);
        const bool stillOpen = mode && (*mode & kOthersBits);
        if (stillOpen) open << openEntry(path, kFolderKind);
        // A closed folder keeps its files out of others' reach; one that was open may have let
        // them in, so its files are closed once, when it is (never at every start).
        if (!wasOpen || stillOpen) continue;
        QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System);
        while (it.hasNext()) (void)closeEntry(it.next());
    }
    // Nobody else reaches inside a folder closed to them.
    if (!top || !(*top & kOthersBits)) open.clear();
    return open;
}

QString dataFolderOpenText(const QList<OpenEntry>& open, unsigned uid, const QString& account) {
    QString others, mine;
    QStringList othersPaths;
    for (const OpenEntry& e : open) {
        // One pass of arg, so a path with "%1" in it stays as it is.
        const QString line = QStringLiteral("　%1（%2、持ち主 %3、アクセス権 %4）\r\n")
                                 .arg(e.path, e.kind, ownerName(e.owner),
                                      QStringLiteral("%1").arg(e.mode, 4, 8, QLatin1Char('0')));
        if (e.owner == uid) {
            mine += line;
        } else {
            others += line;
            othersPaths << quoted(e.path);
        }
    }
    QString text = QStringLiteral(
        "データフォルダが、ほかのアカウントからも読み書きできるままです。お客様の情報を、"
        "このパソコンのほかのアカウントが読んだり書き換えたりできます。\r\n");
    if (!others.isEmpty()) {
        const QString paths = othersPaths.join(QLatin1Char(' '));
        text +=
            QStringLiteral(
                "次のものは持ち主が別のアカウントのため、ルミサロでは閉じられません。\r\n") +
            others +
            QStringLiteral("閉じるには、管理者の権限で次のコマンドを実行してください。\r\n") +
            QStringLiteral("　sudo chown %1: %2 && sudo chmod go-rwx %2\r\n").arg(account, paths);
    }
    if (!mine.isEmpty())
        text += QStringLiteral("次のものは、フォルダのあるファイルシステムがアクセス権を保たない"
                               "（FAT など）ため、閉じられません。\r\n") +
                mine +
                QStringLiteral(
                    "アクセス権を保つファイルシステム（ext4 など）のフォルダにデータを"
                    "移すか、マウントのオプション（uid と umask=077）で閉じてください。\r\n");
    return text + QStringLiteral("このまま起動しますか？（「いいえ」でルミサロを終了します）");
}

namespace {

// Whether a file is a postal-code directory with or without codes; nothing when it
// cannot be read as one.
std::optional<bool> holdsCodes(const QString& path) {
    if (!QFileInfo(path).isFile()) return std::nullopt;
    try {
        Connection zip(path, Connection::Mode::ReadOnly);
        return zip.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM tblZip)")).toInt() != 0;
    } catch (const DbError&) {
        return std::nullopt;
    }
}

}  // namespace

QString fillEmptyZipDirectory(const QString& folder, const QString& shipped) {
    const QString target = QDir(folder).filePath(datafiles::kZip);
    const QString source = QDir(shipped).filePath(datafiles::kZip);
    if (holdsCodes(target) != false || holdsCodes(source) != true) return {};
    const FileResult copied = safeCopy(source, target);
    return copied.ok() ? QString() : copied.description + QLatin1Char(' ') + target;
}
