// A customer's row loaded with its visit figures, and saved new or changed with its
// journal entry, in one transaction.
#include "common/era.h"
#include "common/globals.h"
#include "customers/userrecord.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "support/builders.h"
#include "support/rulesupport.h"

#include <QTest>

namespace {

// Passed as the current time to saves and as the current day to loads, so results can be compared
// with exact text: User_Update becomes 2006/05/02 and the journal time 2006-05-02T10:30:00.
const QDateTime kNow(QDate(2006, 5, 2), QTime(10, 30, 0));

// A sale with its points; a null register staff is a visit not settled yet.
void sale(int id, const QDate& day, int user, const QVariant& rezi, int points) {
    // The row goes to shop 1 at ten in the morning of the given day. Passing QVariant() for rezi
    // stores NULL, which is how a test makes an open visit.
    gcnDB->exec("INSERT INTO TblUriage (Uriage_TenpoCD, Uriage_ID, Uriage_Date, Uriage_User, "
                "Uriage_Rezi, Uriage_Point) VALUES (1, ?, ?, ?, ?, ?)",
                {id, QDateTime(day, QTime(10, 0)), user, rezi, points});
}

// The kana is given in hiragana so that a test can see it converted on saving. The id matches the
// default of column(), so a test that saves this form can read the row back without naming it.
UserForm newForm() {
    UserForm f;
    f.mode = 1;
    f.id = "12";
    f.point = "0";
    f.name = "山田 花子";
    f.kana = "やまだ はなこ";
    f.dm = 1;
    f.dmMail = 1;
    f.renmei = 1;
    return f;
}

QVariant column(const char* c, int id = 12) {
    // The column name goes in through arg() because a placeholder can stand for a value but not
    // for an identifier. Shop 1 is fixed, so a customer of another shop can't be read with this.
    return gcnDB->scalar(
        QString("SELECT %1 FROM TblUser WHERE User_TenpoCD = 1 AND User_ID = ?").arg(c), {id});
}
QString journal(int id) {
    // Relies on one entry per customer: the query has no order and just row 0 is read. Mode and
    // time are joined with a space, as in "1 2006-05-02T10:30:00".
    const Recordset rs = gcnDB->query(
        "SELECT UserLog_Mode, UserLog_Date FROM TblUser_log WHERE UserLog_ID = ?", {id});
    return rs.recordCount() == 0 ? QString("none")
                                 : rs.value(0, 0).toString() + " " +
                                       rs.value(0, 1).toDateTime().toString("yyyy-MM-ddTHH:mm:ss");
}

}  // namespace

