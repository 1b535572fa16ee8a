// The lookup chooser's lists scrolled by the wheel over their frames and by Up and
// Down at the first and last display rows.
#include "common/globals.h"
#include "common/screen.h"
#include "common/screenfit.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "pickers/frmMasterSelect.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

// Areas 1..20 (エリアk), occupations 1..3; the area handed in.
void addLists(int area) {
    // All four tables are emptied but only areas and occupations are refilled, so the other two
    // lists have no rows of their own here.
    for (const char* t : {"TblArea", "TblJob", "TblKikkake", "TblTantou"})
        gcnDB->exec(QString("DELETE FROM ") + t);
    for (int i = 1; i <= 20; ++i)
        gcnDB->exec("INSERT INTO TblArea VALUES (?, ?, ?)", {i, QString("エリア%1").arg(i), i});
    for (int i = 1; i <= 3; ++i)
        gcnDB->exec("INSERT INTO TblJob VALUES (?, ?, ?)", {i, QString("職%1").arg(i), i});
    // The chooser receives the current area through these two globals. An area of 0 with no name
    // means that nothing was picked before.
    giPickedArea = quint8(area);
    gsPickedArea = area ? QString("エリア%1").arg(area) : QString();
}

// Creates the chooser and has drive act on it from the modal handler while showModal runs. The
// drive must close the dialog, here with Escape. The QPointer turns null if the dialog deletes
// itself, so the last check accepts a deleted or an unloaded dialog. The previous handler is put
// back afterwards.
void runChooser(const std::function<void(frmMasterSelect*)>& drive) {
    QPointer<frmMasterSelect> d = new frmMasterSelect;
    const auto kept = setModalHandler([&](Screen*) { drive(d); });
    d->showModal();
    setModalHandler(kept);
    QVERIFY(!d || d->isUnloaded());
}

int value(QWidget* d, const char* bar) { return ctl<QScrollBar>(d, bar)->value(); }
QString row(QWidget* d, int r) { return ctl<QLabel>(d, "lblArea", r)->text(); }

