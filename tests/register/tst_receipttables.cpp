// The receipt's tables: how the options are read, shown and saved, and how the
// messages are loaded, checked, saved and listed.
#include "common/globals.h"
#include "common/helpers.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "register/receipttables.h"
#include "support/rulesupport.h"

#include <QTest>

// QTest::addColumn and QFETCH carry values in a QVariant, which needs these types registered. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ReceiptOptions)
Q_DECLARE_METATYPE(ReceiptChoices)

namespace {

QString text(const char* sql) { return gcnDB->scalar(sql).toString(); }

// Every TblSysRezi row as "ID:date,no,point,tantou,kingaku,tenpo,font", in stored order.
QString optionRows() {
    // The inner SELECT fixes the order before group_concat joins the rows. A Null in any column
    // would make that row's text Null and drop it from the result, so this suits rows with every
    // option filled.
    return text("SELECT group_concat(r, ' ') FROM (SELECT SysRezi_ID || ':' || SysRezi_Date || ','"
                " || SysRezi_No || ',' || SysRezi_Point || ',' || SysRezi_Tantou || ',' ||"
                " SysRezi_Kingaku || ',' || SysRezi_Tenpo || ',' || SysRezi_Font AS r"
                " FROM TblSysRezi ORDER BY rowid)");
}

// Every TblReziBun row as "ID title|line1|...|line5|default", Null lines as "~".
QString messageRows() {
    // Titles and lines may be Null, and without COALESCE a single Null would lose the whole row.
    // The "~" also tells a Null from an empty string.
    return text("SELECT group_concat(r, ' / ') FROM (SELECT ReziBun_ID || ' ' ||"
                " COALESCE(ReziBun_Title, '~') || '|' || COALESCE(ReziBun_Text1, '~') || '|' ||"
                " COALESCE(ReziBun_Text2, '~') || '|' || COALESCE(ReziBun_Text3, '~') || '|' ||"
                " COALESCE(ReziBun_Text4, '~') || '|' || COALESCE(ReziBun_Text5, '~') || '|' ||"
                " ReziBun_Default AS r FROM TblReziBun ORDER BY ReziBun_ID)");
}

void addMessage(int id, const QString& title, bool isDefault = false,
                const QVariant& line1 = QVariant()) {
    gcnDB->exec("INSERT INTO TblReziBun (ReziBun_ID, ReziBun_Title, ReziBun_Text1, "
                "ReziBun_Default) VALUES (?, ?, ?, ?)",
                {id, title.isNull() ? QVariant() : QVariant(title), line1, isDefault});
}

const QString w20 = QString(20, QChar(0x3042));  // 20 full-width characters: 40 units

}  // namespace

// There is no init here: a test that needs gcnDB makes its own DataFolder first, and the tests of
// pure functions do without one. Options are followed from the stored row through
// storedReceiptOptions to the values printed by, and from there to the choices shown and saved.
// Messages go from the table into numbered slots, are changed there and are written back, with the
// edit check and the register's list tested apart.
class ReceiptTablesTest : public QObject {
    Q_OBJECT
private slots:
    void shippedRowsPrintEverythingWithTheDefaultMessage() {
        DataFolder folder;
        QCOMPARE(optionRows(), QString("1:0,0,0,0,0,0,0"));
        // A row of zeros has to equal a default-built ReceiptOptions, which is also what the
        // receipt falls back on when the table has no row.
        QCOMPARE(receiptOptions(*gcnDB), ReceiptOptions{});
        QVERIFY(!autoReziPrint(*gcnDB));
        const ReceiptMessages m = loadReceiptMessages(*gcnDB);
        QCOMPARE(m.defaultNo, 1);
        QVERIFY(hasDefaultMessage(m));
        for (const QString& line : receiptMessageLines(*gcnDB, 1))
            QVERIFY(gfunCheckByteLen(line, 0, kReziBunUnits));
    }

