// The staff master: its checks, its editing and its save.
#include "common/basTidewell.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "settings/frmTantou.h"
#include "settings/tantoumodel.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

// What an input method sends for one conversion: the kana preedit, then the result.
void imeType(QLineEdit* box, const QString& reading, const QString& result) {
    // The box must have the focus as it would for a real user, since the commit below replaces
    // whatever is selected in it.
    box->setFocus();
    // The reading exists just in the preedit; the commit carries the converted text alone. Sending
    // the commit without this event would leave the screen no kana to pick up.
    QInputMethodEvent preedit(reading, {});
    QApplication::sendEvent(box, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(result);
    QApplication::sendEvent(box, &commit);
}

// The row is the position on the screen, from 1 to 10, not the staff slot. The slot shown is bar
// value - 10 + row, so row 1 shows slot 1 with the bar at 10 and slot 11 with the bar at 20.
QLineEdit* box(QWidget* s, const char* name, int row) { return ctl<QLineEdit>(s, name, row); }

// The screen has no parent and may be deleted when it closes. Callers therefore keep the result in
// a QPointer and accept either a null pointer or isUnloaded() as closed.
frmTantou* openMaster() {
    auto* s = new frmTantou;
    s->showModeless();
    // Focus and key checks need an active window. A timeout just warns here, so the warning is the
    // first thing to look for when a later focus check fails.
    if (!QTest::qWaitForWindowActive(s)) qWarning("the staff master did not become active");
    return s;
}

// Tantou_Sei, Tantou_Mei, Tantou_Kana, Tantou_Tel, Tantou_Sort of a stored row; empty when none.
QVariantList staffRow(int shop, int id) {
    Recordset rs = gcnDB->query(
        "SELECT Tantou_Sei, Tantou_Mei, Tantou_Kana, Tantou_Tel, Tantou_Sort FROM TblTantou "
        "WHERE Tantou_TenpoCD = ? AND Tantou_ID = ?",
        {shop, id});
    // A missing row gives an empty list, while a row full of NULLs gives five null entries, so the
    // two compare differently.
    if (rs.recordCount() == 0) return {};
    QVariantList out;
    // The count must match the columns selected above; callers read Tantou_Sort as entry 4.
    for (int c = 0; c < 5; ++c) out << rs.value(0, c);
    return out;
}

// NULL becomes 0 here, so checks for NULL call scalar() and isNull() themselves.
int intAt(const char* sql, const Params& params = {}) { return gcnDB->scalar(sql, params).toInt(); }

}  // namespace