// The tests that use gcnDB create a DataFolder first, and the order matters because the helpers
// above reach the database through that global. sendAddressOrder and freeListsGrow work on plain
// values and need no folder.
class UserRecordTest : public QObject {
    Q_OBJECT

private slots:
    void loadWorksOutTheVisits() {
        DataFolder folder;
        addCustomer({.id = 3});
        // These 200 points are only the stored part of the balance. The form shows them together
        // with the points of the customer's sales: 200 + 600 + 400 = 1200.
        gcnDB->exec("UPDATE TblUser SET User_Point = 200, User_Zip = '123 4567', User_Birth = "
                    "'1975/03/16', User_BirthSeireki = 0, User_Syoukai = 0, User_Old = '40', "
                    "User_Tantou = 2 WHERE User_ID = 3");
        addStaff({.id = 2, .sei = "佐藤", .mei = "一郎"});
        addCustomer({.id = 9});
        addCustomer({.shop = 2, .id = 10});
        // Counted as the referral list finds them: the shop's own customers referred
        // under this shop's code.
        gcnDB->exec("UPDATE TblUser SET User_Syoukai = 3, User_SyoukaiTenpo = 1 "
                    "WHERE User_ID IN (9, 10)");
        // Sales 1 and 2 are settled and give the two visits, the first and last dates and the 1000
        // points. Sale 3 is later than both, so counting it would show as a third visit and a new
        // last date. Sale 4 is earlier than all of them, so mixing in customer 4 would move the
        // first date and add 999 points.
        sale(1, QDate(2005, 4, 1), 3, 1, 600);
        sale(2, QDate(2006, 1, 10), 3, 1, 400);
        sale(3, QDate(2006, 3, 15), 3, QVariant(), 0);  // open, not yet settled
        sale(4, QDate(2004, 1, 1), 4, 1, 999);          // another customer

        // The day is that of the open sale and also one day before the birthday. Born on
        // 1975/03/16, the customer is still 30 on 2006/03/15 and turns 31 the next day, so an age
        // taken from the years alone would be one too high.
        const auto u = loadUser(*gcnDB, 1, 3, QDate(2006, 3, 15));
        QVERIFY(u);
        QCOMPARE(u->first, formatWareki(QDate(2005, 4, 1)));
        QCOMPARE(u->visits, QStringLiteral("2回"));
        QCOMPARE(u->lastVisit, formatWareki(QDate(2006, 1, 10)));
        QCOMPARE(u->referred, QStringLiteral("1人"));
        QCOMPARE(u->form.point, QStringLiteral("1200"));
        QCOMPARE(u->form.shownPoint, 1200);
        QCOMPARE(u->form.zip1, QStringLiteral("123"));
        QCOMPARE(u->form.zip2, QStringLiteral("4567"));
        // The stored western date is split into an era and a year of that era: 1975 is Showa 50,
        // since Showa years count from 1925.
        QCOMPARE(u->form.gengou, 3);
        QCOMPARE(u->form.year, QStringLiteral("50"));
        QCOMPARE(u->form.age, QStringLiteral("30"));  // the birth date wins over User_Old
        // A stored referrer of 0 means none and must appear as an empty box, not as the number 0.
        QCOMPARE(u->form.syoukai, QString());
        QCOMPARE(u->tantouName, QStringLiteral("佐藤  一郎"));
    }

    void loadWithoutSales() {
        DataFolder folder;
        addCustomer({.id = 3});
        // With no sale to take a date from, both dates become a fixed text, while the visit count
        // and the points still come out as a real zero.
        const auto u = loadUser(*gcnDB, 1, 3, QDate(2006, 3, 15));
        QVERIFY(u);
        QCOMPARE(u->first, QStringLiteral("来店なし"));
        QCOMPARE(u->lastVisit, QStringLiteral("来店なし"));
        QCOMPARE(u->visits, QStringLiteral("0回"));
        QCOMPARE(u->form.point, QStringLiteral("0"));
    }

    void noCustomerIsLoaded_data() {
        QTest::addColumn<int>("shop");
        QTest::addColumn<int>("id");
        QTest::newRow("member 0, even when a row holds it") << 1 << 0;
        QTest::newRow("another shop's") << 2 << 3;
        QTest::newRow("unknown") << 1 << 4;
    }
    // The same two customers of shop 1 are stored for each row, so a refusal comes from the
    // arguments: number 0 does have a row, number 3 exists but not in shop 2, and number 4 exists
    // nowhere.
    void noCustomerIsLoaded() {
        DataFolder folder;
        addCustomer({.id = 0});
        addCustomer({.id = 3});
        QFETCH(int, shop);
        QFETCH(int, id);
        QVERIFY(!loadUser(*gcnDB, shop, id, QDate(2006, 3, 15)));
    }

    void referrerIsOneOfTheShops_data() {
        QTest::addColumn<QString>("syoukai");
        QTest::addColumn<int>("tenpo");  // as the screen holds it
        QTest::addColumn<int>("stored");
        // The screen holds no shop here, so the save fills in its own shop, 1. A shop already
        // chosen is kept, as the next row shows with 2.
        QTest::newRow("typed without Enter") << "3" << 0 << 1;
        QTest::newRow("another shop's from the kana list") << "3" << 2 << 2;
        // Two spaces count as no referrer, and the shop left over from an earlier choice is then
        // stored as 0 rather than 2.
        QTest::newRow("blank") << "  " << 2 << 0;
    }
    void referrerIsOneOfTheShops() {
        DataFolder folder;
        UserForm f = newForm();
        QFETCH(QString, syoukai);
        QFETCH(int, tenpo);
        f.syoukai = syoukai;
        f.syoukaiTenpo = tenpo;
        saveUser(*gcnDB, 1, f, kNow, false);
        QTEST(column("User_SyoukaiTenpo").toInt(), "stored");
    }

