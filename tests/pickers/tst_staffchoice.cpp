// The staff chooser's answer and the main staff it gives a customer, as plain functions.
#include "common/globals.h"
#include "pickers/staffchoice.h"
#include "support/rulesupport.h"

#include <QTest>

// ChooserMode is used as a test data column, and so has to be storable in a QVariant.
Q_DECLARE_METATYPE(ChooserMode)

class StaffChoiceTest : public QObject {
    Q_OBJECT
private slots:
    // The two kinds of answer exclude each other: search mode fills the lines and leaves the staff
    // ID at 0, while the other modes give one staff ID and no lines.
    void answers_data() {
        QTest::addColumn<ChooserMode>("mode");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("staff");
        QTest::newRow("search: a line each, in list order")
            << ChooserMode::Search
            << QStringList{"主担当が「3:山田  花子」", "主担当が「120:旧  」"} << 0;
        QTest::newRow("item entry: the one chosen") << ChooserMode::ItemEntry << QStringList{} << 3;
        QTest::newRow("staff analysis") << ChooserMode::StaffAnalysis << QStringList{} << 3;
        QTest::newRow("category summary") << ChooserMode::CategorySummary << QStringList{} << 3;
    }
    void answers() {
        QFETCH(ChooserMode, mode);
        // Two staff are passed in every mode. The modes that take a single one must answer with
        // the first, ID 3.
        const StaffAnswer a = staffAnswer(mode, {{3, "山田  花子"}, {120, "旧  "}});
        QCOMPARE(a.mode, mode);
        QTEST(a.lines, "lines");
        QTEST(int(a.staff.id), "staff");
        QVERIFY(!a.customerFound);
    }

    // The result tells whether the shop has that customer. Customer 26 exists in shop 2 only, so
    // the call for shop 1 returns false and must leave the other shop's row alone.
    void mainStaffOfTheShopsCustomerOnly() {
        DataFolder folder;
        gcnDB->exec("INSERT INTO TblUser (User_TenpoCD, User_ID, User_Tantou) VALUES "
                    "(1, 25, NULL), (2, 26, NULL)");
        QVERIFY(setMainStaff(*gcnDB, 1, 25, 4));
        QVERIFY(!setMainStaff(*gcnDB, 1, 26, 4));  // another shop's customer
        // group_concat skips NULLs, so ifnull is needed to make the untouched row visible as the
        // word null.
        QCOMPARE(gcnDB
                     ->scalar("SELECT group_concat(ifnull(User_Tantou, 'null')) FROM TblUser "
                              "ORDER BY User_TenpoCD")
                     .toString(),
                 QString("4,null"));
    }
};

QTEST_APPLESS_MAIN(StaffChoiceTest)
#include "tst_staffchoice.moc"
