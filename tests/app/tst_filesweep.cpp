// The exit's backup and compaction, the restore, and every save whose rows name photo
// files (the carte, the customer photo with a renumbering, the deletes of a carte, a
// visit and a customer), with a fault at each file step in turn: an I/O error, a full
// disk, or the program killed there. After each the database, the drive's copies, the
// photo folders and what is left behind are checked; after a kill, the next start
// (and the next backup) run first. By default each step gets one kind of
// fault, the kinds in turn; LUMISALO_FULL_SWEEP=1 (scripts/fault-sweep) gives every
// step every kind and runs the photo copies at their full size.
#include "app/backup.h"
#include "app/compaction.h"
#include "app/restore.h"
#include "app/datafolder.h"
#include "app/frmMain.h"
#include "app/frmRestore.h"
#include "app/oldshop.h"
#include "app/schemaupgrade.h"
#include "app/inifile.h"
#include "app/startup.h"
#include "common/cp932.h"
#include "common/exportfile.h"
#include "common/filejournal.h"
#include "common/frmFolderSelect.h"
#include "customers/usercascade.h"
#include "customers/userrecord.h"
#include "common/globals.h"
#include "common/longwork.h"
#include "common/messages.h"
#include "common/services.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "platform/filecopy.h"
#include "reception/board.h"
#include "reception/cartestore.h"
#include "settings/contracts.h"
#include "settings/csvexport.h"
#include "settings/frmMasterOut.h"
#include "support/builders.h"
#include "support/loopvolume.h"
#include "support/testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <functional>
#include <optional>
#include <utility>

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

