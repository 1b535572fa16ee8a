// A customer renumbered or deleted: every table that names it by number, its photo
// files and the journals, all or nothing.
#include "common/filejournal.h"
#include "common/globals.h"
#include "common/services.h"
#include "customers/storedphoto.h"
#include "customers/usercascade.h"
#include "customers/userrecord.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "platform/filecopy.h"
#include "support/builders.h"
#include "support/rulesupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

namespace {

// Runs saveUserAndPhoto() and deleteUser() on a filled database and photo folder and compares
// everything they can reach with what it should be. fixture() lays out customer 15 with its sales,
// journals, group and photos, beside rows that must not move; state() turns tables and files into
// lines of text, so one list comparison catches both a missed change and an unwanted one. The
// fault tests make a single statement or file step fail and expect either the state from before
// or, once committed, an unfinished file step that settleFileJournal() completes.
const QDateTime kNow(QDate(2006, 5, 2), QTime(10, 30, 0));
// The stamp on journal rows put in by the fixture. It differs from kNow, so an entry the code
// wrote can be told from one it left alone.
const QString kThen = "2006-01-01 09:00:00";
// kNow in the form the journals store it; the two must be changed together.
const QString kStamp = "2006-05-02 10:30:00";

void sql(const QString& statement) { gcnDB->exec(statement); }

QString picture(const QString& name) { return programPath("UserPicture/" + name); }

// Folder order is not fixed, so names are sorted before comparing. The sort goes by character
// code: "15.jpg" comes before "150.jpg" because the dot is lower than the digit 0.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}
QStringList pictures() { return sorted(folderEntries(programPath("UserPicture"))); }

// Member 15 of shop 1 in every table it reaches, beside what must stay as it is:
// shop 2's sale and archived sale of a 15, member 150 and its photo.
void fixture(const QString& journal15) {
    addCustomer({.id = 15});
    addCustomer({.id = 20, .name = "紹介一"});
    addCustomer({.id = 21, .name = "紹介二"});
    addCustomer({.id = 150, .name = "別人"});
    addCustomer({.shop = 2, .id = 22, .name = "他店"});
    // 15 referred itself, 20 and 21; shop 2's 22 was referred by shop 2's 15.
    sql("UPDATE TblUser SET User_SyoukaiTenpo = 1, User_Syoukai = 15, User_SyoukaiName = '山田' "
        "WHERE User_TenpoCD = 1 AND User_ID IN (15, 20, 21)");
    // No number is needed in the condition, since 22 is shop 2's only customer.
    sql("UPDATE TblUser SET User_SyoukaiTenpo = 2, User_Syoukai = 15 WHERE User_TenpoCD = 2");
    sql("UPDATE TblUser SET User_Picture = '.jpg', User_Muki = 1, User_PicUpdate = '2006/01/01' "
        "WHERE User_TenpoCD = 1 AND User_ID = 15");
    addSale({.id = 101, .user = 15, .rezi = 1});  // settled
    addSale({.id = 102, .user = 15});             // not settled
    // Puts a real NULL in the column, so that 102 counts as not settled whatever the builder
    // stored.
    sql("UPDATE TblUriage SET Uriage_Rezi = NULL WHERE Uriage_ID = 102");
    addSale({.shop = 2, .id = 103, .user = 15, .rezi = 1});
    addSale({.id = 104, .user = 150, .rezi = 1});
    // Each text holds a sale number and a mode. 101 gets two entries, modes 1 and 2, so that a
    // renumbering has something to fold into one.
    for (const char* row : {"101, 1", "101, 2", "102, 1", "103, 1", "104, 1"})
        sql(QString("INSERT INTO TblUriage_log VALUES (%1, '%2')").arg(row, kThen));
    sql("INSERT INTO TblUriageTeisei (Teisei_TenpoCD, Teisei_ID, Teisei_User) VALUES (1, 201, 15), "
        "(2, 202, 15)");
    // The archive follows the same pattern: 201 of shop 1 has two entries, 202 of shop 2 has one.
    for (const char* row : {"201, 1", "201, 2", "202, 1"})
        sql(QString("INSERT INTO TblUriageTeisei_log VALUES (%1, '%2')").arg(row, kThen));
    sql("INSERT INTO TblKarute (Karute_UriageID, Karute_User) VALUES (101, 15), (104, 150)");
    // The reservation, like the board and search rows below, holds a copy of the name beside the
    // number, so both have to be followed.
    sql("INSERT INTO TblYoyaku (Yoyaku_ID, Yoyaku_User, Yoyaku_UserName) VALUES (1, 15, '山田 "
        "花子')");
    sql("INSERT INTO WrkUketuke (WUketuke_ID, WUketuke_User, WUketuke_UserName) VALUES (1, 15, "
        "'山田 花子')");
    // 15 stands in the middle, rank 2 of 3, so that its removal leaves a gap for rank 3 to close.
    sql("INSERT INTO TblFamily (Family_ID, Family_Rank, Family_Tenpo, Family_User) VALUES "
        "(1, 1, 1, 20), (1, 2, 1, 15), (1, 3, 1, 21)");
    sql("INSERT INTO WrkSurch (WSurch_ID, WSurch_Name) VALUES (15, '山田 花子')");
    // journal15 is the mode of 15's own entry, put into the SQL as it is, or "none" for no entry.
    if (journal15 != "none")
        sql(QString("INSERT INTO TblUser_log VALUES (15, %1, '%2')").arg(journal15, kThen));
    // The row names .jpg, which makes 15.bmp a stray file of the same number. 150.jpg begins with
    // the same digits and would be caught by a loose match on the name.
    writeFile(picture("15.jpg"), "old jpg");
    writeFile(picture("15.bmp"), "old bmp");
    writeFile(picture("150.jpg"), "150's");
}

// Only the first column is read, which is why the callers build a whole line inside the SELECT.
QStringList rows(const QString& select) {
    QStringList out;
    const Recordset rs = gcnDB->query(select);
    for (int r = 0; r < rs.recordCount(); ++r) out << rs.value(r, 0).toString();
    return out;
}

// What the cascade and the delete reach, a line a row, and the photo files.
QStringList state() {
    QStringList s;
    // ORDER BY 1 sorts the finished text, not the number. The expected lists must follow that:
    // "customer 1/150" stands before "customer 1/16".
    s << rows("SELECT 'sale ' || Uriage_TenpoCD || '/' || Uriage_ID || ' ' || Uriage_User FROM "
              "TblUriage ORDER BY 1");
    s << rows("SELECT 'salelog ' || UriageLog_ID || ' ' || UriageLog_Mode || ' ' || "
              "UriageLog_Date FROM TblUriage_log ORDER BY 1");
    s << rows("SELECT 'archive ' || Teisei_TenpoCD || '/' || Teisei_ID || ' ' || Teisei_User FROM "
              "TblUriageTeisei ORDER BY 1");
    s << rows("SELECT 'archivelog ' || TeiseiLog_ID || ' ' || TeiseiLog_Mode || ' ' || "
              "TeiseiLog_Date FROM TblUriageTeisei_log ORDER BY 1");
    s << rows("SELECT 'carte ' || Karute_UriageID || ' ' || Karute_User FROM TblKarute ORDER BY 1");
    // This and the next two tables have no ORDER BY, because the fixture puts a single row in
    // each. A second row there would leave the order open.
    s << rows("SELECT 'reservation ' || Yoyaku_User || ' ' || Yoyaku_UserName FROM TblYoyaku");
    s << rows("SELECT 'board ' || WUketuke_User || ' ' || WUketuke_UserName FROM WrkUketuke");
    s << rows("SELECT 'search ' || WSurch_ID || ' ' || WSurch_Name FROM WrkSurch");
    s << rows("SELECT 'group ' || Family_Rank || ' ' || Family_User FROM TblFamily ORDER BY 1");
    // Joining text with a NULL gives NULL in SQL, so each column that may be NULL is replaced;
    // otherwise one empty column would blank out the whole line.
    s << rows(
        "SELECT 'customer ' || User_TenpoCD || '/' || User_ID || ' ' || "
        "COALESCE(User_SyoukaiTenpo, 0) || '/' || COALESCE(User_Syoukai, 0) || ' ' || "
        "COALESCE(User_SyoukaiName, '-') || ' ' || "
        "COALESCE(User_Picture, '-') || COALESCE(User_PicUpdate, '') FROM TblUser ORDER BY 1");
    s << rows("SELECT 'journal ' || UserLog_ID || ' ' || UserLog_Mode || ' ' || UserLog_Date FROM "
              "TblUser_log ORDER BY 1");
    // The bytes are part of the line, so a file with the right name but the wrong photo is noticed
    // too.
    for (const QString& name : pictures()) s << "file " + name + " " + readFile(picture(name));
    return s;
}

// Used where nothing at all may change. The dump takes in columns that state() does not select,
// and the list of the work folder shows whether the work copy is still there.
QStringList filesAndRows() {
    return state() << databaseDump(*gcnDB) << folderEntries(programPath("work"));
}

// 15 as the screen holds it, the number typed in its box.
UserForm loaded15(const QString& typed) {
    // The loaded result is dereferenced unchecked, so customer 15 of shop 1 must have been stored
    // first.
    UserForm f = loadUser(*gcnDB, 1, 15, kNow.date())->form;
    // Only the typed text changes. The save is not given an old number as an argument, so it has
    // to know from the form that this customer was loaded as 15.
    f.id = typed;
    f.name = "山田 花子";
    return f;
}

// The pattern is anchored at the start, so the "salelog" and "archivelog" lines stay out.
QStringList journalLines(const QStringList& s) { return s.filter(QRegularExpression("^journal ")); }

}  // namespace

