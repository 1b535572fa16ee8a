// The address search 郵便番号検索 opened from the customer screen's 住所から郵便番号検索:
// region, prefecture, city and town chosen by keys fill the customer screen; a new
// region empties everything below it; 戻る and Esc change nothing.
#include "customers/userscreen.h"
#include "customers/zipfixture.h"

#include <QComboBox>
#include <QListWidget>

namespace {

// Drives the address search as a modal screen opened from the customer screen. SearchFixture opens
// a new customer, types an old address and presses the button; the test's function then works the
// search screen while the press is still running, and must have closed it before returning. Once
// the fixture is built, the test compares what the customer screen holds. The old address serves
// both outcomes: it has to be replaced when a town is taken and has to survive when the search is
// left.
QComboBox* combo(QWidget* s, const char* name) { return ctl<QComboBox>(s, name); }
QListWidget* towns(QWidget* s) { return ctl<QListWidget>(s, "dblAddress"); }

QStringList rows(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

// Opens the customer screen for a new customer, with the old address typed in,
// and presses 住所から郵便番号検索; search drives the search screen.
struct SearchFixture {
    explicit SearchFixture(std::function<void(Screen*)> search, bool directory = true) {
        // Made before any screen opens; a test that passes false runs the search without a postal
        // directory.
        if (directory) makeTestZipDirectory();
        o = openFrom("frmMain");
        press(Qt::Key_F6);
        // The second zip box is left empty, so an untouched customer reads "999- 前の住所/二行目" in
        // customer().
        box(o.screen, "txtZip1")->setText("999");
        box(o.screen, "txtAddress1")->setText("前の住所");
        box(o.screen, "txtAddress2")->setText("二行目");
        // The handler must be in place before the click, because the click opens the modal screen
        // and comes back after it has closed. It captures this and writes into the fixture, so the
        // fixture must stay where it was built. A failed check inside leaves just the handler,
        // though QtTest still records the failure.
        m_modal = setModalHandler([this, search](Screen* s) {
            QVERIFY(QTest::qWaitForWindowActive(s));
            callerWhileOpen = gfrmUserCaller;
            search(s);
            QVERIFY2(s->isUnloaded(), "the search screen stayed open");
        });
        QTest::mouseClick(ctl<QPushButton>(o.screen, "cmdZip"), Qt::LeftButton);
    }
    // Puts back the handler that was installed before, so that the next test does not call into a
    // destroyed fixture.
    ~SearchFixture() { setModalHandler(m_modal); }
    QString customer() const {
        return box(o.screen, "txtZip1")->text() + "-" + box(o.screen, "txtZip2")->text() + " " +
               box(o.screen, "txtAddress1")->text() + "/" + box(o.screen, "txtAddress2")->text();
    }
    // Where the customer screen's focus went; the window itself is active again once
    // the desktop hands it back.
    QString focus() const {
        return o.screen->focusWidget() ? o.screen->focusWidget()->objectName() : QString();
    }
    Opened o;
    // Holds what gfrmUserCaller was during the search, as the test can look at the global only
    // after it has been put back.
    QPointer<QWidget> callerWhileOpen;
    std::function<void(Screen*)> m_modal;
};

}  // namespace

class FrmSurchZipTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerCustomerScreens(); }

    void aTownChosenByKeysFillsTheCustomerScreen() {
        TestFolder folder;
        ScriptedMessages msgs;
        QStringList seen;
        SearchFixture f([&](Screen* s) {
            QCOMPARE(controlText(s, "lblTitle"), QStringLiteral("郵 便 番 号 検 索"));
            QVERIFY(!ctl<QPushButton>(s, "cmdSelect")->isEnabled());
            QCOMPARE(focused(), QStringLiteral("cmbArea"));
            // Nothing is chosen at first, so the first Down takes index 0 and the third index 2,
            // the entry the other tests set directly.
            for (int i = 0; i < 3; ++i) press(Qt::Key_Down);  // 関東
            QCOMPARE(combo(s, "cmbArea")->currentText(), QStringLiteral("関東"));
            press(Qt::Key_Return);
            QCOMPARE(focused(), QStringLiteral("dbcKen"));
            seen << rows(combo(s, "dbcKen")).join(",");
            press(Qt::Key_Down);
            press(Qt::Key_Down);  // 神奈川県
            press(Qt::Key_Return);
            QCOMPARE(focused(), QStringLiteral("dbcSiku"));
            seen << rows(combo(s, "dbcSiku")).join(",");
            press(Qt::Key_Down);
            press(Qt::Key_Return);
            QCOMPARE(focused(), QStringLiteral("dblAddress"));
            QVERIFY(ctl<QPushButton>(s, "cmdSelect")->isEnabled());
            // Nothing highlighted yet: Enter takes nothing.
            press(Qt::Key_Return);
            QVERIFY(!s->isUnloaded());
            // The first Down highlights the first town and the second the next one; Enter then
            // takes it and closes the screen.
            press(Qt::Key_Down);
            press(Qt::Key_Down);
            press(Qt::Key_Return);
        });
        QCOMPARE(seen, (QStringList{"東京都,神奈川県", "横浜市西区"}));
        QCOMPARE(f.customer(),
                 QStringLiteral("220-0012 横浜市西区みなとみらいグランドセントラルタワー"
                                "地下/一階から最上階まで"));
        // While the search is open the caller is the customer screen. Afterwards it must be the
        // customer screen's own opener again, or the customer screen would return to the wrong
        // place.
        QCOMPARE(f.callerWhileOpen.data(), f.o.screen.data());
        QCOMPARE(gfrmUserCaller.data(), f.o.opener.get());
        QCOMPARE(f.focus(), QStringLiteral("txtAddress1"));
        QVERIFY(msgs.shown.isEmpty());
    }

    void selectTakesTheHighlightedTown() {
        TestFolder folder;
        SearchFixture f([&](Screen* s) {
            combo(s, "cmbArea")->setCurrentIndex(2);
            combo(s, "dbcKen")->setCurrentIndex(0);  // 東京都
            QCOMPARE(rows(combo(s, "dbcSiku")),
                     (QStringList{"あきる野市", "千代田区", "西多摩郡日の出町"}));
            combo(s, "dbcSiku")->setCurrentIndex(1);
            QCOMPARE(towns(s)->count(), 2);
            QTest::mouseClick(ctl<QPushButton>(s, "cmdSelect"), Qt::LeftButton);
            QVERIFY(!s->isUnloaded());  // no town highlighted
            QCOMPARE(focused(), QStringLiteral("PicFocus1"));
            const QRect second = towns(s)->visualItemRect(towns(s)->item(1));
            // visualItemRect gives viewport coordinates, so the click goes to the viewport and not
            // to the list widget around it.
            QTest::mouseClick(towns(s)->viewport(), Qt::LeftButton, {}, second.center());
            QTest::mouseClick(ctl<QPushButton>(s, "cmdSelect"), Qt::LeftButton);
        });
        QCOMPARE(f.customer(), QStringLiteral("100-0002 東京都千代田区皇居外苑/"));
    }

    void aNewRegionEmptiesEverythingBelow() {
        TestFolder folder;
        SearchFixture f([&](Screen* s) {
            combo(s, "cmbArea")->setCurrentIndex(2);
            combo(s, "dbcKen")->setCurrentIndex(0);
            combo(s, "dbcSiku")->setCurrentIndex(1);
            QCOMPARE(towns(s)->count(), 2);
            // Another prefecture empties the towns.
            combo(s, "dbcKen")->setCurrentIndex(1);
            // The new prefecture's cities are listed at once but none is chosen, so the button
            // stays off until a city is picked.
            QCOMPARE(rows(combo(s, "dbcSiku")), QStringList{"横浜市西区"});
            QCOMPARE(combo(s, "dbcSiku")->currentText(), QString());
            QCOMPARE(towns(s)->count(), 0);
            QVERIFY(!ctl<QPushButton>(s, "cmdSelect")->isEnabled());
            combo(s, "dbcSiku")->setCurrentIndex(0);
            QVERIFY(ctl<QPushButton>(s, "cmdSelect")->isEnabled());
            // Another region empties both combos and the towns.
            combo(s, "cmbArea")->setCurrentIndex(4);  // 近畿
            // Changing the region leaves the prefecture unchosen, and without a prefecture there
            // are no cities to list, hence the count of 0.
            QCOMPARE(rows(combo(s, "dbcKen")), QStringList{"大阪府"});
            QCOMPARE(combo(s, "dbcKen")->currentText(), QString());
            QCOMPARE(combo(s, "dbcSiku")->count(), 0);
            QCOMPARE(combo(s, "dbcSiku")->currentText(), QString());
            QCOMPARE(towns(s)->count(), 0);
            QVERIFY(!ctl<QPushButton>(s, "cmdSelect")->isEnabled());
            press(Qt::Key_Escape);
        });
        QCOMPARE(f.customer(), QStringLiteral("999- 前の住所/二行目"));
    }

    void quitChangesNothing_data() {
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("Esc") << true;
        QTest::newRow("戻る") << false;
    }
    void quitChangesNothing() {
        QFETCH(bool, byEsc);
        TestFolder folder;
        SearchFixture f([&](Screen* s) {
            combo(s, "cmbArea")->setCurrentIndex(2);
            combo(s, "dbcKen")->setCurrentIndex(0);
            combo(s, "dbcSiku")->setCurrentIndex(1);
            // A town is highlighted first, so that leaving is shown to drop a choice that could
            // have been taken. The close box is tried before either way out and must have no
            // effect.
            towns(s)->setCurrentRow(0);
            pressCloseBox(s);
            QVERIFY(!s->isUnloaded());
            if (byEsc)
                press(Qt::Key_Escape);
            else
                QTest::mouseClick(ctl<QPushButton>(s, "cmdQuit"), Qt::LeftButton);
        });
        QCOMPARE(f.customer(), QStringLiteral("999- 前の住所/二行目"));
        QCOMPARE(f.focus(), QStringLiteral("txtAddress1"));
        QCOMPARE(gfrmUserCaller.data(), f.o.opener.get());
    }

    void aMissingDirectoryIsToldAndTheScreenStaysOpen() {
        TestFolder folder;
        ScriptedMessages msgs;
        SearchFixture f(
            [&](Screen* s) {
                // The directory is opened when a region is chosen, not with the screen, so the
                // message is expected after this line. The screen must still answer Esc
                // afterwards.
                combo(s, "cmbArea")->setCurrentIndex(0);
                QCOMPARE(msgs.texts(), QStringList{"郵便番号辞書を開けません。"});
                QCOMPARE(combo(s, "dbcKen")->count(), 0);
                QVERIFY(!s->isUnloaded());
                press(Qt::Key_Escape);
            },
            false);
        QCOMPARE(f.customer(), QStringLiteral("999- 前の住所/二行目"));
    }
};

QTEST_MAIN(FrmSurchZipTest)
#include "tst_frmSurchZip.moc"
