// The backup and the restore on the disks shops have: a stick sized for one backup and the
// day's changes, a photo folder on a disk of its own, one whose disk is not there, and a
// backup of an earlier version. The disks are small file systems mounted from files where
// the tests run as root (as CI does); elsewhere those cases are skipped, saying why.
#include "app/backup.h"
#include "app/restore.h"
#include "app/schemaupgrade.h"
#include "common/failures.h"
#include "common/filejournal.h"
#include "common/globals.h"
#include "common/services.h"
#include "data/connection.h"
#include "platform/filecopy.h"
#include "support/backupshop.h"
#include "support/loopvolume.h"
#include "support/rulesupport.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>

#include <sys/stat.h>

namespace {
// The file's inode: a copy left where it was keeps it.
quint64 inodeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

// The exit's backup of the database, the settings file and the carte photos, as one set.
bool backUp(const QString& drive, QString* room = nullptr) {
    gcnDB.reset();
    DriveBackup backup(drive, programFolder());
    bool ok = backup.stageDatabaseAndSettings().ok();
    if (ok)
        for (const FileResult& r :
             backup.stagePhotos("KarutePicture", plainFiles(programPath("KarutePicture"))))
            ok = ok && r.ok();
    if (room) *room = backup.failureNote();
    ok = ok && backup.putInPlace().ok();
    gcnDB = std::make_unique<Connection>(programPath("Lumisalo.mdb"));
    return ok;
}

// Moves what a folder holds onto a volume mounted over it (the connection closed meanwhile):
// a data folder or a photo folder on a disk of its own.
bool moveOntoVolume(const QString& dir, std::unique_ptr<LoopVolume>& volume, int mebibytes) {
    const bool open = bool(gcnDB);
    gcnDB.reset();
    QTemporaryDir aside;
    const QString held = QDir(aside.path()).filePath("held");
    if (!QDir().rename(dir, held) || !QDir().mkdir(dir)) return false;
    volume = std::make_unique<LoopVolume>(dir, mebibytes);
    bool ok = true;
    for (const QString& name : folderEntries(held))
        ok = ok && QProcess::execute("cp", {"-a", QDir(held).filePath(name), dir}) == 0;
    if (!volume->mounted()) ok = QDir(dir).removeRecursively() && QDir().rename(held, dir);
    if (open) gcnDB = std::make_unique<Connection>(programPath("Lumisalo.mdb"));
    return ok && volume->mounted();
}

// Every file under a folder (hidden ones too) with its bytes, and every folder, by its path
// there.
QMap<QString, QByteArray> everyFile(const QString& dir) {
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path),
                     it.fileInfo().isDir() ? QByteArray("<folder>") : readFile(path));
    }
    return files;
}

