// The postal-code items of the customer screen driven by keys: Enter looks the
// code up, one hit fills, several open the candidate list, the messages, and a
// directory that cannot be read.
#include "customers/userscreen.h"
#include "customers/zipfixture.h"

#include <QListWidget>

namespace {

// The list remains a child of the screen while hidden, so tests ask isVisible() to learn whether
// it is open.
QListWidget* candidates(QWidget* s) { return ctl<QListWidget>(s, "dblZip"); }

// A new customer with the focus in the first code box.
Opened newCustomerAtZip() {
    // Callers create their TestFolder first, and those that watch messages also create
    // ScriptedMessages first, so anything shown while the screen opens is caught too.
    Opened o = openFrom("frmMain");
    press(Qt::Key_F6);
    box(o.screen, "txtZip1")->setFocus(Qt::TabFocusReason);
    return o;
}

// Types both parts, leaving the first box by Right at its end, and presses Enter
// in the second.
void typeCode(QWidget* s, const QString& zip1, const QString& zip2) {
    type(box(s, "txtZip1"), zip1);
    // Right leaves the box only from the end of the text, so the caret is put there without
    // selecting anything.
    box(s, "txtZip1")->end(false);
    press(Qt::Key_Right);
    // A failed QCOMPARE returns from this helper only, and the calling test runs on, so the first
    // failure reported is the one to read.
    QCOMPARE(focused(), QStringLiteral("txtZip2"));
    if (zip2.isEmpty())
        press(Qt::Key_Delete);  // the box selects its text when entered
    else
        type(box(s, "txtZip2"), zip2);
    press(Qt::Key_Return);
}

// Joins all four boxes into one string, so a single comparison also shows what was left empty:
// "10- 入力中の住所/" means no second part and no second address line.
QString address(QWidget* s) {
    return box(s, "txtZip1")->text() + "-" + box(s, "txtZip2")->text() + " " +
           box(s, "txtAddress1")->text() + "/" + box(s, "txtAddress2")->text();
}

}  // namespace

// Each test builds its own folder and screen and drives it through key presses, then checks the
// focus, the box texts and the messages. The only state kept between init and cleanup is the
// previous modal handler.
class ZipEntryTest : public QObject {
    Q_OBJECT
    std::function<void(Screen*)> m_modal;

private slots:
    void init() {
        // A modal screen would wait for input that no test gives, so it is left at once. The
        // handler in place before is kept for cleanup to put back.
        m_modal = setModalHandler([](Screen* s) { s->leave(); });
    }
    void cleanup() { setModalHandler(m_modal); }

    void oneHitFillsAndMovesOn() {
        TestFolder folder;
        makeTestZipDirectory();
        ScriptedMessages msgs;
        Opened o = newCustomerAtZip();
        // An old second line must not survive the fill: the expected address below ends right
        // after the slash.
        box(o.screen, "txtAddress2")->setText("前の住所");
        type(box(o.screen, "txtZip1"), "100");
        press(Qt::Key_Return);  // three digits: on to the second part, nothing looked up
        QCOMPARE(focused(), QStringLiteral("txtZip2"));
        type(box(o.screen, "txtZip2"), "0002");
        press(Qt::Key_Return);
        QCOMPARE(focused(), QStringLiteral("txtAddress1"));
        QCOMPARE(address(o.screen), QStringLiteral("100-0002 東京都千代田区皇居外苑/"));
        // Outside Tokyo a ward begins the address; the rest of a long one goes to line 2.
        typeCode(o.screen, "220", "0012");
        QCOMPARE(address(o.screen),
                 QStringLiteral("220-0012 横浜市西区みなとみらいグランドセントラルタワー地下"
                                "/一階から最上階まで"));
        QVERIFY(msgs.shown.isEmpty());
    }