// The event goes straight to the dialog and not to the label beneath the point, so the dialog must
// work out from the position which frame is meant. One notch is 120; a negative delta turns the
// wheel towards the user.
void wheelAt(QWidget* d, const QPoint& at, int delta) {
    QWheelEvent ev(QPointF(at), QPointF(d->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(d, &ev);
}

}  // namespace

// In these lists the scroll value is the number of the entry on the bottom display row, the
// twelfth. With 20 areas it runs from 12 (rows show 1 to 12) to 20 (rows show 9 to 20).
class MasterSelectScrollTest : public QObject {
    Q_OBJECT
private slots:
    // One notch moves the list by one entry, so from 12 a delta of -120 gives 13 and -240 gives
    // 14. With area 20 handed in the list opens at 20, its end. At either end a further turn
    // outwards changes nothing.
    void theWheelOverAFrame_data() {
        QTest::addColumn<int>("area");
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("areaBar");
        QTest::addColumn<double>("scale");
        QTest::newRow("areas, on the frame's corner, towards the user")
            << 0 << "area" << -120 << 13 << 1.0;
        QTest::newRow("areas, two notches") << 0 << "area" << -240 << 14 << 1.0;
        QTest::newRow("areas at the top, away from the user") << 0 << "area" << 120 << 12 << 1.0;
        QTest::newRow("areas at the end, towards the user") << 20 << "area" << -120 << 20 << 1.0;
        QTest::newRow("areas at the end, away from the user") << 20 << "area" << 120 << 19 << 1.0;
        QTest::newRow("just above the frame") << 0 << "above" << -120 << 12 << 1.0;
        // Three entries fit on the twelve rows, so the occupations stay at 12, and the area list
        // must not move in their place.
        QTest::newRow("three occupations cannot scroll") << 0 << "job" << -120 << 12 << 1.0;
        // Drawn smaller, the frames are where they are drawn.
        QTest::newRow("drawn smaller, areas by their top") << 0 << "inside" << -120 << 13 << 0.87;
        QTest::newRow("drawn smaller, occupations") << 0 << "job" << -120 << 12 << 0.87;
    }
    void theWheelOverAFrame() {
        TestFolder folder;
        QFETCH(int, area);
        addLists(area);
        QFETCH(QString, where);
        QFETCH(int, delta);
        QFETCH(double, scale);
        // Stays in scope until the test ends, so the chooser is both created and driven at this
        // scale.
        const DrawnAt drawnAt(scale);
        runChooser([&](frmMasterSelect* d) {
            // The top left of the first area row serves as the frame's corner. That pixel still
            // belongs to the frame, while the one directly above it does not.
            const QPoint corner = ctl(d, "lblArea", 1)->geometry().topLeft();
            const QPoint at = where == "area"     ? corner
                              : where == "above"  ? corner - QPoint(0, 1)
                              : where == "inside" ? corner + QPoint(2, 2)
                                                  : ctl(d, "lblJob", 2)->geometry().center();
            wheelAt(d, at, delta);
            QTEST(value(d, "vsbArea"), "areaBar");
            // Holds for every case: a turn over the areas must not leak into the occupations, and
            // these have nothing to scroll.
            QCOMPARE(value(d, "vsbJob"), 12);
            // Ties the bar to what is drawn: the bottom row must show the entry whose number is
            // the scroll value.
            QCOMPARE(row(d, 12), QString("エリア%1").arg(value(d, "vsbArea")));
            QTest::keyClick(d, Qt::Key_Escape);
        });
    }

    void upAndDownScrollAtTheEdgeRows() {
        TestFolder folder;
        addLists(20);
        runChooser([](frmMasterSelect* d) {
            // エリア20 on the bottom row; up to the top row without scrolling.
            for (int i = 0; i < 11; ++i) QTest::keyClick(d, Qt::Key_Up);
            // Eleven steps up from 20 reach 9, the top row of the window 9 to 20, so the bar has
            // had no reason to move.
            QCOMPARE(d->chosen(0), 9);
            QCOMPARE(value(d, "vsbArea"), 20);
            // On the top row, Up scrolls first.
            QTest::keyClick(d, Qt::Key_Up);
            // The window is now 8 to 19, and the new choice is again on the top row.
            QCOMPARE(d->chosen(0), 8);
            QCOMPARE(value(d, "vsbArea"), 19);
            QCOMPARE(row(d, 1), QString("エリア8"));
            QVERIFY(ctl<LabelButton>(d, "lblArea", 1)->isChosen());
            // Down to the bottom row, then Down scrolls first; past the last entry nothing.
            for (int i = 0; i < 11; ++i) QTest::keyClick(d, Qt::Key_Down);
            // Eleven steps down from 8 end at 19, the bottom row of the window 8 to 19, still
            // without scrolling.
            QCOMPARE(value(d, "vsbArea"), 19);
            QTest::keyClick(d, Qt::Key_Down);
            QCOMPARE(d->chosen(0), 20);
            QCOMPARE(value(d, "vsbArea"), 20);
            QTest::keyClick(d, Qt::Key_Down);
            QCOMPARE(d->chosen(0), 20);
            QCOMPARE(value(d, "vsbArea"), 20);
            // A chosen entry scrolled out of view is moved without being brought back.
            wheelAt(d, ctl(d, "lblArea", 3)->geometry().center(), 5 * 120);
            // Five notches away from the user take the bar from 20 to 15. The rows then show 4 to
            // 15, and the chosen entry 20 is out of sight.
            QCOMPARE(value(d, "vsbArea"), 15);
            QTest::keyClick(d, Qt::Key_Up);
            // The key moves the choice from 20 to 19, which is also outside the window, and the
            // bar stays at 15.
            QCOMPARE(d->chosen(0), 19);
            QCOMPARE(value(d, "vsbArea"), 15);
            QTest::keyClick(d, Qt::Key_Escape);
        });
    }
};

// Real widgets and key events need a QApplication, which this macro creates and the APPLESS
// variant does not.
QTEST_MAIN(MasterSelectScrollTest)
#include "tst_masterselectscroll.moc"