namespace {

enum class Fault { Io, Full, Kill };

bool fullSweep() { return qEnvironmentVariableIntValue("LUMISALO_FULL_SWEEP") != 0; }

const char* nameOf(Fault f) {
    switch (f) {
    case Fault::Io: return "I/O error";
    case Fault::Full: return "disk full";
    default: return "kill";
    }
}

// Fails the nth file step from now with the fault and counts the steps.
// The steps are counted across threads: some copies run beside a progress window.
struct FaultAt {
    FaultAt(int n, Fault fault) {
        setFileFaults([this, n, fault](FileStep, const QString& path) -> int {
            if (++seen != n) return 0;
            firedOn = path;
            fired = true;
            if (fault == Fault::Kill) simulateKill();
            return fault == Fault::Io ? EIO : ENOSPC;
        });
    }
    ~FaultAt() { setFileFaults(nullptr); }
    std::atomic<int> seen = 0;
    std::atomic<bool> fired = false;
    QString firedOn;  // the path of the step that failed, once fired
};

// Runs attempt with the 1st, 2nd, ... step failing until an attempt reaches no fault
// (attempt sets fired when its fault was reached). Answers the number of steps.
int sweep(const std::function<void(int n, Fault fault, bool& fired)>& attempt) {
    const Fault kinds[] = {Fault::Io, Fault::Full, Fault::Kill};
    for (int n = 1; n < 1000; ++n) {
        bool reached = false;
        for (int k = 0; k < 3; ++k) {
            if (!fullSweep() && k != n % 3) continue;
            bool fired = false;
            attempt(n, kinds[k], fired);
            if (QTest::currentTestFailed()) return 0;
            reached = reached || fired;
        }
        if (!reached) return n - 1;
    }
    return 0;
}

// Answers every box as the shop would go on: yes to the questions, Cancel to a retry.
struct Answers : ScriptedMessages {
    int show(const Message& m) override {
        ScriptedMessages::show(m);
        switch (m.style & 0xF) {
        case vbYesNo: return vbYes;
        case vbRetryCancel: return vbCancel;
        default: return vbOK;
        }
    }
};

QString mailTitle(const QString& db) {
    return Connection(db).scalar("SELECT Mail_Title FROM TblMail").toString();
}

QString iniName(const QString& ini) { return mfunGetIni("AppTitle", "Name", ini); }

void setMail(const QString& title) {
    gcnDB->exec("DELETE FROM TblMail");
    gcnDB->exec("INSERT INTO TblMail (Mail_ID, Mail_Title) VALUES (1, ?)", {title});
}

QByteArray iniOf(const char* name) { return QByteArray("[AppTitle]\r\nName=") + name + "\r\n"; }

// The entries of a folder that are not among the names given.
QStringList besides(const QString& folder, const QStringList& names) {
    QStringList out;
    for (const QString& e : folderEntries(folder))
        if (!names.contains(e)) out << e;
    return out;
}

const QStringList kStartedFolder{"KarutePicture", "Lumisalo.ini", "Lumisalo.lock", "Lumisalo.mdb",
                                 "SendBk",        "UserPicture",  "work"};

// A shop whose drive holds an older backup, made on 2026/12/1: the database and settings
// "old", a carte photo and a customer photo; the shop's are new, with one more carte photo.
struct BackupShop {
    TestFolder folder;
    BackupDrive drive;
    QByteArray oldDb;
    QString before;
    bool customersOnDrive = true;  // false: the drive has no customer photos yet
    explicit BackupShop(bool customers = true) : customersOnDrive(customers) {
        setMail("old");
        oldDb = readFile(folder.file("Lumisalo.mdb"));
        writeFile(drive.file("Lumisalo.mdb"), oldDb);
        QFile made(drive.file("Lumisalo.mdb"));
        if (made.open(QIODevice::ReadWrite))
            made.setFileTime(QDateTime(QDate(2026, 12, 1), QTime(18, 0)),
                             QFileDevice::FileModificationTime);
        writeFile(drive.file("Lumisalo.ini"), iniOf("old"));
        writeFile(drive.file("KarutePicture/1_1.jpg"), "old one");
        if (customersOnDrive) writeFile(drive.file("UserPicture/15.jpg"), "old customer");
        // A photo the shop has since removed, and one it keeps as the drive has it.
        writeFile(drive.file("KarutePicture/0_1.jpg"), "gone since");
        QStringList keptAt{folder.file("UserPicture/17.jpg")};
        if (customersOnDrive) keptAt << drive.file("UserPicture/17.jpg");
        for (const QString& kept : keptAt) {
            writeFile(kept, "kept customer");
            QFile f(kept);
            if (f.open(QIODevice::ReadWrite))
                f.setFileTime(QDateTime(QDate(2026, 12, 1), QTime(17, 0)),
                              QFileDevice::FileModificationTime);
        }
        setMail("new");
        before = databaseDump(*gcnDB);
        writeFile(folder.file("Lumisalo.ini"), iniOf("new"));
        writeFile(folder.file("KarutePicture/1_1.jpg"), "new one");
        writeFile(folder.file("KarutePicture/2_1.jpg"), "new two");
        writeFile(folder.file("UserPicture/15.jpg"), "new customer");
    }
    // The drive as a restore reads it (a journal of its renames finished first): "old" or
    // "new" when it holds one backup whole, else what it holds.
    QString driveHolds() const {
        if (QFile::exists(drive.file(".Lumisalo.backup"))) (void)finishBackupOnDrive(drive.path());
        // The database by its rows: a start, or the compaction, rewrite its bytes.
        const QString db = QFile::exists(drive.file("Lumisalo.mdb"))
                               ? Connection(drive.file("Lumisalo.mdb"), Connection::Mode::ReadOnly)
                                     .scalar("SELECT Mail_Title FROM TblMail")
                                     .toString()
                               : QString("missing");
        // Its hidden names (a backup's staged copies) are not read.
        const QString photos =
            (QStringList{readFile(drive.file("Lumisalo.ini")).mid(17).trimmed()} +
             QDir(drive.file("KarutePicture")).entryList(QDir::Files, QDir::Name) +
             QDir(drive.file("UserPicture")).entryList(QDir::Files, QDir::Name))
                .join(' ') +
            " " + readFile(drive.file("KarutePicture/1_1.jpg")) + "," +
            readFile(drive.file("UserPicture/15.jpg"));
        const QString set = db + " " + photos;
        if (set == (customersOnDrive ? "old old 0_1.jpg 1_1.jpg 15.jpg 17.jpg old one,old customer"
                                     : "old old 0_1.jpg 1_1.jpg old one,<missing>"))
            return "old";
        if (set == "new new 1_1.jpg 2_1.jpg 15.jpg 17.jpg new one,new customer") return "new";
        return set;
    }
    void checkDrive(const QByteArray& where) const {
        const QString holds = driveHolds();
        QVERIFY2(holds == "old" || holds == "new", where + ": the drive holds " + holds.toUtf8());
    }
    void checkNothingLeftOnTheDrive(const QByteArray& where) const {
        QVERIFY2(
            besides(drive.path(), {"KarutePicture", "Lumisalo.ini", "Lumisalo.mdb", "UserPicture"})
                .isEmpty(),
            where + ": " + besides(drive.path(), {}).join(' ').toUtf8());
        QVERIFY2(besides(drive.file("KarutePicture"), {"0_1.jpg", "1_1.jpg", "2_1.jpg"}).isEmpty(),
                 where + ": " + besides(drive.file("KarutePicture"), {}).join(' ').toUtf8());
        QVERIFY2(besides(drive.file("UserPicture"), {"15.jpg", "17.jpg"}).isEmpty(),
                 where + ": " + besides(drive.file("UserPicture"), {}).join(' ').toUtf8());
    }
    void checkDatabase(const QByteArray& where) const {
        Connection db(folder.file("Lumisalo.mdb"));
        QVERIFY2(db.scalar("PRAGMA quick_check").toString() == "ok", where + ": damaged");
        QVERIFY2(databaseDump(db) == before, where + ": the data changed");
    }
};

// A shop about to restore: "now" in the folder, "backed up" on the drive. linked names the
// photo folder the shop keeps elsewhere, through a link in the data folder (none when empty).
struct RestoreShop {
    TestFolder folder;
    BackupDrive drive;
    QTemporaryDir elsewhere;
    QString linked;
    QString disk;  // the root of a disk of its own the linked folder names, emptied first
    explicit RestoreShop(const QString& linkedFolder = QString(), const QString& diskRoot = {})
        : linked(linkedFolder), disk(diskRoot) {
        setMail("backed up");
        writeFile(drive.file("Lumisalo.mdb"), readFile(folder.file("Lumisalo.mdb")));
        writeFile(drive.file("Lumisalo.ini"), iniOf("backed up"));
        writeFile(drive.file("KarutePicture/1_1.jpg"), "backed-up photo");
        writeFile(drive.file("UserPicture/15.jpg"), "backed-up customer");
        setMail("now");
        writeFile(folder.file("Lumisalo.ini"), iniOf("now"));
        writeFile(folder.file("KarutePicture/2_1.jpg"), "current photo");
        writeFile(folder.file("UserPicture/16.jpg"), "current customer");
        if (!disk.isEmpty()) {
            for (const QString& name : folderEntries(disk))
                QVERIFY(QFileInfo(QDir(disk).filePath(name)).isDir()
                            ? QDir(QDir(disk).filePath(name)).removeRecursively()
                            : QFile::remove(QDir(disk).filePath(name)));
            for (const QString& name : folderEntries(folder.file(linked)))
                QVERIFY(QFile::rename(QDir(folder.file(linked)).filePath(name),
                                      QDir(disk).filePath(name)));
            QVERIFY(QDir(folder.file(linked)).removeRecursively());
            QFile::link(disk, folder.file(linked));
        } else if (!linked.isEmpty()) {
            QDir().rename(folder.file(linked), elsewhere.filePath("photos"));
            QFile::link(elsewhere.filePath("photos"), folder.file(linked));
        }
    }
    // The linked folder still a link, and nothing beside the folder it names.
    void checkElsewhere(const QByteArray& where) const {
        if (linked.isEmpty()) return;
        QVERIFY2(QFileInfo(folder.file(linked)).isSymLink(), where + ": the link is gone");
        const QString beside = disk.isEmpty() ? elsewhere.path() : QFileInfo(disk).absolutePath();
        QVERIFY2(folderEntries(beside) == QStringList{"photos"},
                 where + ": beside the photos " + folderEntries(beside).join(' ').toUtf8());
    }
    QString dbTitle() const { return mailTitle(folder.file("Lumisalo.mdb")); }
    QString iniTitle() const { return iniName(folder.file("Lumisalo.ini")); }
    // The database, the settings and both photo folders are all the backup's or all the shop's.
    bool restored(const QByteArray& where) const {
        const bool back = dbTitle() == "backed up";
        const QString photos = folderEntries(folder.file("KarutePicture")).join(' ') + " / " +
                               folderEntries(folder.file("UserPicture")).join(' ');
        [&] {
            QVERIFY2(iniTitle() == dbTitle(),
                     where + ": " + (dbTitle() + " / " + iniTitle()).toUtf8());
            QVERIFY2(photos == (back ? "1_1.jpg / 15.jpg" : "2_1.jpg / 16.jpg"),
                     where + ": " + dbTitle().toUtf8() + " with photos " + photos.toUtf8());
        }();
        return back;
    }
    // After the next start: one whole set, told finished or put back as it is, nothing of
    // ours left. told is what the start said of the restore.
    void checkStarted(const QByteArray& where, QString* told = nullptr) {
        ScriptedMessages quiet;
        EndRecorder end;
        frmMain menu;
        QVERIFY2(startUp(menu), where + ": the next start failed");
        gcnDB.reset();
        if (told) *told = quiet.texts().join('|');
        (void)restored(where);
        checkElsewhere(where);
        // A photo folder on a disk of its own is noted as such.
        QVERIFY2(folderEntries(folder.path()) ==
                     (disk.isEmpty() ? QStringList() : QStringList{".Lumisalo.disks"}) +
                         kStartedFolder,
                 where + ": left " + folderEntries(folder.path()).join(' ').toUtf8());
    }
};

void pressExit() {
    auto* menu = new frmMain;
    menu->mprcShowMenu(1);
    menu->showModeless();
    QTest::keyClick(menu, Qt::Key_Escape);
}

void pressRestore() {
    auto* s = new frmRestore;
    s->showModeless();
    QTest::keyClick(s, Qt::Key_F1);
}

// The restore from the screen with a fault at its nth file step, then the next start: one
// whole set (the shop's or the backup's), told as it is. disk: the linked folder names the
// root of a disk of its own, filled in place.
void restoreWithFaultAt(int n, Fault fault, bool& fired, const QString& linked,
                        const QString& disk = {}) {
    const QByteArray where = QByteArray::number(n) + " " + nameOf(fault) + " " + linked.toUtf8() +
                             (disk.isEmpty() ? "" : " on a disk of its own");
    RestoreShop shop(linked, disk);
    Answers msgs;
    EndRecorder end;
    bool pending = false;
    if (fault == Fault::Kill) {
        gcnDB.reset();
        FaultAt at(n, fault);
        try {
            // As the screen runs it: each copy beside the progress window.
            LongWork work(QStringLiteral("バックアップから復元しています．．．"));
            restoreFromDrive(shop.drive.path(), shop.folder.path(),
                             [&](int done, const QString& what, const std::function<void()>& copy) {
                                 work.progress(done, 3, what);
                                 work.beside(copy);
                             });
        } catch (const SimulatedKill&) {
        }
        fired = at.fired;
        if (!fired) return;
        const bool begun = QFileInfo::exists(shop.folder.file(".Lumisalo.restoring")) ||
                           QFileInfo::exists(shop.folder.file(".Lumisalo.restore"));
        QString told;
        shop.checkStarted(where, &told);
        // The start says which: finished, or put back when one was begun.
        if (shop.restored(where))
            QVERIFY2(told.contains("バックアップからの復元を完了しました"),
                     where + ": " + told.toUtf8());
        else
            QVERIFY2(told.contains("データを復旧の前に戻しました") == begun,
                     where + ": " + told.toUtf8());
        return;
    }
    {
        FaultAt at(n, fault);
        pressRestore();
        fired = at.fired;
    }
    QVERIFY2(end.count == 1, where);
    // What the boxes said is what happened.
    const QString told = msgs.texts().join('|');
    pending = told.contains("次回の起動時に完了します");
    if (!pending) {
        const bool back = shop.restored(where);
        QVERIFY2(back == told.contains("バックアップから復元が終了しました") &&
                     back != told.contains("バックアップから復元に失敗しました"),
                 where + ": told " + told.toUtf8());
    }
    QString next;
    shop.checkStarted(where, &next);
    if (pending)
        QVERIFY2(shop.dbTitle() == "backed up" &&
                     next.contains("バックアップからの復元を完了しました"),
                 where + ": not finished, " + shop.dbTitle().toUtf8() + ", told " + next.toUtf8());
}

// The exit's file work in its order, without the questions (a kill cannot pass
// through the screens' event handlers).
void backUpAndCompact(const QString& drive, const QString& folder) {
    Compaction compaction(folder);
    {
        DriveBackup backup(drive, folder);
        auto stageAll = [&](const QString& photos) {
            for (const FileResult& r :
                 backup.stagePhotos(photos, plainFiles(QDir(folder).filePath(photos))))
                if (!r.ok()) return false;
            return true;
        };
        if (backup.stageDatabaseAndSettings().ok() && stageAll("UserPicture") &&
            stageAll("KarutePicture"))
            (void)backup.putInPlace();
    }
    compaction.finish();
}

const QDateTime kNow(QDate(2026, 12, 15), QTime(10, 0));

// Every entry of a photo folder, hidden ones too, with its bytes.
QString photoFolder(const QString& name) {
    QStringList out;
    const QString folder = programPath(name);
    for (const QString& e : folderEntries(folder))
        out << e + "=" + readFile(QDir(folder).filePath(e));
    return out.join(' ');
}

// What the rows of sale 12 and customers 15 and 16 name, and the photo folders.
QString photoState() {
    QStringList out;
    const Recordset sale = gcnDB->query("SELECT COUNT(*) FROM TblUriage WHERE Uriage_ID = 12");
    out << "sale " + sale.value(0, 0).toString();
    const Recordset carte = gcnDB->query(
        "SELECT Karute_Naiyou, Karute_picture1, Karute_picture2, Karute_picture3 FROM TblKarute "
        "WHERE Karute_UriageID = 12");
    QStringList c;
    for (int i = 0; i < carte.recordCount(); ++i)
        for (int k = 0; k < 4; ++k)
            c << (carte.value(i, k).isNull() ? QString("-") : carte.value(i, k).toString());
    out << "carte " + c.join('|');
    const Recordset users =
        gcnDB->query("SELECT User_ID, User_Picture FROM TblUser WHERE User_ID IN (15, 16)");
    for (int i = 0; i < users.recordCount(); ++i)
        out << "user " + users.value(i, 0).toString() + " " + users.value(i, 1).toString();
    out << "cartes: " + photoFolder("KarutePicture");
    out << "users: " + photoFolder("UserPicture");
    return out.join("; ");
}

// A shop with a carte of sale 12 (two photos) and customer 15 with a photo.
void photoShop() {
    addSale({.id = 12, .user = 15, .rezi = std::nullopt});
    gcnDB->exec("INSERT INTO TblKarute (Karute_UriageID, Karute_User, Karute_Naiyou, "
                "Karute_picture1, Karute_picture2, Karute_Muki1, Karute_Muki2) "
                "VALUES (12, 15, 'old', 'jpg', 'bmp', 1, 1)");
    writeFile(programPath("KarutePicture/12_1.jpg"), "old1");
    writeFile(programPath("KarutePicture/12_2.bmp"), "old2");
    addCustomer({.id = 15});
    gcnDB->exec("UPDATE TblUser SET User_Picture = '.jpg', User_Muki = 1 WHERE User_ID = 15");
    writeFile(programPath("UserPicture/15.jpg"), "old");
    QDir().mkpath(programPath("work"));
    QDir().mkpath(programPath("SendBk"));
}

// The customer as the screen holds it after a load, saved under a number with a
// new photo of an extension.
UserForm customerWithNewPhoto(const QString& number, const QString& ext) {
    UserForm f = loadUser(*gcnDB, 1, 15, kNow.date())->form;
    f.id = number;
    f.picExt = ext;
    writeFile(programPath("work/User" + ext), "new");
    return f;
}

// A save of photos: what it does, and its state before and after.
struct PhotoSave {
    std::function<FileResult()> run;
    QString before, after;
};

PhotoSave photoSave(const QString& name) {
    const QString sale = "sale 1; carte old|jpg|bmp|-; ";
    const QString customer = "user 15 .jpg; cartes: 12_1.jpg=old1 12_2.bmp=old2; users: 15.jpg=old";
    if (name == "carte") {
        writeFile(programPath("work/1.jpg"), "new1");
        writeFile(programPath("work/3.png"), "new3");
        CarteSave save{.sale = 12, .shop = 1, .fromBoard = false, .text = "new", .photos = {}};
        save.photos[0] = {programPath("work/1.jpg"), "1", QString()};
        save.photos[2] = {programPath("work/3.png"), "2", QString()};
        return {[save] { return saveCarte(*gcnDB, save); }, sale + customer,
                "sale 1; carte new|jpg|-|png; user 15 .jpg; cartes: 12_1.jpg=new1 12_3.png=new3; "
                "users: 15.jpg=old"};
    }
    if (name == "carte delete")
        return {[] { return deleteCarte(*gcnDB, 12, false); }, sale + customer,
                "sale 1; carte ; user 15 .jpg; cartes: ; users: 15.jpg=old"};
    if (name == "visit delete")
        return {[] { return deleteVisit(*gcnDB, 1, 12, kNow); }, sale + customer,
                "sale 0; carte ; user 15 .jpg; cartes: ; users: 15.jpg=old"};
    const QString cartes = "cartes: 12_1.jpg=old1 12_2.bmp=old2; ";
    if (name == "customer photo") {
        const UserForm f = customerWithNewPhoto("15", ".bmp");
        return {[f] { return saveUserAndPhoto(*gcnDB, 1, f, kNow, false); }, sale + customer,
                sale + "user 15 .bmp; " + cartes + "users: 15.bmp=new"};
    }
    if (name == "renumbering") {
        const UserForm f = customerWithNewPhoto("16", ".jpg");
        return {[f] { return saveUserAndPhoto(*gcnDB, 1, f, kNow, false); }, sale + customer,
                sale + "user 16 .jpg; " + cartes + "users: 16.jpg=new"};
    }
    return {[] { return deleteUser(*gcnDB, 1, 15, kNow); }, sale + customer,
            sale + cartes + "users: "};
}

// After an upgrade cut short or done, and after the next start: the file the old one or
// today's, never between; the copy beside it, when there is one, the old file whole; the
// next start brings it up to today and leaves nothing of ours behind.
bool startAgain();
void checkUpgradeAndTheNextStart(const oldshop::OldShop& shop, bool fired, bool killed,
                                 const UpgradeResult& r, const QByteArray& where) {
    const QByteArray state = oldshop::stateOf(shop.db(), shop.oldBytes, shop.today);
    QVERIFY2(state == "old" || state == "upgraded", where + ": " + state);
    if (fired && !killed) QVERIFY2(!r.ok && state == "old", where + ": told " + r.reason.toUtf8());
    if (!fired) QVERIFY2(r.ok && state == "upgraded", where + ": not upgraded, " + state);
    const QByteArray copy = readFile(beforeUpgradeCopy(shop.db()));
    QVERIFY2(copy == "<missing>" || copy == shop.oldBytes, where + ": the copy is not whole");
    if (fired && !killed) {
        // Told in the shop's words (SQLite's after them), the room when it was the room, and
        // no copy left to take the room of the next try.
        const QString told = upgradeFailedText(shop.db(), r).split("\r\n").value(1);
        QVERIFY2(!told.isEmpty() && told[0].unicode() > 0x7f, where + ": told " + told.toUtf8());
        QVERIFY2(upgradeFailedText(shop.db(), r).contains("の空きが要ります") == r.full,
                 where + ": the room");
        QVERIFY2(copy == "<missing>", where + ": the copy stays");
    }
    QVERIFY2(startAgain(), where + ": the next start failed");
    gcnDB.reset();
    releaseInstanceLock();
    QVERIFY2(oldshop::stateOf(shop.db(), shop.oldBytes, shop.today) == "upgraded",
             where + ": the next start did not upgrade");
    QVERIFY2(readFile(beforeUpgradeCopy(shop.db())) == shop.oldBytes, where + ": no copy");
    const QStringList hidden =
        folderEntries(shop.folder.path()).filter(QRegularExpression("^\\.|journal"));
    QVERIFY2(hidden.isEmpty(), where + ": left " + hidden.join(' ').toUtf8());
}

// The next start, as the program makes it.
bool startAgain() {
    ScriptedMessages quiet;
    EndRecorder end;
    gcnDB.reset();
    releaseInstanceLock();
    frmMain menu;
    return startUp(menu);
}

// A shop with one item of class 1, one customer and one sale today, and the sales
// file's columns chosen.
void exportShop() {
    addItem({.did = 1, .tid = 1, .sid = 1, .name = "カット", .price = 4000, .tax = 400});
    addCustomer({.id = 15});
    addSale({.id = 12, .date = kNow, .user = 15});
    storeUriageCsvChoice(*gcnDB, {"売上番号", "会員番号", "来店日時"});
}

// The settings' export of one item into a folder as the shop runs it on the master
// export screen: the folder chosen, the sales screen confirmed (and left with ESC when
// it stays open after a failure). The boxes are answered by the caller.
void runSettingsExport(int item, const QString& folder) {
    const auto previous = setModalHandler([folder](Screen* s) {
        if (auto* chooser = qobject_cast<frmFolderSelect*>(s)) {
            chooser->openFolder(folder);
            QTest::keyClick(s, Qt::Key_F1);
        } else if (s->objectName() == frmUriageCsvContract::screen) {
            QTest::keyClick(s, Qt::Key_F1);
            if (!s->isUnloaded()) QTest::keyClick(s, Qt::Key_Escape);
        }
    });
    auto* s = new frmMasterOut;
    s->showModeless();
    click(s, "lblKoumoku", item);
    QTest::keyClick(s, Qt::Key_F1);
    QTest::keyClick(s, Qt::Key_Escape);
    setModalHandler(previous);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// While it lives, the test's temporary folders (data folders, drives) are made in `dir`.
class TemporaryFoldersIn {
public:
    explicit TemporaryFoldersIn(const QString& dir) : m_before(qgetenv("TMPDIR")) {
        qputenv("TMPDIR", QFile::encodeName(dir));
    }
    ~TemporaryFoldersIn() {
        if (m_before.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_before);
    }
    TemporaryFoldersIn(const TemporaryFoldersIn&) = delete;
    TemporaryFoldersIn& operator=(const TemporaryFoldersIn&) = delete;

private:
    QByteArray m_before;
};

bool onMemoryFileSystem(const QString& dir) {
    struct statfs fs;
    return ::statfs(QFile::encodeName(dir).constData(), &fs) == 0 && fs.f_type == TMPFS_MAGIC;
}

}  // namespace

class FileSweepTest : public QObject {
    Q_OBJECT
    // The sweeps run every step thousands of times, each with its syncs: on a memory file
    // system a sync costs nothing, and every step is still counted and failed the same.
    // The photos' round trip below stays on the disk the shop's data lives on.
    QString m_diskTemp;
    std::optional<QTemporaryDir> m_memory;
    std::optional<TemporaryFoldersIn> m_inMemory;

private slots:
    void initTestCase() {
        m_diskTemp = QDir::tempPath();
        m_memory.emplace(QStringLiteral("/dev/shm/lumisalo-sweep-XXXXXX"));
        if (m_memory->isValid() && onMemoryFileSystem(m_memory->path()))
            m_inMemory.emplace(m_memory->path());
        else
            m_memory.reset();
    }
    void cleanupTestCase() {
        m_inMemory.reset();
        m_memory.reset();
    }
    // The sweeps run in parts side by side (inThisTestPart).
    void init() {
        static const QHash<QString, QString> partOf = {
            {"upgradeAtEveryStatement", "upgrade"},
            {"upgradeAtEveryFileStep", "upgrade"},
            {"backupAndCompactionAtEveryStep", "copies"},
            {"restoreAtEveryStep", "copies"},
            {"restoreIntoADiskOfItsOwnAtEveryStep", "copies"},
        };
        if (!inThisTestPart(*this, partOf)) QSKIP("another part's");
    }

