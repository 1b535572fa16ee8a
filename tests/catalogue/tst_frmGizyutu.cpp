// The services editor driven as a person would: tabs, typing, keys, clear, swap, F3, F4, closing.
#include "app/frmMain.h"
#include "app/screens.h"
#include "common/screenregistry.h"
#include "catalogue/frmGizyutu.h"
#include "common/basTidewell.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "support/builders.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {
// i is the display row, 1 to 10, and not the row of the buffer behind it. The two agree only while
// the bar stands at 10; model().row() takes the buffer row.
QLineEdit* box(QWidget* s, const char* name, int i) { return ctl<QLineEdit>(s, name, i); }
// The value of the bar is the buffer row shown in display row 10, so display row d holds row value
// - 10 + d. At 10 the window shows rows 1 to 10, at 99 it shows rows 90 to 99.
QScrollBar* bar(QWidget* s) { return ctl<QScrollBar>(s, "vsbBar"); }

// Opens the editor without a tab, which leaves the fields locked. Problems with activation only
// warn, as QVERIFY cannot be used in a function with a return value.
frmGizyutu* openEditor() {
    auto* s = new frmGizyutu;
    s->showModeless();
    if (!QTest::qWaitForWindowActive(s)) qWarning("editor not active");
    return s;
}

frmGizyutu* openOnTab1() {
    frmGizyutu* s = openEditor();
    click(s, "lblTyuu", 1);
    return s;
}

// Returns the stored name of item sid in tab 1, not a quantity. It is empty when the row does not
// exist, which the tests use to see a deletion.
QString stock(int sid) {
    return gcnDB
        ->scalar("SELECT SBunrui_Name FROM TblSyoBunrui WHERE SBunrui_DID = 1 AND SBunrui_TID = 1 "
                 "AND SBunrui_SID = ?",
                 {sid})
        .toString();
}
}  // namespace

// The editor works on a buffer of 99 rows per tab and shows ten of them. The tests therefore look
// at three places: the boxes, the buffer through model(), and the database, which changes when a
// tab is left, the editor is closed or F3 is confirmed. Each test builds its own TestFolder and
// sets the tax settings it depends on.
class GizyutuTest : public QObject {
    Q_OBJECT
private slots:
    // Tabs come from the stored middle classes, and nothing can be edited until one is chosen.
    void loadsTabsAndStartsLocked() {
        ScriptedMessages msgs;
        TestFolder folder;
        // Tab 2 keeps its row but loses its name, while tab 3 loses the row itself. Only the
        // missing row disables a tab.
        gcnDB->exec("UPDATE TblTyuBunrui SET TBunrui_Name = NULL WHERE TBunrui_DID = 1 AND "
                    "TBunrui_TID = 2");
        gcnDB->exec("DELETE FROM TblTyuBunrui WHERE TBunrui_DID = 1 AND TBunrui_TID = 3");
        frmGizyutu* s = openEditor();
        QCOMPARE(s->windowTitle(), QStringLiteral("分類１小分類登録"));
        QCOMPARE(controlText(s, "lblTyuu", 1), QStringLiteral("カット"));
        QVERIFY(ctl(s, "lblTyuu", 2)->isEnabled());  // an empty name is an active, empty tab
        QCOMPARE(controlText(s, "lblTyuu", 2), QString());
        QVERIFY(!ctl(s, "lblTyuu", 3)->isEnabled());
        QVERIFY(!box(s, "txtName", 1)->isEnabled());
        QVERIFY(!bar(s)->isEnabled());
        QVERIFY(!ctl(s, "cmdF1")->isEnabled());
        QVERIFY(!ctl(s, "cmdF4")->isEnabled());
        click(s, "lblTyuu", 3);  // no middle class: nothing
        QVERIFY(!box(s, "txtName", 1)->isEnabled());
        click(s, "lblTyuu", 1);
        QVERIFY(box(s, "txtName", 1)->isEnabled());
        QCOMPARE(focused(), QStringLiteral("txtName_1"));
        // The window starts at the top of the buffer, so display row 10 carries number 10.
        QCOMPARE(controlText(s, "lblID", 10), QStringLiteral("10"));
        QVERIFY(!ctl(s, "cmdF4")->isEnabled());  // the switch is off as stored
        QVERIFY(msgs.shown.isEmpty());
    }