// Some slots call the model functions on slot data directly; the others open the screen, drive it
// with keys, clicks and input method events, and read the tables back. Those screen slots set up
// ScriptedMessages and TestFolder before the screen, so both outlive the local pointer to it and
// message boxes are answered or recorded without a user.
class TantouTest : public QObject {
    Q_OBJECT
private slots:
    void checks_data() {
        QTest::addColumn<QString>("sei");
        QTest::addColumn<QString>("mei");
        QTest::addColumn<QString>("kana");
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QString>("text");  // empty: passes
        QTest::addColumn<int>("field");
        const QString tooLong = "の入力文字が長すぎます。\r\n";
        // Widths count a full-width character as 2 and a half-width one as 1. The three kanji make
        // 6, the five kana 10, and the half-width kana 4 + 1 + 3 + 1 + 6 = 15, where the voicing
        // mark of ﾀﾞ is a unit of its own.
        QTest::newRow("all at their limits") << "山田太"
                                             << "あいうえお"
                                             << "ﾔﾏﾀﾞ ﾀﾛｳ 123456"
                                             << "0123456789012"
                                             << "" << 0;
        // Four characters, but 3 x 2 + 1 = 7 units, so counting characters would let this through.
        QTest::newRow("family name 7 units")
            << "山田太a"
            << ""
            << ""
            << ""
            << "氏名（姓）" + tooLong + "6文字以内（半角換算）で入力してください。"
            << int(TantouCheckFailure::Sei);
        QTest::newRow("given name 11 units")
            << "山田"
            << "あいうえおa"
            << ""
            << ""
            << "氏名（名）" + tooLong + "10文字以内（半角換算）で入力してください。"
            << int(TantouCheckFailure::Mei);
        // The leading blank counts: 1 + 4 + 1 + 3 + 7 = 16. Trimmed first, the text would be 15
        // and pass.
        QTest::newRow("kana 16 with its blanks")
            << "山田"
            << ""
            << " ﾔﾏﾀﾞ ﾀﾛｳ1234567"
            << ""
            << "カナ" + tooLong + "15文字以内（半角換算）で入力してください。"
            << int(TantouCheckFailure::Kana);
        // At 4 + 1 + 4 = 9 units the length is fine, so just the kind of character can fail it.
        QTest::newRow("kanji in the kana")
            << "山田"
            << ""
            << "ﾔﾏﾀﾞ 花子"
            << ""
            << "カナに漢字など使えない文字が含まれています。\r\nカナ・英数字で入力してください。"
            << int(TantouCheckFailure::Kana);
        QTest::newRow("telephone 14")
            << "山田"
            << ""
            << ""
            << "01234567890123"
            << "電話番号" + tooLong + "13文字以内（半角換算）で入力してください。"
            << int(TantouCheckFailure::Tel);
        // The failure names the family name, which is missing, and not the field that was filled
        // in; the screen puts the focus there.
        QTest::newRow("given name without family name")
            << ""
            << "花子"
            << ""
            << ""
            << "氏名の姓は必須です。" << int(TantouCheckFailure::Sei);
        QTest::newRow("telephone without family name")
            << ""
            << ""
            << ""
            << "03"
            << "氏名の姓は必須です。" << int(TantouCheckFailure::Sei);
        QTest::newRow("kana without family name")
            << ""
            << ""
            << "ﾊﾅｺ"
            << ""
            << "氏名の姓は必須です。" << int(TantouCheckFailure::Sei);
        // The family name is required once another field has content. Blanks in the kana do not
        // count as content, so this slot passes as unused.
        QTest::newRow("kana of blanks alone is empty") << ""
                                                       << ""
                                                       << "   "
                                                       << ""
                                                       << "" << 0;
    }
    void checks() {
        QFETCH(QString, sei);
        QFETCH(QString, mei);
        QFETCH(QString, kana);
        QFETCH(QString, tel);
        QFETCH(QString, text);
        QFETCH(int, field);
        // The braces leave the remaining slots empty, and empty slots must pass the check without
        // a failure.
        TantouSlots edited{};
        edited[1].Sei = "佐藤";  // a sound slot before the one checked
        // The values follow the member order of a slot: ID, the two names, the kana, two members
        // left at their defaults, then the telephone. Reordering the members would shift them.
        edited[30] = {0, sei, mei, kana, {}, {}, tel};
        const auto failure = checkTantouSlots(edited);
        if (text.isEmpty()) {
            QVERIFY(!failure);
            return;
        }
        QVERIFY(failure);
        // The reported slot is the index into the array, so the sound slot 1 must not be the one
        // named.
        QCOMPARE(failure->slot, 30);
        QCOMPARE(failure->text, text);
        QCOMPARE(int(failure->field), field);
        // The title follows from the kind of failure: too long has its own title, while wrong
        // characters and a missing name share the other.
        QCOMPARE(failure->title,
                 text.contains("長すぎます") ? QString("文字数エラー") : QString("入力値エラー"));
    }

