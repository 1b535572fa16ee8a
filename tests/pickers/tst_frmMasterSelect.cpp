// The lookup chooser driven by clicks and keys: what it marks, scrolls and hands back.
#include "common/globals.h"
#include "common/screen.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "pickers/frmMasterSelect.h"
#include "support/builders.h"
#include "support/testsupport.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// Runs the lookup chooser modally over four lists (area, occupation, staff, how-found) and
// compares the global picks before and after. A Picked holds one ID and one name per list; handIn
// writes it to the globals the chooser starts from, runChooser shows the screen and plays a script
// of clicks and keys on it, and compareHandedBack reads the globals again. The order matters:
// lookup rows first, then the hand-over values, then the chooser.
struct Picked {
    int area, job, staff, kikkake;
    QString areaName, jobName, staffName, kikkakeName;
};

// The IDs are narrowed to quint8, so a test value has to lie within 0 to 255; 0 goes with an empty
// name and means no choice.
void handIn(const Picked& p) {
    giPickedArea = quint8(p.area);
    giPickedJob = quint8(p.job);
    giTantou = quint8(p.staff);
    giPickedKikkake = quint8(p.kikkake);
    gsPickedArea = p.areaName;
    gsPickedJob = p.jobName;
    gsPickedStaff = p.staffName;
    gsPickedKikkake = p.kikkakeName;
}

void compareHandedBack(const Picked& p) {
    QCOMPARE(int(giPickedArea), p.area);
    QCOMPARE(gsPickedArea, p.areaName);
    QCOMPARE(int(giPickedJob), p.job);
    QCOMPARE(gsPickedJob, p.jobName);
    QCOMPARE(int(giTantou), p.staff);
    QCOMPARE(gsPickedStaff, p.staffName);
    QCOMPARE(int(giPickedKikkake), p.kikkake);
    QCOMPARE(gsPickedKikkake, p.kikkakeName);
}

// The handler has to be in place before showModal, since the script runs from inside that call.
// The QPointer covers both endings: the screen may have deleted itself or only be unloaded.
void runChooser(const std::function<void(Screen*)>& drive) {
    QPointer<Screen> d = new frmMasterSelect;
    setModalHandler([&](Screen* s) { drive(s); });
    d->showModal();
    setModalHandler(nullptr);
    QVERIFY(!d || d->isUnloaded());
}

// Areas 1..20 (エリアk, in ID order), occupations 1..3, staff 1..2 and a former one,
// how-found 1..2.
void addLookups() {
    // The tables are emptied first so that row numbers and IDs on the lists are exactly those
    // added below.
    for (const char* t : {"TblArea", "TblJob", "TblKikkake"})
        gcnDB->exec(QString("DELETE FROM ") + t);
    gcnDB->exec("DELETE FROM TblTantou");
    for (int i = 1; i <= 20; ++i)
        gcnDB->exec("INSERT INTO TblArea VALUES (?, ?, ?)", {i, QString("エリア%1").arg(i), i});
    for (int i = 1; i <= 3; ++i)
        gcnDB->exec("INSERT INTO TblJob VALUES (?, ?, ?)", {i, QString("職%1").arg(i), i});
    for (int i = 1; i <= 2; ++i)
        gcnDB->exec("INSERT INTO TblKikkake VALUES (?, ?, ?)", {i, QString("縁%1").arg(i), i});
    addStaff({.id = 1, .sei = "山田", .mei = "花子"});
    addStaff({.id = 2, .sei = "佐藤"});
    addStaff({.id = 120, .sei = "旧", .mei = "人"});
}

QString rowText(QWidget* d, const char* list, int row) { return ctl<QLabel>(d, list, row)->text(); }

}  // namespace

class MasterSelectTest : public QObject {
    Q_OBJECT
private slots:
    void chooseByClicksAndKeys() {
        TestFolder folder;
        addLookups();
        handIn({20, 0, 0, 0, "エリア20", "", "", ""});
        runChooser([](Screen* d) {
            // A chosen entry past the first twelve shows on the bottom row.
            QCOMPARE(rowText(d, "lblArea", 12), QString("エリア20"));
            // Twelve rows ending with entry 20 begin with entry 9.
            QCOMPARE(rowText(d, "lblArea", 1), QString("エリア9"));
            // The two spaces between family and given name stay even when the given name is empty.
            QCOMPARE(rowText(d, "lblTantou", 2), QString("佐藤  "));
            // There are three occupations, so the fourth row has no entry and is disabled.
            QVERIFY(!ctl<QLabel>(d, "lblJob", 4)->isEnabled());
            // The click picks occupation 2 and the first Down moves to 3, where the second Down
            // stops. Each Return then passes to the next list, which is why the result is
            // occupation 3, staff 1 and how-found 0.
            QTest::mouseClick(ctl(d, "lblJob", 2), Qt::LeftButton);
            QTest::keyClick(d, Qt::Key_Down);  // the occupation list is active now
            QTest::keyClick(d, Qt::Key_Down);  // past the last entry: nothing
            QTest::keyClick(d, Qt::Key_Return);
            QTest::keyClick(d, Qt::Key_Down);  // staff: from none to entry 1
            QTest::keyClick(d, Qt::Key_Return);
            QTest::keyClick(d, Qt::Key_Up);      // how found: nothing chosen, nothing happens
            QTest::keyClick(d, Qt::Key_Return);  // Enter on the last list confirms
        });
        compareHandedBack({20, 3, 1, 0, "エリア20", "職3", "山田  花子", ""});
    }

    void clearAndFormerStaff_data() {
        QTest::addColumn<QString>("clearButton");
        QTest::addColumn<int>("staff");
        QTest::addColumn<QString>("staffName");
        QTest::addColumn<int>("area");
        // Both rows start from area 5 and staff 120; the button empties its own list and the other
        // value has to survive.
        QTest::newRow("former staff kept, area cleared") << "cmdNoArea" << 120 << "旧  人" << 0;
        QTest::newRow("former staff cleared") << "cmdNoTantou" << 0 << "" << 5;
    }
    void clearAndFormerStaff() {
        TestFolder folder;
        addLookups();
        QFETCH(QString, clearButton);
        // Only how-found rows 1 and 2 exist, so ID 9 matches nothing on the list.
        handIn({5, 0, 120, 9, "エリア5", "", "旧  人", "消えた縁"});
        runChooser([&](Screen* d) {
            QTest::mouseClick(ctl(d, clearButton), Qt::LeftButton);
            QTest::keyClick(d, Qt::Key_F1);
        });
        QFETCH(int, staff);
        QFETCH(QString, staffName);
        QFETCH(int, area);
        // A deleted how-found row comes back as it went in.
        compareHandedBack({area, 0, staff, 9, area ? "エリア5" : "", "", staffName, "消えた縁"});
    }

    void returnWritesNothing() {
        TestFolder folder;
        addLookups();
        handIn({5, 1, 120, 0, "エリア5", "職1", "旧  人", ""});
        runChooser([](Screen* d) {
            // Two changes are made before Escape, so the comparison below would show either of
            // them leaking into the globals.
            QTest::mouseClick(ctl(d, "lblJob", 3), Qt::LeftButton);
            QTest::mouseClick(ctl(d, "cmdNoArea"), Qt::LeftButton);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        compareHandedBack({5, 1, 120, 0, "エリア5", "職1", "旧  人", ""});
    }
};

QTEST_MAIN(MasterSelectTest)
#include "tst_frmMasterSelect.moc"