class UserCascadeTest : public QObject {
    Q_OBJECT

private slots:
    void renumberingCarriesEverything() {
        DataFolder folder;
        fixture("2");
        writeFile(programPath("work/User.jpg"), "new jpg");
        UserForm f = loaded15("16");
        // The name changes in the same save, to show that the copies in the reservation, the board
        // and the search list take the new name along with the new number.
        f.name = "山田 次子";
        const FileResult files = saveUserAndPhoto(*gcnDB, 1, f, kNow, true);
        QVERIFY(files.ok());
        const QString at = " " + kStamp;
        // The list holds what stays as well as what moves. Sale 101 had modes 1 and 2 from kThen
        // and ends with one mode 2 entry from kNow, while unsettled 102 moves to 16 with its
        // journal untouched. Both files of 15 are gone, and 16.jpg has the bytes of the work copy,
        // not those of the old photo.
        QCOMPARE(
            state(),
            (QStringList{"sale 1/101 16", "sale 1/102 16", "sale 1/104 150", "sale 2/103 15",
                         // Each settled sale of the shop ends with one entry in mode 2.
                         "salelog 101 2" + at, "salelog 102 1 " + kThen, "salelog 103 1 " + kThen,
                         "salelog 104 1 " + kThen, "archive 1/201 16", "archive 2/202 15",
                         "archivelog 201 2" + at, "archivelog 202 1 " + kThen, "carte 101 16",
                         "carte 104 150", "reservation 16 山田 次子", "board 16 山田 次子",
                         "search 16 山田 次子", "group 1 20", "group 2 16", "group 3 21",
                         // The self-referral follows; shop 2's 15 is another customer.
                         "customer 1/150 0/0 - -", "customer 1/16 1/16 山田 .jpg2006/01/01",
                         "customer 1/20 1/16 山田 -", "customer 1/21 1/16 山田 -",
                         "customer 2/22 2/15 - -", "journal 15 3" + at, "journal 16 1" + at,
                         "file 150.jpg 150's", "file 16.jpg new jpg"}));
    }