    void saveRenamesRemovesAndAdds() {
        ScriptedMessages msgs;
        TestFolder folder;
        // Values run shop, ID, family name, given name, kana, telephone, sort. Shop 9 repeats
        // staff ID 2 and sale 100 so that a statement lacking its shop condition shows up, and its
        // former ID 105 would lead to 106 instead of 102 if the highest ID were taken across
        // shops.
        gcnDB->execScript(
            "INSERT INTO TblTantou VALUES (1, 1, '山田', '花子', 'ﾔﾏﾀﾞ ﾊﾅｺ', '03-1111', 1),"
            " (1, 2, '佐藤', '一郎', NULL, '090', 2), (1, 3, '鈴木', NULL, NULL, NULL, 3),"
            " (1, 101, '旧', NULL, NULL, NULL, 101), (9, 105, '他店', NULL, NULL, NULL, 105),"
            " (9, 2, '他店の二', NULL, NULL, NULL, 2);"
            "INSERT INTO TblUser (User_TenpoCD, User_ID, User_Tantou) VALUES (1, 10, 2), (9, 11, "
            "2), (1, 12, 3);"
            "INSERT INTO TblYoyakuMeisai (YMeisai_ID, YMeisai_Renban, YMeisai_Tantou) VALUES (1, "
            "1, 2), (1, 2, 1);"
            "INSERT INTO TblUriage (Uriage_TenpoCD, Uriage_ID, Uriage_Rezi) VALUES (1, 100, 2), "
            "(9, 100, 2), (1, 101, 1);"
            "INSERT INTO TblUriageMeisai (UMeisai_TenpoCD, UMeisai_ID, UMeisai_Renban, "
            "UMeisai_Tantou) VALUES"
            " (1, 100, 1, 2), (9, 100, 1, 2);"
            "INSERT INTO TblUriageTeisei (Teisei_TenpoCD, Teisei_ID, Teisei_Rezi) VALUES (1, 5, "
            "2), (9, 6, 2);"
            "INSERT INTO TblUriageTeiseiMeisai (TMeisai_TenpoCD, TMeisai_ID, TMeisai_Renban, "
            "TMeisai_Tantou) VALUES"
            " (1, 5, 1, 2), (9, 6, 1, 2);");
        QPointer<frmTantou> s = openMaster();
        QCOMPARE(box(s, "txtSei", 1)->text(), QString("山田"));
        QCOMPARE(box(s, "txtKana", 1)->text(), QString("ﾔﾏﾀﾞ ﾊﾅｺ"));
        QCOMPARE(box(s, "txtTel", 1)->text(), QString("03-1111"));
        // The telephone has no visible box, yet it is loaded and must survive a save made from
        // this screen.
        QVERIFY(!box(s, "txtTel", 1)->isVisible());

        // Slot 1 renamed: the reading captured for the new family name replaces its part.
        imeType(box(s, "txtSei", 1), "やまもと", "山本");
        QCOMPARE(box(s, "txtSei", 1)->text(), QString("山本"));
        // Just the part before the blank is replaced; the stored reading of the given name stays.
        QCOMPARE(box(s, "txtKana", 1)->text(), QString("ﾔﾏﾓﾄ ﾊﾅｺ"));
        // Slots 2 and 3 cleared; slot 5 gets a new staff member.
        msgs.answer(vbYes);
        click(s, "cmdClear", 2);
        msgs.answer(vbYes);
        click(s, "cmdClear", 3);
        QCOMPARE(msgs.texts(), QStringList(2, "担当者情報を削除します。よろしいですか？"));
        QCOMPARE(msgs.shown[0].title, QString("削除確認"));
        QCOMPARE(msgs.shown[0].style, int(vbYesNo | vbQuestion));
        QCOMPARE(box(s, "txtSei", 2)->text(), QString());
        // Clearing also empties the hidden telephone. Left behind, it would make the slot count as
        // used without a family name.
        QCOMPARE(s->staffSlots()[2].Tel, QString());
        QCOMPARE(s->staffSlots()[2].ID, qint16(2));  // the slot keeps its ID until the save
        imeType(box(s, "txtSei", 5), "たなか", "田中");
        imeType(box(s, "txtMei", 5), "じろう", "次郎");
        QCOMPARE(box(s, "txtKana", 5)->text(), QString("ﾀﾅｶ ｼﾞﾛｳ"));

        // Every statement of the save failing in turn leaves everything as it was.
        QVERIFY(sweepScreenSave(
                    s, [&] { QTest::keyClick(s, Qt::Key_Escape); }, msgs) > 10);
        QVERIFY(!s || s->isUnloaded());
        QVERIFY(msgs.shown.isEmpty());

        // The rename keeps ID 1, so the sale and the reservation that name it need no change.
        QCOMPARE(staffRow(1, 1), (QVariantList{"山本", "花子", "ﾔﾏﾓﾄ ﾊﾅｺ", "03-1111", 1}));
        // The new staff member takes ID 2, freed by slot 2 earlier in the same save.
        QCOMPARE(staffRow(1, 2), (QVariantList{"田中", "次郎", "ﾀﾅｶ ｼﾞﾛｳ", QVariant(), 5}));
        QCOMPARE(staffRow(1, 3), QVariantList());
        QCOMPARE(staffRow(1, 101), (QVariantList{"旧", QVariant(), QVariant(), QVariant(), 101}));
        // The former-staff row for slot 2 follows the shop's own highest former ID.
        QCOMPARE(staffRow(1, 102), (QVariantList{"佐藤", "一郎", QVariant(), "090", 102}));
        // Slot 3 was named only as a customer's main staff: no former-staff row.
        QCOMPARE(intAt("SELECT COUNT(*) FROM TblTantou WHERE Tantou_TenpoCD = 1"), 4);
        QCOMPARE(staffRow(9, 2), (QVariantList{"他店の二", QVariant(), QVariant(), QVariant(), 2}));

        // A customer's main staff is emptied and not moved to 102, unlike sales and reservations.
        // Keeping the 2 would hand the customer to the new holder of that ID.
        QVERIFY(
            gcnDB->scalar("SELECT User_Tantou FROM TblUser WHERE User_TenpoCD = 1 AND User_ID = 10")
                .isNull());
        QVERIFY(
            gcnDB->scalar("SELECT User_Tantou FROM TblUser WHERE User_TenpoCD = 1 AND User_ID = 12")
                .isNull());
        QCOMPARE(intAt("SELECT User_Tantou FROM TblUser WHERE User_TenpoCD = 9"), 2);
        // The first line named the removed ID 2 and follows it to 102; the second names ID 1,
        // which was just renamed, and must stay.
        QCOMPARE(intAt("SELECT YMeisai_Tantou FROM TblYoyakuMeisai WHERE YMeisai_Renban = 1"), 102);
        QCOMPARE(intAt("SELECT YMeisai_Tantou FROM TblYoyakuMeisai WHERE YMeisai_Renban = 2"), 1);
        QCOMPARE(
            intAt("SELECT Uriage_Rezi FROM TblUriage WHERE Uriage_TenpoCD = 1 AND Uriage_ID = 100"),
            102);
        QCOMPARE(
            intAt("SELECT Uriage_Rezi FROM TblUriage WHERE Uriage_TenpoCD = 1 AND Uriage_ID = 101"),
            1);
        // Same sale number and same staff ID as the row that moved, but another shop, so it stays
        // at 2.
        QCOMPARE(intAt("SELECT Uriage_Rezi FROM TblUriage WHERE Uriage_TenpoCD = 9"), 2);
        QCOMPARE(intAt("SELECT UMeisai_Tantou FROM TblUriageMeisai WHERE UMeisai_TenpoCD = 1"),
                 102);
        QCOMPARE(intAt("SELECT UMeisai_Tantou FROM TblUriageMeisai WHERE UMeisai_TenpoCD = 9"), 2);
        // The archived copies move too, so they never name the next holder of ID 2.
        QCOMPARE(intAt("SELECT Teisei_Rezi FROM TblUriageTeisei WHERE Teisei_TenpoCD = 1"), 102);
        QCOMPARE(intAt("SELECT Teisei_Rezi FROM TblUriageTeisei WHERE Teisei_TenpoCD = 9"), 2);
        QCOMPARE(
            intAt("SELECT TMeisai_Tantou FROM TblUriageTeiseiMeisai WHERE TMeisai_TenpoCD = 1"),
            102);
        QCOMPARE(
            intAt("SELECT TMeisai_Tantou FROM TblUriageTeiseiMeisai WHERE TMeisai_TenpoCD = 9"), 2);
    }

