// The search's evaluation over one small salon: each row a pass's lines and panel on
// 25 December 2006, and the members it finds; then the result table it builds, its
// orders, and the snapshots the passes are undone with.
#include "common/globals.h"
#include "customers/usercascade.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"
#include "reception/board.h"
#include "search/passreads.h"
#include "search/searchrun.h"
#include "support/rulesupport.h"

#include <QTest>

#include <functional>
#include <limits>

// Lets a VisitPanel travel through QTest's data table: addColumn stores it in a QVariant and
// QFETCH takes it out again, and both need the type declared here.
Q_DECLARE_METATYPE(VisitPanel)

namespace {

// The day is handed to the code under test instead of being read from the clock. Ages, windows and
// the expected lists below are worked out from it, and the age expression spells it out as 2006
// and 1225, so all of these change together.
const QDate kToday(2006, 12, 25);

// Ten customers of shop 1 (and one of shop 2) chosen for the edges.
void salon(Connection& db) {
    // Customer 0 has a settled sale but belongs in no result. Customer 7's one sale has no
    // Uriage_Rezi, so it is not settled. Customer 5 has a sale in shop 2 beside the one in shop 1,
    // and customer 9's five sales lie 30 days apart. Many expected lists below rest on these rows,
    // so a new sale or customer here can change tests far away.
    db.execScript(QStringLiteral(R"(
UPDATE TblSystem SET System_Tenpo = 1, System_Cycle = 2;
INSERT INTO TblUser (User_TenpoCD, User_ID, User_Name, User_Kana, User_Sex, User_Birth, User_Area,
  User_Job, User_Tantou, User_Kikkake, User_Syoukai, User_Tel, User_Tel2, User_Keitai,
  User_SendAddress, User_Free1, User_Free2, User_Point, User_First) VALUES
 (1, 0, '上様', '', 0, NULL, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL),
 (1, 1, '青木', 'ｱｵｷ', 1, '1976/05/10', 5, 3, 2, 0, 0, '03-1111-2222', NULL, NULL, 'aoki@x.jp', '直毛', NULL, 10, NULL),
 (1, 2, '蒲生', 'ｶﾞﾓｳ', 2, '1980/12/31', 12, 0, 0, 0, 0, NULL, NULL, '090-5555', 'gamou_x', '10%OFF', NULL, 0, NULL),
 (1, 3, '菅野', 'ｶﾝﾉ', 2, '0000/03/05', 0, 0, 0, 0, 0, NULL, '5555', NULL, NULL, 'a_b', NULL, 0, NULL),
 (1, 4, '北', 'ｷﾀ', 1, '1996/01/00', 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, 'A型', 0, '2001-04-01'),
 (1, 5, '田中', 'ﾀﾅｶ', 2, '1966/12/26', 0, 0, 0, 2, 1, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL),
 (1, 6, '田中川', 'ﾀﾅｶﾞﾜ', 0, NULL, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL),
 (1, 7, '朴', 'ﾊﾟｸ', 0, NULL, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL),
 (2, 8, '他店', 'ｱｱｱ', 1, '1976/05/10', 5, 3, 2, 0, 0, NULL, NULL, NULL, NULL, '直毛', NULL, 0, NULL),
 (1, 9, '松田', 'ﾏﾂﾀﾞ', 0, NULL, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL),
 (1, 10, '山田', 'ﾔﾏﾀﾞ', 0, NULL, 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL);
INSERT INTO TblUriage (Uriage_TenpoCD, Uriage_ID, Uriage_Date, Uriage_User, Uriage_Rezi,
  Uriage_Goukei1, Uriage_Tax1, Uriage_Point) VALUES
 (1, 1, '2006-04-10 10:00:00', 1, 1, 8000, 400, 5),
 (1, 2, '2006-11-20 15:00:00', 1, 1, 2001, 100, 3),
 (1, 3, '2006-09-25 10:00:00', 2, 1, 1000, 50, 0),
 (1, 4, '2006-08-26 09:00:00', 3, 1, 1000, 50, 0),
 (1, 5, '2005-01-10 10:00:00', 4, 1, 1000, 50, 0),
 (1, 6, '2005-03-11 10:00:00', 4, 1, 1000, 50, 0),
 (1, 7, '2006-12-01 10:00:00', 5, 1, 20000, 1000, 0),
 (2, 8, '2006-12-20 10:00:00', 5, 1, 500, 25, 0),
 (1, 9, '2006-10-01 10:00:00', 7, NULL, 1000, 50, 0),
 (1, 10, '2006-01-05 10:00:00', 9, 1, 100, 5, 0),
 (1, 11, '2006-02-04 10:00:00', 9, 1, 100, 5, 0),
 (1, 12, '2006-03-06 10:00:00', 9, 1, 100, 5, 0),
 (1, 13, '2006-04-05 10:00:00', 9, 1, 100, 5, 0),
 (1, 14, '2006-05-05 10:00:00', 9, 1, 100, 5, 0),
 (1, 15, '2006-08-25 23:00:00', 10, 1, 100, 5, 0),
 (1, 16, '2006-12-01 11:00:00', 0, 1, 100, 5, 0);
INSERT INTO TblUriageMeisai (UMeisai_TenpoCD, UMeisai_ID, UMeisai_Renban, UMeisai_DID, UMeisai_TID,
  UMeisai_SID, UMeisai_Tantou, UMeisai_Simei) VALUES
 (1, 1, 1, 1, 3, 12, 2, 1),
 (1, 2, 1, 1, 3, 5, NULL, 0),
 (1, 3, 1, 2, 1, 1, 2, 0),
 (1, 7, 1, 1, 3, 4, 3, 0);
INSERT INTO TblTantou (Tantou_TenpoCD, Tantou_ID, Tantou_Sei) VALUES (1, 2, '佐藤');
)"));
}

// The first number is the panel's mode: 1 asks for visits between two days, 2 for no visit for a
// number of months, and the default panel asks for neither. Fields a mode does not use are still
// filled in.
VisitPanel none() { return {}; }
VisitPanel visited(QDate from, QDate to) { return {1, from, to, 1, 1}; }
// With kan 1 the window is the single month that many months back; with kan 2 it reaches from
// there back to 1910. Three months before 25 December 2006 gives 26 August to 25 September for the
// first kind.
VisitPanel notVisited(int months, int kan) { return {2, {}, {}, months, kan}; }

// An item's lines found each way, and as measured: each is set for the scope and put back.
constexpr ItemWay kItemWays[] = {ItemWay::Measured, ItemWay::ThroughSales, ItemWay::ThroughLines,
                                 ItemWay::EachBaseSale};
// setItemWay hands back the way it replaces, which the destructor sets again. A failing QCOMPARE
// returns from the test at once, and the destructor still runs then, so a forced way does not leak
// into the next row.
struct ItemWayFor {
    explicit ItemWayFor(ItemWay way) : before(setItemWay(way)) {}
    ~ItemWayFor() { setItemWay(before); }
    ItemWay before;
};

// Each pass's reads alone on the program's connection, and shared out between helper
// threads however short they are, each part read on a helper's connection.
constexpr bool kShared[] = {false, true};
// One row per helper makes even this small salon worth splitting, and the largest int makes no
// read long enough to split. The caller's own reading is turned off together with sharing on, or
// this thread could take the parts itself and the helpers' connections would go untried. Both
// settings are put back at the scope's end, also after a failed comparison.
struct ReadsFor {
    explicit ReadsFor(bool shared)
        : before(setPassRowsPerHelper(shared ? 1 : std::numeric_limits<int>::max())),
          callerBefore(setPassCallerReads(!shared)) {}
    ~ReadsFor() {
        setPassRowsPerHelper(before);
        setPassCallerReads(callerBefore);
    }
    int before;
    bool callerBefore;
};

// Sorted here, so the queries need no ORDER BY and an expected list is written in rising order.
// Duplicates are kept on purpose: a member written twice to a work table makes the comparison
// fail.
QList<int> members(Connection& db, const QString& sql) {
    QList<int> out;
    const Recordset rs = db.query(sql);
    for (int r = 0; r < rs.recordCount(); ++r) out << rs.value(r, 0).toInt();
    std::sort(out.begin(), out.end());
    return out;
}

// WSurch_Sort numbered in an order as SQL numbers it, ties by member number: what the
// list's own order must agree with.
void numberInOrder(Connection& db, const QString& order) {
    // The numbers are joined back by rowid and not by member number, because some tests put the
    // same member number in twice. The order is spliced in as SQL text, so it has to be a list of
    // columns of WrkSurch. Member number comes last as the tie-breaker, which makes the expected
    // order definite.
    db.exec(QStringLiteral("UPDATE WrkSurch SET WSurch_Sort = r.n FROM (SELECT rowid AS rid, "
                           "ROW_NUMBER() OVER (ORDER BY %1, WSurch_ID) AS n FROM WrkSurch) r WHERE "
                           "WrkSurch.rowid = r.rid")
                .arg(order));
}

// Each customer's figures per shop as TblUserRaiten should hold them, counted afresh from
// the sales, and as it holds them; one text per row.
QStringList rows(Connection& db, const QString& sql) {
    // A null cell becomes an empty text, so null and '' look alike in these rows. An unknown age
    // of customer 108 thus reads "108|". Where the difference matters the query itself has to show
    // it.
    QStringList out;
    const Recordset rs = db.query(sql);
    for (int r = 0; r < rs.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rs.columnCount(); ++c) cells << rs.value(r, c).toString();
        out << cells.join('|');
    }
    return out;
}
QStringList recountedFigures(Connection& db) {
    // The count and the first and last day at the front take in all sales, while the figures after
    // them take in settled ones alone, those with Uriage_Rezi set. Total and tax are made 0
    // separately when null, so a sale with just one of them still counts. Customer 1 in shop 1
    // gets 8000 + 400 + 2001 + 100 = 10501. Customer 0 is left out, as the kept table has no row
    // for it.
    return rows(db,
                QStringLiteral(
                    "SELECT Uriage_User, Uriage_TenpoCD, COUNT(*), MIN(Uriage_Date), "
                    "MAX(Uriage_Date), COUNT(*) FILTER (WHERE Uriage_Rezi IS NOT NULL), "
                    "ifnull(SUM(ifnull(Uriage_Goukei1, 0)) FILTER (WHERE Uriage_Rezi IS NOT "
                    "NULL), 0) + ifnull(SUM(ifnull(Uriage_Tax1, 0)) FILTER (WHERE Uriage_Rezi "
                    "IS NOT NULL), 0), ifnull(SUM(Uriage_Point) FILTER (WHERE Uriage_Rezi IS "
                    "NOT NULL), 0), MIN(Uriage_Date) FILTER (WHERE Uriage_Rezi IS NOT NULL), "
                    "MAX(Uriage_Date) FILTER (WHERE Uriage_Rezi IS NOT NULL) FROM TblUriage "
                    "WHERE Uriage_User <> 0 GROUP BY Uriage_User, Uriage_TenpoCD ORDER BY 1, 2"));
}
// The columns stand in the same order as in recountedFigures, since the two are compared as text.
// A customer with unsettled sales alone still needs a row: customer 7 gives one sale with its day
// twice, then 0, 0, 0 and two empty days.
QStringList keptFigures(Connection& db) {
    // The days as stored text, as the recount gives them.
    return rows(db, QStringLiteral("SELECT URaiten_User, URaiten_TenpoCD, URaiten_Uriage, '' || "
                                   "URaiten_UriageFirst, '' || URaiten_UriageLast, URaiten_Suu, "
                                   "URaiten_Kingaku, URaiten_Point, '' || URaiten_First, '' || "
                                   "URaiten_Last FROM TblUserRaiten ORDER BY 1, 2"));
}

}  // namespace

