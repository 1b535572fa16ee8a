// The lookup chooser's lists and the answer each list hands back.
#include "common/globals.h"
#include "pickers/lookupchoice.h"
#include "support/builders.h"
#include "support/rulesupport.h"

#include <QTest>

// Lets LookupEntry be stored in a QVariant, which addColumn and QFETCH need for a type of our own.
Q_DECLARE_METATYPE(LookupEntry)

namespace {
// Choices count from 1, so 1 means ID 3 and 2 means ID 7. The second caption ends in the two
// blanks that separate the names, because there is no first name; they must survive unchanged.
const QVector<LookupEntry> kStaff = {{3, "山田  花子"}, {7, "佐藤  "}};
}

class LookupChoiceTest : public QObject {
    Q_OBJECT
private slots:
    // A choice of 0 means that no listed entry is chosen. The entry handed in then comes back
    // untouched, even if it is not in the list, unless it was cleared; clearing gives an empty
    // entry.
    void answers_data() {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<LookupEntry>("handedIn");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<LookupEntry>("answer");
        // ID 120 is not in kStaff, so its caption can only come from the entry handed in.
        const LookupEntry former{120, "旧  人"};
        QTest::newRow("chosen") << 2 << LookupEntry{3, "山田  花子"} << false
                                << LookupEntry{7, "佐藤  "};
        QTest::newRow("chosen over a former one") << 1 << former << false << kStaff[0];
        QTest::newRow("former staff kept with its caption") << 0 << former << false << former;
        QTest::newRow("deleted row kept")
            << 0 << LookupEntry{9, "消えた"} << false << LookupEntry{9, "消えた"};
        QTest::newRow("former staff cleared") << 0 << former << true << LookupEntry{};
        QTest::newRow("shown entry cleared") << 0 << kStaff[0] << true << LookupEntry{};
        QTest::newRow("nothing handed in") << 0 << LookupEntry{} << false << LookupEntry{};
    }
    void answers() {
        QFETCH(int, chosen);
        QFETCH(LookupEntry, handedIn);
        QFETCH(bool, cleared);
        QFETCH(LookupEntry, answer);
        const LookupEntry a = lookupAnswer(kStaff, chosen, handedIn, cleared);
        QCOMPARE(a.id, answer.id);
        QCOMPARE(a.name, answer.name);
    }

    // Checks what the lists leave out as well as their order: area 0, staff 120 and the staff of
    // shop 2 must all be missing.
    void listsInOrderOfTheShop() {
        DataFolder folder;
        gcnDB->exec("DELETE FROM TblArea");
        // The last column is the sort position, so 6 (position 1) is listed before 5 (position 2).
        gcnDB->exec("INSERT INTO TblArea VALUES (0, '無', 0), (5, '北', 2), (6, '南', 1)");
        gcnDB->exec("DELETE FROM TblTantou");
        addStaff({.id = 2, .sei = "山田", .mei = "花子", .sort = 2});
        addStaff({.id = 4, .sei = "佐藤", .sort = 1});
        addStaff({.id = 120, .sei = "旧", .mei = "人"});
        addStaff({.shop = 2, .id = 3, .sei = "他店"});
        const QVector<LookupEntry> areas = loadLookupList(*gcnDB, LookupList::Area, 1);
        QCOMPARE(areas, (QVector<LookupEntry>{{6, "南"}, {5, "北"}}));
        const QVector<LookupEntry> staff = loadLookupList(*gcnDB, LookupList::Tantou, 1);
        QCOMPARE(staff, (QVector<LookupEntry>{{4, "佐藤  "}, {2, "山田  花子"}}));
        // Positions count from 1 and 0 means not listed, the same numbering that lookupAnswer
        // takes as its choice.
        QCOMPARE(entryOfId(staff, 2), 2);
        QCOMPARE(entryOfId(staff, 120), 0);
    }
};

QTEST_APPLESS_MAIN(LookupChoiceTest)
#include "tst_lookupchoice.moc"