    void formerStaffIdsGrowPastAByte() {
        ScriptedMessages msgs;
        TestFolder folder;
        // The IDs 4 and 7 differ from the sort values 1 and 2 on purpose: slots are filled by sort
        // value. The existing former ID 300 is already above 255, the most a byte can hold.
        gcnDB->execScript("INSERT INTO TblTantou VALUES (1, 4, '佐藤', NULL, NULL, NULL, 1), (1, "
                          "300, '旧', NULL, NULL, NULL, 300),"
                          " (1, 7, '高橋', NULL, NULL, NULL, 2);"
                          "INSERT INTO TblUriageMeisai (UMeisai_TenpoCD, UMeisai_ID, "
                          "UMeisai_Renban, UMeisai_Tantou) VALUES"
                          " (1, 1, 1, 4), (1, 1, 2, 7);");
        TantouSlots edited = loadTantouSlots(*gcnDB, 1);
        // These members have a family name and nothing else, so clearing it empties the slot and
        // the save treats it as removed.
        edited[1].Sei.clear();
        edited[2].Sei.clear();
        saveTantouSlots(*gcnDB, 1, edited);
        // Former IDs go out in slot order from the highest one in use: 300 + 1 for slot 1, then
        // 302 for slot 2. Reading the highest just once without counting on would give both the
        // same ID.
        QCOMPARE(intAt("SELECT UMeisai_Tantou FROM TblUriageMeisai WHERE UMeisai_Renban = 1"), 301);
        QCOMPARE(intAt("SELECT UMeisai_Tantou FROM TblUriageMeisai WHERE UMeisai_Renban = 2"), 302);
        QCOMPARE(staffRow(1, 302).value(4).toInt(), 302);
    }

