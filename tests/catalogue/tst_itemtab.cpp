// The item editor's buffer: its check and its save, without widgets.
#include "catalogue/itemtab.h"
#include "common/globals.h"
#include "data/connection.h"
#include "data/transaction.h"
#include "support/builders.h"
#include "support/rulesupport.h"

#include <QTest>

namespace {
// sid -> "sort name price" of the stored items of class 1, middle class 1.
QMap<int, QString> stored(int tid = 1) {
    // The tid argument picks the middle class and defaults to 1, while class 1 is fixed in the
    // query. A QMap compares by key, so the expected maps below hold whatever order the rows were
    // written in.
    QMap<int, QString> out;
    const Recordset rs = gcnDB->query(
        "SELECT * FROM TblSyoBunrui WHERE SBunrui_DID = 1 AND SBunrui_TID = ? ORDER BY SBunrui_SID",
        {tid});
    for (int i = 0; i < rs.recordCount(); ++i)
        out[rs.value(i, "SBunrui_SID").toInt()] =
            QStringLiteral("%1 %2 %3")
                .arg(rs.value(i, "SBunrui_Sort").toInt())
                .arg(rs.value(i, "SBunrui_Name").toString())
                .arg(rs.value(i, "SBunrui_Kingaku").toLongLong());
    return out;
}

// The index in texts is the field number: 0 name, 1 amount, 2 tax, 3 points, 4 satei. A list
// shorter than five leaves the remaining fields of the row as they were, so clearing a row takes
// five empty strings.
void setRow(ItemTabModel& m, int r, const QStringList& texts) {
    for (int f = 0; f < texts.size(); ++f) m.setText(r, f, texts[f]);
}
}  // namespace

// Each test that reads or writes items opens its own DataFolder before it touches gcnDB, so no
// test depends on rows left by another. Wherever a tab is loaded, loadTabs() runs before
// loadTab().
class ItemTabTest : public QObject {
    Q_OBJECT
private slots:
    // The sort number decides the row and the item number does not: item 2 has sort 5 and lands on
    // row 5, leaving row 2 empty with SID 0. The item of middle class 2 also has sort 1 and must
    // not displace the one on row 1.
    void loadPutsItemsOnTheirRows() {
        DataFolder folder;
        addItem({.tid = 1, .sid = 1, .name = "カット", .price = 3000, .sort = 1});
        addItem({.tid = 1, .sid = 2, .name = "前髪", .price = -500, .sort = 5});
        addItem({.tid = 2, .sid = 1, .name = "other tab", .price = 1, .sort = 1});
        ItemTabModel m(*gcnDB, giTenpoCD, 1, "分類１名");
        m.loadTabs();
        QCOMPARE(m.tab(1).caption, QStringLiteral("カット"));
        QCOMPARE(m.tab(1).tid, qint16(1));
        m.loadTab(1);
        QCOMPARE(m.row(1).SID, qint16(1));
        // The buffer holds display text, so a stored 3000 comes back with its thousands separator,
        // and a stored zero reads "0" rather than empty.
        QCOMPARE(m.row(1).Kingaku, QStringLiteral("3,000"));
        QCOMPARE(m.row(1).Tax, QStringLiteral("0"));
        QCOMPARE(m.row(2).SID, qint16(0));  // the gap stays where it is
        QCOMPARE(m.row(5).Name, QStringLiteral("前髪"));
        QCOMPARE(m.row(5).Kingaku, QStringLiteral("-500"));
    }