    void severalOpenTheListAndEnterTakesOne() {
        TestFolder folder;
        makeTestZipDirectory();
        ScriptedMessages msgs;
        Opened o = newCustomerAtZip();
        // Two digits cannot be a complete first part, so Enter looks them up straight from the
        // first box, whereas three digits only move the focus on.
        type(box(o.screen, "txtZip1"), "19");
        press(Qt::Key_Return);
        QListWidget* list = candidates(o.screen);
        QVERIFY(list->isVisible());
        QCOMPARE(focused(), QStringLiteral("dblZip"));
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("190-0100  東京都  あきる野市  "));
        // The first row is current from the start, so Enter alone would take it. Down is pressed
        // to show that the chosen row is used.
        QCOMPARE(list->currentRow(), 0);
        // Both code boxes are disabled while the list is open, and every way of closing it has to
        // enable them again.
        QVERIFY(!box(o.screen, "txtZip1")->isEnabled() && !box(o.screen, "txtZip2")->isEnabled());
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QVERIFY(!list->isVisible());
        QCOMPARE(focused(), QStringLiteral("txtAddress1"));
        QCOMPARE(address(o.screen), QStringLiteral("190-0100 東京都西多摩郡日の出町/"));
        QVERIFY(box(o.screen, "txtZip1")->isEnabled() && box(o.screen, "txtZip2")->isEnabled());

