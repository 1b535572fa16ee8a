// The restore screen against a folder standing for the backup drive.
#include "app/backup.h"
#include "app/frmMain.h"
#include "app/frmRestore.h"
#include "common/basTidewell.h"
#include "common/messages.h"
#include "common/screen.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "platform/drives.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
void put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray get(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

struct BackupDrive {
    QTemporaryDir dir;
    bool mounted = true;
    BackupDrive() {
        const QString root = dir.path();
        setDriveLister([this, root] {
            return mounted ? QList<Drive>{{root, {}}} : QList<Drive>{};
        });
        gcnDB->exec("UPDATE TblSystem SET System_BackUp = ?", {root});
    }
    ~BackupDrive() { setDriveLister(nullptr); }
    QString path() const { return dir.path(); }
    QString file(const QString& name) const { return dir.filePath(name); }
};

// A backup drive holding a copy of the current database, made now.
void backUpDatabase(const TestFolder& folder, const BackupDrive& drive) {
    QVERIFY(QFile::copy(folder.file("Lumisalo.mdb"), drive.file("Lumisalo.mdb")));
}

frmRestore* openRestore() {
    auto* s = new frmRestore;
    s->setHidesMenu(true);
    s->showModeless();
    return s;
}
} // namespace

class RestoreTest : public QObject {
    Q_OBJECT
  private slots:
    void noLeavesEverythingAndEscReturns() {
        TestFolder folder;
        BackupDrive drive;
        auto* menu = new frmMain;
        menu->showModeless();
        QPointer<frmRestore> s = openRestore();
        QVERIFY(!menu->isVisible());
        QCOMPARE(s->windowTitle(), QStringLiteral("データ復旧"));
        QCOMPARE(ctl<QPushButton>(s, "cmdF1")->text(), QStringLiteral("  データ  復旧"));
        ScriptedMessages msgs; // No is the default answer
        EndRecorder end;
        for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4})
            QTest::keyClick(s, Qt::Key(key));
        pressCloseBox(s);
        QVERIFY(msgs.shown.isEmpty());
        QTest::keyClick(s, Qt::Key_F1);
        QCOMPARE(msgs.shown.size(), 1);
        QCOMPARE(defaultAnswer(msgs.shown[0].style), int(vbNo));
        QVERIFY(s && !s->isUnloaded());
        QVERIFY(gcnDB);
        QCOMPARE(end.count, 0);
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(!s || s->isUnloaded());
        QVERIFY(menu->isVisible());
    }

    void damagedBackupLeavesTheCurrentData_data() {
        QTest::addColumn<bool>("truncated");
        QTest::addColumn<QString>("failure");
        QTest::newRow("not a database") << false << "26 file is not a database";
        QTest::newRow("cut short") << true << "11 database disk image is malformed";
    }
    void damagedBackupLeavesTheCurrentData() {
        QFETCH(bool, truncated);
        QFETCH(QString, failure);
        TestFolder folder;
        BackupDrive drive;
        QByteArray damaged(8192, 'x');
        if (truncated) {
            for (int i = 1; i <= 4; ++i)
                gcnDB->exec("INSERT INTO TblMail (Mail_ID, Mail_Text) VALUES (?, ?)",
                            {i, QString(30000, 'm')});
            damaged = get(folder.file("Lumisalo.mdb"));
            damaged.truncate(damaged.size() / 2);
        }
        put(drive.file("Lumisalo.mdb"), damaged);
        put(drive.file("Lumisalo.ini"), "[AppTitle]\r\nName=old\r\n");
        put(drive.file("KarutePicture/1_1.jpg"), "old photo");
        put(folder.file("Lumisalo.ini"), "[AppTitle]\r\nName=now\r\n");
        put(folder.file("KarutePicture/2_1.jpg"), "current photo");
        const QByteArray db = get(folder.file("Lumisalo.mdb"));
        ScriptedMessages msgs;
        for (int a : {vbYes, vbCancel, vbOK})
            msgs.answer(a);
        EndRecorder end;
        QTest::keyClick(openRestore(), Qt::Key_F1);
        QCOMPARE(msgs.texts(),
                 (QStringList{"バックアップから復元しますか？\r\r復元元 : " + drive.path(),
                              "バックアップから復元に失敗しました\r\r復元元 : " + drive.path() +
                                  "\r\n" + failure,
                              "ルミサロを終了します。再度立ち上げてください"}));
        QCOMPARE(msgs.shown[1].style, int(vbRetryCancel | vbCritical));
        QCOMPARE(end.count, 1);
        QCOMPARE(get(folder.file("Lumisalo.mdb")), db);
        QCOMPARE(get(folder.file("Lumisalo.ini")), QByteArray("[AppTitle]\r\nName=now\r\n"));
        QCOMPARE(entries(folder.file("KarutePicture")), QStringList{"2_1.jpg"});
        QCOMPARE(entries(folder.path()),
                 (QStringList{"KarutePicture", "Lumisalo.ini", "Lumisalo.mdb"}));
    }

    void backupWithoutSettingsOrPhotosRestoresTheDatabase() {
        TestFolder folder;
        BackupDrive drive;
        gcnDB->exec("INSERT INTO TblMail (Mail_ID, Mail_Title) VALUES (1, 'in the backup')");
        backUpDatabase(folder, drive);
        gcnDB->exec("DELETE FROM TblMail");
        put(folder.file("Lumisalo.ini"), "[AppTitle]\r\nName=now\r\n");
        put(folder.file("KarutePicture/2_1.jpg"), "current photo");
        put(folder.file("Lumisalo.mdb-journal"), "a stale journal");
        ScriptedMessages msgs;
        for (int a : {vbYes, vbOK, vbOK})
            msgs.answer(a);
        EndRecorder end;
        QTest::keyClick(openRestore(), Qt::Key_F1);
        QCOMPARE(msgs.texts().mid(1),
                 (QStringList{"カルテ写真の復元に失敗しました。\r\n0 ",
                              "ルミサロを終了します。再度立ち上げてください"}));
        QCOMPARE(msgs.shown[1].style, int(vbOKOnly | vbCritical));
        QCOMPARE(end.count, 1);
        QCOMPARE(get(folder.file("Lumisalo.mdb")), get(drive.file("Lumisalo.mdb")));
        QVERIFY(!QFile::exists(folder.file("Lumisalo.mdb-journal")));
        QCOMPARE(Connection(folder.file("Lumisalo.mdb"))
                     .scalar("SELECT Mail_Title FROM TblMail")
                     .toString(),
                 QStringLiteral("in the backup"));
        QCOMPARE(get(folder.file("Lumisalo.ini")), QByteArray("[AppTitle]\r\nName=now\r\n"));
        QCOMPARE(entries(folder.file("KarutePicture")), QStringList{"2_1.jpg"});
    }

    void retryAfterTheDriveIsPluggedIn() {
        TestFolder folder;
        BackupDrive drive;
        backUpDatabase(folder, drive);
        put(drive.file("KarutePicture/1_1.jpg"), "backed-up photo");
        put(folder.file("KarutePicture/2_1.jpg"), "taken after the backup");
        drive.mounted = false;
        ScriptedMessages msgs;
        for (int a : {vbYes, vbRetry, vbOK, vbOK})
            msgs.answer(a);
        msgs.onShow = [&](const Message& m) {
            if (m.text.startsWith("バックアップから復元に失敗しました")) drive.mounted = true;
        };
        EndRecorder end;
        QTest::keyClick(openRestore(), Qt::Key_F1);
        QCOMPARE(msgs.texts().mid(1),
                 (QStringList{"バックアップから復元に失敗しました\r\r復元元 : " + drive.path() +
                                  "\r\n68 デバイスが準備されていません。",
                              "バックアップから復元が終了しました",
                              "ルミサロを終了します。再度立ち上げてください"}));
        QCOMPARE(msgs.shown[2].style, int(vbOKOnly | vbInformation));
        QCOMPARE(entries(folder.file("KarutePicture")), QStringList{"1_1.jpg"});
        QCOMPARE(get(folder.file("KarutePicture/1_1.jpg")), QByteArray("backed-up photo"));
        QCOMPARE(end.count, 1);
    }
};

QTEST_MAIN(RestoreTest)
#include "tst_restore.moc"
