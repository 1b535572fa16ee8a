// The member-number pad "会員No.検索", driven by its keys and the keyboard.
#include "common/basTidewell.h"
#include "common/globals.h"
#include "common/screenregistry.h"
#include "common/widgets.h"
#include "customers/frmUser.h"
#include "data/connection.h"
#include "pickers/frmNoSelect.h"
#include "support/builders.h"
#include "support/testsupport.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// Opens the member-number pad on a small set of customers, works it by clicks and key strokes, and
// compares the box, the name, the messages and the focus. Each test starts from the open pad that
// init leaves, and cleanup takes it down before the message script and the folder. What the pad
// hands back is read from two globals, glPickedUser and gbRefresh, which init presets so that a
// write by the pad shows. The last test drops that pad and reaches a new one through the customer
// screen, to follow the number into a caller.
void registerPickerScreens();

namespace {
const QString kFree = "該当無し（空き）";
const QString kNotFound = "顧客が見つかりません";

QString text(QWidget* s, const char* box) { return ctl<QLineEdit>(s, box)->text(); }

// A key by what it shows: a digit, "←", "AC", "Enter" or "決定".
void press(QWidget* s, const QString& key) {
    static const QHash<QString, QString> names{
        {"←", "cmdBack"}, {"AC", "cmdClear"}, {"Enter", "cmdEnter"}, {"決定", "cmdF1"}};
    // A digit is not in the table, so "4" falls through to the default and clicks cmd4.
    click(s, names.value(key, "cmd" + key));
}
}  // namespace

class NoSelectTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<ScriptedMessages> msgs;
    // Guarded because closing may destroy the screen; a destroyed pad then reads as null and
    // counts as closed.
    QPointer<Screen> pad;

