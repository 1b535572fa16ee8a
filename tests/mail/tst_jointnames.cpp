// The joint-name classification over small synthetic groups, with the postcard's
// fixed-pitch width arithmetic and its limit of twelve names.
#include "mail/jointnames.h"
#include "support/rulesupport.h"
#include "mail/dmfixture.h"

#include <QTest>

namespace {

QString join(const QList<qint32>& l) {
    QStringList out;
    for (qint32 v : l) out << QString::number(v);
    return out.join(',');
}

// A group of n members from first on, of which only the first is ticked.
void addGroup(int group, int first, int n, const QString& surname = QStringLiteral("山田")) {
    for (int k = 0; k < n; ++k) {
        addDm({.id = first + k, .renmei = 1, .ticked = k == 0, .inResult = k == 0});
        addFamilyMember(group, k + 1, first + k, k == 1 ? surname : QStringLiteral("山田"),
                        QStringLiteral("花子"));
    }
}

}  // namespace

class JointNamesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFolder> folder;

private slots:
    void init() { folder = std::make_unique<DataFolder>(); }
    void cleanup() { folder.reset(); }

    void everyTickedCustomerFallsInOneCount() {
        // Group 1: printable, its four members read whole, the fourth ticked as not
        // wanting joint mail and so handled with the group only.
        addDm(
            {.id = 10, .renmei = 1, .zip = "1234567", .address1 = "東京都 ", .address2 = "一丁目"});
        addDm({.id = 11, .renmei = 1, .inResult = false});
        addDm({.id = 12, .renmei = 1, .ticked = false});
        addDm({.id = 55, .renmei = 2});
        addFamilyMember(1, 2, 11, "山田", "太郎", QVariant());
        addFamilyMember(1, 1, 10, "山田", "花子");
        addFamilyMember(1, 3, 12, "山田", "一");
        addFamilyMember(1, 4, 55, "山田", "二郎", "くん");
        // Group 2, reached through both its ticked members: its first member has no
        // address, so it cannot be printed jointly; the second still can alone.
        addDm({.id = 20, .renmei = 1, .address1 = "　", .address2 = {}});
        addDm({.id = 21, .renmei = 1});
        addFamilyMember(2, 1, 20, "鈴木", "一");
        addFamilyMember(2, 2, 21, "鈴木", "二");
        // Group 3: thirteen members and one surname too wide: too wide, not too tall.
        addGroup(3, 300, 13, QString(15, QChar(u'長')));
        // Group 4: thirteen members: too tall.
        addGroup(4, 400, 13);
        // Customers in no group.
        addDm({.id = 50, .renmei = 2});
        addDm({.id = 51, .renmei = 2, .address1 = {}, .address2 = {}});
        addDm({.id = 52, .name = QString(15, QChar(u'長')), .renmei = 2});
        addDm({.id = 53, .renmei = 1});
        addDm({.id = 54, .renmei = 0});
        addDm({.id = 56, .renmei = 1, .address1 = {}});

        const JointRun run = classifyJoint(*gcnDB, 1, 0, postcardTests());
        const std::array<qint32, 15> c = run.counts();
        QCOMPARE(QList<qint32>(c.begin() + 1, c.end()),
                 QList<qint32>({4, 1, 13, 1, 13, 1, 2, 1, 27, 0, 1, 2, 1, 2}));
        QCOMPARE(join(run.printableMembers), QString("10,11,12,55"));
        QCOMPARE(run.records.size(), 1);
        const JointRecord& r = run.records[0];
        QCOMPARE(r.zipLine, QString("〒 123-4567"));
        QCOMPARE(r.address1, QString("東京都"));
        QCOMPARE(r.address2, QString("一丁目"));
        QCOMPARE(r.surnames, QStringList({"山田", "山田", "山田", "山田"}));
        QCOMPARE(r.givenNames, QStringList({"花子", "太郎", "一", "二郎"}));
        QCOMPARE(r.honorifics, QStringList({"様", "", "様", "くん"}));
        QCOMPARE(join(run.noAddressGroups), QString("2"));
        QCOMPARE(join(run.wideGroups), QString("3"));
        QCOMPARE(join(run.tallGroups), QString("4"));
        // Registered singles: the too-tall members, the too-wide ones, then no address.
        QCOMPARE(run.registeredPrintable.first(), 400);
        QCOMPARE(run.registeredPrintable.last(), 21);
        QCOMPARE(join(run.registeredNoAddress), QString("20"));
        QCOMPARE(join(run.singlePrintable), QString("50,53"));
        QCOMPARE(join(run.singleWide), QString("52"));
        QCOMPARE(join(run.singleNoAddress), QString("51,56"));

        // The choice code's digits choose the singles: registered ones, then the others.
        QCOMPARE(run.singlesFor(1), QList<qint32>());
        QCOMPARE(run.singlesFor(100), QList<qint32>({50, 53}));
        QCOMPARE(run.singlesFor(110).size(), 29);
        QCOMPARE(run.singlesFor(110).mid(27), QList<qint32>({50, 53}));
    }

    void twelveMembersStillPrintJointly() {
        addGroup(1, 100, 12);
        const JointRun run = classifyJoint(*gcnDB, 1, 0, postcardTests());
        QCOMPARE(run.records.size(), 1);
        QCOMPARE(run.records[0].surnames.size(), 12);
    }

    void theFilterAppliesToTheMembers() {
        addDm({.id = 10, .renmei = 1});
        addDm({.id = 11, .dm = 2, .renmei = 1, .inResult = false});
        addFamilyMember(1, 1, 10, "山田", "花子");
        addFamilyMember(1, 2, 11, "山田", "太郎");
        // No member of group 2 wants mail: it vanishes from every count.
        addDm({.id = 20, .dm = 2, .renmei = 1});
        addFamilyMember(2, 1, 20, "鈴木", "一");
        const JointRun wanted = classifyJoint(*gcnDB, 1, 1, postcardTests());
        QCOMPARE(wanted.records.size(), 1);
        QCOMPARE(wanted.records[0].givenNames, QStringList{"花子"});
        const std::array<qint32, 15> c = wanted.counts();
        QCOMPARE(std::accumulate(c.begin(), c.end(), 0), 2);
        QCOMPARE(classifyJoint(*gcnDB, 1, 0, postcardTests()).records.size(), 2);
    }
};

QTEST_APPLESS_MAIN(JointNamesTest)
#include "tst_jointnames.moc"
