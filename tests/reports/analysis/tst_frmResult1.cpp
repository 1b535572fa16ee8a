// The category summary screen over the week's sales: the range chosen on the calendar,
// the show, the class and column sorts, the subtotal view, the print, a new search, and
// the refusals.
#include "common/widgets.h"
#include "reports/analysis/contracts.h"
#include "reports/analysis/frmResult1.h"
#include "reports/analysis/reportbench.h"
#include "reports/analysis/salesfixture.h"

#include <QCheckBox>
#include <QPointer>

namespace {
QString text(QWidget* s, const QString& name, int index = -1) {
    return controlText(s, name, index);
}

}  // namespace

class TestFrmResult1 : public QObject {
    Q_OBJECT
    std::unique_ptr<ReportBench> bench;
    ScriptedMessages* msgs = nullptr;
    RecordingPrinter* printer = nullptr;
    QPointer<frmResult1> screen;

    void open(int mode) {
        giResultMode = quint8(mode);
        screen = new frmResult1;
        screen->showModeless();
        verifyContract(screen, frmResult1Contract::controls);
    }

private slots:
    void init() {
        bench = std::make_unique<ReportBench>(kWeek.from);
        msgs = &bench->msgs;
        printer = &bench->printer;
        giPrintTaxK = 1;
        salesFixture();
    }
    void cleanup() {
        delete screen;
        bench.reset();
    }

    void showsSortsNarrowsAndPrintsTheServices() {
        open(1);
        QCOMPARE(screen->windowTitle(), QString("分類１別売上集計"));
        QCOMPARE(text(screen, "lblDayTo"), QString("30"));
        bench->daysOn = 6;
        click(screen, "lblDayTo");
        QCOMPARE(text(screen, "lblMonthTo") + "/" + text(screen, "lblDayTo"), QString("12/6"));
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(msgs->texts(), QStringList());
        QCOMPARE(categoryGrid(screen, 7),
                 (QStringList{
                     "カット|カット|1|4,000|-600|38.2%", "-|小　　　　　計|1|4,000|-600|38.2%",
                     "カラー|カラー|1|6,000|0|67.4%", "-|小　　　　　計|1|6,000|0|67.4%",
                     "分類１割引|値引|1||-500|-5.6%", "-|小　　　　　計|1||-500|-5.6%", "|||||"}));
        QVERIFY(ctl(screen, "lblGyou", 2)->isVisibleTo(screen));
        QVERIFY(!ctl(screen, "lblGyou", 1)->isVisibleTo(screen));
        QCOMPARE(QStringList(
                     {text(screen, "lblKei1"), text(screen, "lblkei2"), text(screen, "lblKei3")}),
                 QStringList({"8,900", "57.1%", "3名"}));
        // The dates no longer answer; the middle classes descending, subtotals first.
        bench->daysOn = 0;
        click(screen, "lblDayFrom");
        QCOMPARE(text(screen, "lblDayFrom"), QString("30"));
        click(screen, "cmdDai");
        click(screen, "cmdSyou");
        QCOMPARE(categoryGrid(screen, 2),
                 (QStringList{"分類１割引|小　　　　　計|1||-500|-5.6%", "-|値引|1||-500|-5.6%"}));
        // Subtotals only, ranked by the amount.
        click(screen, "ChkKeishiki");
        click(screen, "cmdKingaku");
        QCOMPARE(categoryGrid(screen, 4),
                 (QStringList{"カラー|小　　　　　計|1|6,000|0|67.4%",
                              "カット|小　　　　　計|1|4,000|-600|38.2%",
                              "分類１割引|小　　　　　計|1||-500|-5.6%", "|||||"}));

        // One page, the screen at its own size on A4 landscape, the keys not on it.
        QTest::keyClick(screen, Qt::Key_F4);
        const PrintDocument& doc = printer->last();
        QCOMPARE(doc.pages.size(), 1);
        QCOMPARE(doc.pageSize, QSizeF(297, 210));
        const auto shots = itemsOf<PrintPicture>(doc.pages[0]);
        QCOMPARE(shots.size(), 1);
        QCOMPARE(qRound(shots[0].rect.width() * 10), 2686);
        QCOMPARE(qRound(shots[0].rect.height() * 10), 1886);
        QCOMPARE(doc.title, QString("分類１別売上集計表"));
        // The sheet drawn as the widgets paint, not as the screen's pixels: the printer
        // draws its title, rows and totals as text at its own resolution.
        const QStringList sheet = textsOf(drawnTexts(doc.pages[0]));
        for (const char* shown : {"分類１別売上集計表", "カラー", "6,000", "8,900", "57.1%", "3名"})
            QVERIFY2(sheet.contains(QString::fromUtf8(shown)), qPrintable(sheet.join('|')));
        QVERIFY(ctl(screen, "cmdF1")->isVisibleTo(screen));
        QVERIFY(!ctl(screen, "lblTitle")->isVisibleTo(screen));
        QCOMPARE(categoryGridRow(screen, 1), QString("カラー|小　　　　　計|1|6,000|0|67.4%"));

        // A new search: the grid and totals empty, the subtotal view off, the dates answer.
        QTest::keyClick(screen, Qt::Key_F2);
        QCOMPARE(categoryGridRow(screen, 1), QString("|||||"));
        QCOMPARE(text(screen, "lblKei1"), QString());
        QVERIFY(!ctl<QCheckBox>(screen, "ChkKeishiki")->isChecked());
        QVERIFY(!ctl(screen, "ChkKeishiki")->isEnabled());
        QCOMPARE(text(screen, "cmdF1"), QString("表　　示"));
        bench->daysOn = 1;
        click(screen, "lblDayFrom");
        QCOMPARE(text(screen, "lblMonthFrom") + "/" + text(screen, "lblDayFrom"), QString("12/1"));
        QTest::keyClick(screen, Qt::Key_Escape);
        QVERIFY(screen->isUnloaded());
    }

    void theProductsWithTax() {
        giPrintTaxK = 0;
        open(2);
        QCOMPARE(text(screen, "cmdSuu"), QString("数 量"));
        bench->daysOn = 6;
        click(screen, "lblYearTo");
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(categoryGridRow(screen, 1), QString("ヘアケア|シャンプー|3|6,600|-220|101.8%"));
        QCOMPARE(QStringList(
                     {text(screen, "lblKei1"), text(screen, "lblkei2"), text(screen, "lblKei3")}),
                 QStringList({"6,270", "36.5%", "4個"}));
    }

    void refusals() {
        open(1);
        // The start after the end, then a range without sales.
        bench->daysOn = 3;
        click(screen, "lblDayFrom");
        QTest::keyClick(screen, Qt::Key_F1);
        bench->daysOn = 5;
        click(screen, "lblDayTo");
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(msgs->texts(), (QStringList{"日付設定エラーです", "データは存在しませんでした"}));
        QCOMPARE(text(screen, "cmdF1"), QString("表　　示"));
        // Nothing to print yet; without a printer, F4 says so in either state.
        QTest::keyClick(screen, Qt::Key_F4);
        QVERIFY(printer->jobs.isEmpty());
        bench->noPrinter();
        QTest::keyClick(screen, Qt::Key_F4);
        QCOMPARE(msgs->texts().last(), QString("プリンタが存在しません。"));
        // The close box never closes it.
        pressCloseBox(screen);
        QVERIFY(!screen->isUnloaded());
    }
};

QTEST_MAIN(TestFrmResult1)
#include "tst_frmResult1.moc"
