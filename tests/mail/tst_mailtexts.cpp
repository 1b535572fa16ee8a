// The mail texts: placeholder replacement, insertion, checks and the save of the list.
#include "common/globals.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "mail/mailrows.h"
#include "mail/mailtexts.h"
#include "support/rulesupport.h"

#include <QTest>

// Checks how mail texts are filled in, edited, checked and stored. The table-driven tests call
// plain functions and compare their results with fixed strings and numbers, while the last test
// works on a database reached through gcnDB. There the list is loaded, changed in four slots and
// saved repeatedly with injected statement faults. After a fault the database must look as it did
// before the save, and at the end the new rows must be there.
class MailTextsTest : public QObject {
    Q_OBJECT
private slots:
    void replacement_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("all three, twice") << "(お客様名)様 (店舗名)の(担当者名)です。(店舗名)"
                                          << "山田"
                                          << "山田様 サロン楽の佐藤です。サロン楽";
        QTest::newRow("none") << "こんにちは\r\n"
                              << "山田"
                              << "こんにちは\r\n";
        // The name goes in as plain text and is not searched again. Replacing one placeholder
        // after another over the whole text would turn the (店舗名) inside the name into サロン楽.
        QTest::newRow("a name holding a placeholder stays as it is")
            << "(お客様名)様へ(店舗名)"
            << "A(店舗名)(担当者名)"
            << "A(店舗名)(担当者名)様へサロン楽";
        // The unclosed placeholder stays as typed, and the complete one directly after it must
        // still be found.
        QTest::newRow("a half placeholder") << "(お客様名(店舗名)"
                                            << "x"
                                            << "(お客様名サロン楽";
        QTest::newRow("empty") << ""
                               << "x"
                               << "";
    }
    void replacement() {
        QFETCH(QString, text);
        QFETCH(QString, customer);
        QFETCH(QString, expected);
        QCOMPARE(replaceMailPlaceholders(text, customer, "サロン楽", "佐藤"), expected);
    }

    void insertion_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("caret");
        // The caret lands behind the inserted text: position 3 plus the 5 characters of (店舗名) is
        // 8.
        QTest::newRow("inside") << "abcdef" << 3 << kPhShop << "abc(店舗名)def" << 8;
        QTest::newRow("first") << "abc" << 0 << kInsCustomer << "(お客様名)様abc" << 7;
        QTest::newRow("at the end") << "abc" << 3 << kPhStaff << "abc(担当者名)" << 9;
        // A position behind the text counts as its end, so 9 becomes 3 and the caret is 3 + 5 = 8,
        // not 14.
        QTest::newRow("past the end") << "abc" << 9 << kPhShop << "abc(店舗名)" << 8;
    }
    void insertion() {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, what);
        QFETCH(QString, expected);
        QFETCH(int, caret);
        const Insertion in = insertAt(text, position, what);
        QCOMPARE(in.text, expected);
        QCOMPARE(in.caret, caret);
    }

    void checks_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("20 full-width") << QString(20, QChar(0x3042)) << "" << int(MailCheck::Ok);
        // A full-width character counts as two units, so 20 of them fill the limit of 40 exactly
        // and one more letter exceeds it.
        QTest::newRow("41 units") << QString(20, QChar(0x3042)) + "a"
                                  << "" << int(MailCheck::TitleTooLong);
        // The placeholder counts toward the width: the 35 letters alone would fit.
        QTest::newRow("35 units and a placeholder")
            << QString(35, 'a') + kInsCustomer << "" << int(MailCheck::TitleTooLong);
        QTest::newRow("body without title") << ""
                                            << "x" << int(MailCheck::TitleMissing);
        // A title is demanded only when there is a body, so an unused slot passes.
        QTest::newRow("both empty") << ""
                                    << "" << int(MailCheck::Ok);
    }
    void checks() {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(int(checkMailText(title, text)), expected);
    }

    // The progress window's share: rounded half to even, right-aligned in three.
    void progress_data() {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("start") << qint64(0) << qint64(3) << "  0% 完了しました";
        QTest::newRow("1 of 3") << qint64(1) << qint64(3) << " 33% 完了しました";
        QTest::newRow("2 of 3") << qint64(2) << qint64(3) << " 67% 完了しました";
        QTest::newRow("3 of 3") << qint64(3) << qint64(3) << "100% 完了しました";
        QTest::newRow("12.5 to even") << qint64(1) << qint64(8) << " 12% 完了しました";
        QTest::newRow("37.5 to even") << qint64(3) << qint64(8) << " 38% 完了しました";
        QTest::newRow("past 32767") << qint64(40000) << qint64(80000) << " 50% 完了しました";
    }
    void progress() {
        QFETCH(qint64, n);
        QFETCH(qint64, count);
        QFETCH(QString, expected);
        QCOMPARE(mailProgressText(n, count), expected);
    }

    void saveIsOneTransaction() {
        DataFolder folder;
        // The row number is the index in the loaded list, so slot 3 is in the list although no row
        // is stored for it.
        gcnDB->exec("INSERT INTO TblMail VALUES (1, '夏', 'a'), (2, '冬', NULL), (5, '秋', 'b')");
        QVector<MailSlot> list = loadMailSlots(*gcnDB);
        QVERIFY(list[1].stored && list[2].stored && !list[3].stored);
        QCOMPARE(list[2].text, QString());
        list[1].text.clear();               // rewritten, body Null
        list[2].title.clear();              // deleted
        list[3] = {false, "春", "x\r\ny"};  // inserted
        list[99] = {false, "末", ""};
        const QStringList before = mailRows();
        const QString dump = databaseDump(*gcnDB);
        const int writes = sweepStatementFaults(
            [&] {
                // The injected error must end here, or it would leave the sweep before the
                // remaining statements had their turn.
                try {
                    saveMailSlots(*gcnDB, list);
                } catch (const DbError&) {
                }
            },
            [&](int n) {
                // The message names the step of the sweep. A failed check returns from this lambda
                // only, not from the test function.
                QVERIFY2(databaseDump(*gcnDB) == dump, QByteArray::number(n));
                QVERIFY(!gcnDB->inTransaction());
            });
        // A sweep that met no statements would pass the checks above without proving anything.
        QVERIFY(writes >= 5);
        // The faults must not keep the save from going through in the end. Slot 5 was not touched
        // and keeps its row, and the empty bodies of 1 and 99 are stored as Null.
        QCOMPARE(mailRows(), (QStringList{"1|夏|<null>", "3|春|x\r\ny", "5|秋|b", "99|末|<null>"}));
        QVERIFY(before != mailRows());
    }
};

QTEST_APPLESS_MAIN(MailTextsTest)
#include "tst_mailtexts.moc"