    void failedSaveWritesNothing() {
        ScriptedMessages msgs;
        TestFolder folder;
        // The sale naming this member makes the save do more than delete, and the trigger then
        // aborts the delete. Whatever was written besides it has to be undone.
        gcnDB->execScript(
            "INSERT INTO TblTantou VALUES (1, 1, '佐藤', NULL, NULL, NULL, 1);"
            "INSERT INTO TblUriage (Uriage_TenpoCD, Uriage_ID, Uriage_Rezi) VALUES (1, 1, 1);"
            "CREATE TRIGGER fail_delete BEFORE DELETE ON TblTantou BEGIN SELECT RAISE(ABORT, "
            "'disk'); END;");
        TantouSlots edited = loadTantouSlots(*gcnDB, 1);
        edited[1].Sei.clear();
        QVERIFY_THROWS_EXCEPTION(DbError, saveTantouSlots(*gcnDB, 1, edited));
        // Two rows here would mean that a former-staff row outlived the failed save.
        QCOMPARE(intAt("SELECT COUNT(*) FROM TblTantou"), 1);
        QCOMPARE(intAt("SELECT Uriage_Rezi FROM TblUriage"), 1);
    }

    void swapMovesTheStaffMember() {
        ScriptedMessages msgs;
        TestFolder folder;
        gcnDB->execScript("INSERT INTO TblTantou VALUES (1, 1, '佐藤', NULL, NULL, NULL, 1), (1, "
                          "2, '高橋', NULL, NULL, NULL, 2);");
        QPointer<frmTantou> s = openMaster();
        auto* f1 = ctl<QPushButton>(s, "cmdF1");
        QVERIFY(!f1->isEnabled());
        click(s, "lblID", 1);
        click(s, "lblID", 2);
        click(s, "lblID", 4);  // a third choice drops the oldest: 2 and 4 stay
        // Choosing slots moves nothing by itself; the exchange waits for F1.
        QCOMPARE(s->staffSlots()[1].Sei, QString("佐藤"));
        QVERIFY(f1->isEnabled());
        click(s, "lblID", 2);  // released: only 4 is left
        // This also proves that slot 1 was dropped: were it still chosen, 1 and 4 would remain and
        // the button would stay enabled.
        QVERIFY(!f1->isEnabled());
        click(s, "lblID", 1);
        QVERIFY(ctl<LabelButton>(s, "lblID", 1)->isChosen());
        // The choice is now 4 and 1, and slot 4 is empty, so the exchange amounts to a move.
        QTest::keyClick(s, Qt::Key_F1);
        QCOMPARE(box(s, "txtSei", 1)->text(), QString());
        QCOMPARE(box(s, "txtSei", 4)->text(), QString("佐藤"));
        QVERIFY(!ctl<LabelButton>(s, "lblID", 4)->isChosen());
        QVERIFY(!f1->isEnabled());
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(!s || s->isUnloaded());
        // The move changes the sort value from 1 to 4 and leaves the ID alone, so rows that name
        // this staff member stay right.
        QCOMPARE(staffRow(1, 1).value(4).toInt(), 4);
        QCOMPARE(staffRow(1, 2).value(4).toInt(), 2);
    }

