// Safe copies: the previous copy survives every failed step, disk full is told apart.
#include "platform/filecopy.h"
#include "support/loopvolume.h"
#include "support/rulesupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>

#include <sys/stat.h>

// QFETCH and addColumn keep their values in a QVariant, which needs the enum known as a metatype.
Q_DECLARE_METATYPE(FileStep)

class FileCopyTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and each data row, also after a failed check. The
    // fault hooks capture locals of the tests by reference, so none may stay installed once its
    // test has returned.
    void cleanup() { setFileFaults(nullptr); }

    void copyReplacesTheTarget() {
        QTemporaryDir dir;
        writeFile(dir.filePath("src"), QByteArray(200000, 'n'));
        writeFile(dir.filePath("dst"), "old");
        // Set explicitly so that the comparison of permissions below shows that the source's mode
        // is carried over to the copy.
        QFile::setPermissions(dir.filePath("src"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const FileResult r = safeCopy(dir.filePath("src"), dir.filePath("dst"));
        QVERIFY(r.ok());
        QCOMPARE(readFile(dir.filePath("dst")), QByteArray(200000, 'n'));
        QCOMPARE(QFile::permissions(dir.filePath("dst")), QFile::permissions(dir.filePath("src")));
        // The exact listing also catches a temporary file left beside the target.
        QCOMPARE(folderEntries(dir.path()), (QStringList{"dst", "src"}));
    }

    void copyKeepsEveryByte_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("acrossFileSystems");
        for (const bool across : {false, true}) {
            const char* where = across ? ", from another file system" : "";
            // The sizes sit on both sides of 65536 and past three times that, where a copy made in
            // blocks could drop or repeat a byte. Zero checks that an empty source still replaces
            // the old target.
            for (const int size : {0, 1, 65535, 65536, 65537, 3 * 65536 + 7})
                QTest::newRow(qPrintable(QString("%1 bytes%2").arg(size).arg(where)))
                    << size << across;
        }
    }
    void copyKeepsEveryByte() {
        QFETCH(int, size);
        QFETCH(bool, acrossFileSystems);
        QTemporaryDir dir;
        // A memory file system beside the disk: the kernel will not copy between them
        // itself, so the bytes go the plain way.
        QTemporaryDir other(acrossFileSystems ? "/dev/shm/lumisalo-XXXXXX" : dir.filePath("s"));
        // QTemporaryDir is invalid when its folder cannot be created, for instance where /dev/shm
        // is missing or not writable.
        if (!other.isValid()) QSKIP("no second file system here");
        QByteArray bytes(size, Qt::Uninitialized);
        // i * 7 alone repeats every 256 bytes, so a misplaced block would go unnoticed. Adding i /
        // 251 shifts the pattern: byte 0 is 0, byte 256 is (1792 + 1) & 0xff = 1, and byte 65536
        // is 261 & 0xff = 5.
        for (int i = 0; i < size; ++i) bytes[i] = char((i * 7 + i / 251) & 0xff);
        writeFile(other.filePath("src"), bytes);
        writeFile(dir.filePath("dst"), "old");
        QVERIFY(safeCopy(other.filePath("src"), dir.filePath("dst")).ok());
        QCOMPARE(readFile(dir.filePath("dst")), bytes);
    }

    void failedStepKeepsTheOldCopy_data() {
        // Each row injects one errno value at one step and names the result code expected for it.
        // The code follows the kind of error: ENOSPC gives 61 both when creating the temporary
        // file and when writing it.
        QTest::addColumn<FileStep>("step");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("failAt");  // the how-manieth call of that step fails
        QTest::addColumn<int>("code");
        QTest::newRow("source cannot be opened") << FileStep::OpenSource << ENOENT << 1 << 53;
        QTest::newRow("no room for the temporary file")
            << FileStep::CreateTemp << ENOSPC << 1 << 61;
        // Failing a later write leaves a partly filled temporary file, which has to be removed
        // again. The row relies on the source taking at least two writes; with fewer, the fault
        // would not fire and the copy would succeed.
        QTest::newRow("disk full in the middle") << FileStep::Write << ENOSPC << 2 << 61;
        // An exhausted quota is reported with the same code as a full disk.
        QTest::newRow("quota in the middle") << FileStep::Write << EDQUOT << 3 << 61;
        QTest::newRow("write error") << FileStep::Write << EIO << 1 << 57;
        QTest::newRow("sync fails") << FileStep::SyncFile << EIO << 1 << 57;
        QTest::newRow("rename refused") << FileStep::Rename << EACCES << 1 << 75;
    }
    void failedStepKeepsTheOldCopy() {
        QFETCH(FileStep, step);
        QFETCH(int, error);
        QFETCH(int, failAt);
        QFETCH(int, code);
        QTemporaryDir dir;
        // Large enough that the copy needs the three writes the quota row counts on.
        writeFile(dir.filePath("src"), QByteArray(300000, 'n'));
        writeFile(dir.filePath("dst"), "old good copy");
        int calls = 0;
        // Because && stops early, calls counts just the calls of the chosen step. For Write with
        // failAt 2, the first write makes it 1 and passes, the second makes it 2 and gets the
        // error, and later ones would pass again.
        setFileFaults(
            [&](FileStep s, const QString&) { return s == step && ++calls == failAt ? error : 0; });
        const FileResult r = safeCopy(dir.filePath("src"), dir.filePath("dst"));
        QCOMPARE(r.code, code);
        QVERIFY(!r.description.isEmpty());
        // Old content and an exact listing together show that the target was not touched and that
        // the temporary file is gone.
        QCOMPARE(readFile(dir.filePath("dst")), QByteArray("old good copy"));
        QCOMPARE(folderEntries(dir.path()), (QStringList{"dst", "src"}));
    }

    void folderSyncFailureComesAfterTheRename() {
        QTemporaryDir dir;
        writeFile(dir.filePath("src"), "new");
        // Syncing the folder comes after the rename, so at this failure the new file is already in
        // place. The caller gets an error although the target holds the new content, and must not
        // take the code as proof that the old copy is still there.
        setFileFaults(
            [](FileStep s, const QString&) { return s == FileStep::SyncFolder ? EIO : 0; });
        const FileResult r = safeCopy(dir.filePath("src"), dir.filePath("dst"));
        QCOMPARE(r.code, 57);
        QCOMPARE(readFile(dir.filePath("dst")), QByteArray("new"));
        QCOMPARE(folderEntries(dir.path()), (QStringList{"dst", "src"}));
    }

    void realFailures() {
        QTemporaryDir dir;
        // No hook is installed here, so these codes come from errors of the real file system.
        QCOMPARE(safeCopy(dir.filePath("missing"), dir.filePath("dst")).code, 53);
        QCOMPARE(safeCopy(dir.path(), dir.filePath("dst")).code, 75);  // a folder is no file
        // The parent folders do not exist; safeWrite reports that with a code of its own and does
        // not create them.
        QCOMPARE(safeWrite(dir.filePath("no/such/file"), "x").code, 76);
        QVERIFY(folderEntries(dir.path()).isEmpty());
    }

    void copiesMoreFilesThanTheDescriptorLimit() {
        QTemporaryDir dir;
        writeFile(dir.filePath("src"), "photo");
        // The limit leaves room for 16 more descriptors than are open now. With 40 open it is 56,
        // and the loop makes 168 copies, so a single descriptor leaked per copy would exhaust it
        // early on.
        const int limit = openDescriptors() + 16;
        {
            // The inner block bounds the life of the lowered limit, so the last check runs after
            // it has gone.
            OpenFileLimit low(limit);
            for (int i = 0; i < 3 * limit; ++i) {
                QVERIFY2(safeCopy(dir.filePath("src"), dir.filePath(QString::number(i))).ok(),
                         qPrintable(QString::number(i)));
                QVERIFY(safeWrite(dir.filePath("w"), "x").ok());
            }
            // Failed copies close theirs too.
            setFileFaults(
                [](FileStep s, const QString&) { return s == FileStep::Write ? ENOSPC : 0; });
            // Each of these copies fails at its first write, when source and temporary file are
            // both open. A leak on the error path would in time turn the expected 61 into a
            // different code, from a failing open.
            for (int i = 0; i < 2 * limit; ++i)
                QCOMPARE(safeCopy(dir.filePath("src"), dir.filePath("failed")).code, 61);
        }
        // Checks the count itself, in case descriptors leaked without reaching the limit.
        QVERIFY(openDescriptors() < limit);
    }

    // Into a new folder every file goes under its own name, the shop's alone; from foreign
    // media nothing is read through a link, and nothing in the folder is written over or
    // through.
    void copiesIntoANewFolder_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");  // 0: every file copied
        QTest::newRow("plain files") << "plain" << 0;
        QTest::newRow("a link among the sources") << "source link" << 75;
        // Here the folder itself is a link while the files in it are plain, so checking just the
        // last part of each path would miss it. It gives 53, unlike the 75 for a link among the
        // files.
        QTest::newRow("the source folder a link") << "folder link" << 53;
        // A plain blocking open of a FIFO for reading waits until someone opens it for writing, so
        // copying it like a file would hang this test rather than fail it.
        QTest::newRow("a FIFO among the sources") << "fifo" << 75;
        QTest::newRow("a link in the new folder") << "target link" << 75;
        QTest::newRow("stopped after the first") << "stop" << 75;
    }
    void copiesIntoANewFolder() {
        QFETCH(QString, kind);
        QFETCH(int, code);
        QTemporaryDir dir;
        const QString secret = dir.filePath("secret");
        // The links in the rows below point at this file. Its content is compared after the copy,
        // which shows whether anything was written through a link.
        writeFile(secret, "not the shop's");
        QByteArray big(3 * 65536 + 7, Qt::Uninitialized);
        for (int i = 0; i < big.size(); ++i) big[i] = char((i * 7 + i / 251) & 0xff);
        // writeFile creates the missing folder "drive" on the way. The three files cover a size
        // beyond several blocks, an empty file and a short one.
        writeFile(dir.filePath("drive/1.jpg"), big);
        writeFile(dir.filePath("drive/2.jpg"), "");
        writeFile(dir.filePath("drive/3.jpg"), "three");
        QString from = dir.filePath("drive");
        const QString middle = dir.filePath("drive/2.jpg");
        QVERIFY(QDir().mkdir(dir.filePath("new")));
        if (kind == "source link") {
            // The plain file has to go first, since QFile::link does not replace an existing name.
            QFile::remove(middle);
            QVERIFY(QFile::link(secret, middle));
        } else if (kind == "folder link") {
            from = dir.filePath("linked");
            QVERIFY(QFile::link(dir.filePath("drive"), from));
        } else if (kind == "fifo") {
            QFile::remove(middle);
            QVERIFY(::mkfifo(QFile::encodeName(middle).constData(), 0600) == 0);
        } else if (kind == "target link") {
            // The link occupies the name the second copy needs, so opening that name for writing
            // in the ordinary way would overwrite the secret.
            QVERIFY(QFile::link(secret, dir.filePath("new/2.jpg")));
        }
        // Passed by address and read during the copy, so it must outlive the call. It is atomic so
        // that another thread may set it.
        std::atomic<bool> stop = false;
        QList<qsizetype> written;
        const QStringList names{"1.jpg", "2.jpg", "3.jpg"};
        const FileResult r = copyIntoNewFolder(
            from, names, dir.filePath("new"),
            [&](qsizetype i) {
                // The callback gets the index of a file in names. In the "stop" row it raises the
                // flag at the first file, which must keep the third from being copied; in the
                // other rows it stores false again.
                written << i;
                stop = kind == "stop";
            },
            CopySource::Foreign, &stop);
        QCOMPARE(r.code, code);
        QCOMPARE(readFile(secret), QByteArray("not the shop's"));
        if (code != 0) {
            QVERIFY(!r.description.isEmpty());
            // The trouble sits at the second file or earlier, so the third must be missing in each
            // failing row. Nothing is required of 1.jpg, which may have been copied by then.
            QVERIFY(!folderEntries(dir.filePath("new")).contains("3.jpg"));
            return;
        }
        // Each file is announced once, in the order of names.
        QCOMPARE(written, (QList<qsizetype>{0, 1, 2}));
        QCOMPARE(folderEntries(dir.filePath("new")), names);
        QCOMPARE(readFile(dir.filePath("new/1.jpg")), big);
        QCOMPARE(readFile(dir.filePath("new/2.jpg")), QByteArray());
        QCOMPARE(readFile(dir.filePath("new/3.jpg")), QByteArray("three"));
        // The copies are readable and writable by their owner alone. Qt reports these rights
        // twice, as Owner and as User, when the file belongs to the current user, so both pairs
        // have to be listed.
        for (const QString& name : names)
            QCOMPARE(QFile::permissions(dir.filePath("new/" + name)),
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                         QFileDevice::WriteUser);
    }
    // A failed step of those copies (the syncs too, shared by the files) is told as it failed.
    void aFailedStepIntoANewFolderIsTold_data() {
        QTest::addColumn<FileStep>("step");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("code");
        QTest::newRow("source cannot be opened") << FileStep::OpenSource << ENOENT << 53;
        QTest::newRow("no room for the file") << FileStep::CreateTemp << ENOSPC << 61;
        QTest::newRow("disk full in the middle") << FileStep::Write << ENOSPC << 61;
        QTest::newRow("the sync fails") << FileStep::SyncFile << EIO << 57;
        // Unlike in replaceFile, a failed folder sync counts as a failed copy here.
        QTest::newRow("the folder's sync fails") << FileStep::SyncFolder << EIO << 57;
    }
    void aFailedStepIntoANewFolderIsTold() {
        QFETCH(FileStep, step);
        QFETCH(int, error);
        QTemporaryDir dir;
        writeFile(dir.filePath("drive/1.jpg"), QByteArray(100000, 'p'));
        QVERIFY(QDir().mkdir(dir.filePath("new")));
        // Unlike the hook with failAt, this one fails each call of the step, so it does not matter
        // how many writes or syncs the copy makes.
        setFileFaults([&](FileStep s, const QString&) { return s == step ? error : 0; });
        const FileResult r =
            copyIntoNewFolder(dir.filePath("drive"), {"1.jpg"}, dir.filePath("new"));
        // QTEST compares with the row's column of that name, which therefore needs no QFETCH.
        QTEST(r.code, "code");
    }

    // A disk that really fills up on the way is told as full, and keeps what it held: a copy
    // beside its target, and one into a new folder.
    void aDiskThatFillsUpIsToldFull_data() {
        QTest::addColumn<bool>("newFolder");
        QTest::newRow("a copy beside its target") << false;
        QTest::newRow("a copy into a new folder") << true;
    }
    void aDiskThatFillsUpIsToldFull() {
        QFETCH(bool, newFolder);
        QTemporaryDir dir;
        writeFile(dir.filePath("1.jpg"), QByteArray(400000, 'p'));
        QTemporaryDir disk;
        // Declared after disk, so it is destroyed first, before QTemporaryDir deletes the folder
        // the volume is mounted on.
        LoopVolume volume(disk.path(), 4);
        // Where no volume can be mounted, the test is skipped with the reason rather than failed.
        if (!volume.mounted()) QSKIP(qPrintable("no disk of its own: " + volume.why()));
        // Has to be written before the disk is filled. It also creates the folder "new", which
        // both kinds of copy use.
        writeFile(disk.filePath("new/1.jpg.old"), "old good copy");
        // 100000 bytes free against a photo of 400000: the copy can begin but cannot finish, so
        // the error arises from real writes.
        QVERIFY(leaveFree(disk.path(), 100000));
        const FileResult r = newFolder
                                 ? copyIntoNewFolder(dir.path(), {"1.jpg"}, disk.filePath("new"))
                                 : safeCopy(dir.filePath("1.jpg"), disk.filePath("new/1.jpg.old"));
        QVERIFY(r.diskFull());
        if (!newFolder) {
            QCOMPARE(readFile(disk.filePath("new/1.jpg.old")), QByteArray("old good copy"));
            QCOMPARE(folderEntries(disk.filePath("new")), QStringList{"1.jpg.old"});
        }
    }

    void leftoversAreOnlyOurs_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ours");
        // The accepted form is the prefix, a name that is not empty, a dot and six letters or
        // digits. The rows marked false each break one part of it.
        QTest::newRow("a copy's") << ".lumisalo-tmp.Lumisalo.mdb.aZ09xy" << true;
        QTest::newRow("a photo's") << ".lumisalo-tmp.100_1.jpg.Q1w2E3" << true;
        // Names without the prefix are accepted for the database and the settings file. The same
        // form around a photo's name is refused further down, since it could be a file of somebody
        // else's.
        QTest::newRow("the database's, named as before") << ".Lumisalo.mdb.a1B2c3" << true;
        QTest::newRow("the settings', named as before") << ".Lumisalo.ini.zzzzzz" << true;
        QTest::newRow("five letters") << ".lumisalo-tmp.x.abcde" << false;
        QTest::newRow("not letters") << ".lumisalo-tmp.x.abc-de" << false;
        QTest::newRow("no name") << ".lumisalo-tmp..abcdef" << false;
        QTest::newRow("someone else's") << ".100_1.jpg.abcdef" << false;
        QTest::newRow("the database") << "Lumisalo.mdb" << false;
        QTest::newRow("a journal") << "Lumisalo.mdb-journal" << false;
    }
    void leftoversAreOnlyOurs() {
        QFETCH(QString, name);
        QFETCH(bool, ours);
        QCOMPARE(isStagedName(name), ours);
        QTemporaryDir dir;
        writeFile(dir.filePath(name), "x");
        // The name test and the actual removal must agree, and finding nothing to remove is still
        // a success.
        QVERIFY(removeStagedLeftovers(dir.path()).ok());
        QCOMPARE(QFile::exists(dir.filePath(name)), !ours);
    }

    // In a folder of the user's own, only the temporary copies of that one export go.
    void anExportsLeftoversAreItsOwnOnly_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");
        QTest::newRow("its copy") << ".lumisalo-tmp.お客様情報.csv.aZ09xy" << true;
        QTest::newRow("another file's copy") << ".lumisalo-tmp.売上.csv.aZ09xy" << false;
        QTest::newRow("the database's copy") << ".lumisalo-tmp.Lumisalo.mdb.aZ09xy" << false;
        // Matching just the beginning is not enough: after the export's name and its dot comes
        // "bak.aZ09xy", which is not six letters or digits.
        QTest::newRow("a longer name") << ".lumisalo-tmp.お客様情報.csv.bak.aZ09xy" << false;
        QTest::newRow("five letters") << ".lumisalo-tmp.お客様情報.csv.aZ09x" << false;
        QTest::newRow("no letters") << ".lumisalo-tmp.お客様情報.csv" << false;
        QTest::newRow("not hidden") << "lumisalo-tmp.お客様情報.csv.aZ09xy" << false;
        QTest::newRow("the user's") << "お客様情報.csv.aZ09xy" << false;
    }
    void anExportsLeftoversAreItsOwnOnly() {
        QFETCH(QString, name);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        writeFile(dir.filePath(name), "x");
        writeFile(dir.filePath("お客様情報.csv"), "old");
        // Takes the path of the export, not of the folder. The export itself must survive, which
        // the last comparison checks.
        QVERIFY(removeStagedCopiesOf(dir.filePath("お客様情報.csv")).ok());
        QCOMPARE(QFile::exists(dir.filePath(name)), !removed);
        QCOMPARE(readFile(dir.filePath("お客様情報.csv")), QByteArray("old"));
    }

    // A file replaced in place (the settings file) fails only when its new file is not there.
    void anExportFailsOnlyWithoutItsNewFile_data() {
        QTest::addColumn<FileStep>("step");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("the write") << FileStep::Write << 57 << QByteArray("old");
        QTest::newRow("the file's sync") << FileStep::SyncFile << 57 << QByteArray("old");
        // 57 here, where the refused rename of safeCopy gave 75: the hook returns EIO instead of
        // EACCES, and the code follows the error, not the step.
        QTest::newRow("the rename") << FileStep::Rename << 57 << QByteArray("old");
        // The new file is in place by then, so replaceFile reports success, whereas safeCopy
        // returns 57 for the same fault.
        QTest::newRow("the folder's sync") << FileStep::SyncFolder << 0 << QByteArray("new");
    }
    void anExportFailsOnlyWithoutItsNewFile() {
        QFETCH(FileStep, step);
        QTemporaryDir dir;
        writeFile(dir.filePath("out.csv"), "old");
        setFileFaults([step](FileStep s, const QString&) { return s == step ? EIO : 0; });
        QTEST(replaceFile(dir.filePath("out.csv"), "new").code, "code");
        QTEST(readFile(dir.filePath("out.csv")), "file");
        QCOMPARE(folderEntries(dir.path()), QStringList{"out.csv"});
    }

    void killedCopyLeavesItsTemporaryForTheNextRun() {
        QTemporaryDir dir;
        writeFile(dir.filePath("src"), QByteArray(200000, 'n'));
        writeFile(dir.filePath("dst"), "old");
        // The exception leaves safeCopy at the sync, after the bytes were written and before the
        // rename. That is the state a killed process leaves: the temporary file exists and the
        // target is still the old one.
        setFileFaults([](FileStep s, const QString&) -> int {
            if (s == FileStep::SyncFile) simulateKill();
            return 0;
        });
        QVERIFY_THROWS_EXCEPTION(SimulatedKill, safeCopy(dir.filePath("src"), dir.filePath("dst")));
        const QStringList left = folderEntries(dir.path());
        QCOMPARE(left.size(), 3);
        // The dot at the start of the temporary file's name sorts before "dst" and "src", so it
        // comes first in the listing.
        QVERIFY(isStagedName(left.first()));
        // The hook is dropped first, so the clean-up runs without faults, as it would in a new
        // process.
        setFileFaults(nullptr);
        QVERIFY(removeStagedLeftovers(dir.path()).ok());
        QCOMPARE(folderEntries(dir.path()), (QStringList{"dst", "src"}));
        QCOMPARE(readFile(dir.filePath("dst")), QByteArray("old"));
    }

    void stagedFileIsRemovedUnlessCommitted() {
        QTemporaryDir dir;
        QString temp;
        {
            StagedFile f(dir.filePath("dst"));
            QVERIFY(f.write("abc").ok());
            temp = f.tempPath();
            QCOMPARE(readFile(temp), QByteArray("abc"));
            // Until commit the bytes are found under tempPath alone and the target does not
            // appear.
            QVERIFY(!QFile::exists(dir.filePath("dst")));
        }
        QVERIFY(!QFile::exists(temp));
        StagedFile f(dir.filePath("dst"));
        QVERIFY(f.write("abc").ok());
        QVERIFY(f.commit().ok());
        // Checked while f still exists: the commit itself has moved the temporary file to its
        // target, leaving one entry.
        QCOMPARE(folderEntries(dir.path()), QStringList{"dst"});
    }
};

QTEST_APPLESS_MAIN(FileCopyTest)
#include "tst_filecopy.moc"
