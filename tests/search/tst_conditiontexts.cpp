// The lines each condition dialog of the customer search files, as plain functions:
// what the dialog holds, and the exact line or the message that refuses it.
#include "search/conditiontexts.h"

#include <QTest>

// Each private slot is a test, and one ending in _data fills the table for the slot of the same
// name. The two helpers above the slots are kept out of that section so that Qt Test does not run
// them as tests.
class ConditionTextsTest : public QObject {
    Q_OBJECT
    static void lineColumns() {
        // Adds the two columns that check() reads. Values in a row follow the order in which
        // columns were added, so a table calls this after its input columns and gives the line and
        // message after the inputs.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
    }
    // Compares a result with the current row, so it can be called only from a test whose table has
    // both columns. On a mismatch QTEST returns from here, not from the calling test, which then
    // carries on.
    static void check(const ConditionLine& got) {
        QTEST(got.line, "line");
        QTEST(got.message, "message");
    }

private slots:
    void kinds() {
        // Keys keep their full- and half-width characters; the free items take their titles.
        QCOMPARE(conditionKindOfLine("分１ﾒﾆｭｰが「 3 0:ｶｯﾄ-大分類」"), 5);
        // The same key with a half-width 1 is not recognised: keys match character by character.
        QCOMPARE(conditionKindOfLine("分1ﾒﾆｭｰが「 3 0:ｶｯﾄ-大分類」"), -1);
        QCOMPARE(conditionKindOfLine("ﾒｰﾙｱﾄﾞﾚｽが「なし」"), 10);
        QCOMPARE(conditionKindOfLine("ﾒﾆｭｰ担当が「3:佐藤」指名"), 25);
        // Free items are recognised by their number alone; no titles are passed in here.
        QCOMPARE(conditionKindOfLine("F2血液型が「A型」"), 22);
        QCOMPARE(conditionKindOfLine("○地区が「 7:北」"), -1);
        QCOMPARE(conditionKindOfLine("サイクルが「30日」"), 20);
        // The title of a free item is F, its number and the matching list entry: kind 22 takes the
        // second.
        QCOMPARE(conditionTitle(22, {"髪質", "血液型", ""}), QString("F2血液型"));
        // Fixed kinds do not need the titles, so an empty list will do.
        QCOMPARE(conditionTitle(17, {}), QString("最終来店日"));
        // Keeps the marked lines in their order with all their marks, and drops the unmarked ones
        // between them.
        QCOMPARE(linesOfEarlierPasses({"○a", "地区が「 1:x」", "○○b", "性別が「男性」"}),
                 (QStringList{"○a", "○○b"}));
    }

    void lookupLines() {
        // Only the area number is padded to two places: 7 gets a leading blank here, 12 fills the
        // width, and the occupation and きっかけ lines below take 7 as it is.
        QCOMPARE(lookupConditionLine(ConditionLookup::Area, 7, "X"), QString("地区が「 7:X」"));
        QCOMPARE(lookupConditionLine(ConditionLookup::Area, 12, "北"), QString("地区が「12:北」"));
        QCOMPARE(lookupConditionLine(ConditionLookup::Job, 7, "X"), QString("職業が「7:X」"));
        QCOMPARE(lookupConditionLine(ConditionLookup::Kikkake, 7, "X"),
                 QString("きっかけが「7:X」"));
    }

