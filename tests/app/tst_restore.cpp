// The restore screen against a folder standing for the backup drive.
#include "app/frmMain.h"
#include "app/frmRestore.h"
#include "app/schemaupgrade.h"
#include "app/startup.h"
#include "common/basTidewell.h"
#include "common/messages.h"
#include "common/screen.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "platform/drives.h"
#include "platform/filecopy.h"
#include "support/backupshop.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>

#include <sys/stat.h>

namespace {
// A backup drive holding a copy of the current database, made now.
void backUpDatabase(const TestFolder& folder, const BackupDrive& drive) {
    // QFile::copy does not overwrite, so the drive must not hold a database yet. A failed QVERIFY
    // here is recorded but leaves just this helper; the calling test goes on.
    QVERIFY(QFile::copy(folder.file("Lumisalo.mdb"), drive.file("Lumisalo.mdb")));
}

// The next start (the faults gone) finishes a restore left unfinished, says so, and works on
// the backup's data: its title and its carte photo.
void nextStartFinishesTheRestore(ScriptedMessages& msgs, const QString& title) {
    // The faults go first, or this start would meet the same failure again. The earlier messages
    // are dropped so that the comparison sees only what this start says. The caller's backup must
    // hold 1_1.jpg as its one carte photo.
    setFileFaults(nullptr);
    msgs.shown.clear();
    frmMain menu;
    QVERIFY(startUp(menu));
    QCOMPARE(msgs.texts(), QStringList{"前回のデータ復旧が途中で終わっていたため、残りの置き換え"
                                       "を行い、バックアップからの復元を完了しました。"});
    QCOMPARE(gcnDB->scalar("SELECT Mail_Title FROM TblMail").toString(), title);
    QCOMPARE(folderEntries(programPath("KarutePicture")), QStringList{"1_1.jpg"});
}

// Returns a bare pointer to a screen that may be deleted once it closes. Tests that look at it
// after a key press keep it in a QPointer, which turns null in that case.
frmRestore* openRestore() {
    auto* s = new frmRestore;
    s->setHidesMenu(true);
    s->showModeless();
    return s;
}
}  // namespace

