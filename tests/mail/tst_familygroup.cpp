// The joint-name group model: loading, the editing operations and their refusals,
// and the save with its ranks, Null texts and one transaction.
#include "common/globals.h"
#include "data/connection.h"
#include "mail/familygroup.h"
#include "support/builders.h"
#include "support/rulesupport.h"

#include <QTest>

namespace {

// One TblFamily row as a test describes it. A row that leaves keisyou out carries an invalid
// QVariant and reads back as NULL.
struct Stored {
    int id, rank;
    QString name;
    int shop, user;
    QVariant keisyou = {};
};

// The reading and Family_UserName1 are derived: shop 1's customer 5 in 田中家 gets "ｶﾅ田中家" and "姓5".
// As "姓5" differs from the registered 田中 次郎, a test can tell a name loaded from the group from one
// split out of the customer record.
void addFamily(const Stored& r) {
    gcnDB->exec("INSERT INTO TblFamily (Family_ID, Family_Rank, Family_Name, Family_Kana, "
                "Family_Tenpo, Family_User, Family_UserName1, Family_Keisyou) VALUES (?, ?, ?, ?, "
                "?, ?, ?, ?)",
                {r.id, r.rank, r.name, QString("ｶﾅ") + r.name, r.shop, r.user,
                 QString("姓%1").arg(r.user), r.keisyou});
}

// Dumps the table in group and rank order, with cells joined by "|". The last four columns go
// through quote(), so a Null reads NULL while an empty text would read ''; without it the two
// would look alike.
QStringList rows() {
    QStringList out;
    Cursor c(*gcnDB,
             "SELECT Family_ID, Family_Rank, Family_Name, Family_Kana, Family_Tenpo, Family_User, "
             "quote(Family_UserName1), quote(Family_UserName2), quote(Family_Keisyou), "
             "quote(Family_Zokugara) FROM TblFamily ORDER BY Family_ID, Family_Rank");
    while (c.next()) {
        QStringList cells;
        for (int i = 0; i < c.columnCount(); ++i) cells << c.value(i).toString();
        out << cells.join('|');
    }
    return out;
}

// Prints the members in list order as "customer:surname/given". The shop is not shown, so customer
// 4 of shop 1 and of shop 2 look the same here, and a test that cares must look at Tenpo.
QString members(const FamilyGroup& g) {
    QStringList out;
    for (const typFamilyMember& m : g.members())
        out << QString("%1:%2/%3").arg(m.User).arg(m.UserName1, m.UserName2);
    return out.join(' ');
}

}  // namespace

class FamilyGroupTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFolder> folder;