    void theJournalOfBothNumbers_data() {
        QTest::addColumn<QString>("oldBefore");
        QTest::addColumn<QString>("newBefore");
        QTest::addColumn<QStringList>("after");
        const QString at = " " + kStamp;
        // To the journal, a renumbering is a delete of 15 (mode 3) and an addition of 16 (mode 1).
        QTest::newRow("changed before")
            << "2"
            << "none" << QStringList{"journal 15 3" + at, "journal 16 1" + at};
        // An entry of 15 in mode 1 is dropped instead of turned into mode 3, so only 16 is left.
        QTest::newRow("added in this session") << "1"
                                               << "none" << QStringList{"journal 16 1" + at};
        QTest::newRow("no entry") << "none"
                                  << "none"
                                  << QStringList{"journal 15 3" + at, "journal 16 1" + at};
        // 16 already has an entry in mode 3, so it becomes mode 2 instead of 1, and there is still
        // one line per number.
        QTest::newRow("to a number a deleted customer had")
            << "2"
            << "3" << QStringList{"journal 15 3" + at, "journal 16 2" + at};
    }
    void theJournalOfBothNumbers() {
        DataFolder folder;
        QFETCH(QString, oldBefore);
        QFETCH(QString, newBefore);
        fixture(oldBefore);
        // No customer 16 exists here; a journal entry stays after its customer is gone, and the
        // save has to cope with it.
        if (newBefore != "none")
            sql(QString("INSERT INTO TblUser_log VALUES (16, %1, '%2')").arg(newBefore, kThen));
        saveUserAndPhoto(*gcnDB, 1, loaded15("16"), kNow, false);
        QTEST(journalLines(state()), "after");
    }

