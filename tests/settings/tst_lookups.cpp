// The lists of areas, occupations and ways customers found the salon.
#include "app/frmMain.h"
#include "app/screens.h"
#include "common/screenregistry.h"
#include "common/basTidewell.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "settings/frmArea.h"
#include "settings/frmJob.h"
#include "settings/frmKikkake.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

// Picks the screen by its name; a string other than "frmJob" or "frmKikkake" gives frmArea. A
// window that doesn't become active only logs a warning here, but the focus checks that follow
// then fail, since QApplication::focusWidget() needs an active window.
LookupScreen* openList(const QString& screen) {
    LookupScreen* s = screen == "frmJob"       ? static_cast<LookupScreen*>(new frmJob)
                      : screen == "frmKikkake" ? static_cast<LookupScreen*>(new frmKikkake)
                                               : new frmArea;
    s->showModeless();
    if (!QTest::qWaitForWindowActive(s)) qWarning("the list did not become active");
    return s;
}

// The index counts boxes on the form, not slots of the list: after scrolling, the same box shows
// another slot.
QLineEdit* nameBox(QWidget* s, int i) { return ctl<QLineEdit>(s, "txtName", i); }

// Replaces a box's text as the input method commits it.
void typeName(QWidget* s, int i, const QString& text) {
    // The commit string replaces the current selection, so without selectAll() the old name would
    // stay beside the new one. sendEvent() delivers at once, so the text is in the box when this
    // returns.
    QLineEdit* e = nameBox(s, i);
    e->setFocus();
    e->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(e, &commit);
}

// Leaves the box empty through a real key press. Saving an emptied box is how the tests ask for an
// entry to be deleted.
void eraseName(QWidget* s, int i) {
    QLineEdit* e = nameBox(s, i);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
}

// "ID:name:sort" of every stored row, in ID order.
QStringList rows(const QString& table, const QString& prefix) {
    // With "Area" and "TblArea" this reads Area_ID, Area_Name and Area_Sort from TblArea. Ordering
    // by ID gives the callers a fixed list to compare, whatever order the slots have.
    Recordset rs = gcnDB->query(
        QString("SELECT %1_ID, %1_Name, %1_Sort FROM %2 ORDER BY %1_ID").arg(prefix, table));
    QStringList out;
    // A NULL sort becomes an empty string, so such a row ends in a bare colon, as in "7:空欄:". A
    // sort of 0 stays "0", which keeps the two apart.
    for (int r = 0; r < rs.recordCount(); ++r)
        out << QString("%1:%2:%3")
                   .arg(rs.value(r, 0).toString(), rs.value(r, 1).toString(),
                        rs.value(r, 2).toString());
    return out;
}

}  // namespace

