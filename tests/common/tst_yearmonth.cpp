// The year-and-month chooser of the year-on-year report.
#include "common/basTidewell.h"
#include "common/frmYearMonth.h"
#include "common/screen.h"
#include "common/services.h"
#include "common/widgets.h"
#include "reports/analysis/contracts.h"
#include "reports/ledger/contracts.h"
#include "support/testsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// The year-on-year report's stand-in (or another opener's) showing April 2005 to March 2006.
std::unique_ptr<Screen> report(std::unique_ptr<Screen> s = standIn<frmResult3Contract>()) {
    // Each entry is a label name and its text, parted at the equals sign. The dialog tests rely on
    // these four values as the starting state.
    for (const QString& l :
         QStringList{"lblYearFrom=2005", "lblMonthFrom=4", "lblYearTo=2006", "lblMonthTo=3"})
        ctl<QLabel>(s.get(), l.section('=', 0, 0))->setText(l.section('=', 1));
    return s;
}

// The label must exist under the widget, as the result of findChild is used without a check.
QString caption(const QWidget* w, const char* name) { return w->findChild<QLabel*>(name)->text(); }

// Opens the dialog for one side, 0 for the first month and 1 for the last, and lets drive act on
// it while it is modal. The opener and the side travel in globals, so both are set before the
// dialog is built.
void openYearMonth(QWidget* caller, int side, const std::function<void(frmYearMonth*)>& drive) {
    gfrmCaller2 = caller;
    giDateSide = quint8(side);
    // The handler holds drive by reference, so it must be cleared before this function returns, as
    // is done after showModal.
    setModalHandler([&](Screen* s) { drive(qobject_cast<frmYearMonth*>(s)); });
    auto* dlg = new frmYearMonth;
    dlg->showModal();
    setModalHandler(nullptr);
}

void setClockYear(int year) {
    // Noon in the middle of June keeps the date well away from a change of year.
    setClock([year] { return QDateTime(QDate(year, 6, 15), QTime(12, 0)); });
}

}  // namespace

class YearMonthTest : public QObject {
    Q_OBJECT
private slots:
    // QTest runs this after each test function and each data row, so a fixed clock does not carry
    // over into the next one.
    void cleanup() {
        setClock(nullptr);
        // Objects given to deleteLater are normally freed by an event loop. Asking for this event
        // type by name frees them here, between tests.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void choosableYears_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("currentYear");
        QTest::addColumn<int>("year");  // 0: refused
        QTest::newRow("lowest") << "1900" << 2024 << 1900;
        QTest::newRow("below") << "1899" << 2024 << 0;
        // The upper bound is the larger of 2030 and the current year: in 2024 it is 2030, so 2031
        // is refused, and in 2031 it moves up to 2031.
        QTest::newRow("2030 is always open") << "2030" << 2024 << 2030;
        QTest::newRow("above 2030") << "2031" << 2024 << 0;
        QTest::newRow("the current year past 2030") << "2031" << 2031 << 2031;
        QTest::newRow("beyond the current year past 2030") << "2032" << 2031 << 0;
        QTest::newRow("blanks around") << " 2005 " << 2024 << 2005;
        // The drop-down offers ten years only, but any year from 1900 up to the bound may be
        // typed.
        QTest::newRow("outside the list") << "1995" << 2024 << 1995;
        QTest::newRow("fraction") << "2005.5" << 2024 << 0;
        // A decimal point is accepted as long as the value is whole; 2005.5 above is refused.
        QTest::newRow("whole with a point") << "2005.0" << 2024 << 2005;
        QTest::newRow("letters") << "abc" << 2024 << 0;
        QTest::newRow("empty") << "" << 2024 << 0;
    }
    void choosableYears() {
        QFETCH(QString, text);
        QFETCH(int, currentYear);
        QTEST(choosableYear(text, currentYear), "year");
    }