    // ReceiptOptions lists date, no, point, tantou, kingaku, tenpo, font, the table's column order
    // without the leading ID.
    void optionsAsStoredAndAsPrinted_data() {
        QTest::addColumn<QString>("rows");  // SQL values for TblSysRezi; empty: no row
        QTest::addColumn<bool>("found");
        QTest::addColumn<ReceiptOptions>("stored");
        QTest::addColumn<ReceiptOptions>("printed");
        QTest::newRow("no row: every option 0")
            << "" << false << ReceiptOptions{} << ReceiptOptions{};
        QTest::newRow("the row numbered 1 wins over an earlier one")
            << "(2, 1, 1, 1, 1, 1, 1, 1), (1, 1, 0, 1, 2, 0, 1, 0)" << true
            << ReceiptOptions{1, 0, 1, 2, 0, 1, 0} << ReceiptOptions{1, 0, 1, 2, 0, 1, 0};
        // First means first stored, not lowest numbered: row 3 was inserted before row 2, so row 3
        // is read.
        QTest::newRow("without a row 1, the first row")
            << "(3, 0, 1, 0, 1, 1, 0, 1), (2, 1, 1, 1, 1, 1, 1, 1)" << true
            << ReceiptOptions{0, 1, 0, 1, 1, 0, 1} << ReceiptOptions{0, 1, 0, 1, 1, 0, 1};
        QTest::newRow("Null reads 0") << "(1, NULL, NULL, NULL, NULL, NULL, NULL, NULL)" << true
                                      << ReceiptOptions{} << ReceiptOptions{};
        // Reading keeps whole numbers such as 5 and 7, takes ' 1 ' as 1, and turns 'x' and 0.5
        // into -1. For printing, anything but 0 becomes 1, except the staff line, the fourth
        // value, where 7 becomes 2, meaning none.
        QTest::newRow("unknown values: any but 0 is 1, an unknown staff line none")
            << "(1, 5, -1, 'x', 7, 2, 0.5, ' 1 ')" << true << ReceiptOptions{5, -1, -1, 7, 2, -1, 1}
            << ReceiptOptions{1, 1, 1, 2, 1, 1, 1};
        QTest::newRow("a negative staff line is none")
            << "(1, 0, 0, 0, -2, 0, 0, 0)" << true << ReceiptOptions{0, 0, 0, -2, 0, 0, 0}
            << ReceiptOptions{0, 0, 0, 2, 0, 0, 0};
    }
    void optionsAsStoredAndAsPrinted() {
        QFETCH(QString, rows);
        QFETCH(bool, found);
        QFETCH(ReceiptOptions, stored);
        QFETCH(ReceiptOptions, printed);
        DataFolder folder;
        gcnDB->exec("DELETE FROM TblSysRezi");
        // An empty string leaves the table without rows. The values are pasted in as SQL text,
        // which lets a case store Null, text or a fraction in a column.
        if (!rows.isEmpty()) gcnDB->execScript("INSERT INTO TblSysRezi VALUES " + rows + ";");
        const auto read = storedReceiptOptions(*gcnDB);
        QCOMPARE(read.has_value(), found);
        // Reading the optional is allowed only when a row was found; the QCOMPARE above has
        // already ended the test if found and has_value() differ.
        if (found) QCOMPARE(*read, stored);
        QCOMPARE(receiptOptions(*gcnDB), printed);
    }

    // ReceiptChoices has its own order: the auto-print choice comes first and kingaku moves to the
    // end. Mixing up the two orders would swap options silently, since all fields are plain
    // numbers.
    void shownAndSavedChoices_data() {
        QTest::addColumn<bool>("autoPrint");
        QTest::addColumn<bool>("hasRow");
        QTest::addColumn<ReceiptOptions>("stored");
        QTest::addColumn<ReceiptChoices>(
            "shown");  // auto, date, no, point, tantou, tenpo, font, kingaku
        QTest::addColumn<ReceiptOptions>("saved");  // saving what is shown
        QTest::newRow("no row shows what the receipt prints by")
            << false << false << ReceiptOptions{} << ReceiptChoices{1, 0, 0, 0, 0, 0, 0, 0}
            << ReceiptOptions{};
        // The fifth stored value, kingaku 1, turns up last among the choices, and tenpo 0 and font
        // 1 move up before it. Auto print on is choice 0 and off is choice 1.
        QTest::newRow("stored values in their rows")
            << true << true << ReceiptOptions{1, 0, 1, 2, 1, 0, 1}
            << ReceiptChoices{0, 1, 0, 1, 2, 0, 1, 1} << ReceiptOptions{1, 0, 1, 2, 1, 0, 1};
        QTest::newRow("unknown values show no choice and save as the receipt read them")
            << false << true << ReceiptOptions{2, -1, 0, 3, 0, 9, 0}
            << ReceiptChoices{1, -1, -1, 0, -1, -1, 0, 0} << ReceiptOptions{1, 1, 0, 2, 0, 1, 0};
    }
    void shownAndSavedChoices() {
        QFETCH(bool, autoPrint);
        QFETCH(bool, hasRow);
        QFETCH(ReceiptOptions, stored);
        QFETCH(ReceiptChoices, shown);
        QFETCH(ReceiptOptions, saved);
        // No stored row is passed as nullopt, which is not the same input as a row of zeros even
        // though both show choice 0 for the options.
        const ReceiptChoices choices =
            shownReceiptChoices(autoPrint, hasRow ? std::optional(stored) : std::nullopt);
        QCOMPARE(choices, shown);
        QCOMPARE(savedReceiptOptions(choices), saved);
        QCOMPARE(savedAutoReziPrint(choices), autoPrint);
        // Saving what was shown keeps what the receipt prints.
        QCOMPARE(asPrinted(savedReceiptOptions(choices)),
                 asPrinted(hasRow ? stored : ReceiptOptions{}));
    }

