// The referral list driven by clicks, the wheel and its keys: which rows it shows
// while it scrolls, the chosen entry, and what 詳細表示 and 戻る answer.
#include "common/globals.h"
#include "common/screen.h"
#include "common/widgets.h"
#include "customers/frmSyoukai.h"
#include "data/connection.h"
#include "support/builders.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

namespace {

// Customer 3 of the shop, "紹介 太郎", and the customers it referred: 101, 102, ...
void addReferrals(int count) {
    addCustomer({.id = 3, .name = "紹介 太郎"});
    for (int i = 1; i <= count; ++i) {
        // Entry i has the number 100 + i, so a number read from a row tells directly which entry
        // it shows.
        addCustomer({.id = 100 + i, .name = QString("客%1").arg(100 + i)});
        gcnDB->exec("UPDATE TblUser SET User_SyoukaiTenpo = 1, User_Syoukai = 3 WHERE "
                    "User_ID = ?",
                    {100 + i});
    }
}

QPointer<Screen> openList(int shown) {
    // Both globals are set before the screen is made: glID names the customer whose referrals are
    // listed, and zero in glPickedUser lets a test tell that nothing was handed back.
    glID = shown;
    glPickedUser = 0;
    QPointer<Screen> s = new frmSyoukai;
    s->showModeless();
    // Only a warning, because QVERIFY returns without a value and so cannot stand in a function
    // that returns a pointer.
    if (!QTest::qWaitForWindowActive(s)) qWarning("the referral list did not become active");
    return s;
}

QScrollBar* bar(QWidget* s) { return ctl<QScrollBar>(s, "vsbBar"); }
QString cell(QWidget* s, const char* name, int row) { return ctl<QLabel>(s, name, row)->text(); }
bool highlighted(QWidget* s, int row) {
    return ctl<QLabel>(s, "lblBack", row)->autoFillBackground();
}
QList<int> highlightedRows(QWidget* s) {
    QList<int> rows;
    // Rows count from 1 up to kRows, as the control arrays do.
    for (int r = 1; r <= frmSyoukai::kRows; ++r)
        if (highlighted(s, r)) rows << r;
    return rows;
}

// A click on a part of the bar, where the style draws it.
void clickBar(QScrollBar* b, QStyle::SubControl part) {
    // The style works out where the arrows and the track lie from these values, so range, position
    // and page step must match the bar, or the click would land on another part.
    QStyleOptionSlider opt;
    opt.initFrom(b);
    opt.subControls = QStyle::SC_All;
    opt.orientation = b->orientation();
    opt.minimum = b->minimum();
    opt.maximum = b->maximum();
    opt.sliderPosition = b->sliderPosition();
    opt.sliderValue = b->value();
    opt.singleStep = b->singleStep();
    opt.pageStep = b->pageStep();
    const QRect r = b->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, b);
    QTest::mouseClick(b, Qt::LeftButton, {}, r.center());
}

void wheel(QWidget* over, int delta) {
    // An angle delta of 120 is one notch; a negative one turns the wheel towards the user and
    // scrolls down.
    QWheelEvent ev(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &ev);
}

}  // namespace

// Each test builds its referrals first and then opens the list with openList, since the rows come
// from the database. The bar's value is the number of the entry in row 1, so with value v row r
// shows entry v + r - 1. The screen is held in a QPointer that turns null once it is deleted,
// which is why a closed screen is tested as null or unloaded.
class FrmSyoukaiTest : public QObject {
    Q_OBJECT
private slots:
    void threeEntriesFillThreeRows() {
        TestFolder folder;
        ScriptedMessages msgs;
        addReferrals(3);
        // Referred under another shop's code: not this shop's referral.
        addCustomer({.id = 50});
        gcnDB->exec(
            "UPDATE TblUser SET User_SyoukaiTenpo = 2, User_Syoukai = 3 WHERE User_ID = 50");
        QPointer<Screen> s = openList(3);
        QCOMPARE(s->windowTitle(), QStringLiteral("紹介者一覧"));
        for (int r = 1; r <= 3; ++r) {
            QCOMPARE(cell(s, "lblNo", r), QString::number(100 + r));
            QCOMPARE(cell(s, "lblName", r), QString("客%1").arg(100 + r));
            QVERIFY(ctl(s, "lblSelect", r)->isEnabled());
        }
        for (int r = 4; r <= 10; ++r) {
            QCOMPARE(cell(s, "lblNo", r), QString());
            QCOMPARE(cell(s, "lblName", r), QString());
            QVERIFY(!ctl(s, "lblSelect", r)->isEnabled());
        }
        // Row 5 has no entry and is disabled, so the click must not highlight it.
        QTest::mouseClick(ctl(s, "lblSelect", 5), Qt::LeftButton);
        QCOMPARE(highlightedRows(s), QList<int>());
        QCOMPARE(bar(s)->minimum(), 1);
        // Three entries fit into the ten rows, so the range shrinks to the single value 1 and
        // neither wheel nor track can move it.
        QCOMPARE(bar(s)->maximum(), 1);
        wheel(ctl(s, "lblSelect", 2), -120);
        clickBar(bar(s), QStyle::SC_ScrollBarAddPage);
        QCOMPARE(bar(s)->value(), 1);
        QCOMPARE(cell(s, "lblNo", 1), QString("101"));
        // The close box does nothing.
        pressCloseBox(s);
        QVERIFY(s && !s->isUnloaded());
        QVERIFY(msgs.shown.isEmpty());
    }

