// The customer screen's referrer boxes moved through with the arrows, and 来店履歴
// handing the customer to the visit history.
#include "customers/userscreen.h"
#include "support/builders.h"

#include <QComboBox>

class UserKeysTest : public QObject {
    Q_OBJECT
    std::optional<ScreenDay> m_day;

private slots:
    // Qt Test calls init and cleanup around every data row, so no row inherits the day set up for
    // another.
    void init() { m_day.emplace(false); }
    void cleanup() { m_day.reset(); }

    void theReferrerBoxesMove_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("caret");  // "all" as entered, "start", "middle", "end"
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        // Up and down leave the box wherever the caret is. Left and right leave it only at the
        // edge that faces the other referrer box; everywhere else they stay with the text.
        const int up = Qt::Key_Up, down = Qt::Key_Down, left = Qt::Key_Left, right = Qt::Key_Right;
        QTest::newRow("number, up") << "txtSyoukai"
                                    << "all" << up << "txtY";
        QTest::newRow("number, down") << "txtSyoukai"
                                      << "all" << down << "cboFree1";
        QTest::newRow("number, right at the end") << "txtSyoukai"
                                                  << "end" << right << "txtSyoukaiName";
        QTest::newRow("number, right inside") << "txtSyoukai"
                                              << "middle" << right << "txtSyoukai";
        // As entered, the caret has not been placed by the test, and right must stay in the box.
        QTest::newRow("number, right as entered") << "txtSyoukai"
                                                  << "all" << right << "txtSyoukai";
        // There is no referrer box to the left of the number, so the focus stays, as it does at
        // the right end of the name.
        QTest::newRow("number, left at the start") << "txtSyoukai"
                                                   << "start" << left << "txtSyoukai";
        QTest::newRow("name, up") << "txtSyoukaiName"
                                  << "all" << up << "txtSyoukai";
        QTest::newRow("name, down") << "txtSyoukaiName"
                                    << "all" << down << "cboFree1";
        QTest::newRow("name, left at the start") << "txtSyoukaiName"
                                                 << "start" << left << "txtSyoukai";
        QTest::newRow("name, left as entered") << "txtSyoukaiName"
                                               << "all" << left << "txtSyoukaiName";
        QTest::newRow("name, left inside") << "txtSyoukaiName"
                                           << "middle" << left << "txtSyoukaiName";
        QTest::newRow("name, right at the end") << "txtSyoukaiName"
                                                << "end" << right << "txtSyoukaiName";
    }
    void theReferrerBoxesMove() {
        TestFolder folder;
        Opened o = openFrom("frmMain");
        press(Qt::Key_F6);
        // Both texts have two characters, so caret position 1 lies inside either of them.
        box(o.screen, "txtSyoukai")->setText("12");
        box(o.screen, "txtSyoukaiName")->setText("佐藤");
        QFETCH(QString, from);
        QFETCH(QString, caret);
        QLineEdit* b = box(o.screen, qPrintable(from));
        b->setFocus();
        // The argument false moves the caret without selecting. For "all" no branch applies, and
        // the box stays as setFocus left it.
        if (caret == "start") b->home(false);
        if (caret == "middle") b->setCursorPosition(1);
        if (caret == "end") b->end(false);
        QFETCH(int, key);
        press(key);
        QTEST(focused(), "to");
        // Nothing was looked up or changed on the way.
        QCOMPARE(box(o.screen, "txtSyoukai")->text(), QStringLiteral("12"));
        QCOMPARE(box(o.screen, "txtSyoukaiName")->text(), QStringLiteral("佐藤"));
    }

    void theVisitHistoryGetsTheCustomer_data() {
        QTest::addColumn<bool>("visited");
        QTest::newRow("with a settled visit") << true;
        QTest::newRow("without visits: not offered") << false;
    }
    void theVisitHistoryGetsTheCustomer() {
        TestFolder folder;
        ScriptedMessages msgs;
        addCustomer({.id = 7, .name = "来店 花子"});
        QFETCH(bool, visited);
        // The sale has to be stored before the customer is loaded, since the state of cmdF3 is
        // read right after the load.
        if (visited) addSale({.id = 1, .user = 7, .rezi = 1});
        Opened o = openFrom("frmMain");
        {
            // The pad has to exist before F8 is pressed, as it supplies the number 7; the block
            // ends its life straight after.
            NumberPad pad(7);
            press(Qt::Key_F8);
        }
        QCOMPARE(box(o.screen, "txtID")->text(), QStringLiteral("7"));
        QCOMPARE(active(o.screen, "cmdF3"), visited);
        if (!visited) return;

        // registerScreen returns the factory it replaces, which is kept to be put back below.
        const ScreenFactory kept =
            registerScreen("frmRireki", [] { return makeStandIn("frmRireki", {}).release(); });
        QStringList handed;
        // Runs while F3 is still being handled, so it sees the globals as the history would.
        // Leaving the screen lets the key press return.
        const auto modal = setModalHandler([&](Screen* s) {
            // The history reads the customer's name on its caller.
            handed << QString("%1 %2 %3")
                          .arg(glID)
                          .arg(gfrmCaller ? gfrmCaller->objectName() : "none")
                          .arg(controlText(gfrmCaller, frmUserContract::lblName));
            s->leave();
        });
        // A different caller and a number of 0 are set first, so that 7 and frmUser can only come
        // from the key press.
        const auto other = makeStandIn("frmUketuke", {});
        gfrmCaller = other.get();
        glID = 0;
        press(Qt::Key_F3);
        // Both are restored before the first comparison, because a failing QCOMPARE returns at
        // once and would leave behind a handler that refers to local variables.
        setModalHandler(modal);
        registerScreen("frmRireki", kept);
        // A single entry also shows that the history was opened just once.
        QCOMPARE(handed, QStringList{"7 frmUser 来店 花子"});
        // The caller it held before is put back.
        QCOMPARE(gfrmCaller.data(), other.get());
        QVERIFY(msgs.shown.isEmpty());
        QVERIFY(o.screen && !o.screen->isUnloaded());
    }
};

QTEST_MAIN(UserKeysTest)
#include "tst_userkeys.moc"
