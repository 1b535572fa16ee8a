// Where the shop's data lives and the one-time set-up of a new shop.
#include "app/datafolder.h"
#include "support/rulesupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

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
};

QTEST_APPLESS_MAIN(DataFolderTest)
#include "tst_datafolder.moc"