    // One write has to handle an update, a refused deletion, a real deletion, two inserts and a
    // move together, because the numbers given to new items depend on what the same write deletes.
    void saveWritesNewChangedMovedAndDeletedRows() {
        DataFolder folder;
        addItem({.tid = 1, .sid = 1, .name = "カット", .price = 3000, .sort = 1});
        addItem({.tid = 1, .sid = 2, .name = "シャンプー", .price = 1000, .sort = 2});
        addItem({.tid = 1, .sid = 4, .name = "ブロー", .price = 2000, .sort = 3});
        // Item 2 is on a past sale; item 4 is used by nothing.
        gcnDB->exec("INSERT INTO TblUriageMeisai (UMeisai_TenpoCD, UMeisai_ID, UMeisai_Renban, "
                    "UMeisai_DID, "
                    "UMeisai_TID, UMeisai_SID) VALUES (1, 10, 1, 1, 1, 2)");
        ItemTabModel m(*gcnDB, giTenpoCD, 1, "分類１名");
        m.loadTabs();
        m.loadTab(1);
        // An amount exactly halfway goes to the even neighbour, so 1500.5 is stored as 1500 and
        // not 1501. The separator is dropped before the number is read.
        setRow(m, 1, {"カット（学生）", "1,500.5", "", "", ""});
        setRow(m, 2, {"", "", "", "", ""});  // used: kept
        setRow(m, 3, {"", "", "", "", ""});  // unused: deleted, its number free again
        setRow(m, 5, {"パーマ", "8000", "800", "80", "3"});
        setRow(m, 6, {"  ", "", "", "", ""});  // blanks are a name
        // The swap moves the whole row together with its item number. Item 1 is therefore stored
        // with sort 7 and keeps number 1, instead of being deleted on row 1 and added anew on row
        // 7.
        m.swapRows(1, 7);
        QVERIFY(!m.check(SaveAction::TabSwitch));
        const QStringList kept = m.write();
        QCOMPARE(kept, QStringList{"2   シャンプー"});
        // Lines are separated by a bare \r, and the list of kept items also ends with one, so the
        // comparison covers the trailing character too.
        QCOMPARE(
            ItemTabModel::keptMessage(kept),
            QStringLiteral("過去に売上が存在するため以下のデータは削除できませんでした。\r"
                           "売上を削除してからもう一度やり直してください。\r2   シャンプー\r"));
        // Numbers 1 and 2 stay with their items. Row 5 takes 3, the first gap, and row 6 takes 4,
        // which is free only because the deletion of the old item 4 came first. The kept item
        // still has its old name and price, and the two-blank name accounts for the four spaces
        // before the 0.
        const QMap<int, QString> expected{{1, "7 カット（学生） 1500"},
                                          {2, "2 シャンプー 1000"},
                                          {3, "5 パーマ 8000"},
                                          {4, "6    0"}};
        QCOMPARE(stored(), expected);
        const Recordset perm = gcnDB->query("SELECT * FROM TblSyoBunrui WHERE SBunrui_SID = 3");
        QCOMPARE(perm["SBunrui_Tax"].toInt(), 800);
        QCOMPARE(perm["SBunrui_Point"].toInt(), 80);
        QCOMPARE(perm["SBunrui_Satei"].toInt(), 3);
        // No text was set for this column. toInt() turns NULL into 0 as well, so the check accepts
        // either form in the table.
        QCOMPARE(perm["SBunrui_Siiresaki"].toInt(), 0);
        // Reading the tab again shows what was stored.
        m.loadTab(1);
        // Item 1 is found on row 7, the kept item has its name back on row 2 although the buffer
        // had it empty, and row 3 is vacant.
        QCOMPARE(m.row(7).SID, qint16(1));
        QCOMPARE(m.row(2).Name, QStringLiteral("シャンプー"));
        QCOMPARE(m.row(3).SID, qint16(0));
    }

    // Stored numbers are 1, 2 and 4. The new item on row 4 fills the gap with 3, and the one on
    // row 9 finds 4 taken and goes on to 5. Rows are served from the top, and the row number
    // becomes the sort, not the item number.
    void newItemsTakeTheSmallestFreeNumbers() {
        DataFolder folder;
        addItem({.tid = 1, .sid = 1, .name = "a", .price = 0, .sort = 1});
        addItem({.tid = 1, .sid = 2, .name = "b", .price = 0, .sort = 2});
        addItem({.tid = 1, .sid = 4, .name = "d", .price = 0, .sort = 3});
        ItemTabModel m(*gcnDB, giTenpoCD, 1, "分類１名");
        m.loadTabs();
        m.loadTab(1);
        // Only the name is given here. The untouched amount is stored as 0, which is the last part
        // of the strings expected below.
        setRow(m, 4, {"new 1"});
        setRow(m, 9, {"new 2"});
        QVERIFY(m.write().isEmpty());
        QCOMPARE(stored().value(3), QStringLiteral("4 new 1 0"));
        QCOMPARE(stored().value(5), QStringLiteral("9 new 2 0"));
    }

