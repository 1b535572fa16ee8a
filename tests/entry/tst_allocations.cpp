// The allocations of the visit being entered as the line delete keeps them: the
// lines that go together, the slot numbers that move down, one transaction.
#include "common/globals.h"
#include "data/connection.h"
#include "entry/allocations.h"
#include "support/builders.h"
#include "support/rulesupport.h"

#include <QTest>

namespace {
// "moto>saki" per row of the visit (sale 5 of shop 1), in order.
QString rows() {
    return gcnDB
        ->scalar("SELECT GROUP_CONCAT(r, ' ') FROM (SELECT Nebiki_MotoMID || '>' || "
                 "Nebiki_SakiMID AS r FROM WrkNebikiWariate WHERE Nebiki_TenpoCD = 1 AND "
                 "Nebiki_UriageID = 5 ORDER BY Nebiki_MotoMID, Nebiki_SakiMID)")
        .toString();
}
void share(int moto, int saki, int dai = 1) {
    addAllocation({.sale = 5, .moto = moto, .saki = saki, .dai = dai, .work = true});
}
}  // namespace

class TestAllocations : public QObject {
    Q_OBJECT
private slots:
    void theLinesThatGoTogether_data() {
        QTest::addColumn<QString>("shares");  // moto>saki rows
        QTest::addColumn<int>("line");
        QTest::addColumn<QVector<int>>("list");
        QTest::addColumn<QVector<int>>("removed");
        QTest::addColumn<QString>("after");
        // Cut 0, colour 1, shampoo 2, a discount 3 over the cut and the colour.
        QTest::newRow("a line a discount reaches")
            << "3>0 3>1" << 0 << QVector<int>{3, 0, 1} << QVector<int>{3, 0, 0} << "";
        // Discount A 3 over the shampoo, discount B 4 over the cut and the colour.
        QTest::newRow("two discounts")
            << "3>2 4>0 4>1" << 1 << QVector<int>{4, 1, 0} << QVector<int>{4, 1, 0} << "1>0";
        // A discount taken from the total only (its remainder row) is no link.
        QTest::newRow("a remainder row")
            << "2>2" << 0 << QVector<int>{0} << QVector<int>{0} << "1>1";
        // A line below the discount's target goes alone; the numbers above move down.
        QTest::newRow("no allocation") << "3>2" << 0 << QVector<int>{0} << QVector<int>{0} << "2>1";
        // A chain: discount 4 over lines 0 and 1, discount 5 over lines 1 and 2.
        QTest::newRow("a chain") << "4>0 4>1 5>1 5>2 6>3" << 0 << QVector<int>{4, 5, 0, 1, 2}
                                 << QVector<int>{4, 4, 0, 0, 0} << "1>0";
    }
    void theLinesThatGoTogether() {
        QFETCH(QString, shares);
        QFETCH(int, line);
        QFETCH(QVector<int>, list);
        QFETCH(QVector<int>, removed);
        QFETCH(QString, after);
        DataFolder folder;
        for (const QString& r : shares.split(' ', Qt::SkipEmptyParts))
            share(r.section('>', 0, 0).toInt(), r.section('>', 1, 1).toInt());
        // Another visit's rows stay as they are.
        addAllocation({.sale = 6, .moto = 3, .saki = 0, .work = true});
        WorkAllocations work(*gcnDB, 1, 5);
        QCOMPARE(work.deleteList(line), list);
        QCOMPARE(work.removeSlots(list), removed);
        QCOMPARE(rows(), after);
        QCOMPARE(gcnDB
                     ->scalar("SELECT COUNT(*) FROM WrkNebikiWariate WHERE Nebiki_UriageID = 6 "
                              "AND Nebiki_MotoMID = 3 AND Nebiki_SakiMID = 0")
                     .toInt(),
                 1);
    }

    void lookUps() {
        DataFolder folder;
        share(3, 0, 2);
        share(3, 3, 2);
        share(4, 1);
        WorkAllocations work(*gcnDB, 1, 5);
        QCOMPARE(work.discountsOn(0), QVector<int>{3});
        QCOMPARE(work.discountsOn(2), QVector<int>{});
        QCOMPARE(work.sharesOf(3), QVector<int>{0});
        QCOMPARE(work.classOf(3), std::optional<qint32>(2));
        QCOMPARE(work.classOf(4), std::optional<qint32>(1));
        QCOMPARE(work.classOf(5), std::nullopt);
    }

    void aFailedDeleteLeavesTheRows() {
        DataFolder folder;
        share(3, 0);
        share(3, 1);
        share(4, 2);
        const QString start = databaseDump(*gcnDB);
        WorkAllocations work(*gcnDB, 1, 5);
        const QVector<int> list = work.deleteList(0);
        const int writes = sweepStatementFaults(
            [&] {
                try {
                    work.removeSlots(list);
                } catch (const DbError&) {
                }
            },
            [&](int) { QCOMPARE(databaseDump(*gcnDB), start); });
        QCOMPARE(writes, 11);  // three slots of three statements, in one transaction
        QCOMPARE(rows(), QString("1>0"));
    }
};

QTEST_APPLESS_MAIN(TestAllocations)
#include "tst_allocations.moc"
