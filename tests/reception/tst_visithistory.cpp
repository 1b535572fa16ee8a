// The visit history's columns, slots and count, read from small fixtures.
#include "common/globals.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "reception/visithistory.h"
#include "support/builders.h"
#include "support/rulesupport.h"

#include <QTest>

namespace {
QDateTime at(int day, int hour = 10) { return QDateTime(QDate(2006, 12, day), QTime(hour, 0)); }

void sale(int id, const QDateTime& when, int user = 7, int shop = 1, bool settled = true) {
    gcnDB->exec("INSERT INTO TblUriage (Uriage_TenpoCD, Uriage_ID, Uriage_Date, Uriage_User, "
                "Uriage_Rezi) VALUES (?, ?, ?, ?, ?)",
                {shop, id, when, user, settled ? QVariant(3) : QVariant()});
}

// A service line of item sid (named "技術<sid>") by staff 1, priced so that the
// amount names the line: 100 × renban yen.
void line(int id, int renban, int sid = 1, int shop = 1) {
    addSaleLine(
        {.shop = shop, .id = id, .renban = renban, .sid = sid, .price = 100 * renban, .staff = 1});
}

// Each column as "id date karute | item/staff/amount ..."; "-" for an empty slot.
QStringList columns(const VisitHistory& h) {
    QStringList out;
    for (const HistoryColumn& c : h.columns) {
        QStringList cells;
        for (const HistorySlot& s : c.cells)
            cells << (s.used
                          ? (s.item.isNull() ? "(null)" : s.item) + '/' + s.staff + '/' + s.amount
                          : QStringLiteral("-"));
        out << QString("%1 %2%3 | %4")
                   .arg(c.id)
                   .arg(c.date.date().day())
                   .arg(c.karute ? " K" : "")
                   .arg(cells.join(' '));
    }
    return out;
}
}  // namespace

class VisitHistoryTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFolder> folder;

