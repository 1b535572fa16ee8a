// What a box in the half-width katakana mode takes in: the mode's own output.
#include "common/kanaconv.h"

#include <QTest>

// Each row pairs a text as typed with the text a box in this mode keeps, and the one test function
// sends both through asHalfKanaMode. Kana, their marks and full-width ASCII come out narrow, while
// kanji stay as they are.
class KanaBoxRuleTest : public QObject {
    Q_OBJECT
private slots:
    void asTheModeTypes_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("taken");
        QTest::newRow("hiragana") << "すずき"
                                  << "ｽｽﾞｷ";
        QTest::newRow("full-width katakana") << "イチロウ"
                                             << "ｲﾁﾛｳ";
        QTest::newRow("half-width katakana stays") << "ｽｽﾞｷ ﾊﾟｰﾏ"
                                                   << "ｽｽﾞｷ ﾊﾟｰﾏ";
        // The half-width set has no precomposed voiced kana, so one character becomes two: が gives
        // ｶ and ﾞ, and these four characters come out as eight. A converted text can therefore be
        // longer than what was typed.
        QTest::newRow("voiced and semi-voiced marks apart") << "がぱヴぽ"
                                                            << "ｶﾞﾊﾟｳﾞﾎﾟ";
        QTest::newRow("long mark") << "ゆーこ"
                                   << "ﾕｰｺ";
        QTest::newRow("small kana") << "ちょっとぁィゅ"
                                    << "ﾁｮｯﾄｧｨｭ";
        QTest::newRow("ideographic space") << "きむら　けんじ"
                                           << "ｷﾑﾗ ｹﾝｼﾞ";
        QTest::newRow("kana punctuation") << "「や」、。・"
                                          << "｢ﾔ｣､｡･";
        // Narrow letters and digits mixed in stay as they are. The full-width minus becomes an
        // ASCII hyphen, unlike the long mark above, which becomes ｰ.
        QTest::newRow("full-width letters, digits and signs narrowed") << "ｓｕｚｕｋｉＡb１2－"
                                                                       << "suzukiAb12-";
        QTest::newRow("mixed") << "やまだＡ　2"
                               << "ﾔﾏﾀﾞA 2";
        QTest::newRow("kanji stays") << "山田"
                                     << "山田";
        QTest::newRow("empty") << ""
                               << "";
    }
    void asTheModeTypes() {
        QFETCH(QString, typed);
        QFETCH(QString, taken);
        QCOMPARE(asHalfKanaMode(typed), taken);
        QCOMPARE(asHalfKanaMode(taken), taken);  // taking it twice changes nothing
    }
};

QTEST_APPLESS_MAIN(KanaBoxRuleTest)
#include "tst_kanabox.moc"
