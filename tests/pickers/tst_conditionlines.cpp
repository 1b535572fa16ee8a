// The condition lines of the search's three condition pads, as plain functions: what
// the boxes hold, and the line filed or the message that refuses it.
#include "common/globals.h"
#include "data/connection.h"
#include "pickers/conditionlines.h"
#include "support/builders.h"
#include "support/rulesupport.h"

#include <QTest>

// Feeds box contents to the functions that build the reading, member number and telephone
// conditions and compares what comes back. The slots ending in _data supply rows that Qt Test
// hands to the slot of the same name, and a row expects either a filed line or a refusal message,
// with the other text empty. Smaller slots cover the helpers beneath: stripping reading marks,
// turning digits into a number and finding the name under it. Only the name lookup touches the
// database, so the other slots depend on nothing but their arguments.
class ConditionLinesTest : public QObject {
    Q_OBJECT
private slots:
    void readingRange_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
        // A null QString equals an empty one in Qt, so the rows compare content and do not tell a
        // null text from an empty one.
        const QString none, empty = "ふりがなを入力してください",
                            order = "大小関係が正しくありません";
        QTest::newRow("a range") << "ｱ"
                                 << "ｶ"
                                 << "ふりがなが「ｱ～ｶ」" << none;
        QTest::newRow("from only") << "ｻ"
                                   << ""
                                   << "ふりがなが「ｻ以降」" << none;
        QTest::newRow("to only") << ""
                                 << "ﾀ"
                                 << "ふりがなが「ﾀ以前」" << none;
        QTest::newRow("the same reading") << "ﾀﾅｶ"
                                          << "ﾀﾅｶ"
                                          << "ふりがなが「ﾀﾅｶ」" << none;
        // A single blank counts as a reading, so emptiness has to be tested without trimming; a
        // trimmed box would give the empty message instead.
        QTest::newRow("a blank is kept") << " "
                                         << ""
                                         << "ふりがなが「 以降」" << none;
        // With trimming both sides would be the same reading and file 「ｱ」. Untrimmed, the from
        // text is longer than its own beginning and so sorts after it.
        QTest::newRow("blanks are not trimmed") << "ｱ "
                                                << "ｱ" << QString() << order;
        QTest::newRow("both empty") << ""
                                    << "" << QString() << empty;
        QTest::newRow("from after to") << "ｻ"
                                       << "ｶ" << QString() << order;
        QTest::newRow("a text after its own beginning") << "ﾀﾅｶ"
                                                        << "ﾀﾅ" << QString() << order;
        QTest::newRow("its beginning before it") << "ﾀﾅ"
                                                 << "ﾀﾅｶ"
                                                 << "ふりがなが「ﾀﾅ～ﾀﾅｶ」" << none;
        // The order follows character codes: A is U+0041 and ｱ is U+FF71.
        QTest::newRow("letters before kana") << "A"
                                             << "ｱ"
                                             << "ふりがなが「A～ｱ」" << none;
        // The voiced mark is a character of its own, U+FF9E, just above ﾝ at U+FF9D. It stands
        // second here, so the first characters decide: ﾝ is above ﾀ at U+FF80, and the range is
        // refused.
        QTest::newRow("a voiced mark after ﾝ") << "ﾝ"
                                               << "ﾀﾞ" << QString() << order;
    }
    void readingRange() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const ConditionLine c = kanaRangeLine(from, to);
        QTEST(c.line, "line");
        QTEST(c.message, "message");
    }

    void readingBoxesKeepNoMarkOfTheLine() {
        // Both wave dashes are listed, U+FF5E and U+301C; they look alike but are different
        // characters, and missing one would let it through into a filed reading.
        QCOMPARE(withoutReadingLineMarks("「ｱ」～ｶ〜以ｻ"), QString("ｱｶｻ"));
        // Their half-width forms and the ASCII tilde separate nothing.
        QCOMPARE(withoutReadingLineMarks("｢ｱ｣~"), QString("｢ｱ｣~"));
        for (const QChar c : QString("「」～〜以")) QVERIFY(isReadingLineMark(c));
        // The half-width kana ｲ shares only its sound with 以, so it must stay typeable in a
        // reading.
        QVERIFY(!isReadingLineMark(u'ｲ'));
    }

    void memberRange_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
        const QString none, empty = "会員番号を指定してください",
                            zero = "未設定は顧客検索できません",
                            order = "大小関係が正しくありません";
        QTest::newRow("a range") << "1"
                                 << "99"
                                 << "会員番号が「1～99」" << none;
        QTest::newRow("from only") << "123"
                                   << ""
                                   << "会員番号が「123以上」" << none;
        QTest::newRow("to only") << ""
                                 << "50"
                                 << "会員番号が「50以下」" << none;
        // The name passed in appears only when both boxes hold the same text; a range or an open
        // end is filed without it.
        QTest::newRow("one number, with the name") << "123"
                                                   << "123"
                                                   << "会員番号が「123」･･･花子" << none;
        QTest::newRow("blanks around are dropped") << " 7 "
                                                   << "7"
                                                   << "会員番号が「7」･･･花子" << none;
        // Sameness is judged on the text and order on the value. 5 and 05 are equal as numbers, so
        // the order check passes, but as texts they differ, so a range is filed and no name is
        // added.
        QTest::newRow("5 and 05 are two texts") << "5"
                                                << "05"
                                                << "会員番号が「5～05」" << none;
        QTest::newRow("both empty") << ""
                                    << "" << QString() << empty;
        QTest::newRow("from 0") << "0"
                                << "" << QString() << zero;
        QTest::newRow("to 0") << ""
                              << "0" << QString() << zero;
        QTest::newRow("0 with another") << "0"
                                        << "5" << QString() << zero;
        QTest::newRow("0 typed as 000") << "000"
                                        << "5" << QString() << zero;
        // Both refusals would fit 10 to 0, so this row fixes that the zero check runs before the
        // order check.
        QTest::newRow("0 before the order") << "10"
                                            << "0" << QString() << zero;
        QTest::newRow("to smaller, as numbers") << "10"
                                                << "5" << QString() << order;
        // Compared as texts, 9 would come after 10 and this range would be refused.
        QTest::newRow("9 before 10, unlike texts") << "9"
                                                   << "10"
                                                   << "会員番号が「9～10」" << none;
        QTest::newRow("leading zeros do not count") << "010"
                                                    << "9" << QString() << order;
        // Twenty nines exceed even an unsigned 64-bit integer, so the order cannot be found by
        // converting to one; a failed conversion read as 0 would refuse this row.
        QTest::newRow("longer than any number") << "5"
                                                << "99999999999999999999"
                                                << "会員番号が「5～99999999999999999999」" << none;
        QTest::newRow("and ordered as a number") << "99999999999999999999"
                                                 << "999999999" << QString() << order;
        // The first number is one digit longer, so it is the larger, though its leading 1 is below
        // the 9 of the other.
        QTest::newRow("two long ones") << "10000000000000000000"
                                       << "9999999999999999999" << QString() << order;
    }
    void memberRange() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const ConditionLine c = memberRangeLine(from, to, "花子");
        QTEST(c.line, "line");
        QTEST(c.message, "message");
    }

    void memberNumbers_data() {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("number");  // -1: no customer's
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("zeros") << "000" << 0;
        QTest::newRow("plain") << "42" << 42;
        QTest::newRow("zeros first, ten digits") << "0000000001" << 1;
        QTest::newRow("the highest") << "000999999999" << 999999999;
        // This value would fit a qint32, whose maximum is 2147483647, so the limit is nine
        // significant digits and not the width of the type.
        QTest::newRow("ten digits") << "1000000000" << -1;
        QTest::newRow("beyond 64 bits") << "123456789012345678901234" << -1;
    }
    void memberNumbers() {
        QFETCH(QString, digits);
        const std::optional<qint32> n = memberNumberOf(digits);
        // An empty result is mapped to -1, which digits without a sign cannot produce, so it stays
        // distinct from the 0 given for empty or all zeros.
        QTEST(n ? int(*n) : -1, "number");
    }

    void theNameUnderANumber() {
        DataFolder folder;
        addCustomer({.id = 1, .name = "一色"});
        // The number exists, but in shop 2. A lookup for shop 1 must report it as free, so the
        // query has to filter by shop as well as by number.
        addCustomer({.shop = 2, .id = 2, .name = "他店"});
        const QString free = "該当無し（空き）";
        QCOMPARE(memberNameShown(*gcnDB, 1, ""), QString());
        QCOMPARE(memberNameShown(*gcnDB, 1, "1"), QString("一色"));
        QCOMPARE(memberNameShown(*gcnDB, 1, "0000000001"), QString("一色"));
        QCOMPARE(memberNameShown(*gcnDB, 1, "2"), free);
        QCOMPARE(memberNameShown(*gcnDB, 1, "0"), free);
        // A wrapped 4294967297 would be 1: too long is nobody, asked of no table.
        QCOMPARE(memberNameShown(*gcnDB, 1, "4294967297"), free);
    }

    void telephone_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("tel1");
        QTest::addColumn<bool>("tel2");
        QTest::addColumn<bool>("keitai");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
        const QString none;
        QTest::newRow("all") << "03-1234" << true << true << true
                             << "電話番号が「03-1234」（すべて）" << none;
        QTest::newRow("TEL1") << "0312" << true << false << false << "電話番号が「0312」（TEL1）"
                              << none;
        QTest::newRow("TEL2") << "0312" << false << true << false << "電話番号が「0312」（TEL2）"
                              << none;
        QTest::newRow("携帯") << "090" << false << false << true << "電話番号が「090」（携帯）"
                              << none;
        QTest::newRow("TEL1,TEL2")
            << "1" << true << true << false << "電話番号が「1」（TEL1,TEL2）" << none;
        QTest::newRow("TEL1,携帯")
            << "0312" << true << false << true << "電話番号が「0312」（TEL1,携帯）" << none;
        QTest::newRow("TEL2,携帯")
            << "(03)" << false << true << true << "電話番号が「(03)」（TEL2,携帯）" << none;
        QTest::newRow("no number")
            << "" << true << true << true << QString() << "電話番号を入力してください";
        QTest::newRow("no field") << "0312" << false << false << false << QString()
                                  << "検索する電話番号を選択してください。";
        // Number and fields are both missing, and only the message about the number is expected,
        // so that check has to come first.
        QTest::newRow("the number first")
            << "" << false << false << false << QString() << "電話番号を入力してください";
    }
    void telephone() {
        QFETCH(QString, number);
        QFETCH(bool, tel1);
        QFETCH(bool, tel2);
        QFETCH(bool, keitai);
        // The three flags are passed by position, so their order must match the parameter's
        // members. The rows with a single flag set would reveal a swap.
        const ConditionLine c = telephoneLine(number, {tel1, tel2, keitai});
        QTEST(c.line, "line");
        QTEST(c.message, "message");
    }
};

// No application object is created here, so the functions under test must work without widgets or
// an event loop.
QTEST_APPLESS_MAIN(ConditionLinesTest)
#include "tst_conditionlines.moc"