    void usage_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("usage");
        // An empty statement means nothing is inserted, so the item stays unused and can be
        // deleted.
        QTest::newRow("nothing") << QString() << int(ItemTabModel::Usage::None);
        QTest::newRow("sale of this shop")
            << "INSERT INTO TblUriageMeisai (UMeisai_TenpoCD, UMeisai_ID, UMeisai_Renban, "
               "UMeisai_DID, UMeisai_TID, "
               "UMeisai_SID) VALUES (1, 1, 1, 1, 1, 1)"
            << int(ItemTabModel::Usage::Sales);
        // The shop code does not narrow the search: a sale recorded under code 9 protects the item
        // just as one under code 1 does.
        QTest::newRow("sale of another shop code")
            << "INSERT INTO TblUriageMeisai (UMeisai_TenpoCD, UMeisai_ID, UMeisai_Renban, "
               "UMeisai_DID, UMeisai_TID, "
               "UMeisai_SID) VALUES (9, 1, 1, 1, 1, 1)"
            << int(ItemTabModel::Usage::Sales);
        // Sales in the second sales table count as Sales too, so looking in TblUriageMeisai alone
        // would let an item with history be deleted.
        QTest::newRow("archived sale") << "INSERT INTO TblUriageTeiseiMeisai (TMeisai_TenpoCD, "
                                          "TMeisai_ID, TMeisai_Renban, TMeisai_DID, "
                                          "TMeisai_TID, TMeisai_SID) VALUES (1, 1, 1, 1, 1, 1)"
                                       << int(ItemTabModel::Usage::Sales);
        QTest::newRow("reservation") << "INSERT INTO TblYoyakuMeisai (YMeisai_ID, YMeisai_Renban, "
                                        "YMeisai_DID, YMeisai_TID, YMeisai_SID) "
                                        "VALUES (1, 1, 1, 1, 1)"
                                     << int(ItemTabModel::Usage::Reservations);
        // Middle class and item number match, but the class is 2. The lookup has to compare all
        // three numbers, or items of one class would block deletions in another.
        QTest::newRow("same number of another class")
            << "INSERT INTO TblUriageMeisai (UMeisai_TenpoCD, UMeisai_ID, UMeisai_Renban, "
               "UMeisai_DID, UMeisai_TID, "
               "UMeisai_SID) VALUES (1, 1, 1, 2, 1, 1)"
            << int(ItemTabModel::Usage::None);
    }
    void usage() {
        QFETCH(QString, sql);
        QFETCH(int, usage);
        DataFolder folder;
        addItem({.tid = 1, .sid = 1, .name = "カット", .price = 3000, .sort = 1});
        if (!sql.isEmpty()) gcnDB->exec(sql);
        ItemTabModel m(*gcnDB, giTenpoCD, 1, "分類１名");
        m.loadTabs();
        m.loadTab(1);
        QCOMPARE(int(m.usage(1)), usage);
        // Only the name is emptied and the amount text stays, yet write() takes the row as a
        // deletion. check() is not called, so this shows what write() does by itself.
        m.setText(1, ItemTabModel::FName, QString());
        const QStringList kept = m.write();
        // The two lines belong together: an item is reported as kept exactly when it is in use,
        // and it is still stored exactly when it is reported.
        QCOMPARE(kept.isEmpty(), usage == int(ItemTabModel::Usage::None));
        QCOMPARE(stored().contains(1), !kept.isEmpty());
    }

    void checks_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("field");  // -1: passes
        QTest::addColumn<QString>("message");
        // The name's messages begin with the caption handed to the constructor, so these texts
        // must change together with the "分類１名" passed in checks().
        const QString tooLong =
            "分類１名の入力文字が長すぎます。\r\n50文字以内（半角換算）で入力してください。";
        const QString amount =
            "金額が正しくありません。\r\n-99999999～999999999以内で入力してください。";
        const QString tax =
            "消費税が正しくありません。\r\n-99999999～999999999以内で入力してください。";
        const QString points =
            "ポイントが正しくありません。\r\n-99999～999999以内で入力してください。";
        const QString satei = "査定が正しくありません。\r\n-99999～999999以内で入力してください。";
        // A full-width character counts as two units and a half-width one as one. 25 of the first
        // kind make exactly 50 and pass; one more "a" makes 51 and fails.
        QTest::newRow("name of 50 units")
            << QStringList{QString(25, QChar(0x3042))} << -1 << QString();
        QTest::newRow("name of 51 units")
            << QStringList{QString(25, QChar(0x3042)) + "a"} << 0 << tooLong;
        // Both limits are themselves allowed, and separators do not count against the upper one.
        // The next rows go one step beyond, to 1000000000 and -100000000.
        QTest::newRow("amount bounds")
            << QStringList{"a", "-99999999", "999,999,999"} << -1 << QString();
        QTest::newRow("amount above") << QStringList{"a", "1000000000"} << 1 << amount;
        QTest::newRow("amount below") << QStringList{"a", "-100000000"} << 1 << amount;
        QTest::newRow("amount letters") << QStringList{"a", "12a"} << 1 << amount;
        QTest::newRow("tax above") << QStringList{"a", "", "1000000000"} << 2 << tax;
        QTest::newRow("point bounds")
            << QStringList{"a", "", "", "-99999", "999999"} << -1 << QString();
        QTest::newRow("points above") << QStringList{"a", "", "", "1000000"} << 3 << points;
        QTest::newRow("satei below") << QStringList{"a", "", "", "", "-100000"} << 4 << satei;
        // A typed "0" is enough to make the row count as filled, and a filled row needs a name. A
        // row with all five fields empty passes, as the save test shows.
        QTest::newRow("name required")
            << QStringList{"", "0"} << 0 << QString("分類１名は必須です。");
        // Both fields are wrong here, and only the name is reported: the check stops at the first
        // failing field, counted from 0.
        QTest::newRow("name first, then amount")
            << QStringList{QString(51, 'a'), "x"} << 0 << tooLong;
    }
    void checks() {
        QFETCH(QStringList, texts);
        QFETCH(int, field);
        QFETCH(QString, message);
        DataFolder folder;
        ItemTabModel m(*gcnDB, giTenpoCD, 1, "分類１名");
        m.loadTabs();
        m.loadTab(1);
        // Nothing is stored in this test, so row 60 is the only one with text and failure->row can
        // only be right if the check reaches that far down.
        setRow(m, 60, texts);
        const auto failure = m.check(SaveAction::Close);
        if (field < 0) {
            QVERIFY(!failure);
            return;
        }
        QVERIFY(failure);
        QCOMPARE(failure->row, 60);
        QCOMPARE(failure->field, field);
        QCOMPARE(failure->text, message);
        // Field 0 has two different failures, so the field alone does not settle the title. An
        // overlong name is titled 文字数エラー, while a missing name shares 入力値エラー with the number
        // fields.
        QCOMPARE(
            failure->title,
            QString(field == 0 && message.contains("長すぎ") ? "文字数エラー" : "入力値エラー"));
    }

    void storedNumbers() {
        // Two roundings exist side by side. storedNumber sends halves to the even neighbour (12.5
        // to 12, 13.5 to 14), while wholeHalfAway sends them away from zero (1500.5 to 1501, -2.5
        // to -3). Exchanging them would change stored amounts.
        QCOMPARE(storedNumber("12.5"), qint64(12));
        QCOMPARE(storedNumber("13.5"), qint64(14));
        QCOMPARE(storedNumber("-1,000"), qint64(-1000));
        QCOMPARE(storedNumber(""), qint64(0));
        QCOMPARE(wholeHalfAway("1500.5"), qint64(1501));
        QCOMPARE(wholeHalfAway("-2.5"), qint64(-3));
    }

    void aFailedWriteLeavesNothing() {
        DataFolder folder;
        addItem({.tid = 1, .sid = 1, .name = "カット", .price = 3000, .sort = 1});
        // In SQLite, RAISE(ABORT) undoes only the statement that hit the trigger and leaves the
        // transaction open. Taking back the change to row 1 and the insert of "ok" is therefore up
        // to write() itself.
        gcnDB->exec(
            "CREATE TRIGGER refuse BEFORE INSERT ON TblSyoBunrui WHEN NEW.SBunrui_Name = 'x' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        ItemTabModel m(*gcnDB, giTenpoCD, 1, "分類１名");
        m.loadTabs();
        m.loadTab(1);
        setRow(m, 1, {"カット改", "100"});
        setRow(m, 2, {"ok"});
        setRow(m, 3, {"x"});
        QVERIFY_THROWS_EXCEPTION(DbError, m.write());
        QCOMPARE(stored(), (QMap<int, QString>{{1, "1 カット 3000"}}));
    }

    void everyWriteCanFailAndTheRetryTakesTheFreeNumbers() {
        DataFolder folder;
        addItem({.tid = 1, .sid = 1, .name = "カット", .price = 3000, .sort = 1});
        addItem({.tid = 1, .sid = 2, .name = "ブロー", .price = 2000, .sort = 50});
        ItemTabModel m(*gcnDB, giTenpoCD, 1, "分類１名");
        m.loadTabs();
        m.loadTab(1);
        setRow(m, 3, {"新A", "100"});
        setRow(m, 4, {"新B", "200"});
        // The dump is taken after the buffer was edited but before any write, since setText()
        // touches the buffer only. Each failed attempt must bring the database back to exactly
        // this state.
        const QString before = databaseDump(*gcnDB);
        // The caller's transaction takes the write with it when it fails at its end,
        // after the write read the new items back.
        const int writes = sweepStatementFaults(
            [&] {
                try {
                    // A DbError leaves the block before commit(), and outer ends with the scope.
                    // The second lambda then requires that no transaction is still open.
                    Transaction outer(*gcnDB);
                    m.write();
                    outer.commit();
                } catch (const DbError&) {
                }
            },
            [&](int n) {
                QVERIFY2(databaseDump(*gcnDB) == before, QByteArray::number(n));
                QVERIFY(!gcnDB->inTransaction());
            });
        // This guards against a sweep that found too little to fail, in which case the checks in
        // the second lambda would prove nothing.
        QVERIFY(writes > 4);
        QCOMPARE(
            stored(),
            (QMap<int, QString>{
                {1, "1 カット 3000"}, {2, "50 ブロー 2000"}, {3, "3 新A 100"}, {4, "4 新B 200"}}));
    }

    void settingsAndSwitch() {
        DataFolder folder;
        gcnDB->exec("UPDATE TblSystem SET System_Tax = 8, System_PointKansan = 100, "
                    "System_NebikiKeta = 10, "
                    "System_NebikiSyori = 2, System_GTaxK = -1, System_STaxK = 0");
        ItemTabModel m(*gcnDB, giTenpoCD, 1, "分類１名");
        m.loadSettings();
        QVERIFY(m.taxAuto);
        // The rate is kept in hundredths of a percent, so 8 becomes 800. 30000 * 800 / 10000 gives
        // the 2,400 below.
        QCOMPARE(m.taxRate, qint64(800));
        QCOMPARE(m.taxText(30000), QStringLiteral("2,400"));
        QCOMPARE(m.taxText(1234), QStringLiteral("100"));  // 98.72 up to tens
        // 1050 at 100 per point is 10.5, and the text shows 10.
        QCOMPARE(m.pointsText(1050), QStringLiteral("10"));
        m.taxAuto = false;
        m.storeTaxSwitch();
        QCOMPARE(gcnDB->scalar("SELECT System_GTaxK FROM TblSystem").toBool(), false);
        // The class given to the constructor selects the column: class 1 writes System_GTaxK and
        // class 2 writes System_STaxK. The last check makes sure the second store left the first
        // column alone.
        ItemTabModel products(*gcnDB, giTenpoCD, 2, "分類２名");
        products.taxAuto = true;
        products.storeTaxSwitch();
        QCOMPARE(gcnDB->scalar("SELECT System_STaxK FROM TblSystem").toBool(), true);
        QCOMPARE(gcnDB->scalar("SELECT System_GTaxK FROM TblSystem").toBool(), false);
    }
};

// No application object is created, so the code under test here must not need widgets or an event
// loop.
QTEST_APPLESS_MAIN(ItemTabTest)
#include "tst_itemtab.moc"
