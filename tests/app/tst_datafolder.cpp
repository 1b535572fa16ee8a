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

    // A shop's folder brought from elsewhere loses everyone else's access, two levels deep;
    // the owner's own access stays as it was, and a link and what it names are left alone.
    void aBroughtFolderBecomesTheAccountsAlone() {
        QTemporaryDir dir;
        const QString shop = dir.filePath("shop");
        const QString outside = dir.filePath("outside.txt");
        writeFile(outside, "not the shop's");
        writeFile(shop + "/Lumisalo.mdb", "db");
        writeFile(shop + "/Zip.mdb", "zip");
        writeFile(shop + "/UserPicture/12.jpg", "photo");
        writeFile(shop + "/UserPicture/old/1.jpg", "deeper");
        QVERIFY(QFile::link(outside, shop + "/link.txt"));
        const mode_t open = 0644, folderOpen = 0755;
        for (const char* f : {"", "/UserPicture", "/UserPicture/old"})
            QVERIFY(::chmod(qPrintable(shop + f), folderOpen) == 0);
        for (const char* f : {"/Lumisalo.mdb", "/UserPicture/12.jpg", "/UserPicture/old/1.jpg"})
            QVERIFY(::chmod(qPrintable(shop + f), open) == 0);
        QVERIFY(::chmod(qPrintable(shop + "/Zip.mdb"), 0444) == 0);
        QVERIFY(::chmod(qPrintable(outside), open) == 0);

        makeDataFolderPrivate(shop);
        auto mode = [](const QString& path) {
            struct stat st {};
            return ::lstat(qPrintable(path), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        const std::pair<QString, int> expected[] = {
            {shop, 0700},
            {shop + "/Lumisalo.mdb", 0600},
            {shop + "/Zip.mdb", 0400},  // read-only stays read-only
            {shop + "/UserPicture", 0700},
            {shop + "/UserPicture/12.jpg", 0600},
            {shop + "/UserPicture/old", 0700},
            {shop + "/UserPicture/old/1.jpg", 0644},  // deeper than the shop's folders go
            {outside, 0644},
        };
        for (const auto& [path, want] : expected) QCOMPARE(mode(path), want);
    }
};

QTEST_APPLESS_MAIN(DataFolderTest)
#include "tst_datafolder.moc"