    // ... onto a drive that holds the last backup, or one without its customer photos (that
    // folder written whole beside its place).
    void backupAndCompactionAtEveryStep_data() {
        QTest::addColumn<bool>("customers");
        QTest::newRow("the last backup on the drive") << true;
        QTest::newRow("no customer photos on the drive") << false;
    }
    void backupAndCompactionAtEveryStep() {
        QFETCH(bool, customers);
        const int steps = sweep([customers](int n, Fault fault, bool& fired) {
            const QByteArray where = QByteArray::number(n) + " " + nameOf(fault);
            BackupShop shop(customers);
            Answers msgs;
            EndRecorder end;
            if (fault == Fault::Kill) {
                gcnDB.reset();
                bool onTheDrive = false;  // killed while the drive was written
                {
                    FaultAt at(n, fault);
                    try {
                        backUpAndCompact(shop.drive.path(), shop.folder.path());
                    } catch (const SimulatedKill&) {
                    }
                    fired = at.fired;
                    onTheDrive = at.firedOn.startsWith(shop.drive.path());
                }
                shop.checkDrive(where);
                // A kill while the drive was written that left it without the whole new backup
                // is told by the next start, with the day of the one it holds; then the next
                // backup.
                const bool whole = shop.driveHolds() == "new";
                QString told;
                {
                    ScriptedMessages quiet;
                    EndRecorder again;
                    frmMain menu;
                    QVERIFY2(startUp(menu), where + ": the next start failed");
                    told = quiet.texts().join('|');
                }
                gcnDB.reset();
                releaseInstanceLock();
                // (Not whole, the drive holds the old one: checked above.)
                if (!whole && onTheDrive)
                    QVERIFY2(told.contains("前回のバックアップは途中で終わりました") &&
                                 told.contains("2026年12月1日"),
                             where + ": told " + told.toUtf8());
                shop.checkDatabase(where);
                backUpAndCompact(shop.drive.path(), shop.folder.path());
                QVERIFY2(shop.driveHolds() == "new",
                         where + ": no new backup, " + shop.driveHolds().toUtf8());
                // What the start makes.
                QVERIFY(QDir(shop.folder.file("SendBk")).removeRecursively());
                QVERIFY(QDir(shop.folder.file("work")).removeRecursively());
            } else {
                {
                    FaultAt at(n, fault);
                    pressExit();
                    fired = at.fired;
                }
                QVERIFY2(end.count == 1, where);
                if (msgs.texts().contains("バックアップの作成が終了しました。"))
                    QVERIFY2(shop.driveHolds() == "new",
                             where + ": told done, but the drive is not");
                shop.checkDrive(where);
            }
            shop.checkNothingLeftOnTheDrive(where);
            shop.checkDatabase(where);
            QVERIFY2(
                folderEntries(shop.folder.path()) ==
                    (QStringList{"KarutePicture", "Lumisalo.ini", "Lumisalo.mdb", "UserPicture"}),
                where + ": left " + folderEntries(shop.folder.path()).join(' ').toUtf8());
        });
        QVERIFY(steps > 20);
    }

