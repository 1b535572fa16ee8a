// The input method's mode of a box, as the desktop's input methods ask it.
#include "common/inputmode.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

Q_DECLARE_METATYPE(InputMode)

class InputModeTest : public QObject {
    Q_OBJECT
private slots:
    // fcitx5 and ibus read the hints through this query, and stand aside only for hidden
    // text; a box that turns the input method off answers no query at all.
    void theInputMethodsAreAnswered_data() {
        QTest::addColumn<InputMode>("mode");
        QTest::addColumn<bool>("direct");
        QTest::addColumn<int>("hint");  // a further hint the mode gives
        QTest::newRow("hiragana") << InputMode::Hiragana << false << 0;
        QTest::newRow("half-width katakana") << InputMode::HalfKana << false << 0;
        QTest::newRow("off") << InputMode::Off << true << int(Qt::ImhPreferLatin);
        QTest::newRow("locked") << InputMode::Locked << true << int(Qt::ImhLatinOnly);
        QTest::newRow("digits") << InputMode::Digits << true << int(Qt::ImhDigitsOnly);
        QTest::newRow("free") << InputMode::Free << false << 0;
    }
    void theInputMethodsAreAnswered() {
        QFETCH(InputMode, mode);
        QFETCH(bool, direct);
        QFETCH(int, hint);
        QLineEdit box;
        box.setAttribute(Qt::WA_InputMethodEnabled, false);  // as an earlier setting left it
        if (mode == InputMode::Free) box.setAttribute(Qt::WA_InputMethodEnabled, true);
        setInputMode(&box, mode);
        QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImHints);
        QApplication::sendEvent(&box, &query);
        QVERIFY(query.value(Qt::ImEnabled).toBool());
        const auto hints = Qt::InputMethodHints(query.value(Qt::ImHints).toInt());
        QCOMPARE(bool(hints & Qt::ImhHiddenText), direct);
        QCOMPARE(int(hints & hint), hint);
        QCOMPARE(box.echoMode(), QLineEdit::Normal);  // what is typed is shown
    }

    // What still comes full width into a number box (a paste, an input method's full-width
    // mode, a commit) goes in as the digits and signs typed directly; other text as it is.
    void aNumberBoxNarrowsFullWidthDigits() {
        QLineEdit box;
        setInputMode(&box, InputMode::Digits);
        type(&box, "－１２．５");
        QCOMPARE(box.text(), QString("-12.5"));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "３");
        QApplication::sendEvent(&box, &press);
        QCOMPARE(box.text(), QString("-12.53"));
        type(&box, "あ　１");
        QCOMPARE(box.text(), QString("あ 1"));
    }
};

QTEST_MAIN(InputModeTest)
#include "tst_inputmode.moc"
