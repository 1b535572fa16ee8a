#pragma once
// The machine's "drives": its mounted, ready, writable volumes, each named by
// its root path. No widget header.
#include <QString>
#include <QStringList>

#include <functional>

struct Drive {
    QString root;   // "/", "/media/usb"
    QString label;  // the volume's name, may be empty
};

QList<Drive> mountedDrives();
// The drives a backup may go to: removable or external volumes, never the volume
// the system runs from nor the one holding the shop's data folder.
QList<Drive> backupDrives(const QString& dataFolder);
// The rule of backupDrives: drives other than the given system mount points and
// the system's own areas (/boot, /usr, /var ...).
QList<Drive> backupCandidates(const QList<Drive>& drives, const QStringList& systemRoots);
// "rootPath [label]" as the lists show a drive.
QString driveCaption(const Drive& drive);
// Whether a stored drive is an absolute root path of a mounted, writable volume.
bool isDrivePresent(const QString& root);
// The drive a path lies on (the longest mounted root that holds it); empty when none.
QString driveOf(const QString& path);

// Tests name their own volumes; nullptr puts back the machine's.
// Answers the one it replaces, so a stand-in can put it back.
std::function<QList<Drive>()> setDriveLister(std::function<QList<Drive>()> lister);