    // ... with the shop's photo folders in the data folder, or one of them kept elsewhere
    // through a link, by turns.
    void restoreAtEveryStep() {
        const int steps = sweep([](int n, Fault fault, bool& fired) {
            restoreWithFaultAt(n, fault, fired,
                               QStringList{"", "KarutePicture", "UserPicture"}[(n / 3) % 3]);
        });
        QVERIFY(steps > 20);
    }
    // The same with the carte photos on a disk of their own, which the restore fills in place.
    void restoreIntoADiskOfItsOwnAtEveryStep() {
        QTemporaryDir mnt;
        const QString disk = QDir(mnt.path()).filePath("photos");
        QVERIFY(QDir().mkdir(disk));
        LoopVolume volume(disk, 8);
        if (!volume.mounted()) QSKIP(qPrintable("no disk of its own: " + volume.why()));
        const int steps = sweep([&disk](int n, Fault fault, bool& fired) {
            restoreWithFaultAt(n, fault, fired, "KarutePicture", disk);
        });
        QVERIFY(steps > 20);
    }

    void photoSavesAtEveryStep_data() {
        QTest::addColumn<QString>("save");
        for (const char* name : {"carte", "carte delete", "visit delete", "customer photo",
                                 "renumbering", "customer delete"})
            QTest::newRow(name) << QString(name);
    }
    // Rows and files agree after the next start whatever happened: the old ones or the
    // new ones, never a row naming a missing file or a photo under a number given up,
    // and nothing of ours left behind. What the save answered is what happened.
    void photoSavesAtEveryStep() {
        QFETCH(QString, save);
        const int steps = sweep([&save](int n, Fault fault, bool& fired) {
            const QByteArray where =
                save.toUtf8() + " " + QByteArray::number(n) + " " + nameOf(fault);
            TestFolder folder;
            photoShop();
            const PhotoSave op = photoSave(save);
            QCOMPARE(photoState(), op.before);
            enum { Refused, Done, Pending, Killed } outcome = Done;
            {
                FaultAt at(n, fault);
                try {
                    outcome = op.run().ok() ? Done : Pending;
                } catch (const DbError&) {
                    outcome = Refused;
                } catch (const SimulatedKill&) {
                    outcome = Killed;
                }
                fired = at.fired;
            }
            if (outcome == Done) QVERIFY2(photoState() == op.after, where + ": told done");
            if (outcome == Refused)
                QVERIFY2(photoState() == op.before, where + ": refused, " + photoState().toUtf8());
            QVERIFY2(startAgain(), where + ": the next start failed");
            const QString state = photoState();
            QVERIFY2(state == op.before || state == op.after, where + ": " + state.toUtf8());
            if (outcome == Done || outcome == Pending)
                QVERIFY2(state == op.after, where + ": the stored rows lost their files");
            const QStringList hidden =
                folderEntries(folder.path()).filter(QRegularExpression("^\\."));
            QVERIFY2(hidden.isEmpty(), where + ": left " + hidden.join(' ').toUtf8());
        });
        QVERIFY(steps > 3);
    }