    void savingReplacesRowOneInOneTransaction() {
        DataFolder folder;
        gcnDB->execScript("INSERT INTO TblSysRezi VALUES (2, 1, 1, 1, 1, 1, 1, 1);");
        const QString before = databaseDump(*gcnDB);
        // In the order of the choices: auto print on, date 1, no 0, point 1, tantou 1, tenpo 0,
        // font 1, kingaku 0. In the table's order this becomes 1,0,1,1,0,0,1.
        const ReceiptChoices choices{0, 1, 0, 1, 1, 0, 1, 0};
        // The sweep makes the save fail at one statement after another and calls the second lambda
        // after a failure. The last run goes through, so the checks below see the saved state.
        const int writes = sweepStatementFaults(
            [&] {
                // The error itself is expected and dropped; what counts is the state of the
                // database that the second lambda checks.
                try {
                    saveReceiptChoices(*gcnDB, choices);
                } catch (const DbError&) {
                }
            },
            [&](int) {
                // A failed save has to roll back fully. A transaction left open would also make
                // the BEGIN of the next run fail.
                QCOMPARE(databaseDump(*gcnDB), before);
                QVERIFY(!gcnDB->inTransaction());
            });
        // Row 1 is deleted and inserted anew, not updated, so it comes after row 2 in stored
        // order.
        QCOMPARE(writes, 5);  // BEGIN, the settings row, the delete, the insert, COMMIT
        // Row 2 stays as it was; the receipt reads row 1.
        QCOMPARE(optionRows(), QString("2:1,1,1,1,1,1,1 1:1,0,1,1,0,0,1"));
        QVERIFY(autoReziPrint(*gcnDB));
        // True is stored as -1, not 1; the cast makes the comparison one of whole numbers.
        QCOMPARE(
            gcnDB->scalar("SELECT CAST(System_AutoReziPrint AS INTEGER) FROM TblSystem").toInt(),
            -1);
        // The extra parentheses are needed because the preprocessor would take the commas within
        // the braces as separate arguments of QCOMPARE.
        QCOMPARE(receiptOptions(*gcnDB), (ReceiptOptions{1, 0, 1, 1, 0, 0, 1}));
        // A second save shows that row 1 is replaced and not added again, and that choice 1
        // switches auto print off.
        saveReceiptChoices(*gcnDB, {1, 0, 0, 0, 0, 0, 0, 0});
        QCOMPARE(optionRows(), QString("2:1,1,1,1,1,1,1 1:0,0,0,0,0,0,0"));
        QVERIFY(!autoReziPrint(*gcnDB));
    }

    // A message's number is its index in mtReziBun, and the usable slots are 1 to 99. Rows 0 and
    // 150 are marked as default here so that a load which let them through would show in
    // defaultNo.
    void loadingSkipsRowsOutsideTheSlots() {
        DataFolder folder;
        gcnDB->exec("DELETE FROM TblReziBun");
        addMessage(0, "零", true);
        addMessage(3, "三", true, "一行目");
        addMessage(7, "七", true);
        addMessage(9, QString(), false, "題なし");
        addMessage(150, "百五十", true);
        const ReceiptMessages m = loadReceiptMessages(*gcnDB);
        QCOMPARE(m.defaultNo, 7);  // the last marked row in number order
        QCOMPARE(m.mtReziBun[3].ID, 3);
        QCOMPARE(m.mtReziBun[3].Title, QString("三"));
        QCOMPARE(m.mtReziBun[3].Text[0], QString("一行目"));
        QCOMPARE(m.mtReziBun[3].Text[4], QString());
        // A row with a Null title still fills its slot: the ID is set and the title reads as
        // empty.
        QCOMPARE(m.mtReziBun[9].ID, 9);
        QCOMPARE(m.mtReziBun[9].Title, QString());
        QCOMPARE(m.mtReziBun[0].ID, 0);
        QCOMPARE(m.mtReziBun[0].Title, QString());
        // With no row marked, defaultNo is 0, a number no usable slot has.
        gcnDB->exec("UPDATE TblReziBun SET ReziBun_Default = 0");
        QCOMPARE(loadReceiptMessages(*gcnDB).defaultNo, 0);
    }