private slots:
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        giTenpoCD = 1;
        addCustomer({.id = 7, .name = "七尾"});
        addCustomer({.id = 42, .name = "四十二"});
        // Number 5 exists under shop 2 alone, while giTenpoCD is 1, so looking it up must fail.
        addCustomer({.shop = 2, .id = 5, .name = "他店"});
        registerPickerScreens();
        pad = createScreen("frmNoSelect");
        QVERIFY(pad);
        // Neither a number keyed here nor the 0 that Escape hands back, so an untouched value can
        // be told from a written one.
        glPickedUser = -1;
        // Starts true because Escape must turn it false and 決定 must leave it.
        gbRefresh = true;
        pad->showModeless();
        QVERIFY(QTest::qWaitForWindowActive(pad));
    }
    void cleanup() {
        delete pad;
        msgs.reset();
        folder.reset();
    }

    // A row with picked at 0 or above ends with the pad closed, and its number and name columns
    // are then not compared.
    void keys_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("picked");  // -1: the pad is still open
        const QStringList none, notFound{kNotFound};
        QTest::newRow("keyed: the name follows") << QStringList{"4", "2"} << "42"
                                                 << "四十二" << none << -1;
        QTest::newRow("Enter drops the leading zeros") << QStringList{"0", "0", "7", "Enter"} << "7"
                                                       << "七尾" << none << -1;
        QTest::newRow("after Enter a digit starts anew")
            << QStringList{"0", "0", "7", "Enter", "3"} << "3" << kFree << none << -1;
        QTest::newRow("Enter on nobody's number")
            << QStringList{"9", "9", "Enter"} << "99" << kFree << notFound << -1;
        QTest::newRow("and the next digit replaces it")
            << QStringList{"9", "9", "Enter", "1"} << "1" << kFree << notFound << -1;
        // ← ends the fresh start that Enter arms: 42 becomes 4 and the 2 is appended. Were it
        // still armed, the box would hold 2.
        QTest::newRow("← after Enter, then digits append")
            << QStringList{"4", "2", "Enter", "←", "2"} << "42"
            << "四十二" << none << -1;
        QTest::newRow("← on an empty box") << QStringList{"←", "7"} << "7"
                                           << "七尾" << none << -1;
        QTest::newRow("AC, then a digit") << QStringList{"4", "AC", "7"} << "7"
                                          << "七尾" << none << -1;
        QTest::newRow("AC empties both") << QStringList{"4", "2", "AC"} << ""
                                         << "" << none << -1;
        QTest::newRow("another shop's number")
            << QStringList{"5", "Enter"} << "5" << kFree << notFound << -1;
        QTest::newRow("0 alone") << QStringList{"0", "Enter"} << "0" << kFree << notFound << -1;
        QTest::newRow("決定 with 0 and its free name")
            << QStringList{"0", "決定"} << "0" << kFree << QStringList{"顧客を選択してください"}
            << -1;
        QTest::newRow("決定 with an empty name is Enter") << QStringList{"決定"} << ""
                                                          << "" << notFound << -1;
        QTest::newRow("決定 hands the number back") << QStringList{"4", "2", "決定"} << "42"
                                                    << "四十二" << none << 42;
        // Unlike Enter, 決定 accepts 99 without a message, since the name box is not empty and the
        // number is not 0.
        QTest::newRow("決定 on a free number still hands it back")
            << QStringList{"9", "9", "決定"} << "99" << kFree << none << 99;
        // The zeros stay, although customer 7 exists: ten digits are not looked up as 7. Enter and
        // 決定 each give the message, hence two.
        QTest::newRow("ten digits are no customer")
            << QStringList{"0", "0", "0", "0", "0", "0", "0", "0", "0", "7", "Enter", "決定"}
            << "0000000007" << kFree << QStringList{kNotFound, kNotFound} << -1;
        // Twelve digits are past what a 32-bit number holds, so 決定 must refuse them instead of
        // handing back a wrapped value.
        QTest::newRow("nor are more")
            << QStringList{"9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "決定"}
            << "999999999999" << kFree << notFound << -1;
    }
    void keys() {
        QFETCH(QStringList, keys);
        QFETCH(int, picked);
        for (const QString& k : keys) {
            press(pad, k);
            // 決定 can close the pad, after which another press would have no screen to act on.
            if (!pad || pad->isUnloaded()) break;
        }
        QTEST(msgs->texts(), "messages");
        if (picked >= 0) {
            // Destroyed and merely unloaded both count as closed.
            QVERIFY(!pad || pad->isUnloaded());
            QCOMPARE(glPickedUser, picked);
            QVERIFY(gbRefresh);  // 決定 leaves it as it was
            return;
        }
        QVERIFY(pad && !pad->isUnloaded());
        QTEST(text(pad, "txtNo"), "number");
        QTEST(text(pad, "txtName"), "name");
    }

    // The focus moves to 決定 once a customer is found, ready for confirming.
    void enterFound_focusOnConfirm() {
        for (const char* k : {"0", "0", "7", "Enter"}) press(pad, k);
        QCOMPARE(focused(), QString("cmdF1"));
    }

    void theKeyboard() {
        // Looks up the focus at each stroke, because Enter moves it between strokes.
        auto key = [this](Qt::Key k) {
            QWidget* w = QApplication::focusWidget();
            QTest::keyClick(w ? w : pad.data(), k);
        };
        QTest::keyClicks(QApplication::focusWidget(), "42");
        QCOMPARE(text(pad, "txtNo"), QString("42"));
        key(Qt::Key_Backspace);
        QCOMPARE(text(pad, "txtNo"), QString("4"));
        // The letter c empties the box as AC does.
        QTest::keyClicks(QApplication::focusWidget(), "c");
        QCOMPARE(text(pad, "txtNo"), QString());
        QTest::keyClicks(QApplication::focusWidget(), "7x");  // other keys do nothing
        key(Qt::Key_Return);
        QCOMPARE(text(pad, "txtName"), QString("七尾"));
        QCOMPARE(focused(), QString("cmdF1"));
        // The focus is on 決定 here, yet Return must not press it; F1 does that below.
        key(Qt::Key_Return);  // Enter is Enter, also on 決定
        QVERIFY(pad && !pad->isUnloaded());
        key(Qt::Key_F1);
        QVERIFY(!pad || pad->isUnloaded());
        QCOMPARE(glPickedUser, 7);
    }

    // The close box is refused and the pad stays open. Escape closes it with 0 for no customer,
    // dropping the 4 already keyed, and clears gbRefresh.
    void returnAndTheCloseBox() {
        press(pad, "4");
        pressCloseBox(pad);
        QVERIFY(pad && !pad->isUnloaded());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!pad || pad->isUnloaded());
        QCOMPARE(glPickedUser, 0);
        QVERIFY(!gbRefresh);
    }

    void theCustomerScreenLoadsTheNumberKeyed() {
        delete pad;
        auto menu = makeStandIn("frmMain", {});
        gfrmUserCaller = menu.get();
        glID = 0;
        QPointer<frmUser> user = new frmUser;
        user->showModeless();
        QVERIFY(QTest::qWaitForWindowActive(user));
        QStringList opened;
        // Plays the user on the pad that F8 opens modally, and notes the name of each screen
        // opened.
        const auto previous = setModalHandler([&](Screen* s) {
            opened << s->objectName();
            for (const char* k : {"4", "2", "決定"}) press(s, k);
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);  // 修正番号から
        // Put back before the comparisons: a failing one returns at once and would leave a handler
        // that refers to dead locals.
        setModalHandler(previous);
        QCOMPARE(opened, QStringList{"frmNoSelect"});
        QCOMPARE(ctl<QLineEdit>(user, "txtID")->text(), QString("42"));
        QCOMPARE(ctl<QLineEdit>(user, "txtName")->text(), QString("四十二"));
        delete user;
    }
};

QTEST_MAIN(NoSelectTest)
#include "tst_frmNoSelect.moc"