    // Checks the stored columns first and the loaded form afterwards. A load that undid a wrong
    // conversion would otherwise hide it.
    void aNewCustomerRoundTrips() {
        DataFolder folder;
        UserForm f = newForm();
        f.tel = "０９０－１２３４";
        f.keitai = "   ";
        f.age = "30";
        f.mail = "";
        f.mail2 = " b@c.jp ";
        f.free = {"常連", "", ""};
        f.syoukai = "3";
        saveUser(*gcnDB, 1, f, kNow, false);
        QCOMPARE(column("User_Syoukai").toInt(), 3);
        QCOMPARE(column("User_SyoukaiTenpo").toInt(), 1);
        QCOMPARE(column("User_Kana").toString(), QStringLiteral("ﾔﾏﾀﾞ ﾊﾅｺ"));
        // Both zip boxes are empty, and a new row gets seven blanks for them. The changed customer
        // in aStoredCustomerIsChanged ends with NULL instead.
        QCOMPARE(column("User_Zip").toString(), QStringLiteral("       "));
        QCOMPARE(column("User_Tel").toString(), QStringLiteral("090-1234"));
        // The three spaces typed for this number are stored as NULL, not as blanks.
        QVERIFY(column("User_Keitai").isNull());
        // An age without a birth date is kept as a birth year with month and day zero: 2006 - 30 =
        // 1976. Loading on the same day turns it back into 30, as checked below.
        QCOMPARE(column("User_Birth").toString(), QStringLiteral("1976/00/00"));
        QCOMPARE(column("User_BirthSeireki").toInt(), 0);
        // A blank address is no candidate: the next usable one is sent to.
        QCOMPARE(column("User_SendAddress").toString(), QStringLiteral("b@c.jp"));
        QCOMPARE(column("User_Update").toString(), QStringLiteral("2006/05/02"));
        QVERIFY(column("User_First").isNull());
        QCOMPARE(journal(12), QStringLiteral("1 2006-05-02T10:30:00"));

        const auto u = loadUser(*gcnDB, 1, 12, kNow.date());
        QVERIFY(u);
        QCOMPARE(u->form.name, f.name);
        QCOMPARE(u->form.age, QStringLiteral("30"));
        QCOMPARE(u->form.free[0], QStringLiteral("常連"));
        QCOMPARE(u->form.dm, 1);
        QCOMPARE(u->form.renmei, 1);
    }