    // Covers what can happen to a slot between load and save: changed lines (2), emptied (4),
    // untouched (5) and newly filled (6 and 99). Rows 0 and 150 lie outside the slots and have to
    // survive, row 0 even with its default mark.
    void savingWritesEverySlotInOneTransaction() {
        DataFolder folder;
        gcnDB->exec("DELETE FROM TblReziBun");
        addMessage(0, "零", true);
        addMessage(2, "二", true, "古い行");
        addMessage(4, "四", false, "消える");
        addMessage(5, "五", false, "そのまま");
        addMessage(150, "百五十", false);
        ReceiptMessages m = loadReceiptMessages(*gcnDB);
        m.mtReziBun[2].Text = {"", "二行目", "", "", "五行目"};
        // A slot with neither title nor lines has its row deleted, so message 4 is gone
        // afterwards.
        m.mtReziBun[4].Title.clear();
        m.mtReziBun[4].Text = {};
        // The slot's ID is left at 0 on purpose of the check: the row is saved as 6, so the index
        // decides the number.
        m.mtReziBun[6].Title = "新しい";
        m.mtReziBun[6].Text[0] = " 空白も ";
        m.mtReziBun[99].Title = "最後";
        // Moving the default from 2 to 6 has to clear the mark on row 2 as well as set the one on
        // row 6.
        m.defaultNo = 6;
        const QString before = databaseDump(*gcnDB);
        const int writes = sweepStatementFaults(
            [&] {
                try {
                    saveReceiptMessages(*gcnDB, m);
                } catch (const DbError&) {
                }
            },
            [&](int) {
                QCOMPARE(databaseDump(*gcnDB), before);
                QVERIFY(!gcnDB->inTransaction());
            });
        // A slot costs one statement if it holds something or had a row to delete; the untouched 5
        // is written too, and slots that were empty all along cost none.
        QCOMPARE(writes, 7);  // BEGIN, 2, 4, 5, 6, 99, COMMIT
        // Empty lines are stored as Null, shown as "~", while the spaces around the text of
        // message 6 are kept.
        QCOMPARE(messageRows(), QString("0 零|~|~|~|~|~|-1"
                                        " / 2 二|~|二行目|~|~|五行目|0"
                                        " / 5 五|そのまま|~|~|~|~|0"
                                        " / 6 新しい| 空白も |~|~|~|~|-1"
                                        " / 99 最後|~|~|~|~|~|0"
                                        " / 150 百五十|~|~|~|~|~|0"));
    }

    void aRowThatCameOrWentSinceTheLoadIsNoFailure() {
        DataFolder folder;
        gcnDB->exec("DELETE FROM TblReziBun");
        addMessage(1, "一", true);
        ReceiptMessages m = loadReceiptMessages(*gcnDB);
        m.mtReziBun[2].Title = "二";
        gcnDB->exec("DELETE FROM TblReziBun WHERE ReziBun_ID = 1");
        addMessage(2, "別の二");
        // The save goes by what the slots hold, not by which rows existed at the load: row 1 is
        // inserted again, and row 2, added meanwhile under another title, is overwritten.
        saveReceiptMessages(*gcnDB, m);
        QCOMPARE(messageRows(), QString("1 一|~|~|~|~|~|-1 / 2 二|~|~|~|~|~|0"));
    }

    void aDefaultNeedsATitle() {
        ReceiptMessages m;
        QVERIFY(!hasDefaultMessage(m));
        m.mtReziBun[5].Title = "五";
        QVERIFY(!hasDefaultMessage(m));
        m.defaultNo = 4;  // a stored row without a title marked as the default
        QVERIFY(!hasDefaultMessage(m));
        m.defaultNo = 5;
        QVERIFY(hasDefaultMessage(m));
    }

