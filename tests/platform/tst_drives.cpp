// Which mounted volumes a backup may go to.
#include "platform/drives.h"

#include <QTest>

class DrivesTest : public QObject {
    Q_OBJECT
private slots:
    void backupCandidates_data() {
        QTest::addColumn<QStringList>("mounted");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("the system's volume is no backup drive")
            << QStringList{"/", "/media/usb"} << QStringList{"/media/usb"};
        // The data folder is passed as "/data/" but mounted as "/data", so the trailing slash must
        // not matter. The remaining volumes keep their mounted order.
        QTest::newRow("nor the data folder's")
            << QStringList{"/", "/data", "/run/media/u/STICK", "/mnt/backup"}
            << QStringList{"/run/media/u/STICK", "/mnt/backup"};
        QTest::newRow("nor the system's own areas")
            << QStringList{"/boot", "/boot/efi", "/var/log", "/usr", "/srv/x", "/media/a"}
            << QStringList{"/media/a"};
        // "/bootleg" starts with the text "/boot" but does not lie below it, so paths have to be
        // matched by whole components.
        QTest::newRow("a name that only begins like one")
            << QStringList{"/bootleg", "/usrdisk"} << QStringList{"/bootleg", "/usrdisk"};
        QTest::newRow("nothing to offer") << QStringList{"/"} << QStringList();
    }
    void backupCandidates() {
        QFETCH(QStringList, mounted);
        QFETCH(QStringList, offered);
        QList<Drive> drives;
        for (const QString& r : mounted) drives.append({r, QString()});
        QStringList got;
        // The leading :: is needed: inside this class the plain name means the test slot, which
        // hides the free function.
        for (const Drive& d : ::backupCandidates(drives, {"/", "/data/"})) got << d.root;
        QCOMPARE(got, offered);
    }
};

QTEST_APPLESS_MAIN(DrivesTest)
#include "tst_drives.moc"
