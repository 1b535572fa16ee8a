// Half-width lengths, cutting, single-byte tests and the CP932 codec.
#include "common/cp932.h"
#include "common/helpers.h"

#include <QTest>

// Checks the text helpers that measure and cut by half-width units, and the codec that turns text
// into CP932 bytes and back. The length, range, cut and single-byte tests feed one string per row
// to a helper and compare its answer. The codec tests encode with toCp932 and read the bytes back
// with fromCp932, so a loss in either direction shows up as changed text. Characters that CP932
// lacks are followed through both halves: measured, left alone by the mapping step, and replaced
// only on encoding.
class TextTest : public QObject {
    Q_OBJECT
private slots:
    void byteLength_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("units");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("ascii") << "abc" << 3;
        QTest::newRow("kanji") << "山田" << 4;
        // The voicing mark is a character of its own here, so three kana and one mark make 4.
        QTest::newRow("half-width kana") << "ﾔﾏﾀﾞ" << 4;
        QTest::newRow("ideographic space") << "　" << 2;
        QTest::newRow("mixed") << "ABC山" << 5;
        QTest::newRow("wave dash from Linux IMEs") << "〜" << 2;
        QTest::newRow("minus sign from Linux IMEs") << "−" << 2;
        // The emoji is a surrogate pair, two QChars in the string, yet it counts 1 as a whole.
        QTest::newRow("not in CP932 counts 1") << "😀" << 1;
        QTest::newRow("yen sign") << "¥" << 1;
    }
    void byteLength() {
        QFETCH(QString, text);
        QFETCH(int, units);
        QCOMPARE(byteLen(text), units);
    }

    void checkByteLen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<bool>("ok");
        // Both bounds are inclusive: two kanji are exactly 4 units and pass, while three are 6 and
        // fail.
        QTest::newRow("two kanji fit 1..4") << "山田" << 1 << 4 << true;
        QTest::newRow("three kanji do not") << "山田花" << 1 << 4 << false;
        QTest::newRow("four half-width kana fit") << "ﾔﾏﾀﾞ" << 1 << 4 << true;
        QTest::newRow("empty fails min 1") << "" << 1 << 4 << false;
        QTest::newRow("empty passes min 0") << "" << 0 << 4 << true;
    }
    void checkByteLen() {
        QFETCH(QString, text);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(bool, ok);
        QCOMPARE(gfunCheckByteLen(text, min, max), ok);
    }

    void cut_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("cut");
        // "abc" uses 3 of the 4 units and 山 needs 2, so the cut stops before it and leaves one
        // unit unused.
        QTest::newRow("kanji would cross the limit") << "abc山田" << 4 << "abc";
        QTest::newRow("fits whole") << "abcd" << 4 << "abcd";
        QTest::newRow("one kanji in one unit") << "山" << 1 << "";
        QTest::newRow("zero") << "abc" << 0 << "";
        // A negative limit gives an empty string, just as zero does.
        QTest::newRow("negative") << "abc" << -3 << "";
        // Thirty kanji are 60 units; the limit of 50 keeps 25 of them.
        QTest::newRow("address at 50")
            << QString(30, QChar(0x5C71)) << 50 << QString(25, QChar(0x5C71));
    }
    void cut() {
        QFETCH(QString, text);
        QFETCH(int, max);
        QFETCH(QString, cut);
        QCOMPARE(gfunCutByteLen(text, max), cut);
    }

    // U+FEFF alone is no byte-order mark to drop, and a character outside the BMP stays whole.
    void codePointsStayWhole_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("zero-width no-break space") << QStringLiteral("a\uFEFFb");
        QTest::newRow("leading U+FEFF") << QStringLiteral("\uFEFF山");
        QTest::newRow("outside the BMP") << QStringLiteral("𠮷田");
    }
    void codePointsStayWhole() {
        QFETCH(QString, text);
        // The limit of 100 is far above the length of these rows, so any difference comes from how
        // the cut walks the characters, not from cutting.
        QCOMPARE(gfunCutByteLen(text, 100), text);
        // The mapping step leaves what CP932 cannot hold as it is; the replacement mark comes in
        // only with toCp932.
        QCOMPARE(mapForCp932(text), text);
    }

    void singleByte_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("single");
        QTest::newRow("half-width kana") << "ﾔﾏﾀﾞ" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("full-width letters") << "ＡＢＣ" << false;
        // One full-width character is enough to make the whole text fail.
        QTest::newRow("ascii then hiragana") << "abcあ" << false;
    }
    void singleByte() {
        QFETCH(QString, text);
        QFETCH(bool, single);
        QCOMPARE(gfunIsSingleByte(text), single);
    }

    void codecRoundTrip() {
        // The tilde and the dash are the full-width forms that decoding gives back; a wave dash
        // here would come back as the full-width tilde and fail the comparison.
        const QString text = QStringLiteral("山田　ﾔﾏﾀﾞ ～－￠①");
        QCOMPARE(fromCp932(toCp932(text)), text);
        QCOMPARE(toCp932(QStringLiteral("〜")), toCp932(QStringLiteral("～")));
        // The lead byte comes first, and the second byte, 0x52, is also the ASCII code of R, so
        // the bytes cannot be searched as if they were plain ASCII.
        QCOMPARE(toCp932(QStringLiteral("山")), QByteArray("\x8e\x52"));
    }

    void unrepresentableBecomesGeta_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");  // as it reads back
        QTest::addColumn<int>("replaced");
        // The surrogate pair becomes one mark and counts once, not once for each half.
        QTest::newRow("outside the BMP") << "𠮷田"
                                         << "〓田" << 1;
        QTest::newRow("emoji") << "a😀b😀"
                               << "a〓b〓" << 2;
        QTest::newRow("accented letters") << "Café Noël"
                                          << "Caf〓 No〓l" << 2;
        QTest::newRow("Hangul") << "김"
                                << "〓" << 1;
        QTest::newRow("U+FEFF") << "a\uFEFF"
                                << "a〓" << 1;
        QTest::newRow("all representable") << "山田　ﾔﾏﾀﾞ"
                                           << "山田　ﾔﾏﾀﾞ" << 0;
    }
    void unrepresentableBecomesGeta() {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QFETCH(int, replaced);
        int count = 0;
        const QByteArray bytes = toCp932(text, &count);
        QCOMPARE(fromCp932(bytes), written);
        QCOMPARE(count, replaced);
        // No row contains a question mark, so one in the bytes would be a codec's default
        // substitute. Second bytes in CP932 start at 0x40, above '?' (0x3F), so half a character
        // cannot match by chance.
        QVERIFY(!bytes.contains('?'));
    }
};

QTEST_APPLESS_MAIN(TextTest)
#include "tst_text.moc"
