// The receipt message master: its list, its editing, its checks, the default and its save.
#include "app/frmMain.h"
#include "app/screens.h"
#include "common/basTidewell.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "register/frmReziBun.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

// A window that fails to become active gives a warning and not a failure, so a later focus check
// is where it would show. Tests keep the result in a QPointer because closing may delete the
// screen.
frmReziBun* openMaster() {
    auto* s = new frmReziBun;
    s->showModeless();
    if (!QTest::qWaitForWindowActive(s)) qWarning("the message master did not become active");
    return s;
}

// Box 0 is the title and 1 to 5 are the message lines, so one index can loop over all six.
QLineEdit* box(QWidget* s, int b) {
    return ctl<QLineEdit>(s, b == 0 ? QString("txtTitle") : QString("txtBunmen%1").arg(b));
}

// The ten rows as "number title mark", a row without a title as its number alone.
QString rows(QWidget* s) {
    QStringList out;
    for (int i = 1; i <= 10; ++i) {
        QString r = controlText(s, "lblID", i);
        // An empty caption adds nothing, not even a space, so an untitled row 3 reads "3" and a
        // marked one "3 三 設定".
        for (const char* c : {"lblName", "lblDefault"})
            if (!controlText(s, c, i).isEmpty()) r += ' ' + controlText(s, c, i);
        out << r;
    }
    return out.join(" / ");
}

// The stored rows as "ID title|line1|...|line5|default", Null lines as "~".
QString stored() {
    // Joining Null with || gives Null, and group_concat skips Null rows, so without COALESCE a row
    // with one unset line would vanish from the result. An empty string shows as nothing between
    // the bars, which keeps it distinct from Null.
    return gcnDB
        ->scalar("SELECT group_concat(r, ' / ') FROM (SELECT ReziBun_ID || ' ' ||"
                 " COALESCE(ReziBun_Title, '~') || '|' || COALESCE(ReziBun_Text1, '~') || '|' ||"
                 " COALESCE(ReziBun_Text2, '~') || '|' || COALESCE(ReziBun_Text3, '~') || '|' ||"
                 " COALESCE(ReziBun_Text4, '~') || '|' || COALESCE(ReziBun_Text5, '~') || '|' ||"
                 " ReziBun_Default AS r FROM TblReziBun ORDER BY ReziBun_ID)")
        .toString();
}

bool filled(QWidget* s, const char* name, int i) {
    return ctl<QLabel>(s, name, i)->autoFillBackground();
}

// Takes row 1 as the sample for the whole list. Not the plain opposite of listMode: a
// half-switched screen satisfies neither, so tests assert the mode they expect instead of negating
// the other.
bool editing(QWidget* s) {
    return box(s, 0)->isEnabled() && ctl<QPushButton>(s, "cmdF1")->isEnabled() &&
           ctl<QPushButton>(s, "cmdF3")->isEnabled() &&
           !ctl<QPushButton>(s, "cmdESC")->isEnabled() && !ctl(s, "lblName", 1)->isEnabled() &&
           !ctl(s, "vsbBar")->isEnabled();
}

// The boxes must be empty as well as disabled, so text left over from a finished or dropped edit
// fails here.
bool listMode(QWidget* s) {
    for (int b = 0; b < 6; ++b)
        if (box(s, b)->isEnabled() || !box(s, b)->text().isEmpty()) return false;
    return !ctl<QPushButton>(s, "cmdF1")->isEnabled() &&
           !ctl<QPushButton>(s, "cmdF3")->isEnabled() &&
           ctl<QPushButton>(s, "cmdESC")->isEnabled() && ctl(s, "lblName", 1)->isEnabled() &&
           ctl(s, "vsbBar")->isEnabled();
}

// Empties a box as a person would: select all, then Backspace.
void erase(QLineEdit* box) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
}

// A delta of 120 is one notch, and a negative one turns the wheel towards the user, which moves
// down the list. sendEvent delivers before it returns, so callers can read the scroll bar at once
// and the event can live on the stack.
void wheel(QWidget* over, int delta) {
    QWheelEvent w(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &w);
}

const QString w20 = QString(20, QChar(0x3042));  // 40 half-width units

}  // namespace

// Each test function runs between init and cleanup, so it gets its own folder and message script
// and nothing typed or stored in one test reaches the next.
class ReziBunTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<ScriptedMessages> msgs;

