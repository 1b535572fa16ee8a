// How the search reads each kind's lines, as a plain function: the line, and what it
// names (kind, bounds, texts, comparison) written out briefly.
#include "search/conditionparse.h"

#include <QTest>

namespace {

// Flattens a parsed line into one string so that a row can compare the whole result at once.
// Optional parts print only when set, so a value the parser fills in unexpectedly shows up as a
// mismatch. A negative kind means nothing was read and gives just "-".
QString describe(const ParsedLine& p) {
    if (p.kind < 0) return QStringLiteral("-");
    QStringList out{QString::number(p.kind)};
    // Twelve significant digits keep a bound such as 999999999 in full; the default of six would
    // print 1e+09.
    auto num = [](double v) { return QString::number(v, 'g', 12); };
    // Tests whether the bound is present, not its value, so a bound of 0 still prints, as in "lo=0
    // hi=9".
    if (p.low) out << "lo=" + num(*p.low);
    if (p.high) out << "hi=" + num(*p.high);
    if (!p.text.isEmpty()) out << "t=" + p.text;
    if (!p.textLow.isEmpty()) out << "from=" + p.textLow;
    if (!p.textHigh.isEmpty()) out << "to=" + p.textHigh;
    // Indexed by the numeric value of Compare, so the order of these texts has to follow the order
    // of the enum.
    static const char* cmp[] = {"=", ">=", "<=", "after", "before"};
    if (p.compare != Compare::Equal) out << cmp[int(p.compare)];
    if (p.inclusive) out << "incl";
    if (p.prefix) out << "prefix";
    if (p.tid) out << QString("tid=%1 sid=%2").arg(p.tid).arg(p.sid);
    if (p.sex) out << "sex=" + QString::number(p.sex);
    if (p.mail) out << "mail=" + QString::number(p.mail);
    // Printed for every telephone line, so a column that was not chosen shows as 0: "TEL2,携帯"
    // gives 011.
    if (p.kind == 2) out << QString("cols=%1%2%3").arg(p.tel1).arg(p.tel2).arg(p.keitai);
    // 0 is a real answer here (フリー), so only a negative value stands for "not stated".
    if (p.simei >= 0) out << "simei=" + QString::number(p.simei);
    return out.join(' ');
}

}  // namespace

class ConditionParseTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before lines() and then calls lines() once per row. The column names must
    // match those used there by QFETCH and QTEST.
    void lines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("read");
        auto row = [](const char* name, const QString& line, const QString& read) {
            QTest::newRow(name) << line << read;
        };
        row("member range", "会員番号が「3～120」", "0 lo=3 hi=120");
        // A side left open is filled with a limit: 999999999 above, and 1 below in the next row.
        row("member from", "会員番号が「100以上」", "0 lo=100 hi=999999999");
        row("member to", "会員番号が「50以下」", "0 lo=1 hi=50");
        row("member one, name after", "会員番号が「120」･･･山田 花子", "0 lo=120 hi=120");
        row("reading range", "ふりがなが「ｱ～ｶ」", "1 from=ｱ to=ｶ");
        // A single reading sets both ends to the same text and adds the prefix mark, which a range
        // does not get.
        row("reading one", "ふりがなが「ﾀﾅｶ」", "1 from=ﾀﾅｶ to=ﾀﾅｶ prefix");
        row("reading from", "ふりがなが「ｻ以降」", "1 from=ｻ");
        row("reading to", "ふりがなが「ﾀ以前」", "1 to=ﾀ");
        row("telephone, all", "電話番号が「03-1234」（すべて）", "2 t=03-1234 cols=111");
        row("telephone, two", "電話番号が「5555」（TEL2,携帯）", "2 t=5555 cols=011");
        row("area", "地区が「 7:北」", "3 lo=7");
        row("sex", "性別が「男性」", "4 sex=1");
        row("sex female", "性別が「女性」", "4 sex=2");
        // Class and item number stand in two columns each, padded with a blank; item 0 is the
        // whole class.
        row("class whole", "分１ﾒﾆｭｰが「 3 0:カット-大分類」", "5 tid=3 sid=0");
        row("class item", "分２ﾒﾆｭｰが「11 5:ｼｬﾝﾌﾟｰ」", "6 tid=11 sid=5");
        row("occupation", "職業が「12:会社員」", "7 lo=12");
        row("main staff", "主担当が「3:佐藤  花」", "8 lo=3");
        row("motive", "動機が「 2 7:雑誌」", "9 tid=2 sid=7");
        row("mail", "ﾒｰﾙｱﾄﾞﾚｽが「あり」", "10 mail=1");
        row("mail text", "ﾒｰﾙｱﾄﾞﾚｽが「あり：a_b」", "10 t=a_b mail=1");
        row("no mail", "ﾒｰﾙｱﾄﾞﾚｽが「なし」", "10 mail=2");
        row("mail undeliverable", "ﾒｰﾙｱﾄﾞﾚｽが「送信不能」", "10 mail=3");
        row("birthday", "誕生日が「1976年05月10日」", "11 from=1976/05/10 to=1976/05/10");
        // Dates are texts in year/month/day order. A month without a day runs from day 00 to day
        // 99, so as text each of its days falls between the two ends.
        row("birthday months", "誕生日が「1980年05月以前」", "11 from=1000/01/01 to=1980/05/99");
        row("birthday month", "誕生日が「05月」", "11 from=05/00 to=05/99");
        // Without a year the start may be later than the end; the parser hands over 12/20 to 01/10
        // unswapped.
        row("birthday wrap", "誕生日が「12月20日～01月10日」", "11 from=12/20 to=01/10");
        row("birthday January or before", "誕生日が「01月以前」", "11 from=01/00 to=01/99");
        row("birthday from", "誕生日が「1970年03月05日以降」", "11 from=1970/03/05 to=9999/99/99");
        row("decade", "年代が「20才代」", "12 lo=20 hi=29");
        // The upper bound is the last age of the last decade: 40 becomes 49.
        row("decades", "年代が「20～40才代」", "12 lo=20 hi=49");
        row("zero decade", "年代が「 0才代」", "12 lo=0 hi=9");
        row("ages", "年代が「 5～40才」", "12 lo=5 hi=40");
        row("age from", "年代が「60才以上」", "12 lo=60 hi=999");
        row("age to", "年代が「 9才以下」", "12 lo=0 hi=9");
        row("one age", "年代が「35才」", "12 lo=35 hi=35");
        // Counts and amounts keep their number in the lower bound even for 以下; the comparison
        // alone tells the direction. Cycles below use the two bounds instead.
        row("visits", "来店回数が「007回以下」", "13 lo=7 <=");
        row("visits from", "来店回数が「3回以上」", "13 lo=3 >=");
        row("first visit", "初回来店日が「2006/01/01以後」（含む）", "14 t=2006-01-01 after incl");
        row("first visit before", "初回来店日が「2006/01/01以前」（除く）",
            "14 t=2006-01-01 before");
        row("points", "ポイントが「300点以下」", "15 lo=300 <=");
        row("sales", "売上金額が「12000円以上」", "16 lo=12000 >=");
        row("last visit", "最終来店日が「2006/09/25以前」（含む）", "17 t=2006-09-25 before incl");
        row("average", "平均売上が「5000円以下」", "18 lo=5000 <=");
        row("how found", "きっかけが「2:紹介」", "19 lo=2");
        row("cycle", "サイクルが「30日」", "20 lo=30 hi=30");
        row("cycle range", "サイクルが「20～45日」", "20 lo=20 hi=45");
        row("cycle from", "サイクルが「60日以上」", "20 lo=60");
        row("cycle to", "サイクルが「90日以下」", "20 hi=90");
        row("cycle fraction", "サイクルが「2.5日」", "20 lo=2.5 hi=2.5");
        row("free item", "F1髪質が「直毛」", "21 t=直毛");
        // The value itself holds a 」, so it has to run to the last one in the line, not the first.
        row("free text with 」", "F2血液型が「A」型」", "22 t=A」型");
        row("free item under a changed title", "F1髪の質が「毛」", "21 t=毛");
        row("referrer", "紹介者が「120:山田 花子」", "24 lo=120");
        row("menu staff designated", "ﾒﾆｭｰ担当が「3:佐藤」指名", "25 lo=3 simei=1");
        row("menu staff free", "ﾒﾆｭｰ担当が「3:佐藤」フリー", "25 lo=3 simei=0");
        row("menu staff either", "ﾒﾆｭｰ担当が「3:佐藤」", "25 lo=3");
        row("earlier pass", "○性別が「男性」", "-");
        row("unknown key", "何かが「1」", "-");
        // A known kind whose value does not read gives the same "-" as an unknown one;
        // conditionLineUnreadable, tested below, tells them apart.
        row("unreadable count", "来店回数が「回以上」", "-");
    }
    void lines() {
        QFETCH(QString, line);
        // The list holds the titles of F1 to F3 in order, the third one empty.
        QTEST(describe(parseConditionLine(line, {"髪質", "血液型", ""})), "read");
    }

    // Which lines a saved search may not be run with: a known kind whose value does not
    // read. Lines of earlier passes and of unknown kinds are never read.
    void unreadable_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("member range in full-width digits") << "会員番号が「１２～３４」" << true;
        QTest::newRow("area of a negative number") << "地区が「-1:北」" << true;
        QTest::newRow("count without a number") << "来店回数が「回以上」" << true;
        QTest::newRow("date cut short") << "最終来店日が「2006/9/5以前」（含む）" << true;
        QTest::newRow("free item without its value") << "F2血液型" << true;
        QTest::newRow("member range") << "会員番号が「12～34」" << false;
        QTest::newRow("area") << "地区が「 5:北」" << false;
        // The leading ○ decides before the value does: the same full-width digits would count as
        // unreadable without it.
        QTest::newRow("earlier pass") << "○会員番号が「１２」" << false;
        QTest::newRow("unknown key") << "何かが「1」" << false;
    }
    void unreadable() {
        QFETCH(QString, line);
        QTEST(conditionLineUnreadable(line, {"髪質", "血液型", ""}), "unreadable");
    }

    // A line written under an older title is read from where its value really starts.
    void freeItemTitles() {
        QCOMPARE(parseConditionLine("F1髪質が「直毛」", {"髪の質", "", ""}).text, QString("直毛"));
        // With an empty title the value follows directly after "F1が".
        QCOMPARE(parseConditionLine("F1が「直毛」", {"", "", ""}).text, QString("直毛"));
    }
};

// No application object is created, so the functions under test must work without one.
QTEST_APPLESS_MAIN(ConditionParseTest)
#include "tst_conditionparse.moc"
