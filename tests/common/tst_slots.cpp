// Where stored rows go among the numbered slots, and the exchange marks.
#include "common/slots.h"

#include <QTest>

// Checks two pieces of slot logic through tables of rows. A list of wished slot numbers, one per
// stored row, goes through placeInSlots with five slots, and the list that comes back gives the
// slot of each row, or 0 for none. A run of clicks goes into a fresh SlotChoice, which keeps at
// most two marks, the older in first.
Q_DECLARE_METATYPE(QVector<int>)

class SlotsTest : public QObject {
    Q_OBJECT
private slots:
    void placement_data() {
        QTest::addColumn<QVector<int>>("orders");
        QTest::addColumn<QVector<int>>("placed");
        QTest::newRow("each in its own") << QVector<int>{3, 1, 5} << QVector<int>{3, 1, 5};
        QTest::newRow("missing order") << QVector<int>{0, 2} << QVector<int>{1, 2};
        // Only 4 lies within 1 to 5, so it is granted; 6 and -1 then take the lowest free slots in
        // row order, 1 and 2.
        QTest::newRow("out of range") << QVector<int>{6, -1, 4} << QVector<int>{1, 2, 4};
        QTest::newRow("taken: the earlier row keeps it")
            << QVector<int>{2, 2, 1} << QVector<int>{2, 3, 1};
        // A misplaced row never takes the slot a later row asks for.
        QTest::newRow("free slots fill after the others")
            << QVector<int>{0, 1, 0, 3} << QVector<int>{2, 1, 4, 3};
        QTest::newRow("no slot left")
            << QVector<int>{1, 2, 3, 4, 5, 0} << QVector<int>{1, 2, 3, 4, 5, 0};
    }
    void placement() {
        QFETCH(QVector<int>, orders);
        QFETCH(QVector<int>, placed);
        QCOMPARE(placeInSlots(orders, 5), placed);
    }

    void choice_data() {
        QTest::addColumn<QVector<int>>("clicks");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("two marks") << QVector<int>{4, 9} << 4 << 9;
        QTest::newRow("a third drops the oldest") << QVector<int>{4, 9, 2} << 9 << 2;
        // Releasing 4 moves 9 up into first, so a single mark never sits in second.
        QTest::newRow("the earlier released") << QVector<int>{4, 9, 4} << 9 << 0;
        QTest::newRow("the later released") << QVector<int>{4, 9, 9} << 4 << 0;
    }
    void choice() {
        QFETCH(QVector<int>, clicks);
        QFETCH(int, first);
        QFETCH(int, second);
        SlotChoice c;
        for (int s : clicks) c.click(s);
        QCOMPARE(c.first, first);
        QCOMPARE(c.second, second);
        QCOMPARE(c.both(), second != 0);
        // 0 stands for an empty mark, so holds(0) must be false even when second is 0.
        QVERIFY(!c.holds(0));
    }
};

QTEST_APPLESS_MAIN(SlotsTest)
#include "tst_slots.moc"