// There is no shared setup: each test builds its own folder, drive and recorders as locals.
// Failures are staged through setFileFaults, whose callback sees each step with its path and
// returns 0 to let it go on or an errno value to make it fail.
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
        ScriptedMessages msgs;  // No is the default answer
        EndRecorder end;
        // The other function keys and the close box must do nothing here, not even ask; F1 alone
        // brings up the question.
        for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}) QTest::keyClick(s, Qt::Key(key));
        pressCloseBox(s);
        QVERIFY(msgs.shown.isEmpty());
        QTest::keyClick(s, Qt::Key_F1);
        QCOMPARE(msgs.shown.size(), 1);
        // Checks the style and not just the outcome: No must be the preselected button, so that a
        // stray Enter does not start a restore.
        QCOMPARE(defaultAnswer(msgs.shown[0].style), int(vbNo));
        QVERIFY(s && !s->isUnloaded());
        QVERIFY(gcnDB);
        QCOMPARE(end.count, 0);
        QTest::keyClick(s, Qt::Key_Escape);
        // Both endings count as closed: the object already deleted, which makes the QPointer null,
        // or still there but marked as unloaded.
        QVERIFY(!s || s->isUnloaded());
        QVERIFY(menu->isVisible());
    }

    // The empty file fails with another text than the damaged ones because SQLite takes a file of
    // zero bytes as a valid database without tables. It is refused for not being the program's own
    // database, not for being broken.
    void damagedBackupLeavesTheCurrentData_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failure");
        QTest::newRow("not a database")
            << "garbage"
            << "26 データベースが壊れています。（file is not a database）";
        QTest::newRow("cut short")
            << "truncated"
            << "11 データベースが壊れています。（database disk image is malformed）";
        QTest::newRow("empty file") << "empty"
                                    << "26 ルミサロのデータベースではありません。";
    }
    void damagedBackupLeavesTheCurrentData() {
        QFETCH(QString, kind);
        QFETCH(QString, failure);
        TestFolder folder;
        BackupDrive drive;
        // Zero bytes for the empty kind, 8192 times 'x' for garbage. The truncated kind replaces
        // this content below.
        QByteArray damaged(kind == "empty" ? 0 : 8192, 'x');
        if (kind == "truncated") {
            // Four rows of 30000 characters make the file larger than 120000 bytes, so cutting it
            // in half takes away pages that its header still counts. The header itself survives,
            // which is why this case is reported as malformed and not as no database.
            for (int i = 1; i <= 4; ++i)
                gcnDB->exec("INSERT INTO TblMail (Mail_ID, Mail_Text) VALUES (?, ?)",
                            {i, QString(30000, 'm')});
            damaged = readFile(folder.file("Lumisalo.mdb"));
            damaged.truncate(damaged.size() / 2);
        }
        writeFile(drive.file("Lumisalo.mdb"), damaged);
        writeFile(drive.file("Lumisalo.ini"), "[AppTitle]\r\nName=old\r\n");
        writeFile(drive.file("KarutePicture/1_1.jpg"), "old photo");
        writeFile(folder.file("Lumisalo.ini"), "[AppTitle]\r\nName=now\r\n");
        writeFile(folder.file("KarutePicture/2_1.jpg"), "current photo");
        // Read after the rows above were added, so it is the state the refused restore has to
        // leave byte for byte.
        const QByteArray db = readFile(folder.file("Lumisalo.mdb"));
        ScriptedMessages msgs;
        // The answers in the order of the boxes: yes to the restore, cancel instead of retry, OK
        // to the closing notice. The program ends even after a cancelled restore.
        for (int a : {vbYes, vbCancel, vbOK}) msgs.answer(a);
        EndRecorder end;
        QTest::keyClick(openRestore(), Qt::Key_F1);
        QCOMPARE(msgs.texts(),
                 (QStringList{"バックアップから復元しますか？\r\r復元元 : " + drive.path(),
                              "バックアップから復元に失敗しました\r\r復元元 : " + drive.path() +
                                  "\r\n" + failure,
                              "ルミサロを終了します。再度立ち上げてください"}));
        QCOMPARE(msgs.shown[1].style, int(vbRetryCancel | vbCritical));
        QCOMPARE(end.count, 1);
        QCOMPARE(readFile(folder.file("Lumisalo.mdb")), db);
        QCOMPARE(readFile(folder.file("Lumisalo.ini")), QByteArray("[AppTitle]\r\nName=now\r\n"));
        QCOMPARE(folderEntries(folder.file("KarutePicture")), QStringList{"2_1.jpg"});
        // The full listing also shows that no half-made copy or restore journal stays behind in
        // the data folder.
        QCOMPARE(folderEntries(folder.path()),
                 (QStringList{"KarutePicture", "Lumisalo.ini", "Lumisalo.mdb"}));
    }

    // While the files copy from the drive the progress window says what it copies, drawn
    // on the screen all the while, and it is closed before the messages.
    void theProgressWindowIsOnTheScreenWhileTheCopiesHold() {
        TestFolder folder;
        BackupDrive drive;
        backUpDatabase(folder, drive);
        ProgressLooks looks;
        // Holds the copying at the moment the data folder's database is opened as a source, until
        // the progress text has been seen. The check therefore does not depend on how fast the
        // files copy. The 0 lets the step go on.
        const auto previous = setFileFaults([&](FileStep step, const QString& path) {
            if (step == FileStep::OpenSource && path.startsWith(folder.path()) &&
                path.endsWith("/Lumisalo.mdb"))
                looks.waitUntilSeen(QStringLiteral("復元しています"));
            return 0;
        });
        ScriptedMessages msgs;
        for (int a : {vbYes, vbOK, vbOK}) msgs.answer(a);
        EndRecorder end;
        QTest::keyClick(openRestore(), Qt::Key_F1);
        // Put back before the checks, because the callback refers to locals of this test and a
        // failing check returns at once.
        setFileFaults(previous);
        QCOMPARE(end.count, 1);
        const QStringList seen = looks.seen.filter(QStringLiteral("復元しています"));
        QCOMPARE(seen.value(0),
                 QStringLiteral("shown バックアップから復元しています．．． データベース 0/3"));
        // Filtering for "shown" must leave the list as it was: a single sighting of this text
        // while the window was not on the screen would shorten it.
        QCOMPARE(seen.filter(QRegularExpression("^shown ")), seen);
        QVERIFY(!findScreen("frmSplash"));
    }

    void backupWithoutSettingsOrPhotosRestoresTheDatabase() {
        TestFolder folder;
        BackupDrive drive;
        // The row is added, copied to the drive and then deleted from the current database, so
        // finding its title later proves that the data came from the backup.
        gcnDB->exec("INSERT INTO TblMail (Mail_ID, Mail_Title) VALUES (1, 'in the backup')");
        backUpDatabase(folder, drive);
        gcnDB->exec("DELETE FROM TblMail");
        writeFile(folder.file("Lumisalo.ini"), "[AppTitle]\r\nName=now\r\n");
        writeFile(folder.file("KarutePicture/2_1.jpg"), "current photo");
        // SQLite takes a file of this name for the rollback journal of the database beside it.
        // Left there, the old journal could be played back into the restored file and damage it,
        // so the restore has to remove it.
        writeFile(folder.file("Lumisalo.mdb-journal"), "a stale journal");
        ScriptedMessages msgs;
        for (int a : {vbYes, vbOK, vbOK}) msgs.answer(a);
        EndRecorder end;
        QTest::keyClick(openRestore(), Qt::Key_F1);
        // A backup without carte photos (the owner declined them) is no failed copy.
        QCOMPARE(msgs.texts().mid(1),
                 (QStringList{"バックアップから復元が終了しました\r\nバックアップにカルテ写真が"
                              "ないため、カルテ写真は復元していません（今のカルテ写真はそのまま"
                              "残っています）。\r\nバックアップにお客様の写真がないため、お客様"
                              "の写真は復元していません（今のお客様の写真はそのまま残っていま"
                              "す）。",
                              "ルミサロを終了します。再度立ち上げてください"}));
        QCOMPARE(msgs.shown[1].style, int(vbOKOnly | vbInformation));
        QCOMPARE(end.count, 1);
        // Equal bytes show that the database was copied as it is and not changed on the way in.
        QCOMPARE(readFile(folder.file("Lumisalo.mdb")), readFile(drive.file("Lumisalo.mdb")));
        QVERIFY(!QFile::exists(folder.file("Lumisalo.mdb-journal")));
        QCOMPARE(Connection(folder.file("Lumisalo.mdb"))
                     .scalar("SELECT Mail_Title FROM TblMail")
                     .toString(),
                 QStringLiteral("in the backup"));
        QCOMPARE(readFile(folder.file("Lumisalo.ini")), QByteArray("[AppTitle]\r\nName=now\r\n"));
        QCOMPARE(folderEntries(folder.file("KarutePicture")), QStringList{"2_1.jpg"});
    }

    // The database is in place but the settings file cannot follow: the user is told, and
    // the next start puts it in place, so the two stay a pair.
    void pairCutShortIsFinishedByTheNextStart() {
        TestFolder folder;
        BackupDrive drive;
        gcnDB->exec("INSERT INTO TblMail (Mail_ID, Mail_Title) VALUES (1, 'in the backup')");
        backUpDatabase(folder, drive);
        writeFile(drive.file("Lumisalo.ini"), "[AppTitle]\r\nName=backed up\r\n");
        writeFile(folder.file("Lumisalo.ini"), "[AppTitle]\r\nName=now\r\n");
        const QString ini = folder.file("Lumisalo.ini");
        // Fails the rename onto the settings file and lets the others through, so the database is
        // replaced while its partner is not. The EIO appears in the message as the device I/O
        // error.
        setFileFaults([&](FileStep step, const QString& path) {
            return step == FileStep::Rename && path == ini ? EIO : 0;
        });
        ScriptedMessages msgs;
        for (int a : {vbYes, vbOK, vbOK, vbOK}) msgs.answer(a);
        EndRecorder end;
        QTest::keyClick(openRestore(), Qt::Key_F1);
        QCOMPARE(
            msgs.texts().mid(1),
            (QStringList{"データベース、設定ファイルと写真の置き換えを完了できませんでした。次回"
                         "の起動時に完了します。\r\n57 デバイス I/O エラーです。",
                         "ルミサロを終了します。再度立ち上げてください"}));
        QCOMPARE(msgs.shown[1].style, int(vbOKOnly | vbExclamation));
        QCOMPARE(end.count, 1);
        // The old settings are still whole: the failed rename neither removed nor half wrote them.
        QCOMPARE(readFile(ini), QByteArray("[AppTitle]\r\nName=now\r\n"));

        // Must come before the start below, which renames the same file to finish the pair and
        // would fail again.
        setFileFaults(nullptr);
        frmMain menu;
        QVERIFY(startUp(menu));
        QCOMPARE(gcnDB->scalar("SELECT Mail_Title FROM TblMail").toString(),
                 QStringLiteral("in the backup"));
        QCOMPARE(appTitle(), QStringLiteral("backed up"));
        // The listing holds no restore journal, no staged copy and no saved database, so the
        // finished restore has cleaned up after itself.
        QCOMPARE(folderEntries(folder.path()),
                 (QStringList{"KarutePicture", "Lumisalo.ini", "Lumisalo.lock", "Lumisalo.mdb",
                              "SendBk", "UserPicture", "work"}));
    }

    // The database renamed into place, but the folder's sync after it fails: told as not
    // finished (as the backup tells the same failure), and the next start finishes it.
    void aFailedFolderSyncAfterTheRenamesIsTold() {
        TestFolder folder;
        BackupDrive drive;
        backupAndShop(folder, drive);
        // Arms the fault: the folder is let through its syncs until the database has been renamed.
        // With 0 for renamed, an earlier sync passes; failing that one would stop the restore
        // before the point this test is about.
        bool renamed = false;
        setFileFaults([&](FileStep step, const QString& path) {
            if (step == FileStep::Rename && path == folder.file("Lumisalo.mdb")) renamed = true;
            return renamed && step == FileStep::SyncFolder && path == folder.path() ? EIO : 0;
        });
        ScriptedMessages msgs;
        for (int a : {vbYes, vbOK, vbOK}) msgs.answer(a);
        EndRecorder end;
        QTest::keyClick(openRestore(), Qt::Key_F1);
        // Proves that the run reached the rename, without which the staged failure could not have
        // happened.
        QVERIFY(renamed);
        QCOMPARE(msgs.texts().value(1),
                 QStringLiteral("データベース、設定ファイルと写真の置き換えを完了できませんでし"
                                "た。次回の起動時に完了します。\r\n57 デバイス I/O エラーです。"));
        nextStartFinishesTheRestore(msgs, "backed up");
    }

    // The journal that names the pair cannot be read back: nothing is replaced yet, so
    // the restore is not told done, and the next start finishes it.
    void aJournalThatCannotBeReadIsNoRestoreDone() {
        TestFolder folder;
        BackupDrive drive;
        gcnDB->exec("INSERT INTO TblMail (Mail_ID, Mail_Title) VALUES (1, 'in the backup')");
        backUpDatabase(folder, drive);
        gcnDB->exec("DELETE FROM TblMail");
        writeFile(drive.file("KarutePicture/1_1.jpg"), "backed up");
        const QString journal = folder.file(".Lumisalo.restore");
        // Lets the journal be written and fails just its reading, so the restore is prepared in
        // full but cannot learn what to put in place.
        setFileFaults([&](FileStep step, const QString& path) {
            return step == FileStep::Read && path == journal ? EIO : 0;
        });
        ScriptedMessages msgs;
        for (int a : {vbYes, vbOK, vbOK}) msgs.answer(a);
        EndRecorder end;
        QTest::keyClick(openRestore(), Qt::Key_F1);
        QCOMPARE(msgs.texts().mid(1),
                 (QStringList{"データベース、設定ファイルと写真の置き換えを完了できませんでした。"
                              "次回の起動時に完了します。\r\n57 デバイス I/O エラーです。",
                              "ルミサロを終了します。再度立ち上げてください"}));
        // The journal has to survive, since the next start learns from it that a restore is
        // waiting. It may go only when the replacing is done, as the last line checks.
        QVERIFY(QFile::exists(journal));
        // The title was deleted before the restore, so a null here means that the shop's own
        // database is still the one in place.
        QVERIFY(Connection(folder.file("Lumisalo.mdb"))
                    .scalar("SELECT Mail_Title FROM TblMail")
                    .isNull());

        QCOMPARE(folderEntries(folder.file("KarutePicture")), QStringList());

        nextStartFinishesTheRestore(msgs, "in the backup");
        QVERIFY(!QFile::exists(journal));
    }

    void retryAfterTheDriveIsPluggedIn() {
        TestFolder folder;
        BackupDrive drive;
        backUpDatabase(folder, drive);
        writeFile(drive.file("KarutePicture/1_1.jpg"), "backed-up photo");
        writeFile(folder.file("KarutePicture/2_1.jpg"), "taken after the backup");
        drive.mounted = false;
        ScriptedMessages msgs;
        for (int a : {vbYes, vbRetry, vbOK, vbOK}) msgs.answer(a);
        // Plugs the drive in while the failure box is up, before its Retry takes effect. The
        // second attempt then finds the drive, and the list below shows that the user is not asked
        // again whether to restore.
        msgs.onShow = [&](const Message& m) {
            if (m.text.startsWith("バックアップから復元に失敗しました")) drive.mounted = true;
        };
        EndRecorder end;
        QTest::keyClick(openRestore(), Qt::Key_F1);
        QCOMPARE(msgs.texts().mid(1),
                 (QStringList{"バックアップから復元に失敗しました\r\r復元元 : " + drive.path() +
                                  "\r\n68 デバイスが準備されていません。",
                              "バックアップから復元が終了しました\r\nバックアップにお客様の写真"
                              "がないため、お客様の写真は復元していません（今のお客様の写真はそ"
                              "のまま残っています）。",
                              "ルミサロを終了します。再度立ち上げてください"}));
        QCOMPARE(msgs.shown[2].style, int(vbOKOnly | vbInformation));
        // The photo folder is replaced as a whole and not merged: 2_1.jpg, taken after the backup,
        // is gone.
        QCOMPARE(folderEntries(folder.file("KarutePicture")), QStringList{"1_1.jpg"});
        QCOMPARE(readFile(folder.file("KarutePicture/1_1.jpg")), QByteArray("backed-up photo"));
        QCOMPARE(end.count, 1);
    }

    // A stick is foreign media: what is no plain file of the backup itself, and a database the
    // start would refuse, are refused before anything of the shop's is replaced, with what
    // stood there named.
    void hostileBackupsAreRefusedBeforeAnythingIsReplaced_data() {
        // The kind is an action and, after a space, the name it applies to: a path on the drive,
        // or for "drop" a table or column. "newer" stands alone. The expected text keeps %1
        // because the drive's path is not known until the test runs.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told");  // after the code; %1 the drive
        const QString link =
            "75 「%1/%2」がほかの場所へのリンクのため、バックアップから読み込めません。";
        // The two-argument arg() replaces both markers in one pass, so the "%1" put in for %1
        // stays as text: the result is "%1/Lumisalo.mdb", ready for the drive's path. Two chained
        // calls would not do, as the second would fill the %1 just put back.
        QTest::newRow("linked database") << "link Lumisalo.mdb" << link.arg("%1", "Lumisalo.mdb");
        QTest::newRow("linked settings") << "link Lumisalo.ini" << link.arg("%1", "Lumisalo.ini");
        QTest::newRow("linked photo")
            << "link KarutePicture/3_1.jpg" << link.arg("%1", "KarutePicture/3_1.jpg");
        QTest::newRow("linked photo folder") << "link UserPicture" << link.arg("%1", "UserPicture");
        QTest::newRow("FIFO database")
            << "fifo Lumisalo.mdb"
            << "75 「%1/Lumisalo.mdb」が名前付きパイプのため、バックアップから読み込めません。";
        QTest::newRow("FIFO photo")
            << "fifo KarutePicture/3_1.jpg"
            << "75 「%1/KarutePicture/3_1.jpg」が名前付きパイプのため、バックアップから読み込めま"
               "せん。";
        QTest::newRow("socket settings")
            << "socket Lumisalo.ini"
            << "75 「%1/Lumisalo.ini」がソケットのため、バックアップから読み込めません。";
        QTest::newRow("folder at the database's name")
            << "folder Lumisalo.mdb"
            << "75 「%1/Lumisalo.mdb」がフォルダのため、バックアップから読み込めません。";
        QTest::newRow("file at a photo folder's name")
            << "file KarutePicture"
            << "75 「%1/KarutePicture」がフォルダでなくファイルのため、バックアップから読み込めま"
               "せん。";
        QTest::newRow("later version") << "newer"
                                       << "26 " + newerDatabaseText("%1/Lumisalo.mdb");
        QTest::newRow("missing table")
            << "drop TblKarute"
            << "26 " + unusableDatabaseText("%1/Lumisalo.mdb", "TblKarute の表がありません");
        QTest::newRow("missing column")
            << "drop Karute_Naiyou"
            << "26 " + unusableDatabaseText("%1/Lumisalo.mdb",
                                            "TblKarute に Karute_Naiyou の列がありません");
    }
    void hostileBackupsAreRefusedBeforeAnythingIsReplaced() {
        QFETCH(QString, kind);
        QFETCH(QString, told);
        TestFolder folder;
        BackupDrive drive;
        QTemporaryDir elsewhere;
        const QString secret = QDir(elsewhere.path()).filePath("secret");
        writeFile(secret, "not the shop's");
        backupAndShop(folder, drive);
        // Takes what follows the first space: "link KarutePicture/3_1.jpg" gives
        // "KarutePicture/3_1.jpg". For the "drop" kinds it is a table or column, and the path
        // built from it on the next line is not used.
        const QString what = kind.section(' ', 1);
        const QString at = drive.file(what);
        if (kind.startsWith("link ")) {
            // The name may be a folder or a file, so both removals run and the one that does not
            // fit does nothing. It must be free, because QFile::link does not replace what is
            // there.
            QDir(at).removeRecursively();
            QFile::remove(at);
            if (what == "UserPicture") {
                // The folder link points at a real folder with a photo in it, so a restore that
                // followed the link would bring in 15.jpg and fail the listing of UserPicture at
                // the end.
                writeFile(QDir(elsewhere.path()).filePath("photos/15.jpg"), "not the shop's");
                QVERIFY(QFile::link(QDir(elsewhere.path()).filePath("photos"), at));
            } else {
                QVERIFY(QFile::link(secret, at));
            }
        } else if (kind.startsWith("fifo ")) {
            QFile::remove(at);
            // Opening a pipe for reading normally waits until somebody writes to it, and nobody
            // does here. The restore has to tell the kind of file before a plain open, or this row
            // would hang instead of failing.
            QVERIFY(::mkfifo(QFile::encodeName(at).constData(), 0600) == 0);
        } else if (kind.startsWith("socket ")) {
            QFile::remove(at);
            bindUnixSocket(at);
        } else if (kind.startsWith("folder ")) {
            QFile::remove(at);
            // Writing a file below the database's name makes that name a folder, and one that is
            // not empty.
            writeFile(at + "/x", "a folder");
        } else if (kind.startsWith("file ")) {
            QDir(at).removeRecursively();
            writeFile(at, "a file");
        } else if (kind == "newer") {
            // The number holds the program's mark above the low 16 bits and the schema level in
            // them; one more than the shipped level poses as a later version. If the shipped level
            // were 4, the low part would be 5. The unnamed connection closes at the end of the
            // statement, before the restore reads the file.
            Connection(drive.file("Lumisalo.mdb"))
                .exec(QString("PRAGMA application_id = %1")
                          .arg((kSchemaMark << 16) | (shippedSchema().level + 1)));
        } else {
            // The connection ends with this block, so the changed database is complete and closed
            // on the drive before the restore opens it.
            Connection db(drive.file("Lumisalo.mdb"));
            if (what == "TblKarute")
                db.exec("DROP TABLE TblKarute");
            else
                db.exec("ALTER TABLE TblKarute DROP COLUMN " + what);
        }
        const QByteArray db = readFile(folder.file("Lumisalo.mdb"));
        ScriptedMessages msgs;
        for (int a : {vbYes, vbCancel, vbOK}) msgs.answer(a);
        EndRecorder end;
        QTest::keyClick(openRestore(), Qt::Key_F1);
        // The second message is the refusal; here told gets the drive's path for the %1 its row
        // kept.
        QCOMPARE(msgs.texts().value(1), "バックアップから復元に失敗しました\r\r復元元 : " +
                                            drive.path() + "\r\n" + told.arg(drive.path()));
        QCOMPARE(end.count, 1);
        QCOMPARE(readFile(folder.file("Lumisalo.mdb")), db);
        QCOMPARE(readFile(folder.file("Lumisalo.ini")), QByteArray("[AppTitle]\r\nName=now\r\n"));
        // The backup's photos have other names than the shop's, so these listings would show a
        // single photo that slipped in before the refusal.
        QCOMPARE(folderEntries(folder.file("KarutePicture")), QStringList{"2_1.jpg"});
        QCOMPARE(folderEntries(folder.file("UserPicture")), QStringList{"16.jpg"});
        QCOMPARE(folderEntries(folder.path()),
                 (QStringList{"KarutePicture", "Lumisalo.ini", "Lumisalo.mdb", "UserPicture"}));
    }

    // A shop that keeps a photo folder elsewhere (a link in the data folder to a larger disk)
    // gets the backup's photos in the folder the link names; nothing else outside the data
    // folder is touched, and the next start opens the restored shop.
    void aLinkedPhotoFolderIsRestoredWhereItPoints_data() {
        QTest::addColumn<QString>("photos");
        QTest::addColumn<QString>("backedUp");
        QTest::newRow("carte photos") << "KarutePicture"
                                      << "1_1.jpg";
        QTest::newRow("customer photos") << "UserPicture"
                                         << "15.jpg";
    }
    void aLinkedPhotoFolderIsRestoredWhereItPoints() {
        QFETCH(QString, photos);
        QFETCH(QString, backedUp);
        TestFolder folder;
        BackupDrive drive;
        backupAndShop(folder, drive);
        QTemporaryDir disk;
        const QString elsewhere = QDir(disk.path()).filePath("photos");
        // Moves the shop's photo folder to the other disk and puts a link in its old place. The
        // file beside it and the one in a sub-folder show how far the restore reaches.
        QVERIFY(QDir().rename(folder.file(photos), elsewhere));
        writeFile(elsewhere + "/sub/kept.txt", "in a sub-folder");
        writeFile(QDir(disk.path()).filePath("other.txt"), "beside the photos");
        QVERIFY(QFile::link(elsewhere, folder.file(photos)));
        ScriptedMessages msgs;
        for (int a : {vbYes, vbOK, vbOK}) msgs.answer(a);
        EndRecorder end;
        QTest::keyClick(openRestore(), Qt::Key_F1);
        QCOMPARE(msgs.texts().value(1), QStringLiteral("バックアップから復元が終了しました"));
        // The link itself must survive. A restore that renamed a new folder over it would bring
        // the photos back into the data folder and leave the larger disk with the old ones.
        QVERIFY(QFileInfo(folder.file(photos)).isSymLink());
        // The linked folder lists just the backup's photo: today's photos and the sub-folder are
        // gone from it, while the file beside it stays.
        QCOMPARE(folderEntries(elsewhere), QStringList{backedUp});
        QCOMPARE(folderEntries(disk.path()), (QStringList{"other.txt", "photos"}));
        QCOMPARE(mailTitle(folder.file("Lumisalo.mdb")), QStringLiteral("backed up"));
        frmMain menu;
        {
            ScriptedMessages quiet;
            QVERIFY(startUp(menu));
        }
        // Checked again after the start, because the start also clears up what a restore left and
        // must not reach through the link while doing so.
        QCOMPARE(folderEntries(elsewhere), QStringList{backedUp});
        QCOMPARE(folderEntries(disk.path()), (QStringList{"other.txt", "photos"}));
    }

    // What a restore of an earlier version left: the linked folder moved aside in the data
    // folder. The start removes the link, never what it names.
    void aLinkMovedAsideIsRemovedAsALink() {
        // Builds the leftover state by hand: the journal line names the folder and its staged
        // copy, separated by a tab. No staged copy exists and the folder already holds the
        // restored photo, so what is left for the start is to clear the old link away.
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        QTemporaryDir disk;
        writeFile(QDir(disk.path()).filePath("1_1.jpg"), "a photo elsewhere");
        writeFile(folder.file("KarutePicture/2_1.jpg"), "restored");
        QVERIFY(QFile::link(disk.path(), folder.file(".KarutePicture.old")));
        writeFile(folder.file(".Lumisalo.restore"), "KarutePicture\t.KarutePicture.restore\n");
        writeFile(folder.file(".Lumisalo.restoring"), "");
        ScriptedMessages quiet;
        EndRecorder end;
        frmMain menu;
        // Prints the recorded messages when the start fails, since they say why.
        QVERIFY2(startUp(menu), qPrintable(quiet.texts().join('|')));
        // The photo behind the link must still be there: a recursive removal that went through the
        // link would have emptied this folder.
        QCOMPARE(folderEntries(disk.path()), QStringList{"1_1.jpg"});
        // isSymLink looks at the link itself, whereas a plain test for existence would follow it
        // to its target.
        QVERIFY(!QFileInfo(folder.file(".KarutePicture.old")).isSymLink());
        QCOMPARE(folderEntries(folder.file("KarutePicture")), QStringList{"2_1.jpg"});
    }

    // The shop's database as it was stays beside the restored one until the next start has
    // opened that.
    void theShopsDatabaseStaysBesideUntilTheNextStart() {
        TestFolder folder;
        BackupDrive drive;
        backupAndShop(folder, drive);
        // The bytes before the restore, to show that the file kept beside is an exact copy of the
        // shop's database.
        const QByteArray before = readFile(folder.file("Lumisalo.mdb"));
        ScriptedMessages msgs;
        for (int a : {vbYes, vbOK, vbOK}) msgs.answer(a);
        EndRecorder end;
        QTest::keyClick(openRestore(), Qt::Key_F1);
        QCOMPARE(readFile(folder.file("Lumisalo.mdb.before-restore")), before);
        QCOMPARE(mailTitle(folder.file("Lumisalo.mdb")), QStringLiteral("backed up"));
        frmMain menu;
        QVERIFY(startUp(menu));
        // The saved copy goes only after startUp has succeeded with the restored database; until
        // then it is the way back if that cannot be opened.
        QVERIFY(!QFile::exists(folder.file("Lumisalo.mdb.before-restore")));
    }

    // A backup made while the shop had no customer photo leaves today's as they are, and says
    // so as it says it of the carte photos.
    void aBackupWithoutCustomerPhotosSaysSo() {
        TestFolder folder;
        BackupDrive drive;
        backupAndShop(folder, drive);
        // Only the customer photos are taken out of a full backup, so the message has one added
        // sentence and says nothing about carte photos.
        QDir(drive.file("UserPicture")).removeRecursively();
        ScriptedMessages msgs;
        for (int a : {vbYes, vbOK, vbOK}) msgs.answer(a);
        EndRecorder end;
        QTest::keyClick(openRestore(), Qt::Key_F1);
        QCOMPARE(msgs.texts().value(1),
                 QStringLiteral("バックアップから復元が終了しました\r\nバックアップにお客様の写真"
                                "がないため、お客様の写真は復元していません（今のお客様の写真はそ"
                                "のまま残っています）。"));
        QCOMPARE(folderEntries(folder.file("UserPicture")), QStringList{"16.jpg"});
    }

    // A new PC: the data folder is new, and システムマスタ names no backup drive yet. The
    // restore says what to set and where, and leaves the screen open.
    void aFreshDataFolderSaysWhereToSetTheDrive() {
        TestFolder folder;
        BackupDrive drive{QString("")};
        backUpDatabase(folder, drive);
        ScriptedMessages msgs;
        EndRecorder end;
        QPointer<frmRestore> s = openRestore();
        QTest::keyClick(s, Qt::Key_F1);
        // No answers are scripted, and the notice is the one message: the restore does not even
        // ask its usual question when there is no drive to read from.
        QCOMPARE(msgs.texts(),
                 QStringList{"バックアップ先のドライブがまだ登録されていないため、「初期登録・"
                             "特殊処理」の「システムマスタ」の「バックアップ」で、バックアップの"
                             "入ったドライブを選んで登録してから、もう一度データ復旧を行ってくだ"
                             "さい。"});
        // The program does not end, and the screen and the connection stay open, so the user can
        // go and register the drive and then press F1 again.
        QCOMPARE(end.count, 0);
        QVERIFY(s && !s->isUnloaded());
        QVERIFY(gcnDB);
    }
};

// The private slots run in the order they are declared. A slot ending in _data is not a test of
// its own: it fills the rows for the slot of the same name, which runs once for each row.
QTEST_MAIN(RestoreTest)
#include "tst_restore.moc"
