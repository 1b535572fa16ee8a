// The writes other screens make to the settings row, and the shop-code cascade.
#include "common/globals.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "data/transaction.h"
#include "common/money.h"
#include "settings/systemrecord.h"
#include "support/rulesupport.h"

#include <QTest>

// Each slot that touches the database builds its own DataFolder before the first use of gcnDB and
// holds it to the end. The expected values rest on what the slot itself writes, so no slot depends
// on another having run.
class SystemRecordTest : public QObject {
    Q_OBJECT

    static qint64 counter() {
        // No row is named, so this relies on TblSystem having a single row. toLongLong turns NULL
        // into 0, so a NULL counter cannot be told from 0 here.
        return gcnDB->scalar("SELECT System_UriageID FROM TblSystem").toLongLong();
    }

private slots:
    void saleIdsFollowOneAnother() {
        DataFolder folder;
        gcnDB->exec("UPDATE TblSystem SET System_UriageID = 41");
        // The column holds the last ID handed out, not the next free one: 41 stored gives 42 and
        // leaves 42 behind.
        QCOMPARE(gfunNewUriageID(*gcnDB), 42);
        QCOMPARE(gfunNewUriageID(*gcnDB), 43);
        QCOMPARE(counter(), 43);
        {
            // Inside a caller's write that fails, the counter goes back with it.
            Transaction t(*gcnDB);
            // The block ends without a commit, so destroying t undoes the step to 44 and that
            // number can be handed out again.
            QCOMPARE(gfunNewUriageID(*gcnDB), 44);
        }
        QCOMPARE(counter(), 43);
    }

    void saleCounterRefusesNullAndOverflow() {
        DataFolder folder;
        // This is the largest signed 32-bit value, so the next ID would not fit.
        gcnDB->exec("UPDATE TblSystem SET System_UriageID = 2147483647");
        try {
            gfunNewUriageID(*gcnDB);
            QFAIL("no failure");
        } catch (const Failure& f) {
            // Checking the code as well as the throw keeps an unrelated Failure from passing as
            // the overflow.
            QCOMPARE(f.code(), 6);
        }
        QCOMPARE(counter(), 2147483647LL);
        gcnDB->exec("UPDATE TblSystem SET System_UriageID = NULL");
        // A NULL counter must not be taken as 0, which would start handing out IDs from 1.
        QVERIFY_THROWS_EXCEPTION(Failure, gfunNewUriageID(*gcnDB));
    }

