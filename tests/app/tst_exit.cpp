// The exit from the menu: backup to a folder standing for the backup drive,
// compaction, and the restore of what the backup wrote.
#include "app/compaction.h"
#include "app/frmMain.h"
#include "app/frmRestore.h"
#include "app/schemaupgrade.h"
#include "app/startup.h"
#include "common/basTidewell.h"
#include "common/cp932.h"
#include "common/messages.h"
#include "common/services.h"
#include "data/connection.h"
#include "platform/drives.h"
#include "platform/filecopy.h"
#include "support/builders.h"
#include "support/heldwork.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

namespace {
// Presses Esc on menu page 1, as the exit is reached at the counter.
void pressExit() {
    // The exit runs inside the key click, so the answers a test expects to give must be queued
    // before this is called, and its files can be checked as soon as it returns.
    auto* menu = new frmMain;
    menu->mprcShowMenu(1);
    menu->showModeless();
    // The exit may delete the menu while the key is handled; the QPointer then turns null, where
    // the plain pointer would dangle. A menu gone and a menu still there but unloaded both count
    // as closed.
    QPointer<frmMain> alive(menu);
    QTest::keyClick(menu, Qt::Key_Escape);
    QVERIFY(!alive || alive->isUnloaded());
}

// Leaves the database file with free pages: eight texts of 60000 characters, some 480000 in all,
// are written and deleted again. SQLite keeps such pages in the file until a vacuum, which gives
// the compaction something to shrink and the tests a page count that must fall.
void growAndShrink() {
    const QString big(60000, QLatin1Char('x'));
    for (int i = 1; i <= 8; ++i)
        gcnDB->exec("INSERT INTO TblMail (Mail_ID, Mail_Text) VALUES (?, ?)", {i, big});
    gcnDB->exec("DELETE FROM TblMail");
}

// Opens a connection of its own, so it reads the file at that path whether or not gcnDB is open;
// the exit leaves gcnDB empty. The connection is closed again before the count is returned.
qint64 pageCount(const QString& db) {
    return Connection(db).scalar("PRAGMA page_count").toLongLong();
}
}  // namespace

