// The middle-class names screen, driven by clicks and keys.
#include "catalogue/frmBunrui.h"
#include "common/basTidewell.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {
// n is the number of the middle class, 1 to 20, and also the TBunrui_TID its name is stored under.
QLineEdit* box(QWidget* s, int n) { return ctl<QLineEdit>(s, "txtName", n); }
// Choosing another class saves the one shown first, so this call can write to the database or be
// refused.
void choose(QWidget* s, int n) { QTest::mouseClick(ctl(s, "lblDai", n), Qt::LeftButton); }

// An empty result does not tell a missing row from an empty name; storedRow() settles that.
QString storedName(int did, int tid) {
    return gcnDB
        ->scalar("SELECT TBunrui_Name FROM TblTyuBunrui WHERE TBunrui_DID = ? AND TBunrui_TID = ?",
                 {did, tid})
        .toString();
}
bool storedRow(int did, int tid) {
    return gcnDB
               ->scalar(
                   "SELECT COUNT(*) FROM TblTyuBunrui WHERE TBunrui_DID = ? AND TBunrui_TID = ?",
                   {did, tid})
               .toInt() == 1;
}

// The flag is set before showing, because showing the screen is what hides the menu. A failed wait
// only warns: QVERIFY returns without a value and so cannot be used in a function that returns
// one.
frmBunrui* open() {
    auto* s = new frmBunrui;
    s->setHidesMenu(true);
    s->showModeless();
    if (!QTest::qWaitForWindowActive(s)) qWarning("names screen not active");
    return s;
}

const QString kTooLong = "入力文字が長すぎます。\r\n15文字以内（半角換算）で入力してください。";
}  // namespace

// Each test opens the screen on a fresh TestFolder and compares what the boxes show with what is
// stored. Saving has no button here: choosing another class or closing with Escape triggers it, so
// the tests use those two as their save step.
class BunruiTest : public QObject {
    Q_OBJECT
private slots:
    void closingBeforeAChoiceWritesNothingAndShowsTheMenu() {
        ScriptedMessages msgs;
        TestFolder folder;
        Screen menu;
        // The menu is a local object registered by address, so the registration is taken back at
        // the end of the test, before the object goes away.
        setMenuScreen(&menu);
        menu.show();
        frmBunrui* s = open();
        QVERIFY(!menu.isVisible());
        QVERIFY(!box(s, 1)->isEnabled());
        // The close box leaves the screen open; Escape is what closes it and brings the menu back.
        pressCloseBox(s);
        QVERIFY(!s->isUnloaded());
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(s->isUnloaded());
        QVERIFY(menu.isVisible());
        QVERIFY(msgs.shown.isEmpty());
        setMenuScreen(nullptr);
    }

