// The start-up in a temporary program folder.
#include "app/frmMain.h"
#include "app/inifile.h"
#include "app/startup.h"
#include "common/basTidewell.h"
#include "common/cp932.h"
#include "common/screen.h"
#include "common/services.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QTest>

namespace {
void touch(const QString& path, const QByteArray& bytes = {}) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}  // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void missingDatabaseEndsBeforeAnythingIsWritten() {
        TestFolder folder(false);
        ScriptedMessages msgs;
        EndRecorder end;
        frmMain menu;
        QVERIFY(!startUp(menu));
        QCOMPARE(msgs.texts(), QStringList{"データベースが見つかりませんでした。"});
        QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbExclamation));
        QCOMPARE(msgs.shown[0].title, QStringLiteral("Lumisalo"));
        QCOMPARE(end.count, 1);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(!gcnDB);
    }

    void tidiesTheFolderAndReadsTheSettings() {
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        touch(folder.file("DbClean.mdb"), "old");
        QFile::setPermissions(folder.file("DbClean.mdb"), QFileDevice::ReadOwner);
        touch(folder.file("work"));  // a plain file of that name stays
        QDir(folder.path()).mkdir("SendBk");
        touch(folder.file("SendBk/keep.txt"));
        {
            Connection db(folder.file("Lumisalo.mdb"));
            db.exec(
                "UPDATE TblSystem SET System_TimeK = -1, System_Tenpo = 3, System_PrintTaxK = 1, "
                "System_FreeName1 = '趣味', System_FreeName3 = NULL");
        }
        ScriptedMessages msgs;
        EndRecorder end;
        frmMain menu;
        QVERIFY(startUp(menu));
        QVERIFY(msgs.shown.isEmpty());
        QCOMPARE(end.count, 0);
        QVERIFY(!QFile::exists(folder.file("DbClean.mdb")));
        QVERIFY(QFileInfo(folder.file("work")).isFile());
        for (const char* d : {"KarutePicture", "SendBk", "UserPicture"})
            QVERIFY(QFileInfo(folder.file(d)).isDir());
        QVERIFY(QFile::exists(folder.file("SendBk/keep.txt")));
        QCOMPARE(gsDBPath, folder.file("Lumisalo.mdb"));
        QCOMPARE(gbTimeAmPm, true);
        QCOMPARE(giTenpoCD, qint16(3));
        QCOMPARE(giPrintTaxK, quint8(1));
        QCOMPARE(gsFreeName[0], QStringLiteral("趣味"));
        QCOMPARE(gsFreeName[2], QString());
        QCOMPARE(menu.currentPage(), qint16(1));
        QVERIFY(menu.mbFirstActivate);
    }

    void secondCopyIsRefused() {
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        QLockFile other(folder.file("Lumisalo.lock"));
        QVERIFY(other.tryLock(0));  // the copy already running
        ScriptedMessages msgs;
        EndRecorder end;
        frmMain menu;
        QVERIFY(!startUp(menu));
        QCOMPARE(msgs.texts(), QStringList{"すでに起動されています"});
        QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbCritical));
        QCOMPARE(end.count, 1);
        QVERIFY(QFile::exists(folder.file("Lumisalo.lock")));  // the running copy keeps its lock
    }

    void staleLockDoesNotBlock() {
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        // A lock left by a run that crashed: its process no longer exists.
        touch(folder.file("Lumisalo.lock"),
              "999999\nlumisalo\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        ScriptedMessages msgs;
        EndRecorder end;
        frmMain menu;
        QVERIFY(startUp(menu));
        QCOMPARE(end.count, 0);
    }

    void fixUpsRunOnEveryStart() {
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        {
            Connection db(folder.file("Lumisalo.mdb"));
            db.execScript(
                "INSERT INTO TblTantou (Tantou_TenpoCD, Tantou_ID, Tantou_Sei, Tantou_Sort) VALUES "
                "(1, 100, 'a', 0), (2, 101, 'b', 0), (1, 102, 'c', 7), (1, 5, 'd', 0);"
                "INSERT INTO TblMail (Mail_ID, Mail_Title, Mail_Text) VALUES "
                "(1, '(美容室名)より', '前(美容室名)後と（美容室名）'),"
                "(2, '   ', 'It''s (美容室名)'),"
                "(3, NULL, '  ');");
        }
        ScriptedMessages msgs;
        EndRecorder end;
        frmMain menu;
        QVERIFY(startUp(menu));
        auto sortOf = [](int shop, int id) {
            return gcnDB
                ->scalar(
                    "SELECT Tantou_Sort FROM TblTantou WHERE Tantou_TenpoCD = ? AND Tantou_ID = ?",
                    {shop, id})
                .toInt();
        };
        QCOMPARE(sortOf(1, 100), 100);
        QCOMPARE(sortOf(2, 101), 101);
        QCOMPARE(sortOf(1, 102), 7);
        QCOMPARE(sortOf(1, 5), 0);
        Recordset rs = gcnDB->query("SELECT * FROM TblMail ORDER BY Mail_ID");
        QCOMPARE(rs.value(0, "Mail_Title").toString(), QStringLiteral("(店舗名)より"));
        QCOMPARE(rs.value(0, "Mail_Text").toString(), QStringLiteral("前(店舗名)後と(店舗名)"));
        QVERIFY(rs.value(1, "Mail_Title").isNull());
        QCOMPARE(rs.value(1, "Mail_Text").toString(), QStringLiteral("It's (店舗名)"));
        QVERIFY(rs.value(2, "Mail_Title").isNull());
        QVERIFY(rs.value(2, "Mail_Text").isNull());
    }

    void aFailedMailFixUpLeavesEveryMailAsItWas() {
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        {
            Connection db(folder.file("Lumisalo.mdb"));
            db.execScript("INSERT INTO TblMail (Mail_ID, Mail_Title, Mail_Text) VALUES "
                          "(1, '(美容室名)より', 'a'), (2, '(美容室名)へ', 'b');");
        }
        int mailUpdates = 0;
        (void)setStatementFault([&](const QString& sql) {
            return sql.startsWith("UPDATE TblMail") && ++mailUpdates == 2 ? 13 : 0;
        });
        ScriptedMessages msgs;
        EndRecorder end;
        frmMain menu;
        QVERIFY(!startUp(menu));
        (void)setStatementFault(nullptr);
        QCOMPARE(end.count, 1);
        Connection db(folder.file("Lumisalo.mdb"));
        QCOMPARE(
            db.scalar("SELECT COUNT(*) FROM TblMail WHERE Mail_Title LIKE '(美容室名)%'").toInt(),
            2);
    }

    void damagedDatabaseGetsTheFailureReply() {
        TestFolder folder(false);
        touch(folder.file("Lumisalo.mdb"),
              QByteArray("\x00\x01\x00\x00Standard Jet DB", 19) + QByteArray(2048, 'x'));
        const QByteArray before = [&] {
            QFile f(folder.file("Lumisalo.mdb"));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        ScriptedMessages msgs;
        EndRecorder end;
        frmMain menu;
        QVERIFY(!startUp(menu));
        QCOMPARE(msgs.shown.size(), 1);
        QVERIFY2(msgs.shown[0].text.startsWith("[No.26]\r\n"), qPrintable(msgs.shown[0].text));
        QCOMPARE(end.count, 1);
        QFile f(folder.file("Lumisalo.mdb"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void nullSettingIsAFailure() {
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        {
            Connection db(folder.file("Lumisalo.mdb"));
            db.exec("UPDATE TblSystem SET System_Tenpo = NULL");
        }
        ScriptedMessages msgs;
        EndRecorder end;
        frmMain menu;
        QVERIFY(!startUp(menu));
        QVERIFY(msgs.shown.value(0).text.startsWith("[No.94]"));
        QCOMPARE(end.count, 1);
    }

    void blankTitleOffersTheRenameOnce() {
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        touch(folder.file("Lumisalo.ini"), "[AppTitle]\r\nName=   \r\n");
        {
            ScriptedMessages msgs;
            msgs.answer(vbNo);
            EndRecorder end;
            auto* menu = new frmMain;
            QVERIFY(startUp(*menu));
            QCOMPARE(menu->findChild<QLabel*>("lblAppTitle")->text(), QStringLiteral("ルミサロ"));
            QVERIFY(menu->mbAskRename);
            menu->showModeless();
            QCOMPARE(msgs.texts(), QStringList{"ソフト名を変更しますか？"});
            QCOMPARE(msgs.shown[0].title, QStringLiteral("確認"));
            QCOMPARE(msgs.shown[0].style, int(vbYesNo | vbQuestion));
            QCOMPARE(mfunGetIni("AppTitle", "Name", folder.file("Lumisalo.ini")),
                     QStringLiteral("ルミサロ"));
            emit menu->activated();  // a later activation does not ask again
            QCOMPARE(msgs.shown.size(), 1);
            delete menu;
        }
        releaseInstanceLock();
        ScriptedMessages msgs;
        frmMain menu;
        QVERIFY(startUp(menu));
        QVERIFY(!menu.mbAskRename);
        menu.showModeless();
        QVERIFY(msgs.shown.isEmpty());
        QCOMPARE(appTitle(), QStringLiteral("ルミサロ"));
    }

    void namedTitleIsTheSoftwareTitle() {
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        touch(folder.file("Lumisalo.ini"), toCp932("[AppTitle]\r\nName=  サロン花  \r\n"));
        ScriptedMessages msgs;
        frmMain menu;
        QVERIFY(startUp(menu));
        QCOMPARE(appTitle(), QStringLiteral("サロン花"));
        QVERIFY(!menu.mbAskRename);
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