    // The upgrade of a file of the first shipped schema with a fault at each step of its
    // copy beside the file.
    void upgradeAtEveryFileStep() {
        const int steps = sweep([](int n, Fault fault, bool& fired) {
            const QByteArray where = "upgrade " + QByteArray::number(n) + " " + nameOf(fault);
            oldshop::OldShop shop(oldshop::kSchemas[0]);
            UpgradeResult r;
            bool killed = false;
            {
                FaultAt at(n, fault);
                try {
                    r = upgradeDatabase(shop.db());
                } catch (const SimulatedKill&) {
                    killed = true;
                }
                fired = at.fired;
            }
            checkUpgradeAndTheNextStart(shop, fired, killed, r, where);
        });
        QVERIFY(steps > 4);
    }

    void settingsExportsAtEveryStep_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("file");
        QTest::newRow("分類１") << 2 << "分類１.csv";
        QTest::newRow("お客様マスタ") << 5 << "User.csv";
        QTest::newRow("売上データ") << 1 << "売上データ 2026年12月15日.csv";
    }
    // Each settings export over an old file, with a fault at each file step: the file
    // of its name is the old one or the whole new one, never a part of it; a failure is
    // told with its own number, only when the new file is not in place, and leaves
    // nothing of ours in the folder; what a kill left there goes at the next start.
    void settingsExportsAtEveryStep() {
        QFETCH(int, item);
        QFETCH(QString, file);
        setClock([] { return kNow; });
        QByteArray whole;  // the new file, as a run without a fault writes it
        auto run = [&](std::optional<std::pair<int, Fault>> fault, bool* fired, bool* killed) {
            QTemporaryDir out;
            const QString path = QDir(out.path()).filePath(file);
            writeFile(path, "old");
            writeFile(QDir(out.path()).filePath("メモ.txt"), "the user's");
            const QStringList before = folderEntries(out.path());
            Answers msgs;
            EndRecorder end;
            QString failedOn;
            if (fault) {
                FaultAt at(fault->first, fault->second);
                runSettingsExport(item, out.path());
                *fired = at.fired;
                *killed = fileStepsKilled();
                failedOn = at.firedOn;
            } else {
                runSettingsExport(item, out.path());
                whole = readFile(path);
            }
            const QByteArray where =
                file.toUtf8() + " " +
                (fault ? QByteArray::number(fault->first) + " " + nameOf(fault->second)
                       : QByteArray("without a fault"));
            const QByteArray now = readFile(path);
            QVERIFY2(now == "old" || now == whole, where + ": " + now.left(40));
            const QString told = msgs.texts().join('|');
            if (!*killed) {
                const bool failed = fault && now == "old";
                // A full disk is the one it is on: the data folder's holds the note.
                const QString expected =
                    !failed                      ? "処理が終了しました。"
                    : fault->second == Fault::Io ? "57   デバイス I/O エラーです。"
                    : failedOn != programFolder() && !failedOn.startsWith(programFolder() + '/')
                        ? "61   ディスクの空き容量が不足しています。"
                        : "61   データフォルダ（" + programFolder() +
                              "）のディスクの空き容量が不足しています。データフォルダのディスクに"
                              "空きを作ってください。";
                QVERIFY2(msgs.texts().last() == expected, where + ": told " + told.toUtf8());
                QVERIFY2(end.count == 0, where + ": the program ended");
                QVERIFY2(folderEntries(out.path()) == before,
                         where + ": left " + folderEntries(out.path()).join(' ').toUtf8());
            }
            QVERIFY2(startAgain(), where + ": the next start failed");
            QVERIFY2(folderEntries(out.path()) == before,
                     where + ": left " + folderEntries(out.path()).join(' ').toUtf8());
            QVERIFY2(readFile(path) == now, where + ": the next start changed the file");
            QVERIFY2(!QFile::exists(programPath(unfinishedExportsNote())), where + ": noted");
        };
        {
            TestFolder folder;
            exportShop();
            bool fired = false, killed = false;
            run(std::nullopt, &fired, &killed);
        }
        QVERIFY(whole.startsWith(toCp932(item == 1   ? "売上番号,"
                                         : item == 2 ? "分類コード,"
                                                     : "店舗,")));
        const int steps = sweep([&](int n, Fault fault, bool& fired) {
            TestFolder folder;
            exportShop();
            bool killed = false;
            run(std::pair{n, fault}, &fired, &killed);
        });
        setClock(nullptr);
        QVERIFY(steps > 8);
    }

