// The product editor driven as a person would: the stock box, the row clear and
// swap with stock and supplier, saving the typed stock, F3 and the menu.
#include "app/frmMain.h"
#include "app/screens.h"
#include "common/screenregistry.h"
#include "catalogue/classtabs.h"
#include "catalogue/frmSyouhin.h"
#include "common/basTidewell.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "support/builders.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

namespace {
// Adds up the movements of one product without taking off its sales, so it differs from the stock
// on screen: with 10 moved in and 3 sold the box shows 7 while this gives 10. SUM over no rows is
// NULL, not 0.
qint64 openingCount(int sid) {
    return gcnDB->scalar("SELECT SUM(Move_Count) FROM TblMove WHERE Move_SID = ?", {sid})
        .toLongLong();
}

QLineEdit* box(QWidget* s, const char* name, int i) { return ctl<QLineEdit>(s, name, i); }
// The bar's value is the row shown in the last of the ten boxes, so box i shows row value + i -
// 10. At 15, box 10 holds row 15 and box 1 holds row 6.
QScrollBar* bar(QWidget* s) { return ctl<QScrollBar>(s, "vsbBar"); }

// Products, sales and settings have to be in the database before this call, since the click on the
// first label loads the tab. A window that fails to become active gives just a warning, but the
// focus checks rely on it.
frmSyouhin* openOnTab1() {
    auto* s = new frmSyouhin;
    s->showModeless();
    if (!QTest::qWaitForWindowActive(s)) qWarning("editor not active");
    click(s, "lblTyuu", 1);
    return s;
}
}  // namespace

// The stock shown is the sum of a product's movements less its sales, and a typed stock is saved
// as a movement that makes up the difference. The tests follow that number through keys, swap,
// clear, save and reload, together with the supplier that travels with the row.
class SyouhinTest : public QObject {
    Q_OBJECT
private slots:
    void screenTextsAndStockShown() {
        ScriptedMessages msgs;
        TestFolder folder;
        gcnDB->exec(
            "INSERT INTO tblSiiresaki (Siiresaki_ID, Siiresaki_Name) VALUES (8, '山田商事')");
        addProduct(
            {.sid = 1, .name = "シャンプーA", .price = 1000, .tax = 100, .siiresaki = 8, .sort = 1},
            10);
        // Selling 3 of the 10 moved in gives the 7 expected in the stock box.
        addSaleLine({.did = 2, .sid = 1, .quantity = 3});
        frmSyouhin* s = openOnTab1();
        QCOMPARE(s->windowTitle(), QStringLiteral("分類２登録"));
        QCOMPARE(controlText(s, "lblTitle"), QStringLiteral("分類２登録"));
        QCOMPARE(controlText(s, "lblName"), QStringLiteral("分　類　２　名"));
        QCOMPARE(controlText(s, "lblTyuu", 1), QStringLiteral("シャンプー"));
        QCOMPARE(box(s, "txtZaiko", 1)->text(), QStringLiteral("7"));
        // A row without a product shows a blank stock, not 0.
        QCOMPARE(box(s, "txtZaiko", 2)->text(), QString());
        QCOMPARE(controlText(s, "lblSiiresaki", 1), QStringLiteral("山田商事"));
        QVERIFY(!ctl(s, "lblSiiresaki", 1)->isVisible());  // carried, never shown
        for (int i = 1; i <= 10; ++i)
            QVERIFY(box(s, "txtZaiko", i)->isVisible() && box(s, "txtZaiko", i)->isEnabled());
        QVERIFY(msgs.shown.isEmpty());
    }