    // Follows one changed name into the tables that hold a copy of it: the customer, the bookings,
    // the reception list and the search result. The last three start with an old name or none, so
    // a copy that was missed would show.
    void aStoredCustomerIsChanged() {
        DataFolder folder;
        addCustomer({.id = 12});
        gcnDB->exec("UPDATE TblUser SET User_Point = 200 WHERE User_ID = 12");
        gcnDB->exec("INSERT INTO TblUser_log VALUES (12, 1, '2006-01-01 09:00:00')");
        gcnDB->exec("INSERT INTO TblYoyaku (Yoyaku_ID, Yoyaku_User, Yoyaku_UserName) VALUES (1, "
                    "12, '旧名')");
        gcnDB->exec("INSERT INTO WrkUketuke (WUketuke_ID, WUketuke_User, WUketuke_UserName) VALUES "
                    "(1, 12, '旧名')");
        gcnDB->exec(
            "INSERT INTO WrkSurch (WSurch_ID, WSurch_Check, WSurch_Sort) VALUES (12, -1, 5)");
        // Gives the customer 1000 points from sales besides the 200 stored, so the shown total and
        // the stored column differ.
        sale(1, QDate(2006, 1, 10), 12, 1, 1000);
        auto u = loadUser(*gcnDB, 1, 12, kNow.date());
        QVERIFY(u);
        QCOMPARE(u->form.point, QStringLiteral("1200"));
        UserForm f = u->form;
        f.name = "新名";
        // The form holds the total, and typed grouping commas are accepted. The save takes the
        // points from sales off again, 1500 - 1000 = 500, so that the next load adds up to 1500
        // once more.
        f.point = "1,500";
        f.tel = "０３";
        // With this choice the year is a western one, so the age would be 2006 - 1900 = 106.
        f.gengou = 5;
        f.year = "1900";  // an age of 100 or more is no age in the search
        // The last argument is true for a customer who came from the search, whose row in WrkSurch
        // is then expected to follow the save.
        saveUser(*gcnDB, 1, f, kNow, true);
        QCOMPARE(column("User_Point").toInt(), 500);
        QVERIFY(column("User_Zip").isNull());
        QCOMPARE(column("User_Tel").toString(), QStringLiteral("03"));
        QCOMPARE(gcnDB->scalar("SELECT Yoyaku_UserName FROM TblYoyaku").toString(),
                 QStringLiteral("新名"));
        QCOMPARE(gcnDB->scalar("SELECT WUketuke_UserName FROM WrkUketuke").toString(),
                 QStringLiteral("新名"));
        // The search row carries the full 1500 points, not the 500 stored with the customer. Its
        // check mark and sort position belong to the search and must survive the save, so they
        // were given values other than the defaults beforehand.
        const Recordset s = gcnDB->query("SELECT WSurch_Name, WSurch_Point, WSurch_OLD, "
                                         "WSurch_Check, WSurch_Sort FROM WrkSurch");
        QCOMPARE(s.value(0, 0).toString(), QStringLiteral("新名"));
        QCOMPARE(s.value(0, 1).toInt(), 1500);
        QVERIFY(s.value(0, 2).isNull());
        QCOMPARE(s.value(0, 3).toBool(), true);
        QCOMPARE(s.value(0, 4).toInt(), 5);
        // An entry stays as it was however often the customer is saved again.
        QCOMPARE(journal(12), QStringLiteral("1 2006-01-01T09:00:00"));
    }

    // A new customer with no entry gets mode 1, as aNewCustomerRoundTrips shows. Here an entry of
    // mode 3 is already there when number 12 is saved as new, and it becomes mode 2 with the new
    // time. Customer 13 is stored but has no entry, and its first save writes mode 2 as well.
    void theJournalFollowsTheSaves() {
        DataFolder folder;
        gcnDB->exec("INSERT INTO TblUser_log VALUES (12, 3, '2006-01-01 09:00:00')");
        saveUser(*gcnDB, 1, newForm(), kNow, false);
        QCOMPARE(journal(12), QStringLiteral("2 2006-05-02T10:30:00"));
        addCustomer({.id = 13});
        UserForm f = loadUser(*gcnDB, 1, 13, kNow.date())->form;
        saveUser(*gcnDB, 1, f, kNow, false);
        QCOMPARE(journal(13), QStringLiteral("2 2006-05-02T10:30:00"));
    }

    void sendAddressOrder_data() {
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("mail2");
        QTest::addColumn<int>("send");
        QTest::addColumn<QString>("address");
        QTest::newRow("neither, first") << "a@b.jp"
                                        << "c@d.jp" << 0 << "a@b.jp";
        QTest::newRow("neither, first blank") << " "
                                              << "c@d.jp" << 0 << "c@d.jp";
        QTest::newRow("second ticked") << "a@b.jp"
                                       << " c@d.jp" << 2 << "c@d.jp";
        // A tick is a preference, not an order: the ticked address has no @ sign, so the first one
        // is used.
        QTest::newRow("second ticked, unusable") << "a@b.jp"
                                                 << "cd" << 2 << "a@b.jp";
        // The full-width letter makes the address unusable. It is not narrowed the way a telephone
        // number is, and with no second address the result is empty.
        QTest::newRow("full width never") << "ａ@b.jp"
                                          << "" << 1 << "";
        QTest::newRow("none") << ""
                              << "" << 0 << "";
    }
    void sendAddressOrder() {
        QFETCH(QString, mail);
        QFETCH(QString, mail2);
        QFETCH(int, send);
        QTEST(sendAddress(mail, mail2, send), "address");
    }