// Runs the real exit against a temporary shop folder and checks the files, the messages and the
// end of the program afterwards. A test first makes its TestFolder, after which gcnDB is in use,
// then mostly a BackupDrive, its files and faults, the answers in the order the questions come,
// and an EndRecorder, and only then presses the exit. Faults and pauses are hooks called from
// within the copying and the SQL statements, so a test can break off or hold the work at one exact
// step.
class ExitTest : public QObject {
    Q_OBJECT
private slots:
    // Follows one shop through backup, further work, restore and the next start. The work after
    // the backup touches each kind of data (title, photos, a database row), so that a part the
    // restore forgets shows up.
    void backupAndRestoreRoundTrip() {
        TestFolder folder;
        BackupDrive drive;
        const QByteArray ini = toCp932("[AppTitle]\r\nName=花\r\n");
        writeFile(folder.file("Lumisalo.ini"), ini);
        writeFile(folder.file("KarutePicture/100_1.jpg"), "photo one");
        writeFile(folder.file("KarutePicture/100_2.bmp"), "photo two");
        // A name with a leading dot is not taken along: the drive's photo folder is expected to
        // list the two pictures alone.
        writeFile(folder.file("KarutePicture/.hidden"), "not a photo");
        gcnDB->exec("INSERT INTO TblMail (Mail_ID, Mail_Title) VALUES (7, 'backed up')");
        // Read after row 7 went in and before the exit compacts, so the comparison with the drive
        // shows that the backup holds the uncompacted bytes, that row among them.
        const QByteArray db = readFile(folder.file("Lumisalo.mdb"));

        ScriptedMessages msgs;
        // Three answers for three messages: make the backup, take the photos too, and the closing
        // notice.
        msgs.answer(vbYes);
        msgs.answer(vbYes);
        msgs.answer(vbOK);
        EndRecorder end;
        pressExit();
        QCOMPARE(
            msgs.texts(),
            (QStringList{"バックアップを作成しますか？\r\rバックアップ先 : " + drive.path(),
                         "バックアップの作成が終了しました。カルテ写真もバックアップしますか？",
                         "バックアップの作成が終了しました。"}));
        QCOMPARE(msgs.shown[0].style, int(vbYesNo | vbQuestion));
        QCOMPARE(msgs.shown[2].style, int(vbOKOnly | vbInformation));
        QCOMPARE(end.count, 1);
        QVERIFY(!gcnDB);
        QCOMPARE(readFile(drive.file("Lumisalo.mdb")), db);
        QCOMPARE(readFile(drive.file("Lumisalo.ini")), ini);
        QCOMPARE(folderEntries(drive.path()),
                 (QStringList{"KarutePicture", "Lumisalo.ini", "Lumisalo.mdb"}));
        QCOMPARE(folderEntries(drive.file("KarutePicture")),
                 (QStringList{"100_1.jpg", "100_2.bmp"}));
        QCOMPARE(readFile(drive.file("KarutePicture/100_2.bmp")), QByteArray("photo two"));
        QVERIFY(!QFile::exists(folder.file("DbClean.mdb")));

        // Work goes on after the backup, then the shop restores it.
        writeFile(folder.file("Lumisalo.ini"), toCp932("[AppTitle]\r\nName=別\r\n"));
        QFile::remove(folder.file("KarutePicture/100_1.jpg"));
        writeFile(folder.file("KarutePicture/200_1.jpg"), "taken later");
        // The exit closed the database and emptied gcnDB, so the work after the backup needs a
        // connection of its own.
        gcnDB = std::make_unique<Connection>(folder.file("Lumisalo.mdb"));
        gcnDB->exec("INSERT INTO TblMail (Mail_ID, Mail_Title) VALUES (8, 'lost by the restore')");
        // Drops the exit's messages from the record; the texts and the styles by index below are
        // then the restore's alone.
        msgs.shown.clear();
        msgs.answer(vbYes);
        msgs.answer(vbOK);
        msgs.answer(vbOK);
        auto* restore = new frmRestore;
        restore->showModeless();
        QTest::keyClick(restore, Qt::Key_F1);
        QCOMPARE(msgs.texts(),
                 (QStringList{"バックアップから復元しますか？\r\r復元元 : " + drive.path(),
                              "バックアップから復元が終了しました\r\nバックアップにお客様の写真"
                              "がないため、お客様の写真は復元していません（今のお客様の写真はそ"
                              "のまま残っています）。",
                              "ルミサロを終了します。再度立ち上げてください"}));
        // The second button, No, is the default, so Enter pressed without thinking does not
        // overwrite the shop's data.
        QCOMPARE(msgs.shown[0].style, int(vbYesNo | vbExclamation | vbDefaultButton2));
        QCOMPARE(msgs.shown[2].style, int(vbOKOnly));
        // The recorder still holds the exit's end from above: one for the exit and one for the
        // restore make 2.
        QCOMPARE(end.count, 2);
        QVERIFY(!gcnDB);
        QCOMPARE(readFile(folder.file("Lumisalo.mdb")), db);
        QCOMPARE(readFile(folder.file("Lumisalo.ini")), ini);
        // The photo folder comes back as the backup had it, not merged: 100_1.jpg returns, while
        // 200_1.jpg, taken later, and .hidden, which was never backed up, are gone.
        QCOMPARE(folderEntries(folder.file("KarutePicture")),
                 (QStringList{"100_1.jpg", "100_2.bmp"}));
        // The shop's database from before stays beside until the next start opened this one.
        QCOMPARE(folderEntries(folder.path()),
                 (QStringList{"KarutePicture", "Lumisalo.ini", "Lumisalo.mdb",
                              "Lumisalo.mdb.before-restore"}));

        // The next start works on the restored data and shows the restored title.
        ScriptedMessages quiet;
        frmMain menu;
        QVERIFY(startUp(menu));
        QCOMPARE(appTitle(), QStringLiteral("花"));
        // Exactly 1: row 7 came back and row 8 did not. A count of 2 would mean the later work
        // survived the restore, 0 that the backup had missed row 7.
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblMail WHERE Mail_ID IN (7, 8)").toInt(), 1);
    }