private slots:
    // Runs before each test and data row. The names cover a full-width blank, a double blank, no
    // blank and outer blanks. Number 4 exists in shops 1 and 2, so a customer number without its
    // shop is ambiguous.
    void init() {
        folder = std::make_unique<DataFolder>();
        giTenpoCD = 1;
        addCustomer({.id = 1, .name = "山田　花子"});
        addCustomer({.id = 2, .name = "山田 太郎  二世"});
        addCustomer({.id = 3, .name = "ヤマダ"});
        addCustomer({.id = 4, .name = "　田中 一郎 "});
        addCustomer({.id = 5, .name = "田中 次郎"});
        addCustomer({.shop = 2, .id = 4, .name = "他店 客"});
    }
    void cleanup() { folder.reset(); }

    void splitsTheRegisteredName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("printed");
        QTest::newRow("full-width blank") << "山田　花子"
                                          << "山田/花子";
        QTest::newRow("later blanks stay in the given name") << "山田 太郎  二世"
                                                             << "山田/太郎  二世";
        QTest::newRow("no blank") << "ヤマダ"
                                  << "ヤマダ/";
        QTest::newRow("outer blanks trimmed") << "　田中 一郎 "
                                              << "田中/一郎";
        QTest::newRow("empty") << ""
                               << "/";
    }
    // The slash marks where the split fell: "ヤマダ/" means the whole name became the surname and the
    // given name stayed empty.
    void splitsTheRegisteredName() {
        QFETCH(QString, name);
        QFETCH(QString, printed);
        const PrintedName n = splitRegisteredName(name);
        QCOMPARE(n.surname + "/" + n.given, printed);
    }

    // Group 7 exists but does not hold customer 1, so the load yields group number 0, an empty
    // name and one member split from the registered name. Chosen position 0 means no row is
    // chosen.
    void aCustomerInNoGroupOpensAsANewGroupOfOne() {
        addFamily({.id = 7, .rank = 1, .name = "田中家", .shop = 1, .user = 4, .keisyou = "様"});
        addFamily({.id = 7, .rank = 2, .name = "田中家", .shop = 1, .user = 5, .keisyou = ""});
        FamilyGroup g(*gcnDB, 1);
        g.load(1);
        QCOMPARE(g.familyId(), 0);
        QCOMPARE(g.name, QString());
        QCOMPARE(members(g), QString("1:山田/花子"));
        QCOMPARE(g.chosen(), 0);
        // The choices are what earlier saves stored, blanks left out.
        QCOMPARE(g.keisyouChoices(), QStringList{"様"});
    }

    // The rows go in with ranks 2, 1, 4, so insertion order cannot pass for rank order. The gap at
    // rank 3 is no obstacle to loading.
    void aStoredGroupLoadsEveryMemberInRankOrder() {
        // Another shop's member belongs to the group too: members go by group number.
        addFamily({.id = 7, .rank = 2, .name = "田中家", .shop = 2, .user = 4});
        addFamily({.id = 7, .rank = 1, .name = "田中家", .shop = 1, .user = 5});
        addFamily({.id = 7, .rank = 4, .name = "田中家", .shop = 1, .user = 4});
        FamilyGroup g(*gcnDB, 1);
        // The model was made for shop 1, so customer 4 is found through the rank 4 row; the rank 2
        // row of shop 2's customer 4 then comes in through the group number.
        g.load(4);
        QCOMPARE(g.familyId(), 7);
        QCOMPARE(g.name, QString("田中家"));
        QCOMPARE(g.kana, QString("ｶﾅ田中家"));
        QCOMPARE(members(g), QString("5:姓5/ 4:姓4/ 4:姓4/"));
        QCOMPARE(g.members()[1].Tenpo, 2);
    }

    void addRefusesWhatWouldPutACustomerInTwoGroups() {
        addFamily({.id = 7, .rank = 1, .name = "田中家", .shop = 1, .user = 4});
        addFamily({.id = 7, .rank = 2, .name = "田中家", .shop = 1, .user = 5});
        addFamily({.id = 8, .rank = 1, .name = "佐藤家", .shop = 1, .user = 3});
        FamilyGroup g(*gcnDB, 1);
        g.load(1);
        // Number 0 stands for no customer: there is no message, and the member list checked below
        // is unchanged. An empty answer therefore does not prove that someone was added.
        QCOMPARE(g.add(0), QString());
        QCOMPARE(g.add(1), QString("すでに追加されています。"));
        QCOMPARE(g.add(4), QString("すでに「田中家」で登録されています。"));
        QCOMPARE(members(g), QString("1:山田/花子"));
        QCOMPARE(g.add(2), QString());
        QCOMPARE(members(g), QString("1:山田/花子 2:山田/太郎  二世"));

        // A member of the stored group taken off and added again comes back; one queued
        // for another group is refused with that group's name.
        FamilyGroup t(*gcnDB, 1);
        t.load(4);
        t.choose(2);
        // Customer 5 sits in position 2 and leaves the list for the queue. Nothing is saved yet,
        // so its stored row still says 田中家; the refusal below names 佐藤家 because the queue counts
        // too.
        t.queueChosen(8);
        t.choose(1);
        t.removeChosen();
        QCOMPARE(t.add(5), QString("すでに「佐藤家」で登録されています。"));
        QCOMPARE(t.add(4), QString());
        // The returning member is built anew from the customer record: 田中/一郎, not the stored 姓4.
        QCOMPARE(members(t), QString("4:田中/一郎"));
    }

    // Positions count from 1. Neither load nor add chooses a row, so remove and move first answer
    // with a request to select one.
    void removeAndMoveWorkOnTheChosenMember() {
        FamilyGroup g(*gcnDB, 1);
        g.load(1);
        g.add(2);
        g.add(3);
        QCOMPARE(g.removeRefusal(), QString("削除する行を選択してください。"));
        QCOMPARE(g.moveChosen(-1), QString("移動する行を選択してください。"));
        g.choose(1);
        QCOMPARE(g.moveChosen(-1), QString());  // the first stays first, with no message
        QCOMPARE(g.moveChosen(1), QString());
        QCOMPARE(members(g), QString("2:山田/太郎  二世 1:山田/花子 3:ヤマダ/"));
        // The choice follows the member, not the position: customer 1 moved from 1 to 2 and is
        // still the chosen one.
        QCOMPARE(g.chosen(), 2);
        g.choose(3);
        QCOMPARE(g.moveChosen(1), QString());
        QCOMPARE(g.chosen(), 3);
        QCOMPARE(g.removeQuestion(),
                 QString("ヤマダ　様をグループから削除します。よろしいですか？"));
        // Asking and removing are separate calls, so the caller has to get the answer in between.
        // Removal resets the choice to 0, which is why checkChosen then refuses.
        g.removeChosen();
        QCOMPARE(members(g), QString("2:山田/太郎  二世 1:山田/花子"));
        QCOMPARE(g.chosen(), 0);
        QVERIFY(g.checkChosen().has_value());
        QCOMPARE(g.checkChosen()->text, QString("別グループへ追加する行を選択してください。"));
        QVERIFY(!g.checkChosen()->lengthError);

        // With no members at all, a move without a choice is silently ignored instead of asking
        // for a row.
        FamilyGroup empty(*gcnDB, 1);
        QCOMPARE(empty.moveChosen(1), QString());
    }

    // Lengths count a full-width character as 2 units and a half-width one as 1: twenty 山 plus "a"
    // make 41, over the limit of 40, and seven 様 plus "a" make 15, over 14. The last row sits
    // exactly on both limits.
    void theSaveChecksTheGroupFirst_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kana");
        QTest::addColumn<QString>("keisyou");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("field");
        const QString ok = "山田家";
        QTest::newRow("name blank") << "　 "
                                    << "ﾔﾏﾀﾞ"
                                    << ""
                                    << "グループ名は必須です。" << int(FamilyCheck::GroupName);
        QTest::newRow("reading blank")
            << ok << ""
            << ""
            << "グループ名カナは必須です。" << int(FamilyCheck::GroupKana);
        QTest::newRow("name of 41 units")
            << QString(20, QChar(u'山')) + "a"
            << "ﾔﾏﾀﾞ"
            << ""
            << "グループ名の入力文字が長すぎます。\r\n40文字以内（半角換算）で入力してください。"
            << int(FamilyCheck::GroupName);
        QTest::newRow("reading of 41 units") << ok << QString(41, QChar(u'ｱ')) << ""
                                             << "グループ名カナの入力文字が長すぎます。\r\n40文字以"
                                                "内（半角換算）で入力してください。"
                                             << int(FamilyCheck::GroupKana);
        QTest::newRow("honorific of 15 units")
            << ok << "ﾔﾏﾀﾞ" << QString(7, QChar(u'様')) + "a"
            << "敬称の入力文字が長すぎます。\r\n14文字以内（半角換算）で入力してください。"
            << int(FamilyCheck::Keisyou);
        QTest::newRow("40 and 14 units pass")
            << QString(20, QChar(u'山')) << "ﾔﾏﾀﾞ" << QString(7, QChar(u'様')) << "" << 0;
    }
    void theSaveChecksTheGroupFirst() {
        QFETCH(QString, name);
        QFETCH(QString, kana);
        QFETCH(QString, keisyou);
        QFETCH(QString, message);
        QFETCH(int, field);
        FamilyGroup g(*gcnDB, 1);
        g.load(1);
        g.add(2);
        g.name = name;
        g.kana = kana;
        // The honorific goes on the second member so that the reported position, 2, can be told
        // from the 0 used for the group's own fields.
        g.members()[1].Keisyou = keisyou;
        const auto failed = g.checkSave();
        QCOMPARE(failed ? failed->text : QString(), message);
        if (failed) {
            QCOMPARE(int(failed->field), field);
            // The flag is set for the blank name and reading as well, not just for texts that are
            // too long.
            QVERIFY(failed->lengthError);
            QCOMPARE(failed->position, field == FamilyCheck::Keisyou ? 2 : 0);
        }
    }

    // Ranks 1, 2, 4 are renumbered 1, 2, 3. The trailing blank of the group name is trimmed, a
    // given name of one full-width blank becomes NULL, and group 3 stays as it was.
    void theSaveWritesRanksWithoutGapsAndBlanksAsNull() {
        addFamily({.id = 7, .rank = 1, .name = "田中家", .shop = 1, .user = 4});
        addFamily({.id = 7, .rank = 2, .name = "田中家", .shop = 1, .user = 5});
        addFamily({.id = 7, .rank = 4, .name = "田中家", .shop = 2, .user = 4});
        addFamily({.id = 3, .rank = 1, .name = "佐藤家", .shop = 2, .user = 9});
        FamilyGroup g(*gcnDB, 1);
        g.load(5);
        g.name = "田中家 ";
        g.members()[1].UserName2 = "　";
        g.members()[2].Keisyou = "様";
        g.members()[2].Zokugara = "長男";
        g.save();
        QCOMPARE(rows(), QStringList({"3|1|佐藤家|ｶﾅ佐藤家|2|9|'姓9'|NULL|NULL|NULL",
                                      "7|1|田中家|ｶﾅ田中家|1|4|'姓4'|NULL|NULL|NULL",
                                      "7|2|田中家|ｶﾅ田中家|1|5|'姓5'|NULL|NULL|NULL",
                                      "7|3|田中家|ｶﾅ田中家|2|4|'姓4'|NULL|'様'|'長男'"}));
    }

    // The highest number, 12, belongs to shop 2, and the new group still gets 13. Group numbers
    // are shared between shops, so counting within one shop would merge two families.
    void aNewGroupTakesTheNextNumberOverAllShops() {
        addFamily({.id = 12, .rank = 1, .name = "他店家", .shop = 2, .user = 4});
        FamilyGroup g(*gcnDB, 1);
        g.load(1);
        g.name = "山田家";
        g.kana = "ﾔﾏﾀﾞｹ";
        g.save();
        QCOMPARE(g.familyId(), 13);
        QCOMPARE(rows().last(), QString("13|1|山田家|ﾔﾏﾀﾞｹ|1|1|'山田'|'花子'|NULL|NULL"));
    }

    void queuedMembersJoinTheirGroupAfterItsLastRank() {
        for (int r : {1, 2, 3})
            addFamily({.id = 8, .rank = r, .name = "佐藤家", .shop = 2, .user = 10 + r});
        addFamily({.id = 7, .rank = 1, .name = "田中家", .shop = 1, .user = 4});
        addFamily({.id = 7, .rank = 2, .name = "田中家", .shop = 1, .user = 5});
        FamilyGroup g(*gcnDB, 1);
        g.load(4);
        // Position 2 is queued first, so customer 5 gets rank 4 and customer 4 gets rank 5, after
        // the three ranks group 8 already has. After the first move customer 4 is still at
        // position 1.
        g.choose(2);
        g.queueChosen(8);
        g.choose(1);
        // Set before queueing: the relationship travels with the move and is stored in group 8.
        g.members()[0].Zokugara = "父";
        g.queueChosen(8);
        QCOMPARE(g.moves().size(), 2);
        QCOMPARE(g.moves()[0].Rank, 4);
        QCOMPARE(g.moves()[1].Rank, 5);
        QVERIFY(g.members().isEmpty());
        // The emptied group loses its rows, with no check, and the moves are written.
        QVERIFY(!g.checkSave());
        g.save();
        QCOMPARE(rows().mid(3), QStringList({"8|4|佐藤家|ｶﾅ佐藤家|1|5|'姓5'|NULL|NULL|NULL",
                                             "8|5|佐藤家|ｶﾅ佐藤家|1|4|'姓4'|NULL|NULL|'父'"}));
        // Three old rows of group 8 plus the two moves; group 7 has none left.
        QCOMPARE(rows().size(), 5);
    }

    // After each injected fault the dump must equal the one taken before saving, and the model
    // must keep its group number. The members and the queued move must survive as well, since the
    // same object is saved again.
    void aFailedSaveLeavesEveryRowAndTheGroupAsTheyWere() {
        addFamily({.id = 8, .rank = 1, .name = "佐藤家", .shop = 1, .user = 3});
        addFamily({.id = 7, .rank = 1, .name = "田中家", .shop = 1, .user = 4});
        addFamily({.id = 7, .rank = 2, .name = "田中家", .shop = 1, .user = 5});
        FamilyGroup g(*gcnDB, 1);
        g.load(4);
        g.add(1);
        g.choose(2);
        g.queueChosen(8);
        const QString before = databaseDump(*gcnDB);
        const int writes = sweepStatementFaults(
            [&] {
                // The error is swallowed so that the sweep can go on to the next statement.
                try {
                    g.save();
                } catch (const DbError&) {
                }
            },
            [&](int) {
                QCOMPARE(databaseDump(*gcnDB), before);
                QCOMPARE(g.familyId(), 7);
            });
        QCOMPARE(writes, 6);  // BEGIN, the delete, two members, one move, COMMIT
        // The run without a fault went through: customers 4 and 1 in group 7, customers 3 and 5 in
        // group 8.
        QCOMPARE(rows().size(), 4);
    }
};

// No application object is created, so the model has to work without widgets or an event loop.
QTEST_APPLESS_MAIN(FamilyGroupTest)
#include "tst_familygroup.moc"