    void startsOnTheReportsMonth() {
        TestFolder folder(false);
        setClockYear(2024);
        auto caller = report();
        openYearMonth(caller.get(), 0, [&](frmYearMonth* dlg) {
            auto* year = dlg->findChild<QComboBox*>("cboYear");
            QStringList years;
            for (int i = 0; i < year->count(); ++i) years << year->itemText(i);
            // Ten years ending with the clock's year: 2024 - 9 = 2015.
            QCOMPARE(years.first(), QStringLiteral("2015"));
            QCOMPARE(years.last(), QStringLiteral("2024"));
            QCOMPARE(years.size(), 10);
            // 2005 is not in the list, yet the box shows it, because the report's month is taken
            // over as text.
            QCOMPARE(year->currentText(), QStringLiteral("2005"));
            QCOMPARE(dlg->findChild<QComboBox*>("cboMonth")->currentText(), QStringLiteral("4"));
            QCOMPARE(dlg->findChild<QPushButton*>("cmdF3")->text(), QStringLiteral("To入力へ"));
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        openYearMonth(caller.get(), 1, [&](frmYearMonth* dlg) {
            QCOMPARE(dlg->findChild<QComboBox*>("cboYear")->currentText(), QStringLiteral("2006"));
            QCOMPARE(dlg->findChild<QComboBox*>("cboMonth")->currentText(), QStringLiteral("3"));
            // On the last month there is no further month to go on to, so F3 is inactive and
            // pressing it must leave the dialog open.
            QVERIFY(!Screen::isActive(dlg->findChild<QPushButton*>("cmdF3")));
            QTest::keyClick(dlg, Qt::Key_F3);
            QVERIFY(!dlg->isUnloaded());
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        // The four labels joined together, 2005, 4, 2006 and 3, show that leaving with Escape
        // changed neither side.
        QCOMPARE(caption(caller.get(), "lblYearFrom") + caption(caller.get(), "lblMonthFrom") +
                     caption(caller.get(), "lblYearTo") + caption(caller.get(), "lblMonthTo"),
                 QStringLiteral("2005420063"));
    }

    void confirmWritesTheSide() {
        TestFolder folder(false);
        setClockYear(2024);
        auto caller = report();
        openYearMonth(caller.get(), 1, [&](frmYearMonth* dlg) {
            auto* year = dlg->findChild<QComboBox*>("cboYear");
            // The leading blank has to be gone after confirming, both in the box and in the
            // report's label.
            year->setEditText(" 1995");
            QTest::keyClick(year->lineEdit(), Qt::Key_Return);
            // One step down in the month list goes from the report's 3 to 4.
            QTest::keyClick(dlg->findChild<QComboBox*>("cboMonth"), Qt::Key_Down);
            QTest::keyClick(dlg, Qt::Key_F1);
            QVERIFY(dlg->isUnloaded());
            // The dialog's boxes can still be read after it has unloaded, as long as the deferred
            // deletes have not been run.
            QCOMPARE(year->currentText(), QStringLiteral("1995"));
        });
        QCOMPARE(caption(caller.get(), "lblYearTo"), QStringLiteral("1995"));
        QCOMPARE(caption(caller.get(), "lblMonthTo"), QStringLiteral("4"));
        // Side 1 writes the last month only; the first month keeps its year.
        QCOMPARE(caption(caller.get(), "lblYearFrom"), QStringLiteral("2005"));
    }

    void refusedYearKeepsTheDialogOpen() {
        TestFolder folder(false);
        setClockYear(2031);
        ScriptedMessages msgs;
        auto caller = report();
        // The marker is made visible first, so that the check at the end can tell whether F3
        // touched it.
        caller->findChild<QLabel*>("lblFromRed")->show();
        openYearMonth(caller.get(), 0, [&](frmYearMonth* dlg) {
            auto* year = dlg->findChild<QComboBox*>("cboYear");
            year->setEditText("2032");
            // Return in the year box, F1 and F3 each check the year by themselves, so the one bad
            // value gives three messages.
            QTest::keyClick(year->lineEdit(), Qt::Key_Return);
            QTest::keyClick(dlg, Qt::Key_F1);
            QTest::keyClick(dlg, Qt::Key_F3);
            QVERIFY(!dlg->isUnloaded());
            QCOMPARE(msgs.shown.size(), 3);
            for (const Message& m : msgs.shown) {
                // The range in the message follows the clock: its top is 2031 here, because the
                // current year is past 2030.
                QCOMPARE(m.text, QStringLiteral("1900年～2031年を入力してください。"));
                QCOMPARE(m.title, QStringLiteral("入力値エラー"));
                QCOMPARE(m.style, int(vbCritical));
            }
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QCOMPARE(caption(caller.get(), "lblYearFrom"), QStringLiteral("2005"));
        // A refused F3 does not ask the report to go on to the last month.
        QVERIFY(!caller->findChild<QLabel*>("lblFromRed")->isHidden());
    }

    void toTheToMonthHidesTheFromMarker() {
        TestFolder folder(false);
        setClockYear(2024);
        auto caller = report();
        caller->findChild<QLabel*>("lblFromRed")->show();
        openYearMonth(caller.get(), 0, [&](frmYearMonth* dlg) {
            // The year is typed without Return, so F3 has to read the text as it stands in the
            // box.
            dlg->findChild<QComboBox*>("cboYear")->setEditText("2023");
            QTest::keyClick(dlg, Qt::Key_F3);
            QVERIFY(dlg->isUnloaded());
        });
        // isHidden looks at the label's own flag; isVisible would also depend on whether the
        // report's window is on screen.
        QVERIFY(caller->findChild<QLabel*>("lblFromRed")->isHidden());
        // F3 also saves the first month before it closes: 2023 and the unchanged 4.
        QCOMPARE(caption(caller.get(), "lblYearFrom") + caption(caller.get(), "lblMonthFrom"),
                 QStringLiteral("20234"));
    }

    void otherOpenersGetNothing() {
        TestFolder folder(false);
        setClockYear(2024);
        // This opener has the same four labels, filled in the same way, so an unchanged label
        // means the dialog chose not to write to it.
        auto caller = report(standIn<frmResult1Contract>());
        openYearMonth(caller.get(), 0, [&](frmYearMonth* dlg) {
            // Side 0 alone does not make F3 active; the opener has to be the year-on-year report
            // as well.
            QVERIFY(!Screen::isActive(dlg->findChild<QPushButton*>("cmdF3")));
            dlg->findChild<QComboBox*>("cboYear")->setEditText("2020");
            QTest::keyClick(dlg, Qt::Key_F1);
            // The year is valid, so F1 closes the dialog as usual, but nothing is handed over.
            QVERIFY(dlg->isUnloaded());
        });
        QCOMPARE(caption(caller.get(), "lblYearFrom"), QStringLiteral("2005"));
    }
};

QTEST_MAIN(YearMonthTest)
#include "tst_yearmonth.moc"
