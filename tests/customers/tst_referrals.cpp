// The customers a customer referred: which the list shows, in which order, and the
// postal code as it shows it.
#include "common/globals.h"
#include "customers/referrals.h"
#include "data/connection.h"
#include "support/builders.h"
#include "support/rulesupport.h"

#include <QTest>

namespace {

// Stores customers with a referrer and checks which of them readReferrals() lists for a shop and a
// referrer, how their fields read and how zipAsShown() splits a postal code. A referral is a pair,
// the referrer's shop and number, so this helper adds the customer first and then writes both
// columns. The list tests work on a DataFolder of their own through gcnDB, while the postal code
// test needs no data.
void referred(int shop, int id, int underShop, int referrer) {
    addCustomer({.shop = shop, .id = id, .name = QString("客%1").arg(id)});
    gcnDB->exec("UPDATE TblUser SET User_SyoukaiTenpo = ?, User_Syoukai = ? WHERE "
                "User_TenpoCD = ? AND User_ID = ?",
                {underShop, referrer, shop, id});
}

}  // namespace

class ReferralsTest : public QObject {
    Q_OBJECT
private slots:
    void theShopsReferredCustomersInNumberOrder_data() {
        QTest::addColumn<int>("shop");
        QTest::addColumn<int>("referrer");
        QTest::addColumn<QString>("numbers");
        // Of the six customers stored below, 12 and 5 match shop 1 and referrer 3. 12 is added
        // first, so "5 12" shows the order goes by number and not by time of entry.
        QTest::newRow("in number order, only the shop's own") << 1 << 3 << "5 12";
        QTest::newRow("the other shop's") << 2 << 3 << "6";
        QTest::newRow("another referrer") << 1 << 4 << "9";
        // No rows join to an empty string, which is what this row expects.
        QTest::newRow("none") << 1 << 99 << "";
    }
    void theShopsReferredCustomersInNumberOrder() {
        DataFolder folder;
        referred(1, 12, 1, 3);
        referred(1, 5, 1, 3);
        referred(1, 7, 2, 3);  // referred under the other shop's code
        referred(2, 8, 1, 3);  // a customer of the other shop: it could not be loaded here
        referred(2, 6, 2, 3);
        referred(1, 9, 1, 4);
        QFETCH(int, shop);
        QFETCH(int, referrer);
        QStringList numbers;
        for (const Referral& r : readReferrals(*gcnDB, shop, referrer))
            numbers << QString::number(r.no);
        // Joining the numbers checks the order as well as the choice: "12 5" would fail.
        QTEST(numbers.join(' '), "numbers");
        // The count is asked for separately and must follow the same conditions as the list, or
        // the two would disagree for 7 or 8.
        QCOMPARE(countReferrals(*gcnDB, shop, referrer), qint64(numbers.size()));
    }

    void anEntryShowsItsRow() {
        DataFolder folder;
        referred(1, 5, 1, 3);
        referred(1, 6, 1, 3);
        gcnDB->exec("UPDATE TblUser SET User_Zip = '1234567', User_Address1 = '東京都', "
                    "User_Address2 = '一丁目', User_Tel = '03-1111-2222' WHERE User_ID = 5");
        gcnDB->exec("UPDATE TblUser SET User_Name = NULL WHERE User_ID = 6");
        const QVector<Referral> list = readReferrals(*gcnDB, 1, 3);
        // Must come first: a shorter list ends the test here, before list[0] and list[1] are read.
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].name, QString("客5"));
        QCOMPARE(list[0].zip, QString("123-4567"));
        QCOMPARE(list[0].add1, QString("東京都"));
        QCOMPARE(list[0].add2, QString("一丁目"));
        QCOMPARE(list[0].tel, QString("03-1111-2222"));
        // Null columns show empty.
        QCOMPARE(list[1].name, QString());
        QCOMPARE(list[1].zip, QString());
        QCOMPARE(list[1].tel, QString());
    }

    void thePostalCodeAsShown_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("seven digits") << "1234567"
                                      << "123-4567";
        // The dash goes in after the third character whenever there is a fourth, even a blank one:
        // "123" and four blanks become "123-" and four blanks.
        QTest::newRow("the first part only") << "123    "
                                             << "123-    ";
        QTest::newRow("empty") << ""
                               << "";
        // Seven blanks count as no code and get no dash, although they are as long as a full one.
        QTest::newRow("blanks") << "       "
                                << "       ";
        QTest::newRow("three characters") << "123"
                                          << "123";
        // The shortest text that is split: "1234" gives "123" and "4", while "123" above has
        // nothing to put behind a dash.
        QTest::newRow("four characters") << "1234"
                                         << "123-4";
    }
    void thePostalCodeAsShown() {
        QFETCH(QString, stored);
        QTEST(zipAsShown(stored), "shown");
    }
};

QTEST_APPLESS_MAIN(ReferralsTest)
#include "tst_referrals.moc"