// A database file of the first schema the shops had, with its shipped rows.
void makeFirstSchemaDatabase(const QString& path) {
    auto text = [](const QString& name) {
        QFile f(QStringLiteral(LUMISALO_TESTS_DIR "/app/schemas/") + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    Connection db(path);
    db.execScript("BEGIN;" + text("2026-12-15a-schema.sql") + text("2026-12-15-shipped.sql") +
                  "COMMIT;");
}
}  // namespace

class BackupSetsTest : public QObject {
    Q_OBJECT
private slots:
    // The next backup copies only what changed since the last: a photo the drive holds with
    // the shop's size and time stays as it is, one taken again is replaced, one the shop no
    // longer has goes, and each copy keeps its photo's time.
    void theNextBackupCopiesOnlyWhatChanged() {
        DataFolder folder;
        BackupDrive drive;
        for (const char* name : {"1_1.jpg", "2_1.jpg", "3_1.jpg"})
            writeFile(folder.file(QStringLiteral("KarutePicture/") + name), name);
        QVERIFY(backUp(drive.path()));
        const quint64 kept = inodeOf(drive.file("KarutePicture/1_1.jpg"));

        // The day's work: one photo taken again (the same size), one removed, one new.
        writeFile(folder.file("KarutePicture/2_1.jpg"), "2_1.JPG");
        QFile again(folder.file("KarutePicture/2_1.jpg"));
        QVERIFY(again.open(QIODevice::ReadWrite));
        QVERIFY(again.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                  QFileDevice::FileModificationTime));
        again.close();
        QVERIFY(QFile::remove(folder.file("KarutePicture/3_1.jpg")));
        writeFile(folder.file("KarutePicture/4_1.jpg"), "new");
        QVERIFY(backUp(drive.path()));
        QCOMPARE(folderEntries(drive.file("KarutePicture")),
                 (QStringList{"1_1.jpg", "2_1.jpg", "4_1.jpg"}));
        QCOMPARE(inodeOf(drive.file("KarutePicture/1_1.jpg")), kept);
        QCOMPARE(readFile(drive.file("KarutePicture/2_1.jpg")), QByteArray("2_1.JPG"));
        for (const char* name : {"1_1.jpg", "2_1.jpg", "4_1.jpg"})
            QCOMPARE(
                QFileInfo(drive.file(QStringLiteral("KarutePicture/") + name)).lastModified(),
                QFileInfo(folder.file(QStringLiteral("KarutePicture/") + name)).lastModified());
        QCOMPARE(folderEntries(drive.path()), (QStringList{"KarutePicture", "Lumisalo.mdb"}));
    }

    // A drive without the photo folder takes the shop's whole under the photos' own names, and
    // renames it into place as one: no photo is renamed on its own.
    void aFolderTheDriveLacksGoesInPlaceWhole() {
        DataFolder folder;
        BackupDrive drive;
        for (const char* name : {"1_1.jpg", "2_1.jpg", "3_1.jpg"})
            writeFile(folder.file(QStringLiteral("KarutePicture/") + name), name);
        QStringList renamed;
        setFileFaults([&](FileStep step, const QString& path) {
            if (step == FileStep::Rename) renamed << QDir(drive.path()).relativeFilePath(path);
            return 0;
        });
        QVERIFY(backUp(drive.path()));
        setFileFaults(nullptr);
        QVERIFY2(renamed.contains("KarutePicture"), qPrintable(renamed.join(' ')));
        for (const QString& path : renamed)
            QVERIFY2(!path.startsWith("KarutePicture/"), qPrintable(path));
        QCOMPARE(folderEntries(drive.file("KarutePicture")),
                 (QStringList{"1_1.jpg", "2_1.jpg", "3_1.jpg"}));
        QCOMPARE(folderEntries(drive.path()), (QStringList{"KarutePicture", "Lumisalo.mdb"}));
    }

    // A stick that holds the last backup and has room for the day's changes, and no more,
    // takes the next backup whole; with less room than the changes need the backup is
    // refused before anything is written, the room told, the last backup kept whole.
    void aStickWithRoomForTheChangesTakesTheNextBackup_data() {
        QTest::addColumn<qint64>("spare");
        QTest::addColumn<bool>("taken");
        QTest::newRow("room for the changes") << qint64(256 << 10) << true;
        QTest::newRow("room for half of them") << qint64(-(1 << 20)) << false;
    }
    void aStickWithRoomForTheChangesTakesTheNextBackup() {
        QFETCH(qint64, spare);
        QFETCH(bool, taken);
        DataFolder folder;
        BackupDrive drive;
        LoopVolume stick(drive.path(), 32);
        if (!stick.mounted()) QSKIP(qPrintable("no stick of its own: " + stick.why()));
        const QByteArray photo(1 << 20, 'p');
        for (int i = 1; i <= 8; ++i)
            writeFile(folder.file(QStringLiteral("KarutePicture/%1_1.jpg").arg(i)), photo);
        QVERIFY(backUp(drive.path()));
        const QByteArray first = readFile(drive.file("Lumisalo.mdb"));

        // Two photos of a mebibyte to copy (one taken again, one new), one to remove.
        writeFile(folder.file("KarutePicture/2_1.jpg"), QByteArray(1 << 20, 'q'));
        writeFile(folder.file("KarutePicture/9_1.jpg"), QByteArray(1 << 20, 'r'));
        QVERIFY(QFile::remove(folder.file("KarutePicture/3_1.jpg")));
        gcnDB->exec("INSERT INTO TblMail (Mail_ID, Mail_Title) VALUES (9, 'the day')");
        const qint64 db = QFileInfo(folder.file("Lumisalo.mdb")).size();
        QVERIFY(leaveFree(drive.path(), db + (2 << 20) + spare));

        QString room;
        QCOMPARE(backUp(drive.path(), &room), taken);
        if (taken) {
            QCOMPARE(room, QString());
            QCOMPARE(readFile(drive.file("Lumisalo.mdb")), readFile(folder.file("Lumisalo.mdb")));
            QCOMPARE(folderEntries(drive.file("KarutePicture")).size(), 8);
            QCOMPARE(readFile(drive.file("KarutePicture/9_1.jpg")), QByteArray(1 << 20, 'r'));
            QVERIFY(!QFileInfo::exists(drive.file("KarutePicture/3_1.jpg")));
            return;
        }
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy年M月d日"));
        const QRegularExpression told(
            QStringLiteral("^このバックアップには、バックアップ先に約 2\\.\\d MBの空きが要ります"
                           "が、空きは約 [0-9.]+ MBです。バックアップ先には前回（%1）のバックアッ"
                           "プがそのまま残っています。$")
                .arg(today));
        QVERIFY2(told.match(room).hasMatch(), qPrintable(room));
        QCOMPARE(readFile(drive.file("Lumisalo.mdb")), first);
        QCOMPARE(folderEntries(drive.file("KarutePicture")).size(), 8);
        QVERIFY(QFileInfo::exists(drive.file("KarutePicture/3_1.jpg")));
        QCOMPARE(readFile(drive.file("KarutePicture/2_1.jpg")), photo);
        QCOMPARE(folderEntries(drive.path()),
                 (QStringList{"KarutePicture", "Lumisalo.mdb", "filler"}));
    }

    // A backup that cannot be written says why, for its question: the file system's limit on
    // a file's size, a write-protected drive, a settings file that is a link to nothing. The
    // drive keeps its backup.
    void aFailedBackupNamesItsReason_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("danglingSettings");
        QTest::addColumn<QString>("told");
        QTest::newRow("the file system's size limit")
            << EFBIG << false
            << "「%1/Lumisalo.mdb」（約 [0-9.]+ MB）は、バックアップ先のファイルシステムが1つの"
               "ファイルに書き込める大きさ（FAT32 では 4 GB 未満）を超えています。exFAT などで"
               "初期化したディスクをお使いください。";
        QTest::newRow("a write-protected drive")
            << EROFS << false
            << "バックアップ先が書き込み禁止になっています。書き込み禁止を外してください。";
        QTest::newRow("a settings file that is a link to nothing")
            << 0 << true
            << "設定ファイル「%1/Lumisalo.ini」がリンク先のないリンクのため、バック"
               "アップできません。";
    }
    void aFailedBackupNamesItsReason() {
        QFETCH(int, error);
        QFETCH(bool, danglingSettings);
        QFETCH(QString, told);
        DataFolder folder;
        BackupDrive drive;
        writeFile(drive.file("Lumisalo.mdb"), "the last backup");
        writeFile(drive.file("Lumisalo.ini"), "its settings");
        if (danglingSettings)
            QVERIFY(QFile::link(folder.file("gone.ini"), folder.file("Lumisalo.ini")));
        setFileFaults([&](FileStep step, const QString& path) {
            return step == FileStep::Write && path.startsWith(drive.path()) ? error : 0;
        });
        QString why;
        QVERIFY(!backUp(drive.path(), &why));
        setFileFaults(nullptr);
        const QRegularExpression expected(
            "^" + QString(told).replace("%1", QRegularExpression::escape(folder.path())) + "$");
        QVERIFY2(expected.match(why).hasMatch(), qPrintable(why));
        QCOMPARE(readFile(drive.file("Lumisalo.mdb")), QByteArray("the last backup"));
        QCOMPARE(readFile(drive.file("Lumisalo.ini")), QByteArray("its settings"));
    }

    // A shop without a settings file backs up without one: the drive's older settings file
    // goes with the set, never left beside the new database.
    void aShopWithoutASettingsFileLeavesNoneOnTheDrive() {
        DataFolder folder;
        BackupDrive drive;
        writeFile(drive.file("Lumisalo.ini"), "an older shop's settings");
        QVERIFY(backUp(drive.path()));
        QCOMPARE(folderEntries(drive.path()), QStringList{"Lumisalo.mdb"});
    }

    // A shop whose photo folder is a disk of its own (a link to a mounted volume's root, or
    // the folder itself a mount point) gets the backup's photos in that disk, filled in place
    // (a mount point cannot be renamed); a start after a kill on the way finishes it.
    void aPhotoFolderOnADiskOfItsOwnIsFilledInPlace_data() {
        QTest::addColumn<QString>("photos");
        QTest::addColumn<QString>("backedUp");
        QTest::addColumn<bool>("linked");
        QTest::newRow("carte photos linked to a disk") << "KarutePicture"
                                                       << "1_1.jpg" << true;
        QTest::newRow("customer photos linked to a disk") << "UserPicture"
                                                          << "15.jpg" << true;
        QTest::newRow("carte photos, their folder a mount point") << "KarutePicture"
                                                                  << "1_1.jpg" << false;
    }
    void aPhotoFolderOnADiskOfItsOwnIsFilledInPlace() {
        QFETCH(QString, photos);
        QFETCH(QString, backedUp);
        QFETCH(bool, linked);
        DataFolder folder;
        BackupDrive drive;
        backupAndShop(folder, drive);
        writeFile(folder.file(photos + "/sub/old.txt"), "the shop's, in a sub-folder");
        QTemporaryDir mnt;
        const QString disk = linked ? QDir(mnt.path()).filePath("disk") : folder.file(photos);
        if (linked) {
            QVERIFY(QDir().rename(folder.file(photos), disk));
            QVERIFY(QFile::link(disk, folder.file(photos)));
        }
        std::unique_ptr<LoopVolume> volume;
        if (!moveOntoVolume(disk, volume, 8))
            QSKIP(qPrintable("no disk of its own: " + volume->why()));
        gcnDB.reset();
        const RestoreResult r = restoreFromDrive(drive.path(), folder.path());
        QCOMPARE(r.failure.description, QString());
        QCOMPARE(r.state, RestoreResult::Done);
        QCOMPARE(folderEntries(disk), QStringList{backedUp});
        QCOMPARE(readFile(QDir(disk).filePath(backedUp)),
                 readFile(drive.file(photos + "/" + backedUp)));
        QCOMPARE(mailTitle(folder.file("Lumisalo.mdb")), QStringLiteral("backed up"));
        // Nothing of the restore's beside the disk, on the system's.
        const QStringList beside = folderEntries(QFileInfo(disk).absolutePath());
        QVERIFY2(beside.filter(".restore").isEmpty() && beside.filter(".old").isEmpty(),
                 qPrintable(beside.join(' ')));
        QCOMPARE(finishInterruptedWork(folder.path()), InterruptedRestore::None);
    }

    // Killed, or failed for an I/O error or a full disk, at every file step of the restore
    // into a disk of its own, the next start puts the shop whole: the backup's photos and
    // database (once the journal is written) or its own.
    void aFaultFillingInPlaceLeavesOneWholeSet_data() {
        QTest::addColumn<int>("error");
        QTest::newRow("killed") << 0;
        QTest::newRow("I/O error") << EIO;
        QTest::newRow("disk full") << ENOSPC;
    }
    void aFaultFillingInPlaceLeavesOneWholeSet() {
        QFETCH(int, error);
        DataFolder folder;
        BackupDrive drive;
        backupAndShop(folder, drive);
        writeFile(folder.file("KarutePicture/3_1.jpg"), "another current photo");
        std::unique_ptr<LoopVolume> volume;
        if (!moveOntoVolume(folder.file("KarutePicture"), volume, 8))
            QSKIP(qPrintable("no disk of its own: " + volume->why()));
        gcnDB.reset();
        const QByteArray shopDb = readFile(folder.file("Lumisalo.mdb"));
        const QByteArray backupDb = readFile(drive.file("Lumisalo.mdb"));
        for (int at = 1;; ++at) {
            int steps = 0;
            bool hit = false;
            setFileFaults([&](FileStep, const QString&) {
                if (++steps != at) return 0;
                hit = true;
                if (error == 0) simulateKill();
                return error;
            });
            try {
                (void)restoreFromDrive(drive.path(), folder.path());
            } catch (const SimulatedKill&) {
            }
            setFileFaults(nullptr);
            const QString where = QStringLiteral("step %1").arg(at);
            try {
                (void)finishInterruptedWork(folder.path());
            } catch (const Failure& e) {
                QFAIL(qPrintable(where + ": the next start failed: " + e.message()));
            }
            const QStringList photos = folderEntries(folder.file("KarutePicture"));
            const QByteArray db = readFile(folder.file("Lumisalo.mdb"));
            const bool restored = photos == QStringList{"1_1.jpg"} && db == backupDb;
            const bool before = photos == (QStringList{"2_1.jpg", "3_1.jpg"}) && db == shopDb;
            QVERIFY2(restored || before, qPrintable(where + ": " + photos.join(' ')));
            if (!hit) break;
            // The next try starts from the shop's own again.
            if (restored) {
                QVERIFY(QFile::remove(folder.file("KarutePicture/1_1.jpg")));
                writeFile(folder.file("KarutePicture/2_1.jpg"), "current photo");
                writeFile(folder.file("KarutePicture/3_1.jpg"), "another current photo");
                writeFile(folder.file("Lumisalo.mdb"), shopDb);
            }
        }
    }

    // A photo folder whose disk is not there (a link to a folder that is gone, or the disk
    // not mounted at its mount point) is told before anything is replaced: the empty mount
    // point is never written into.
    void aPhotoFolderWhoseDiskIsNotThereIsTold_data() {
        QTest::addColumn<bool>("mounted");
        QTest::newRow("a link to a folder that is gone") << false;
        QTest::newRow("a disk not mounted") << true;
    }
    void aPhotoFolderWhoseDiskIsNotThereIsTold() {
        QFETCH(bool, mounted);
        DataFolder folder;
        BackupDrive drive;
        backupAndShop(folder, drive);
        QTemporaryDir mnt;
        const QString disk = QDir(mnt.path()).filePath("disk");
        QVERIFY(QDir().rename(folder.file("KarutePicture"), disk));
        QVERIFY(QFile::link(disk, folder.file("KarutePicture")));
        std::unique_ptr<LoopVolume> volume;
        QString why;
        if (mounted) {
            if (!moveOntoVolume(disk, volume, 8))
                QSKIP(qPrintable("no disk of its own: " + volume->why()));
            notePhotoDisks(folder.path());  // as a start with the disk there notes it
            QVERIFY(volume->unmount());
            why = "カルテ写真のフォルダ「" + folder.file("KarutePicture") + "」のディスク（" +
                  disk + "）がマウントされていません。";
        } else {
            QVERIFY(QDir(disk).removeRecursively());
            why = "カルテ写真のフォルダ「" + folder.file("KarutePicture") + "」のリンク先「" +
                  disk +
                  "」が見つかりません。写真のディスクがつながっていないか、マウントされていませ"
                  "ん。";
        }
        QCOMPARE(photoDiskMissing(folder.path(), "KarutePicture"), why);
        gcnDB.reset();
        const QByteArray db = readFile(folder.file("Lumisalo.mdb"));
        const RestoreResult r = restoreFromDrive(drive.path(), folder.path());
        QCOMPARE(r.state, RestoreResult::Unchanged);
        QCOMPARE(r.failure.description, why + "バックアップからは何も復元していません。");
        QCOMPARE(readFile(folder.file("Lumisalo.mdb")), db);
        QCOMPARE(folderEntries(mnt.path()), mounted ? QStringList{"disk"} : QStringList());
        if (mounted) QCOMPARE(folderEntries(disk), QStringList());
    }

    // A backup of an earlier version is brought up to this one in its staged copy before it
    // replaces anything: restored with room, its database is today's before the next start;
    // without room it is refused with the room it needs, the shop's data as it was.
    void anEarlierVersionsBackupIsBroughtUpBeforeItReplacesAnything_data() {
        QTest::addColumn<bool>("room");
        QTest::newRow("with room") << true;
        QTest::newRow("without room for the upgrade") << false;
    }
    void anEarlierVersionsBackupIsBroughtUpBeforeItReplacesAnything() {
        QFETCH(bool, room);
        DataFolder folder;
        BackupDrive drive;
        makeFirstSchemaDatabase(drive.file("Lumisalo.mdb"));
        std::unique_ptr<LoopVolume> volume;
        if (!room) {
            if (!moveOntoVolume(folder.path(), volume, 16))
                QSKIP(qPrintable("no data disk of its own: " + volume->why()));
            // Room for the staged copy and little more.
            QVERIFY(leaveFree(folder.path(),
                              QFileInfo(drive.file("Lumisalo.mdb")).size() + (32 << 10)));
        }
        gcnDB.reset();
        const QByteArray db = readFile(folder.file("Lumisalo.mdb"));
        const RestoreResult r = restoreFromDrive(drive.path(), folder.path());
        if (room) {
            QCOMPARE(r.failure.description, QString());
            Connection restored(folder.file("Lumisalo.mdb"));
            QCOMPARE(checkSchema(restored).state, SchemaCheck::Current);
            return;
        }
        QCOMPARE(r.state, RestoreResult::Unchanged);
        QCOMPARE(r.failure.code, 61);
        const QRegularExpression refused(
            "^バックアップのデータベースは前の版のルミサロのもので、この版に合わせられませんでし"
            "た。今のデータはそのまま残っています。データフォルダ（" +
            QRegularExpression::escape(folder.path()) +
            "）のディスクに約 [0-9.]+ MBの空きが要りますが、空きは約 [0-9.]+ MBです。空きを作っ"
            "てから、もう一度データ復旧を行ってください。\r\n" +
            QRegularExpression::escape(drive.file("Lumisalo.mdb")) + "$");
        QVERIFY2(refused.match(r.failure.description).hasMatch(),
                 qPrintable(r.failure.description));
        QCOMPARE(readFile(folder.file("Lumisalo.mdb")), db);
        QCOMPARE(folderEntries(folder.path()), (QStringList{"Lumisalo.mdb", "filler"}));
    }
    // The journals of the three file sets are read alike: one with a record none of them
    // writes is refused whole, nothing it names done (what it means cannot be known), and it
    // stays; one in the form a journal had before is finished.
    void everySetReadsItsJournalAlike_data() {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QByteArray>("journal");
        QTest::addColumn<bool>("finished");
        const QByteArray db = ".lumisalo-tmp.Lumisalo.mdb.a1b2c3";
        QTest::newRow("a restore's, a record unknown")
            << "restore"
            << "Lumisalo.mdb\t" + db + "\nchmod\tLumisalo.mdb\n"
            << false;
        QTest::newRow("a restore's") << "restore"
                                     << "rename\t" + db + "\tLumisalo.mdb\n"
                                     << true;
        QTest::newRow("a backup's, a record unknown")
            << "backup" << QByteArray("staged\t.\nchmod\tLumisalo.mdb\n") << false;
        QTest::newRow("a backup's, a removal outside its folders")
            << "backup" << QByteArray("staged\t.\nremove\twork/x.jpg\n") << false;
        QTest::newRow("a backup's, in the form before")
            << "backup" << QByteArray("folder\t.\n") << true;
        QTest::newRow("a photo save's, a record unknown")
            << "photos"
            << QByteArray("counter\t0\nrename\tKarutePicture/.lumisalo-tmp.1_1.jpg.a1b2c3\t"
                          "KarutePicture/1_1.jpg\nchmod\tKarutePicture/1_1.jpg\n")
            << false;
    }
    void everySetReadsItsJournalAlike() {
        QFETCH(QString, set);
        QFETCH(QByteArray, journal);
        QFETCH(bool, finished);
        DataFolder folder;
        BackupDrive drive;
        const QString base = set == "backup" ? drive.path() : folder.path();
        const QString target = set == "photos" ? "KarutePicture/1_1.jpg" : "Lumisalo.mdb";
        const QString staged = set == "photos" ? "KarutePicture/.lumisalo-tmp.1_1.jpg.a1b2c3"
                                               : ".lumisalo-tmp.Lumisalo.mdb.a1b2c3";
        const QString name = set == "backup"    ? ".Lumisalo.backup"
                             : set == "restore" ? ".Lumisalo.restore"
                                                : ".Lumisalo.files";
        const QString at = QDir(base).filePath(name);
        writeFile(QDir(base).filePath(target), "as it was");
        writeFile(QDir(base).filePath(staged), "staged");
        writeFile(at, journal);
        bool done = false;
        if (set == "backup") {
            done = finishBackupOnDrive(drive.path()).ok();
        } else if (set == "photos") {
            done = settleFileJournal(*gcnDB, folder.path()).ok();
        } else {
            gcnDB.reset();
            try {
                done = finishInterruptedWork(folder.path()) == InterruptedRestore::Finished;
            } catch (const Failure&) {
            }
        }
        QCOMPARE(done, finished);
        QCOMPARE(readFile(QDir(base).filePath(target)),
                 QByteArray(finished ? "staged" : "as it was"));
        QCOMPARE(QFileInfo::exists(at), !finished);
        QCOMPARE(QFileInfo::exists(QDir(base).filePath(staged)), !finished);
    }
    // A restore whose journal's next step fails at every start is put back whole: the shop
    // gets in on its own database, settings file and photos as they were, told why, and the
    // start after finds nothing more to do. Photos swapped beside their folder, or filled in
    // place on a disk of their own.
    void aRestoreThatCannotBeFinishedIsPutBackWhole_data() {
        QTest::addColumn<bool>("ownDisk");
        QTest::addColumn<QString>("failing");  // the renames to a path that holds it fail
        QTest::newRow("photos swapped") << false << "/.KarutePicture.old";
        QTest::newRow("photos filled in place") << true << "/.Lumisalo.old/";
    }
    void aRestoreThatCannotBeFinishedIsPutBackWhole() {
        QFETCH(bool, ownDisk);
        QFETCH(QString, failing);
        DataFolder folder;
        BackupDrive drive;
        backupAndShop(folder, drive);
        std::unique_ptr<LoopVolume> volume;
        if (ownDisk && !moveOntoVolume(folder.file("KarutePicture"), volume, 8))
            QSKIP(qPrintable("no disk of its own: " + volume->why()));
        gcnDB.reset();
        const QMap<QString, QByteArray> shop = everyFile(folder.path());
        setFileFaults([&failing](FileStep step, const QString& path) {
            return step == FileStep::Rename && path.contains(failing) ? EACCES : 0;
        });
        QCOMPARE(restoreFromDrive(drive.path(), folder.path()).state, RestoreResult::Pending);
        QString why;
        QCOMPARE(finishInterruptedWork(folder.path(), &why), InterruptedRestore::NotFinished);
        QVERIFY2(why.contains(folder.path()), qPrintable(why));
        // Beside the shop's files as they were, only the note of the disk found mounted.
        QMap<QString, QByteArray> now = everyFile(folder.path());
        now.remove(".Lumisalo.disks");
        QCOMPARE(now, shop);
        setFileFaults(nullptr);
        QCOMPARE(finishInterruptedWork(folder.path()), InterruptedRestore::None);
        QCOMPARE(mailTitle(folder.file("Lumisalo.mdb")), QStringLiteral("now"));
    }
};

QTEST_APPLESS_MAIN(BackupSetsTest)
#include "tst_backupsets.moc"