    // ... and at each of its statements: an I/O error, a full disk, or the program killed.
    void upgradeAtEveryStatement() {
        int n = 1;
        for (bool reached = true; reached && !QTest::currentTestFailed(); ++n) {
            reached = false;
            for (const int rc : {10, 13, 0}) {
                if (!fullSweep() && rc != (n % 3 == 0 ? 0 : n % 3 == 1 ? 10 : 13)) continue;
                const QByteArray where = "upgrade statement " + QByteArray::number(n) + " " +
                                         (rc == 10   ? "I/O error"
                                          : rc == 13 ? "disk full"
                                                     : "kill");
                oldshop::OldShop shop(oldshop::kSchemas[0]);
                UpgradeResult r;
                bool killed = false, fired = false;
                {
                    StatementFaults faults;
                    if (rc)
                        faults.failAt(n, rc);
                    else
                        faults.killAt(n);
                    try {
                        r = upgradeDatabase(shop.db());
                    } catch (const SimulatedKill&) {
                        killed = true;
                    }
                    fired = faults.fired;
                }
                (void)setFileFaults(nullptr);  // forgets the kill
                reached = reached || fired;
                checkUpgradeAndTheNextStart(shop, fired, killed, r, where);
                if (QTest::currentTestFailed()) return;
            }
        }
        QVERIFY(n > 20);
    }