    // Covers the four outcomes of one save: a renamed class (1), a cleared one that has items
    // (12), a cleared one without items (13) and a new one (20).
    void aSwitchSavesTheShownClass() {
        ScriptedMessages msgs;
        TestFolder folder;
        // This item makes middle class 12 count as in use, so clearing its name must not delete
        // it.
        gcnDB->exec("INSERT INTO TblSyoBunrui (SBunrui_DID, SBunrui_TID, SBunrui_SID, "
                    "SBunrui_Name, SBunrui_Sort) "
                    "VALUES (1, 12, 1, 'メイク基本', 1)");
        // With its row gone, number 20 shows an empty box and has to be inserted by the save.
        gcnDB->exec("DELETE FROM TblTyuBunrui WHERE TBunrui_DID = 1 AND TBunrui_TID = 20");
        frmBunrui* s = open();
        choose(s, 1);
        QCOMPARE(s->shownClass(), 1);
        QCOMPARE(focused(), QStringLiteral("txtName_1"));
        QVERIFY(ctl<LabelButton>(s, "lblDai", 1)->isChosen());
        QCOMPARE(box(s, 12)->text(), QStringLiteral("メイク"));
        QCOMPARE(box(s, 20)->text(), QString());
        box(s, 1)->setText("カット改");
        box(s, 12)->clear();  // has items: kept with its name
        box(s, 13)->clear();  // no items: deleted
        box(s, 20)->setText("新分類");
        choose(s, 1);  // the class shown: neither saved nor read again
        QCOMPARE(storedName(1, 1), QStringLiteral("カット"));
        QCOMPARE(box(s, 1)->text(), QStringLiteral("カット改"));
        // The switch saves; every statement of it failing in turn keeps class 1 as typed.
        QVERIFY(sweepScreenSave(
                    s,
                    [&] {
                        // The sweep repeats this step. Once the switch has succeeded class 2 is
                        // shown, and the guard keeps later runs from clicking again.
                        if (s->shownClass() == 1) choose(s, 2);
                        // After a failed attempt the typed text must still be there, or the next
                        // attempt would save something else.
                        QVERIFY(s->shownClass() == 2 || box(s, 1)->text() == "カット改");
                    },
                    msgs) > 3);
        // The refused class is listed by number and stored name, as its box is empty by now.
        QCOMPARE(
            msgs.texts(),
            QStringList{"メニュー項目にデータが存在するため以下のデータは削除できませんでした。\r"
                        "メニュー項目を削除してからもう一度やり直してください。\r12   メイク\r"});
        QCOMPARE(msgs.shown[0].title, QStringLiteral("削除不可"));
        QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbCritical));
        // A class that could not be deleted does not hold up the switch; the other changes are
        // stored as well.
        QCOMPARE(s->shownClass(), 2);
        QCOMPARE(box(s, 1)->text(), QStringLiteral("シャンプー"));
        QCOMPARE(storedName(1, 1), QStringLiteral("カット改"));
        QCOMPARE(storedName(1, 12), QStringLiteral("メイク"));
        QVERIFY(!storedRow(1, 13));
        QCOMPARE(storedName(1, 20), QStringLiteral("新分類"));
        // A new row is sorted by its own number.
        QCOMPARE(gcnDB
                     ->scalar("SELECT TBunrui_Sort FROM TblTyuBunrui WHERE TBunrui_DID = 1 AND "
                              "TBunrui_TID = 20")
                     .toInt(),
                 20);
        // Coming back reads the class again, so the cleared box 12 shows its kept name.
        choose(s, 1);
        QCOMPARE(box(s, 12)->text(), QStringLiteral("メイク"));
    }

    // All names are checked before the first write, and a refusal leaves both the database and the
    // shown class alone.
    void aTooLongNameWritesNothing() {
        ScriptedMessages msgs;
        TestFolder folder;
        frmBunrui* s = open();
        choose(s, 1);
        // Boxes 1 and 2 come before the failing box 12. A save that wrote row by row while
        // checking would already have renamed one and deleted the other.
        box(s, 1)->setText("changed");
        box(s, 2)->clear();
        box(s, 12)->setText(QString(8, QChar(0x3042)));  // 16 units, though only 8 characters
        choose(s, 3);
        QCOMPARE(msgs.texts(), QStringList{kTooLong});
        QCOMPARE(msgs.shown[0].title, QStringLiteral("文字数エラー"));
        QCOMPARE(s->shownClass(), 1);
        QCOMPARE(focused(), QStringLiteral("txtName_12"));
        QCOMPARE(storedName(1, 1), QStringLiteral("カット"));
        QVERIFY(storedRow(1, 2));
        QTest::keyClick(s, Qt::Key_Escape);  // closing refuses as well
        QVERIFY(!s->isUnloaded());
        QCOMPARE(msgs.shown.size(), 2);
        // 15 units pass, also a stored name longer than the typing limit of 14 characters.
        box(s, 12)->setText(QString(7, QChar(0x3042)) + "a");
        // setText() on a QLineEdit cuts at maxLength, so the size check of 15 below shows that the
        // limit of 14 acts on typing alone.
        box(s, 5)->setText("abcdefghijklmno");
        QCOMPARE(box(s, 5)->text().size(), 15);
        box(s, 5)->setFocus();
        // Places the caret at the end without a selection; with one, the key would replace text
        // instead of running into the limit.
        box(s, 5)->end(false);
        QTest::keyClick(box(s, 5), Qt::Key_P, Qt::NoModifier);  // typing stops at 14 characters
        QCOMPARE(box(s, 5)->text(), QStringLiteral("abcdefghijklmno"));
        // With the long name corrected, the same close saves the earlier edits too, including the
        // deletion of class 2.
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(s->isUnloaded());
        QCOMPARE(storedName(1, 5), QStringLiteral("abcdefghijklmno"));
        QCOMPARE(storedName(1, 1), QStringLiteral("changed"));
        QVERIFY(!storedRow(1, 2));
    }

    // The expected targets follow a grid filled downwards in four columns of five: 1 to 5, 6 to
    // 10, 11 to 15, 16 to 20. Up and Down wrap inside a column, so 6 goes up to 10. Left and Right
    // step by five and wrap inside the row, so 17 goes right to 2. Enter runs through the numbers
    // and wraps from 20 to 1.
    void keysMoveThroughTheGrid_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("to");
        QTest::newRow("Enter 20 to 1") << 20 << int(Qt::Key_Return) << "" << 1;
        QTest::newRow("Enter 3 to 4") << 3 << int(Qt::Key_Enter) << "" << 4;
        // Eight full-width characters count as 16 units, so the check on Enter keeps the focus in
        // box 3.
        QTest::newRow("Enter refused")
            << 3 << int(Qt::Key_Return) << QString(8, QChar(0x3042)) << 3;
        QTest::newRow("Up 6 to 10") << 6 << int(Qt::Key_Up) << "" << 10;
        QTest::newRow("Up 7 to 6") << 7 << int(Qt::Key_Up) << "" << 6;
        QTest::newRow("Down 5 to 1") << 5 << int(Qt::Key_Down) << "" << 1;
        QTest::newRow("Right 17 to 2") << 17 << int(Qt::Key_Right) << "" << 2;
        QTest::newRow("Right 4 to 9") << 4 << int(Qt::Key_Right) << "" << 9;
        QTest::newRow("Left 3 to 18") << 3 << int(Qt::Key_Left) << "" << 18;
        QTest::newRow("Left 13 to 8") << 13 << int(Qt::Key_Left) << "" << 8;
    }
    void keysMoveThroughTheGrid() {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, to);
        ScriptedMessages msgs;
        TestFolder folder;
        frmBunrui* s = open();
        choose(s, 3);
        box(s, from)->setText(text);
        box(s, from)->setFocus();
        // An arrow leaves the box only from the end of the text it points to, so the caret starts
        // at 0 for Left and behind the last character for the other keys.
        box(s, from)->setCursorPosition(key == Qt::Key_Left ? 0 : int(text.size()));
        QTest::keyClick(box(s, from), Qt::Key(key));
        QCOMPARE(focused(), controlName("txtName", to));
        // A row whose target equals its start stands for a refusal and expects the message. A row
        // that stays put for another reason would need a column of its own.
        QCOMPARE(msgs.texts(), to == from ? QStringList{kTooLong} : QStringList());
    }

    // The counterpart to the grid moves: from position 1 the caret goes to 2 and back. This needs
    // a stored name of at least two characters in box 7, since at the end of the text Right would
    // move on to box 12.
    void arrowsInsideTheTextMoveTheCaret() {
        ScriptedMessages msgs;
        TestFolder folder;
        frmBunrui* s = open();
        choose(s, 1);
        box(s, 7)->setFocus();
        box(s, 7)->setCursorPosition(1);
        QTest::keyClick(box(s, 7), Qt::Key_Right);
        QTest::keyClick(box(s, 7), Qt::Key_Left);
        QCOMPARE(focused(), QStringLiteral("txtName_7"));
    }
};

QTEST_MAIN(BunruiTest)
#include "tst_frmBunrui.moc"