    void theBarScrolls_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("value");
        QTest::newRow("twelve, down arrow: one entry") << 12 << "arrow" << 2;
        QTest::newRow("twelve, at the end") << 12 << "end" << 3;
        QTest::newRow("twelve, a wheel notch towards the user") << 12 << "wheel" << 2;
        // One notch is one entry, so three would lead from 1 to 4, past the maximum of 3. The move
        // is dropped as a whole and not shortened to 3.
        QTest::newRow("twelve, three notches: past the end, no move") << 12 << "wheel 3" << 1;
        // A click on the track moves by eleven entries, 1 + 11 = 12, one more than the ten rows
        // show.
        QTest::newRow("twenty-five, the track: eleven entries") << 25 << "track" << 12;
    }
    void theBarScrolls() {
        TestFolder folder;
        QFETCH(int, entries);
        addReferrals(entries);
        QPointer<Screen> s = openList(3);
        QCOMPARE(bar(s)->minimum(), 1);
        // The last value must put the last entry into row 10: 12 entries give 3, and 25 give 16.
        QCOMPARE(bar(s)->maximum(), entries - 9);
        QCOMPARE(bar(s)->value(), 1);
        QFETCH(QString, how);
        if (how == "arrow") clickBar(bar(s), QStyle::SC_ScrollBarAddLine);
        if (how == "track") clickBar(bar(s), QStyle::SC_ScrollBarAddPage);
        if (how == "end") bar(s)->setValue(bar(s)->maximum());
        if (how == "wheel") wheel(ctl(s, "lblName", 4), -120);
        if (how == "wheel 3") wheel(ctl(s, "lblName", 4), -360);
        QFETCH(int, value);
        QCOMPARE(bar(s)->value(), value);
        QCOMPARE(cell(s, "lblNo", 1), QString::number(100 + value));
        QCOMPARE(cell(s, "lblNo", 10), QString::number(109 + value));
    }

    void theHighlightFollowsTheEntry() {
        TestFolder folder;
        ScriptedMessages msgs;
        addReferrals(12);
        QPointer<Screen> s = openList(3);
        QTest::mouseClick(ctl(s, "lblSelect", 2), Qt::LeftButton);
        QCOMPARE(highlightedRows(s), QList<int>{2});
        QCOMPARE(focused(), QStringLiteral("cmdF1"));
        // The choice belongs to the entry and not to the row: entry 102 stands in row 2 at value
        // 1, in row 1 at value 2, and above the rows at value 3.
        bar(s)->setValue(2);
        QCOMPARE(highlightedRows(s), QList<int>{1});
        bar(s)->setValue(3);  // out of view
        QCOMPARE(highlightedRows(s), QList<int>());
        // Another click chooses only the new entry.
        QTest::mouseClick(ctl(s, "lblSelect", 10), Qt::LeftButton);
        // Row 10 at value 3 was entry 112. At value 1 the rows end with 110, so nothing is lit,
        // and entry 102 in row 2 shows that the earlier choice is gone.
        bar(s)->setValue(1);
        QCOMPARE(highlightedRows(s), QList<int>());
        bar(s)->setValue(3);
        QCOMPARE(highlightedRows(s), QList<int>{10});
        bar(s)->setValue(1);
        // Chosen while out of view, it is still the one answered.
        msgs.answer(vbYes);
        QTest::keyClick(s, Qt::Key_F1);
        QCOMPARE(glPickedUser, 112);
        QVERIFY(!s || s->isUnloaded());
    }

    void detailAsksFirst_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("picked");
        QTest::addColumn<bool>("closed");
        // The answers differ in glID: yes leaves the shown customer's number there, for the opener
        // to save it, and no sets it to 0. Cancel keeps the number, picks nobody and leaves the
        // screen open.
        QTest::newRow("yes: save the shown one, then show the chosen")
            << int(vbYes) << 3 << 102 << true;
        QTest::newRow("no: show the chosen unsaved") << int(vbNo) << 0 << 102 << true;
        QTest::newRow("cancel: stay") << int(vbCancel) << 3 << 0 << false;
    }
    void detailAsksFirst() {
        TestFolder folder;
        ScriptedMessages msgs;
        addReferrals(3);
        QPointer<Screen> s = openList(3);
        QTest::mouseClick(ctl(s, "lblSelect", 2), Qt::LeftButton);
        QFETCH(int, answer);
        msgs.answer(answer);
        QTest::keyClick(s, Qt::Key_F1);
        QCOMPARE(msgs.shown.size(), 1);
        QCOMPARE(
            msgs.shown[0].text,
            QStringLiteral("会員番号：3\r\n紹介 太郎 様のデータを保存します。よろしいですか？"));
        QCOMPARE(msgs.shown[0].style, vbYesNoCancel | vbQuestion);
        QCOMPARE(msgs.shown[0].title, appTitle());
        QTEST(glID, "id");
        QTEST(glPickedUser, "picked");
        QFETCH(bool, closed);
        QCOMPARE(!s || s->isUnloaded(), closed);
        // A cancelled question must not lose the choice, so F1 can be pressed again.
        if (!closed) QCOMPARE(highlightedRows(s), QList<int>{2});
    }

    void aDoubleClickChoosesAndAsks() {
        TestFolder folder;
        ScriptedMessages msgs;
        addReferrals(3);
        QPointer<Screen> s = openList(3);
        msgs.answer(vbNo);
        // A double click does the work of choosing the row and pressing F1, with the same
        // question.
        QTest::mouseDClick(ctl(s, "lblSelect", 3), Qt::LeftButton);
        QCOMPARE(msgs.shown.size(), 1);
        QCOMPARE(glPickedUser, 103);
        QCOMPARE(glID, 0);
    }

    void detailWithoutAChoiceOrAStoredCustomer_data() {
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("nothing chosen")
            << false << QStringList{"表示するお客様を選択してください。"};
        // The number box holds a number no stored customer has: nothing to ask.
        QTest::newRow("the shown customer not stored") << true << QStringList{};
    }
    void detailWithoutAChoiceOrAStoredCustomer() {
        TestFolder folder;
        ScriptedMessages msgs;
        addReferrals(3);
        QFETCH(bool, choose);
        QPointer<Screen> s = openList(3);
        if (choose) {
            QTest::mouseClick(ctl(s, "lblSelect", 1), Qt::LeftButton);
            // Deleted after the list was opened, so the rows are still there while the shown
            // customer can no longer be found. F1 then neither asks nor closes.
            gcnDB->exec("DELETE FROM TblUser WHERE User_ID = 3");
        }
        QTest::keyClick(s, Qt::Key_F1);
        QTEST(msgs.texts(), "messages");
        if (!msgs.shown.isEmpty()) {
            QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbExclamation));
            QCOMPARE(msgs.shown[0].title, appTitle());
        }
        QVERIFY(s && !s->isUnloaded());
        QCOMPARE(glID, 3);
        QCOMPARE(glPickedUser, 0);
    }

    void returnChangesNothing() {
        TestFolder folder;
        ScriptedMessages msgs;
        addReferrals(3);
        QPointer<Screen> s = openList(3);
        // An entry is chosen first, so that Esc is shown to drop it and not to hand it over.
        QTest::mouseClick(ctl(s, "lblSelect", 1), Qt::LeftButton);
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(!s || s->isUnloaded());
        QCOMPARE(glID, 3);
        QCOMPARE(glPickedUser, 0);
        QVERIFY(msgs.shown.isEmpty());
    }
};

QTEST_MAIN(FrmSyoukaiTest)
#include "tst_frmSyoukai.moc"
