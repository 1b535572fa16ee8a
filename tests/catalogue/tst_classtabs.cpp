// The buffers of the product and discount editors without widgets: the stock of
// products and its writes, suppliers, and the texts by which the editors differ.
#include "catalogue/classtabs.h"
#include "catalogue/productstock.h"
#include "common/globals.h"
#include "data/connection.h"
#include "support/builders.h"
#include "support/rulesupport.h"

#include <QTest>

namespace {
// "shop date +|- count" for product (1, sid).
void addMovementLine(const QString& line, int sid = 1) {
    // The parts are taken by position, separated by single spaces. A sign other than "+" makes an
    // outgoing movement, and the count may carry its own minus.
    const QStringList p = line.split(' ');
    addMovement({.shop = p[0].toInt(),
                 .sid = sid,
                 .date = QDate::fromString(p[1], Qt::ISODate),
                 .incoming = p[2] == "+",
                 .count = p[3].toInt()});
}

// "shop quantity" on a sale line of product (1, sid).
void addSaleLineOf(const QString& line, int sid = 1) {
    // The 2 in did marks the line as a product sale; services are 1 and discounts 3 in the editors
    // below.
    const QStringList p = line.split(' ');
    addSaleLine({.shop = p[0].toInt(), .did = 2, .sid = sid, .quantity = p[1].toInt()});
}

// The movement rows in the order they were written: "shop id date +|- count".
QStringList movements(int sid = 1) {
    QStringList out;
    // Sorting by rowid puts a row added by write() last even when its date is the earliest. The
    // Move_ID shown also tells rows apart: those from addMovementLine come back with 5, those the
    // model adds with 0. So "0 5 1900-01-01 + 15" is an opening row changed in place, and "0 0
    // 1900-01-01 + 11" a new one.
    const Recordset rs =
        gcnDB->query("SELECT * FROM TblMove WHERE Move_SID = ? ORDER BY rowid", {sid});
    for (int i = 0; i < rs.recordCount(); ++i)
        out << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(rs.value(i, "Move_TenpoCD").toInt())
                   .arg(rs.value(i, "Move_ID").toInt())
                   .arg(rs.value(i, "Move_Date").toDate().toString(Qt::ISODate))
                   .arg(rs.value(i, "Move_DeiriF").toBool() ? "+" : "-")
                   .arg(rs.value(i, "Move_Count").toLongLong());
    return out;
}

// The tab list and the settings are loaded once, before the rows of a tab. Tests that read back
// after a write call only loadTab again.
void openTab(ItemTabModel& m, int tab = 1) {
    m.loadTabs();
    m.loadSettings();
    m.loadTab(tab);
}

// The index in texts is the field number, from 0 for the name to 5 for the stock. A shorter list
// leaves the later fields as they were, while an empty string overwrites its field.
void setRow(ItemTabModel& m, int r, const QStringList& texts) {
    for (int f = 0; f < texts.size(); ++f) m.setText(r, f, texts[f]);
}
}  // namespace