    // The exit's backup holds the customer photos, and the restore brings them back
    // in place of the ones taken since.
    void theCustomerPhotosGoToTheBackupAndComeBack() {
        TemporaryFoldersIn onTheDisk(m_diskTemp);
        TestFolder folder;
        BackupDrive drive;
        writeFile(folder.file("UserPicture/15.jpg"), "fifteen");
        Answers msgs;
        EndRecorder end;
        pressExit();
        QCOMPARE(readFile(drive.file("UserPicture/15.jpg")), QByteArray("fifteen"));
        QCOMPARE(msgs.texts().last(), QString("バックアップの作成が終了しました。"));

        gcnDB = std::make_unique<Connection>(folder.file("Lumisalo.mdb"));
        QFile::remove(folder.file("UserPicture/15.jpg"));
        writeFile(folder.file("UserPicture/16.jpg"), "taken since");
        writeFile(drive.file("KarutePicture/1_1.jpg"), "a carte photo");
        msgs.shown.clear();
        pressRestore();
        QCOMPARE(msgs.texts().mid(1),
                 (QStringList{"バックアップから復元が終了しました",
                              "ルミサロを終了します。再度立ち上げてください"}));
        QCOMPARE(folderEntries(folder.file("UserPicture")), QStringList{"15.jpg"});
        QCOMPARE(readFile(folder.file("UserPicture/15.jpg")), QByteArray("fifteen"));
    }