    void freeListsGrow() {
        QStringList list{"", "A", "C"};
        // A value already held and one made of blanks leave the list alone. A new value is put in
        // at its sorted place after the leading empty entry. Its own leading space is kept, which
        // is why " B" comes before "A".
        extendFreeList(list, "C");
        extendFreeList(list, "   ");
        QCOMPARE(list, (QStringList{"", "A", "C"}));
        extendFreeList(list, " B");
        QCOMPARE(list, (QStringList{"", " B", "A", "C"}));
    }

    void freeListsOfferEveryShopsValues() {
        DataFolder folder;
        addCustomer({.shop = 1, .id = 1});
        addCustomer({.shop = 2, .id = 1});
        addCustomer({.shop = 1, .id = 0});
        addCustomer({.shop = 1, .id = 2});
        // Shop and number are folded into one key: 11 is customer 1 of shop 1, 21 customer 1 of
        // shop 2, and 10 is member 0. Customer 2 falls to the empty string. The list must then
        // hold A and B from both shops, but neither Z nor a second empty entry.
        gcnDB->exec("UPDATE TblUser SET User_Free2 = CASE User_TenpoCD * 10 + User_ID WHEN 11 THEN "
                    "'B' WHEN 21 THEN 'A' WHEN 10 THEN 'Z' ELSE '' END");
        QCOMPARE(readFreeList(*gcnDB, 2), (QStringList{"", "A", "B"}));
    }

    // The lists are read afresh after saves that add, change and clear values: each time
    // exactly the distinct stored values, ascending in the column's own order.
    void freeListsFollowTheSaves() {
        DataFolder folder;
        // Works out the expected list straight from the table. The database does the sorting, so
        // the comparison follows the column's own order and not that of QString.
        auto distinct = [](int item) {
            const Recordset rs = gcnDB->query(
                QString("SELECT DISTINCT User_Free%1 FROM TblUser WHERE User_ID > 0 AND "
                        "User_Free%1 <> '' ORDER BY User_Free%1")
                    .arg(item));
            QStringList list{""};
            for (int i = 0; i < rs.recordCount(); ++i) list << rs.value(i, 0).toString();
            return list;
        };
        // Loads the customer if there is one and starts from newForm() otherwise, so the same step
        // table can both add and change. Only the three free values differ between saves of a
        // customer.
        auto save = [](int id, const QStringList& free) {
            UserForm f;
            if (const auto u = loadUser(*gcnDB, 1, id, kNow.date())) {
                f = u->form;
            } else {
                f = newForm();
                f.id = QString::number(id);
            }
            f.free = {free[0], free[1], free[2]};
            saveUser(*gcnDB, 1, f, kNow, false);
        };
        addCustomer({.id = 0});
        gcnDB->exec("UPDATE TblUser SET User_Free1 = 'member 0' WHERE User_ID = 0");
        // Each step names a customer, the three values saved and the list expected for item 1
        // afterwards. In the fourth step, 13 gives up A, which nobody else holds, so A goes. In
        // the sixth, 12 changes to ab while 13 still has AB, so both stay because case counts.
        const struct {
            int id;
            QStringList free;
            QStringList first;
        } steps[] = {
            {12, {"AB", "", ""}, {"", "AB"}},
            {13, {"A", "Ａ型", ""}, {"", "A", "AB"}},
            {14, {" B", "Ａ型", "x"}, {"", " B", "A", "AB"}},
            {13, {"AB", "Ｂ型", ""}, {"", " B", "AB"}},  // A changed to a value held
            {14, {"", "Ａ型", "x"}, {"", "AB"}},         // cleared
            {12, {"ab", "", "x"}, {"", "AB", "ab"}},
            {13, {"", "", ""}, {"", "ab"}},
        };
        for (const auto& s : steps) {
            save(s.id, s.free);
            QCOMPARE(readFreeList(*gcnDB, 1), s.first);
            for (int item = 1; item <= 3; ++item)
                QCOMPARE(readFreeList(*gcnDB, item), distinct(item));
        }
        // This removes the row without going through saveUser, and the lists must still follow.
        // Customer 12 held the last value of item 1, while x of item 3 remains because customer 14
        // has it too.
        gcnDB->exec("DELETE FROM TblUser WHERE User_ID = 12");
        QCOMPARE(readFreeList(*gcnDB, 1), (QStringList{""}));
        QCOMPARE(readFreeList(*gcnDB, 3), (QStringList{"", "x"}));
    }

