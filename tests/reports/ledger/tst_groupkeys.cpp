// The grouping-key chooser's table: a chain read back into places, the moves of the
// outer keys, and which chains it refuses to confirm.
#include "reports/ledger/groupkeys.h"

#include <QTest>

// Checks the grouping-key choice as plain data, without a screen. A chain is text joined by " > ":
// its last key is the inner one and those before it are the outer ones, in order. Each test builds
// its own choice, so no state passes between them.
class TestGroupKeys : public QObject {
    Q_OBJECT

private slots:
    void readsAChain() {
        const GroupKeyChoice empty;
        QCOMPARE(empty.available().size(), 8);
        QCOMPARE(empty.inner(), QString());
        const GroupKeyChoice c("大分類 > 中分類 > 年代");
        QCOMPARE(c.outer(), (QStringList{"大分類", "中分類"}));
        QCOMPARE(c.inner(), QString("年代"));
        // Three of the eight keys are taken, so five remain, in their fixed order and not the
        // chain's.
        QCOMPARE(c.available(), (QStringList{"メニュー", "地域", "職業", "性別", "主担当"}));
        QCOMPARE(c.chain(), QString("大分類 > 中分類 > 年代"));
    }

    void movesAndRemovals() {
        GroupKeyChoice c("年代");
        // A new inner key sends the former one back to its fixed place.
        c.setInner(GroupKey::Area);
        QCOMPARE(c.inner(), QString("地域"));
        QCOMPARE(c.available().indexOf("年代"), 3);
        for (GroupKey k : {GroupKey::Sex, GroupKey::Job, GroupKey::Tantou}) c.appendOuter(k);
        QCOMPARE(c.outer(), (QStringList{"性別", "職業", "主担当"}));
        // A move past either end answers false and must leave the order alone, as the next
        // comparison relies on.
        QVERIFY(!c.moveUp(0));
        QVERIFY(!c.moveDown(2));
        QVERIFY(c.moveDown(0));
        QCOMPARE(c.outer(), (QStringList{"職業", "性別", "主担当"}));
        QVERIFY(c.moveUp(2));
        QCOMPARE(c.outer(), (QStringList{"職業", "主担当", "性別"}));
        // The third moves up to the second place.
        c.removeOuter(1);
        QCOMPARE(c.outer(), (QStringList{"職業", "性別"}));
        // The number is not the place in the outer list: 性別 is second there and answers 3.
        QCOMPARE(c.order(GroupKey::Sex), 3);
        c.clearInner();
        QCOMPARE(c.refusal(), QString("集計を選択してください。"));
        c.setInner(GroupKey::Old);
        QCOMPARE(c.chain(), QString("職業 > 性別 > 年代"));
    }

    void orderChecks_data() {
        // The refused rows break the order 大分類, 中分類, メニュー, counting the inner key as last; 年代 and
        // 地域 may stand anywhere among them.
        QTest::addColumn<QString>("chain");
        QTest::addColumn<bool>("refused");
        QTest::newRow("inner 大分類 under メニュー") << "年代 > メニュー > 大分類" << true;
        QTest::newRow("inner 大分類 under 中分類") << "中分類 > 大分類" << true;
        QTest::newRow("メニュー before 中分類") << "メニュー > 中分類 > 年代" << true;
        QTest::newRow("inner 中分類 under メニュー") << "メニュー > 中分類" << true;
        QTest::newRow("中分類 before 大分類") << "中分類 > 大分類 > 地域" << true;
        QTest::newRow("大分類 > 中分類 > メニュー") << "大分類 > 中分類 > メニュー" << false;
        QTest::newRow("大分類 > 中分類") << "大分類 > 中分類" << false;
        QTest::newRow("メニュー alone") << "メニュー" << false;
        QTest::newRow("年代 > 大分類 > 地域") << "年代 > 大分類 > 地域" << false;
        QTest::newRow("inner メニュー under 年代") << "年代 > メニュー" << false;
    }
    void orderChecks() {
        QFETCH(QString, chain);
        QFETCH(bool, refused);
        const GroupKeyChoice c(chain);
        // A chain in the wrong order is still read and given back unchanged; only refusal()
        // objects to it.
        QCOMPARE(c.chain(), chain);
        QCOMPARE(c.refusal(), refused ? QString("集計分類の順序が正しくありません。") : QString());
    }
};

QTEST_APPLESS_MAIN(TestGroupKeys)
#include "tst_groupkeys.moc"