    // Each row gives the settings, the three texts before, the typed price and the three texts
    // after. "before" is split at commas and must be written without thousands separators; "after"
    // is compared as one joined string and may contain them, as in "1,050,52,10".
    void priceEnter_data() {
        QTest::addColumn<bool>("taxAuto");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("perPoint");
        QTest::addColumn<QString>("before");  // price, tax and points already shown
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");  // price, tax and points once the focus has moved on
        QTest::addColumn<QString>("message");
        // 5 % of 1050 is 52.5, and mode 0 drops the fraction. Points are 1050 / 100, cut to 10.
        QTest::newRow("auto, down") << true << 0 << 100 << ",,"
                                    << "1050"
                                    << "1,050,52,10" << QString();
        // The same 52.5 under mode 1 goes up to 53.
        QTest::newRow("auto, half up") << true << 1 << 100 << ",,"
                                       << "1050"
                                       << "1,050,53,10" << QString();
        // 5 % of 1001 is 50.05. Its first decimal is 0, so mode 2 leaves 50, where rounding up on
        // any fraction would give 51.
        QTest::newRow("auto, first decimal only") << true << 2 << 100 << ",,"
                                                  << "1001"
                                                  << "1,001,50,10" << QString();
        // The rounding works on the amount and keeps the sign: -52.5 becomes -53, away from zero,
        // and -10.5 points are cut to -10.
        QTest::newRow("negative price") << true << 1 << 100 << ",,"
                                        << "-1050"
                                        << "-1,050,-53,-10" << QString();
        // With the switch off a new price still resets the tax, to 0, so the 77 that belonged to
        // the old price does not survive. The points are derived again in either case.
        QTest::newRow("auto off replaces a typed tax") << false << 0 << 100 << "1000,77,5"
                                                       << "1050"
                                                       << "1,050,0,10" << QString();
        // "1,000" is the same amount as the 1000 already there, so the values 7 and 3 stay,
        // although a fresh calculation would give 50 and 10.
        QTest::newRow("same price keeps tax and points") << true << 0 << 100 << "1000,7,3"
                                                         << "1,000"
                                                         << "1,000,7,3" << QString();
        // A rate of 0 means no points. The result is a 0 and no division takes place.
        QTest::newRow("no point conversion") << true << 0 << 0 << ",,"
                                             << "1050"
                                             << "1,050,52,0" << QString();
        // Inside, 1500.5 counts as 1500, which gives 75 tax and 15 points; the box itself shows
        // 1,501.
        QTest::newRow("fraction: halves to even inside, away when shown")
            << true << 0 << 100 << ",,"
            << "1500.5"
            << "1,501,75,15" << QString();
        // An empty price is accepted without a message, and Enter moves on without touching tax
        // and points.
        QTest::newRow("empty price") << true << 0 << 100 << ",9,9"
                                     << ""
                                     << ",9,9" << QString();
        // A refused price derives nothing either: tax and points keep their 9.
        QTest::newRow("letters refused")
            << true << 0 << 100 << ",9,9"
            << "12a"
            << "12a,9,9"
            << "金額が正しくありません。\r\n-99999999～999999999以内で入力してください。";
    }
    void priceEnter() {
        QFETCH(bool, taxAuto);
        QFETCH(int, mode);
        QFETCH(int, perPoint);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(QString, message);
        ScriptedMessages msgs;
        TestFolder folder;
        // Must come before the editor is opened, so that it starts with this row's settings. The
        // values are bound in the order of the question marks: rounding mode, amount per point,
        // tax switch.
        gcnDB->exec(
            "UPDATE TblSystem SET System_Tax = 5, System_NebikiKeta = 1, System_NebikiSyori = ?, "
            "System_PointKansan = ?, System_GTaxK = ?",
            {mode, perPoint, taxAuto});
        frmGizyutu* s = openOnTab1();
        // Splitting keeps empty parts, so ",," gives three empty texts. A "before" value needs
        // exactly two commas, or the indexes below run past the list.
        const QStringList was = before.split(',');
        box(s, "txtKingaku", 3)->setText(was[0]);
        box(s, "txtTax", 3)->setText(was[1]);
        box(s, "txtPoint", 3)->setText(was[2]);
        type(box(s, "txtKingaku", 3), typed);
        QTest::keyClick(box(s, "txtKingaku", 3), Qt::Key_Return);
        if (message.isEmpty()) {
            QVERIFY(msgs.shown.isEmpty());
            QCOMPARE(focused(), QStringLiteral("txtTax_3"));
        } else {
            QCOMPARE(msgs.texts(), QStringList{message});
            QCOMPARE(msgs.shown[0].title, QStringLiteral("入力値エラー"));
            QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbCritical));
            QCOMPARE(focused(), QStringLiteral("txtKingaku_3"));
            // A refusal leaves the focus in the price box. Moving it by hand makes the box go
            // through leaving, as it already has in the accepted case.
            box(s, "txtName", 3)->setFocus();
        }
        const QString shown = box(s, "txtKingaku", 3)->text() + ',' + box(s, "txtTax", 3)->text() +
                              ',' + box(s, "txtPoint", 3)->text();
        QCOMPARE(shown, after);
        // The buffer holds what the boxes show.
        QCOMPARE(s->model().row(3).Kingaku, box(s, "txtKingaku", 3)->text());
        QCOMPARE(s->model().row(3).Tax, box(s, "txtTax", 3)->text());
    }

    // Enter checks a field and holds the focus on a failure; leaving formats a valid text and lets
    // a failing one stand without a message.
    void otherFieldsCheckOnEnterAndFormatOnLeaving() {
        ScriptedMessages msgs;
        TestFolder folder;
        frmGizyutu* s = openOnTab1();
        // 26 full-width characters are 52 units against a limit of 50.
        type(box(s, "txtName", 1), QString(26, QChar(0x3042)));
        QTest::keyClick(box(s, "txtName", 1), Qt::Key_Return);
        QCOMPARE(
            msgs.texts(),
            QStringList{"入力文字が長すぎます。\r\n50文字以内（半角換算）で入力してください。"});
        QCOMPARE(msgs.shown[0].title, QStringLiteral("文字数エラー"));
        QCOMPARE(focused(), QStringLiteral("txtName_1"));
        type(box(s, "txtPoint", 1), "1000000");
        QTest::keyClick(box(s, "txtPoint", 1), Qt::Key_Return);
        QCOMPARE(msgs.shown.last().text,
                 QStringLiteral(
                     "ポイントが正しくありません。\r\n-99999～999999以内で入力してください。"));
        box(s, "txtSatei", 1)->setFocus();  // leaving does not check and keeps a failing text
        QCOMPARE(box(s, "txtPoint", 1)->text(), QStringLiteral("1000000"));
        // The half goes to the even neighbour, so 1234.5 is shown as 1,234 and not 1,235.
        type(box(s, "txtSatei", 1), "1234.5");
        QTest::keyClick(box(s, "txtSatei", 1), Qt::Key_Return);
        QCOMPARE(focused(), QStringLiteral("txtName_2"));
        QCOMPARE(box(s, "txtSatei", 1)->text(), QStringLiteral("1,234"));
        // Still the two refusals from above: neither leaving the bad points nor the accepted
        // assessment added a message.
        QCOMPARE(msgs.shown.size(), 2);
    }

    // Follows one window through all ways of moving. The steps build on each other, as each starts
    // from the bar position and focus the previous one left behind.
    void arrowsTabAndEnterMoveThroughTheWindow() {
        ScriptedMessages msgs;
        TestFolder folder;
        frmGizyutu* s = openOnTab1();
        box(s, "txtTax", 1)->setFocus();
        QTest::keyClick(box(s, "txtTax", 1), Qt::Key_Up);  // top of the buffer: stays
        QCOMPARE(focused(), QStringLiteral("txtTax_1"));
        // 10 is the lowest position of the bar, with row 1 at the top, so there is nothing to
        // scroll back to.
        QCOMPARE(bar(s)->value(), 10);
        QTest::keyClick(box(s, "txtTax", 1), Qt::Key_Down);
        QCOMPARE(focused(), QStringLiteral("txtTax_2"));
        QTest::keyClick(box(s, "txtTax", 2), Qt::Key_Left);  // empty: caret at the start
        QCOMPARE(focused(), QStringLiteral("txtKingaku_2"));
        // Two steps in one: Left goes from the price to the name, and from the name, the first
        // field of the row, round to the assessment, the last one.
        QTest::keyClick(box(s, "txtKingaku", 2), Qt::Key_Left);
        QTest::keyClick(box(s, "txtName", 2), Qt::Key_Left);  // the ring wraps
        QCOMPARE(focused(), QStringLiteral("txtSatei_2"));
        QTest::keyClick(box(s, "txtSatei", 2), Qt::Key_Right);
        QCOMPARE(focused(), QStringLiteral("txtName_2"));
        box(s, "txtName", 2)->setText("abc");
        box(s, "txtName", 2)->setCursorPosition(1);
        QTest::keyClick(box(s, "txtName", 2), Qt::Key_Left);  // inside the text: the caret moves
        QCOMPARE(focused(), QStringLiteral("txtName_2"));
        QCOMPARE(box(s, "txtName", 2)->cursorPosition(), 0);

        // Enter past the assessment points of display row 10 scrolls one row.
        box(s, "txtSatei", 10)->setFocus();
        // Display row 10 has no row below it in the window. The bar moves instead, and the focus
        // lands on the name in the same display row, which now belongs to buffer row 11.
        QTest::keyClick(box(s, "txtSatei", 10), Qt::Key_Return);
        QCOMPARE(bar(s)->value(), 11);
        QCOMPARE(focused(), QStringLiteral("txtName_10"));
        QCOMPARE(controlText(s, "lblID", 10), QStringLiteral("11"));
        QCOMPARE(box(s, "txtName", 1)->text(), QStringLiteral("abc"));  // display row 1 shows row 2
        QCOMPARE(s->model().row(2).Name, QStringLiteral("abc"));
        // Inside the window Up moves the focus by one display row and leaves the bar alone.
        QTest::keyClick(box(s, "txtName", 10), Qt::Key_Up);
        QCOMPARE(focused(), QStringLiteral("txtName_9"));
        box(s, "txtName", 1)->setFocus();
        // The bar stands at 11, so buffer row 1 is hidden above the window and Up can scroll back
        // to it.
        QTest::keyClick(box(s, "txtName", 1), Qt::Key_Up);  // scrolls back, the focus stays
        QCOMPARE(bar(s)->value(), 10);
        QCOMPARE(box(s, "txtName", 2)->text(), QStringLiteral("abc"));

        // One wheel notch towards the user shows the next row.
        QWheelEvent wheel(QPointF(5, 5), QPointF(s->mapToGlobal(QPoint(300, 300))), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent to an entry field and not to the bar, because the wheel has to scroll the list
        // wherever the pointer is over the rows.
        QApplication::sendEvent(box(s, "txtTax", 5), &wheel);
        QCOMPARE(bar(s)->value(), 11);
        bar(s)->setValue(10);

        // Tab past the last box runs on to the next row's name; at the end it stays.
        box(s, "txtSatei", 10)->setFocus();
        QTest::keyClick(box(s, "txtSatei", 10), Qt::Key_Tab);
        QCOMPARE(bar(s)->value(), 11);
        QCOMPARE(focused(), QStringLiteral("txtName_10"));
        // 99 is the end of the buffer. Tab has no further row here, so the focus returns to the
        // name of the same row.
        bar(s)->setValue(99);
        box(s, "txtSatei", 10)->setFocus();
        QTest::keyClick(box(s, "txtSatei", 10), Qt::Key_Tab);
        QCOMPARE(bar(s)->value(), 99);
        QCOMPARE(focused(), QStringLiteral("txtName_10"));
        // The mirror image of Up at the top: on the last row Down changes nothing.
        QTest::keyClick(box(s, "txtName", 10), Qt::Key_Down);
        QCOMPARE(focused(), QStringLiteral("txtName_10"));
        QCOMPARE(controlText(s, "lblID", 1), QStringLiteral("90"));
        QVERIFY(msgs.shown.isEmpty());
    }

    // An item may be cleared only while no sales or reservation line refers to it. Clearing
    // empties the row in the buffer; the stored item goes with the next save.
    void clearRefusesItemsInUse() {
        ScriptedMessages msgs;
        TestFolder folder;
        addItem({.sid = 1, .name = "カット", .price = 3000, .sort = 1});
        addItem({.sid = 2, .name = "シャンプー", .price = 1000, .sort = 2});
        addItem({.sid = 3, .name = "ブロー", .price = 2000, .sort = 3});
        // Ties item 1 to a line that the editor reports as sales data.
        gcnDB->exec("INSERT INTO TblUriageTeiseiMeisai (TMeisai_TenpoCD, TMeisai_ID, "
                    "TMeisai_Renban, TMeisai_DID, "
                    "TMeisai_TID, TMeisai_SID) VALUES (7, 1, 1, 1, 1, 1)");
        // Ties item 2 to a reservation line, which has a refusal text of its own.
        gcnDB->exec("INSERT INTO TblYoyakuMeisai (YMeisai_ID, YMeisai_Renban, YMeisai_DID, "
                    "YMeisai_TID, YMeisai_SID) "
                    "VALUES (1, 1, 1, 1, 2)");
        frmGizyutu* s = openOnTab1();
        // Answers are queued before the click, because the question is asked and answered while
        // the click is being handled.
        msgs.answer(vbYes);
        click(s, "cmdClear", 1);
        msgs.answer(vbYes);
        click(s, "cmdClear", 2);
        msgs.answer(vbNo);
        click(s, "cmdClear", 3);
        // The order shows that the question comes first and the check for use second. The fifth
        // text stands alone, since after No nothing is checked.
        QCOMPARE(msgs.texts(), (QStringList{"分類１メニューを削除します。よろしいですか？",
                                            "売上データが存在するため削除できません。",
                                            "分類１メニューを削除します。よろしいですか？",
                                            "予約データが存在するため削除できません。",
                                            "分類１メニューを削除します。よろしいですか？"}));
        QCOMPARE(msgs.shown[0].title, QStringLiteral("削除確認"));
        QCOMPARE(msgs.shown[0].style, int(vbYesNo | vbQuestion));
        QCOMPARE(msgs.shown[1].title, QStringLiteral("削除不可"));
        QCOMPARE(msgs.shown[1].style, int(vbOKOnly));
        // Neither the two refusals nor the No may have emptied a row.
        QCOMPARE(box(s, "txtName", 1)->text(), QStringLiteral("カット"));
        QCOMPARE(box(s, "txtName", 2)->text(), QStringLiteral("シャンプー"));
        QCOMPARE(box(s, "txtName", 3)->text(), QStringLiteral("ブロー"));
        msgs.answer(vbYes);
        click(s, "cmdClear", 3);
        QCOMPARE(box(s, "txtKingaku", 3)->text(), QString());
        QCOMPARE(s->model().row(3).SID, qint16(3));  // deleted by the next save
        // Still stored at this point; the tab change below is what deletes it.
        QCOMPARE(stock(3), QStringLiteral("ブロー"));
        click(s, "lblTyuu", 2);
        QCOMPARE(stock(3), QString());
        QCOMPARE(stock(1), QStringLiteral("カット"));
    }

    // Swapping exchanges the places of two rows, while each item keeps its number, so other tables
    // that refer to it stay right.
    void swapPicksTwoRowsAndKeepsNumbers() {
        ScriptedMessages msgs;
        TestFolder folder;
        // The sort value is the buffer row an item is loaded into, so these two stand in rows 7
        // and 12 and cannot be seen together while the bar is at 10.
        addItem({.sid = 1, .name = "seven", .price = 700, .sort = 7});
        addItem({.sid = 2, .name = "twelve", .price = 1200, .sort = 12});
        frmGizyutu* s = openOnTab1();
        // Row 3 is picked first so that there is an oldest pick to drop when a third one comes in.
        click(s, "lblID", 3);
        click(s, "lblID", 7);
        bar(s)->setValue(12);   // rows 3 to 12
        click(s, "lblID", 10);  // row 12: the oldest pick (3) drops
        QVERIFY(ctl<QLabel>(s, "lblBack", 5)
                    ->autoFillBackground());  // row 7, scrolled to display row 5
        // Display row 1 now holds row 3, whose mark went with the dropped pick.
        QVERIFY(!ctl<QLabel>(s, "lblBack", 1)->autoFillBackground());
        QVERIFY(ctl(s, "cmdF1")->isEnabled());
        QTest::keyClick(s, Qt::Key_F1);
        // Display rows 5 and 10 are buffer rows 7 and 12, now with their contents exchanged.
        QCOMPARE(box(s, "txtName", 5)->text(), QStringLiteral("twelve"));
        QCOMPARE(box(s, "txtName", 10)->text(), QStringLiteral("seven"));
        // The swap uses up both picks, so F1 needs two new ones.
        QVERIFY(!ctl(s, "cmdF1")->isEnabled());
        click(s, "lblID", 5);
        click(s, "lblID", 5);  // picking again unpicks
        QVERIFY(!ctl<QLabel>(s, "lblBack", 5)->autoFillBackground());
        // Changing the tab writes the new order.
        click(s, "lblTyuu", 2);
        const Recordset rs =
            gcnDB->query("SELECT SBunrui_SID, SBunrui_Sort FROM TblSyoBunrui ORDER BY SBunrui_SID");
        // Sorted by number, row 0 is item 1, formerly in place 7 and now in 12; item 2 went the
        // other way.
        QCOMPARE(rs.value(0, "SBunrui_Sort").toInt(), 12);
        QCOMPARE(rs.value(1, "SBunrui_Sort").toInt(), 7);
    }

    // F4 derives the tax again for the whole tab, after a question, and is available only while
    // the automatic tax is on.
    void recomputeTaxOfTheTab() {
        ScriptedMessages msgs;
        TestFolder folder;
        gcnDB->exec(
            "UPDATE TblSystem SET System_Tax = 8, System_NebikiKeta = 1, System_NebikiSyori = 0, "
            "System_GTaxK = -1");
        // The stored tax of 999 does not match the price: 8 % of 30000 is 2400, so a recalculation
        // is easy to tell from an untouched row.
        addItem({.sid = 1, .name = "カット", .price = 30000, .tax = 999, .sort = 1});
        // Row 50 lies outside the window, which shows that F4 works on the buffer and not just on
        // the ten visible rows.
        addItem({.sid = 2, .name = "ブロー", .price = 0, .tax = 5, .sort = 50});
        frmGizyutu* s = openOnTab1();
        // A row with a name and a tax but no price, to set an empty price apart from the price of
        // 0 in row 50.
        box(s, "txtName", 2)->setText("名前だけ");
        box(s, "txtTax", 2)->setText("12");
        msgs.answer(vbNo);
        QTest::keyClick(s, Qt::Key_F4);
        // After No the wrong tax must still be there.
        QCOMPARE(box(s, "txtTax", 1)->text(), QStringLiteral("999"));
        msgs.answer(vbYes);
        QTest::keyClick(s, Qt::Key_F4);
        QCOMPARE(msgs.shown[1].text,
                 QStringLiteral("現在表示されている分類の消費税額を\r現在の設定されている税率で一括"
                                "再計算します。\rよろしいですか？"));
        QCOMPARE(msgs.shown[1].title, QStringLiteral("消費税再計算"));
        QCOMPARE(box(s, "txtTax", 1)->text(), QStringLiteral("2,400"));
        // No price gives no tax, so the typed 12 is emptied, whereas a price of 0 gives a tax of
        // 0.
        QCOMPARE(box(s, "txtTax", 2)->text(), QString());
        QCOMPARE(s->model().row(50).Tax, QStringLiteral("0"));
        // 行わない makes F4 inactive; closing stores the switch.
        click(s, "lblGtaxK", 2);
        QVERIFY(!ctl(s, "cmdF4")->isEnabled());
        // Row 2 has to be empty again. Left with its name, it would be saved as a second new item
        // and compete for the number checked below.
        box(s, "txtName", 2)->clear();
        box(s, "txtTax", 2)->clear();
        box(s, "txtName", 3)->setText("新メニュー");
        // Every write of the closing save failing in turn leaves everything as it was.
        QVERIFY(sweepScreenSave(
                    s, [&] { QTest::keyClick(s, Qt::Key_Escape); }, msgs) > 3);
        QVERIFY(s->isUnloaded());
        // The new item takes the lowest free number, whatever the failed attempts did.
        QCOMPARE(gcnDB
                     ->scalar("SELECT SBunrui_SID FROM TblSyoBunrui WHERE SBunrui_Name = "
                              "'新メニュー'")
                     .toInt(),
                 3);
        QCOMPARE(gcnDB->scalar("SELECT System_GTaxK FROM TblSystem").toBool(), false);
        QCOMPARE(
            gcnDB->scalar("SELECT SBunrui_Tax FROM TblSyoBunrui WHERE SBunrui_SID = 1").toInt(),
            2400);
        // A second editor reads the switch from the database, so it shows what was really stored
        // and not what the first one had in memory.
        frmGizyutu* again = openOnTab1();
        QVERIFY(ctl<LabelButton>(again, "lblGtaxK", 2)->isChosen());
        QVERIFY(!ctl(again, "cmdF4")->isEnabled());
    }

    // A save that fails its check changes nothing, keeps the tab and brings the failing row into
    // the window with the focus on the field at fault.
    void refusedSaveKeepsTheTabAndShowsTheRow() {
        ScriptedMessages msgs;
        TestFolder folder;
        frmGizyutu* s = openOnTab1();
        // Written straight into the buffer, since row 15 has no box while the bar is at 10. A
        // price without a name makes the row invalid.
        s->model().setText(15, ItemTabModel::FKingaku, "100");
        // A valid row ahead of the failing one: it must not be stored either, which the count of 0
        // below confirms.
        s->model().setText(1, ItemTabModel::FName, "ok");
        click(s, "lblTyuu", 2);
        QCOMPARE(msgs.texts(), QStringList{"分類１名は必須です。"});
        // At 15 the window shows rows 6 to 15, so the failing row is display row 10.
        QCOMPARE(bar(s)->value(), 15);
        QCOMPARE(focused(), QStringLiteral("txtName_10"));
        QCOMPARE(s->model().currentTab(), 1);
        QVERIFY(ctl<LabelButton>(s, "lblTyuu", 1)->isChosen());
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblSyoBunrui").toInt(), 0);
        // Closing refuses too, with the row in the window again.
        s->model().setText(15, ItemTabModel::FKingaku, QString());
        // Row 4 is above the present window, so the editor has to scroll back to show it.
        s->model().setText(4, ItemTabModel::FPoint, "x");
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(!s->isUnloaded());
        QCOMPARE(bar(s)->value(), 10);
        // This time the field at fault is the points and not the name, and with the bar at 10
        // display row 4 is row 4.
        QCOMPARE(focused(), QStringLiteral("txtPoint_4"));
        pressCloseBox(s);  // the close box never closes
        QVERIFY(!s->isUnloaded());
        box(s, "txtPoint", 4)->clear();
        click(s, "cmdESC");
        QVERIFY(s->isUnloaded());
        // The item held back by both refusals is stored by the close that passes.
        QCOMPARE(stock(1), QStringLiteral("ok"));
    }

    // F3 asks, saves, and opens the export only if the save went through completely. The same
    // editor is used for all rounds, so each one starts from the state the last one left.
    void csvOutputSavesThenOpensTheExport() {
        ScriptedMessages msgs;
        TestFolder folder;
        ExportStandIn exportScreen;
        // Starts with the switch off, so that storing it as on can be seen.
        gcnDB->exec("UPDATE TblSystem SET System_GTaxK = 0");
        addItem({.sid = 1, .name = "used", .price = 100, .sort = 1});
        // The reservation keeps item 1 from being deleted later in the test.
        gcnDB->exec("INSERT INTO TblYoyakuMeisai (YMeisai_ID, YMeisai_Renban, YMeisai_DID, "
                    "YMeisai_TID, YMeisai_SID) "
                    "VALUES (1, 1, 1, 1, 1)");
        frmGizyutu* s = openEditor();
        click(s, "lblGtaxK", 1);
        msgs.answer(vbYes);
        QTest::keyClick(s, Qt::Key_F3);  // no tab yet: the switch is stored, the export opens
        QCOMPARE(exportScreen.opened, QStringList{"2"});
        QCOMPARE(gcnDB->scalar("SELECT System_GTaxK FROM TblSystem").toBool(), true);
        QCOMPARE(msgs.shown[0].text,
                 QStringLiteral("登録後、ＣＳＶ出力を行います。\r\n登録します。よろしいですか？"));
        QCOMPARE(msgs.shown[0].title, QString("Lumisalo"));

        click(s, "lblTyuu", 1);
        type(box(s, "txtName", 4), "新");
        msgs.answer(vbNo);
        QTest::keyClick(s, Qt::Key_F3);
        // After No nothing is written: the new name in row 4 is still only in the editor.
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblSyoBunrui").toInt(), 1);
        // A kept row ends F3 after the save and the reload.
        box(s, "txtName", 1)->clear();
        // All five fields must be empty for the row to count as one to delete.
        box(s, "txtKingaku", 1)->clear();
        box(s, "txtTax", 1)->clear();
        box(s, "txtPoint", 1)->clear();
        box(s, "txtSatei", 1)->clear();
        click(s, "lblGtaxK", 2);
        msgs.answer(vbYes);
        QTest::keyClick(s, Qt::Key_F3);
        QCOMPARE(msgs.shown.last().title, QStringLiteral("削除不可"));
        // The count is still 1 from the first round, so the export was not opened.
        QCOMPARE(exportScreen.opened.size(), 1);
        // The tax switch was turned off above but is not stored when F3 ends early, so the old
        // value stands.
        QCOMPARE(gcnDB->scalar("SELECT System_GTaxK FROM TblSystem").toBool(), true);
        QCOMPARE(box(s, "txtName", 1)->text(), QStringLiteral("used"));  // shown as stored
        // The new item was saved despite the kept row and got number 2, as 1 is in use. Having the
        // number back in the buffer is what lets the next save update it.
        QCOMPARE(s->model().row(4).SID, qint16(2));
        // Again without a change: the new item is written back under its number, not added twice.
        msgs.answer(vbYes);
        QTest::keyClick(s, Qt::Key_F3);
        QCOMPARE(exportScreen.opened.size(), 2);
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblSyoBunrui").toInt(), 2);
        // The editor still held the switch as off, and this complete run stores it.
        QCOMPARE(gcnDB->scalar("SELECT System_GTaxK FROM TblSystem").toBool(), false);
        setModalHandler(nullptr);
    }

    // Goes through the real menu, from the button to the screen and back.
    void theMenuOpensTheEditorAndComesBack() {
        ScriptedMessages msgs;
        TestFolder folder;
        // Screens are found by name, so they have to be registered before the menu button is
        // pressed.
        registerAllScreens();
        frmMain menu;
        menu.showModeless();
        menu.mprcShowMenu(3);
        menu.cmdClick(4);
        Screen* s = findScreen("frmGizyutu");
        // Stops here if the screen was not opened, before the pointer is used for the key press.
        QVERIFY(s);
        QVERIFY(!menu.isVisible());
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(menu.isVisible());
        // The menu stays on the same page after coming back, so button 3 can be pressed without
        // calling mprcShowMenu() again.
        menu.cmdClick(3);
        QVERIFY(findScreen("frmBunrui"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file is included because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(GizyutuTest)
#include "tst_frmGizyutu.moc"