// The tests drive the models as an editor would: load a tab, change texts, check, write. They then
// compare both the tables and what a reload shows.
class ClassTabsTest : public QObject {
    Q_OBJECT
private slots:
    void stock_data() {
        QTest::addColumn<bool>("existing");  // a stored product on row 1, or a new one typed there
        QTest::addColumn<bool>("cleared");   // the row was cleared before its name was typed again
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<QStringList>("sales");
        QTest::addColumn<QString>("shown");  // the stock read with the tab
        QTest::addColumn<QString>("typed");  // null: left as shown
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("readBack");
        // Shop 0 on 1900-01-01 marks the opening row, the one movement that takes up the
        // difference when a stock is typed.
        const QString opening10 = "0 1900-01-01 + 10";
        QTest::newRow("no movements, no sales") << true << false << QStringList{} << QStringList{}
                                                << "0" << QString() << QStringList{} << "0";
        // 10 received less 3 sold in shop 1 gives 7; the 5 sold in shop 2 are left out. Movements
        // are not filtered by shop in this way.
        QTest::newRow("sold units of this shop count, of another not")
            << true << false << QStringList{opening10} << QStringList{"1 3", "2 5"} << "7"
            << QString() << QStringList{"0 5 1900-01-01 + 10"} << "7";
        // The difference is added to the opening row, not the typed number itself: 12 - 7 = 5 and
        // 10 + 5 = 15. Less the 3 sold, that reads back as 12.
        QTest::newRow("a typed stock adjusts the opening row")
            << true << false << QStringList{opening10} << QStringList{"1 3"} << "7"
            << "12" << QStringList{"0 5 1900-01-01 + 15"} << "12";
        // 10 + 4 - 2 = 12 is shown. Typing 1,000 asks for 988 more, so the opening row becomes 998
        // and the other two movements keep their counts. The separator is accepted on input and
        // put back on reading.
        QTest::newRow("movements of every shop code and date count")
            << true << false << QStringList{opening10, "1 2024-04-01 + 4", "9 2024-05-01 - 2"}
            << QStringList{} << "12"
            << "1,000"
            << QStringList{"0 5 1900-01-01 + 998", "1 5 2024-04-01 + 4", "9 5 2024-05-01 - 2"}
            << "1,000";
        // 4 - 3 = 1 is shown, and 12 - 1 = 11 goes into the new opening row.
        QTest::newRow("no opening row yet: one is added for the difference")
            << true << false << QStringList{"1 2024-04-01 + 4"} << QStringList{"1 3"} << "1"
            << "12" << QStringList{"1 5 2024-04-01 + 4", "0 0 1900-01-01 + 11"} << "12";
        QTest::newRow("sales and no movements: a negative stock")
            << true << false << QStringList{} << QStringList{"1 2"} << "-2" << QString()
            << QStringList{} << "-2";
        // The difference is -100009, and 10 - 100009 = -99999. The row stays an incoming one with
        // a negative count instead of turning into an outgoing one.
        QTest::newRow("negative stock down to the bound")
            << true << false << QStringList{opening10} << QStringList{} << "10"
            << "-99999" << QStringList{"0 5 1900-01-01 + -99999"} << "-99,999";
        // 12.5 becomes 12, so the opening row grows by 2. A half is not always rounded up.
        QTest::newRow("a fraction goes to the even neighbour")
            << true << false << QStringList{opening10} << QStringList{} << "10"
            << "12.5" << QStringList{"0 5 1900-01-01 + 12"} << "12";
        QTest::newRow("cleared and retyped: the typed stock")
            << true << true << QStringList{"0 1900-01-01 + 7"} << QStringList{"1 1"} << "6"
            << "5" << QStringList{"0 5 1900-01-01 + 6"} << "5";
        QTest::newRow("cleared, stock left empty: 0")
            << true << true << QStringList{"0 1900-01-01 + 7"} << QStringList{} << "7"
            << "" << QStringList{"0 5 1900-01-01 + 0"} << "0";
        // The row shows an empty stock before saving and 0 afterwards, because a new product gets
        // an opening row even if no stock was typed.
        QTest::newRow("new product, nothing typed: an opening row of 0")
            << false << false << QStringList{} << QStringList{} << "" << QString()
            << QStringList{"0 0 1900-01-01 + 0"} << "0";
        QTest::newRow("new product with a stock")
            << false << false << QStringList{} << QStringList{} << ""
            << "5" << QStringList{"0 0 1900-01-01 + 5"} << "5";
    }
    void stock() {
        QFETCH(bool, existing);
        QFETCH(bool, cleared);
        QFETCH(QStringList, moves);
        QFETCH(QStringList, sales);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QStringList, rows);
        QFETCH(QString, readBack);
        // The folder is declared before the model so that it is destroyed after it; the rows and
        // the model both use gcnDB while it lives.
        DataFolder folder;
        if (existing)
            addProduct({.sid = 1, .name = "シャンプー", .price = 1000, .tax = 100, .sort = 1});
        for (const QString& m : moves) addMovementLine(m);
        for (const QString& s : sales) addSaleLineOf(s);
        // The movements and sales are in the tables before the model loads, since the stock is
        // read together with the tab.
        ProductTabModel m(*gcnDB, giTenpoCD);
        openTab(m);
        QCOMPARE(m.product(1).Zaiko, shown);
        QCOMPARE(m.product(2).Zaiko, QString());  // rows without a product show nothing
        if (cleared) m.clearProduct(1);
        if (!existing) m.setText(1, ItemTabModel::FName, "新商品");
        // Null and empty differ here: a null text leaves the field alone, an empty one is typed
        // into it.
        if (!typed.isNull()) m.setText(1, ProductTabModel::FZaiko, typed);
        // An empty result means that the check passed; otherwise it carries the row, field, text
        // and title of the message.
        QVERIFY(!m.check(SaveAction::TabSwitch));
        QVERIFY(m.write().isEmpty());
        QCOMPARE(movements(), rows);
        m.loadTab(1);
        QCOMPARE(m.product(1).Zaiko, readBack);
        // ZaikoMoto is the number that a typed stock is compared with. It has to match the stock
        // computed from the tables, or the next save would book a difference nobody typed.
        QCOMPARE(m.product(1).ZaikoMoto, productStock(*gcnDB, giTenpoCD, 1, 1));
        // Saving again without a change writes no movement and no second product.
        QVERIFY(m.write().isEmpty());
        QCOMPARE(movements(), rows);
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblSyoBunrui WHERE SBunrui_DID = 2").toInt(),
                 1);
    }

    // A row whose texts are all emptied asks for its product to be deleted. Whether that happens
    // depends on the product having been sold.
    void deletingRemovesMovementsAndKeepingKeepsThem() {
        DataFolder folder;
        addProduct({.sid = 1, .name = "unused", .price = 1000, .tax = 100, .sort = 1});
        addProduct({.sid = 2, .name = "sold", .price = 1000, .tax = 100, .sort = 2});
        addMovementLine("0 1900-01-01 + 10", 1);
        addMovementLine("4 2024-01-01 + 3", 1);
        addMovementLine("0 1900-01-01 + 10", 2);
        addSaleLineOf("1 2", 2);
        ProductTabModel m(*gcnDB, giTenpoCD);
        openTab(m);
        // Product 1 has no sale lines, so it goes together with its movements, those of shop 4
        // included.
        setRow(m, 1, {"", "", "", "", "", ""});
        setRow(m, 2, {"", "", "", "", "", "50"});  // in use: kept, and its stock is not written
        QVERIFY(!m.check(SaveAction::Close));
        // write() reports the products it kept although their rows were emptied; an empty list
        // means there were none.
        QCOMPARE(m.write(), QStringList{"2   sold"});
        QCOMPARE(movements(1), QStringList{});
        QCOMPARE(movements(2), QStringList{"0 5 1900-01-01 + 10"});
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblSyoBunrui WHERE SBunrui_SID = 1").toInt(),
                 0);
        m.loadTab(1);
        // The typed 50 is gone after the reload: 10 received less 2 sold is 8.
        QCOMPARE(m.product(2).Zaiko, QStringLiteral("8"));
    }

    void suppliersTravelWithTheirProducts() {
        DataFolder folder;
        // Only supplier 8 exists. Product 2 refers to 7, which has no row to take a name from.
        gcnDB->exec(
            "INSERT INTO tblSiiresaki (Siiresaki_ID, Siiresaki_Name) VALUES (8, '山田商事')");
        addProduct({.sid = 1, .name = "a", .price = 1000, .tax = 100, .siiresaki = 8, .sort = 1});
        addProduct({.sid = 2,
                    .name = "b",
                    .price = 1000,
                    .tax = 100,
                    .siiresaki = 7,
                    .sort = 2});  // no supplier row
        addMovementLine("0 1900-01-01 + 4", 1);
        ProductTabModel m(*gcnDB, giTenpoCD);
        openTab(m);
        QCOMPARE(m.product(1).SiiresakiName, QStringLiteral("山田商事"));
        QCOMPARE(m.product(2).SiiresakiName, QString());
        // The id is kept even without a name to show, so saving the tab does not lose it; the
        // tables still hold 7 further down.
        QCOMPARE(m.product(2).Siiresaki, 7);
        QCOMPARE(mfunSiiresakiName(*gcnDB, 0), QString());  // the shipped "no supplier"
        // The swap moves the whole product, with its stock and supplier, and changes only the
        // order stored by write().
        m.swapRows(1, 2);
        QCOMPARE(m.product(2).Zaiko, QStringLiteral("4"));
        QCOMPARE(m.product(2).Siiresaki, 8);
        setRow(m, 3, {"c"});
        QVERIFY(m.write().isEmpty());
        // Sorting by SID, not by position, keeps product 1 at index 0 although it now stands on
        // row 2. The third row is the new "c", which has supplier 0.
        const Recordset rs = gcnDB->query("SELECT SBunrui_SID, SBunrui_Sort, SBunrui_Siiresaki "
                                          "FROM TblSyoBunrui ORDER BY SBunrui_SID");
        QCOMPARE(rs.recordCount(), 3);
        QCOMPARE(rs.value(0, "SBunrui_Sort").toInt(), 2);
        QCOMPARE(rs.value(0, "SBunrui_Siiresaki").toInt(), 8);
        QCOMPARE(rs.value(1, "SBunrui_Sort").toInt(), 1);
        QCOMPARE(rs.value(1, "SBunrui_Siiresaki").toInt(), 7);
        QCOMPARE(rs.value(2, "SBunrui_Siiresaki").toInt(), 0);
        QCOMPARE(movements(1), QStringList{"0 5 1900-01-01 + 4"});  // the swap wrote no movement
        // A cleared row forgets its supplier.
        m.loadTab(1);
        // After the saved swap, row 1 holds product 2. Typing a name again reuses that product's
        // row in the table, which is why SID 2 is queried with supplier 0.
        m.clearProduct(1);
        m.setText(1, ItemTabModel::FName, "b again");
        QVERIFY(m.write().isEmpty());
        QCOMPARE(gcnDB->scalar("SELECT SBunrui_Siiresaki FROM TblSyoBunrui WHERE SBunrui_SID = 2")
                     .toInt(),
                 0);
    }

    // Each row fills all six fields, so the expected field number is also the index of the faulty
    // text.
    void stockCheck_data() {
        QTest::addColumn<QStringList>("texts");  // name, price, tax, points, assessment, stock
        QTest::addColumn<int>("field");          // -1: passes
        QTest::addColumn<QString>("message");
        const QString stock = "在庫が正しくありません。\r\n-99999～999999以内で入力してください。";
        // Both bounds belong to the range; the rows "below" and "above" are each one step outside
        // it.
        QTest::newRow("bounds") << QStringList{"a", "", "", "", "", "-99999"} << -1 << QString();
        QTest::newRow("upper bound with a separator")
            << QStringList{"a", "", "", "", "", "999,999"} << -1 << QString();
        QTest::newRow("below") << QStringList{"a", "", "", "", "", "-100000"} << 5 << stock;
        QTest::newRow("above") << QStringList{"a", "", "", "", "", "1000000"} << 5 << stock;
        QTest::newRow("letters") << QStringList{"a", "", "", "", "", "abc"} << 5 << stock;
        // Assessment and stock are both wrong here, and the assessment, field 4, is the one
        // reported.
        QTest::newRow("assessment first")
            << QStringList{"a", "", "", "", "x", "x"} << 4
            << QString("査定が正しくありません。\r\n-99999～999999以内で入力してください。");
        // The price makes a name necessary, but the unreadable stock is reported before the
        // missing name.
        QTest::newRow("stock before the required name")
            << QStringList{"", "1", "", "", "", "x"} << 5 << stock;
        // A stock does not count as filling the row, so it passes without a name and nothing is
        // stored for it.
        QTest::newRow("a stock alone needs no name")
            << QStringList{"", "", "", "", "", "12"} << -1 << QString();
    }
    void stockCheck() {
        QFETCH(QStringList, texts);
        QFETCH(int, field);
        QFETCH(QString, message);
        DataFolder folder;
        ProductTabModel m(*gcnDB, giTenpoCD);
        openTab(m);
        // A row far from the start shows that the failure names the real row.
        setRow(m, 40, texts);
        const auto failure = m.check(SaveAction::TabSwitch);
        if (field < 0) {
            QVERIFY(!failure);
            QVERIFY(m.write().isEmpty());
            // A named row gives one product and one opening movement. The row with only a stock
            // gives neither, so its 12 is dropped without a message.
            QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblSyoBunrui").toInt(),
                     texts[0].isEmpty() ? 0 : 1);
            QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblMove").toInt(),
                     texts[0].isEmpty() ? 0 : 1);
            return;
        }
        // The failure may only be dereferenced once it is known to be there.
        QVERIFY(failure);
        QCOMPARE(failure->row, 40);
        QCOMPARE(failure->field, field);
        QCOMPARE(failure->text, message);
        QCOMPARE(failure->title, QStringLiteral("入力値エラー"));
    }

    // The wording for a name that is too long depends on both editor and action: products use the
    // short text for F3 and close, discounts only for close, services never. The text for a
    // missing name depends on the editor alone.
    void textsByEditorAndAction_data() {
        QTest::addColumn<int>("did");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("tooLong");
        QTest::addColumn<QString>("required");
        const auto add = [](const char* name, int did, SaveAction a, const char* tooLong,
                            const char* required) {
            // The action travels as an int because the column is declared as one; the test casts
            // it back.
            QTest::newRow(name) << did << int(a) << QString::fromUtf8(tooLong)
                                << QString::fromUtf8(required);
        };
        add("services, tab", 1, SaveAction::TabSwitch, "分類１名の入力文字が長すぎます。",
            "分類１名は必須です。");
        add("services, F3", 1, SaveAction::CsvOutput, "分類１名の入力文字が長すぎます。",
            "分類１名は必須です。");
        add("services, close", 1, SaveAction::Close, "分類１名の入力文字が長すぎます。",
            "分類１名は必須です。");
        add("products, tab", 2, SaveAction::TabSwitch, "分類２名の入力文字が長すぎます。",
            "分類２名は必須です。");
        add("products, F3", 2, SaveAction::CsvOutput, "入力文字が長すぎます。",
            "分類２名は必須です。");
        add("products, close", 2, SaveAction::Close, "入力文字が長すぎます。",
            "分類２名は必須です。");
        add("discounts, tab", 3, SaveAction::TabSwitch, "項目名の入力文字が長すぎます。",
            "項目名は必須です。");
        add("discounts, F3", 3, SaveAction::CsvOutput, "項目名の入力文字が長すぎます。",
            "項目名は必須です。");
        add("discounts, close", 3, SaveAction::Close, "入力文字が長すぎます。",
            "項目名は必須です。");
    }
    void textsByEditorAndAction() {
        QFETCH(int, did);
        QFETCH(int, action);
        QFETCH(QString, tooLong);
        QFETCH(QString, required);
        DataFolder folder;
        std::unique_ptr<ItemTabModel> m;
        // Services use the base model directly, with their class number and the field name for the
        // messages. Products and discounts have models of their own.
        if (did == 1) m = std::make_unique<ItemTabModel>(*gcnDB, giTenpoCD, 1, "分類１名");
        if (did == 2) m = std::make_unique<ProductTabModel>(*gcnDB, giTenpoCD);
        if (did == 3) m = std::make_unique<DiscountTabModel>(*gcnDB, giTenpoCD);
        openTab(*m);
        // 51 letters are one more than the 50 allowed, each counting as one half-width character.
        setRow(*m, 7, {QString(51, 'a')});
        auto failure = m->check(SaveAction(action));
        QVERIFY(failure);
        QCOMPARE(failure->text, tooLong + "\r\n50文字以内（半角換算）で入力してください。");
        QCOMPARE(failure->title, QStringLiteral("文字数エラー"));
        // This empties the long name as well, leaving only points of "0". Even a zero there counts
        // as input and makes the name required, unlike a stock alone.
        setRow(*m, 7, {"", "", "", "0"});
        failure = m->check(SaveAction(action));
        QVERIFY(failure);
        QCOMPARE(failure->text, required);
        QCOMPARE(failure->title, QStringLiteral("入力値エラー"));
    }

    void aFailedSaveLeavesNeitherProductNorMovement() {
        DataFolder folder;
        addProduct({.sid = 1, .name = "a", .price = 1000, .tax = 100, .sort = 1});
        addMovementLine("0 1900-01-01 + 3");
        // The trigger refuses the movement of product 2, the number the new product on row 2 is to
        // get. ABORT undoes only the failing statement, so what write() stored before it
        // disappears only if the whole save is rolled back.
        gcnDB->exec("CREATE TRIGGER refuse BEFORE INSERT ON TblMove WHEN NEW.Move_SID = 2 "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        ProductTabModel m(*gcnDB, giTenpoCD);
        openTab(m);
        // Row 1 has a valid change of its own, from 3 to 9. It must be undone too, which the
        // unchanged count of 3 shows.
        m.setText(1, ProductTabModel::FZaiko, "9");
        setRow(m, 2, {"b"});
        QVERIFY_THROWS_EXCEPTION(DbError, m.write());
        QCOMPARE(movements(), QStringList{"0 5 1900-01-01 + 3"});
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblSyoBunrui").toInt(), 1);
    }
};

// The models work without widgets, so no application object is needed.
QTEST_APPLESS_MAIN(ClassTabsTest)
#include "tst_classtabs.moc"
