// The customer screen renumbering and deleting a stored customer as the front desk
// does it: the number typed over, 削除 asked and answered, the hand-back to a picker.
#include "customers/userscreen.h"
#include "data/recordset.h"
#include "support/builders.h"

#include <cerrno>

namespace {

// Drives the customer screen by key presses and typed text, then reads the outcome back from the
// database, the photo folder, the message boxes and global variables. The tests start from
// customerWithHistory() and open the screen through openFrom(). Answers are queued in
// ScriptedMessages before the key that raises the question is pressed. Where a save or a delete
// must not go through, a databaseDump() taken before the key is compared with one taken after it.
// A ScreenDay is built before each test and dropped after it.
QString picture(const QString& name) { return programPath("UserPicture/" + name); }

// Customer 3 with a settled sale, a stored photo and its work copy; 4 is taken.
void customerWithHistory() {
    addCustomer({.id = 3});
    addCustomer({.id = 4, .name = "別人"});
    addSale({.id = 1, .user = 3, .rezi = 1});
    gcnDB->exec("UPDATE TblUser SET User_Picture = '.jpg' WHERE User_ID = 3");
    writeFile(picture("3.jpg"), "photo");
}

// Counts by number alone, whatever the shop. salesOf(0) gives the sales that a delete has detached
// from their customer.
int salesOf(int id) {
    return gcnDB->scalar("SELECT COUNT(*) FROM TblUriage WHERE Uriage_User = ?", {id}).toInt();
}

}  // namespace

class FrmUserRecordsTest : public QObject {
    Q_OBJECT
    std::optional<ScreenDay> m_day;

private slots:
    // The optional lets the day be built afresh for each test function and each data row; a plain
    // member would live as long as the whole test object.
    void init() { m_day.emplace(); }
    void cleanup() { m_day.reset(); }

