// The number pads' keys as the telephone pad uses them: the keys edit its box, the
// keyboard presses them, Enter presses 決定.
#include "common/commandrow.h"
#include "common/screen.h"
#include "common/widgets.h"
#include "pickers/digitpad.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {
// Puts a DigitPad on a small host screen and checks that the linked box's text follows both clicks
// on the pad's keys and presses on the keyboard. The host owns the box, the pad and a command row,
// and counts the clicks on F1. A fresh host is shown and activated before each test row, because
// key presses are sent to whichever widget holds the focus.
class TelHost : public Screen {
public:
    TelHost() {
        setObjectName("frmTelHost");
        keys = CommandRow(this, {.first = QRect(8, 8, 72, 36), .pitch = 80},
                          {{"ESC", "戻　　る"}, {"F1", "決　　定"}});
        connect(keys.button("F1"), &QPushButton::clicked, this, [this] { ++confirmed; });
        txtTel = new QLineEdit(this);
        txtTel->setObjectName("txtTel");
        // Neither a click nor Tab gives the box the focus, so typed characters reach it by way of
        // the pad.
        txtTel->setFocusPolicy(Qt::NoFocus);
        place(txtTel, 8, 60, 200, 30);
        auto* pad = new DigitPad(this, {.signKeys = true, .box = txtTel});
        placeAt(pad, 8, 100);
        placeSize(this, 220, placed(pad).height() + 110);
    }
    CommandRow keys;
    QLineEdit* txtTel;
    int confirmed = 0;
};
}  // namespace

class DigitPadTest : public QObject {
    Q_OBJECT
    QPointer<TelHost> host;

private slots:
    void init() {
        host = new TelHost;
        host->showModeless();
        QVERIFY(QTest::qWaitForWindowActive(host));
    }
    void cleanup() { delete host; }

    void keysEditTheBox_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("text");
        // The text goes 0, 03, 0, 06: the back key takes off just the last character.
        QTest::newRow("digits and ←") << QStringList{"cmd0", "cmd3", "cmdBack", "cmd6"} << "06";
        QTest::newRow("← on an empty box") << QStringList{"cmdBack", "cmdBack"} << "";
        QTest::newRow("AC, then a digit") << QStringList{"cmd4", "cmd2", "cmdClear", "cmd1"} << "1";
        QTest::newRow("signs keep their order")
            << QStringList{"cmdKakko1", "cmd0", "cmd3", "cmdKakko2", "cmd1",
                           "cmdH",      "cmd9", "cmd8", "cmd7",      "cmd5"}
            << "(03)1-9875";
    }
    void keysEditTheBox() {
        QFETCH(QStringList, keys);
        for (const QString& k : keys) {
            click(host, k);
            // Checked after each key, so a single key that keeps the focus for itself is caught.
            QCOMPARE(focused(), QString("PicFocus1"));
        }
        QTEST(host->txtTel->text(), "text");
    }

    void theKeyboardPressesTheKeys() {
        // Whatever holds the focus, 決定 included.
        host->keys.button("F1")->setFocus();
        // The x belongs to no key and leaves no trace: eight characters typed, seven in the box.
        QTest::keyClicks(QApplication::focusWidget(), "03-(12)x");
        QCOMPARE(host->txtTel->text(), QString("03-(12)"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QCOMPARE(host->txtTel->text(), QString("03-(12"));
        QTest::keyClicks(QApplication::focusWidget(), "C");
        QCOMPARE(host->txtTel->text(), QString());
        // Lower-case c clears as well, taking the 5 typed just before it.
        QTest::keyClicks(QApplication::focusWidget(), "5c");
        QCOMPARE(host->txtTel->text(), QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(host->confirmed, 1);
    }
};

QTEST_MAIN(DigitPadTest)
#include "tst_digitpad.moc"