private slots:
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
    }
    void cleanup() {
        // Released in the reverse of the order in init, so the folder outlives the message script.
        msgs.reset();
        folder.reset();
    }

    // Walks from no rows to one saved row: Escape is refused while no default is marked, then row
    // 2 gets a title, takes the mark, and Escape saves and closes.
    void anEmptyTableAsksForADefaultOnlyATitledMessageCanTake() {
        gcnDB->exec("DELETE FROM TblReziBun");
        QPointer<frmReziBun> s = openMaster();
        QCOMPARE(s->windowTitle(), QString("レシート文面登録"));
        QCOMPARE(rows(s), QString("1 / 2 / 3 / 4 / 5 / 6 / 7 / 8 / 9 / 10"));
        QVERIFY(listMode(s));
        QVERIFY(!ctl(s, "lblDefault", 2)->isEnabled());
        QTest::keyClick(s, Qt::Key_Escape);
        QCOMPARE(msgs->texts(), QStringList{"通常使う文面をひとつ選択してください。"});
        QCOMPARE(msgs->shown[0].title, QString("デフォルト文面選択"));
        QCOMPARE(msgs->shown[0].style, int(vbOKOnly));
        QVERIFY(s && !s->isUnloaded());
        // The script collects messages until it is cleared, so without this the isEmpty check
        // below would still see the refusal.
        msgs->shown.clear();

        click(s, "lblName", 2);
        QVERIFY(editing(s));
        QCOMPARE(focused(), QString("txtTitle"));
        QVERIFY(filled(s, "lblBack", 2));
        QTest::keyClick(s, Qt::Key_Escape);  // does nothing while a message is edited
        QVERIFY(msgs->shown.isEmpty());
        type(box(s, 0), "二のタイトル");
        type(box(s, 3), "三行目");
        QTest::keyClick(s, Qt::Key_F1);
        QVERIFY(listMode(s));
        QVERIFY(!filled(s, "lblBack", 2));
        // section counts from 0, so index 1 is row 2.
        QCOMPARE(rows(s).section(" / ", 1, 1), QString("2 二のタイトル"));
        click(s, "lblDefault", 2);
        QCOMPARE(rows(s).section(" / ", 1, 1), QString("2 二のタイトル 設定"));
        QVERIFY(filled(s, "lblDefaultBack", 2));

        // The lambda holds s by reference and so reads the QPointer as it stands when the key is
        // sent.
        QVERIFY(sweepScreenSave(
                    s, [&] { QTest::keyClick(s, Qt::Key_Escape); }, *msgs) >= 3);
        // A closed screen may already be deleted, which leaves the QPointer null, or may still
        // exist as unloaded; both count as closed.
        QVERIFY(!s || s->isUnloaded());
        // The default is stored as -1 and lines never typed as Null. The nine untitled slots leave
        // no rows behind.
        QCOMPARE(stored(), QString("2 二のタイトル|~|~|三行目|~|~|-1"));
    }

    void theBoxesGoRoundAndCheckTheirLength() {
        QPointer<frmReziBun> s = openMaster();
        click(s, "lblName", 1);
        QCOMPARE(box(s, 0)->text(), QString("ご来店のお礼"));
        QCOMPARE(box(s, 2)->text(), QString("誠にありがとうございました。"));
        QCOMPARE(box(s, 5)->text(), QString());
        // Up from the title wraps to the last line and Down wraps back. Keys go to whichever
        // widget has the focus, so each press starts where the previous one ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(focused(), QString("txtBunmen5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(focused(), QString("txtTitle"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(focused(), QString("txtBunmen1"));
        box(s, 5)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focused(), QString("txtTitle"));

        // 20 wide characters count 40 and the "a" makes 41, one over the limit. Enter then keeps
        // the focus in the box.
        type(box(s, 2), w20 + "a");
        QTest::keyClick(box(s, 2), Qt::Key_Return);
        QCOMPARE(
            msgs->texts(),
            QStringList{"入力文字が長すぎます。\r\n40文字以内（半角換算）で入力してください。"});
        QCOMPARE(msgs->shown[0].title, QString("文字数エラー"));
        QCOMPARE(msgs->shown[0].style, int(vbOKOnly | vbCritical));
        QCOMPARE(focused(), QString("txtBunmen2"));
        msgs->shown.clear();
        // Exactly 40 passes, so the limit is inclusive.
        type(box(s, 2), w20);
        QTest::keyClick(box(s, 2), Qt::Key_Return);
        QCOMPARE(focused(), QString("txtBunmen3"));
        box(s, 5)->setFocus();
        QTest::keyClick(box(s, 5), Qt::Key_Return);
        QCOMPARE(focused(), QString("txtTitle"));  // Enter needs no title

        // 決定 names the box that fails and keeps the edit.
        type(box(s, 4), w20 + "a");
        QTest::keyClick(s, Qt::Key_F1);
        QCOMPARE(msgs->texts(),
                 QStringList{"文面４行目の入力文字が長すぎます。\r\n40文字以内（半角換算）で入力し"
                             "てください。"});
        QCOMPARE(focused(), QString("txtBunmen4"));
        QVERIFY(editing(s));
        msgs->shown.clear();
        erase(box(s, 4));
        erase(box(s, 0));
        QTest::keyClick(s, Qt::Key_F1);
        QCOMPARE(msgs->texts(), QStringList{"タイトルは必須です。"});
        QCOMPARE(msgs->shown[0].title, QString("入力値エラー"));
        QCOMPARE(focused(), QString("txtTitle"));
        msgs->shown.clear();
        type(box(s, 0), "お礼");
        QTest::keyClick(s, Qt::Key_F1);
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(s->messages().mtReziBun[1].Title, QString("お礼"));
        // Slots are indexed by message number from 1 but Text from 0, so Text[1] is what was typed
        // in txtBunmen2.
        QCOMPARE(s->messages().mtReziBun[1].Text[1], w20);
    }

    void deletingTheDefaultAsksForANewOneAndRefillingUpdatesTheRow() {
        QPointer<frmReziBun> s = openMaster();
        QCOMPARE(rows(s).section(" / ", 0, 0), QString("1 ご来店のお礼 設定"));
        click(s, "lblName", 1);
        // The answer is queued before the key press because the question comes up while the key is
        // being handled.
        msgs->answer(vbNo);
        QTest::keyClick(s, Qt::Key_F3);
        QCOMPARE(msgs->texts(), QStringList{"文面を削除します。よろしいですか？"});
        QCOMPARE(msgs->shown[0].title, QString("削除確認"));
        QCOMPARE(msgs->shown[0].style, int(vbYesNo | vbQuestion));
        QVERIFY(editing(s));
        QCOMPARE(box(s, 0)->text(), QString("ご来店のお礼"));
        msgs->answer(vbYes);
        QTest::keyClick(s, Qt::Key_F3);
        QVERIFY(listMode(s));
        QCOMPARE(rows(s).section(" / ", 0, 0), QString("1"));
        // The emptied slot keeps its ID, and filling it again ends with a single row 1 in the
        // table. The old lines are gone from it, as the last check shows.
        QCOMPARE(s->messages().mtReziBun[1].ID, 1);
        msgs->shown.clear();
        QTest::keyClick(s, Qt::Key_Escape);
        QCOMPARE(msgs->texts(), QStringList{"通常使う文面をひとつ選択してください。"});

        click(s, "lblName", 1);
        type(box(s, 0), "新しいお礼");
        QTest::keyClick(s, Qt::Key_F1);
        click(s, "lblDefault", 1);
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(!s || s->isUnloaded());
        QCOMPARE(stored(), QString("1 新しいお礼|~|~|~|~|~|-1"));
    }

    void emptyingTheDefaultThroughDecideClearsTheDefault() {
        QPointer<frmReziBun> s = openMaster();
        click(s, "lblName", 1);
        for (int b = 0; b < 6; ++b) erase(box(s, b));
        QTest::keyClick(s, Qt::Key_F1);
        QVERIFY(listMode(s));
        // 0 means no message is the default, which is why Escape is refused below.
        QCOMPARE(s->messages().defaultNo, 0);
        QCOMPARE(rows(s).section(" / ", 0, 0), QString("1"));
        // Taken after F1 and before Escape, so the comparison shows that the refused Escape wrote
        // nothing.
        const QString before = stored();
        msgs->shown.clear();
        QTest::keyClick(s, Qt::Key_Escape);
        QCOMPARE(msgs->texts(), QStringList{"通常使う文面をひとつ選択してください。"});
        QVERIFY(s && !s->isUnloaded());
        QCOMPARE(stored(), before);
    }

    // F4 has two roles: during an edit it drops that edit, and in list mode it closes the screen.
    // Row 3's accepted title and mark live in memory alone, so the full dump must match at the
    // end.
    void leavingWithoutSavingWritesNothing() {
        const QString before = databaseDump(*gcnDB);
        QPointer<frmReziBun> s = openMaster();
        click(s, "lblName", 3);
        type(box(s, 0), "三");
        QTest::keyClick(s, Qt::Key_F1);
        click(s, "lblDefault", 3);
        click(s, "lblName", 1);
        type(box(s, 0), "捨てる");
        QTest::keyClick(s, Qt::Key_F4);  // drops the edit only
        QVERIFY(listMode(s));
        QCOMPARE(rows(s).section(" / ", 0, 2), QString("1 ご来店のお礼 / 2 / 3 三 設定"));
        QTest::keyClick(s, Qt::Key_F2);  // inactive
        QVERIFY(s && !s->isUnloaded());
        // The close box leaves the screen open, so it takes the F4 below to leave.
        pressCloseBox(s);
        QVERIFY(s && !s->isUnloaded());
        QTest::keyClick(s, Qt::Key_F4);
        QVERIFY(!s || s->isUnloaded());
        QCOMPARE(databaseDump(*gcnDB), before);
    }

    void theLastMarkedRowIsTheDefaultAndRowsOutsideTheSlotsStay() {
        // Rows 2, 5 and 0 all carry the mark. Number 5 wins as the highest marked one within 1 to
        // 99, although 0 is inserted after it. Saving resets 2 to 0, while 0 and 120 lie outside
        // the slots and keep their values.
        gcnDB->execScript("DELETE FROM TblReziBun;"
                          "INSERT INTO TblReziBun VALUES (2, '二', 'a', '', NULL, NULL, NULL, -1),"
                          " (5, '五', NULL, NULL, NULL, NULL, NULL, -1), (0, '零', NULL, NULL, "
                          "NULL, NULL, NULL, -1),"
                          " (120, '百二十', NULL, NULL, NULL, NULL, NULL, 0);");
        QPointer<frmReziBun> s = openMaster();
        QCOMPARE(rows(s).section(" / ", 0, 4), QString("1 / 2 二 / 3 / 4 / 5 五 設定"));
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(!s || s->isUnloaded());
        // Only the default is marked; the empty line is stored as Null.
        QCOMPARE(stored(), QString("0 零|~|~|~|~|~|-1 / 2 二|a|~|~|~|~|0 / 5 五|~|~|~|~|~|-1"
                                   " / 120 百二十|~|~|~|~|~|0"));
    }

    void whileEditingTheListStaysButTheDefaultMoves() {
        gcnDB->exec("INSERT INTO TblReziBun (ReziBun_ID, ReziBun_Title) VALUES (4, '四')");
        QPointer<frmReziBun> s = openMaster();
        auto* bar = ctl<QScrollBar>(s, "vsbBar");
        // The bar's value is the number in the last visible row, so the first row shows value
        // minus 9: 10 gives 1 to 10 and 99 gives 90 to 99.
        QCOMPARE(bar->minimum(), 10);
        QCOMPARE(bar->maximum(), 99);
        click(s, "lblName", 2);
        // The list is locked during an edit, so the notch must leave the bar at 10.
        wheel(ctl(s, "lblID", 5), -120);
        QCOMPARE(bar->value(), 10);
        // Row 4 has a title and can take the mark even while message 2 is being edited; the edit
        // stays open.
        click(s, "lblDefault", 4);
        QCOMPARE(s->messages().defaultNo, 4);
        QCOMPARE(rows(s).section(" / ", 0, 3), QString("1 ご来店のお礼 / 2 / 3 / 4 四 設定"));
        QVERIFY(editing(s));
        QTest::keyClick(s, Qt::Key_F4);

        // In list mode the wheel and the page step scroll the rows.
        wheel(ctl(s, "lblID", 5), -120);
        QCOMPARE(bar->value(), 11);
        QCOMPARE(controlText(s, "lblID", 1), QString("2"));
        // The rows go from 2 to 11 on to 11 to 20, a step of nine, so the former last row becomes
        // the first.
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(controlText(s, "lblID", 1), QString("11"));
        bar->setValue(99);
        QCOMPARE(controlText(s, "lblID", 1), QString("90"));
        QCOMPARE(controlText(s, "lblID", 10), QString("99"));
        click(s, "lblName", 10);
        // editNo gives the message number, 99, and not the row position, 10.
        QCOMPARE(s->editNo(), 99);
    }

    void theMenuButtonOpensAFreshMasterEachTime() {
        registerAllScreens();
        // Clears the stored mark so that a 設定 seen on row 1 could come only from the screen's own
        // state.
        gcnDB->exec("UPDATE TblReziBun SET ReziBun_Default = 0");
        frmMain menu;
        menu.showModeless();
        menu.mprcShowMenu(3);
        QCOMPARE(controlText(&menu, "cmdClick", 10), QString("レシート文面登録"));
        // The first round marks row 1 and leaves with F4; the second would show that mark if the
        // screen or its messages were kept between openings. The menu hides while the master is
        // open and returns when it closes.
        for (int opening = 0; opening < 2; ++opening) {
            ctl<QPushButton>(&menu, "cmdClick", 10)->click();
            QPointer<Screen> s = findScreen("frmReziBun");
            QVERIFY(s && s->isVisible());
            QVERIFY(!menu.isVisible());
            // A default marked and abandoned does not come back.
            QCOMPARE(rows(s).section(" / ", 0, 0), QString("1 ご来店のお礼"));
            click(s, "lblDefault", 1);
            QTest::keyClick(s, Qt::Key_F4);
            QVERIFY(!s || s->isUnloaded());
            QVERIFY(menu.isVisible());
        }
    }
};

QTEST_MAIN(ReziBunTest)
#include "tst_frmReziBun.moc"