    void stockBoxKeys() {
        ScriptedMessages msgs;
        TestFolder folder;
        frmSyouhin* s = openOnTab1();
        // Enter formats the stock, writes the formatted text to the model and goes on to the name
        // in the next row, as stock is the last box of a row.
        type(box(s, "txtZaiko", 3), "1234");
        QTest::keyClick(box(s, "txtZaiko", 3), Qt::Key_Return);
        QCOMPARE(focused(), QStringLiteral("txtName_4"));
        QCOMPARE(box(s, "txtZaiko", 3)->text(), QStringLiteral("1,234"));
        QCOMPARE(s->products().product(3).Zaiko, QStringLiteral("1,234"));

        // One above the upper limit of 999999: Enter reports it and keeps the focus in the box.
        type(box(s, "txtZaiko", 4), "1000000");
        QTest::keyClick(box(s, "txtZaiko", 4), Qt::Key_Return);
        QCOMPARE(msgs.texts(), QStringList{"正しい値を入力してください。"});
        QCOMPARE(msgs.shown[0].title, QStringLiteral("入力値エラー"));
        QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbCritical));
        QCOMPARE(focused(), QStringLiteral("txtZaiko_4"));
        box(s, "txtName", 4)->setFocus();  // leaving neither checks nor formats a failing text
        QCOMPARE(box(s, "txtZaiko", 4)->text(), QStringLiteral("1000000"));
        type(box(s, "txtZaiko", 5), "13.5");
        box(s, "txtName", 5)->setFocus();
        QCOMPARE(box(s, "txtZaiko", 5)->text(), QStringLiteral("14"));

        // Its own neighbours left and right; the other boxes' ring leaves it out.
        box(s, "txtZaiko", 6)->setFocus();
        // The way is not symmetrical: Left from stock goes to the assessment box, but Right from
        // there skips stock and lands on the name of the same row. Box 6 is empty, so its caret is
        // at both ends and the arrow keys leave at once.
        QTest::keyClick(box(s, "txtZaiko", 6), Qt::Key_Left);
        QCOMPARE(focused(), QStringLiteral("txtSatei_6"));
        QTest::keyClick(box(s, "txtSatei", 6), Qt::Key_Right);
        QCOMPARE(focused(), QStringLiteral("txtName_6"));
        box(s, "txtZaiko", 6)->setFocus();
        QTest::keyClick(box(s, "txtZaiko", 6), Qt::Key_Right);
        QCOMPARE(focused(), QStringLiteral("txtName_6"));
        box(s, "txtZaiko", 3)->setFocus();
        // The box holds "1,234", so position 2 lies inside the text and Right has no reason to
        // leave.
        box(s, "txtZaiko", 3)->setCursorPosition(2);
        QTest::keyClick(box(s, "txtZaiko", 3), Qt::Key_Right);  // inside the text: the caret moves
        QCOMPARE(focused(), QStringLiteral("txtZaiko_3"));
        QTest::keyClick(box(s, "txtZaiko", 3), Qt::Key_Up);
        QCOMPARE(focused(), QStringLiteral("txtZaiko_2"));

        // Tab runs from the assessment box into the stock box, and past the last one onward.
        box(s, "txtSatei", 10)->setFocus();
        QTest::keyClick(box(s, "txtSatei", 10), Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("txtZaiko_10"));
        // There is no box below the tenth, so the list scrolls by one instead: the bar goes from
        // 10 to 11 and the focus lands on the name of row 11, again in box 10.
        QTest::keyClick(box(s, "txtZaiko", 10), Qt::Key_Tab);
        QCOMPARE(bar(s)->value(), 11);
        QCOMPARE(focused(), QStringLiteral("txtName_10"));
        QTest::keyClick(box(s, "txtName", 10), Qt::Key_Up);
        box(s, "txtZaiko", 10)->setFocus();
        // Down keeps to the stock column and scrolls in the same way, from 11 to 12.
        QTest::keyClick(box(s, "txtZaiko", 10), Qt::Key_Down);
        QCOMPARE(bar(s)->value(), 12);
        QCOMPARE(focused(), QStringLiteral("txtZaiko_10"));
        // At the end of the buffer Enter moves nothing.
        bar(s)->setValue(99);
        box(s, "txtZaiko", 10)->setFocus();
        QTest::keyClick(box(s, "txtZaiko", 10), Qt::Key_Return);
        QCOMPARE(focused(), QStringLiteral("txtZaiko_10"));
        QCOMPARE(bar(s)->value(), 99);
        // The single message is the one for 1000000; that text was still in row 4 while the list
        // scrolled, and scrolling did not check it.
        QCOMPARE(msgs.shown.size(), 1);
    }

    void clearSwapAndRecomputeCarryTheProductFields() {
        ScriptedMessages msgs;
        TestFolder folder;
        gcnDB->exec("UPDATE TblSystem SET System_STaxK = -1, System_Tax = 10");
        gcnDB->exec(
            "INSERT INTO tblSiiresaki (Siiresaki_ID, Siiresaki_Name) VALUES (8, '山田商事')");
        addProduct({.sid = 1, .name = "sold", .price = 1000, .tax = 100, .siiresaki = 8, .sort = 1},
                   10);
        addProduct(
            {.sid = 2, .name = "unused", .price = 1000, .tax = 100, .siiresaki = 8, .sort = 2}, 5);
        // Product 1 is left with 10 - 4 = 6 and cannot be deleted because of this sale line;
        // product 2 has none and can.
        addSaleLine({.did = 2, .sid = 1, .quantity = 4});
        frmSyouhin* s = openOnTab1();
        // One answer is queued for the question; the refusal that follows merely informs.
        msgs.answer(vbYes);
        click(s, "cmdClear", 1);
        QCOMPARE(msgs.texts(), (QStringList{"分類２情報を削除します。よろしいですか？",
                                            "売上データが存在するため削除できません。"}));
        QCOMPARE(box(s, "txtZaiko", 1)->text(), QStringLiteral("6"));
        QCOMPARE(controlText(s, "lblSiiresaki", 1), QStringLiteral("山田商事"));

        // Clicking two row labels marks them, and F1 swaps the marked rows. Product 2 with its 5
        // is now in row 1 and product 1 with its 6 in row 2.
        click(s, "lblID", 1);
        click(s, "lblID", 2);
        QTest::keyClick(s, Qt::Key_F1);
        QCOMPARE(box(s, "txtZaiko", 1)->text(), QStringLiteral("5"));
        QCOMPARE(box(s, "txtZaiko", 2)->text(), QStringLiteral("6"));
        // The stock as loaded must move along with the text box, because the save compares the
        // two. Left behind, it would make an untouched product look changed.
        QCOMPARE(s->products().product(2).ZaikoMoto, 6);

        msgs.answer(vbYes);
        box(s, "txtZaiko", 2)->setText("99");
        QTest::keyClick(s, Qt::Key_F4);  // the stock stays
        // 10% of 1000 gives 100 again.
        QCOMPARE(box(s, "txtTax", 1)->text(), QStringLiteral("100"));
        QCOMPARE(box(s, "txtZaiko", 2)->text(), QStringLiteral("99"));
        // Back to the loaded value, so that the save finds no difference for product 1; the check
        // for an opening count of 10 at the end depends on it.
        box(s, "txtZaiko", 2)->setText("6");

        // Row 1 now holds the unsold product 2, so this time the clear goes through.
        msgs.answer(vbYes);
        click(s, "cmdClear", 1);
        for (const char* name :
             {"txtName", "txtKingaku", "txtTax", "txtPoint", "txtSatei", "txtZaiko"})
            QCOMPARE(box(s, name, 1)->text(), QString());
        QCOMPARE(controlText(s, "lblSiiresaki", 1), QString());
        QCOMPARE(s->products().product(1).Siiresaki, 0);
        QCOMPARE(s->products().product(1).ZaikoMoto, 0);
        // The cleared row keeps its product number; without it the save could not tell which
        // product to delete.
        QCOMPARE(s->model().row(1).SID, qint16(2));
        // The next save deletes the product and its movements; the swapped one only moves.
        // Every write of it failing in turn leaves the tab as typed and the data as it was.
        QVERIFY(sweepScreenSave(
                    s,
                    [&] {
                        // The sweep runs this action repeatedly. Once a save has succeeded tab 2
                        // is current, and the guard keeps a further run from clicking again.
                        if (s->model().currentTab() == 1) click(s, "lblTyuu", 2);
                    },
                    msgs) > 3);
        QCOMPARE(s->model().currentTab(), 2);
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblSyoBunrui WHERE SBunrui_SID = 2").toInt(),
                 0);
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblMove WHERE Move_SID = 2").toInt(), 0);
        // Product 1 was saved with its new place, row 2, while its movements stayed as they were.
        QCOMPARE(
            gcnDB->scalar("SELECT SBunrui_Sort FROM TblSyoBunrui WHERE SBunrui_SID = 1").toInt(),
            2);
        QCOMPARE(openingCount(1), qint64(10));
    }

    // A cleared row that is typed in again must start from nothing: the old stock of 7 may not
    // count towards the new 5. The sweep saves by way of Escape, so the window has to stay open
    // until a save succeeds.
    void clearedAndRetypedShowsTheTypedStock() {
        ScriptedMessages msgs;
        TestFolder folder;
        addProduct({.sid = 1, .name = "a", .price = 1000, .tax = 100, .sort = 1}, 7);
        frmSyouhin* s = openOnTab1();
        msgs.answer(vbYes);
        click(s, "cmdClear", 1);
        type(box(s, "txtName", 1), "a2");
        type(box(s, "txtZaiko", 1), "5");
        type(box(s, "txtName", 2), "b");
        type(box(s, "txtZaiko", 2), "3");
        QVERIFY(sweepScreenSave(
                    s, [&] { QTest::keyClick(s, Qt::Key_Escape); }, msgs) > 3);
        QVERIFY(s->isUnloaded());
        // A second editor shows what was stored and not what the first one still held in memory.
        frmSyouhin* again = openOnTab1();
        QCOMPARE(box(again, "txtName", 1)->text(), QStringLiteral("a2"));
        QCOMPARE(box(again, "txtZaiko", 1)->text(), QStringLiteral("5"));
        QCOMPARE(box(again, "txtName", 2)->text(), QStringLiteral("b"));
        QCOMPARE(box(again, "txtZaiko", 2)->text(), QStringLiteral("3"));
        // Two products with stock need at least one movement each, so two in all means the old
        // movement of 7 is gone and was not merely offset by -2.
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblMove").toInt(), 2);
    }

    void refusedStockFocusesItsBox() {
        ScriptedMessages msgs;
        TestFolder folder;
        frmSyouhin* s = openOnTab1();
        // Written straight to the model, past the checks of the box, and into a row that is not on
        // screen. The row has no name either, yet the stock is what gets reported.
        s->model().setText(15, ProductTabModel::FZaiko, "x");
        click(s, "lblTyuu", 2);
        QCOMPARE(msgs.texts(),
                 QStringList{"在庫が正しくありません。\r\n-99999～999999以内で入力してください。"});
        // The refused save scrolls until row 15 is in the last box and puts the focus there, and
        // the tab change does not take place.
        QCOMPARE(bar(s)->value(), 15);
        QCOMPARE(focused(), QStringLiteral("txtZaiko_10"));
        QCOMPARE(s->model().currentTab(), 1);
        // On closing a too-long name is worded without the item word.
        s->model().setText(15, ProductTabModel::FZaiko, "");
        s->model().setText(2, ItemTabModel::FName, QString(51, 'a'));
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(!s->isUnloaded());
        QCOMPARE(
            msgs.shown.last().text,
            QStringLiteral("入力文字が長すぎます。\r\n50文字以内（半角換算）で入力してください。"));
        // With the bar at 15 the boxes show rows 6 to 15, so the focus on box 2 for row 2 means
        // the list has scrolled back to 10.
        QCOMPARE(focused(), QStringLiteral("txtName_2"));
    }

    void csvOutputSavesTheStockOnceAndStoresTheSwitch() {
        ScriptedMessages msgs;
        TestFolder folder;
        ExportStandIn exportScreen;
        addProduct({.sid = 1, .name = "a", .price = 1000, .tax = 100, .sort = 1}, 10);
        addSaleLine({.did = 2, .sid = 1, .quantity = 3});
        frmSyouhin* s = openOnTab1();
        click(s, "lblStaxK", 1);
        // The box shows 10 - 3 = 7 at first, so typing 12 has to add a movement of 5 and bring the
        // sum of movements to 15.
        type(box(s, "txtZaiko", 1), "12");
        type(box(s, "txtName", 2), "新商品");
        msgs.answer(vbYes);
        QTest::keyClick(s, Qt::Key_F3);
        QCOMPARE(exportScreen.opened, QStringList{"3"});
        QCOMPARE(gcnDB->scalar("SELECT System_STaxK FROM TblSystem").toBool(), true);
        QCOMPARE(gcnDB->scalar("SELECT System_GTaxK FROM TblSystem").toBool(), false);
        QCOMPARE(openingCount(1), qint64(15));
        QCOMPARE(box(s, "txtZaiko", 1)->text(), QStringLiteral("12"));  // reloaded as stored
        // No stock was typed for the new product, but once it is stored and read again it shows 0
        // and no longer a blank.
        QCOMPARE(box(s, "txtZaiko", 2)->text(), QStringLiteral("0"));
        QCOMPARE(s->model().row(2).SID, qint16(2));
        // Taken between the two exports. The first save reloads the tab, so the second finds 12
        // against 12; compared with the old 7 it would add another 5 and reach 20.
        const int moves = gcnDB->scalar("SELECT COUNT(*) FROM TblMove").toInt();
        msgs.answer(vbYes);
        QTest::keyClick(s, Qt::Key_F3);
        QCOMPARE(exportScreen.opened.size(), 2);
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblMove").toInt(), moves);
        QCOMPARE(openingCount(1), qint64(15));
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblSyoBunrui").toInt(), 2);
        // Clears the handler, which would otherwise stay set after the locals of this test are
        // gone.
        setModalHandler(nullptr);
    }

    void theMenuOpensBothEditors() {
        ScriptedMessages msgs;
        TestFolder folder;
        // The screens must be registered before the menu can open them and findScreen can look
        // them up by name.
        registerAllScreens();
        frmMain menu;
        menu.showModeless();
        menu.mprcShowMenu(3);
        // In menu 3, entry 5 opens the product editor and entry 6 the discount editor. The menu
        // hides while either is open and comes back when Escape closes it.
        menu.cmdClick(5);
        Screen* s = findScreen("frmSyouhin");
        // Checked before use, because the key press below needs a real window.
        QVERIFY(s);
        QVERIFY(!menu.isVisible());
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(menu.isVisible());
        menu.cmdClick(6);
        Screen* n = findScreen("frmNebiki");
        QVERIFY(n);
        QVERIFY(!menu.isVisible());
        QTest::keyClick(n, Qt::Key_Escape);
        QVERIFY(menu.isVisible());
    }
};

QTEST_MAIN(SyouhinTest)
#include "tst_frmSyouhin.moc"
