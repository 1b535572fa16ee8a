#pragma once
// Where the shop's data lives, and setting up a new shop. The data folder holds
// the two databases, the settings file, the photo folders and the lock; the
// program and its shipped databases live wherever they were built or installed,
// so a rebuild never touches the shop's data. No widget header.
#include <QString>
#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

// The folder named by --data DIR (or --data=DIR), else by LUMISALO_HOME, else
// ~/Lumisalo. arguments are the program's, without its own name.
QString chooseDataFolder(const QStringList& arguments, const QString& lumisaloHome,
                         const QString& userHome);

// The shipped Lumisalo.mdb and Zip.mdb that a new shop starts from.
QString shippedFolder();

struct NewShopResult {
    bool made = false;  // the folder did not exist and now holds the shipped databases
    QString failure;    // why it could not be set up; empty when it went well
};
// Sets up a new shop once: when the folder does not exist, makes it and copies the
// shipped databases in. A folder that exists is never touched, even when its
// database is missing (the program then says so).
NewShopResult setUpNewShop(const QString& folder, const QString& shipped);

// The lock that keeps a second copy from starting on the same data folder: Lumisalo.lock,
// held by the kernel (flock) for as long as this copy runs, and a lock on the folder itself.
// A copy that was killed, or lost its power, holds nothing any more, so the next start takes
// the file over whatever it holds (nothing, bytes that name no one, a process gone, another
// machine's); only a copy that runs keeps others out. Another account's file, which cannot be
// opened, is replaced only when the kernel shows no lock on it or on the folder. The file
// names its holder (pid, program, host) for a person who looks; it is never written through a
// link or a second name.
class FolderLock {
public:
    enum class Outcome {
        Taken,
        HeldByAnother,  // a copy runs
        CannotWrite,    // the folder is missing or read-only
        NotAFile,       // a folder, a link, a hard link or no file stands at the name
        HolderUnknown   // another account's lock that nothing can tell held or not
    };
    FolderLock() = default;
    ~FolderLock() { release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    Outcome take(const QString& path);
    // Removes the file and lets go.
    void release();
    // Why take refused, for the start-up's message (empty for CannotWrite, which the
    // start-up words itself).
    QString refusal() const { return m_refusal; }

private:
    Outcome refuse(Outcome outcome, const QString& text);
    Outcome heldByAnother(unsigned owner, qint64 pid);
    int m_fd = -1;
    int m_folderFd = -1;
    QString m_path;
    QString m_refusal;
};

// What stands at a path as the messages name it, from its lstat mode: "ほかの場所へのリンク",
// "フォルダ", "名前付きパイプ", "ソケット", "デバイス" or "ファイル".
QString entryKindName(unsigned mode);
// A size as the messages give it: "約 12 MB", below 10 MB to a tenth; a size needed rounded
// up, one free down.
QString sizeInMegabytes(qint64 bytes, bool roundedUp);

// The process that holds a lock on the file (device major:minor, inode) in the kernel's
// table (/proc/locks): its pid (0 when the table shows none of this namespace), nothing when
// no lock is on the file.
std::optional<qint64> kernelLockHolder(const QByteArray& table, unsigned devMajor,
                                       unsigned devMinor, quint64 inode);

// Whether a lock's text ("pid\nprogram\nhost\n") shows its holder alive: a process that
// runs on this host. Used only where the file system keeps no kernel locks.
bool lockHolderShownAlive(const QByteArray& text, const QString& thisHost);

// What the program keeps in its data folder and others can still read or write.
struct OpenEntry {
    QString path;
    QString kind;  // "フォルダ", "データベース", "ファイル"
    unsigned owner = 0;
    unsigned mode = 0;  // the permission bits
};

// A shop's folder brought from elsewhere (a copy, an archive unpacked under another umask) is
// made the account's alone at start-up, touching only what the program keeps there: the
// folder, its databases, settings file, lock, journals and the copy before an upgrade, and its
// folders (work, KarutePicture, SendBk, UserPicture) lose the group's and others' access, the
// owner's staying as it is (see keepToOwner); a folder of the program's that was open has its
// files closed too, on the start that closes it. The user's other files, and links, are left as
// they are. A start on a private folder stats some twenty names, whatever the photos. Answers what
// stays open to others because its mode cannot be changed (another account's, or a file system
// without permissions): nothing when the folder itself is closed, as nobody else reaches inside it.
QList<OpenEntry> makeDataFolderPrivate(const QString& folder);
// The start-up's question when the folder stays open: what is open, why, the command that
// closes it, and whether to start all the same. account is the user's own login name.
QString dataFolderOpenText(const QList<OpenEntry>& open, unsigned uid, const QString& account);

// A shop whose Zip.mdb holds no postal codes (earlier versions shipped it empty)
// gets the shipped directory, copied safely over it; a directory with codes, a
// missing one or one that cannot be read is left alone. Answers why the copy
// failed, empty when it went well or nothing was to be done.
QString fillEmptyZipDirectory(const QString& folder, const QString& shipped);