    void failedCopyKeepsThePreviousBackup_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        // Both questions are used as regular expressions, since the megabytes in the second differ
        // from machine to machine. The day in it is today's because the test itself writes the
        // previous backup just before the exit.
        const QString writeFailed = QStringLiteral("書き込みに失敗しました。再試行しますか？");
        // A full drive is told with the room the backup needs, the room there, and the day of
        // the backup the drive keeps.
        const QString diskFull =
            QStringLiteral("ディスクの空き容量が不足しています。このバックアップには、バックアッ"
                           "プ先に約 [0-9.]+ MBの空きが要りますが、空きは約 [0-9.]+ MBです。バッ"
                           "クアップ先には前回（%1）のバックアップがそのまま残っています。新しい"
                           "ディスクを挿入し、再試行してください。")
                .arg(QDate::currentDate().toString(QStringLiteral("yyyy年M月d日")));
        QTest::newRow("write failed, cancel") << EIO << int(vbCancel) << writeFailed;
        QTest::newRow("disk full, cancel") << ENOSPC << int(vbCancel) << diskFull;
        // The same fault as the row above with the other answer: cancel must keep the old backup,
        // retry must replace it.
        QTest::newRow("disk full, retry") << ENOSPC << int(vbRetry) << diskFull;
    }
    void failedCopyKeepsThePreviousBackup() {
        QFETCH(int, error);
        QFETCH(int, answer);
        QFETCH(QString, question);
        TestFolder folder;
        BackupDrive drive;
        writeFile(drive.file("Lumisalo.mdb"), "the previous good backup");
        const QByteArray db = readFile(folder.file("Lumisalo.mdb"));
        // The second block of the database copy fails, once.
        int writes = 0;
        bool armed = true;
        const QString target = drive.file("Lumisalo.mdb");
        // The counter comes last in the chain, so only blocks written to the drive's database are
        // counted, and only while armed. The first block passes and the second fails, which breaks
        // the copy off with part of it already written.
        setFileFaults([&](FileStep step, const QString& path) {
            return armed && step == FileStep::Write && path == target && ++writes == 2 ? error : 0;
        });
        ScriptedMessages msgs;
        msgs.answer(vbYes);
        msgs.answer(answer);
        msgs.answer(vbOK);
        // The pattern is anchored at both ends, so nothing may stand before or after the question.
        // The drive's path is escaped because its dots and other signs would otherwise be read as
        // part of the pattern.
        const QRegularExpression asked("^" + question + "\r\rバックアップ先 : " +
                                       QRegularExpression::escape(drive.path()) + "$");
        // The fault is lifted as soon as the right question is on the screen, as if a new disk had
        // been put in; a retry then goes through. A question with another text leaves it armed.
        msgs.onShow = [&](const Message& m) {
            if (asked.match(m.text).hasMatch()) armed = false;
        };
        EndRecorder end;
        pressExit();
        QCOMPARE(msgs.shown.size(), 3);
        QVERIFY2(asked.match(msgs.shown[1].text).hasMatch(), qPrintable(msgs.shown[1].text));
        QCOMPARE(msgs.shown[1].style, int(vbRetryCancel | vbCritical));
        if (answer == vbCancel) {
            QCOMPARE(msgs.shown[2].text, QStringLiteral("バックアップに失敗しました。"));
            QCOMPARE(msgs.shown[2].style, int(vbOKOnly | vbCritical));
            // The old backup must still be whole although a block of the new one had been written,
            // so a copy may not write into the old file itself.
            QCOMPARE(readFile(target), QByteArray("the previous good backup"));
        } else {
            QCOMPARE(msgs.shown[2].text, QStringLiteral("バックアップの作成が終了しました。"));
            QCOMPARE(readFile(target), db);
        }
        QCOMPARE(folderEntries(drive.path()), QStringList{"Lumisalo.mdb"});  // no partial copy left
        // The program ends once after either answer; a failed backup does not keep the shop from
        // closing.
        QCOMPARE(end.count, 1);
    }

    void declinedBackupStillCompacts() {
        TestFolder folder;
        BackupDrive drive;
        growAndShrink();
        // Counted before the exit, with the freed pages still in the file; the comparison after it
        // would prove nothing without growAndShrink first.
        const qint64 pages = pageCount(folder.file("Lumisalo.mdb"));
        // A copy left by an exit that was cut short. SQLite's VACUUM INTO refuses a target that
        // exists and is not empty, so the leftover has to go before the new copy is made, or the
        // database would never shrink again.
        writeFile(folder.file("DbClean.mdb"), "left over");
        ScriptedMessages msgs;
        msgs.answer(vbNo);
        EndRecorder end;
        pressExit();
        QCOMPARE(msgs.shown.size(), 1);
        QCOMPARE(end.count, 1);
        QVERIFY(folderEntries(drive.path()).isEmpty());
        QVERIFY(!QFile::exists(folder.file("DbClean.mdb")));
        QVERIFY(pageCount(folder.file("Lumisalo.mdb")) < pages);

        // The next start opens the compacted database.
        frmMain menu;
        QVERIFY(startUp(menu));
        QCOMPARE(gcnDB->scalar("PRAGMA quick_check").toString(), QStringLiteral("ok"));
        QVERIFY(gcnDB->scalar("SELECT COUNT(*) FROM TblMenuItem").toInt() > 0);
    }

    // Kept figures that disagree with the sales (a customer's wrong, one missing, one of no
    // sale) are found on the compacted copy, counted again from the sales and told; the
    // database is replaced by the copy with them.
    void keptFiguresOffTheSalesAreCountedAgain() {
        TestFolder folder;
        BackupDrive drive;
        for (int id = 1; id <= 3; ++id) addSale({.id = id, .user = id});
        // One fault of each kind: customer 1 has a wrong number, customer 2 has no row, and
        // customer 7 has a row but no sale. That makes the 3 in the message expected below.
        gcnDB->execScript(
            "UPDATE TblUserRaiten SET URaiten_Suu = 99 WHERE URaiten_User = 1;"
            "DELETE FROM TblUserRaiten WHERE URaiten_User = 2;"
            "INSERT INTO TblUserRaiten VALUES (7, 1, 5, NULL, NULL, 5, 500, 5, NULL, NULL);");
        ScriptedMessages msgs;
        msgs.answer(vbNo);
        EndRecorder end;
        pressExit();
        QCOMPARE(msgs.texts().mid(1), QStringList{recountedFiguresText(3)});
        QCOMPARE(end.count, 1);
        Connection db(folder.file("Lumisalo.mdb"));
        // EXCEPT sees only rows its left side has in excess, so it is asked both ways and the
        // counts added; 0 means the two are equal. Left uncorrected the sum would be 4: the kept
        // rows of 1 and 7 one way, the recounted rows of 1 and 2 the other.
        QCOMPARE(db.scalar("SELECT (SELECT COUNT(*) FROM (SELECT * FROM TblUserRaiten EXCEPT "
                           "SELECT * FROM UserRaitenRecount)) + (SELECT COUNT(*) FROM (SELECT * "
                           "FROM UserRaitenRecount EXCEPT SELECT * FROM TblUserRaiten))")
                     .toInt(),
                 0);
        // Names the customers outright, since two tables that were both empty would also pass the
        // comparison above.
        QCOMPARE(db.scalar("SELECT group_concat(URaiten_User) FROM TblUserRaiten").toString(),
                 QString("1,2,3"));
        QVERIFY(!QFile::exists(folder.file("DbClean.mdb")));
    }

    // The two steps lie on either side of the finished copy: the sync fails on the copy's own
    // file, the rename on the name of the database it was to replace.
    void interruptedCompactionLeavesTheDatabase_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("file");
        QTest::newRow("copy cannot be synced") << int(FileStep::SyncFile) << "DbClean.mdb";
        QTest::newRow("rename fails") << int(FileStep::Rename) << "Lumisalo.mdb";
    }
    void interruptedCompactionLeavesTheDatabase() {
        QFETCH(int, step);
        QFETCH(QString, file);
        TestFolder folder;
        BackupDrive drive;
        growAndShrink();
        const QByteArray db = readFile(folder.file("Lumisalo.mdb"));
        const QString path = folder.file(file);
        setFileFaults(
            [&](FileStep s, const QString& p) { return int(s) == step && p == path ? EIO : 0; });
        ScriptedMessages msgs;
        msgs.answer(vbNo);
        EndRecorder end;
        pressExit();
        QCOMPARE(msgs.shown.size(), 1);  // silent
        QCOMPARE(end.count, 1);
        // Compared byte for byte, so even a vacuum of the database in place, which would keep its
        // rows, would be noticed.
        QCOMPARE(readFile(folder.file("Lumisalo.mdb")), db);
        QVERIFY(!QFile::exists(folder.file("DbClean.mdb")));
        QCOMPARE(Connection(folder.file("Lumisalo.mdb")).scalar("PRAGMA quick_check").toString(),
                 QStringLiteral("ok"));
        QCOMPARE(folderEntries(folder.path()), QStringList{"Lumisalo.mdb"});
    }

    void failedVacuumLeavesNothingBehind() {
        TestFolder folder;
        BackupDrive drive;
        growAndShrink();
        const QByteArray db = readFile(folder.file("Lumisalo.mdb"));
        // The copy fails on a full disk after it made its file and its journal.
        const auto previous = setStatementFault([&](const QString& sql) {
            // Other statements get 0 and run as usual. For the copy the hook leaves behind what a
            // real attempt would, a file and its journal, and then reports 13, SQLite's code for a
            // full disk; the exit has to clear away both files.
            if (!sql.startsWith("VACUUM INTO")) return 0;
            writeFile(folder.file("DbClean.mdb"), "");
            writeFile(folder.file("DbClean.mdb-journal"), "half");
            return 13;
        });
        ScriptedMessages msgs;
        msgs.answer(vbNo);
        EndRecorder end;
        pressExit();
        // Put back before the checks, because a failing check leaves the test at once and the hook
        // would stay behind with references to a folder that no longer exists.
        setStatementFault(previous);
        QCOMPARE(end.count, 1);
        QCOMPARE(readFile(folder.file("Lumisalo.mdb")), db);
        QCOMPARE(folderEntries(folder.path()), QStringList{"Lumisalo.mdb"});
    }

    void backupTakesTheDatabaseAsItWasWhileTheCompactionGoesOn() {
        TestFolder folder;
        BackupDrive drive;
        growAndShrink();
        gcnDB->exec("INSERT INTO TblMail (Mail_ID, Mail_Title) VALUES (3, 'kept')");
        // Two records of the same state: the bytes for the backup, which must match exactly, and
        // the dump for the compacted file, whose pages are laid out anew but whose content must be
        // the same.
        const QString before = databaseDump(*gcnDB);
        const QByteArray db = readFile(folder.file("Lumisalo.mdb"));
        const qint64 pages = pageCount(folder.file("Lumisalo.mdb"));
        // At the pause the backup is done and the checked copy waits beside the database.
        QStringList atPause;
        // Runs inside the exit, between the finished copy and its taking the database's place. The
        // list of files is only noted here and compared after the exit.
        const auto pause = setCompactionPause([&](int) {
            atPause = folderEntries(folder.path());
            QCOMPARE(readFile(drive.file("Lumisalo.mdb")), db);
            QCOMPARE(readFile(folder.file("Lumisalo.mdb")), db);
        });
        ScriptedMessages msgs;
        // Two answers are enough: with no chart photos in the shop the question about them is not
        // asked.
        msgs.answer(vbYes);
        msgs.answer(vbOK);
        EndRecorder end;
        pressExit();
        setCompactionPause(pause);
        QCOMPARE(msgs.texts().value(1), QStringLiteral("バックアップの作成が終了しました。"));
        QCOMPARE(atPause, (QStringList{"DbClean.mdb", "Lumisalo.mdb"}));
        QCOMPARE(readFile(drive.file("Lumisalo.mdb")), db);
        QCOMPARE(folderEntries(folder.path()), QStringList{"Lumisalo.mdb"});
        QVERIFY(pageCount(folder.file("Lumisalo.mdb")) < pages);
        Connection compacted(folder.file("Lumisalo.mdb"));
        QCOMPARE(compacted.scalar("PRAGMA quick_check").toString(), QStringLiteral("ok"));
        QCOMPARE(databaseDump(compacted), before);
    }

    // While the database copies to the drive, and while the compaction holds, the progress
    // window is on the screen drawn as it stands, saying what it does; none stays after.
    void theProgressWindowIsOnTheScreenWhileTheCopiesHold() {
        TestFolder folder;
        BackupDrive drive;
        writeFile(folder.file("UserPicture/1.jpg"), "photo");
        ProgressLooks looks;
        // The database's step moves its bar by the bytes on the drive: once written whole,
        // before it is put in place, the bar stands at the step's end.
        BarLook bar(QStringLiteral("データベース"));
        (void)setFileFaults([&](FileStep step, const QString& path) {
            if (step == FileStep::SyncFile && path.startsWith(drive.path()) &&
                path.endsWith("/Lumisalo.mdb")) {
                looks.waitUntilSeen(QStringLiteral("バックアップを作成しています"));
                bar.waitUntilMoved();
            }
            return 0;
        });
        QString atPause;
        (void)setCompactionPause([&](int) { atPause = progressShown(); });
        ScriptedMessages msgs;
        msgs.answer(vbYes);
        msgs.answer(vbOK);
        EndRecorder end;
        pressExit();
        QCOMPARE(msgs.texts().value(1), QStringLiteral("バックアップの作成が終了しました。"));
        const QStringList seen = looks.seen.filter(QStringLiteral("バックアップ"));
        QCOMPARE(seen.value(0),
                 QStringLiteral("shown バックアップを作成しています．．． データベース 0/1"));
        // The filter keeps only the looks that begin with "shown", so the two lists are equal only
        // if the window was never seen in another state during the backup.
        QCOMPARE(seen.filter(QRegularExpression("^shown ")), seen);
        QVERIFY2(bar.largest > 0, "the database's bar did not move");
        QVERIFY2(atPause.startsWith(QStringLiteral("shown データベースを最適化しています．．． ")),
                 qPrintable(atPause));
        QVERIFY(!findScreen("frmSplash"));
        // Customer pictures go with the backup without a question of their own, unlike the chart
        // photos: two answers were queued and both are used.
        QCOMPARE(readFile(drive.file("UserPicture/1.jpg")), QByteArray("photo"));
    }

    // The step that makes the copy and checks it moves its bar as the pages go: while the
    // check holds (until the window has been seen so), the bar stands at the pages copied,
    // the step's line unchanged.
    void theBarMovesWithinTheCopysStep() {
        TestFolder folder;
        growAndShrink();
        ProgressLooks looks;
        const auto previous = setStatementFault([&looks](const QString& sql) {
            // Holds the check until a look with a count above zero was seen: the pattern wants a
            // first digit from 1 to 9, so "0/40" does not release it and "12/40" does.
            if (sql.startsWith("PRAGMA quick_check"))
                looks.waitUntilSeen(QRegularExpression(
                    "データベースの写しを作って確かめています.* [1-9]\\d*/\\d+$"));
            return 0;
        });
        ScriptedMessages msgs;
        msgs.answer(vbNo);
        EndRecorder end;
        pressExit();
        setStatementFault(previous);
        const QStringList seen =
            looks.seen.filter(QStringLiteral("データベースの写しを作って確かめています"));
        const QRegularExpression count("(\\d+)/(\\d+)$");
        bool within = false;
        for (const QString& look : seen) {
            const auto m = count.match(look);
            // One look above zero and below a third of the whole is enough: 12/40 counts, as 36 is
            // less than 40, but 14/40 does not, as 42 is more. A bar that jumped from nothing to
            // the end of the step would give no such look.
            within = within || (m.hasMatch() && m.captured(1).toLongLong() > 0 &&
                                3 * m.captured(1).toLongLong() < m.captured(2).toLongLong());
        }
        QVERIFY2(within, qPrintable(seen.join('\n')));
        QCOMPARE(end.count, 1);
    }

    // The copy is made without an error here and only its check reports damage. The exit must then
    // throw the copy away and keep the larger database, without a word to the user.
    void copyThatFailsItsCheckNeverReplacesTheDatabase() {
        TestFolder folder;
        BackupDrive drive;
        growAndShrink();
        const QByteArray db = readFile(folder.file("Lumisalo.mdb"));
        // The check of the compacted copy finds it damaged.
        const auto previous = setStatementFault(
            [](const QString& sql) { return sql.startsWith("PRAGMA quick_check") ? 11 : 0; });
        ScriptedMessages msgs;
        msgs.answer(vbNo);
        EndRecorder end;
        pressExit();
        setStatementFault(previous);
        QCOMPARE(msgs.shown.size(), 1);  // silent
        QCOMPARE(end.count, 1);
        QCOMPARE(readFile(folder.file("Lumisalo.mdb")), db);
        QCOMPARE(folderEntries(folder.path()), QStringList{"Lumisalo.mdb"});
    }

    // Drives Compaction directly, without the menu. Making the object starts the work, finish()
    // puts the copy in the database's place, and an object destroyed without finish() must take
    // its copy with it and leave the database unchanged.
    void unfinishedCompactionLeavesTheDatabase() {
        TestFolder folder;
        growAndShrink();
        // The test works on the file without the exit, which would have closed the connection, so
        // it is closed here first.
        gcnDB.reset();
        const QByteArray db = readFile(folder.file("Lumisalo.mdb"));
        // The exit cut short between the start of the compaction and its end.
        { Compaction compaction(folder.path()); }
        QCOMPARE(readFile(folder.file("Lumisalo.mdb")), db);
        QCOMPARE(folderEntries(folder.path()), QStringList{"Lumisalo.mdb"});
        Compaction compaction(folder.path());
        QVERIFY(compaction.finish());
        QVERIFY(!compaction.finish());  // once only
        QCOMPARE(folderEntries(folder.path()), QStringList{"Lumisalo.mdb"});
    }

    void backupClearsOnlyItsOwnLeftoversOnTheDrive() {
        TestFolder folder;
        BackupDrive drive;
        writeFile(folder.file("KarutePicture/1_1.jpg"), "one");
        // Two of these go from the drive's top folder: the one with the program's prefix and the
        // one made of a backup file's name between a dot and six signs. Among the photos only the
        // prefixed one goes; .1_1.jpg.abcdef has the other form and stays, as do the user's notes
        // and the trash folder.
        for (const char* left : {".lumisalo-tmp.Lumisalo.mdb.a1b2c3", ".Lumisalo.ini.Zz09Aa",
                                 "KarutePicture/.lumisalo-tmp.1_1.jpg.q1w2e3", "notes.txt",
                                 ".Trash-0", "KarutePicture/.1_1.jpg.abcdef"})
            writeFile(drive.file(left), "x");
        ScriptedMessages msgs;
        for (int a : {vbYes, vbYes, vbOK}) msgs.answer(a);
        EndRecorder end;
        pressExit();
        QCOMPARE(msgs.texts().value(2), QStringLiteral("バックアップの作成が終了しました。"));
        QCOMPARE(folderEntries(drive.path()),
                 (QStringList{".Trash-0", "KarutePicture", "Lumisalo.mdb", "notes.txt"}));
        QCOMPARE(folderEntries(drive.file("KarutePicture")),
                 (QStringList{".1_1.jpg.abcdef", "1_1.jpg"}));
    }

    // A stick is foreign media: a photo folder on it that is a link to a folder elsewhere
    // is never written through; the backup is told failed and the stick keeps its backup.
    void theBackupNeverWritesThroughALinkOnTheDrive() {
        TestFolder folder;
        BackupDrive drive;
        writeFile(drive.file("Lumisalo.mdb"), "the previous good backup");
        QTemporaryDir elsewhere;
        writeFile(QDir(elsewhere.path()).filePath("15.jpg"), "someone else's");
        QVERIFY(QFile::link(elsewhere.path(), drive.file("UserPicture")));
        // The same name as the picture behind the link, so a write through the link would replace
        // that picture and be seen in its bytes.
        writeFile(folder.file("UserPicture/15.jpg"), "the shop's customer");
        ScriptedMessages msgs;
        for (int a : {vbYes, vbCancel, vbOK}) msgs.answer(a);
        EndRecorder end;
        pressExit();
        QCOMPARE(msgs.texts().value(1), "書き込みに失敗しました。「" + drive.file("UserPicture") +
                                            "」がほかの場所へのリンクのため、書き込みません。再試"
                                            "行しますか？\r\rバックアップ先 : " +
                                            drive.path());
        QCOMPARE(msgs.texts().value(2), QStringLiteral("バックアップに失敗しました。"));
        QCOMPARE(folderEntries(elsewhere.path()), QStringList{"15.jpg"});
        QCOMPARE(readFile(QDir(elsewhere.path()).filePath("15.jpg")), QByteArray("someone else's"));
        // The database was not what failed, yet the drive still has its old one: a refused picture
        // folder keeps the new database off the drive too, and no half of a new backup stands
        // beside the old.
        QCOMPARE(readFile(drive.file("Lumisalo.mdb")), QByteArray("the previous good backup"));
    }

    // A shop without Lumisalo.ini is no failure: the backup ends with the usual message and leaves
    // no empty settings file on the drive.
    void missingSettingsFileIsSkipped() {
        TestFolder folder;
        BackupDrive drive;
        ScriptedMessages msgs;
        msgs.answer(vbYes);
        msgs.answer(vbOK);
        EndRecorder end;
        pressExit();
        QCOMPARE(msgs.texts().value(1), QStringLiteral("バックアップの作成が終了しました。"));
        QCOMPARE(folderEntries(drive.path()), QStringList{"Lumisalo.mdb"});
    }

    void storedDriveThatIsNoVolumeIsAWriteFailure() {
        TestFolder folder;
        BackupDrive drive(QStringLiteral("D:"));
        ScriptedMessages msgs;
        msgs.answer(vbYes);
        msgs.answer(vbCancel);
        msgs.answer(vbOK);
        EndRecorder end;
        pressExit();
        QCOMPARE(msgs.texts(),
                 (QStringList{"バックアップを作成しますか？\r\rバックアップ先 : D:",
                              "書き込みに失敗しました。再試行しますか？\r\rバックアップ先 : D:",
                              "バックアップに失敗しました。"}));
        // On Linux "D:" is an ordinary relative name, so a copy that simply created its target
        // would make a folder of that name in the working directory or the shop's folder and
        // report success. Neither may appear.
        QVERIFY(!QFileInfo::exists("D:"));
        QVERIFY(!QFileInfo::exists(folder.file("D:")));
        QVERIFY(folderEntries(drive.path()).isEmpty());
    }

    void photoFailureRetriedEndsWell() {
        TestFolder folder;
        BackupDrive drive;
        writeFile(folder.file("KarutePicture/1_1.jpg"), "one");
        writeFile(folder.file("KarutePicture/2_1.jpg"), "two");
        writeFile(drive.file("KarutePicture/0_1.jpg"), "older photo");
        const QString target = drive.file("KarutePicture/1_1.jpg");
        int tries = 0;
        // Only the first write to this one photo fails. The retry meets no fault, and the second
        // photo is never touched by it.
        setFileFaults([&](FileStep s, const QString& p) {
            return s == FileStep::Write && p == target && ++tries == 1 ? EIO : 0;
        });
        ScriptedMessages msgs;
        for (int a : {vbYes, vbYes, vbRetry, vbOK}) msgs.answer(a);
        EndRecorder end;
        pressExit();
        QCOMPARE(msgs.texts().mid(2),
                 (QStringList{"書き込みに失敗しました。再試行しますか？\r\rバックアップ先 : " +
                                  drive.path(),
                              "バックアップの作成が終了しました。"}));
        // The drive's photo that the shop no longer has went with the backup.
        QCOMPARE(folderEntries(drive.file("KarutePicture")), (QStringList{"1_1.jpg", "2_1.jpg"}));
        QCOMPARE(readFile(target), QByteArray("one"));
    }

    // Declining the photos ends the backup with two messages, not three: the database is already
    // on the drive, no closing notice follows, and no empty photo folder is made there.
    void declinedPhotosEndWithoutMessage() {
        TestFolder folder;
        BackupDrive drive;
        writeFile(folder.file("KarutePicture/1_1.jpg"), "one");
        ScriptedMessages msgs;
        msgs.answer(vbYes);
        msgs.answer(vbNo);
        EndRecorder end;
        pressExit();
        QCOMPARE(msgs.shown.size(), 2);
        QCOMPARE(folderEntries(drive.path()), QStringList{"Lumisalo.mdb"});
        QCOMPARE(end.count, 1);
    }
};

// The tests press keys in real windows and watch them being drawn, so the main function has to
// create Qt's application object first; the variant without one would not do.
QTEST_MAIN(ExitTest)
#include "tst_exit.moc"
