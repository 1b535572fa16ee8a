// What the customer screen hands back to the picker that opened it.
#include "customers/handback.h"

#include <QTest>

// Checks the hand-back rules, which are chosen by the name of the screen that opened the customer
// screen. Each data row gives one opener and the answers expected after a save and after a delete,
// and the test body asks all the functions about it with customer 7. No database or screen is
// needed.
class HandBackTest : public QObject {
    Q_OBJECT
private slots:
    void afterSaveAndDelete_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("saveApplies");
        QTest::addColumn<bool>("writesName");
        QTest::addColumn<bool>("deleteAllowed");
        // Once ＣＳＶ出力 or 一覧表示 stored the customer the kana picker is being handed.
        QTest::addColumn<bool>("deleteAfterSave");
        QTest::newRow("kana picker, new") << "frmNameSelect" << true << true << true << false;
        QTest::newRow("picker 2") << "frmNameSelect2" << true << false << false << false;
        QTest::newRow("digit picker") << "frmNameSelect3" << true << false << false << false;
        QTest::newRow("board") << "frmUketuke" << false << false << false << false;
        QTest::newRow("search") << "frmKokyakuSurch" << false << false << true << true;
        QTest::newRow("menu") << "frmMain" << false << false << true << true;
    }
    void afterSaveAndDelete() {
        QFETCH(QString, opener);
        QFETCH(bool, saveApplies);
        QFETCH(bool, writesName);
        const HandBack saved = handBackAfterSave(opener, 7, "田中");
        QCOMPARE(saved.applies, saveApplies);
        // Where nothing applies, the other fields have no agreed value and are not looked at.
        if (saveApplies) {
            QCOMPARE(saved.id, 7);
            QCOMPARE(saved.name, QString("田中"));
            QCOMPARE(saved.writesName, writesName);
        }
        QTEST(deleteAllowed(opener), "deleteAllowed");
        QTEST(deleteAllowedAfterSave(opener), "deleteAfterSave");
        // A delete takes back only the number the picker holds.
        const HandBack deleted = handBackAfterDelete(opener, 7, 7);
        // Whether a delete hands back follows the save column, not deleteAllowed: picker 2 may not
        // delete, yet applies is expected true here.
        QCOMPARE(deleted.applies, saveApplies);
        QCOMPARE(deleted.id, 0);
        QVERIFY(deleted.name.isEmpty());
        // With 8 deleted and 7 held, no opener gets anything back.
        QVERIFY(!handBackAfterDelete(opener, 8, 7).applies);
    }
};

QTEST_APPLESS_MAIN(HandBackTest)
#include "tst_handback.moc"