    void aNumberTypedOverRenumbers_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<int>("handedBack");  // glPickedUser; -1: not written
        QTest::newRow("menu") << "frmMain" << -1;
        QTest::newRow("digit picker, detail") << "frmNameSelect3" << 5;
        QTest::newRow("new-visit picker, detail") << "frmNameSelect2" << 5;
    }
    void aNumberTypedOverRenumbers() {
        TestFolder folder;
        ScriptedMessages msgs;
        customerWithHistory();
        QFETCH(QString, opener);
        NumberPad pad(3);
        Opened o = openFrom(opener, 3);
        // From the menu it takes F8 to bring customer 3 up; from the pickers the screen must
        // already be in mode 2 without a key pressed.
        if (opener == "frmMain") press(Qt::Key_F8);
        QCOMPARE(o.screen->mode(), 2);
        glPickedUser = -1;  // what the load set is no hand-back
        QVERIFY(box(o.screen, "txtID")->isEnabled());

        // Another customer's number is refused, and nothing moves.
        const QString before = databaseDump(*gcnDB);
        type(box(o.screen, "txtID"), "4");
        msgs.answer(vbYes);
        press(Qt::Key_F1);
        // The refusal is the second message, after the question answered with vbYes. value(1)
        // gives a default entry if only one was shown, so the compare fails instead of reading
        // past the end.
        QCOMPARE(msgs.shown.value(1).text,
                 QStringLiteral("入力されたお客様番号はすでに使用されています。"));
        QCOMPARE(msgs.shown.value(1).title, QStringLiteral("ＩＤ重複"));
        QCOMPARE(msgs.shown.value(1).style, vbOKOnly | vbCritical);
        QCOMPARE(focused(), QStringLiteral("txtID"));
        QCOMPARE(databaseDump(*gcnDB), before);

        type(box(o.screen, "txtID"), "5");
        msgs.answer(vbYes);
        press(Qt::Key_F1);
        // The sale must have moved and not been copied: one under 5, none left under 3.
        QCOMPARE(salesOf(5), 1);
        QCOMPARE(salesOf(3), 0);
        QCOMPARE(stored("User_Name", 5).toString(), QStringLiteral("山田 花子"));
        QVERIFY(stored("User_ID", 3).isNull());
        QCOMPARE(readFile(picture("5.jpg")), QByteArray("photo"));
        QCOMPARE(readFile(picture("3.jpg")), QByteArray("<missing>"));
        // The refused attempt with 4 and the save as 5 both lie behind this check. The menu row
        // expects the -1 set above to be still there, the picker rows the new number 5.
        QTEST(glPickedUser, "handedBack");
    }

    void aPhotoThatCannotBeCopiedRefusesTheSave() {
        TestFolder folder;
        ScriptedMessages msgs;
        customerWithHistory();
        NumberPad pad(3);
        Opened o = openFrom("frmMain");
        press(Qt::Key_F8);
        type(box(o.screen, "txtID"), "5");
        const QString before = databaseDump(*gcnDB);
        // Only the write step fails; returning 0 lets a step go ahead. The previous hook is put
        // back before the checks, because a failing QCOMPARE returns at once and would leave the
        // fault in place for later tests.
        const auto previous = setFileFaults(
            [](FileStep s, const QString&) { return s == FileStep::Write ? ENOSPC : 0; });
        msgs.answer(vbYes);
        press(Qt::Key_F1);
        setFileFaults(previous);
        QCOMPARE(
            msgs.shown.value(1).text,
            QStringLiteral("データの更新に失敗しました。\r\nディスクの空き容量が不足しています。"
                           "（写真ファイルを書き込めませんでした）"));
        QCOMPARE(databaseDump(*gcnDB), before);
        // Neither a 5.jpg nor a half-written temporary file may remain beside the old photo.
        QCOMPARE(folderEntries(programPath("UserPicture")), QStringList{"3.jpg"});
        QCOMPARE(o.screen->mode(), 2);
        QCOMPARE(box(o.screen, "txtID")->text(), QStringLiteral("5"));
    }

    void deleteAnsweredNoChangesNothing() {
        TestFolder folder;
        ScriptedMessages msgs;
        customerWithHistory();
        NumberPad pad(3);
        Opened o = openFrom("frmMain");
        press(Qt::Key_F8);
        const QString before = databaseDump(*gcnDB);
        msgs.answer(vbNo);
        press(Qt::Key_F4);
        QCOMPARE(msgs.texts(), QStringList{"データを削除します。過去の売上が有る場合お客様未設定"
                                           "に変更されます。\rよろしいですか？"});
        QCOMPARE(msgs.shown[0].title, QStringLiteral("削除確認"));
        QCOMPARE(msgs.shown[0].style, vbYesNo | vbQuestion);
        QCOMPARE(databaseDump(*gcnDB), before);
        QCOMPARE(o.screen->mode(), 2);
        QCOMPARE(box(o.screen, "txtName")->text(), QStringLiteral("山田 花子"));
    }

    void deletingFromTheMenuLeavesTheScreenLocked() {
        TestFolder folder;
        ScriptedMessages msgs;
        customerWithHistory();
        NumberPad pad(3);
        Opened o = openFrom("frmMain");
        press(Qt::Key_F8);
        // The flag is global, so it is cleared first; otherwise a value left by an earlier delete
        // would satisfy the check below.
        gbUserDeleted = false;
        // Refused at each write: the customer stays shown, as stored.
        const int writes = sweepScreenSave(
            o.screen,
            [&] {
                msgs.answer(vbYes);
                press(Qt::Key_F4);
            },
            msgs);
        // Guards the sweep itself: if it had met only a few writes, the refusals would hardly have
        // been tried.
        QVERIFY(writes > 8);
        QVERIFY(gbUserDeleted);
        QVERIFY(stored("User_ID", 3).isNull());
        QCOMPARE(salesOf(0), 1);
        QCOMPARE(folderEntries(programPath("UserPicture")), QStringList{});
        // The pointer is tested first, so a screen that was closed fails the check instead of
        // being dereferenced.
        QVERIFY(o.screen && !o.screen->isUnloaded());
        QCOMPARE(box(o.screen, "txtID")->text(), QString());
        QVERIFY(!box(o.screen, "txtName")->isEnabled());
        // The button's name is passed as the failure text, since the loop would otherwise not tell
        // which one was wrong.
        for (const char* b : {"cmdF1", "cmdF2", "cmdF4"}) QVERIFY2(!active(o.screen, b), b);
        for (const char* b : {"cmdF5", "cmdNew", "cmdSurch_1", "cmdSurch_2"})
            QVERIFY2(active(o.screen, b), b);
    }

    void deletingFromTheSearchClosesTheScreen() {
        TestFolder folder;
        ScriptedMessages msgs;
        customerWithHistory();
        Opened o = openFrom("frmKokyakuSurch", 3);
        gbUserDeleted = false;
        msgs.answer(vbYes);
        press(Qt::Key_F4);
        QVERIFY(gbUserDeleted);
        QVERIFY(stored("User_ID", 3).isNull());
        // The screen goes away only while events are processed, so the check is retried for a
        // while instead of being made once.
        QTRY_VERIFY(!o.screen);
    }
};

QTEST_MAIN(FrmUserRecordsTest)
#include "tst_frmUserRecords.moc"
