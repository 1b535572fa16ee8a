/*
 * Builds a small ext4 file system in an image file, mounts it over a folder by running the
 * system's own tools, and measures or uses up the room on a file system. The constructor stops at
 * the first step that fails and keeps the reason, so a test asks mounted() before it relies on the
 * volume. The destructor unmounts before the temporary folder with the image goes, as members are
 * destroyed after its body.
 */
#include "support/loopvolume.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
// Runs a command, its output dropped; false when it fails or is not there.
bool run(const QString& program, const QStringList& args, QString* why) {
    QProcess p;
    // Merged so that the tool's error text is in what readAll gives for the reason.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (why)
            *why = program + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                   QString::fromLocal8Bit(p.readAll()).trimmed() + p.errorString();
        return false;
    }
    return true;
}
}  // namespace

LoopVolume::LoopVolume(const QString& mountPoint, int mebibytes) : m_point(mountPoint) {
    if (::geteuid() != 0) {
        m_why = QStringLiteral("mounting a file system needs root");
        return;
    }
    const QString image = QDir(m_image.path()).filePath(QStringLiteral("volume.img"));
    QFile f(image);
    // The shift turns MiB into bytes: 64 becomes 67108864.
    if (!f.open(QIODevice::WriteOnly) || !f.resize(qint64(mebibytes) << 20)) {
        m_why = QStringLiteral("no image file");
        return;
    }
    f.close();
    // No blocks kept back for root and no journal leave more of a small volume to files; -F lets
    // mkfs work on a plain file.
    if (!run(QStringLiteral("mkfs.ext4"),
             {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-m"), QStringLiteral("0"),
              QStringLiteral("-O"), QStringLiteral("^has_journal"), image},
             &m_why) ||
        !run(QStringLiteral("mount"),
             {QStringLiteral("-o"), QStringLiteral("loop"), image, m_point}, &m_why))
        return;
    m_mounted = true;
    // A new file system holds lost+found; the volume starts as an empty folder.
    QDir(QDir(m_point).filePath(QStringLiteral("lost+found"))).removeRecursively();
}

LoopVolume::~LoopVolume() { unmount(); }

bool LoopVolume::unmount() {
    if (!m_mounted) return true;
    // The lazy unmount, which detaches even a busy folder, runs only when the plain one fails; the
    // volume counts as mounted only if both do.
    m_mounted = !run(QStringLiteral("umount"), {m_point}, nullptr) &&
                !run(QStringLiteral("umount"), {QStringLiteral("-l"), m_point}, nullptr);
    return !m_mounted;
}

qint64 freeBytes(const QString& path) {
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(path).constData(), &fs) != 0) return -1;
    // f_bavail leaves out the blocks reserved for root, and is counted in units of f_frsize.
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

bool leaveFree(const QString& folder, qint64 bytes) {
    const QString filler = QDir(folder).filePath(QStringLiteral("filler"));
    const int fd =
        ::open(QFile::encodeName(filler).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    // Blocks of the file's own bookkeeping come off as it grows: a few tries come to the room.
    bool ok = true;
    for (int i = 0; i < 4 && ok; ++i) {
        // Above 0 the filler must grow, below 0 shrink: with 10 MiB free and 1 MiB wanted it grows
        // by 9 MiB.
        const qint64 over = freeBytes(folder) - bytes;
        if (over == 0) break;
        struct stat st {};
        // posix_fallocate takes up real blocks, where merely setting a length could leave a hole
        // that uses no room. It returns its error instead of setting errno.
        ok = ::fstat(fd, &st) == 0 && st.st_size + over >= 0 &&
             ::posix_fallocate(fd, 0, st.st_size + over) == 0;
        if (ok && over < 0) ok = ::ftruncate(fd, st.st_size + over) == 0;
        ::fsync(fd);
    }
    ::close(fd);
    return ok;
}