    // field is the input at fault: 0 for the title, 1 to 5 for the lines. A full-width character
    // counts as two units, so w20 is exactly at the limit of 40 and w20 + "a" is 41.
    void decideChecks_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("field");  // -1: passes
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("boxTitle");
        const QString limit = "\r\n40文字以内（半角換算）で入力してください。";
        const QString tooLong = "文字数エラー";
        QTest::newRow("title and lines at 40 units")
            << w20 << QStringList{w20, w20, w20, w20, QString(40, 'a')} << -1 << ""
            << "";
        QTest::newRow("a title without lines") << "題" << QStringList(5) << -1 << ""
                                               << "";
        // Wholly empty input passes, which lets a message be cleared; a title is required once a
        // line has text.
        QTest::newRow("all empty") << "" << QStringList(5) << -1 << ""
                                   << "";
        QTest::newRow("title 41 units") << w20 + "a" << QStringList(5) << 0
                                        << "タイトルの入力文字が長すぎます。" + limit << tooLong;
        QTest::newRow("the title's length comes first")
            << w20 + "a" << QStringList{w20 + "a", "", "", "", ""} << 0
            << "タイトルの入力文字が長すぎます。" + limit << tooLong;
        QTest::newRow("a line without a title")
            << "" << QStringList{"", "", "", "", "五"} << 0 << "タイトルは必須です。"
            << "入力値エラー";
        QTest::newRow("line 1 at 41 units")
            << "題" << QStringList{w20 + "a", "", "", "", ""} << 1
            << "文面１行目の入力文字が長すぎます。" + limit << tooLong;
        QTest::newRow("the first long line is named")
            << "題" << QStringList{"", "", w20 + "a", "", w20 + "a"} << 3
            << "文面３行目の入力文字が長すぎます。" + limit << tooLong;
        QTest::newRow("line 5 at 41 units")
            << "題" << QStringList{"", "", "", "", QString(41, 'a')} << 5
            << "文面５行目の入力文字が長すぎます。" + limit << tooLong;
    }
    void decideChecks() {
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, boxTitle);
        std::array<QString, 5> l;
        for (int k = 0; k < 5; ++k) l[k] = lines[k];
        const auto failure = checkReziBunEdit(title, l);
        QCOMPARE(failure.has_value(), field >= 0);
        // Rows that should pass end here, before the optional is read.
        if (!failure) return;
        QCOMPARE(failure->field, field);
        QCOMPARE(failure->text, text);
        QCOMPARE(failure->title, boxTitle);
    }

    void theRegisterListsTheDefaultFirst() {
        DataFolder folder;
        gcnDB->exec("DELETE FROM TblReziBun");
        // The numbers go in out of order, so the expected order has to come from the listing and
        // not from the order of insertion.
        addMessage(4, "四");
        addMessage(9, "九", true);
        addMessage(2, "二");
        addMessage(7, "七");
        // A true value other than -1 counts as the default too.
        gcnDB->exec("INSERT INTO TblReziBun (ReziBun_ID, ReziBun_Title, ReziBun_Default) "
                    "VALUES (6, '六', 1)");
        // A marked row the register cannot print (numbered outside 1 to 99) is no default.
        gcnDB->exec("INSERT INTO TblReziBun (ReziBun_ID, ReziBun_Title, ReziBun_Default) "
                    "VALUES (0, '零', -1), (120, '百二十', -1)");
        // Defaults come first in number order, 6 and 9, then the others in number order. Rows 0
        // and 120 stay in the list but get no place at the front for their mark.
        QCOMPARE(receiptMessageList(*gcnDB), (QVector<ReceiptMessageEntry>{{6, "六"},
                                                                           {9, "九"},
                                                                           {0, "零"},
                                                                           {2, "二"},
                                                                           {4, "四"},
                                                                           {7, "七"},
                                                                           {120, "百二十"}}));
    }

    void theReceiptReadsTheChosenMessagesLines() {
        DataFolder folder;
        gcnDB->exec("DELETE FROM TblReziBun");
        gcnDB->exec("INSERT INTO TblReziBun VALUES (3, '三', 'a', NULL, 'c', NULL, 'e', 0)");
        QCOMPARE(receiptMessageLines(*gcnDB, 3), (std::array<QString, 5>{"a", "", "c", "", "e"}));
        // A number without a row gives five empty lines and no error.
        QCOMPARE(receiptMessageLines(*gcnDB, 4), (std::array<QString, 5>{}));
    }
};

// These tests use no widgets or event loop, so the APPLESS form runs them without an application
// object.
QTEST_APPLESS_MAIN(ReceiptTablesTest)
#include "tst_receipttables.moc"
