// Who each direct-mail output reaches, and the two joint-name tests of the postcard.
#include "mail/jointnames.h"
#include "mail/recipients.h"
#include "support/rulesupport.h"
#include "mail/dmfixture.h"

#include <QTest>

namespace {

// Checks which customers each direct-mail output selects, and in which order. One fixed set of
// customers is built before each test, each of them differing in a wish, an address, a tick or a
// shop, and the selections are compared as ID lists joined by commas. Because the join keeps the
// record order, a wrong sort fails just as a wrong member does. The menu counts, the postal code
// line and the width and height limits of the postcard are tested beside that.
QString ids(const Recordset& rs) {
    QStringList out;
    for (int i = 0; i < rs.recordCount(); ++i) out << rs.value(i, 0).toString();
    return out.join(',');
}

}  // namespace

class RecipientsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFolder> folder;

private slots:
    // Runs before each data row too, so each row starts from the same eight customers.
    void init() {
        folder = std::make_unique<DataFolder>();
        // 1 wants postal mail and e-mail; 2 wants neither; 3 is not set; 4 is not ticked;
        // 5 has no address; 6 belongs to another shop; 7 has a mail address without a
        // dot; 8 has an empty (not Null) address and sorts first.
        addDm({.id = 1, .sort = 30});
        addDm({.id = 2, .dm = 2, .dmMail = 2, .sort = 20});
        addDm({.id = 3, .dm = 0, .dmMail = 0, .sort = 10});
        addDm({.id = 4, .ticked = false});
        addDm({.id = 5, .address1 = {}, .mail = {}, .sort = 40});
        addDm({.id = 6, .shop = 2});
        addDm({.id = 7, .mail = "hanako@localhost", .sort = 50});
        addDm({.id = 8, .address1 = "", .mail = "a.b@c", .sort = 1});
    }
    void cleanup() { folder.reset(); }

    void eachOutputReadsItsRecipients_data() {
        QTest::addColumn<int>("output");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("members");
        const int postcards = int(DmOutput::Postcards), list = int(DmOutput::List),
                  mail = int(DmOutput::Mail), contact = int(DmOutput::CsvContact);
        // Customers 4 and 6 drop out for the tick and the shop. The others follow their sort
        // values 1, 10, 20, 30, 40 and 50.
        QTest::newRow("list, all") << list << 0 << "8,3,2,1,5,7";
        QTest::newRow("list, wanted") << list << 1 << "8,1,5,7";
        // Customer 3, whose wish is not set, appears under neither wanted nor not wanted, only
        // when there is no filter.
        QTest::newRow("list, not wanted") << list << 2 << "2";
        QTest::newRow("postcards need an address line that is not Null")
            << postcards << 0 << "8,3,2,1,7";
        // Customers 5 and 7 stay in, so this output asks for no usable mail address.
        QTest::newRow("contact file, wanted") << contact << 1 << "8,1,5,7";
        // The dot may stand anywhere: a.b@c of customer 8 passes although nothing after the @ has
        // one, while hanako@localhost fails.
        QTest::newRow("e-mail: an @ and a dot") << mail << 0 << "8,3,2,1";
        QTest::newRow("e-mail, wanted by its own wish") << mail << 1 << "8,1";
    }
    void eachOutputReadsItsRecipients() {
        QFETCH(int, output);
        QFETCH(int, filter);
        QTEST(ids(dmRecipients(*gcnDB, 1, filter, DmOutput(output))), "members");
    }

    void theMenuCountsBothWays() {
        // The postal count includes customer 5, who has no address, so it matches the six of the
        // list and not the five of the postcards.
        QCOMPARE(dmCounts(*gcnDB, 1, 0).postal, 6);
        QCOMPARE(dmCounts(*gcnDB, 1, 0).mail, 4);
        QCOMPARE(dmCounts(*gcnDB, 1, 2).postal, 1);
        QCOMPARE(dmCounts(*gcnDB, 2, 0).postal, 1);
    }

    void thePostalCodeLine_data() {
        QTest::addColumn<QVariant>("zip");
        QTest::addColumn<QString>("line");
        QTest::newRow("seven characters") << QVariant("1500001") << "〒 150-0001";
        QTest::newRow("Null") << QVariant() << "";
        QTest::newRow("empty") << QVariant("") << "";
        // The hyphen follows the third character even when nothing comes after it.
        QTest::newRow("three characters") << QVariant("150") << "〒 150-";
    }
    void thePostalCodeLine() {
        QFETCH(QVariant, zip);
        QTEST(postalCodeLine(zip), "line");
    }

    void thePostcardsTests() {
        const JointTests t = postcardTests();
        // 127.5 twips a half-width unit: 29 fit in 3765, 30 do not.
        QVERIFY(!t.tooWide(QString(29, QChar('a'))));
        // 29 units take 3697.5 twips, and the 30th brings the line to 3825.
        QVERIFY(t.tooWide(QString(30, QChar('a'))));
        // A full-width character takes two units: 14 of them and a letter make 29, while 15 make
        // 30.
        QVERIFY(!t.tooWide(QString(14, QChar(u'山')) + "a"));
        QVERIFY(t.tooWide(QString(15, QChar(u'山'))));
        QVERIFY(!t.tooTall(12, "", ""));
        QVERIFY(t.tooTall(13, "", ""));
    }
};

QTEST_APPLESS_MAIN(RecipientsTest)
#include "tst_recipients.moc"