    void picDirIsTheChosenFilesFolder_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("dir");
        QTest::newRow("nested") << "/home/shop/写真/a.jpg"
                                << "/home/shop/写真/";
        // The only slash is also the first character, so cutting before it instead of after it
        // would give an empty folder.
        QTest::newRow("root") << "/a.bmp"
                              << "/";
    }
    void picDirIsTheChosenFilesFolder() {
        QFETCH(QString, file);
        QFETCH(QString, dir);
        DataFolder folder;
        QCOMPARE(gfunGetPicDir(*gcnDB), QString());
        gprcSetPicDir(*gcnDB, file);
        QCOMPARE(gfunGetPicDir(*gcnDB), dir);
    }

    void taxSwitchesAreOnePerClass() {
        DataFolder folder;
        gprcSetTaxK(*gcnDB, 2, true);
        QCOMPARE(gfunGetTaxK(*gcnDB, 1), false);
        QCOMPARE(gfunGetTaxK(*gcnDB, 2), true);
        QCOMPARE(gfunGetTaxK(*gcnDB, 3), false);
        // Multiplying by 1 makes SQLite return a number. Just class 2 is on at this point, which
        // also ties this column to class 2.
        QCOMPARE(gcnDB->scalar("SELECT System_STaxK * 1 FROM TblSystem").toInt(),
                 -1);  // stored as True is
        // Class 3 goes on while 2 is still on, so clearing 2 afterwards shows that neither write
        // touches the other's switch.
        gprcSetTaxK(*gcnDB, 3, true);
        gprcSetTaxK(*gcnDB, 2, false);
        QCOMPARE(gfunGetTaxK(*gcnDB, 2), false);
        QCOMPARE(gfunGetTaxK(*gcnDB, 3), true);
        QVERIFY_THROWS_EXCEPTION(Failure, gprcSetTaxK(*gcnDB, 4, true));
    }

    void cascadeRewritesEveryShopColumn() {
        DataFolder folder;
        // Rows of shop 2 (to move), of shop 3 (to keep) and the catalogue's opening rows (code 0).
        gcnDB->execScript(
            "INSERT INTO TblTantou (Tantou_TenpoCD, Tantou_ID, Tantou_Sei) VALUES (2, 1, 'a'), (3, "
            "1, 'b');"
            "INSERT INTO TblUser (User_TenpoCD, User_ID, User_SyoukaiTenpo) VALUES (2, 1, 2), (3, "
            "1, 2), (2, 2, 3);"
            "INSERT INTO TblMove (Move_TenpoCD, Move_ID) VALUES (2, 1), (0, 2), (3, 3);"
            "INSERT INTO TblUriage (Uriage_TenpoCD, Uriage_ID) VALUES (2, 1), (3, 2);"
            "INSERT INTO TblUriageMeisai (UMeisai_TenpoCD, UMeisai_ID, UMeisai_Renban) VALUES (2, "
            "1, 1), (3, 2, 1);"
            "INSERT INTO TblUriageTeisei (Teisei_TenpoCD, Teisei_ID) VALUES (2, 1), (3, 2);"
            "INSERT INTO TblUriageTeiseiMeisai (TMeisai_TenpoCD, TMeisai_ID, TMeisai_Renban) "
            "VALUES (2, 1, 1), (3, 2, 1);"
            "INSERT INTO TblNebikiWariate (Nebiki_TenpoCD, Nebiki_UriageID) VALUES (2, 1), (3, 2);"
            "INSERT INTO TblFamily (Family_ID, Family_Rank, Family_Tenpo) VALUES (1, 1, 2), (1, 2, "
            "3);");
        // The column name alone is the key of the before table, so names must stay unique here;
        // TblUser appears twice because two of its columns hold shop codes.
        const char* const columns[][2] = {
            {"TblTantou", "Tantou_TenpoCD"},        {"TblUser", "User_TenpoCD"},
            {"TblUser", "User_SyoukaiTenpo"},       {"TblMove", "Move_TenpoCD"},
            {"TblUriage", "Uriage_TenpoCD"},        {"TblUriageMeisai", "UMeisai_TenpoCD"},
            {"TblUriageTeisei", "Teisei_TenpoCD"},  {"TblUriageTeiseiMeisai", "TMeisai_TenpoCD"},
            {"TblNebikiWariate", "Nebiki_TenpoCD"}, {"TblFamily", "Family_Tenpo"},
        };
        auto codes = [](const char* table, const char* column) {
            QStringList out;
            Recordset rs =
                gcnDB->query(QString("SELECT %1 FROM %2 ORDER BY rowid").arg(column, table));
            for (int i = 0; i < rs.recordCount(); ++i) out << rs.value(i, 0).toString();
            return out.join(',');
        };
        QHash<QString, QString> before;
        for (const auto& c : columns) before[c[1]] = codes(c[0], c[1]);

        gprcChangeShopCode(*gcnDB, 2, 1);
        for (const auto& c : columns) {
            QString expected = before[c[1]];
            // Replacing characters works because the codes have one digit; a 12 would be spoiled.
            // User_SyoukaiTenpo goes from 2,2,3 to 1,1,3, so a customer of shop 3 introduced by
            // shop 2 is rewritten too.
            expected.replace('2', '1');  // every 2 became 1; 0 and 3 stayed
            QCOMPARE(codes(c[0], c[1]), expected);
        }
        QCOMPARE(codes("TblMove", "Move_TenpoCD"), QStringLiteral("1,0,3"));

        // From shop 0 the catalogue's opening rows still stay.
        gprcChangeShopCode(*gcnDB, 0, 5);
        // A cascade that matched code 0 literally would give 1,5,3.
        QCOMPARE(codes("TblMove", "Move_TenpoCD"), QStringLiteral("1,0,3"));
    }

    void cascadeFailsWhole() {
        DataFolder folder;
        // The customers move first; then the sale collides with one the new shop already has.
        gcnDB->execScript(
            "INSERT INTO TblUser (User_TenpoCD, User_ID) VALUES (2, 1);"
            "INSERT INTO TblUriage (Uriage_TenpoCD, Uriage_ID) VALUES (2, 1), (1, 1);");
        QVERIFY_THROWS_EXCEPTION(DbError, gprcChangeShopCode(*gcnDB, 2, 1));
        // The customer had no collision of its own, so finding it still in shop 2 shows that its
        // move was undone with the failed sale.
        QCOMPARE(gcnDB->scalar("SELECT User_TenpoCD FROM TblUser").toInt(), 2);
        QVERIFY(!gcnDB->inTransaction());
    }
};

// No application object is created, so slots added here cannot use widgets.
QTEST_APPLESS_MAIN(SystemRecordTest)
#include "tst_systemrecord.moc"
