// Where the shop's data lives and the one-time set-up of a new shop.
#include "app/datafolder.h"
#include "customers/zipimport.h"
#include "data/connection.h"
#include "platform/filecopy.h"
#include "support/rulesupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

class DataFolderTest : public QObject {
    Q_OBJECT
private slots:
    void choice_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("env");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("default under the home") << QStringList() << ""
                                                << "/home/u/Lumisalo";
        QTest::newRow("environment") << QStringList() << "/srv/shop"
                                     << "/srv/shop";
        QTest::newRow("blank environment") << QStringList() << "  "
                                           << "/home/u/Lumisalo";
        QTest::newRow("option wins") << QStringList{"--data", "/mnt/a/"} << "/srv/shop"
                                     << "/mnt/a";
        QTest::newRow("option with =") << QStringList{"-x", "--data=/mnt/b"} << ""
                                       << "/mnt/b";
        QTest::newRow("option without its folder") << QStringList{"--data"} << ""
                                                   << "/home/u/Lumisalo";
    }
    void choice() {
        QFETCH(QStringList, args);
        QFETCH(QString, env);
        QFETCH(QString, chosen);
        QCOMPARE(chooseDataFolder(args, env, "/home/u"), chosen);
    }

    void aNewShopGetsTheShippedDatabasesOnce() {
        QTemporaryDir dir;
        const QString shipped = dir.filePath("shipped");
        QDir().mkpath(shipped);
        makeDatabase(shipped + "/Lumisalo.mdb");
        writeFile(shipped + "/Zip.mdb", "zip");
        const QString folder = dir.filePath("shop");

        const NewShopResult first = setUpNewShop(folder, shipped);
        QVERIFY(first.made);
        QVERIFY(first.failure.isEmpty());
        QCOMPARE(readFile(folder + "/Lumisalo.mdb"), readFile(shipped + "/Lumisalo.mdb"));
        QCOMPARE(readFile(folder + "/Zip.mdb"), QByteArray("zip"));
        QCOMPARE(folderEntries(dir.path()), (QStringList{"shipped", "shop"}));

        // The shop's own data is never replaced, not even a missing database.
        writeFile(folder + "/Lumisalo.mdb", "the shop's");
        QFile::remove(folder + "/Zip.mdb");
        const NewShopResult again = setUpNewShop(folder, shipped);
        QVERIFY(!again.made);
        QVERIFY(again.failure.isEmpty());
        QCOMPARE(readFile(folder + "/Lumisalo.mdb"), QByteArray("the shop's"));
        QVERIFY(!QFileInfo::exists(folder + "/Zip.mdb"));
    }

    void withoutTheShippedFilesNothingIsMade() {
        QTemporaryDir dir;
        const NewShopResult r = setUpNewShop(dir.filePath("shop"), dir.filePath("none"));
        QVERIFY(!r.made);
        QVERIFY(r.failure.startsWith("出荷時のデータベースが見つかりません。"));
        QCOMPARE(folderEntries(dir.path()), QStringList());
    }

    // Earlier versions shipped the postal-code directory empty: such a shop gets the
    // shipped one; a directory with codes, or a file that is none, is never replaced.
    void anEmptyZipDirectoryGetsTheShippedOne() {
        QTemporaryDir dir;
        auto directory = [&](const QString& path, const char* town) {
            makeZipDatabase(path);
            if (!town) return;
            Connection zip(path);
            writeZipDirectory(zip, {{13, "1000001", "東京都", "千代田区", QString::fromUtf8(town),
                                     "ﾄｳｷｮｳﾄ", "ﾁﾖﾀﾞｸ", ""}});
        };
        const QString shipped = dir.filePath("shipped/Zip.mdb");
        QDir().mkpath(dir.filePath("shipped"));
        directory(shipped, "千代田");
        const QString shop = dir.filePath("shop");
        QDir().mkpath(shop);
        const QString target = shop + "/Zip.mdb";

        QCOMPARE(fillEmptyZipDirectory(shop, dir.filePath("shipped")), QString());
        QVERIFY(!QFileInfo::exists(target));  // none is made where there was none

        directory(target, nullptr);
        const QByteArray empty = readFile(target);
        // A copy failing at any step up to its rename leaves the empty directory as it
        // was, and nothing beside it.
        for (FileStep failing : {FileStep::OpenSource, FileStep::CreateTemp, FileStep::Write,
                                 FileStep::SyncFile, FileStep::Rename}) {
            auto previous = setFileFaults([failing](FileStep step, const QString&) {
                return step == failing ? (step == FileStep::Write ? ENOSPC : EIO) : 0;
            });
            const QString failure = fillEmptyZipDirectory(shop, dir.filePath("shipped"));
            setFileFaults(previous);
            QVERIFY2(!failure.isEmpty(), qPrintable(QString::number(int(failing))));
            QCOMPARE(readFile(target), empty);
            QCOMPARE(folderEntries(shop), QStringList{"Zip.mdb"});
        }

        QCOMPARE(fillEmptyZipDirectory(shop, dir.filePath("shipped")), QString());
        QCOMPARE(readFile(target), readFile(shipped));
        QCOMPARE(folderEntries(shop), QStringList{"Zip.mdb"});

        directory(target, "shop's own");
        const QByteArray own = readFile(target);
        QCOMPARE(fillEmptyZipDirectory(shop, dir.filePath("shipped")), QString());
        QCOMPARE(readFile(target), own);
        writeFile(target, "not a database");
        QCOMPARE(fillEmptyZipDirectory(shop, dir.filePath("shipped")), QString());
        QCOMPARE(readFile(target), QByteArray("not a database"));
    }

    // A shop's folder brought from elsewhere loses everyone else's access: the folder, what the
    // program keeps in it, and the files of its folders that were open; the owner's own access
    // stays as it was. The user's own files, what lies deeper, the files of a folder that was
    // closed (a start does no work per photo) and a link with what it names are left alone.
    // A folder named through a link is closed all the same.
    void aBroughtFolderBecomesTheAccountsAlone_data() {
        QTest::addColumn<bool>("throughALink");
        QTest::newRow("named directly") << false;
        QTest::newRow("named through a link") << true;
    }
    void aBroughtFolderBecomesTheAccountsAlone() {
        QFETCH(bool, throughALink);
        QTemporaryDir dir;
        const QString shop = dir.filePath("shop");
        const QString outside = dir.filePath("outside.txt");
        writeFile(outside, "not the shop's");
        struct Mode {
            const char* path;
            int open, closed;
        };
        const Mode modes[] = {
            {"", 0755, 0700},
            {"/Lumisalo.mdb", 0644, 0600},
            {"/Zip.mdb", 0444, 0400},  // read-only stays read-only
            {"/Lumisalo.ini", 0664, 0600},
            {"/Lumisalo.mdb.before-upgrade", 0640, 0600},
            {"/UserPicture", 0755, 0700},
            {"/UserPicture/12.jpg", 0644, 0600},
            {"/UserPicture/old", 0755, 0755},
            {"/UserPicture/old/1.jpg", 0644, 0644},
            {"/KarutePicture", 0700, 0700},
            {"/KarutePicture/1_1.jpg", 0644, 0644},
            {"/lumisalo", 0755, 0755},   // the program kept beside its data
            {"/backup.sh", 0775, 0775},  // a script of the user's
            {"/memo.txt", 0666, 0666},   // a file of the user's
            {"/mine", 0777, 0777},       // a folder of the user's
            {"/mine/a.txt", 0666, 0666},
        };
        for (const Mode& m : modes)
            if (!QString(m.path).isEmpty() && !QString(m.path).endsWith("Picture") &&
                !QString(m.path).endsWith("old") && !QString(m.path).endsWith("mine"))
                writeFile(shop + m.path, "bytes");
        QVERIFY(QFile::link(outside, shop + "/link.txt"));
        for (const Mode& m : modes) QVERIFY(::chmod(qPrintable(shop + m.path), m.open) == 0);
        QVERIFY(::chmod(qPrintable(outside), 0644) == 0);

        QString named = shop;
        if (throughALink) {
            named = dir.filePath("salon");
            QVERIFY(QFile::link(shop, named));
        }
        QCOMPARE(makeDataFolderPrivate(named).size(), 0);
        auto mode = [](const QString& path) {
            struct stat st {};
            return ::lstat(qPrintable(path), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        for (const Mode& m : modes) QCOMPARE(mode(shop + m.path), m.closed);
        QCOMPARE(mode(outside), 0644);
    }

    // Where the file system keeps no kernel locks, the lock's text decides: only a process
    // that runs on this host is a holder.
    void lockHolder_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("alive");
        const QByteArray me = QByteArray::number(qint64(::getpid()));
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("bytes naming no one") << QByteArray("\x01\x02garbage\n\n\n") << false;
        QTest::newRow("a process gone") << QByteArray("999999\nLumisalo\nhere\n") << false;
        QTest::newRow("another host's") << me + "\nLumisalo\nthere\n" << false;
        QTest::newRow("no host") << me + "\nLumisalo\n" << false;
        QTest::newRow("a process that runs here") << me + "\nLumisalo\nhere\n" << true;
    }
    void lockHolder() {
        QFETCH(QByteArray, text);
        QFETCH(bool, alive);
        QCOMPARE(lockHolderShownAlive(text, "here"), alive);
    }

    // Whether the kernel's table of locks shows a lock on one file, and whose.
    void kernelLockHolderOfAFile_data() {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<qint64>("holder");  // -2: none
        QTest::newRow("no locks") << QByteArray() << qint64(-2);
        QTest::newRow("a flock") << QByteArray(
                                        "1: POSIX  ADVISORY  WRITE 77 fe:00:12 0 EOF\n"
                                        "2: FLOCK  ADVISORY  WRITE 4321 fe:01:408224 0 EOF\n")
                                 << qint64(4321);
        QTest::newRow("a waiter's line before the holder's")
            << QByteArray("3: -> FLOCK  ADVISORY  WRITE 99 fe:01:408224 0 EOF\n"
                          "3: FLOCK  ADVISORY  WRITE 55 fe:01:408224 0 EOF\n")
            << qint64(55);
        QTest::newRow("an open file description's lock")
            << QByteArray("4: OFDLCK ADVISORY  READ  -1 fe:01:408224 0 EOF\n") << qint64(-1);
        QTest::newRow("the same inode on another device")
            << QByteArray("5: FLOCK  ADVISORY  WRITE 4321 08:01:408224 0 EOF\n") << qint64(-2);
        QTest::newRow("a longer inode number")
            << QByteArray("6: FLOCK  ADVISORY  WRITE 4321 fe:01:4082241 0 EOF\n") << qint64(-2);
    }
    void kernelLockHolderOfAFile() {
        QFETCH(QByteArray, table);
        QFETCH(qint64, holder);
        QCOMPARE(kernelLockHolder(table, 0xfe, 1, 408224).value_or(-2), holder);
    }

    // A folder of the account's own on a file system that keeps no permissions: told as
    // such, with no command of another account's to run.
    void anOpenFolderOfOnesOwnIsToldByItsFileSystem() {
        const QString text =
            dataFolderOpenText({{"/media/usb/shop", "フォルダ", 1000, 0777}}, 1000, "hanako");
        QVERIFY(text.contains("ファイルシステムがアクセス権を保たない"));
        QVERIFY(text.contains("/media/usb/shop（フォルダ、持ち主 "));
        QVERIFY(!text.contains("sudo"));
        QVERIFY(text.endsWith("このまま起動しますか？（「いいえ」でルミサロを終了します）"));
    }
};

QTEST_APPLESS_MAIN(DataFolderTest)
#include "tst_datafolder.moc"