        // The first part alone, Enter in the second: three digits are looked up there.
        box(o.screen, "txtZip1")->setFocus(Qt::TabFocusReason);
        // The second box still holds 0100 from the row taken above. typeCode clears it with
        // Delete, so that 100 alone is looked up.
        typeCode(o.screen, "100", "");
        QCOMPARE(focused(), QStringLiteral("dblZip"));
        QCOMPARE(list->count(), 2);
        // A double-click takes a row too.
        const QRect second = list->visualItemRect(list->item(1));
        // Item rectangles are in viewport coordinates, and the viewport is what receives the
        // mouse, so the events go there and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(address(o.screen), QStringLiteral("100-0002 東京都千代田区皇居外苑/"));
        QVERIFY(!list->isVisible());
        QVERIFY(msgs.shown.isEmpty());
    }

    void escInTheListClosesOnlyTheList() {
        TestFolder folder;
        makeTestZipDirectory();
        Opened o = newCustomerAtZip();
        box(o.screen, "txtAddress1")->setText("入力中の住所");
        type(box(o.screen, "txtZip1"), "10");
        press(Qt::Key_Return);
        QCOMPARE(focused(), QStringLiteral("dblZip"));
        press(Qt::Key_Escape);
        // Esc must be used up by the list: the customer screen stays loaded, and the code and
        // address typed so far are unchanged.
        QVERIFY(o.screen && !o.screen->isUnloaded());
        QVERIFY(!candidates(o.screen)->isVisible());
        QCOMPARE(focused(), QStringLiteral("txtZip1"));
        QCOMPARE(address(o.screen), QStringLiteral("10- 入力中の住所/"));
        // Leaving the list by a click elsewhere closes it as well.
        press(Qt::Key_Return);
        QVERIFY(candidates(o.screen)->isVisible());
        // The click moves the focus to another box, and losing the focus is enough to close the
        // list without filling anything.
        QTest::mouseClick(box(o.screen, "txtTel"), Qt::LeftButton);
        QVERIFY(!candidates(o.screen)->isVisible());
        QVERIFY(box(o.screen, "txtZip1")->isEnabled());
    }

    // The zip1 and zip2 columns serve twice: they are typed in, and they are also the texts
    // expected in the boxes afterwards, since neither a message nor an open list may alter them.
    void messages_data() {
        QTest::addColumn<QString>("zip1");
        QTest::addColumn<QString>("zip2");
        QTest::addColumn<bool>("inZip2");  // Enter in the second box, else in the first
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("focus");
        const QString range1 = "郵便番号１が正しくありません。\r\n1～999以内で入力してください。";
        const QString none = "データが存在しません。";
        // Three digits would normally move on to the second box, but 000 is outside 1 to 999 and
        // is refused before that.
        QTest::newRow("000") << "000"
                             << "" << false << range1 << "入力値エラー"
                             << "txtZip1";
        QTest::newRow("no code begins so") << "99"
                                           << "" << false << none << "データ無し"
                                           << "txtZip1";
        QTest::newRow("first part alone, Enter in the second") << "99"
                                                               << "" << true << none << "データ無し"
                                                               << "txtZip2";
        // The message is about the first part, so the focus goes back there although Enter was
        // pressed in the second box.
        QTest::newRow("second part without a first") << ""
                                                     << "1" << true << range1 << "入力値エラー"
                                                     << "txtZip1";
        // Only an incomplete code without a hit is reported. A complete unknown one passes
        // silently, leaving the address to be typed by hand.
        QTest::newRow("a whole code not in the directory") << "123"
                                                           << "4567" << true << ""
                                                           << ""
                                                           << "txtAddress1";
        // Zero is out of range for the first part only. Here the lookup runs and opens the list.
        QTest::newRow("0 in the second part passes") << "100"
                                                     << "0" << true << ""
                                                     << ""
                                                     << "dblZip";
        QTest::newRow("nothing typed") << ""
                                       << "" << true << ""
                                       << ""
                                       << "txtAddress1";
    }
    void messages() {
        QFETCH(QString, zip1);
        QFETCH(QString, zip2);
        QFETCH(bool, inZip2);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, focus);
        TestFolder folder;
        makeTestZipDirectory();
        ScriptedMessages msgs;
        Opened o = newCustomerAtZip();
        if (inZip2) {
            typeCode(o.screen, zip1, zip2);
        } else {
            type(box(o.screen, "txtZip1"), zip1);
            press(Qt::Key_Return);
        }
        QCOMPARE(msgs.texts(), text.isEmpty() ? QStringList() : QStringList{text});
        // The comparison above has already returned on a mismatch, so exactly one message exists
        // here and index 0 is valid.
        if (!text.isEmpty()) QCOMPARE(msgs.shown[0].title, title);
        QCOMPARE(focused(), focus);
        QCOMPARE(box(o.screen, "txtZip1")->text(), zip1);
        QCOMPARE(box(o.screen, "txtZip2")->text(), zip2);
    }

    // A code that did not change since the first box was entered is not looked up
    // again: the address typed after it stays.
    void anUnchangedCodePassesThrough() {
        TestFolder folder;
        makeTestZipDirectory();
        ScriptedMessages msgs;
        Opened o = newCustomerAtZip();
        typeCode(o.screen, "060", "0042");
        QCOMPARE(address(o.screen), QStringLiteral("060-0042 札幌市中央区大通西/"));
        type(box(o.screen, "txtAddress1"), "札幌市中央区大通西1丁目");
        box(o.screen, "txtZip1")->setFocus(Qt::TabFocusReason);
        // The first Enter moves to the second box and the second one to the address. A new lookup
        // would fill the address again and lose the added 1丁目.
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        QCOMPARE(focused(), QStringLiteral("txtAddress1"));
        QCOMPARE(box(o.screen, "txtAddress1")->text(), QStringLiteral("札幌市中央区大通西1丁目"));
        QVERIFY(msgs.shown.isEmpty());
    }

    void arrowsMoveAsTheOldScreen() {
        // No directory is created, because the arrow keys only move the focus and must not depend
        // on a lookup.
        TestFolder folder;
        Opened o = newCustomerAtZip();
        press(Qt::Key_Up);
        QCOMPARE(focused(), QStringLiteral("picDM"));
        box(o.screen, "txtZip1")->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Down);
        QCOMPARE(focused(), QStringLiteral("txtAddress1"));
        box(o.screen, "txtZip2")->setFocus(Qt::TabFocusReason);
        type(box(o.screen, "txtZip2"), "12");
        // The caret position decides what an arrow does: Right leaves at the end of the text and
        // Left at its start, hence end() here and home() below.
        box(o.screen, "txtZip2")->end(false);
        press(Qt::Key_Right);
        QCOMPARE(focused(), QStringLiteral("cmdZip"));
        box(o.screen, "txtZip2")->setFocus(Qt::TabFocusReason);
        box(o.screen, "txtZip2")->home(false);
        press(Qt::Key_Left);
        QCOMPARE(focused(), QStringLiteral("txtZip1"));
        // Only digits go into the code boxes.
        type(box(o.screen, "txtZip1"), "1a.-");
        QCOMPARE(box(o.screen, "txtZip1")->text(), QStringLiteral("1"));
    }

    void aMissingDirectoryIsToldAtTheLookup() {
        TestFolder folder;  // no Zip.mdb
        ScriptedMessages msgs;
        Opened o = newCustomerAtZip();
        type(box(o.screen, "txtZip1"), "10");
        press(Qt::Key_Return);
        // This is the only message, so opening the screen without a directory was silent and the
        // trouble is told at the first lookup. The screen stays usable, with the focus where it
        // was.
        QCOMPARE(msgs.texts(), QStringList{"郵便番号辞書を開けません。"});
        QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbCritical));
        QCOMPARE(focused(), QStringLiteral("txtZip1"));
        QVERIFY(!o.screen->isUnloaded());
    }
};

QTEST_MAIN(ZipEntryTest)
#include "tst_zipentry.moc"
