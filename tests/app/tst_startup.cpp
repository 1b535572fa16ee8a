// The start-up in a temporary program folder.
#include "app/frmMain.h"
#include "app/inifile.h"
#include "app/datafolder.h"
#include "app/startup.h"
#include "common/basTidewell.h"
#include "common/cp932.h"
#include "common/exportfile.h"
#include "common/screen.h"
#include "common/services.h"
#include "platform/filecopy.h"
#include "support/rulesupport.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Creates the file, or empties one that is there, and writes the bytes. The folder must exist
// already, because QFile makes none. A failed QVERIFY here records the failure but returns from
// this helper alone, so the calling test runs on.
void touch(const QString& path, const QByteArray& bytes = {}) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}  // namespace

// Runs the real startUp against a program folder made afresh for each test. A test lays out the
// files as a shop might have them, puts ScriptedMessages and usually EndRecorder in place before
// the start so that questions are answered and the end of the program is counted, then checks the
// messages, the files left and the globals. A successful start leaves gcnDB and the instance lock
// behind in the process, so a test that changes account or starts twice has to release them
// itself. Slots ending in _data supply the rows for the slot of the same name.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    // The folder is left without Lumisalo.mdb, so the start has to stop at its check for the
    // database: one message, one end, no connection left in gcnDB.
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
        // Lists subfolders only: a start that made its picture and backup folders before looking
        // for the database would show up here.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(!gcnDB);
    }

    // Starts in a folder that has some of its parts already, with settings chosen to differ from
    // one another, so that a value read from the wrong column would be noticed.
    void tidiesTheFolderAndReadsTheSettings() {
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        touch(folder.file("DbClean.mdb"), "old");
        // On a POSIX system, removing a file needs write access to its folder, not to the file, so
        // a read-only DbClean.mdb must still go.
        QFile::setPermissions(folder.file("DbClean.mdb"), QFileDevice::ReadOwner);
        touch(folder.file("work"));  // a plain file of that name stays
        // SendBk is there beforehand with a file in it, while KarutePicture and UserPicture are
        // not: the start makes what is missing and must leave an existing folder's contents alone.
        QDir(folder.path()).mkdir("SendBk");
        touch(folder.file("SendBk/keep.txt"));
        {
            // The inner block closes this connection before startUp opens the same file.
            Connection db(folder.file("Lumisalo.mdb"));
            // The -1 in System_TimeK must come out as true in gbTimeAmPm, System_Tenpo 3 as
            // giTenpoCD 3. The free names are numbered from 1 in the table and from 0 in
            // gsFreeName, so System_FreeName1 is read back at index 0 and the NULL
            // System_FreeName3 at index 2.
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
        // A NULL free name is accepted and reads as an empty string, unlike a NULL System_Tenpo,
        // which stops the start in nullSettingIsAFailure.
        QCOMPARE(gsFreeName[2], QString());
        QCOMPARE(menu.currentPage(), qint16(1));
        // The menu has not been shown yet, so its first activation is still to come; startUp must
        // not use it up.
        QVERIFY(menu.mbFirstActivate);
    }

    // A shop's folder copied in with everyone's access is the account's alone once started;
    // a program and a script of the user's kept beside the data keep their modes.
    void aBroughtShopFolderIsMadePrivate() {
        // Sets known modes on the folder and what is in it, starts, and compares the modes
        // afterwards with the expected ones.
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        QDir(folder.path()).mkdir("KarutePicture");
        touch(folder.file("KarutePicture/1.jpg"));
        touch(folder.file("lumisalo"), "#!/bin/sh\n");
        touch(folder.file("backup.sh"), "#!/bin/sh\n");
        // One path with the mode it is given before the start (open) and the mode it must have
        // after it (closed).
        struct Mode {
            QString path;
            int open, closed;
        };
        // Folders go from 0755 to 0700 and data files from 0644 to 0600: the owner's bits stay,
        // those of the group and of others go. For the program and the script the two columns are
        // equal, so a start that closed whatever it found in the folder would fail on them.
        const Mode modes[] = {{folder.path(), 0755, 0700},
                              {folder.file("KarutePicture"), 0755, 0700},
                              {folder.file("Lumisalo.mdb"), 0644, 0600},
                              {folder.file("KarutePicture/1.jpg"), 0644, 0600},
                              {folder.file("lumisalo"), 0755, 0755},
                              {folder.file("backup.sh"), 0750, 0750}};
        for (const Mode& m : modes) QVERIFY(::chmod(qPrintable(m.path), mode_t(m.open)) == 0);
        ScriptedMessages msgs;
        EndRecorder end;
        frmMain menu;
        QVERIFY(startUp(menu));
        QVERIFY(msgs.shown.isEmpty());
        for (const Mode& m : modes) {
            struct stat st {};
            QVERIFY(::stat(qPrintable(m.path), &st) == 0);
            // The mask drops the file type that st_mode also carries and keeps the permission,
            // set-ID and sticky bits.
            QCOMPARE(int(st.st_mode & 07777), m.closed);
        }
    }

    // Another account's folder left open to everyone: what stays open is told with the
    // command that closes it, and the owner chooses. A folder of one's own, closed, tells
    // nothing, even when a file in it cannot be closed: nobody else reaches it.
    // A folder named through a link is told the same.
    void aFolderThatCannotBeClosedIsTold_data() {
        // The answer in the last row is never used: that start must not ask anything.
        QTest::addColumn<bool>("othersFolder");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("throughALink");
        QTest::newRow("another account's open folder, ended") << true << int(vbNo) << false;
        QTest::newRow("another account's open folder, started") << true << int(vbYes) << false;
        QTest::newRow("another account's open folder through a link") << true << int(vbNo) << true;
        QTest::newRow("own closed folder, another's open database") << false << int(vbNo) << false;
    }
    void aFolderThatCannotBeClosedIsTold() {
        QFETCH(bool, othersFolder);
        QFETCH(int, answer);
        QFETCH(bool, throughALink);
        if (::geteuid() != 0) QSKIP("needs root, to stand for another account");
        const passwd* nobody = ::getpwnam("nobody");
        QVERIFY(nobody);
        const uid_t account = nobody->pw_uid;
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        // root's folder and database, open to all; or the account's folder, closed.
        QVERIFY(::chmod(qPrintable(folder.file("Lumisalo.mdb")), 0666) == 0);
        // Either way the account can write in the folder, which the start needs for its lock and
        // subfolders. With 0777 the folder stays root's and open; with chown it becomes the
        // account's own, which the start can close. A group of -1 leaves the group as it is.
        if (othersFolder)
            QVERIFY(::chmod(qPrintable(folder.path()), 0777) == 0);
        else
            QVERIFY(::chown(qPrintable(folder.path()), account, gid_t(-1)) == 0);
        QTemporaryDir links;
        // QTemporaryDir makes its folder for its owner alone, so it is opened to 0755 first;
        // otherwise the account could not follow the link through it.
        if (throughALink) {
            QVERIFY(::chmod(qPrintable(links.path()), 0755) == 0);
            const QString link = QDir(links.path()).filePath("salon");
            QVERIFY(QFile::link(folder.path(), link));
            setProgramFolder(link);
        }
        ScriptedMessages msgs;
        // The answer has to be queued before the start, because the question comes up inside
        // startUp.
        msgs.answer(answer);
        EndRecorder end;
        // Declared outside the block because it is checked after the process is root again.
        bool started = false;
        {
            // The start as that account: its chmod of root's files fails for real.
            QVERIFY(::seteuid(account) == 0);
            // Gives root back on every way out of the block, the early return of QSKIP included;
            // without it the following tests would run as nobody. Going back is allowed because
            // seteuid changes the effective user only. Being declared before the menu, it is
            // destroyed after it.
            struct Back {
                ~Back() { (void)::seteuid(0); }
            } back;
            if (::access(qPrintable(folder.file("Lumisalo.mdb")), R_OK | W_OK) != 0)
                QSKIP("the temporary folder is out of that account's reach");
            frmMain menu;
            started = startUp(menu);
            // The connection and the lock are globals that outlive the menu. They are let go here,
            // while the process is still the account that made them.
            gcnDB.reset();
            releaseInstanceLock();
        }
        struct stat st {};
        QVERIFY(::stat(qPrintable(folder.file("Lumisalo.mdb")), &st) == 0);
        QCOMPARE(int(st.st_mode & 07777), 0666);  // never claimed closed
        // The folder itself could be closed to 0700, which keeps others from reaching the database
        // inside, so its remaining 0666 is no reason to ask. The queued answer stays unused and
        // the start succeeds.
        if (!othersFolder) {
            QVERIFY(started);
            QVERIFY(msgs.shown.isEmpty());
            return;
        }
        // These are the folder's real paths. The row that starts through a link expects the same
        // text, so the message has to name the link's target and not the link.
        const QString f = folder.path(), db = folder.file("Lumisalo.mdb");
        // The text names each thing left open with its kind, owner and octal mode, then one
        // command that hands both to the account that started the program and takes away access
        // for group and others. The paths are quoted in the command, so it also works with spaces
        // in them.
        QCOMPARE(
            msgs.texts(),
            QStringList{
                "データフォルダが、ほかのアカウントからも読み書きできるままです。お客様の情報を、"
                "このパソコンのほかのアカウントが読んだり書き換えたりできます。\r\n"
                "次のものは持ち主が別のアカウントのため、ルミサロでは閉じられません。\r\n"
                "　" +
                f +
                "（フォルダ、持ち主 root、アクセス権 0777）\r\n"
                "　" +
                db +
                "（データベース、持ち主 root、アクセス権 0666）\r\n"
                "閉じるには、管理者の権限で次のコマンドを実行してください。\r\n"
                "　sudo chown nobody: '" +
                f + "' '" + db + "' && sudo chmod go-rwx '" + f + "' '" + db +
                "'\r\n"
                "このまま起動しますか？（「いいえ」でルミサロを終了します）"});
        // vbDefaultButton2 puts the default on No: pressing Enter without reading does not start
        // on an open folder.
        QCOMPARE(msgs.shown[0].style, int(vbYesNo | vbExclamation | vbDefaultButton2));
        // Yes starts and ends nothing; No gives a failed start and exactly one end.
        QCOMPARE(started, answer == vbYes);
        QCOMPARE(end.count, answer == vbYes ? 0 : 1);
    }

    // A copy that runs holds the lock, whatever its file says: refused, its lock kept.
    void aRunningCopyIsRefused_data() {
        QTest::addColumn<bool>("textWritten");
        QTest::newRow("the copy's lock") << true;
        QTest::newRow("held before its text was written") << false;
    }
    // Plays the running copy from within the test, once with QLockFile, which also writes its
    // text, and once with a bare flock on an empty file. Both must lead to the same refusal, so
    // the decision cannot rest on the text alone.
    void aRunningCopyIsRefused() {
        QFETCH(bool, textWritten);
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        const QString lock = folder.file("Lumisalo.lock");
        // Lives until the end of the test, since its destructor would release the lock.
        QLockFile other(lock);
        int fd = -1;
        if (textWritten) {
            QVERIFY(other.tryLock(0));
        } else {
            // A flock belongs to the open file description, not to the process. A second open of
            // the same file is therefore refused the lock even in this process, which is what lets
            // the test stand for another copy.
            fd = ::open(qPrintable(lock), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            QVERIFY(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0);
        }
        ScriptedMessages msgs;
        EndRecorder end;
        frmMain menu;
        QVERIFY(!startUp(menu));
        QCOMPARE(msgs.texts(), QStringList{"すでに起動されています"});
        QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbCritical));
        QCOMPARE(end.count, 1);
        QVERIFY(QFile::exists(lock));  // the running copy keeps its lock
        // The start must not write its own text into a lock it did not get, so the file is still
        // empty.
        if (!textWritten) QCOMPARE(readFile(lock), QByteArray());
        if (fd >= 0) ::close(fd);
    }

    // No lock for a reason other than another copy: the folder is named, not a running copy.
    void folderThatCannotBeWrittenIsSaid_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("read-only folder") << "read-only";
        QTest::newRow("a file where the folder should be") << "file";
    }
    // Both rows make it impossible to create a file in the program folder, one through permissions
    // and one by having a plain file at the folder's path. The message must give that path instead
    // of claiming that a copy is running.
    void folderThatCannotBeWrittenIsSaid() {
        QFETCH(QString, kind);
        TestFolder folder(false);
        QString program = folder.path();
        if (kind == "read-only") {
            makeDatabase(folder.file("Lumisalo.mdb"));
            QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            // Tries the permissions out first: root, for one, may write in spite of them. In that
            // case the write permission is given back, so that the temporary folder can be
            // cleared, and the row is skipped.
            if (QFile(folder.file("probe")).open(QIODevice::WriteOnly)) {
                QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
                QSKIP("the permissions do not stop this user");
            }
        } else {
            program = folder.file("shop");
            if (kind == "file") touch(program);
        }
        setProgramFolder(program);
        ScriptedMessages msgs;
        EndRecorder end;
        frmMain menu;
        QVERIFY(!startUp(menu));
        // Gives the write permission back before the checks, because a failed check returns at
        // once and would leave a folder that cannot be cleared.
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner);
        QCOMPARE(
            msgs.texts(),
            QStringList{"フォルダに書き込めないため、ルミサロを起動できません。\r\n" + program});
        QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbCritical));
        QCOMPARE(end.count, 1);
        QVERIFY(!gcnDB);
    }

    // A data folder that is not there (a mistyped folder, a drive not plugged in) is told as
    // missing, nothing is made, and the start fails for whatever started it.
    void aMissingDataFolderIsToldAsMissing() {
        // The program folder is set to a path that was never made. The case differs from a folder
        // without a database, which has its own message and the milder exclamation style.
        TestFolder folder(false);
        const QString program = folder.file("shop");
        setProgramFolder(program);
        ScriptedMessages msgs;
        EndRecorder end;
        frmMain menu;
        QVERIFY(!startUp(menu));
        QCOMPARE(msgs.texts(),
                 QStringList{"データフォルダが見つからないため、ルミサロを起動できません。\r\n" +
                             program});
        QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbCritical));
        QCOMPARE(end.count, 1);
        // A nonzero exit code lets a script or launcher that started the program see that it
        // failed.
        QVERIFY(end.lastCode != 0);
        QVERIFY(!QFileInfo::exists(program));
        QVERIFY(!gcnDB);
    }

    void refusedWithAMessage_data() {
        // The message holds the text up to the path; the test appends the path of the file or
        // folder concerned.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("a folder named DbClean.mdb")
            << "DbClean.mdb"
            << "「DbClean.mdb」という名前のフォルダがあるため、ルミサロを起動できません。フォルダを"
               "移すか、名前を変えてください。\r\n";
        QTest::newRow("an empty database") << "empty"
                                           << "ルミサロのデータベースではありません。\r\n";
        QTest::newRow("a database of something else")
            << "other"
            << "ルミサロのデータベースではありません。\r\n";
    }
    // Checks refusals that must leave the cause untouched: named is both the path the message ends
    // with and the thing whose contents are compared before and after.
    void refusedWithAMessage() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TestFolder folder(false);
        QString named = folder.file("Lumisalo.mdb");
        if (kind == "DbClean.mdb") {
            makeDatabase(named);
            named = folder.file("DbClean.mdb");
            // A folder has the name of the file that the start otherwise deletes. It must be
            // reported and not removed, since it may hold something of the user's.
            QVERIFY(QDir().mkdir(named));
        } else {
            // SQLite opens a file of zero bytes as a valid, empty database, so opening it is not
            // enough to tell that it is not the program's. The row named other adds a table of its
            // own, which makes a sound database that still lacks the expected tables.
            touch(named);
            if (kind == "other") Connection(named).exec("CREATE TABLE Notes (x)");
        }
        // Taken after the preparation and before the start, so any difference later is the start's
        // doing.
        const QByteArray before = readFile(named);
        ScriptedMessages msgs;
        EndRecorder end;
        frmMain menu;
        QVERIFY(!startUp(menu));
        QCOMPARE(msgs.texts(), QStringList{message + named});
        QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbExclamation));
        QCOMPARE(end.count, 1);
        QVERIFY(!gcnDB);
        QCOMPARE(readFile(named), before);
    }

    // A database that opens but cannot be used: what happened and what to do, in
    // Japanese, then the file and SQLite's own words.
    void aDatabaseThatCannotBeUsedIsToldInJapanese_data() {
        // The %1 in each message stands for the database's path, filled in by the test. The last
        // line, in brackets, is the technical cause.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("no settings row")
            << "empty TblSystem"
            << "データベースに店舗の設定（TblSystem）がありません。バックアップから復旧してくださ"
               "い。\r\n%1\r\n（TblSystem: no row）";
        QTest::newRow("a damaged page")
            << "damaged"
            << "データベースが壊れています。バックアップから復旧してください。\r\n%1\r\n"
               "（database disk image is malformed）";
        QTest::newRow("a read-only file")
            << "read-only"
            << "データベースに書き込めません。ファイルとフォルダに書き込みの権限があるか確かめて"
               "ください。\r\n%1\r\n（attempt to write a readonly database）";
    }
    // Starts from a good database and spoils it in one way per row, so the message can be traced
    // to that one cause.
    void aDatabaseThatCannotBeUsedIsToldInJapanese() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TestFolder folder(false);
        const QString db = folder.file("Lumisalo.mdb");
        makeDatabase(db);
        // Removes the row but keeps the table: the file is still recognised as the program's
        // database, and what fails is reading the settings.
        if (kind == "empty TblSystem") Connection(db).exec("DELETE FROM TblSystem");
        if (kind == "damaged") {
            qint64 page = 0, size = 0;
            {
                // Asks SQLite where the table begins, in a block of its own so that the connection
                // is closed before the file is changed behind SQLite's back.
                Connection c(db);
                page = c.scalar("SELECT rootpage FROM sqlite_master WHERE name = 'TblSystem'")
                           .toLongLong();
                size = c.scalar("PRAGMA page_size").toLongLong();
            }
            QFile f(db);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // SQLite numbers its pages from 1, hence the minus one: with pages of 4096 bytes, page
            // 3 begins at byte 8192. Page 1, with the file's header, is left alone, so the file
            // still opens and the damage shows only when TblSystem is read.
            QVERIFY(f.seek((page - 1) * size));
            f.write(QByteArray(8, '\xff'));  // no page type SQLite knows
        }
        if (kind == "read-only") {
            QFile::setPermissions(db, QFileDevice::ReadOwner);
            // Where the user may write in spite of the mode, as root may, the row would prove
            // nothing and is skipped.
            if (QFile(db).open(QIODevice::ReadWrite))
                QSKIP("the permissions do not stop this user");
        }
        ScriptedMessages msgs;
        EndRecorder end;
        frmMain menu;
        QVERIFY(!startUp(menu));
        QCOMPARE(msgs.texts(), QStringList{message.arg(db)});
        QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbCritical));
        QCOMPARE(end.count, 1);
        QVERIFY(!gcnDB);
    }

    // What stops the start in words, and what to do: a photo folder linked to a folder that is
    // gone (its disk not there), a restored database refused while the shop's from before the
    // restore stands beside it.
    void aStartThatCannotGoOnSaysWhatToDo_data() {
        // In these messages %1 is the program folder and occurs several times; a single call of
        // arg replaces each occurrence.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("a photo folder whose disk is gone")
            << "gone"
            << "カルテ写真のフォルダ「%1/KarutePicture」のリンク先「%1/disk」が見つかりません。写"
               "真のディスクがつながっていないか、マウントされていません。\r\n写真のディスクをつ"
               "ないでから、もう一度起動してください。";
        QTest::newRow("a restored database refused")
            << "refused"
            << "データベースに店舗の設定（TblSystem）がありません。バックアップから復旧してくださ"
               "い。\r\n%1/Lumisalo.mdb\r\n（TblSystem: no row）\r\nデータ復旧の前のデータベース"
               "は「%1/Lumisalo.mdb.before-restore」に残っています。「%1/Lumisalo.mdb」と入れ替え"
               "ると、データ復旧の前に戻せます。";
    }
    void aStartThatCannotGoOnSaysWhatToDo() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        if (kind == "gone") {
            // The target, disk, is never made, so KarutePicture is a link to nothing, as when the
            // disk behind it is not mounted. The start must not treat it as a missing folder to be
            // made anew.
            QVERIFY(QFile::link(folder.file("disk"), folder.file("KarutePicture")));
        } else {
            // The copy is made before the row is deleted, so the one beside the database is whole
            // and the one in use is not. That pair is what brings the hint about going back into
            // the message.
            QVERIFY(QFile::copy(folder.file("Lumisalo.mdb"),
                                folder.file("Lumisalo.mdb.before-restore")));
            Connection(folder.file("Lumisalo.mdb")).exec("DELETE FROM TblSystem");
        }
        ScriptedMessages msgs;
        EndRecorder end;
        frmMain menu;
        QVERIFY(!startUp(menu));
        QCOMPARE(msgs.texts(), QStringList{message.arg(folder.path())});
        QCOMPARE(end.count, 1);
        QVERIFY(QFile::exists(
            folder.file(kind == "gone" ? "Lumisalo.mdb" : "Lumisalo.mdb.before-restore")));
    }

    // Fills the folder with leftovers the program may delete and with similar names it may not,
    // then checks that exactly the second group is left.
    void leftoversOfACrashAreRemoved() {
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        // A save killed while it staged its photos also leaves its mark, .Lumisalo.staging.
        const QStringList ours{".Lumisalo.staging",
                               ".lumisalo-tmp.Lumisalo.mdb.a1b2C3",
                               ".lumisalo-tmp.Lumisalo.ini.zz99zz",
                               ".Lumisalo.mdb.Xy12ab",
                               "DbClean.mdb",
                               "DbClean.mdb-journal",
                               ".KarutePicture.restore/1_1.jpg",
                               ".UserPicture.restore/15.jpg",
                               "KarutePicture/.lumisalo-tmp.12_1.jpg.a1b2C3",
                               "UserPicture/.lumisalo-tmp.15.jpg.zz99zz",
                               "work/.lumisalo-tmp.User.jpg.Ab12cd"};
        // Near misses that must stay: .lumisalo-notes begins like a temporary file but lacks the
        // tmp part, Lumisalo.mdb.bak and .1_1.jpg.abcdef resemble the program's names without
        // being among them, and the two photos are real ones beside leftovers.
        const QStringList others{".lumisalo-notes", "Lumisalo.mdb.bak", ".1_1.jpg.abcdef",
                                 "KarutePicture/12_1.jpg", "UserPicture/15.jpg"};
        for (const QString& n : ours + others) writeFile(folder.file(n), "x");
        ScriptedMessages msgs;
        EndRecorder end;
        frmMain menu;
        QVERIFY(startUp(menu));
        QVERIFY(msgs.shown.isEmpty());
        // Starts from everything at the top of the folder and takes away what a started folder
        // properly holds. A leftover that was not removed stays in the list and makes the
        // comparison fail.
        QStringList left = folderEntries(folder.path());
        for (const char* made :
             {"KarutePicture", "Lumisalo.lock", "Lumisalo.mdb", "SendBk", "UserPicture", "work"})
            left.removeOne(QLatin1String(made));
        // Adds the contents of the photo folders with the folder in front, as in
        // KarutePicture/12_1.jpg, so that they compare with the names in others.
        for (const char* photos : {"KarutePicture", "UserPicture", "work"})
            for (const QString& e : folderEntries(folder.file(photos)))
                left << QLatin1String(photos) + QLatin1Char('/') + e;
        QStringList kept = others;
        kept.sort();
        left.sort();
        QCOMPARE(left, kept);
    }

    // An export a kill cut short left its temporary file in a folder of the user's, and
    // its note in the data folder: the next start removes that file, and nothing of the
    // user's; a folder that is not there now (a medium taken out) stays noted.
    void anExportsLeftoverGoesAtTheNextStartWhereverItIs() {
        // Plays the state after a killed export: a finished file from before, the temporary file
        // beside it, and the note that leads the next start there.
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        QTemporaryDir own;
        const QString csv = QDir(own.path()).filePath("分類１.csv");
        // The folder stick is never made, which stands for a medium that has been taken out.
        const QString gone = QDir(own.path()).filePath("stick/User.csv");
        writeFile(csv, "old");
        writeFile(QDir(own.path()).filePath(".lumisalo-tmp.分類１.csv.a1B2c3"), "part");
        // Has the pattern of a temporary file, but no line of the note names its export. Outside
        // the data folder the note alone decides, so this one has to stay.
        writeFile(QDir(own.path()).filePath(".lumisalo-tmp.分類２.csv.a1B2c3"), "not noted");
        // The note holds one line per export, in UTF-8, with the path of the file being exported
        // and not of the temporary file. The start has to find .lumisalo-tmp.分類１.csv.a1B2c3 from
        // the name 分類１.csv.
        writeFile(folder.file(unfinishedExportsNote()), (csv + "\n" + gone + "\n").toUtf8());
        ScriptedMessages msgs;
        EndRecorder end;
        frmMain menu;
        QVERIFY(startUp(menu));
        QVERIFY(msgs.shown.isEmpty());
        QCOMPARE(folderEntries(own.path()),
                 (QStringList{".lumisalo-tmp.分類２.csv.a1B2c3", "分類１.csv"}));
        QCOMPARE(readFile(csv), QByteArray("old"));
        // The finished line is gone from the note and the unreachable one is kept, so a later
        // start can still clean up once the medium is back.
        QCOMPARE(readFile(folder.file(unfinishedExportsNote())), (gone + "\n").toUtf8());
    }

    // Lays out a restore that stopped halfway through its replacements. Since the journal exists,
    // the start must go forward and finish, not go back.
    void restoreCutShortIsFinished() {
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        // The staged pair, and the journal naming it: the settings file was renamed already.
        makeDatabase(folder.file(".lumisalo-tmp.Lumisalo.mdb.r1r2r3"));
        // The mail row marks this copy: reading its title after the start tells which of the two
        // databases is in place.
        Connection(folder.file(".lumisalo-tmp.Lumisalo.mdb.r1r2r3"))
            .exec("INSERT INTO TblMail (Mail_ID, Mail_Title) VALUES (1, 'restored')");
        // Already under its final name, while the journal still lists its staged name s1s2s3,
        // which no longer exists. The start must take such a missing staged file as a step already
        // done and not as a failure.
        writeFile(folder.file("Lumisalo.ini"), "[AppTitle]\r\nName=restored\r\n");
        // Each line holds the final name, a tab and the staged name.
        writeFile(folder.file(".Lumisalo.restore"),
                  "Lumisalo.mdb\t.lumisalo-tmp.Lumisalo.mdb.r1r2r3\n"
                  "Lumisalo.ini\t.lumisalo-tmp.Lumisalo.ini.s1s2s3\n");
        // Belongs to the database about to be replaced. SQLite looks for a rollback journal by the
        // database's name, so one left behind could be applied to the restored file; it has to be
        // removed.
        writeFile(folder.file("Lumisalo.mdb-journal"), "a stale journal");
        // The photo swap was cut short after the current photos were moved aside.
        writeFile(folder.file(".KarutePicture.old/1_1.jpg"), "current photo");
        ScriptedMessages msgs;
        EndRecorder end;
        frmMain menu;
        QVERIFY(startUp(menu));
        QCOMPARE(msgs.texts(), QStringList{"前回のデータ復旧が途中で終わっていたため、残りの置き"
                                           "換えを行い、バックアップからの復元を完了しました。"});
        QCOMPARE(gcnDB->scalar("SELECT Mail_Title FROM TblMail").toString(),
                 QStringLiteral("restored"));
        QCOMPARE(appTitle(), QStringLiteral("restored"));
        // KarutePicture did not exist when the start began, only the folder moved aside. The photo
        // being here shows that it was moved back and not deleted with the other leftovers.
        QCOMPARE(folderEntries(folder.file("KarutePicture")), QStringList{"1_1.jpg"});
        for (const char* gone : {".Lumisalo.restore", ".lumisalo-tmp.Lumisalo.mdb.r1r2r3",
                                 "Lumisalo.mdb-journal", ".KarutePicture.old"})
            QVERIFY2(!QFileInfo::exists(folder.file(gone)), gone);
    }

    // Another account's copy (root's, as `sudo lumisalo` starts it) holds a lock that the shop's
    // owner cannot open: it is never removed while held, and who holds it is told; a lock of
    // that account's that nothing holds is taken over.
    void anotherAccountsLockIsNeverTakenWhileHeld_data() {
        QTest::addColumn<QString>("holder");
        QTest::newRow("a copy that runs") << "copy";
        QTest::newRow("a lock on the file alone") << "file";
        QTest::newRow("nothing holds it") << "none";
    }
    // As root, makes a lock that only root can open, gives the folder and the database to nobody,
    // and starts as nobody. The rows differ in what holds the lock: a FolderLock, a bare flock on
    // the file, or nothing.
    void anotherAccountsLockIsNeverTakenWhileHeld() {
        QFETCH(QString, holder);
        if (::geteuid() != 0) QSKIP("needs root, to stand for another account");
        const passwd* nobody = ::getpwnam("nobody");
        QVERIFY(nobody);
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        const QString lock = folder.file("Lumisalo.lock");
        // Declared at the top so that root's lock is held through the start and the checks.
        FolderLock rootsCopy;
        int fd = -1;
        if (holder == "copy") {
            QCOMPARE(rootsCopy.take(lock), FolderLock::Outcome::Taken);
        } else {
            // The lock of a copy that keeps no lock on the folder, or of one killed.
            fd = ::open(qPrintable(lock), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            QVERIFY(fd >= 0);
            // In the row none the descriptor stays open but takes no lock, which must count as not
            // held.
            if (holder == "file") QVERIFY(::flock(fd, LOCK_EX | LOCK_NB) == 0);
        }
        // The shop's folder and database are the account's; the lock is root's, 0600.
        for (const QString& path : {folder.path(), folder.file("Lumisalo.mdb")})
            QVERIFY(::chown(qPrintable(path), nobody->pw_uid, nobody->pw_gid) == 0);
        ScriptedMessages msgs;
        EndRecorder end;
        bool started = false;
        {
            QVERIFY(::seteuid(nobody->pw_uid) == 0);
            // Goes back to root when the block is left, also on the early return of QSKIP or a
            // failed check.
            struct Back {
                ~Back() { (void)::seteuid(0); }
            } back;
            if (::access(qPrintable(folder.file("Lumisalo.mdb")), R_OK | W_OK) != 0)
                QSKIP("the temporary folder is out of that account's reach");
            // Makes sure of the condition the test depends on: the account cannot even read the
            // lock file, so the start has to find out by other means whether it is held.
            QVERIFY(!QFile(lock).open(QIODevice::ReadOnly));  // root's, out of reach
            frmMain menu;
            started = startUp(menu);
            gcnDB.reset();
            releaseInstanceLock();
        }
        if (fd >= 0) ::close(fd);
        // Nothing holds this lock, and the account owns the folder, so it may remove root's file
        // there and put its own in place. The start succeeds without a word.
        if (holder == "none") {
            QVERIFY(started);
            QVERIFY(msgs.shown.isEmpty());
            return;
        }
        QVERIFY(!started);
        // The account and the process number must be told in both remaining rows. In the row file
        // the lock was created empty, and in both it is closed to the account, so the number
        // cannot come from the file's text. It is this test's own number, since the test holds the
        // lock.
        QCOMPARE(msgs.texts(),
                 QStringList{"すでに起動されています\r\n（アカウント root で起動されています。"
                             "プロセス番号 " +
                             QString::number(::getpid()) + "）"});
        QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbCritical));
        QCOMPARE(end.count, 1);
        struct stat st {};
        QVERIFY(::stat(qPrintable(lock), &st) == 0);
        // Had the start replaced the file, it would now belong to nobody and the owner would not
        // be 0.
        QCOMPARE(int(st.st_uid), 0);  // root's lock stays where its copy holds it
    }

    // Something other than a lock file at its name (a folder, a link inside or outside the
    // folder or to nothing, a second name of a user's file) is told as what it is, and
    // nothing is written through it.
    void somethingElseAtTheLocksNameIsTold_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a link to a file in the folder") << "inside";
        QTest::newRow("a link to a file elsewhere") << "outside";
        QTest::newRow("a link to nothing") << "dangling";
        QTest::newRow("a hard link to a file of the user's") << "hard";
        QTest::newRow("a socket") << "socket";
        QTest::newRow("a FIFO") << "fifo";
    }
    // Puts one thing per row at the lock's name and expects a refusal that says what it is. The
    // file notes.txt stands for the user's data that a careless write could reach.
    void somethingElseAtTheLocksNameIsTold() {
        QFETCH(QString, kind);
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        QTemporaryDir elsewhere;
        const QString lock = folder.file("Lumisalo.lock");
        // For the hard link the file has to lie in the same folder, because a hard link cannot
        // cross file systems. For a link to elsewhere it lies in a second temporary folder.
        const QString users = kind == "inside" || kind == "hard"
                                  ? folder.file("notes.txt")
                                  : QDir(elsewhere.path()).filePath("notes.txt");
        if (kind != "dangling") writeFile(users, "the user's own");
        QString message;
        if (kind == "folder") {
            QVERIFY(QDir().mkdir(lock));
            message = "「Lumisalo.lock」という名前のフォルダがあるため、ルミサロを起動できません。"
                      "フォルダを移すか、名前を変えてください。";
        } else if (kind == "socket" || kind == "fifo") {
            // A plain open of a FIFO for reading waits until something opens the other end, so the
            // start has to recognise these without getting stuck on them.
            if (kind == "socket")
                bindUnixSocket(lock);
            else
                QVERIFY(::mkfifo(qPrintable(lock), 0600) == 0);
            message = QString("「Lumisalo.lock」という名前の、ファイルでないもの（%1）があるため、"
                              "ルミサロを起動できません。削除するか、名前を変えてください。")
                          .arg(kind == "socket" ? "ソケット" : "名前付きパイプ");
        } else if (kind == "hard") {
            // Both names now lead to the same contents: writing a lock text to Lumisalo.lock would
            // overwrite notes.txt.
            QVERIFY(::link(qPrintable(users), qPrintable(lock)) == 0);
            message = "「Lumisalo.lock」がほかのファイルと同じもの（ハードリンク）のため、ルミサロ"
                      "を起動できません。そのファイルを書き換えないよう、「Lumisalo.lock」を削除"
                      "するか、名前を変えてください。";
        } else {
            // The inside link has the relative target notes.txt, the others an absolute one. The
            // expected message gives the full path in each case, so a relative target has to be
            // resolved against the folder.
            QVERIFY(::symlink(qPrintable(kind == "inside" ? QString("notes.txt") : users),
                              qPrintable(lock)) == 0);
            message = "「Lumisalo.lock」がほかの場所へのリンク（リンク先 " + users +
                      (kind == "dangling" ? "。そこには何もありません" : "") +
                      "）のため、ルミサロを起動できません。リンクを削除するか、名前を変えてくだ"
                      "さい。";
        }
        ScriptedMessages msgs;
        EndRecorder end;
        frmMain menu;
        QVERIFY(!startUp(menu));
        // The path of the lock's name always closes the message, after the explanation for the
        // kind found.
        QCOMPARE(msgs.texts(), QStringList{message + "\r\n" + lock});
        QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbExclamation));
        QCOMPARE(end.count, 1);
        QVERIFY(!gcnDB);
        if (kind != "folder" && kind != "dangling")
            QCOMPARE(readFile(users), QByteArray("the user's own"));
        // Creating a file through a link to nothing makes the target. Its absence shows that the
        // start did not write through the link.
        if (kind == "dangling") QVERIFY(!QFileInfo::exists(users));
    }

    // A restore whose journal's next step fails at every start (the carte photos cannot be
    // moved aside): the start puts the shop's data back whole, says what it could not do and
    // lets the shop in on it.
    void restoreThatCannotBeFinishedLetsTheShopIn() {
        // Gives the two sides different contents, now for the shop's data and restored for the
        // backup, in the database, the settings file and the photos. Afterwards the three must
        // agree on now; a mixture of old and restored parts would be worse than either.
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        Connection(folder.file("Lumisalo.mdb"))
            .exec("INSERT INTO TblMail (Mail_ID, Mail_Title) VALUES (1, 'now')");
        makeDatabase(folder.file(".lumisalo-tmp.Lumisalo.mdb.r1r2r3"));
        Connection(folder.file(".lumisalo-tmp.Lumisalo.mdb.r1r2r3"))
            .exec("INSERT INTO TblMail (Mail_ID, Mail_Title) VALUES (1, 'restored')");
        writeFile(folder.file("Lumisalo.ini"), "[AppTitle]\r\nName=now\r\n");
        writeFile(folder.file(".lumisalo-tmp.Lumisalo.ini.s1s2s3"),
                  "[AppTitle]\r\nName=restored\r\n");
        writeFile(folder.file("KarutePicture/2_1.jpg"), "current photo");
        writeFile(folder.file(".KarutePicture.restore/1_1.jpg"), "restored photo");
        // This journal lists steps in order: two renames, staged name first and final name second,
        // then the swap of the photo folder. The swap comes last, so its failure concerns a
        // restore whose files were due to be replaced before it.
        writeFile(folder.file(".Lumisalo.restore"),
                  "rename\t.lumisalo-tmp.Lumisalo.mdb.r1r2r3\tLumisalo.mdb\n"
                  "rename\t.lumisalo-tmp.Lumisalo.ini.s1s2s3\tLumisalo.ini\n"
                  "swap\tKarutePicture\n");
        writeFile(folder.file(".Lumisalo.restoring"), "");
        // Installs the fault for as long as the object lives. The destructor clears it even when a
        // failed check returns early; otherwise later tests would meet it too.
        struct Faults {
            Faults() {
                // The function gets each file step with its path and returns an error number to
                // make it fail, or 0 to let it through. Here only a rename involving
                // .KarutePicture.old fails, which is the moving aside of the current photos.
                setFileFaults([](FileStep step, const QString& path) {
                    return step == FileStep::Rename && path.endsWith("/.KarutePicture.old") ? EACCES
                                                                                            : 0;
                });
            }
            ~Faults() { setFileFaults(nullptr); }
        } faults;
        ScriptedMessages msgs;
        EndRecorder end;
        frmMain menu;
        // A failed start prints the messages shown, joined by a bar, since they say why it
        // stopped.
        QVERIFY2(startUp(menu), qPrintable(msgs.texts().join('|')));
        QCOMPARE(msgs.texts().size(), 1);
        // Only the beginning and the end of the text are checked: what became of the data and the
        // folder concerned. The technical reason in between is left free.
        QVERIFY2(msgs.texts()[0].startsWith("前回のデータ復旧の残りの置き換えを行えなかったため、"
                                            "データを復旧の前に戻しました。もう一度データ復旧を"
                                            "行ってください。\r\n"),
                 qPrintable(msgs.texts()[0]));
        QVERIFY2(msgs.texts()[0].endsWith(folder.path()), qPrintable(msgs.texts()[0]));
        QCOMPARE(gcnDB->scalar("SELECT Mail_Title FROM TblMail").toString(), QStringLiteral("now"));
        QCOMPARE(appTitle(), QStringLiteral("now"));
        QCOMPARE(folderEntries(folder.file("KarutePicture")), QStringList{"2_1.jpg"});
        // The journal, its mark, the staged copies and the before-restore files must all be gone.
        // If the journal stayed, the next start would try the same failing step again.
        for (const char* gone : {".Lumisalo.restore", ".Lumisalo.restoring",
                                 ".lumisalo-tmp.Lumisalo.mdb.r1r2r3", ".KarutePicture.restore",
                                 "Lumisalo.mdb.before-restore", "Lumisalo.ini.before-restore"})
            QVERIFY2(!QFileInfo::exists(folder.file(gone)), gone);
    }

    // A restore killed before its journal named what it staged: the next start removes the
    // copies, keeps what was there, and says so.
    void restoreCutShortBeforeItsJournalIsPutBack() {
        // The mark .Lumisalo.restoring is there but the journal .Lumisalo.restore is not, so the
        // staged copies may be incomplete. The start must therefore go back, where a journal would
        // have made it go on.
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        Connection(folder.file("Lumisalo.mdb"))
            .exec("INSERT INTO TblMail (Mail_ID, Mail_Title) VALUES (1, 'now')");
        writeFile(folder.file("Lumisalo.ini"), "[AppTitle]\r\nName=now\r\n");
        writeFile(folder.file("KarutePicture/2_1.jpg"), "current photo");
        writeFile(folder.file(".Lumisalo.restoring"), "");
        makeDatabase(folder.file(".lumisalo-tmp.Lumisalo.mdb.r1r2r3"));
        // Stands for a photo copy that was interrupted. It must be deleted, and KarutePicture must
        // keep 2_1.jpg alone.
        writeFile(folder.file(".KarutePicture.restore/1_1.jpg"), "half copied");
        ScriptedMessages msgs;
        EndRecorder end;
        frmMain menu;
        QVERIFY(startUp(menu));
        QCOMPARE(msgs.texts(), QStringList{"前回のデータ復旧が途中で終わっていたため、データを"
                                           "復旧の前に戻しました。もう一度データ復旧を行ってく"
                                           "ださい。"});
        // An exclamation and not a critical message: the shop gets in with its data as it was, and
        // is only asked to repeat the restore.
        QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbExclamation));
        QCOMPARE(gcnDB->scalar("SELECT Mail_Title FROM TblMail").toString(), QStringLiteral("now"));
        QCOMPARE(appTitle(), QStringLiteral("now"));
        QCOMPARE(folderEntries(folder.file("KarutePicture")), QStringList{"2_1.jpg"});
        for (const char* gone :
             {".Lumisalo.restoring", ".lumisalo-tmp.Lumisalo.mdb.r1r2r3", ".KarutePicture.restore"})
            QVERIFY2(!QFileInfo::exists(folder.file(gone)), gone);
    }

    // A lock whose holder cannot be shown alive is taken over: a run killed before it wrote
    // the file, bytes that name no one, a process gone, another machine's.
    void aLockNoCopyHoldsIsTakenOver_data() {
        // The text is what the lock file holds when the start finds it, the mode its permissions.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("mode");
        QTest::newRow("empty") << QByteArray() << 0600;
        // The length 11 is given because the bytes contain a zero, at which a plain string would
        // end after two. With mode 0000 an ordinary user cannot read the file at all.
        QTest::newRow("unreadable") << QByteArray("\xff\xfe\0\x01garbage", 11) << 0000;
        // Follows the layout of a lock's text: process number, program name and machine name, one
        // per line. The machine is this one, so the process number can be looked up here and found
        // to be gone.
        QTest::newRow("a process gone")
            << "999999\nlumisalo\n" + QSysInfo::machineHostName().toUtf8() + "\n"
            << 0644;
        // The number is that of this running test, so it does exist here, but the machine name is
        // a different one. A start that compared the number alone would wrongly believe the lock
        // is held.
        QTest::newRow("another machine's")
            << QByteArray::number(qint64(::getpid())) + "\nLumisalo\nelsewhere\n"
            << 0600;
    }
    // No row takes an actual lock on the file; only its text differs. The start must therefore
    // succeed without a message each time.
    void aLockNoCopyHoldsIsTakenOver() {
        QFETCH(QByteArray, text);
        QFETCH(int, mode);
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        const QString lock = folder.file("Lumisalo.lock");
        touch(lock, text);
        QVERIFY(::chmod(qPrintable(lock), mode_t(mode)) == 0);
        ScriptedMessages msgs;
        EndRecorder end;
        frmMain menu;
        QVERIFY(startUp(menu));
        QVERIFY(msgs.shown.isEmpty());
        QCOMPARE(end.count, 0);
        // Now ours: it names this process, and keeps another copy out.
        QVERIFY(readFile(lock).startsWith(QByteArray::number(qint64(::getpid())) + "\nLumisalo\n"));
        struct stat st {};
        QVERIFY(::stat(qPrintable(lock), &st) == 0);
        // The result is 0600 whatever the mode was before, including the rows that began with 0000
        // and 0644.
        QCOMPARE(int(st.st_mode & 07777), 0600);
        // A second lock object in the same process stands for another copy and has to be turned
        // away, which shows that the start really holds the lock and did not merely write its
        // text.
        FolderLock second;
        QCOMPARE(second.take(lock), FolderLock::Outcome::HeldByAnother);
        releaseInstanceLock();
        QVERIFY(!QFile::exists(lock));  // the copy that ends takes its lock away
    }

    // Prepares staff and mail rows that need correcting next to rows that do not, and reads them
    // back through the connection the start opened.
    void fixUpsRunOnEveryStart() {
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        {
            Connection db(folder.file("Lumisalo.mdb"));
            // Staff 100 and 101 have sort 0 and must get their ID as sort value; 102 keeps its 7;
            // staff 5 has sort 0 too and must keep it. The mails carry the old placeholder in
            // half-width and full-width brackets, a blank title, a text with an apostrophe and a
            // NULL.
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
        // Looks a row up by shop and ID together, as the start's own connection sees it.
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
        // Both forms of bracket end up as the half-width (店舗名), and the text around them is
        // unchanged.
        QCOMPARE(rs.value(0, "Mail_Text").toString(), QStringLiteral("前(店舗名)後と(店舗名)"));
        // A title of blanks alone is stored as NULL, while the text of the same mail is corrected
        // separately.
        QVERIFY(rs.value(1, "Mail_Title").isNull());
        // The apostrophe has to survive the rewriting, which it would not if the text were put
        // into the SQL unescaped.
        QCOMPARE(rs.value(1, "Mail_Text").toString(), QStringLiteral("It's (店舗名)"));
        QVERIFY(rs.value(2, "Mail_Title").isNull());
        QVERIFY(rs.value(2, "Mail_Text").isNull());
    }

    // Lets the second of two mail corrections fail. The first has been carried out by then, so
    // finding both old titles shows that the corrections are made together or not at all.
    void aFailedMailFixUpLeavesEveryMailAsItWas() {
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        {
            Connection db(folder.file("Lumisalo.mdb"));
            db.execScript("INSERT INTO TblMail (Mail_ID, Mail_Title, Mail_Text) VALUES "
                          "(1, '(美容室名)より', 'a'), (2, '(美容室名)へ', 'b');");
        }
        // Counts across calls, so it is captured by reference. It goes up only for statements that
        // begin with UPDATE TblMail: the first gets 0 and runs, the second gets an error code,
        // others are never counted.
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
        // A fresh connection reads what is really stored in the file, not what the failed start
        // had in hand.
        Connection db(folder.file("Lumisalo.mdb"));
        QCOMPARE(
            db.scalar("SELECT COUNT(*) FROM TblMail WHERE Mail_Title LIKE '(美容室名)%'").toInt(),
            2);
    }

    // A database of the older Windows program has the same file name but is not SQLite. It must be
    // recognised by its beginning, explained as needing conversion, and left as it is.
    void anOldWindowsDatabaseIsToldInJapanese() {
        TestFolder folder(false);
        // The length 19 is 4 leading bytes and the 15 characters of the text; it has to be given
        // because some of the leading bytes are zero.
        touch(folder.file("Lumisalo.mdb"),
              QByteArray("\x00\x01\x00\x00Standard Jet DB", 19) + QByteArray(2048, 'x'));
        // The function closes the file on return, before the start opens it.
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
        QVERIFY2(msgs.shown[0].text.startsWith(
                     "旧Windows版のデータベースです。ルミサロで使うには変換が必要です。\r\n"),
                 qPrintable(msgs.shown[0].text));
        QVERIFY(msgs.shown[0].text.endsWith("（file is not a database）"));
        QCOMPARE(end.count, 1);
        QFile f(folder.file("Lumisalo.mdb"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The user still needs this file for the conversion, so the refused start must not have
        // changed a byte.
        QCOMPARE(f.readAll(), before);
    }

    // A NULL where a number is required must stop the start with a message instead of passing
    // quietly as shop 0.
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
        // Using value(0) yields an empty entry when no message was shown, so the check fails in
        // order instead of reading past the end of the list.
        QVERIFY(msgs.shown.value(0).text.startsWith("[No.94]"));
        QCOMPARE(end.count, 1);
    }

    // Starts twice in the same folder. The first start finds no usable title and asks; the answer
    // is stored, so the second start has nothing left to ask.
    void blankTitleOffersTheRenameOnce() {
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        // A name of three spaces has to count as no name.
        touch(folder.file("Lumisalo.ini"), "[AppTitle]\r\nName=   \r\n");
        {
            ScriptedMessages msgs;
            msgs.answer(vbNo);
            EndRecorder end;
            auto* menu = new frmMain;
            QVERIFY(startUp(*menu));
            // The label shows the default title right after startUp, before the question has been
            // put. The start only sets mbAskRename; the question itself comes when the menu is
            // shown.
            QCOMPARE(menu->findChild<QLabel*>("lblAppTitle")->text(), QStringLiteral("ルミサロ"));
            QVERIFY(menu->mbAskRename);
            menu->showModeless();
            QCOMPARE(msgs.texts(), QStringList{"ソフト名を変更しますか？"});
            QCOMPARE(msgs.shown[0].title, QStringLiteral("確認"));
            QCOMPARE(msgs.shown[0].style, int(vbYesNo | vbQuestion));
            // Answering No is stored as well: the default name is written to the settings file,
            // and that is what keeps the next start from asking.
            QCOMPARE(mfunGetIni("AppTitle", "Name", folder.file("Lumisalo.ini")),
                     QStringLiteral("ルミサロ"));
            emit menu->activated();  // a later activation does not ask again
            QCOMPARE(msgs.shown.size(), 1);
            delete menu;
        }
        // The lock outlives the menu, so it is given up here before the same process starts a
        // second time.
        releaseInstanceLock();
        // No answer is queued this time, because no question may come.
        ScriptedMessages msgs;
        frmMain menu;
        QVERIFY(startUp(menu));
        QVERIFY(!menu.mbAskRename);
        menu.showModeless();
        QVERIFY(msgs.shown.isEmpty());
        QCOMPARE(appTitle(), QStringLiteral("ルミサロ"));
    }

    // A folder at the settings file's path can be neither read nor written as a file. The start
    // goes through as if no title were set, and the trouble appears when the menu is shown and the
    // title is to be stored.
    void folderNamedLikeTheSettingsFileIsTold() {
        TestFolder folder(false);
        makeDatabase(folder.file("Lumisalo.mdb"));
        QVERIFY(QDir().mkdir(folder.file("Lumisalo.ini")));
        ScriptedMessages msgs;
        msgs.answer(vbNo);  // no new title: the product's name is stored
        EndRecorder end;
        frmMain menu;
        QVERIFY(startUp(menu));
        menu.showModeless();
        // First the question about the title, then the report that storing the answer failed.
        QCOMPARE(msgs.shown.size(), 2);
        QCOMPARE(msgs.shown[1].text, "設定ファイルに書き込めませんでした。\r\nパス/ファイル "
                                     "アクセス エラーです。 " +
                                         folder.file("Lumisalo.ini"));
        QCOMPARE(msgs.shown[1].style, int(vbOKOnly | vbCritical));
        // The message is critical in style, yet the program stays up with its menu: a title that
        // cannot be saved is no reason to keep the shop out.
        QCOMPARE(end.count, 0);
        QVERIFY(menu.isVisible());
    }

    // The spaces around the name are cut off and the Japanese text is read as CP932, the encoding
    // the file is written in here. With a name present, the offer to rename is not made.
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

// Supplies main with the Qt application and runs the slots. The moc file is included after it
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same translation
// unit.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