private slots:
    void init() {
        folder = std::make_unique<DataFolder>();
        addStaff({.id = 1, .sei = "佐藤", .mei = "花"});
        for (int sid = 1; sid <= 3; ++sid)
            addItem({.sid = sid, .name = QString("技術%1").arg(sid)});
    }
    void cleanup() { folder.reset(); }

    void amountTexts_data() {
        QTest::addColumn<int>("did");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<qint64>("price");
        QTest::addColumn<qint64>("tax");
        QTest::addColumn<QString>("text");
        QTest::newRow("service") << 1 << qint64(1) << qint64(5000) << qint64(250) << "5,250円";
        QTest::newRow("products") << 2 << qint64(2) << qint64(1500) << qint64(75) << "2個 3,150円";
        QTest::newRow("discount") << 3 << qint64(1) << qint64(-500) << qint64(0) << "-500円";
        QTest::newRow("nothing") << 1 << qint64(0) << qint64(0) << qint64(0) << "0円";
    }
    void amountTexts() {
        QFETCH(int, did);
        QFETCH(qint64, quantity);
        QFETCH(qint64, price);
        QFETCH(qint64, tax);
        QFETCH(QString, text);
        QCOMPARE(historyAmountText(did, quantity, price, tax), text);
    }

    // Newest first; a visit of seven lines takes two columns, its second numbered
    // sale + 1 without a link; lines above 10 and other customers' sales stay out.
    void visitsFallIntoColumnsNewestFirst() {
        sale(10, at(1));
        line(10, 1);
        sale(20, at(5));
        for (int r = 1; r <= 7; ++r) line(20, r, 2);
        line(20, 11, 3);  // a whole-bill discount
        gcnDB->exec("INSERT INTO TblKarute (Karute_UriageID, Karute_User) VALUES (20, 7)");
        sale(30, at(3), 8);
        line(30, 1);
        const VisitHistory h = readVisitHistory(*gcnDB, 1, 7);
        QCOMPARE(
            columns(h),
            (QStringList{"20 5 K | 技術2/佐藤 花/100円 技術2/佐藤 花/200円 技術2/佐藤 花/300円 "
                         "技術2/佐藤 花/400円 技術2/佐藤 花/500円",
                         "21 5 | 技術2/佐藤 花/600円 技術2/佐藤 花/700円 - - -",
                         "10 1 | 技術1/佐藤 花/100円 - - - -"}));
        QCOMPARE(h.visits, 2);
    }

    // Which visits count and show: a column per five lines, a visit without lines
    // counting without a column, only this shop's settled sales, the board's limit.
    void whichVisitsCount_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("shop");
        QTest::addColumn<bool>("settled");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("visits");
        QTest::newRow("five lines") << 5 << 1 << true << 24 << 1 << 1;
        QTest::newRow("six lines") << 6 << 1 << true << 24 << 2 << 1;
        QTest::newRow("ten lines") << 10 << 1 << true << 24 << 2 << 1;
        QTest::newRow("no lines") << 0 << 1 << true << 24 << 0 << 1;
        QTest::newRow("not settled") << 3 << 1 << false << 24 << 0 << 0;
        QTest::newRow("another shop") << 3 << 2 << true << 24 << 0 << 0;
        QTest::newRow("on the board date") << 3 << 1 << true << 25 << 0 << 0;
    }
    void whichVisitsCount() {
        QFETCH(int, lines);
        QFETCH(int, shop);
        QFETCH(bool, settled);
        QFETCH(int, day);
        QFETCH(int, columns);
        QFETCH(int, visits);
        sale(40, at(day, 23), 7, shop, settled);
        for (int r = 1; r <= lines; ++r) line(40, r, 1, shop);
        const VisitHistory h = readVisitHistory(*gcnDB, 1, 7, QDate(2006, 12, 25));
        QCOMPARE(h.columns.size(), columns);
        QCOMPARE(h.visits, visits);
        // Without the board's limit the visit of the board date shows too.
        if (day == 25) QCOMPARE(readVisitHistory(*gcnDB, 1, 7).visits, 1);
    }

    // A visit whose stored lines start above 1 or leave gaps fills its own columns
    // from the first slot; the older visit keeps its own column untouched.
    void slotsFollowTheLinesPlaceInTheVisit() {
        sale(50, at(9));
        for (int r : {3, 4, 5, 7, 8, 9, 10}) line(50, r);
        sale(49, at(2));
        line(49, 1);
        const QStringList c = columns(readVisitHistory(*gcnDB, 1, 7));
        QCOMPARE(c.size(), 3);
        QVERIFY2(c[0].startsWith("50 9 | 技術1/佐藤 花/300円 技術1/佐藤 花/400円"),
                 qPrintable(c[0]));
        QCOMPARE(c[1], QString("51 9 | 技術1/佐藤 花/900円 技術1/佐藤 花/1,000円 - - -"));
        QCOMPARE(c[2], QString("49 2 | 技術1/佐藤 花/100円 - - - -"));
    }

    // An item gone from the catalogue leaves its name null; a staff member without
    // a row leaves a single blank; a carte without a customer shows no link.
    void missingNamesAndCartes() {
        sale(60, at(4));
        addSaleLine({.id = 60, .renban = 1, .sid = 9, .price = 100, .staff = 5});
        gcnDB->exec("INSERT INTO TblKarute (Karute_UriageID) VALUES (60)");
        QCOMPARE(columns(readVisitHistory(*gcnDB, 1, 7)),
                 QStringList{"60 4 | (null)/ /100円 - - - -"});
        QVERIFY(!historyCarteLink(*gcnDB, 60));
        gcnDB->exec("UPDATE TblKarute SET Karute_User = 7");
        QVERIFY(historyCarteLink(*gcnDB, 60));
    }

    void mainStaff() {
        addCustomer({.id = 7, .tantou = 1});
        addCustomer({.id = 8, .tantou = 4});  // no such staff member
        addCustomer({.id = 9});
        gcnDB->exec("UPDATE TblUser SET User_Tantou = NULL WHERE User_ID = 9");
        QCOMPARE(historyMainStaff(*gcnDB, 1, 7), QString("佐藤花"));
        QCOMPARE(historyMainStaff(*gcnDB, 1, 8), QString());
        QCOMPARE(historyMainStaff(*gcnDB, 1, 9), QString());
        QCOMPARE(historyMainStaff(*gcnDB, 1, 12), QString());  // a customer not stored yet
        QCOMPARE(historyMainStaff(*gcnDB, 2, 7), QString());
    }

    void theWorkTableHoldsTheLastCustomersColumns() {
        sale(20, at(5));
        for (int r = 1; r <= 6; ++r) line(20, r);
        gcnDB->exec("INSERT INTO WrkRireki (WRireki_ID) VALUES (99)");  // an earlier customer
        const VisitHistory h = readVisitHistory(*gcnDB, 1, 7);
        const QString before = databaseDump(*gcnDB);
        const int writes = sweepStatementFaults(
            [&] {
                try {
                    storeVisitHistory(*gcnDB, h);
                } catch (const DbError&) {
                }
            },
            [&](int) { QCOMPARE(databaseDump(*gcnDB), before); });
        QVERIFY(writes > 0);
        const Recordset rs =
            gcnDB->query("SELECT WRireki_ID, WRireki_Karute, WRireki_Koumoku1, WRireki_Kingaku2, "
                         "WRireki_Tantou2 FROM WrkRireki ORDER BY WRireki_ID");
        QCOMPARE(rs.recordCount(), 2);
        QCOMPARE(rs.value(0, "WRireki_Kingaku2").toString(), QString("200円"));
        QCOMPARE(rs.value(1, "WRireki_ID").toInt(), 21);
        QCOMPARE(rs.value(1, "WRireki_Koumoku1").toString(), QString("技術1"));
        QVERIFY(rs.value(1, "WRireki_Tantou2").isNull());  // no line in the slot
    }

    void theBarRunsToTheLastFourColumns_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("maximum");
        QTest::newRow("none") << 0 << 1;
        QTest::newRow("four") << 4 << 1;
        QTest::newRow("five") << 5 << 2;
        QTest::newRow("nine") << 9 << 6;
    }
    void theBarRunsToTheLastFourColumns() {
        QFETCH(int, columns);
        QFETCH(int, maximum);
        QCOMPARE(historyBarMaximum(columns), maximum);
    }
};

QTEST_APPLESS_MAIN(VisitHistoryTest)
#include "tst_visithistory.moc"
