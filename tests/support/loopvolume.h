#pragma once
// A small file system of its own, mounted from a file over a folder: a stick of a given size
// or a disk of the shop's own. Mounting needs root; elsewhere the volume says why it is not.
#include <QString>
#include <QTemporaryDir>

class LoopVolume {
public:
    // An ext4 file system of that many MiB mounted at mountPoint (an empty folder).
    LoopVolume(const QString& mountPoint, int mebibytes);
    ~LoopVolume();
    LoopVolume(const LoopVolume&) = delete;
    LoopVolume& operator=(const LoopVolume&) = delete;
    bool mounted() const { return m_mounted; }
    // Why it is not mounted, for a test's skip.
    QString why() const { return m_why; }
    // Unmounts now (a disk that is not there); false when it stays.
    bool unmount();

private:
    QTemporaryDir m_image;
    QString m_point;
    QString m_why;
    bool m_mounted = false;
};

// The bytes free on the file system of a path, for this account.
qint64 freeBytes(const QString& path);
// Fills the file system of folder with one file there until bytes stay free.
bool leaveFree(const QString& folder, qint64 bytes);