    // The typed text is compared as a number: "015" is 15, so no table moves to another number and
    // no delete is journalled.
    void leadingZerosAreNoRenumbering() {
        DataFolder folder;
        fixture("1");
        // Taken before the save, so the test states only the difference the save may make.
        QStringList expected = state();
        QVERIFY(saveUserAndPhoto(*gcnDB, 1, loaded15("015"), kNow, false).ok());
        // No work copy: the photo stored so far stays the customer's, the stray file of
        // its number goes, and the mode-1 entry stays as it was.
        expected.removeOne("file 15.bmp old bmp");
        QCOMPARE(state(), expected);
    }

    void thePhotoFilesOfASave_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("work");  // the work copy's bytes; empty for none
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("column");
        // The work copy becomes 15.bmp, written over the stray file of that name, and the old
        // 15.jpg is removed because the row no longer names it.
        QTest::newRow("replaced, another extension")
            << "15"
            << ".bmp"
            << "new bmp" << QStringList{"15.bmp new bmp", "150.jpg"} << ".bmp";
        // "-" stands for a NULL in User_Picture. With the extension cleared, both files of 15 go,
        // the stray one included.
        QTest::newRow("cleared") << "15"
                                 << ""
                                 << "" << QStringList{"150.jpg"} << "-";
        QTest::newRow("cleared and renumbered") << "16"
                                                << ""
                                                << "" << QStringList{"150.jpg"} << "-";
        // Without a work copy the photo stored so far moves with the number.
        QTest::newRow("renumbered without a work copy")
            << "16"
            << ".jpg"
            << "" << QStringList{"150.jpg", "16.jpg old jpg"} << ".jpg";
        // Nothing on disk for the extension: the row names none and no file goes.
        QTest::newRow("no file for the extension")
            << "15"
            << ".png"
            << "" << QStringList{"15.bmp old bmp", "15.jpg old jpg", "150.jpg"} << "-";
        // The text holds path separators and is treated like an extension without a file: the
        // column becomes NULL and both files of 15 stay.
        QTest::newRow("an extension no file name may carry")
            << "15"
            << "./../x"
            << "" << QStringList{"15.bmp old bmp", "15.jpg old jpg", "150.jpg"} << "-";
    }
    void thePhotoFilesOfASave() {
        DataFolder folder;
        fixture("2");
        QFETCH(QString, typed);
        QFETCH(QString, ext);
        QFETCH(QString, work);
        // The work copy is found by the fixed name User and the extension in the form, so the two
        // must agree.
        if (!work.isEmpty()) writeFile(programPath("work/User" + ext), work.toUtf8());
        UserForm f = loaded15(typed);
        f.picExt = ext;
        QVERIFY(saveUserAndPhoto(*gcnDB, 1, f, kNow, false).ok());
        QFETCH(QStringList, files);
        QStringList shown;
        // 150.jpg is listed by name only, as it is the same in each row; the others carry their
        // bytes to show which photo ended up under the name.
        for (const QString& name : pictures())
            shown << (name == "150.jpg" ? name : name + " " + readFile(picture(name)));
        QCOMPARE(shown, files);
        QFETCH(QString, column);
        // Looked up under the number after the save; "015" would do as well as "15", since toInt()
        // drops the zeros.
        const QVariant stored =
            gcnDB->scalar("SELECT User_Picture FROM TblUser WHERE User_TenpoCD = 1 AND User_ID = ?",
                          {typed.toInt()});
        QCOMPARE(stored.isNull() ? QString("-") : stored.toString(), column);
        // The photo's date goes with the photo: with no extension stored, it must be NULL too.
        if (column == "-")
            QVERIFY(gcnDB
                        ->scalar("SELECT User_PicUpdate FROM TblUser WHERE User_TenpoCD = 1 AND "
                                 "User_ID = ?",
                                 {typed.toInt()})
                        .isNull());
    }

    // A file belongs to 15 when its name is exactly 15, a dot and one extension, in either case of
    // letters. A leading zero, a longer number, a second extension, no extension or the prefix of
    // a temporary file each rule it out.
    void photoFilesOfANumber() {
        DataFolder folder;
        for (const char* name : {"15.jpg", "15.JPG", "15.jpg.bak", "015.jpg", "150.jpg", "15",
                                 ".lumisalo-tmp.15.jpg.ab12cd", "1.jpg"})
            writeFile(picture(name), "x");
        QStringList names;
        for (const QString& p : photoFilesOf(15)) names << QFileInfo(p).fileName();
        // Capitals sort before small letters. The two names are separate files only on a file
        // system that tells case apart.
        QCOMPARE(sorted(names), (QStringList{"15.JPG", "15.jpg"}));
    }

    void aRefusedRenumberingLeavesEverything() {
        DataFolder folder;
        fixture("2");
        writeFile(programPath("work/User.bmp"), "new bmp");
        UserForm f = loaded15("16");
        f.picExt = ".bmp";
        const QStringList before = filesAndRows();
        // Makes one write after another fail and calls the second function after each refusal.
        // Since every refused run must leave everything as it was, the next one can start from the
        // same data without a new fixture.
        const int writes = sweepStatementFaults(
            [&] {
                // A DbError is the expected way for a refused save to end, so it is swallowed
                // here; the comparison afterwards decides.
                try {
                    saveUserAndPhoto(*gcnDB, 1, f, kNow, true);
                } catch (const DbError&) {
                }
            },
            [&](int n) { QVERIFY2(filesAndRows() == before, QByteArray::number(n)); });
        // Makes sure the sweep went through the whole cascade: at least 15 writes must have been
        // tried.
        QVERIFY(writes > 14);
        // After the refusals the save has gone through once, so the folder shows the finished
        // result.
        QCOMPARE(pictures(), (QStringList{"150.jpg", "16.bmp"}));
    }

    // The copy and the journal are written before the commit: a failed step there
    // throws with nothing written. After the commit a failed step is told, and the next
    // start finishes the save: the photo under the new number only.
    void aFailedPhotoFileStep_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("files");  // after the save
        // Besides the names that stay, this list rules out a 16.bmp and a leftover temporary file.
        const QStringList untouched{"15.bmp", "15.jpg", "150.jpg"};
        QTest::newRow("source") << int(FileStep::OpenSource) << true << untouched;
        QTest::newRow("temporary file") << int(FileStep::CreateTemp) << true << untouched;
        QTest::newRow("write") << int(FileStep::Write) << true << untouched;
        QTest::newRow("sync") << int(FileStep::SyncFile) << true << untouched;
        QTest::newRow("the journal's rename") << int(FileStep::Rename) << true << untouched;
        QTest::newRow("the journal's folder sync")
            << int(FileStep::SyncFolder) << true << untouched;
        // Removal is the one step here that comes after the commit: 16.bmp is already in place and
        // the files of 15 are still waiting to go.
        QTest::newRow("removal") << int(FileStep::Remove) << false
                                 << QStringList{"15.bmp", "15.jpg", "150.jpg", "16.bmp"};
    }
    void aFailedPhotoFileStep() {
        DataFolder folder;
        fixture("2");
        writeFile(programPath("work/User.bmp"), "new bmp");
        UserForm f = loaded15("16");
        f.picExt = ".bmp";
        QFETCH(int, step);
        QFETCH(bool, refused);
        const QStringList before = filesAndRows();
        // The path is ignored, so the chosen kind of step fails for the photo and the journal
        // alike.
        const auto previous = setFileFaults(
            [step](FileStep s, const QString&) { return int(s) == step ? ENOSPC : 0; });
        bool threw = false;
        FileResult files;
        try {
            files = saveUserAndPhoto(*gcnDB, 1, f, kNow, false);
        } catch (const DbError& e) {
            threw = true;
            QCOMPARE(e.code(), 13);  // told as the disk being full
        }
        setFileFaults(previous);
        QCOMPARE(threw, refused);
        // Compared before the journal is settled, so this is the folder as the failed save left
        // it.
        QTEST(pictures(), "files");
        if (refused) {
            // Covers the work folder too: the work copy must still be there for another attempt.
            QCOMPARE(filesAndRows(), before);
            return;
        }
        // Past the commit there is no exception. The failure comes back in the result, and the
        // renumbered row stands.
        QVERIFY(!files.ok());
        QVERIFY(!photoFilesFailureText(files).isEmpty());
        QCOMPARE(stored16(), 1);
        // Plays the part of the next start. The fault hook is already back to normal, so the
        // removals that failed can now be done, and the files of 15 disappear.
        QVERIFY(settleFileJournal(*gcnDB, programFolder()).ok());
        QCOMPARE(pictures(), (QStringList{"150.jpg", "16.bmp"}));
    }

    // A save that renames and removes no file (a customer without a photo, saved or
    // deleted) takes no file step and leaves the commit counter as it was; a journal an
    // earlier save left is finished first all the same.
    void aSaveWithoutFilesTakesNoFileStep_data() {
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("journalLeft");
        QTest::newRow("saved") << false << false;
        QTest::newRow("deleted") << true << false;
        QTest::newRow("saved, a journal left") << false << true;
        QTest::newRow("deleted, a journal left") << true << true;
    }
    void aSaveWithoutFilesTakesNoFileStep() {
        DataFolder folder;
        fixture("2");
        QFETCH(bool, deleted);
        QFETCH(bool, journalLeft);
        const QString journal = QDir(programFolder()).filePath(fileJournalName());
        const QString staged = picture(".lumisalo-tmp.20.jpg.ab12cd");
        if (journalLeft) {
            // A save that did not commit: its counter above the database's.
            writeFile(staged, "staged");
            // Tabs part the fields. The counter of 1000 is above the database's, which marks the
            // save as not committed, so its rename must not be carried out and 20.jpg must not
            // appear.
            writeFile(journal, "counter\t1000\nrename\tUserPicture/.lumisalo-tmp.20.jpg.ab12cd\t"
                               "UserPicture/20.jpg\n");
        }
        // user_version is a number SQLite keeps in the database file for the application's use;
        // here it holds the commit counter.
        const qint64 counter = gcnDB->scalar("PRAGMA user_version").toLongLong();
        // Customer 20 has no photo in the fixture, so neither saving nor deleting it gives any
        // file work.
        UserForm f = loadUser(*gcnDB, 1, 20, kNow.date())->form;
        f.name = "紹介三";
        QStringList steps;
        // This hook injects no fault; it only notes the file of each step and lets the step go on.
        const auto previous = setFileFaults([&steps](FileStep, const QString& path) {
            steps << QFileInfo(path).fileName();
            return 0;
        });
        const FileResult r =
            deleted ? deleteUser(*gcnDB, 1, 20, kNow) : saveUserAndPhoto(*gcnDB, 1, f, kNow, false);
        setFileFaults(previous);
        QVERIFY(r.ok());
        // With a journal left over, finishing it takes file steps of its own, so an empty list is
        // expected only without one.
        if (!journalLeft) QCOMPARE(steps, QStringList());
        QCOMPARE(gcnDB->scalar("PRAGMA user_version").toLongLong(), counter);
        QVERIFY(!QFileInfo::exists(journal));
        // The staged file and 20.jpg are both absent from the expected list: the uncommitted save
        // is cleared away, not completed.
        QCOMPARE(pictures(), (QStringList{"15.bmp", "15.jpg", "150.jpg"}));
        QCOMPARE(rows("SELECT User_Name FROM TblUser WHERE User_TenpoCD = 1 AND User_ID = 20"),
                 deleted ? QStringList() : QStringList{"紹介三"});
    }

    void deletingDetachesTheHistory_data() {
        QTest::addColumn<QString>("journalBefore");
        QTest::addColumn<QString>("journalAfter");
        QTest::newRow("changed") << "2"
                                 << "journal 15 3 " + kStamp;
        // A customer journalled in mode 1 leaves no entry after the delete; with mode 2 or no
        // entry, one line in mode 3 remains.
        QTest::newRow("added") << "1" << QString();
        QTest::newRow("no entry") << "none"
                                  << "journal 15 3 " + kStamp;
    }
    void deletingDetachesTheHistory() {
        DataFolder folder;
        QFETCH(QString, journalBefore);
        QFETCH(QString, journalAfter);
        fixture(journalBefore);
        QVERIFY(deleteUser(*gcnDB, 1, 15, kNow).ok());
        // Number 0 takes the place of 15 in the sales, the archive, the carte and the reservation.
        // Unlike after a renumbering, the board and search rows keep number and name. Shop 2's
        // 103, 202 and 22 still refer to their own 15.
        QStringList expected{
            "sale 1/101 0", "sale 1/102 0", "sale 1/104 150", "sale 2/103 15",
            // The sales journals are not touched.
            "salelog 101 1 " + kThen, "salelog 101 2 " + kThen, "salelog 102 1 " + kThen,
            "salelog 103 1 " + kThen, "salelog 104 1 " + kThen, "archive 1/201 0",
            "archive 2/202 15", "archivelog 201 1 " + kThen, "archivelog 201 2 " + kThen,
            "archivelog 202 1 " + kThen, "carte 101 0", "carte 104 150", "reservation 0 ＊未設定＊",
            "board 15 山田 花子", "search 15 山田 花子",
            // The rank after it closes up.
            "group 1 20", "group 2 21", "customer 1/150 0/0 - -",
            // The referred keep the referrer's name.
            "customer 1/20 0/0 山田 -", "customer 1/21 0/0 山田 -", "customer 2/22 2/15 - -"};
        // An empty text would add an empty line that state() never gives. The entry must go in
        // before the file line, as state() lists journals ahead of files.
        if (!journalAfter.isEmpty()) expected << journalAfter;
        expected << "file 150.jpg 150's";
        QCOMPARE(state(), expected);
    }

    void theOnlyMemberOfAGroup() {
        DataFolder folder;
        addCustomer({.id = 15});
        // Group 4 holds only shop 1's 15, group 5 only shop 2's. Deleting the first must take away
        // group 4's row and leave the other, although the numbers are equal.
        sql("INSERT INTO TblFamily (Family_ID, Family_Rank, Family_Tenpo, Family_User) VALUES "
            "(4, 1, 1, 15), (5, 1, 2, 15)");
        deleteUser(*gcnDB, 1, 15, kNow);
        QCOMPARE(rows("SELECT Family_ID || '/' || Family_Tenpo FROM TblFamily"),
                 QStringList{"5/2"});
    }

    void aRefusedDeleteLeavesEverything() {
        DataFolder folder;
        fixture("2");
        const QStringList before = filesAndRows();
        const int writes = sweepStatementFaults(
            [&] {
                try {
                    deleteUser(*gcnDB, 1, 15, kNow);
                } catch (const DbError&) {
                }
            },
            [&](int n) { QVERIFY2(filesAndRows() == before, QByteArray::number(n)); });
        // At least 11 writes must have been refused in turn, or the sweep would have missed part
        // of the delete.
        QVERIFY(writes > 10);
        // The last run went through and took both photos of 15 with it.
        QCOMPARE(pictures(), QStringList{"150.jpg"});
    }

    void aPhotoThatCannotBeRemovedAfterTheDelete() {
        DataFolder folder;
        fixture("2");
        const auto previous = setFileFaults(
            [](FileStep s, const QString&) { return s == FileStep::Remove ? EIO : 0; });
        // The removal fails after the commit, so the call returns a result that is not ok instead
        // of throwing. The row is gone while the two files of 15 remain.
        const FileResult r = deleteUser(*gcnDB, 1, 15, kNow);
        setFileFaults(previous);
        QVERIFY(!r.ok());
        QVERIFY(gcnDB->scalar("SELECT User_ID FROM TblUser WHERE User_TenpoCD = 1 AND User_ID = 15")
                    .isNull());
        QCOMPARE(pictures(), (QStringList{"15.bmp", "15.jpg", "150.jpg"}));
    }

private:
    // Counts the row under the new number in shop 1, which shows that the save was committed even
    // though a file step failed afterwards.
    static int stored16() {
        return gcnDB->scalar("SELECT COUNT(*) FROM TblUser WHERE User_TenpoCD = 1 AND User_ID = 16")
            .toInt();
    }
};

QTEST_APPLESS_MAIN(UserCascadeTest)
#include "tst_usercascade.moc"
