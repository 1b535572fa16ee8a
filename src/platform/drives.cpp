/*
 * Lists the machine's writable volumes and derives the other answers from that list: backup
 * targets, whether a stored root is still mounted, and which volume a path lies on. They all read
 * it through mountedDrives, so a lister set by setDriveLister redirects them together, though
 * backupDrives still asks QStorageInfo which roots to leave out. Roots are compared after
 * QDir::cleanPath, so a trailing slash makes no difference.
 */
#include "platform/drives.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <utility>

namespace {
std::function<QList<Drive>()> g_lister;

QList<Drive> systemDrives() {
    static const QStringList skipped = {
        "tmpfs",   "devtmpfs", "proc",     "sysfs",   "squashfs",  "overlay",    "cgroup",
        "cgroup2", "devpts",   "mqueue",   "tracefs", "debugfs",   "securityfs", "pstore",
        "autofs",  "bpf",      "configfs", "fusectl", "hugetlbfs", "ramfs",      "nsfs"};
    QList<Drive> out;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady() || v.isReadOnly()) continue;
        if (skipped.contains(QString::fromLatin1(v.fileSystemType()))) continue;
        // A volume mounted read-write can still have a root folder this account may not write to.
        if (!QFileInfo(v.rootPath()).isWritable()) continue;
        // displayName falls back to the root path for a volume without a name; the label then
        // stays empty, so driveCaption shows "/media/usb" and not "/media/usb [/media/usb]".
        out.append({v.rootPath(), v.displayName() == v.rootPath() ? QString() : v.displayName()});
    }
    return out;
}
}  // namespace

QList<Drive> mountedDrives() { return g_lister ? g_lister() : systemDrives(); }

QList<Drive> backupCandidates(const QList<Drive>& drives, const QStringList& systemRoots) {
    static const QStringList systemAreas = {"/boot", "/efi", "/usr",  "/var",     "/opt",
                                            "/srv",  "/tmp", "/snap", "/run/user"};
    QStringList own;
    for (const QString& r : systemRoots) own << QDir::cleanPath(r);
    QList<Drive> out;
    for (const Drive& d : drives) {
        const QString root = QDir::cleanPath(d.root);
        if (own.contains(root)) continue;
        bool system = false;
        // The added slash keeps the match to whole folder names: "/var/data" is a system area,
        // "/variety" is not.
        for (const QString& area : systemAreas)
            system = system || root == area || root.startsWith(area + QLatin1Char('/'));
        if (!system) out.append(d);
    }
    return out;
}

QList<Drive> backupDrives(const QString& dataFolder) {
    const QStringList own{QStorageInfo::root().rootPath(), QStorageInfo(dataFolder).rootPath()};
    return backupCandidates(mountedDrives(), own);
}

QString driveCaption(const Drive& d) {
    return d.label.isEmpty() ? d.root : d.root + QStringLiteral(" [") + d.label + QLatin1Char(']');
}

bool isDrivePresent(const QString& root) {
    if (root.isEmpty() || !QDir::isAbsolutePath(root)) return false;
    const QString clean = QDir::cleanPath(root);
    for (const Drive& d : mountedDrives())
        if (QDir::cleanPath(d.root) == clean) return true;
    return false;
}

QString driveOf(const QString& path) {
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString best;
    for (const Drive& d : mountedDrives()) {
        const QString r = QDir::cleanPath(d.root);
        // "/" already ends in a slash; a second one would give "//", which no cleaned path here
        // starts with.
        const bool holds = clean == r || clean.startsWith(r.endsWith('/') ? r : r + '/');
        // Both "/" and "/media/usb" hold "/media/usb/a.jpg"; the longer root, 10 characters
        // against 1, wins in whatever order they are listed.
        if (holds && r.size() > best.size()) best = r;
    }
    return best;
}

std::function<QList<Drive>()> setDriveLister(std::function<QList<Drive>()> lister) {
    return std::exchange(g_lister, std::move(lister));
}