    // Whatever the umask, what the set-up, a start, the photo saves and a backup make
    // is the shop's account's alone: folders 0700, files 0600.
    void theShopsFilesAreItsAccountsAlone() {
        const mode_t umaskBefore = ::umask(0);
        QTemporaryDir top;
        const QString shipped = top.filePath("shipped"), shop = top.filePath("shop");
        QDir().mkpath(shipped);
        makeDatabase(shipped + "/Lumisalo.mdb");
        makeDatabase(shipped + "/Zip.mdb");
        QFile::setPermissions(shipped + "/Lumisalo.mdb", QFileDevice::Permissions(0x7777));
        QVERIFY(setUpNewShop(shop, shipped).made);
        setProgramFolder(shop);
        QVERIFY(startAgain());
        addSale({.id = 12, .user = 15, .rezi = std::nullopt});
        addCustomer({.id = 15});
        writeFile(top.filePath("a.jpg"), "a photo");
        CarteSave carte{.sale = 12, .shop = 1, .fromBoard = false, .text = "new", .photos = {}};
        carte.photos[0] = {top.filePath("a.jpg"), "1", QString()};
        QVERIFY(saveCarte(*gcnDB, carte).ok());
        QVERIFY(safeCopy(top.filePath("a.jpg"), programPath("work/User.jpg")).ok());
        QVERIFY(saveUserAndPhoto(*gcnDB, 1, customerWithNewPhoto("15", ".jpg"), kNow, false).ok());
        gcnDB.reset();
        BackupDrive mounted;
        backUpAndCompact(mounted.path(), shop);
        ::umask(umaskBefore);

        auto mode = [](const QString& path) {
            struct stat st {};
            return ::lstat(QFile::encodeName(path).constData(), &st) == 0
                       ? QString::number(st.st_mode & 07777, 8)
                       : QString("missing");
        };
        QStringList modes;
        for (const QString& root : {shop, mounted.path()}) {
            const QString label = root == shop ? "shop" : "drive";
            modes << label + " " + mode(root);
            QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                modes << label + "/" + QDir(root).relativeFilePath(path) + " " + mode(path);
            }
        }
        modes.sort();
        releaseInstanceLock();
        setProgramFolder(QString());
        QCOMPARE(modes,
                 (QStringList{"drive 700", "drive/KarutePicture 700",
                              "drive/KarutePicture/12_1.jpg 600", "drive/Lumisalo.mdb 600",
                              "drive/UserPicture 700", "drive/UserPicture/15.jpg 600", "shop 700",
                              "shop/KarutePicture 700", "shop/KarutePicture/12_1.jpg 600",
                              "shop/Lumisalo.lock 600", "shop/Lumisalo.mdb 600", "shop/SendBk 700",
                              "shop/UserPicture 700", "shop/UserPicture/15.jpg 600",
                              "shop/Zip.mdb 600", "shop/work 700", "shop/work/User.jpg 600"}));
    }

    // A salon keeps thousands of carte photos; each copy gives its descriptor back.
    void manyPhotosUnderTheOpenFileLimit() {
        TestFolder folder;
        BackupDrive drive;
        const int limit = fullSweep() ? 1024 : openDescriptors() + 32;
        const int photos = fullSweep() ? 5000 : 3 * limit;
        for (int i = 1; i <= photos; ++i)
            writeFile(folder.file(QString("KarutePicture/%1_1.jpg").arg(i)), "p");
        Answers msgs;
        EndRecorder end;
        {
            OpenFileLimit low(limit);
            pressExit();
            gcnDB = std::make_unique<Connection>(folder.file("Lumisalo.mdb"));
            QDir(folder.file("KarutePicture")).removeRecursively();
            pressRestore();
        }
        QCOMPARE(
            msgs.texts(),
            (QStringList{"バックアップを作成しますか？\r\rバックアップ先 : " + drive.path(),
                         "バックアップの作成が終了しました。カルテ写真もバックアップしますか？",
                         "バックアップの作成が終了しました。",
                         "バックアップから復元しますか？\r\r復元元 : " + drive.path(),
                         "バックアップから復元が終了しました\r\nバックアップにお客様の写真がない"
                         "ため、お客様の写真は復元していません（今のお客様の写真はそのまま残って"
                         "います）。",
                         "ルミサロを終了します。再度立ち上げてください"}));
        QCOMPARE(QDir(drive.file("KarutePicture")).entryList(QDir::Files).size(), photos);
        QCOMPARE(QDir(folder.file("KarutePicture")).entryList(QDir::Files).size(), photos);
    }
};

QTEST_MAIN(FileSweepTest)
#include "tst_filesweep.moc"