    void failedCheckShowsTheSlot_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("sei");
        QTest::addColumn<QString>("mei");
        QTest::addColumn<int>("bar");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("text");
        // Slot 4 is among the first ten, so the bar stays at 10 and row 4 gets the focus.
        QTest::newRow("slot 4, no family name") << 4 << ""
                                                << "花子" << 10 << "txtSei_4"
                                                << "氏名の姓は必須です。";
        // Four full-width characters make 8 units against a limit of 6. With the bar at 57 the
        // rows show slots 48 to 57, so the slot appears in row 10.
        QTest::newRow("slot 57, family name too long")
            << 57 << "あいうえ"
            << "" << 57 << "txtSei_10"
            << "氏名（姓）の入力文字が長すぎます。\r\n6文字以内（半角換算）で入力してください。";
    }
    void failedCheckShowsTheSlot() {
        QFETCH(int, slot);
        QFETCH(QString, sei);
        QFETCH(QString, mei);
        QFETCH(int, bar);
        QFETCH(QString, focus);
        QFETCH(QString, text);
        ScriptedMessages msgs;
        TestFolder folder;
        // Writing straight to the table gets past the checks, so the screen opens with a slot that
        // can no longer be saved. The slot number goes in as the sort value, which places it.
        gcnDB->exec("INSERT INTO TblTantou VALUES (1, 1, ?, ?, NULL, NULL, ?)", {sei, mei, slot});
        QPointer<frmTantou> s = openMaster();
        // A sound change in another slot gives the save something to write; if it were written
        // despite the failed check, the row count below would be 2.
        imeType(box(s, "txtSei", 2), "いとう", "伊藤");
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(s && !s->isUnloaded());
        QCOMPARE(msgs.texts(), QStringList{text});
        QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbCritical));
        QCOMPARE(ctl<QScrollBar>(s, "vsbBar")->value(), bar);
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                             : QString(),
                 focus);
        QCOMPARE(intAt("SELECT COUNT(*) FROM TblTantou"), 1);
        // Leaving without saving writes nothing either.
        QTest::keyClick(s, Qt::Key_F4);
        QVERIFY(!s || s->isUnloaded());
        // Leaving with F4 discards the change to slot 2 without asking, so the check's message is
        // still the only one.
        QCOMPARE(msgs.shown.size(), 1);
        QCOMPARE(intAt("SELECT COUNT(*) FROM TblTantou"), 1);
    }

    void kanaFollowsTheReadings() {
        ScriptedMessages msgs;
        TestFolder folder;
        gcnDB->exec("INSERT INTO TblTantou VALUES (1, 1, '山田', '花子', 'ﾔﾏﾀﾞ ﾊﾅｺ', NULL, 1)");
        QPointer<frmTantou> s = openMaster();
        // Retyping the given name alone: the stored family reading is kept.
        box(s, "txtMei", 1)->selectAll();
        imeType(box(s, "txtMei", 1), "はなえ", "花江");
        QCOMPARE(box(s, "txtKana", 1)->text(), QString("ﾔﾏﾀﾞ ﾊﾅｴ"));
        // Emptying the kana box drops both readings and leaves one blank.
        QLineEdit* kana = box(s, "txtKana", 1);
        kana->setFocus();
        kana->selectAll();
        QTest::keyClick(kana, Qt::Key_Delete);
        // The blank separates the two parts and remains when both are empty.
        QCOMPARE(kana->text(), QString(" "));
        // This box holds the given name's own reading. If it kept the old one, a later change of
        // the family name could bring it back.
        QCOMPARE(box(s, "txtMeiKana", 1)->text(), QString());
        // Painting shows what the slot holds and rebuilds nothing.
        auto* bar = ctl<QScrollBar>(s, "vsbBar");
        bar->setValue(20);
        QCOMPARE(ctl<QLabel>(s, "lblID", 1)->text(), QString("11"));
        bar->setValue(10);
        // Rebuilding the kana from the names while scrolling would lose what the user emptied.
        QCOMPARE(kana->text(), QString(" "));
        QCOMPARE(s->staffSlots()[1].Mei, QString("花江"));
        QTest::keyClick(s, Qt::Key_Escape);
        // A kana of blanks alone is stored as NULL, not as a blank.
        QCOMPARE(staffRow(1, 1), (QVariantList{"山田", "花江", QVariant(), QVariant(), 1}));
    }

    // A kana corrected by hand stays until the name whose part it is changes again; the
    // other name's change replaces only its own part.
    void aKanaTypedByHandStays() {
        ScriptedMessages msgs;
        TestFolder folder;
        gcnDB->exec("INSERT INTO TblTantou VALUES (1, 1, 'スズキ', '花子', 'ｽｽﾞｷ ﾊﾅｺ', NULL, 1)");
        QPointer<frmTantou> s = openMaster();
        QLineEdit* kana = box(s, "txtKana", 1);
        // The family name retyped: its part alone.
        box(s, "txtSei", 1)->selectAll();
        imeType(box(s, "txtSei", 1), "やまだ", "山田");
        QCOMPARE(kana->text(), QString("ﾔﾏﾀﾞ ﾊﾅｺ"));
        // The given name's reading corrected by hand, then the family name changed.
        kana->setFocus();
        // With the cursor at the end, Backspace removes the final ｺ, and the two characters typed
        // next turn it into ｺｰ.
        kana->setCursorPosition(kana->text().size());
        QTest::keyClick(kana, Qt::Key_Backspace);
        imeType(kana, "こー", "こー");
        QCOMPARE(kana->text(), QString("ﾔﾏﾀﾞ ﾊﾅｺｰ"));
        QLineEdit* sei = box(s, "txtSei", 1);
        sei->setFocus();
        sei->selectAll();
        imeType(sei, "やまもと", "山本");
        // The corrected ending ｺｰ survives because the part after the blank belongs to the given
        // name, which did not change.
        QCOMPARE(kana->text(), QString("ﾔﾏﾓﾄ ﾊﾅｺｰ"));
        // A key that changes no name changes no kana.
        type(kana, "ﾔﾏﾓﾄ ﾊﾅｺ");
        sei->setFocus();
        // End and Home reach the name box but leave its text alone. Updating on each key instead
        // of on a change of text would overwrite the kana just typed.
        QTest::keyClick(sei, Qt::Key_End);
        QTest::keyClick(sei, Qt::Key_Home);
        QCOMPARE(kana->text(), QString("ﾔﾏﾓﾄ ﾊﾅｺ"));
        QTest::keyClick(s, Qt::Key_Escape);
        QCOMPARE(msgs.texts(), QStringList());
        QCOMPARE(staffRow(1, 1), (QVariantList{"山本", "花子", "ﾔﾏﾓﾄ ﾊﾅｺ", QVariant(), 1}));
    }

    // The readings of the two names in a kana: its parts at the first half-width blank.
    void kanaSplitAtItsFirstBlank_data() {
        QTest::addColumn<QString>("kana");
        QTest::addColumn<QString>("sei");
        QTest::addColumn<QString>("mei");
        QTest::newRow("both") << "ｽｽﾞｷ ﾊﾅｺ"
                              << "ｽｽﾞｷ"
                              << "ﾊﾅｺ";
        // Without a blank nothing tells where the given name starts, so the whole text goes to the
        // family name.
        QTest::newRow("no blank: the family name's") << "ｽｽﾞｷﾊﾅｺ"
                                                     << "ｽｽﾞｷﾊﾅｺ"
                                                     << "";
        QTest::newRow("the given name's alone") << " ﾊﾅｴ"
                                                << ""
                                                << "ﾊﾅｴ";
        // Just the first blank separates; the second one stays in front of the given name, so no
        // character is lost.
        QTest::newRow("a second blank stays with the given name") << "ﾔﾏﾀﾞ  ﾊﾅｺ"
                                                                  << "ﾔﾏﾀﾞ"
                                                                  << " ﾊﾅｺ";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void kanaSplitAtItsFirstBlank() {
        QFETCH(QString, kana);
        const auto [sei, mei] = splitTantouKana(kana);
        QTEST(sei, "sei");
        QTEST(mei, "mei");
        // Joining the parts with one blank must restore the kana exactly. Without a blank in it
        // the joined text would gain one, so that case is left out.
        if (kana.contains(u' ')) QCOMPARE(sei + u' ' + mei, kana);
    }

    // The kana box takes a reading as its half-width katakana mode would have typed it,
    // and its checks count that: 16 units as typed, 10 as taken.
    void aTypedReadingIsStoredHalfWidth() {
        ScriptedMessages msgs;
        TestFolder folder;
        gcnDB->exec("INSERT INTO TblTantou VALUES (1, 1, '鈴木', '一郎', NULL, NULL, 1)");
        QPointer<frmTantou> s = openMaster();
        QLineEdit* kana = box(s, "txtKana", 1);
        imeType(kana, "すずき", "すずき");  // hiragana committed as it is
        // The full-width blank has to become a half-width one, since that is where the kana is
        // split into its two readings.
        imeType(kana, "　", "　");
        // The box keeps the reading from the preedit and drops the kanji of the commit, which the
        // kana check would refuse.
        imeType(kana, "いちろう", "一郎");  // a conversion: the kana typed for it
        QCOMPARE(kana->text(), QString("ｽｽﾞｷ ｲﾁﾛｳ"));
        QTest::keyClick(s, Qt::Key_Escape);
        // As typed, the 16 units would break the limit of 15, so a save without a message shows
        // that the converted text is what gets counted.
        QCOMPARE(msgs.texts(), QStringList());
        QCOMPARE(staffRow(1, 1).value(2), QVariant("ｽｽﾞｷ ｲﾁﾛｳ"));
    }

    void keysMoveAndScroll() {
        ScriptedMessages msgs;
        TestFolder folder;
        QPointer<frmTantou> s = openMaster();
        auto* bar = ctl<QScrollBar>(s, "vsbBar");
        QLineEdit* sei1 = box(s, "txtSei", 1);
        sei1->setFocus();
        QTest::keyClick(sei1, Qt::Key_Up);  // bar at 10: nothing
        QCOMPARE(bar->value(), 10);
        QTest::keyClick(sei1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), box(s, "txtMei", 1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);  // empty box: at the start
        QCOMPARE(QApplication::focusWidget(), sei1);
        QTest::keyClick(sei1, Qt::Key_Left);
        // Left from the first box of a row goes round to the kana of the same row, passing over
        // the hidden telephone.
        QCOMPARE(QApplication::focusWidget(), box(s, "txtKana", 1));
        QLineEdit* kana10 = box(s, "txtKana", 10);
        kana10->setFocus();
        QTest::keyClick(kana10, Qt::Key_Return);
        QCOMPARE(bar->value(), 11);
        // The focus stays in row 10 while the list moves up by one, so the same box now stands for
        // slot 11.
        QCOMPARE(QApplication::focusWidget(), box(s, "txtSei", 10));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(bar->value(), 12);
        bar->setValue(99);
        kana10->setFocus();
        QTest::keyClick(kana10, Qt::Key_Return);
        // At 99 the rows show slots 90 to 99 and there is nothing further to scroll to, so Enter
        // leaves both the bar and the focus where they are.
        QCOMPARE(bar->value(), 99);
        QCOMPARE(QApplication::focusWidget(), kana10);
        // Enter refuses a family name over six half-width units and keeps the focus.
        QLineEdit* sei3 = box(s, "txtSei", 3);
        // Four full-width characters are 8 units, so the text fits the box but not the limit.
        imeType(sei3, "あいうえ", "あいうえ");
        QTest::keyClick(sei3, Qt::Key_Return);
        QCOMPARE(
            msgs.texts(),
            QStringList{"入力文字が長すぎます。\r\n6文字以内（半角換算）で入力してください。"});
        QCOMPARE(msgs.shown[0].title, QString("文字数エラー"));
        QCOMPARE(QApplication::focusWidget(), sei3);
        pressCloseBox(s);  // refused
        QVERIFY(s && !s->isUnloaded());
        // F4 gives up the edits, so the name that is too long does not hold the screen open.
        QTest::keyClick(s, Qt::Key_F4);
        QVERIFY(!s || s->isUnloaded());
    }
};

// The slots build real widgets and send key events, so this main creates an application object
// first.
QTEST_MAIN(TantouTest)
#include "tst_tantou.moc"