    // The mode picks the key and the unit: 1 visits (回), 2 points (点), 3 sales and 4 average (both
    // 円). maxMin is 1 for 以上, 2 for 以下 and 0 when nothing is chosen.
    void counts_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("maxMin");
        lineColumns();
        QTest::newRow("sales, 以上") << 3 << "12000" << 1 << "売上金額が「12000円以上」"
                                     << "";
        // The digits are copied as typed, not converted to a number, so leading zeros survive.
        QTest::newRow("visits keep zeros") << 1 << "007" << 2 << "来店回数が「007回以下」"
                                           << "";
        QTest::newRow("points") << 2 << "300" << 2 << "ポイントが「300点以下」"
                                << "";
        QTest::newRow("average") << 4 << "5000" << 1 << "平均売上が「5000円以上」"
                                 << "";
        // Digits and choice are both missing here; the message about the digits wins.
        QTest::newRow("no digits first") << 1 << "" << 0 << ""
                                         << "数値を入力をして下さい";
        QTest::newRow("no choice") << 1 << "5" << 0 << ""
                                   << "以上・以下を選択してください";
    }
    void counts() {
        QFETCH(int, mode);
        QFETCH(QString, digits);
        QFETCH(int, maxMin);
        check(countLine(mode, digits, maxMin));
    }

    // Both inputs are decade numbers, not ages: 2 stands for 20才代.
    void ageBrackets_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        lineColumns();
        QTest::newRow("as opened") << 2 << 2 << "年代が「20才代」"
                                   << "";
        // A single decade 0 is padded to " 0", while 0 as the start of a range, in the next row,
        // is not.
        QTest::newRow("zero keeps a blank") << 0 << 0 << "年代が「 0才代」"
                                            << "";
        QTest::newRow("a range from 0") << 0 << 3 << "年代が「0～30才代」"
                                        << "";
        QTest::newRow("a range") << 2 << 4 << "年代が「20～40才代」"
                                 << "";
        QTest::newRow("reversed") << 5 << 3 << ""
                                  << "大小関係が正しくありません";
    }
    void ageBrackets() {
        QFETCH(int, from);
        QFETCH(int, to);
        check(ageBracketLine(from, to));
        // These two do not depend on the row and simply repeat with each one. The text for a
        // decade has no padding, unlike the line for decade 0.
        QCOMPARE(ageBracketText(0), QString("0才代"));
        QCOMPARE(ageBracketText(9), QString("90才代"));
    }

    void ages_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        lineColumns();
        // Added after the shared columns, so the focus is the last value of each row: 1 for the
        // from field, 2 for the to field, 0 when the line was accepted.
        QTest::addColumn<int>("focus");
        const QString range = "0～99までの範囲で入力してください";
        QTest::newRow("equal") << "30"
                               << "30"
                               << "年代が「30才」"
                               << "" << 0;
        // An age of one digit is padded to two places, here and in the one-sided form "7才以下"
        // below.
        QTest::newRow("padded range") << "5"
                                      << "40"
                                      << "年代が「 5～40才」"
                                      << "" << 0;
        QTest::newRow("from only") << "60"
                                   << ""
                                   << "年代が「60才以上」"
                                   << "" << 0;
        QTest::newRow("to only") << ""
                                 << "7"
                                 << "年代が「 7才以下」"
                                 << "" << 0;
        // Both are the age 5, so the order check passes, but the texts differ. The single-age form
        // needs equal texts, so a range is written, with padding for "5" only.
        QTest::newRow("5 and 05 differ") << "5"
                                         << "05"
                                         << "年代が「 5～05才」"
                                         << "" << 0;
        QTest::newRow("reversed") << "40"
                                  << "5"
                                  << ""
                                  << "大小関係が正しくありません" << 1;
        // A field holding only blanks counts as empty.
        QTest::newRow("none") << " "
                              << ""
                              << ""
                              << "年齢を入力してください" << 1;
        QTest::newRow("a point is no age") << "."
                                           << "3"
                                           << "" << range << 1;
        // The from field is good and "1." is not a whole number, so the focus goes to the second
        // field.
        QTest::newRow("to not whole") << "3"
                                      << "1."
                                      << "" << range << 2;
        // 100 lies outside 0 to 99, even with the other side left empty.
        QTest::newRow("three characters") << "100"
                                          << ""
                                          << "" << range << 1;
    }
    void ages() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        // The answer wraps the usual line and message and adds the field to return to, which is
        // compared separately.
        const AgeAnswer a = ageRangeLine(from, to);
        check(a.line);
        QTEST(a.focus, "focus");
    }

    // Unlike ages, cycles take decimals, are not padded and may have three digits.
    void cycles_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        lineColumns();
        const QString order = "大小関係が正しくありません";
        QTest::newRow("equal") << "10"
                               << "10"
                               << "サイクルが「10日」"
                               << "";
        QTest::newRow("range") << "20"
                               << "45"
                               << "サイクルが「20～45日」"
                               << "";
        QTest::newRow("from only") << "60"
                                   << ""
                                   << "サイクルが「60日以上」"
                                   << "";
        QTest::newRow("to only") << ""
                                 << "120"
                                 << "サイクルが「120日以下」"
                                 << "";
        // Compared as numbers: as text, "10" would sort before "9" and pass.
        QTest::newRow("reversed") << "10"
                                  << "9"
                                  << "" << order;
        // The point counts as 0 in the order check, 0 against 5, yet goes into the line as typed.
        QTest::newRow("a lone point reads 0") << "."
                                              << "5"
                                              << "サイクルが「.～5日」"
                                              << "";
        // For the order check 2.5 is rounded to the even neighbour 2, so it is not greater than 2
        // and the pair passes. The line still shows 2.5, and since the texts differ it is written
        // as a range.
        QTest::newRow("halves to even") << "2.5"
                                        << "2"
                                        << "サイクルが「2.5～2日」"
                                        << "";
        QTest::newRow("none") << ""
                              << " "
                              << ""
                              << "サイクルを入力してください";
    }
    void cycles() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        check(cycleLine(from, to));
    }

    // withYear tells whether the dates must carry a year. Each side is a text of the form that
    // birthdaySideText builds, with or without a day.
    void birthdays_data() {
        QTest::addColumn<bool>("withYear");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        lineColumns();
        // Era years become Western ones, 平成18 being 1988 + 18 = 2006, and month and day are padded
        // with zeros. Equal sides give a single date.
        QTest::newRow("one date") << true << "平成18年12月25日"
                                  << "平成18年12月25日"
                                  << "誕生日が「2006年12月25日」"
                                  << "";
        QTest::newRow("令和") << true << "令和2年5月1日"
                              << "令和2年5月1日"
                              << "誕生日が「2020年05月01日」"
                              << "";
        // The two sides may use different calendars: 昭和45 is 1925 + 45 = 1970, and 1980 is taken
        // as it stands.
        QTest::newRow("date range") << true << "昭和45年3月5日"
                                    << "1980年12月31日"
                                    << "誕生日が「1970年03月05日～1980年12月31日」"
                                    << "";
        QTest::newRow("from only") << true << "昭和45年3月5日"
                                   << ""
                                   << "誕生日が「1970年03月05日以降」"
                                   << "";
        QTest::newRow("to only, no year") << false << ""
                                          << "3月5日"
                                          << "誕生日が「03月05日以前」"
                                          << "";
        // Without a year the order is not checked, so a span over the turn of the year is
        // accepted.
        QTest::newRow("wraps without year") << false << "12月25日"
                                            << "1月5日"
                                            << "誕生日が「12月25日～01月05日」"
                                            << "";
        // The day is not checked against the length of the month.
        QTest::newRow("31 February kept") << false << "2月31日"
                                          << "2月31日"
                                          << "誕生日が「02月31日」"
                                          << "";
        QTest::newRow("months") << false << "12月"
                                << "2月"
                                << "誕生日が「12月～02月」"
                                << "";
        QTest::newRow("month with year") << true << "1989年1月"
                                         << "1989年1月"
                                         << "誕生日が「1989年01月」"
                                         << "";
        // A year of two digits without an era is placed in the 1900s: 70 becomes 1970.
        QTest::newRow("two-digit Western year") << true << "70年4月"
                                                << ""
                                                << "誕生日が「1970年04月以降」"
                                                << "";
        // The order is judged after conversion: 平成2 is 1990 and 昭和60 is 1985, so the start is
        // later than the end.
        QTest::newRow("reversed years") << true << "平成2年4月"
                                        << "昭和60年4月"
                                        << ""
                                        << "日付の大小関係が正しくありません";
        // A missing year and, in the next row, one that is not a number are refused with different
        // messages.
        QTest::newRow("no year given") << true << "4月1日"
                                       << ""
                                       << ""
                                       << "誕生年を入力してください";
        QTest::newRow("year not a number") << true << "平成ab年4月"
                                           << ""
                                           << ""
                                           << "誕生年が正しくありません";
        QTest::newRow("nothing") << false << ""
                                 << ""
                                 << ""
                                 << "誕生日を入力してください";
    }
    void birthdays() {
        QFETCH(bool, withYear);
        QFETCH(QString, from);
        QFETCH(QString, to);
        check(birthdayLine(withYear, from, to));
    }

    // Builds the text for one side from era, year, month and day; the last argument says whether a
    // day is wanted.
    void birthdaySides() {
        QCOMPARE(birthdaySideText("平成", "18", 3, 5, true), QString("平成18年3月5日"));
        QCOMPARE(birthdaySideText("", "1970", 12, 5, false), QString("1970年12月"));
        // A blank year drops the era as well, leaving only month and day.
        QCOMPARE(birthdaySideText("平成", " ", 3, 5, true), QString("3月5日"));
        // Day 0 means no day was given, so it is left out although one was asked for.
        QCOMPARE(birthdaySideText("", "", 3, 0, true), QString("3月"));
    }

    void menuClasses() {
        // The first argument picks the key: 1 and 2 the two menu classes, 3 the motive. Item 0
        // stands for the whole class and adds "-大分類" to the name.
        QCOMPARE(menuClassLine(1, 3, 0, "M"), QString("分１ﾒﾆｭｰが「 3 0:M-大分類」"));
        QCOMPARE(menuClassLine(1, 12, 0, "M"), QString("分１ﾒﾆｭｰが「12 0:M-大分類」"));
        // Class and item take two places each with nothing between them, so " 3" and "12" join to
        // " 312". Only the position separates them: class 31 with item 2 would be "31 2".
        QCOMPARE(menuClassLine(1, 3, 12, "I"), QString("分１ﾒﾆｭｰが「 312:I」"));
        QCOMPARE(menuClassLine(2, 11, 5, "I"), QString("分２ﾒﾆｭｰが「11 5:I」"));
        QCOMPARE(menuClassLine(3, 2, 7, "I"), QString("動機が「 2 7:I」"));
    }

    void freeItems() {
        // Each entry that is not blank gives a line of its own. Blanks only decide whether an
        // entry counts; " O型 " keeps the ones around it.
        QCOMPARE(freeConditionLines(2, "血液型", {"A型", "  ", " O型 ", ""}),
                 (QStringList{"F2血液型が「A型」", "F2血液型が「 O型 」"}));
        QCOMPARE(freeConditionLines(1, "", {"x"}), QStringList{"F1が「x」"});
        QVERIFY(freeConditionLines(1, "t", {" ", ""}).isEmpty());
    }

    // One table serves two functions: the kind column chooses between sexLine and mailLine, and
    // sexLine does not use the text.
    void sexAndMail_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("text");
        lineColumns();
        QTest::newRow("男性") << "sex" << 1 << ""
                              << "性別が「男性」"
                              << "";
        QTest::newRow("女性") << "sex" << 2 << ""
                              << "性別が「女性」"
                              << "";
        QTest::newRow("no sex") << "sex" << 0 << ""
                                << ""
                                << "性別を選択してください";
        // Text made only of blanks counts as none, so the short form without a colon is written.
        QTest::newRow("あり") << "mail" << 1 << "  "
                              << "ﾒｰﾙｱﾄﾞﾚｽが「あり」"
                              << "";
        // Blanks around real text are kept in the line.
        QTest::newRow("あり with text") << "mail" << 1 << " abc "
                                        << "ﾒｰﾙｱﾄﾞﾚｽが「あり： abc 」"
                                        << "";
        QTest::newRow("@ and . accepted") << "mail" << 1 << "@x.jp"
                                          << "ﾒｰﾙｱﾄﾞﾚｽが「あり：@x.jp」"
                                          << "";
        // Text matters only for あり; with なし it is ignored, not refused.
        QTest::newRow("なし") << "mail" << 2 << "abc"
                              << "ﾒｰﾙｱﾄﾞﾚｽが「なし」"
                              << "";
        QTest::newRow("送信不能") << "mail" << 3 << ""
                                  << "ﾒｰﾙｱﾄﾞﾚｽが「送信不能」"
                                  << "";
        // A percent sign, and a single quote in the next row, refuse the whole entry: the line
        // stays empty and only the message is set.
        QTest::newRow("50%") << "mail" << 1 << "50%"
                             << ""
                             << "入力文字が正しくありません";
        QTest::newRow("quote") << "mail" << 1 << "a'b"
                               << ""
                               << "入力文字が正しくありません";
        QTest::newRow("nothing chosen") << "mail" << 0 << ""
                                        << ""
                                        << "選択してください";
    }
    void sexAndMail() {
        QFETCH(QString, kind);
        QFETCH(int, choice);
        QFETCH(QString, text);
        check(kind == "sex" ? sexLine(choice) : mailLine(choice, text));
    }
};

QTEST_APPLESS_MAIN(ConditionTextsTest)
#include "tst_conditiontexts.moc"