// The three lists share their behaviour through LookupScreen, so most tests run once per data row
// with the screen and table as parameters. Rows are stored before the screen opens, the screen is
// driven by keys and clicks, and the table is read back after it closes. Escape saves and closes,
// F4 leaves without saving.
class LookupsTest : public QObject {
    Q_OBJECT
private slots:
    void menuOpensTheMasters_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("screen");
        QTest::newRow("staff") << 2 << "frmTantou";
        QTest::newRow("areas") << 7 << "frmArea";
        QTest::newRow("occupations") << 8 << "frmJob";
        QTest::newRow("ways found") << 9 << "frmKikkake";
    }
    // Follows one trip from the menu to a list and back: the menu hides while the list is open and
    // shows again once it closes.
    void menuOpensTheMasters() {
        QFETCH(int, button);
        QFETCH(QString, screen);
        ScriptedMessages msgs;
        TestFolder folder;
        registerAllScreens();
        auto* menu = new frmMain;
        menu->showModeless();
        // The button numbers of the data table are pressed with menu 3 showing, so this has to
        // come before cmdClick().
        menu->mprcShowMenu(3);
        menu->cmdClick(button);
        QPointer<Screen> s = findScreen(screen);
        QVERIFY(s && s->isVisible());
        QVERIFY(!menu->isVisible());
        QTest::keyClick(s, Qt::Key_F4);
        // Closing may delete the screen or only unload it. The QPointer turns null in the first
        // case, so both count as closed and a deleted screen is not touched.
        QVERIFY(!s || s->isUnloaded());
        QVERIFY(menu->isVisible());
        QVERIFY(msgs.shown.isEmpty());
    }

    void saveKeepsEntriesInUse_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("userColumn");
        QTest::newRow("areas") << "frmArea"
                               << "TblArea"
                               << "Area"
                               << "User_Area";
        QTest::newRow("occupations") << "frmJob"
                                     << "TblJob"
                                     << "Job"
                                     << "User_Job";
        QTest::newRow("ways found") << "frmKikkake"
                                    << "TblKikkake"
                                    << "Kikkake"
                                    << "User_Kikkake";
    }
    // One save mixes a rename, three deletions and two new names. Deleting succeeds only for the
    // entry no customer refers to, and the refused ones must not hold back the rest of the save.
    void saveKeepsEntriesInUse() {
        QFETCH(QString, screen);
        QFETCH(QString, table);
        QFETCH(QString, prefix);
        QFETCH(QString, userColumn);
        ScriptedMessages msgs;
        TestFolder folder;
        // The third value is the slot: 東 has ID 4 but stands in slot 3, so box 3 shows it and box
        // 4 is empty. Sorts 0 and NULL belong to no slot. The customers use IDs 2, 5 and 6, one of
        // them in shop 9.
        gcnDB->execScript(
            QString("INSERT INTO %1 VALUES (1, '北', 1), (2, '南', 2), (4, '東', 3), (5, '西', 5),"
                    " (6, '隠れ', 0), (7, '空欄', NULL);"
                    "INSERT INTO TblUser (User_TenpoCD, User_ID, %2) VALUES (1, 1, 2), (9, 1, 5), "
                    "(1, 2, 6);")
                .arg(table, userColumn));
        QPointer<LookupScreen> s = openList(screen);
        QCOMPARE(QApplication::focusWidget(), nameBox(s, 1));
        QCOMPARE(nameBox(s, 3)->text(), QString("東"));
        QCOMPARE(nameBox(s, 4)->text(), QString());
        typeName(s, 1, "北町");
        eraseName(s, 2);  // a customer of this shop uses it
        eraseName(s, 3);  // nobody uses it
        eraseName(s, 5);  // only a customer of another shop uses it
        // IDs 1, 2, 5, 6 and 7 stay taken and 3 was free from the start, so slot 10 gets ID 3.
        // Slot 11 gets ID 4, which is free only because the deletion of 東 comes before the new
        // rows are added.
        typeName(s, 10, "新一");
        typeName(s, 11, "新二");
        // Every statement of the save failing in turn leaves everything as it was.
        QVERIFY(sweepScreenSave(
                    s, [&] { QTest::keyClick(s, Qt::Key_Escape); }, msgs) > 5);
        QVERIFY(!s || s->isUnloaded());

        // Both refused deletions are gathered into a single message, and failed attempts of the
        // sweep must leave no message of their own in this list.
        QCOMPARE(msgs.shown.size(), 1);
        QCOMPARE(msgs.shown[0].title, QString("削除不可"));
        QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbCritical));
        QCOMPARE(msgs.shown[0].text,
                 QString("お客様情報でデータを使用しているため\r\n"
                         "以下のデータは削除できませんでした。\r\n"
                         "お客様情報を修正してからもう一度やり直してください。\r\n"
                         "\r\n"
                         "2   南\r\n"
                         "5   西\r\n"));
        // The kept entries keep their stored names; new names take the lowest free
        // IDs, also one freed earlier in the same save; unlisted rows stay as they were.
        QCOMPARE(rows(table, prefix), (QStringList{"1:北町:1", "2:南:2", "3:新一:10", "4:新二:11",
                                                   "5:西:5", "6:隠れ:0", "7:空欄:"}));
    }

    void tooLongNameRefusesTheSave_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("bar");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("secondLine");
        // Slot 12 is already in view when the list opens, so the bar stays at 10 and box and slot
        // have the same number.
        QTest::newRow("areas, slot 12")
            << "frmArea" << 12 << 10 << 12 << "1～20文字以内（半角換算）で入力してください。";
        // A box shows slot (bar - 10) * 3 + box, so bar 15 and box 30 give 5 * 3 + 30 = 45. At bar
        // 14 the last box shows slot 42, so 15 is the first position that brings slot 45 into
        // view.
        QTest::newRow("occupations, slot 45")
            << "frmJob" << 45 << 15 << 30 << "20文字以内（半角換算）で入力してください。";
    }
    // The overlong name is stored directly in the table, so the save has to check names the user
    // never touched, also those scrolled out of view. It must then scroll to the bad slot and put
    // the focus there.
    void tooLongNameRefusesTheSave() {
        QFETCH(QString, screen);
        QFETCH(int, slot);
        QFETCH(int, bar);
        QFETCH(int, box);
        QFETCH(QString, secondLine);
        ScriptedMessages msgs;
        TestFolder folder;
        const QString table = screen == "frmJob" ? "TblJob" : "TblArea";
        // Eleven full-width characters: 22 half-width units.
        gcnDB->exec(QString("INSERT INTO %1 VALUES (1, 'あいうえおかきくけこさ', ?)").arg(table),
                    {slot});
        QPointer<LookupScreen> s = openList(screen);
        typeName(s, 1, "十文字ちょうどの名前");  // 20 units: accepted
        QTest::keyClick(nameBox(s, 1), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), nameBox(s, 2));
        QVERIFY(msgs.shown.isEmpty());
        // The first slot now holds a valid unsaved change, which shows whether the check of all
        // names comes before the first write.
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(s && !s->isUnloaded());
        QCOMPARE(msgs.texts(), QStringList{"入力文字が長すぎます。\r\n" + secondLine});
        QCOMPARE(msgs.shown[0].title, QString("文字数エラー"));
        QCOMPARE(ctl<QScrollBar>(s, "vsbBar")->value(), bar);
        QCOMPARE(QApplication::focusWidget(), nameBox(s, box));
        QCOMPARE(nameBox(s, box)->text(), QString("あいうえおかきくけこさ"));
        // Nothing was written, not even the slot before it; leaving unsaved keeps it so.
        QTest::keyClick(s, Qt::Key_F4);
        QVERIFY(!s || s->isUnloaded());
        QCOMPARE(rows(table, screen == "frmJob" ? "Job" : "Area"),
                 QStringList{QString("1:あいうえおかきくけこさ:%1").arg(slot)});
    }

    // Covers exchanging two entries that are never in view together, then the keys that move
    // between boxes at the edges of the list.
    void exchangeAndMoves() {
        ScriptedMessages msgs;
        TestFolder folder;
        gcnDB->execScript("INSERT INTO TblKikkake VALUES (1, '紹介', 3), (2, 'チラシ', 40);");
        QPointer<LookupScreen> s = openList("frmKikkake");
        auto* bar = ctl<QScrollBar>(s, "vsbBar");
        auto* f1 = ctl<QPushButton>(s, "cmdF1");
        // The first click only marks slot 3. F1 stays disabled until a second slot is chosen, and
        // the mark has to survive the scrolling in between.
        QTest::mouseClick(ctl(s, "lblID", 3), Qt::LeftButton);
        QVERIFY(!f1->isEnabled());
        bar->setValue(20);  // boxes show slots 31 to 60
        // The labels show slot numbers, not IDs: (20 - 10) * 3 + 10 = 40, while the entry there
        // has ID 2.
        QCOMPARE(controlText(s, "lblID", 10), QString("40"));
        QTest::mouseClick(ctl(s, "lblID", 10), Qt::LeftButton);
        QVERIFY(f1->isEnabled());
        QTest::keyClick(s, Qt::Key_F1);
        QCOMPARE(nameBox(s, 10)->text(), QString("紹介"));
        QCOMPARE(QApplication::focusWidget(), s->focusHolder());

        // Enter in the last box scrolls one row and lands in box 28.
        nameBox(s, 30)->setFocus();
        QTest::keyClick(nameBox(s, 30), Qt::Key_Return);
        // Box 30 at bar 20 is slot 60; box 28 at bar 21 is (21 - 10) * 3 + 28 = 61, so Enter goes
        // on to the very next slot.
        QCOMPARE(bar->value(), 21);
        QCOMPARE(QApplication::focusWidget(), nameBox(s, 28));
        // Left and Right wrap within the row of three.
        QTest::keyClick(nameBox(s, 28), Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), nameBox(s, 30));
        QTest::keyClick(nameBox(s, 30), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), nameBox(s, 28));
        QTest::keyClick(nameBox(s, 28), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), nameBox(s, 25));
        // Tab past the last box: the holder after it scrolls on.
        bar->setValue(33);
        nameBox(s, 30)->setFocus();
        QTest::keyClick(nameBox(s, 30), Qt::Key_Return);  // at the bottom: nothing
        QCOMPARE(QApplication::focusWidget(), nameBox(s, 30));
        bar->setValue(32);
        QTest::keyClick(nameBox(s, 30), Qt::Key_Tab);
        // The same step by Tab: slot 96 at bar 32 is followed by slot 97, which is box 28 at bar
        // 33.
        QCOMPARE(bar->value(), 33);
        QCOMPARE(QApplication::focusWidget(), nameBox(s, 28));
        bar->setValue(10);
        nameBox(s, 2)->setFocus();
        QTest::keyClick(nameBox(s, 2), Qt::Key_Up);
        // Bar 10 is the top of the list, so Up from the first row has nowhere to scroll.
        QCOMPARE(bar->value(), 10);

        pressCloseBox(s);  // refused
        QVERIFY(s && !s->isUnloaded());
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(!s || s->isUnloaded());
        QVERIFY(msgs.shown.isEmpty());
        // The exchange swaps the sorts, 3 and 40, and leaves each name with its ID, so customers
        // who refer to an ID keep the same entry.
        QCOMPARE(rows("TblKikkake", "Kikkake"), (QStringList{"1:紹介:40", "2:チラシ:3"}));
    }
};

// Creates the application object the widgets need, then runs the private slots. The moc include
// below must follow the class, because Q_OBJECT in a .cpp file needs its generated code here.
QTEST_MAIN(LookupsTest)
#include "tst_lookups.moc"
