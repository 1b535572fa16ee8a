// The exit's backup and compaction and the restore, with a fault at each file step in
// turn: an I/O error, a full disk, or the program killed there. After each the
// database, the drive's copies and what is left behind are checked; after a kill, the
// next start and the next backup run first. By default each step gets one kind of
// fault, the kinds in turn; LUMISALO_FULL_SWEEP=1 (scripts/fault-sweep) gives every
// step every kind and runs the photo copies at their full size.
#include "app/backup.h"
#include "app/frmMain.h"
#include "app/frmRestore.h"
#include "app/inifile.h"
#include "app/startup.h"
#include "common/globals.h"
#include "common/messages.h"
#include "data/connection.h"
#include "platform/filecopy.h"
#include "support/testsupport.h"

#include <QDir>
#include <QTest>

#include <cerrno>
#include <functional>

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
struct FaultAt {
    FaultAt(int n, Fault fault) {
        setFileFaults([this, n, fault](FileStep, const QString&) -> int {
            if (++seen != n) return 0;
            fired = true;
            if (fault == Fault::Kill) simulateKill();
            return fault == Fault::Io ? EIO : ENOSPC;
        });
    }
    ~FaultAt() { setFileFaults(nullptr); }
    int seen = 0;
    bool fired = false;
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

// A shop whose drive holds an older backup: the database and settings "old", one photo.
struct BackupShop {
    TestFolder folder;
    BackupDrive drive;
    QByteArray oldDb, newDb;
    QString before;
    BackupShop() {
        setMail("old");
        oldDb = readFile(folder.file("Lumisalo.mdb"));
        writeFile(drive.file("Lumisalo.mdb"), oldDb);
        writeFile(drive.file("Lumisalo.ini"), iniOf("old"));
        writeFile(drive.file("KarutePicture/1_1.jpg"), "old one");
        setMail("new");
        newDb = readFile(folder.file("Lumisalo.mdb"));
        before = databaseDump(*gcnDB);
        writeFile(folder.file("Lumisalo.ini"), iniOf("new"));
        writeFile(folder.file("KarutePicture/1_1.jpg"), "new one");
        writeFile(folder.file("KarutePicture/2_1.jpg"), "new two");
    }
    // Each copy on the drive is the old one or the new one, whole.
    void checkDrive(const QByteArray& where) const {
        const QByteArray db = readFile(drive.file("Lumisalo.mdb"));
        QVERIFY2(db == oldDb || db == newDb, where + ": the drive's database");
        const QByteArray ini = readFile(drive.file("Lumisalo.ini"));
        QVERIFY2(ini == iniOf("old") || ini == iniOf("new"), where + ": the drive's settings");
        const QByteArray one = readFile(drive.file("KarutePicture/1_1.jpg"));
        QVERIFY2(one == "old one" || one == "new one", where + ": a photo");
        const QByteArray two = readFile(drive.file("KarutePicture/2_1.jpg"));
        QVERIFY2(two == "<missing>" || two == "new two", where + ": a photo");
    }
    void checkNothingLeftOnTheDrive(const QByteArray& where) const {
        QVERIFY2(besides(drive.path(), {"KarutePicture", "Lumisalo.ini", "Lumisalo.mdb"}).isEmpty(),
                 where + ": " + besides(drive.path(), {}).join(' ').toUtf8());
        QVERIFY2(besides(drive.file("KarutePicture"), {"1_1.jpg", "2_1.jpg"}).isEmpty(),
                 where + ": " + besides(drive.file("KarutePicture"), {}).join(' ').toUtf8());
    }
    void checkDatabase(const QByteArray& where) const {
        Connection db(folder.file("Lumisalo.mdb"));
        QVERIFY2(db.scalar("PRAGMA quick_check").toString() == "ok", where + ": damaged");
        QVERIFY2(databaseDump(db) == before, where + ": the data changed");
    }
};

// A shop about to restore: "now" in the folder, "backed up" on the drive.
struct RestoreShop {
    TestFolder folder;
    BackupDrive drive;
    RestoreShop() {
        setMail("backed up");
        writeFile(drive.file("Lumisalo.mdb"), readFile(folder.file("Lumisalo.mdb")));
        writeFile(drive.file("Lumisalo.ini"), iniOf("backed up"));
        writeFile(drive.file("KarutePicture/1_1.jpg"), "backed-up photo");
        setMail("now");
        writeFile(folder.file("Lumisalo.ini"), iniOf("now"));
        writeFile(folder.file("KarutePicture/2_1.jpg"), "current photo");
    }
    QString dbTitle() const { return mailTitle(folder.file("Lumisalo.mdb")); }
    QString iniTitle() const { return iniName(folder.file("Lumisalo.ini")); }
    // After the next start: a matching pair, one set of photos, nothing of ours left.
    void checkStarted(const QByteArray& where) {
        ScriptedMessages quiet;
        EndRecorder end;
        frmMain menu;
        QVERIFY2(startUp(menu), where + ": the next start failed");
        gcnDB.reset();
        QVERIFY2(dbTitle() == iniTitle(), where + ": " + (dbTitle() + " / " + iniTitle()).toUtf8());
        const QStringList photos = folderEntries(folder.file("KarutePicture"));
        QVERIFY2(photos == QStringList{"1_1.jpg"} || photos == QStringList{"2_1.jpg"},
                 where + ": photos " + photos.join(' ').toUtf8());
        QVERIFY2(folderEntries(folder.path()) == kStartedFolder,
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

// The exit's file work in its order, without the questions (a kill cannot pass
// through the screens' event handlers).
void backUpAndCompact(const QString& drive, const QString& folder) {
    removeLeftoversOnDrive(drive);
    if (!backUpDatabaseAndSettings(drive, folder).ok()) return;
    for (const QString& name : plainFiles(QDir(folder).filePath("KarutePicture")))
        if (!backUpPhoto(drive, folder, name).ok()) break;
    compactDatabase(folder);
}

}  // namespace

class FileSweepTest : public QObject {
    Q_OBJECT
private slots:
    void backupAndCompactionAtEveryStep() {
        const int steps = sweep([](int n, Fault fault, bool& fired) {
            const QByteArray where = QByteArray::number(n) + " " + nameOf(fault);
            BackupShop shop;
            Answers msgs;
            EndRecorder end;
            if (fault == Fault::Kill) {
                gcnDB.reset();
                {
                    FaultAt at(n, fault);
                    try {
                        backUpAndCompact(shop.drive.path(), shop.folder.path());
                    } catch (const SimulatedKill&) {
                    }
                    fired = at.fired;
                }
                shop.checkDrive(where);
                // The next start and the next backup.
                finishInterruptedWork(shop.folder.path());
                shop.checkDatabase(where);
                backUpAndCompact(shop.drive.path(), shop.folder.path());
                Connection backup(shop.drive.file("Lumisalo.mdb"));
                QVERIFY2(databaseDump(backup) == shop.before, where + ": no new backup");
            } else {
                {
                    FaultAt at(n, fault);
                    pressExit();
                    fired = at.fired;
                }
                QVERIFY2(end.count == 1, where);
                if (msgs.texts().contains("バックアップの作成が終了しました。"))
                    QVERIFY2(readFile(shop.drive.file("KarutePicture/2_1.jpg")) == "new two" &&
                                 readFile(shop.drive.file("Lumisalo.mdb")) == shop.newDb,
                             where + ": told done, but the drive is not");
                shop.checkDrive(where);
            }
            shop.checkNothingLeftOnTheDrive(where);
            shop.checkDatabase(where);
            QVERIFY2(folderEntries(shop.folder.path()) ==
                         (QStringList{"KarutePicture", "Lumisalo.ini", "Lumisalo.mdb"}),
                     where + ": left " + folderEntries(shop.folder.path()).join(' ').toUtf8());
        });
        QVERIFY(steps > 20);
    }

    void restoreAtEveryStep() {
        const int steps = sweep([](int n, Fault fault, bool& fired) {
            const QByteArray where = QByteArray::number(n) + " " + nameOf(fault);
            RestoreShop shop;
            Answers msgs;
            EndRecorder end;
            bool pending = false;
            if (fault == Fault::Kill) {
                gcnDB.reset();
                FaultAt at(n, fault);
                try {
                    if (restoreDatabaseAndSettings(shop.drive.path(), shop.folder.path()).state !=
                        RestoreResult::Unchanged) {
                        FileResult failure;
                        restorePhotos(shop.drive.path(), shop.folder.path(), failure);
                    }
                } catch (const SimulatedKill&) {
                }
                fired = at.fired;
            } else {
                {
                    FaultAt at(n, fault);
                    pressRestore();
                    fired = at.fired;
                }
                QVERIFY2(end.count == 1, where);
                // What the boxes said is what happened.
                const QString told = msgs.texts().join('|');
                pending = told.contains("次回の起動時に完了します");
                if (told.contains("バックアップから復元に失敗しました"))
                    QVERIFY2(shop.dbTitle() == "now" && shop.iniTitle() == "now",
                             where + ": told failed, but the data changed");
                else if (!pending)
                    QVERIFY2(shop.dbTitle() == "backed up" && shop.iniTitle() == "backed up",
                             where + ": told restored, but it is not");
                if (told.contains("バックアップから復元が終了しました"))
                    QVERIFY2(folderEntries(shop.folder.file("KarutePicture")) ==
                                 QStringList{"1_1.jpg"},
                             where + ": told restored, but the photos are not");
            }
            shop.checkStarted(where);
            if (pending) QVERIFY2(shop.dbTitle() == "backed up", where + ": not finished");
        });
        QVERIFY(steps > 20);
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
                         "バックアップから復元が終了しました",
                         "ルミサロを終了します。再度立ち上げてください"}));
        QCOMPARE(QDir(drive.file("KarutePicture")).entryList(QDir::Files).size(), photos);
        QCOMPARE(QDir(folder.file("KarutePicture")).entryList(QDir::Files).size(), photos);
    }
};

QTEST_MAIN(FileSweepTest)
#include "tst_filesweep.moc"