    void newNumbers_data() {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QList<int>>("otherShop");
        QTest::addColumn<int>("lowest");  // -1: none
        QTest::addColumn<int>("next");
        QTest::newRow("no customers") << QList<int>{} << QList<int>{} << 1 << 1;
        QTest::newRow("only another shop's")
            << QList<int>{} << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << 1 << 1;
        // The other shop's 4 does not fill the gap, so 4 is the lowest free number. The next
        // number is one above the highest in use, 5 + 1 = 6, and ignores the gap.
        QTest::newRow("a gap") << QList<int>{1, 2, 3, 5} << QList<int>{4} << 4 << 6;
        QTest::newRow("1 free") << QList<int>{2, 3} << QList<int>{1} << 1 << 4;
        QTest::newRow("no gap") << QList<int>{1, 2, 3} << QList<int>{} << 4 << 4;
        QTest::newRow("member 0 is no customer")
            << QList<int>{0, 1, 2, 4} << QList<int>{3} << 3 << 5;
        // Nothing can follow 999999999, so there is no next number, although the lowest free one
        // is still found at 3.
        QTest::newRow("the highest taken, gaps below")
            << QList<int>{1, 2, 999999999} << QList<int>{3} << 3 << -1;
    }
    void newNumbers() {
        DataFolder folder;
        QFETCH(QList<int>, ids);
        QFETCH(QList<int>, otherShop);
        for (int id : ids) addCustomer({.id = id});
        for (int id : otherShop) addCustomer({.shop = 2, .id = id});
        // An empty result becomes -1 so that it can stand in the data table. The cast is needed
        // because QTEST compares values of exactly the column's type.
        QTEST(int(lowestFreeNumber(*gcnDB, 1).value_or(-1)), "lowest");
        QTEST(int(nextNumber(*gcnDB, 1).value_or(-1)), "next");
    }

    void aFailedSaveLeavesNothing_data() {
        QTest::addColumn<bool>("stored");
        QTest::newRow("new") << false;
        QTest::newRow("stored, from the search") << true;
    }
    void aFailedSaveLeavesNothing() {
        DataFolder folder;
        QFETCH(bool, stored);
        UserForm f = newForm();
        // The booking and the search row give the save further tables to write to, so that a
        // failure can also fall after the customer's own row has been changed.
        if (stored) {
            addCustomer({.id = 12});
            gcnDB->exec("INSERT INTO TblYoyaku (Yoyaku_ID, Yoyaku_User) VALUES (1, 12)");
            gcnDB->exec("INSERT INTO WrkSurch (WSurch_ID) VALUES (12)");
            f = loadUser(*gcnDB, 1, 12, kNow.date())->form;
            f.name = "新名";
        }
        const QString before = databaseDump(*gcnDB);
        const int writes = sweepStatementFaults(
            [&] {
                // A failed statement is expected to surface as DbError. It is caught here so the
                // sweep can go on to compare the database; another kind of exception is let
                // through.
                try {
                    saveUser(*gcnDB, 1, f, kNow, true);
                } catch (const DbError&) {
                }
            },
            [&](int) { QCOMPARE(databaseDump(*gcnDB), before); });
        // Guards the sweep itself. With a single write there would be nothing half done to undo,
        // and the comparison above would prove little. The last check shows that a run finally
        // went through and changed the database.
        QVERIFY(writes > 2);
        QVERIFY(databaseDump(*gcnDB) != before);
    }
};

// No application object is created, as these tests use neither widgets nor an event loop. The moc
// output is included below because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(UserRecordTest)
#include "tst_userrecord.moc"
