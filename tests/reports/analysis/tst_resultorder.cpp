// The column buttons' toggling as sequences of presses, and the pages of a screen print.
#include "reports/analysis/resultorder.h"

#include <QTest>

// The two order tests replay a list of button presses on a new order object and compare the sort
// text built from its terms, so they cover both the state kept between presses and the wording.
// The page test splits a number of rows into printed pages and checks each page's top row, mark
// and label. No database is opened: the column names are only text here, so a misspelt one would
// not be noticed.
class TestResultOrder : public QObject {
    Q_OBJECT

private slots:
    // Presses: "Dai", "Syou", a column name, or "sub:" and a column with subtotals only.
    void categoryOrder_data() {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QString>("sort");
        // The order at rest. An item row has Result1_Kei 1 and its subtotal 2, so ascending puts
        // the subtotal below its items and descending puts it above them.
        const QString key = "Result1_Sort ASC,Result1_Kei ASC";
        QTest::newRow("after a show") << QStringList{} << key;
        QTest::newRow("classes descending")
            << QStringList{"Dai"} << "Result1_Sort DESC,Result1_Kei ASC";
        QTest::newRow("classes back") << QStringList{"Dai", "Dai"} << key;
        QTest::newRow("subtotals first")
            << QStringList{"Syou"} << "Result1_Sort ASC,Result1_Kei DESC";
        QTest::newRow("a column descending first")
            << QStringList{"Result1_Kingaku"} << key + ",Result1_Kingaku DESC";
        QTest::newRow("then ascending")
            << QStringList{"Result1_Kingaku", "Result1_Kingaku"} << key + ",Result1_Kingaku ASC";
        QTest::newRow("a third press descending again")
            << QStringList{"Result1_Kingaku", "Result1_Kingaku", "Result1_Kingaku"}
            << key + ",Result1_Kingaku DESC";
        // Only the column pressed last stays in the order, and its direction is not handed on:
        // Result1_Nebiki starts at DESC and Result1_Kingaku is gone.
        QTest::newRow("another column starts descending")
            << QStringList{"Result1_Kingaku", "Result1_Nebiki"} << key + ",Result1_Nebiki DESC";
        QTest::newRow("the column keeps the class order")
            << QStringList{"Dai", "Syou", "Result1_Suu"}
            << "Result1_Sort DESC,Result1_Kei DESC,Result1_Suu DESC";
        QTest::newRow("the class order drops the column")
            << QStringList{"Result1_Suu", "Dai"} << "Result1_Sort DESC,Result1_Kei ASC";
        // Both class keys must go here. With Result1_Sort still in front, the share could only
        // order rows within one class and never rank the classes against each other.
        QTest::newRow("subtotals ranked by the column alone")
            << QStringList{"Dai", "sub:Result1_Hiritu"} << "Result1_Hiritu DESC";
        QTest::newRow("subtotals, again ascending")
            << QStringList{"sub:Result1_Hiritu", "sub:Result1_Hiritu"} << "Result1_Hiritu ASC";
        // The class order started again from its rest: 大項目 then descends.
        QTest::newRow("subtotals, then the classes")
            << QStringList{"Dai", "sub:Result1_Suu", "Dai"} << "Result1_Sort DESC,Result1_Kei ASC";
    }
    void categoryOrder() {
        QFETCH(QStringList, presses);
        QFETCH(QString, sort);
        CategoryOrder o;
        for (const QString& p : presses) {
            // The "sub:" test has to come before the last branch, which would take the whole text
            // as a column name. mid(4) cuts the prefix, so "sub:Result1_Hiritu" is passed on as
            // Result1_Hiritu with the subtotals flag set.
            if (p == "Dai")
                o.toggleClasses();
            else if (p == "Syou")
                o.toggleSubtotals();
            else if (p.startsWith("sub:"))
                o.toggleColumn(p.mid(4), true);
            else
                o.toggleColumn(p, false);
        }
        QCOMPARE(sortText(o.terms()), sort);
    }

    // Presses: a column, "!" before the columns that sort descending first.
    void periodOrder_data() {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QString>("sort");
        // Result2_Kei leads in every expected text here, because the total row has the higher
        // value and must stay at the bottom whichever column is sorted.
        QTest::newRow("after a show") << QStringList{} << "Result2_Kei ASC,Result2_Sort ASC";
        // The rows already stand in the heading's first order.
        QTest::newRow("the heading first descends")
            << QStringList{"Result2_Sort"} << "Result2_Kei ASC,Result2_Sort DESC";
        QTest::newRow("an amount ascends first")
            << QStringList{"Result2_GKin"} << "Result2_Kei ASC,Result2_GKin ASC";
        QTest::newRow("and then descends")
            << QStringList{"Result2_GKin", "Result2_GKin"} << "Result2_Kei ASC,Result2_GKin DESC";
        QTest::newRow("the share descends first")
            << QStringList{"!Result2_Hiritu"} << "Result2_Kei ASC,Result2_Hiritu DESC";
        QTest::newRow("visits, twice") << QStringList{"!Result2_Kyakusuu", "!Result2_Kyakusuu"}
                                       << "Result2_Kei ASC,Result2_Kyakusuu ASC";
        // Result2_Kin goes ASC, then DESC; Result2_Shinkisuu replaces it; the last press gives ASC
        // again, not a continuation from DESC.
        QTest::newRow("back to a column starts again")
            << QStringList{"Result2_Kin", "Result2_Kin", "!Result2_Shinkisuu", "Result2_Kin"}
            << "Result2_Kei ASC,Result2_Kin ASC";
    }
    void periodOrder() {
        QFETCH(QStringList, presses);
        QFETCH(QString, sort);
        PeriodOrder o;
        // Puts the object in the state after a show, which the row without presses checks as it
        // stands.
        o.reset();
        // The "!" is stripped from the name and passed as the flag for descending first. The flag
        // matters only on a column's first press; a second press turns the direction round.
        for (const QString& p : presses)
            o.toggle(p.startsWith('!') ? p.mid(1) : p, p.startsWith('!'));
        QCOMPARE(sortText(o.terms()), sort);
    }

    void screenPages_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QString>("pages");  // top row and covered, per page
        // No rows still give one page, so an empty screen can be printed.
        QTest::newRow("none") << 0 << 23 << "1";
        QTest::newRow("one page full") << 23 << 23 << "1";
        QTest::newRow("one more") << 24 << 23 << "1* 24";
        QTest::newRow("a page of 24") << 24 << 24 << "1";
        // 49 rows at 24 a page start at rows 1, 25 and 49, counted from 1. The star marks the
        // pages whose totals are covered: all but the last.
        QTest::newRow("three pages") << 49 << 24 << "1* 25* 49";
        QTest::newRow("45 rows of 20") << 45 << 20 << "1* 21* 41";
    }
    void screenPages() {
        QFETCH(int, rows);
        QFETCH(int, perPage);
        QFETCH(QString, pages);
        QStringList got;
        int n = 0;
        // The leading :: is needed because this slot has the same name and would hide the free
        // function.
        for (const ScreenPage& p : ::screenPages(rows, perPage)) {
            got << QString::number(p.topRow) + (p.coverTotals ? "*" : "");
            QCOMPARE(p.label, QString::number(++n) + "ページ");
        }
        // Comparing the joined text also catches a missing or surplus page, which the loop alone
        // would let pass.
        QCOMPARE(got.join(' '), pages);
    }
};

// No application object is created, so a test added here cannot rely on an event loop or on
// widgets.
QTEST_APPLESS_MAIN(TestResultOrder)
#include "tst_resultorder.moc"
