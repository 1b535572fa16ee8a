// The message of a text too long for its box.
#include "common/lengthmessage.h"

#include <QTest>

// Each row gives a limit, an optional field name and a minimum, and the whole message expected
// from tooLongMessage. The test then checks that the message ends with what lengthLimitLine gives
// for the same numbers.
class LengthMessageTest : public QObject {
    Q_OBJECT
private slots:
    void texts_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain")
            << 15 << "" << 0
            << "入力文字が長すぎます。\r\n15文字以内（半角換算）で入力してください。";
        // A name is joined on with の; with an empty name the particle goes too.
        QTest::newRow("named")
            << 6 << "氏名（姓）" << 0
            << "氏名（姓）の入力文字が長すぎます。\r\n6文字以内（半角換算）で入力"
               "してください。";
        // A minimum of 0 shows the upper limit alone, while 1 gives the range 1～40.
        QTest::newRow("with a minimum")
            << 40 << "ソフト名" << 1
            << "ソフト名の入力文字が長すぎます。\r\n1～40文字以内（半角換算）で入力してください。";
    }
    void texts() {
        QFETCH(int, limit);
        QFETCH(QString, what);
        QFETCH(int, minimum);
        QFETCH(QString, text);
        QCOMPARE(tooLongMessage(limit, what, minimum), text);
        QVERIFY(text.endsWith(lengthLimitLine(limit, minimum)));
    }
};

QTEST_APPLESS_MAIN(LengthMessageTest)
#include "tst_lengthmessage.moc"