// The tests follow a search through its work tables. evaluatePass fills WrkUserCount with the
// members found and WrkUserSurch with the base they were sought in; buildResult makes the rows of
// WrkSurch from these, so it needs a pass before it; ResultList then orders and sums those rows. A
// narrowing pass takes its base from WrkSurch, which closes the circle. Expected values come from
// hand-worked lists or from a plainer SQL query over the same data.
class SearchRunTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFolder> folder;

    // Builds a first pass, with the whole shop as its base; tests of later passes set narrowing
    // afterwards. The free item names are the ones the F1 and F2 lines in passes_data carry, 髪質
    // and 血液型, and the third is left empty.
    PassInput pass(const QStringList& lines, const VisitPanel& panel) const {
        return {lines, panel, false, {"髪質", "血液型", ""}, kToday};
    }

private slots:
    // QTest calls this before each test function and before each row of its data, so a test may
    // change or delete anything in the salon. The folder comes first, as salon writes through the
    // connection that is open on it.
    void init() {
        folder = std::make_unique<DataFolder>();
        salon(*gcnDB);
    }
    // Runs after a failed test too, so the next init starts with no folder left from this one.
    void cleanup() { folder.reset(); }

    void windows() {
        // From 31 March one month back is the end of February, a day that month does not have by
        // the same number. Two months back is 31 January, and the window opens on the day after
        // it, 1 February.
        QCOMPARE(searchWindow(notVisited(1, 1), QDate(2006, 3, 31)).from,
                 QString("2006-02-01 00:00:00"));
        QCOMPARE(searchWindow(notVisited(1, 1), QDate(2006, 3, 31)).to,
                 QString("2006-02-28 23:59:59"));
        // Four months before 25 December is 25 August, and the window opens a day later. Customer
        // 10's visit late on 25 August therefore falls outside it and customer 3's on the 26th
        // inside.
        QCOMPARE(searchWindow(notVisited(3, 1), kToday).from, QString("2006-08-26 00:00:00"));
        QCOMPARE(searchWindow(notVisited(3, 2), kToday).from, QString("1910-12-31 00:00:00"));
        // The last day is taken to its last second, because sales are stored with a time and a
        // visit at 10:00 on 30 April has to be inside.
        QCOMPARE(searchWindow(visited({2006, 4, 1}, {2006, 4, 30}), kToday).to,
                 QString("2006-04-30 23:59:59"));
        QCOMPARE(searchWindow(none(), kToday).to, QString("2099-12-31 23:59:59"));
    }

    void passes_data() {
        // Each row gives a pass's lines, its panel and the members expected among the whole shop.
        // The same table serves the first passes, the narrowing passes and the comparison of kept
        // with rebuilt rows, so a row added here is tried in all three.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<VisitPanel>("panel");
        QTest::addColumn<QList<int>>("found");
        // Shop 1 without member 0, which is no customer of the list, and without 8, who belongs to
        // shop 2.
        const QList<int> all{1, 2, 3, 4, 5, 6, 7, 9, 10};
        auto row = [](const char* name, const QStringList& lines, const VisitPanel& panel,
                      const QList<int>& found) { QTest::newRow(name) << lines << panel << found; };
        row("nothing: the shop's customers", {}, none(), all);
        row("earlier passes' lines are not read", {"○性別が「男性」"}, none(), all);
        row("visited in April", {}, visited({2006, 4, 1}, {2006, 4, 30}), {1, 9});
        // Customer 6 has no sale at all and is found. Customer 7 is not: the one sale of 1 October
        // lies after the window's end on 25 September, though it was not settled.
        row("no visit for 3 months or more, never-comers too", {}, notVisited(3, 2),
            {2, 3, 4, 6, 9, 10});
        row("last visit in the one month 3 months ago", {}, notVisited(3, 1), {2, 3});
        row("member range", {"会員番号が「3～5」"}, none(), {3, 4, 5});
        row("member from", {"会員番号が「9以上」"}, none(), {9, 10});
        row("one member", {"会員番号が「2」･･･蒲生"}, none(), {2});
        row("member range, sales in the window", {"会員番号が「1～9」"},
            visited({2006, 12, 1}, {2006, 12, 31}), {5});
        // In half-width kana the voiced mark is a character of its own, so ｶﾞﾓｳ begins with ｶ and
        // is found next to ｶﾝﾉ. As the end of a range ｶ takes in all readings that begin with it,
        // not just the reading ｶ itself.
        row("reading as a beginning", {"ふりがなが「ｶ」"}, none(), {2, 3});
        row("reading range takes voiced marks", {"ふりがなが「ｱ～ｶ」"}, none(), {1, 2, 3});
        row("reading range over many first kana", {"ふりがなが「ｱ～ﾀ」"}, none(),
            {1, 2, 3, 4, 5, 6});
        row("reading from", {"ふりがなが「ﾀ以降」"}, none(), {5, 6, 7, 9, 10});
        row("reading to", {"ふりがなが「ｶ以前」"}, none(), {1, 2, 3});
        // The columns named in brackets are the ones searched: 5555 is customer 2's mobile number
        // and customer 3's second telephone, so asking for TEL1 alone finds nobody.
        row("telephone, two columns", {"電話番号が「5555」（TEL2,携帯）"}, none(), {2, 3});
        row("telephone, first only", {"電話番号が「5555」（TEL1）"}, none(), {});
        // Lines of one kind widen the search and different kinds narrow it: area 5 or 12 gives
        // customers 1 and 2, and of these only 2 is a woman.
        row("two areas and a sex", {"地区が「 5:北」", "地区が「12:南」", "性別が「女性」"}, none(),
            {2});
        row("both sexes, never unset", {"性別が「男性」", "性別が「女性」"}, none(),
            {1, 2, 3, 4, 5});
        row("occupation, staff", {"職業が「3:会社員」", "主担当が「2:佐藤」"}, none(), {1});
        row("mail", {"ﾒｰﾙｱﾄﾞﾚｽが「あり」"}, none(), {1});
        row("mail text", {"ﾒｰﾙｱﾄﾞﾚｽが「あり：X.J」"}, none(), {1});
        row("mail undeliverable", {"ﾒｰﾙｱﾄﾞﾚｽが「送信不能」"}, none(), {2});
        row("no mail", {"ﾒｰﾙｱﾄﾞﾚｽが「なし」"}, none(), {3, 4, 5, 6, 7, 9, 10});
        // In LIKE these two signs are wildcards. Taken as such, a lone _ would find anyone with
        // some text in the item, here customers 1 and 2 as well as 3.
        row("free text %, literally", {"F1髪質が「%OFF」"}, none(), {2});
        row("free text _, literally", {"F1髪質が「_」"}, none(), {3});
        row("free items share a group", {"F1髪質が「直毛」", "F2血液型が「A型」"}, none(), {1, 4});
        // The range runs through 31 December and on from 1 January, so its start is later in the
        // year than its end. Customer 4 has day 00, a month without a known day, and is still
        // found by a range that covers the start of January.
        row("birthday over the year end", {"誕生日が「12月20日～01月10日」"}, none(), {2, 4, 5});
        row("January or before", {"誕生日が「01月以前」"}, none(), {4});
        row("a month", {"誕生日が「05月」"}, none(), {1});
        row("a day with year", {"誕生日が「1976年05月10日」"}, none(), {1});
        // Customer 3's year is stored as 0000. A search by month and day can use that birthday,
        // but one that names a year must leave it out.
        row("year unknown is never in", {"誕生日が「1000年01月以降」"}, none(), {1, 2, 4, 5});
        // Customer 5, born 26 December 1966, turns 40 on the day after today and so is still 39.
        // Customer 1 is 30.
        row("a decade", {"年代が「30才代」"}, none(), {1, 5});
        row("no age, no decade", {"年代が「90才以上」"}, none(), {});
        row("ages to 10", {"年代が「10才以下」"}, none(), {4});
        // A pass counts the settled sales of its own shop. Customer 5 has two, but one is in shop
        // 2, so that customer is found under one visit or less and not here. The built result
        // differs: it counts the sales of all shops.
        row("two visits or more", {"来店回数が「2回以上」"}, none(), {1, 4, 9});
        // Customer 7, whose only sale is unsettled, has not come zero times and has no counted
        // visit either, so neither this row nor the next finds 7.
        row("none at all", {"来店回数が「0回以下」"}, none(), {6});
        row("0 or more takes the never-comers", {"来店回数が「0回以上」"}, none(),
            {1, 2, 3, 4, 5, 6, 9, 10});
        row("one visit or less", {"来店回数が「1回以下」"}, none(), {2, 3, 5, 6, 10});
        row("visits in the window", {"来店回数が「1回以上」"},
            visited({2006, 11, 1}, {2006, 11, 30}), {1});
        row("sales", {"売上金額が「10000円以上」"}, none(), {1, 5});
        // Customer 1 has 10501 over two visits, 5250.5 on average. A whole-number division would
        // give 5250 and wrongly take this customer in. Customers without a visit have no average
        // and stay out.
        row("average keeps its fraction", {"平均売上が「5250円以下」"}, none(), {2, 3, 4, 9, 10});
        // Customer 1's stored 10 points and the 5 and 3 of two sales make exactly 18, the limit
        // itself.
        row("points with the stored base", {"ポイントが「18点以上」"}, none(), {1});
        // Customer 4's first sale is of 10 January 2005, after the limit. The stored first day, 1
        // April 2001, goes before the sales and brings this customer in.
        row("first visit, stored date earlier", {"初回来店日が「2005/01/01以前」（含む）"}, none(),
            {4});
        row("first visit from", {"初回来店日が「2006/01/01以後」（含む）"}, none(),
            {1, 2, 3, 5, 9, 10});
        // Customer 2 last came on 25 September at 10:00. With 含む the whole of that day counts,
        // whatever the time, and with 除く in the next row just this customer drops out.
        row("last visit up to, with the day", {"最終来店日が「2006/09/25以前」（含む）"}, none(),
            {2, 3, 4, 9, 10});
        row("last visit before the day", {"最終来店日が「2006/09/25以前」（除く）"}, none(),
            {3, 4, 9, 10});
        // Customer 9 comes every 30 days, and the system's tolerance of 2 makes a search for 32
        // just reach that. Customer 4's two visits are 60 days apart, which the range of the next
        // row covers.
        row("cycle with the tolerance", {"サイクルが「32日」"}, none(), {9});
        row("cycle range", {"サイクルが「55～65日」"}, none(), {4});
        row("how found, referrer", {"きっかけが「2:紹介」", "紹介者が「1:青木」"}, none(), {5});
        // Item number 0 stands for the whole middle class, so any sale line of class 3 counts. The
        // row after it names one item of the class, 12, which only customer 1 bought.
        row("a middle class", {"分１ﾒﾆｭｰが「 3 0:カット-大分類」"}, none(), {1, 5});
        row("an item", {"分１ﾒﾆｭｰが「 312:ショート」"}, none(), {1});
        row("an item bought in the window", {"分１ﾒﾆｭｰが「 3 0:カット-大分類」"},
            visited({2006, 12, 1}, {2006, 12, 31}), {5});
        row("an item last bought in the window", {"分１ﾒﾆｭｰが「 3 0:カット-大分類」"},
            notVisited(8, 1), {1});
        // The window ends on 25 November. Customer 1's item 5 of 20 November is inside it;
        // customer 5's item 4 of 1 December is too late.
        row("items last bought up to the window's end",
            {"分１ﾒﾆｭｰが「 3 4:カラー」", "分１ﾒﾆｭｰが「 3 5:パーマ」"}, notVisited(1, 2), {1});
        row("a product", {"分２ﾒﾆｭｰが「 1 1:ｼｬﾝﾌﾟｰ」"}, none(), {2});
        row("menu staff designated", {"ﾒﾆｭｰ担当が「2:佐藤」指名"}, none(), {1});
        row("menu staff free", {"ﾒﾆｭｰ担当が「2:佐藤」フリー"}, none(), {2});
        row("a sex with visits in the window", {"性別が「女性」"},
            visited({2006, 9, 1}, {2006, 12, 31}), {2, 5});
        row("a sex whose last visit is in the window", {"性別が「女性」"}, notVisited(3, 1),
            {2, 3});
        // The women alone would be 2, 3 and 5. A kind of condition that finds nobody must leave
        // the whole pass empty and must not be skipped as if it had not been asked.
        row("an empty kind empties the pass", {"性別が「女性」", "地区が「40:無」"}, none(), {});
    }
    void passes() {
        QFETCH(QStringList, lines);
        QFETCH(VisitPanel, panel);
        // Four item ways, reads alone or shared, and a base with or without a later reader make
        // sixteen runs for each row of data, and the answer has to be the same in all. The run
        // with a later reader comes last on purpose: the check of the base table after the loops
        // needs the base written out in full.
        for (const ItemWay way : kItemWays)
            for (const bool shared : kShared)
                for (const bool baseReadAfter : {false, true}) {
                    const ItemWayFor scope(way);
                    const ReadsFor reads(shared);
                    // Without a reader after it, the base set is written only for the count.
                    PassInput input = pass(lines, panel);
                    input.baseReadAfter = baseReadAfter;
                    const PassBase base = evaluatePass(*gcnDB, input);
                    QCOMPARE(base.shop, 1);
                    QCOMPARE(base.members, shopCustomerCount(*gcnDB, 1));
                    QTEST(members(*gcnDB, "SELECT WUserCount_ID FROM WrkUserCount"), "found");
                }
        // Only the base set stays behind.
        QCOMPARE(members(*gcnDB, "SELECT WUserSurch_UserID FROM WrkUserSurch"),
                 (QList<int>{1, 2, 3, 4, 5, 6, 7, 9, 10}));
    }

    // A first pass's base set is counted as a plain count of the shop's customers, whatever
    // the other shops' codes and wherever the shop's member 0 is.
    void theBaseCountIsThePlainCount() {
        // The added rows try the edges of the count: shops 0 and 3 have a member 0, shop -2 has
        // none, and the codes 'x' and 1.5 are no shop's number. Without member 0, shops 1, 0, 2,
        // 3, -2 and 4 have 9, 1, 1, 2, 1 and 0 customers.
        gcnDB->execScript(QStringLiteral(R"(
INSERT INTO TblUser (User_TenpoCD, User_ID) VALUES (0, 0), (0, 3), (3, 1), (3, 2), (3, 0),
 ('x', 1), (1.5, 4), (-2, 7);
)"));
        for (const QVariant& shop :
             {QVariant(1), QVariant(0), QVariant(2), QVariant(3), QVariant(-2), QVariant(4)}) {
            // The input names no shop. evaluatePass takes it from the system row, so changing that
            // row moves the pass to another shop.
            gcnDB->exec("UPDATE TblSystem SET System_Tenpo = ?", {shop});
            for (const bool baseReadAfter : {false, true}) {
                PassInput input = pass({"性別が「女性」"}, none());
                input.baseReadAfter = baseReadAfter;
                QCOMPARE(evaluatePass(*gcnDB, input).members,
                         shopCustomerCount(*gcnDB, shop.toInt()));
            }
        }
    }

    // A narrowing pass finds, within the result shown before it, what the same lines find
    // among all the shop's customers.
    void narrowingPasses_data() { passes_data(); }
    void narrowingPasses() {
        QFETCH(QStringList, lines);
        QFETCH(VisitPanel, panel);
        QFETCH(QList<int>, found);
        // A mix of customers with and without sales, so that most rows of the data lose some of
        // their members and keep others. Customer 2's area and customer 4's free text stay in,
        // while customer 1, who meets the most conditions, is left out.
        const QList<int> shown{2, 4, 5, 6, 9};
        for (int id : shown) gcnDB->exec("INSERT INTO WrkSurch (WSurch_ID) VALUES (?)", {id});
        PassInput input = pass(lines, panel);
        input.narrowing = true;
        // Worked out from the full list instead of a list of its own: a row that finds 1, 2 and 4
        // in the whole shop must give 2 and 4 here.
        QList<int> expected;
        for (int id : found)
            if (shown.contains(id)) expected << id;
        for (const ItemWay way : kItemWays)
            for (const bool shared : kShared)
                for (const bool baseReadAfter : {false, true}) {
                    const ItemWayFor scope(way);
                    const ReadsFor reads(shared);
                    // Without a reader after it, the base set is written only where the pass
                    // reads it.
                    input.baseReadAfter = baseReadAfter;
                    // The base of a narrowing pass is the shown list, so its count is the five
                    // rows of WrkSurch and not the shop's nine customers.
                    QCOMPARE(evaluatePass(*gcnDB, input).members, qint64(shown.size()));
                    QCOMPARE(members(*gcnDB, "SELECT WUserCount_ID FROM WrkUserCount"), expected);
                }
        // Only the base set stays behind.
        QCOMPARE(members(*gcnDB, "SELECT WUserSurch_UserID FROM WrkUserSurch"), shown);
    }

    // Narrowing to few customers whose item is common elsewhere: their own sales of every
    // shop are what count.
    void narrowingItemsOverFewMembers() {
        const QString line = QStringLiteral(
            "INSERT INTO TblUriageMeisai (UMeisai_TenpoCD, UMeisai_ID, UMeisai_Renban, "
            "UMeisai_DID, "
            "UMeisai_TID, UMeisai_SID, UMeisai_Tantou, UMeisai_Simei) VALUES (?, ?, ?, 1, 3, 9, 2, "
            "1)");
        // Sale 8 is customer 5's, made in shop 2 on 20 December. It is the only sale through which
        // a shown customer has item 9.
        gcnDB->exec(line, {2, 8, 1});
        for (int r = 2; r <= 30; ++r) gcnDB->exec(line, {1, 1, r});
        for (int id : {5, 6}) gcnDB->exec("INSERT INTO WrkSurch (WSurch_ID) VALUES (?)", {id});
        // Customer 5 is found whenever 20 December is inside the window. The third window covers
        // customer 1's lines of April and still has to give nobody, which would fail if the shown
        // list were not applied. The last one ends on 25 November, before the one sale that
        // matters.
        const std::pair<VisitPanel, QList<int>> cases[] = {
            {none(), {5}},
            {visited({2006, 12, 1}, {2006, 12, 31}), {5}},
            {visited({2006, 1, 1}, {2006, 11, 30}), {}},
            {notVisited(1, 2), {}},
        };
        for (const auto& [panel, found] : cases)
            for (const ItemWay way : kItemWays)
                for (const bool shared : kShared) {
                    const ItemWayFor scope(way);
                    const ReadsFor reads(shared);
                    PassInput input = pass({"分１ﾒﾆｭｰが「 3 9:パーマ」"}, panel);
                    input.narrowing = true;
                    evaluatePass(*gcnDB, input);
                    QCOMPARE(members(*gcnDB, "SELECT WUserCount_ID FROM WrkUserCount"), found);
                }
    }

    // A shown row whose member number is not a whole number matches no customer, as SQL
    // compares it, however the pass reads.
    void aMemberNumberNotWholeMatchesNoCustomer() {
        // Cut off, 2.5 becomes 2, and rounded up it becomes 3. Both are women with a visit, so
        // either kind of conversion would add a member to the result of the first two lines.
        for (const QVariant& id : {QVariant(2.5), QVariant(5)})
            gcnDB->exec("INSERT INTO WrkSurch (WSurch_ID) VALUES (?)", {id});
        for (const bool shared : kShared)
            for (const char* line :
                 {"性別が「女性」", "来店回数が「1回以上」", "分１ﾒﾆｭｰが「 3 4:カラー」"}) {
                const ReadsFor reads(shared);
                PassInput input = pass({line}, none());
                input.narrowing = true;
                evaluatePass(*gcnDB, input);
                QCOMPARE(members(*gcnDB, "SELECT WUserCount_ID FROM WrkUserCount"), QList<int>{5});
            }
    }

    // Inside a caller's transaction a pass reads alone: helpers on connections of their own
    // would not see the caller's writes not yet committed.
    void aPassInsideAWriteSeesIt() {
        // Sharing is asked for as strongly as the settings allow, so what is tried is that the
        // open transaction overrules it. A helper would miss customer 11, who exists only inside
        // the transaction.
        const ReadsFor reads(true);
        const std::pair<const char*, QList<int>> cases[] = {
            {"性別が「女性」", {2, 3, 5, 11}},
            {"分１ﾒﾆｭｰが「 312:ショート」", {1, 11}},
            {"来店回数が「1回以上」", {1, 2, 3, 4, 5, 9, 10, 11}},
        };
        for (const bool narrowing : {false, true})
            for (const auto& [line, found] : cases) {
                // Made anew for each case and not committed, so leaving the loop body undoes the
                // customer, the sale and the shown rows, and the next case can insert the same
                // numbers again.
                Transaction t(*gcnDB);
                gcnDB->exec("INSERT INTO TblUser (User_TenpoCD, User_ID, User_Kana, User_Sex) "
                            "VALUES (1, 11, 'ｲ', 2)");
                gcnDB->exec(
                    "INSERT INTO TblUriage (Uriage_TenpoCD, Uriage_ID, Uriage_Date, "
                    "Uriage_User, Uriage_Rezi) VALUES (1, 30, '2006-12-02 10:00:00', 11, 1)");
                gcnDB->exec("INSERT INTO TblUriageMeisai (UMeisai_TenpoCD, UMeisai_ID, "
                            "UMeisai_Renban, UMeisai_DID, UMeisai_TID, UMeisai_SID) VALUES (1, 30, "
                            "1, 1, 3, 12)");
                gcnDB->exec("DELETE FROM WrkSurch");
                // All numbers from 1 to 11 are shown, so a narrowing pass has the same expected
                // list as a first pass. Number 8 is shown too but is no customer of shop 1, and it
                // has to stay out of both.
                for (int id = 1; id <= 11; ++id)
                    gcnDB->exec("INSERT INTO WrkSurch (WSurch_ID) VALUES (?)", {id});
                PassInput input = pass({line}, none());
                input.narrowing = narrowing;
                evaluatePass(*gcnDB, input);
                QCOMPARE(members(*gcnDB, "SELECT WUserCount_ID FROM WrkUserCount"), found);
                // t rolls back
            }
    }

    // Every customer's figures in the result are those of a plain count of the customer's
    // settled sales of every shop.
    void resultFiguresMatchARecount() {
        // Sale 20 has a tax but no total and no points. It must raise customer 1 to three visits
        // and 10501 + 30 = 10531 and move the first day to 1 February 2004. Sale 21 is not
        // settled, so customer 6 keeps zero visits and no last day although it has an amount and
        // points.
        gcnDB->exec("INSERT INTO TblUriage (Uriage_TenpoCD, Uriage_ID, Uriage_Date, Uriage_User, "
                    "Uriage_Rezi, Uriage_Goukei1, Uriage_Tax1, Uriage_Point) VALUES (2, 20, "
                    "'2004-02-01 10:00:00', 1, 1, NULL, 30, NULL), (2, 21, '2007-01-01 10:00:00', "
                    "6, NULL, 500, 50, 2)");
        evaluatePass(*gcnDB, pass({}, none()));
        QVERIFY(buildResult(*gcnDB, {true, false, searchWindow(none(), kToday), 1, kToday}));
        // The LEFT JOIN keeps customers without a settled sale, with a count of 0. The condition
        // on Uriage_Rezi has to stand in the join: in the WHERE it would drop those customers
        // altogether.
        const QStringList recount = rows(
            *gcnDB,
            "SELECT u.User_ID, COUNT(s.Uriage_ID), ifnull(SUM(ifnull(s.Uriage_Goukei1, 0) + "
            "ifnull(s.Uriage_Tax1, 0)), 0), ifnull(u.User_Point, 0) + ifnull(SUM(s.Uriage_Point), "
            "0), ifnull(date(u.User_First), date(MIN(s.Uriage_Date))), date(MAX(s.Uriage_Date)), "
            "CASE WHEN COUNT(s.Uriage_ID) > 0 THEN 'true' ELSE 'false' END FROM TblUser u LEFT "
            "JOIN TblUriage s ON s.Uriage_User = u.User_ID AND s.Uriage_Rezi IS NOT NULL WHERE "
            "u.User_TenpoCD = 1 AND u.User_ID <> 0 GROUP BY u.User_ID ORDER BY 1");
        QCOMPARE(rows(*gcnDB,
                      "SELECT WSurch_ID, WSurch_RaitenSuu, WSurch_Kingaku, WSurch_Point, "
                      "WSurch_FirstDate, WSurch_LastDate, WSurch_Rireki FROM WrkSurch ORDER BY 1"),
                 recount);
    }

    // TblUserRaiten stays what a recount of the sales gives after every kind of write.
    void figuresFollowEveryWrite() {
        Connection& db = *gcnDB;
        // The salon's own sales go up to number 16; the system's sale number is set well past them
        // before visits are received.
        db.exec("UPDATE TblSystem SET System_UriageID = 100");
        const QDateTime now(kToday, QTime(12, 0));
        qint32 visit = 0;
        // The steps run in this order on one database, and each builds on what the ones before it
        // left. The second step sets visit, which later steps hold by reference, so moving or
        // removing a step changes what the rest of them do.
        const std::pair<const char*, std::function<void()>> writes[] = {
            {"the salon as made", [] {}},
            {"a visit received",
             [&] {
                 visit = receiveVisit(db, 1, kToday, now, {6, "田中川", false, true}).sale;
             }},
            {"a walk-in received", [&] { receiveWalkIn(db, 1, kToday, now); }},
            {"settled",
             [&] {
                 db.exec("UPDATE TblUriage SET Uriage_Rezi = 1, Uriage_Goukei1 = 3000, "
                         "Uriage_Tax1 = 300, Uriage_Point = 3 WHERE Uriage_TenpoCD = 1 AND "
                         "Uriage_ID = ?",
                         {visit});
             }},
            {"settled again, smaller",
             [&] {
                 // The amount falls from 3300 to 1000 and the points from 3 to nothing. Figures
                 // that merely add the new values without taking off the old ones would fail here.
                 db.exec("UPDATE TblUriage SET Uriage_Rezi = 2, Uriage_Goukei1 = 1000, "
                         "Uriage_Tax1 = NULL, Uriage_Point = NULL WHERE Uriage_TenpoCD = 1 AND "
                         "Uriage_ID = ?",
                         {visit});
             }},
            {"arrival time changed", [&] { setArrivalTime(db, 1, visit, QTime(9, 30), now); }},
            {"visit moved to another customer",
             [&] {
                 // Two customers change at once: 6 loses the sale and 7, who had just an unsettled
                 // one, gets a first settled visit.
                 db.exec("UPDATE TblUriage SET Uriage_User = 7, Uriage_Shinki = 0 WHERE "
                         "Uriage_TenpoCD = 1 AND Uriage_ID = ?",
                         {visit});
             }},
            {"a customer renumbered",
             [&] {
                 // The other tables are renumbered before the customer row itself, and both happen
                 // in one transaction, so the figures are compared when customer 11 has fully
                 // taken the place of 9.
                 Transaction t(db);
                 renumberUser(db, 1, 9, 11, now);
                 db.exec("UPDATE TblUser SET User_ID = 11 WHERE User_TenpoCD = 1 AND User_ID = 9");
                 t.commit();
             }},
            {"a customer deleted", [&] { deleteUserRows(db, 1, 1, now); }},
            {"a settled visit deleted", [&] { (void)deleteVisit(db, 1, 7, now); }},
            {"a moved visit deleted", [&] { (void)deleteVisit(db, 1, visit, now); }},
            {"a sale of another shop moved to this one",
             [&] { db.exec("UPDATE TblUriage SET Uriage_TenpoCD = 1 WHERE Uriage_ID = 8"); }},
        };
        for (const auto& [name, write] : writes) {
            // Compared after each write and not just at the end, as a later step could cover up an
            // earlier difference. The message names the step that broke the figures and shows both
            // sides.
            write();
            const QStringList kept = keptFigures(db), recounted = recountedFigures(db);
            QVERIFY2(kept == recounted, qPrintable(QStringLiteral("%1\nkept: %2\nrecount: %3")
                                                       .arg(QLatin1String(name), kept.join(' '),
                                                            recounted.join(' '))));
        }
        // Two empty lists would agree after every step, so the table must still hold something at
        // the end.
        QVERIFY(!keptFigures(db).isEmpty());
    }

    // What the list shows of a found customer; with 有 the visit figures are the window's.
    // A narrowing pass that keeps the shown rows leaves them as a build anew would make
    // them, ticks and order included; with nobody found, the shown rows stay as they were.
    void narrowingKeepsWhatABuildMakes_data() { passes_data(); }
    void narrowingKeepsWhatABuildMakes() {
        QFETCH(QStringList, lines);
        QFETCH(VisitPanel, panel);
        // In mode 1 the visit figures are those of the window. A kept row then shows figures for
        // another window than before and cannot simply be left as it is.
        const BuildInput build{true, panel.raiten == 1, searchWindow(panel, kToday), 1, kToday};
        const QString dump = "SELECT * FROM WrkSurch ORDER BY WSurch_ID";
        for (const bool matching : {true, false}) {
            QStringList made[2];
            bool found[2] = {};
            // Both turns start from the same shown rows and differ in keepShown alone, so the two
            // results can be compared cell by cell. The outer loop does the same for the members
            // found and for the rest of the base without them.
            for (const bool keep : {false, true}) {
                // Shown: every customer of the shop but one, one unticked, in an order.
                evaluatePass(*gcnDB, pass({"会員番号が「2～10」"}, none()));
                // Customer 1 is left out of the shown rows though many of the conditions match 1.
                // Such a customer must not come back through the narrowing pass.
                QVERIFY(buildResult(*gcnDB, {true, build.visitedWindow, build.window, 1, kToday}));
                // The removed tick and the backward numbering are marks a new build would not make
                // by itself. If keeping the rows treated them otherwise than building anew, the
                // two dumps would differ.
                gcnDB->exec("UPDATE WrkSurch SET WSurch_Check = 0 WHERE WSurch_ID = 4");
                numberInOrder(*gcnDB, "WSurch_Kana DESC,WSurch_ID ASC");
                const QStringList shown = rows(*gcnDB, dump);
                PassInput input = pass(lines, panel);
                input.narrowing = true;
                evaluatePass(*gcnDB, input);
                BuildInput in = build;
                in.matching = matching;
                in.keepShown = keep;
                found[keep] = buildResult(*gcnDB, in);
                made[keep] = rows(*gcnDB, dump);
                if (!found[keep]) QCOMPARE(made[keep], shown);
            }
            // Besides the rows, both ways have to agree on whether anybody was found, since a
            // caller decides by that answer whether the shown rows changed.
            QCOMPARE(found[1], found[0]);
            QCOMPARE(made[1], made[0]);
        }
    }

    // The result's age is the birth text's as the expression over its characters gives it,
    // over the edges of the text and of the day.
    void resultAgesAreTheExpression() {
        // These are SQL expressions and not plain texts, so that blobs, zero bytes and broken
        // UTF-8 can be stored as well. Their place in the list gives the member number, starting
        // from 100, and the checks at the end name some of these numbers, so new births go at the
        // end.
        const char* births[] = {"NULL",
                                "''",
                                "'1976/05/10'",
                                "'1976/12/25'",
                                "'1976/12/26'",
                                "'0000/03/05'",
                                "'1996/01/00'",
                                "'2006/12/25'",
                                "'2006/12/26'",
                                "'1907/12/25'",
                                "'1907/12/26'",
                                "'1906/12/25'",
                                "'19a6/01/01'",
                                "'１９７６/05/10'",
                                "'1976/05/1０'",
                                "'1976-05-10'",
                                "'1976/5/10'",
                                "'1976/05/100'",
                                "'1976/ 5/ 1'",
                                "'1976/+5/-1'",
                                "'1976/-1/25'",
                                "'1976/ｱ5/10'",
                                "'1976/1e/10'",
                                "'2007/01/01'",
                                "'1976/' || char(9) || '5/10'",
                                "'1976/05/10' || char(0) || 'x'",
                                "'1976/05/1' || char(0)",
                                "x'313937362F30352F3130'",
                                "x'313937362FE38182'",
                                "'1976/' || CAST(x'C080808080808080808080808080808080808080' AS "
                                "TEXT) || '5/10'",
                                "'ｱ976/05/10'"};
        int id = 100;
        for (const char* birth : births)
            gcnDB->exec(QStringLiteral("INSERT INTO TblUser (User_TenpoCD, User_ID, User_Kana, "
                                       "User_Birth) VALUES (1, ?, 'ｻ', %1)")
                            .arg(QLatin1String(birth)),
                        {id++});
        evaluatePass(*gcnDB, pass({}, none()));
        QVERIFY(buildResult(*gcnDB, {true, false, searchWindow(none(), kToday), 1, kToday}));
        // The years' difference, less one when month and day lie after 1225. 1976/05/10 gives 30 -
        // 0 = 30 and 1976/12/26 gives 30 - 1 = 29. Anything but ten characters beginning with four
        // ASCII digits gives null, full-width digits included.
        const QString age = QStringLiteral(
            "CASE WHEN length(u.User_Birth) = 10 AND substr(u.User_Birth, 1, 4) GLOB "
            "'[0-9][0-9][0-9][0-9]' THEN 2006 - CAST(substr(u.User_Birth, 1, 4) AS INTEGER) - "
            "(CAST(substr(u.User_Birth, 6, 2) || substr(u.User_Birth, 9, 2) AS INTEGER) > 1225) "
            "END");
        // Ages outside 0 to 99 become null: 1906/12/25 would be 100, and 2006/12/26, a birthday
        // still to come, would be -1.
        const QStringList expected =
            rows(*gcnDB, QStringLiteral("SELECT u.User_ID, CASE WHEN %1 BETWEEN 0 AND 99 THEN %1 "
                                        "END FROM TblUser u WHERE u.User_TenpoCD = 1 AND "
                                        "u.User_ID <> 0 ORDER BY 1")
                             .arg(age));
        QCOMPARE(rows(*gcnDB, "SELECT WSurch_ID, WSurch_OLD FROM WrkSurch ORDER BY 1"), expected);
        // The table holds ages of every kind: known, unknown and out of range.
        QVERIFY(expected.contains("102|30") && expected.contains("103|30") &&
                expected.contains("104|29") && expected.contains("107|0") &&
                expected.contains("109|99") && expected.contains("108|"));
    }

    // The result's days are date()'s of the stored text, over the edges of its form and of
    // the calendar.
    void resultDaysAreDate() {
        // As with the births, the place in the list gives the member number from 100 on, and the
        // last checks rely on it. The forms run from the plain day and time to ones with
        // fractions, zones, spaces, slashes and a Julian day number.
        const char* firsts[] = {"NULL",
                                "''",
                                "'2006-12-25'",
                                "'2006-12-25 10:00:00'",
                                "'2006-02-29'",
                                "'2004-02-29 23:59:59'",
                                "'1900-02-29'",
                                "'2000-02-29'",
                                "'2006-04-31 10:00:00'",
                                "'2006-13-01'",
                                "'2006-00-10'",
                                "'2006-01-00'",
                                "'0000-01-01'",
                                "'2006-12-25 24:00:00'",
                                "'2006-12-25 23:60:00'",
                                "'2006-12-25 10:00:60'",
                                "'2006-12-25 10:00:00.5'",
                                "'2006-12-25T10:00:00'",
                                "'2006/12/25'",
                                "' 2006-12-25'",
                                "'2006-12-25 '",
                                "'2006-12-25 10:00'",
                                "'2006-12-25 10:00:00Z'",
                                "'2006-12-25 23:00:00-09:00'",
                                "'２００６-12-25'",
                                "2453730",
                                "'2453730.5'"};
        int id = 100;
        for (const char* first : firsts)
            gcnDB->exec(QStringLiteral("INSERT INTO TblUser (User_TenpoCD, User_ID, User_Kana, "
                                       "User_First) VALUES (1, ?, 'ｻ', %1)")
                            .arg(QLatin1String(first)),
                        {id++});
        // Just the customers added here are built. They have no sales, so a first day that date()
        // cannot read stays null instead of being replaced by the day of a first sale, and the
        // comparison needs nothing but date(User_First).
        evaluatePass(*gcnDB, pass({"会員番号が「100以上」"}, none()));
        QVERIFY(buildResult(*gcnDB, {true, false, searchWindow(none(), kToday), 1, kToday}));
        const QStringList expected =
            rows(*gcnDB, "SELECT User_ID, date(User_First) FROM TblUser WHERE "
                         "User_ID >= 100 ORDER BY 1");
        QCOMPARE(rows(*gcnDB, "SELECT WSurch_ID, '' || WSurch_FirstDate FROM WrkSurch ORDER BY 1"),
                 expected);
        // Days and times that the fast form leaves to date(): taken as written, or no day.
        QVERIFY(expected.contains("108|2006-04-31") && expected.contains("113|2006-12-25") &&
                expected.contains("103|2006-12-25") && expected.contains("109|") &&
                expected.contains("114|"));
    }

    // The opening order (by reading) is the numbered order over readings of every form: Nulls,
    // empty, one the beginning of another, letters of either case, a zero byte, half-width kana,
    // ties by number at both ends of its range; and the sums. The rest adds a value of a kind
    // only SQL orders or sums here: a number or a blob for a reading, a member number that is
    // text, a reading and number twice, an amount that is a real.
    void readingOrderIsTheNumbered_data() {
        QTest::addColumn<QString>("extra");
        QTest::newRow("readings of every form") << QString();
        QTest::newRow("a number for a reading") << "(40, 7, 1, 1, 1)";
        QTest::newRow("a blob for a reading") << "(41, x'ff', 1, 1, 1)";
        QTest::newRow("a text member number") << "('x42', 'ｱ', 1, 1, 1)";
        QTest::newRow("a reading and number twice") << "(2, 'ｱ', 1, 1, 1)";
        QTest::newRow("a real amount") << "(43, 'ｻ', 1.5, 1, 1)";
    }
    void readingOrderIsTheNumbered() {
        QFETCH(QString, extra);
        // Seven members share the reading ｱ, among them the smallest and largest 64-bit numbers,
        // zero and a negative one. They must come out by number, and a comparison made by
        // subtracting would overflow on them. The amounts with nulls among them try the sums at
        // the same time.
        gcnDB->exec(
            "INSERT INTO WrkSurch (WSurch_ID, WSurch_Kana, WSurch_Kingaku, WSurch_RaitenSuu, "
            "WSurch_Point) VALUES (1, 'ｱｲ', 100, 1, 5), (2, 'ｱ', 200, 2, NULL), (3, NULL, NULL, "
            "NULL, NULL), (-4, 'ｱ', 1, 1, 1), (5, '', 0, 0, 0), (6, 'ｱ', 3, NULL, 2), (7, NULL, 5, "
            "1, 0), (8, 'ab', 1, 1, 1), (9, 'aB', 1, 1, 1), (10, CAST(x'610062' AS TEXT), 1, 1, "
            "1), (11, 'a', 1, 1, 1), (12, 'ｶﾞ', 1, 1, 1), (13, 'ｶ', 1, 1, 1), (14, 'ﾝ', 1, 1, 1), "
            "(15, 'Z', 1, 1, 1), (0, 'ｱ', 1, 1, 1), (9223372036854775807, 'ｱ', 1, 1, 1), "
            "(-9223372036854775808, 'ｱ', 1, 1, 1), (16, 'ｱ ', 1, 1, 1)" +
            (extra.isEmpty() ? QString() : QStringLiteral(", ") + extra));
        auto ids = [](const Recordset& rs) {
            QStringList out;
            for (int r = 0; r < rs.recordCount(); ++r) out << rs.value(r, 0).toString();
            return out;
        };
        for (const char* order : {resultOrders()[1].first, resultOrders()[6].first}) {
            // Numbers the table by SQL first; the list then loads the same order by its own means,
            // and both are read back for comparison. All rows fit in the forty asked for.
            numberInOrder(*gcnDB, order);
            ResultList list;
            list.load(*gcnDB, order);
            QCOMPARE(ids(list.rows(*gcnDB, 0, 40)),
                     rows(*gcnDB, "SELECT WSurch_ID FROM WrkSurch ORDER BY WSurch_Sort"));
            ResultList byNumber;  // summed by SQL
            byNumber.load(*gcnDB, "WSurch_ID ASC");
            QCOMPARE(list.sums(), byNumber.sums());
        }
    }

    // The list's order is the numbered order of every button, ties by member number; its
    // window, its sums, its order stored for the mail, and a row gone from the table.
    void listHoldsTheNumberedOrder() {
        // Customer 11 has the name, reading and telephone of customer 1, so those orders come down
        // to the member number. Customer 12 has null in the same columns.
        gcnDB->exec("INSERT INTO TblUser (User_TenpoCD, User_ID, User_Name, User_Kana, "
                    "User_Tel) VALUES (1, 11, '青木', 'ｱｵｷ', '03-1111-2222'), (1, 12, NULL, "
                    "NULL, NULL)");
        evaluatePass(*gcnDB, pass({}, none()));
        QVERIFY(buildResult(*gcnDB, {true, false, searchWindow(none(), kToday), 1, kToday}));
        const QString numbered = "SELECT WSurch_ID FROM WrkSurch ORDER BY WSurch_Sort";
        auto ids = [](const Recordset& rs) {
            QStringList out;
            for (int r = 0; r < rs.recordCount(); ++r) out << rs.value(r, 0).toString();
            return out;
        };
        ResultList list;
        list.load(*gcnDB, "WSurch_ID ASC");
        QCOMPARE(rows(*gcnDB, "SELECT SUM(WSurch_Kingaku), SUM(WSurch_RaitenSuu), "
                              "SUM(WSurch_Point) FROM WrkSurch"),
                 QStringList(QStringLiteral("%1|%2|%3")
                                 .arg(list.sums()[0])
                                 .arg(list.sums()[1])
                                 .arg(list.sums()[2])));
        // Values of every kind where the build puts other kinds: reals, texts, blobs.
        gcnDB->exec("INSERT INTO WrkSurch (WSurch_ID, WSurch_Kana, WSurch_Kingaku, WSurch_OLD, "
                    "WSurch_TEL, WSurch_Point, WSurch_FirstDate) VALUES (50, x'41', 1.5, 'x', 5, "
                    "2.5, 20061225), (51, 'ｱｵｷ', '12a', NULL, x'00', -1, '2006-12-25'), (52, '', "
                    "10.0, 30.5, '', 9223372036854775807, x'32')");
        // Each button has two orders, one for the first press and one for the next, and both are
        // tried. The table now holds 14 rows: the salon's 9 customers, the 2 added ones and the 3
        // with odd values.
        for (const ResultOrder& o : resultOrders())
            for (const char* order : {o.first, o.second}) {
                numberInOrder(*gcnDB, order);
                const QStringList expected = rows(*gcnDB, numbered);
                list.load(*gcnDB, order);
                QCOMPARE(list.count(), 14);
                QCOMPARE(ids(list.rows(*gcnDB, 0, 20)), expected);
                // Asks for four rows from the fourth on. The window has to be cut from the whole
                // order and not sorted by itself.
                QCOMPARE(ids(list.rows(*gcnDB, 3, 4)), expected.mid(3, 4));
                // The rows read as the list's columns, ticks last.
                QCOMPARE(list.rows(*gcnDB, 0, 1).columnCount(), 13);
            }
        list.load(*gcnDB, "WSurch_Tantou DESC,WSurch_Kana ASC");
        const QStringList shown = ids(list.rows(*gcnDB, 0, 20));
        // Puts other numbers into WSurch_Sort first. Otherwise those left by the loop above could
        // be mistaken for what storeOrder writes.
        numberInOrder(*gcnDB, "WSurch_ID DESC");
        list.storeOrder(*gcnDB);
        QCOMPARE(rows(*gcnDB, numbered), shown);
        gcnDB->exec("DELETE FROM WrkSurch WHERE WSurch_ID = 5");
        // The list keeps the order it took at load, so a row deleted afterwards has to be taken
        // out by this call. The others keep their places relative to each other, without a new
        // sort.
        list.dropGone(*gcnDB);
        QStringList left = shown;
        left.removeAll("5");
        QCOMPARE(ids(list.rows(*gcnDB, 0, 20)), left);
        // An order is not passed on as free SQL text: one that names more than the known columns
        // and directions is refused with an exception.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 list.load(*gcnDB, "WSurch_ID; DROP TABLE TblUser"));
    }

    void result() {
        evaluatePass(*gcnDB, pass({"会員番号が「1～4」"}, none()));
        QVERIFY(buildResult(*gcnDB, {true, false, searchWindow(none(), kToday), 1, kToday}));
        const Recordset rs = gcnDB->query(
            "SELECT WSurch_ID, WSurch_Check, WSurch_Tantou, WSurch_OLD, WSurch_FirstDate, "
            "WSurch_LastDate, WSurch_RaitenSuu, WSurch_Kingaku, WSurch_Rireki, WSurch_Point FROM "
            "WrkSurch ORDER BY WSurch_ID");
        QCOMPARE(rs.recordCount(), 4);
        auto row = [&](int r) {
            QStringList out;
            for (int c = 0; c < rs.columnCount(); ++c) out << rs.value(r, c).toString();
            return out.join('|');
        };
        // Two visits of 8400 and 2101 make 10501, and the points are the stored 10 with 5 and 3
        // from the sales. The staff name is looked up from number 2.
        QCOMPARE(row(0), QString("1|true|佐藤|30|2006-04-10|2006-11-20|2|10501|true|18"));
        QCOMPARE(row(2), QString("3|true|||2006-08-26|2006-08-26|1|1050|true|0"));
        // Born 1996/01/00, customer 4 is 10, as month and day 100 are not after 1225. The first
        // day is the stored one, earlier than any sale, and two sales of 1050 make 2100.
        QCOMPARE(row(3), QString("4|true||10|2001-04-01|2005-03-11|2|2100|true|0"));

        // 有: the window's visits, none shown as no count.
        QVERIFY(buildResult(
            *gcnDB,
            {true, true, searchWindow(visited({2006, 11, 1}, {2006, 11, 30}), kToday), 1, kToday}));
        // Only customer 1 came in November. The others found stay in the list with a null count,
        // which is not the same as a count of 0.
        QCOMPARE(members(*gcnDB, "SELECT WSurch_ID FROM WrkSurch WHERE WSurch_RaitenSuu IS NULL"),
                 (QList<int>{2, 3, 4}));
        // The sale of 20 November alone gives 2001 + 100, and its 3 points are added to the stored
        // 10. The window limits the points from sales but not the stored base.
        QCOMPARE(gcnDB
                     ->scalar("SELECT WSurch_Kingaku || '/' || WSurch_Point FROM WrkSurch WHERE "
                              "WSurch_ID = 1")
                     .toString(),
                 QString("2101/13"));

        // Not matching: the base less the match; a customer deleted meanwhile is left out.
        gcnDB->exec("DELETE FROM TblUser WHERE User_ID = 10");
        // No new pass is run, so this uses the sets of the first one: the base of nine less 1 to
        // 4, less customer 10, whose number is still in the base but has no customer row any more.
        QVERIFY(buildResult(*gcnDB, {false, false, searchWindow(none(), kToday), 1, kToday}));
        QCOMPARE(members(*gcnDB, "SELECT WSurch_ID FROM WrkSurch"), (QList<int>{5, 6, 7, 9}));

        // Nobody: the shown result stays.
        evaluatePass(*gcnDB, pass({"地区が「40:無」"}, none()));
        // The false answer and the unchanged table belong together: the old rows must not be
        // cleared before it is known that there are new ones.
        QVERIFY(!buildResult(*gcnDB, {true, false, searchWindow(none(), kToday), 1, kToday}));
        QCOMPARE(members(*gcnDB, "SELECT WSurch_ID FROM WrkSurch"), (QList<int>{5, 6, 7, 9}));
    }

    void orders() {
        evaluatePass(*gcnDB, pass({}, none()));
        // Customer 5 comes to 21000 in shop 1 and 525 in shop 2, so 21525 over two visits, though
        // a pass in shop 1 counts just one visit for this customer.
        QVERIFY(buildResult(*gcnDB, {true, false, searchWindow(none(), kToday), 1, kToday}));
        // The figures take in a member's settled sales of every shop.
        QCOMPARE(gcnDB
                     ->scalar("SELECT WSurch_RaitenSuu || '/' || WSurch_Kingaku FROM WrkSurch "
                              "WHERE WSurch_ID = 5")
                     .toString(),
                 QString("2/21525"));
        auto sorted = [] {
            QStringList ids;
            const Recordset rs =
                gcnDB->query("SELECT WSurch_ID FROM WrkSurch ORDER BY WSurch_Sort");
            for (int r = 0; r < rs.recordCount(); ++r) ids << rs.value(r, 0).toString();
            return ids.join(',');
        };
        // The order as the list holds it and stores it for the mail.
        ResultList list;
        list.load(*gcnDB, "WSurch_Kingaku DESC,WSurch_Kana ASC");
        list.storeOrder(*gcnDB);
        // Customers 2 and 3 both have 1050, so the reading decides. ｶﾝﾉ goes before ｶﾞﾓｳ because
        // the half-width ﾝ comes just before the voiced mark in the character table. Customers 6
        // and 7 tie at 0 in the same way.
        QCOMPARE(sorted(), QString("5,1,4,3,2,9,10,6,7"));
        list.load(*gcnDB, "WSurch_Rireki ASC,WSurch_Kana ASC");  // history first
        list.storeOrder(*gcnDB);
        // Within each half the reading decides. Customer 7 stands with 6 at the end, as an
        // unsettled sale makes no history.
        QCOMPARE(sorted(), QString("1,3,2,4,5,9,10,6,7"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 list.load(*gcnDB, "WSurch_ID; DROP TABLE TblUser"));
    }

    void snapshots() {
        evaluatePass(*gcnDB, pass({"性別が「女性」"}, none()));
        QVERIFY(buildResult(*gcnDB, {true, false, searchWindow(none(), kToday), 1, kToday}));
        savePassSnapshot(*gcnDB, 1);
        // The last line carries the mark of an earlier pass and is not read; the women come from
        // the shown rows. Of 2, 3 and 5 the amount removes 5, who has 21000 in this shop, while 2
        // and 3 have one visit of 1050 each.
        PassInput second =
            pass({"来店回数が「1回以下」", "売上金額が「2000円以下」", "○性別が「女性」"}, none());
        second.narrowing = true;
        evaluatePass(*gcnDB, second);
        QCOMPARE(members(*gcnDB, "SELECT WUserCount_ID FROM WrkUserCount"), (QList<int>{2, 3}));
        QVERIFY(buildResult(*gcnDB, {true, false, searchWindow(none(), kToday), 1, kToday}));
        savePassSnapshot(*gcnDB, 2);
        // Going back to the first snapshot brings customer 5 back and also removes the later
        // snapshot, as the check of the remaining numbers shows. The first one itself stays, so it
        // can be restored again.
        restorePassSnapshot(*gcnDB, 1);
        QCOMPARE(members(*gcnDB, "SELECT WUserCount_ID FROM WrkUserCount"), (QList<int>{2, 3, 5}));
        QCOMPARE(members(*gcnDB, "SELECT DISTINCT WUserCountBak_CntID FROM WrkUserCountBak"),
                 QList<int>{1});
        QCOMPARE(shareText(3, 9), QString("33.3%"));
        // A total of 0 gives 0.0% and is not divided by.
        QCOMPARE(shareText(3, 0), QString("0.0%"));
        QCOMPARE(shopCustomerCount(*gcnDB, 1), 9);
    }
};

// Makes a main without an application object, so what these tests call has to work without an
// event loop or a window.
QTEST_APPLESS_MAIN(SearchRunTest)
#include "tst_searchrun.moc"
