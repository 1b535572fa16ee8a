// The staff analysis screen over a month of two stylists' sales: the range on the
// calendar, the stylist from the chooser, the options, the show with its figures and
// visits, the sorts and the subtotal view, the chart, the print page by page, a new
// search, and the refusals.
#include "common/basTidewell.h"
#include "common/screenfit.h"
#include "common/widgets.h"
#include "platform/printing.h"
#include "reports/analysis/contracts.h"
#include "reports/analysis/frmResult5.h"
#include "reports/analysis/reportbench.h"
#include "reports/analysis/stafffixture.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QCheckBox>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>

#include <cmath>

void registerPickerScreens();

namespace {
QString text(QWidget* s, const QString& name, int index = -1) {
    return controlText(s, name, index);
}
// The summary block row by row (services, products, total), then the visits.
QString figures(QWidget* s) {
    QStringList out;
    for (const QString r : {"FG", "FS", "Sum"}) {
        const QString net = r == "FG"   ? "lblGSasihiki"
                            : r == "FS" ? "lblSSasihiki"
                                        : "lblSumSasihiki";
        out << QStringList{text(s, "lbl" + r + "Uriage"),
                           text(s, "lbl" + r + "Nebiki"),
                           text(s, net),
                           text(s, "lbl" + r + "Hiritu"),
                           text(s, "lbl" + r + "Kyaku"),
                           text(s, "lbl" + r + "Point")}
                   .join(' ');
    }
    out << text(s, "lblFNew") + " " + text(s, "lblFOld") + " " + text(s, "lblFKei");
    return out.join(" | ");
}
const QString kBlankGrid = "|||||";
const QString kSubtotal = "小　　　　　計";
}  // namespace

class TestFrmResult5 : public QObject {
    Q_OBJECT
    std::unique_ptr<ReportBench> bench;
    QPointer<frmResult5> screen;
    int staffRow = 1;  // the chooser's row the person clicks
    QString chartSeries;

    void open() {
        giResultMode = 3;
        screen = new frmResult5;
        screen->showModeless();
        verifyContract(screen, frmResult5Contract::controls);
    }
    // The month: the To date 30 days on from today, the first.
    void toTheMonthEnd() {
        bench->daysOn = 30;
        click(screen, "lblDayTo");
        bench->daysOn = 0;
    }

private slots:
    void initTestCase() { registerPickerScreens(); }
    void init() {
        bench = std::make_unique<ReportBench>(kMonth.from);
        giPrintTaxK = 1;
        staffFixture();
        staffRow = 1;
        chartSeries.clear();
        bench->onDialog = [this](Screen* s) {
            if (s->objectName() == "frmTantouSelect") {
                QTest::mouseClick(ctl(s, "lblTantou", staffRow), Qt::LeftButton);
                QTest::keyClick(s, Qt::Key_F1);
                return;
            }
            QCOMPARE(s->objectName(), QString("frmChart"));
            QCOMPARE(text(s, "lblTitle"), QString("担当者別売上分析表"));
            QCOMPARE(text(s, "lblSyukei"), QString("田中  一郎"));
            QStringList series;
            for (QAbstractSeries* a : s->findChild<QChartView*>("chtChart")->chart()->series())
                for (QBarSet* set : static_cast<QBarSeries*>(a)->barSets())
                    series << set->label() + ":" + QString::number(set->count());
            chartSeries = series.join(' ');
            QTest::keyClick(s, Qt::Key_Escape);
        };
    }
    void cleanup() {
        delete screen;
        bench.reset();
    }

    // Drawn smaller on a small desktop: the grid's frame and rules painted where its cells
    // are drawn, between them as at full size.
    void theRulesDrawnSmallerWithTheGrid() {
        const DrawnAt drawnAt(0.87);
        open();
        const QImage shot = screen->grab().toImage();
        const auto at = [](int v) { return int(std::lround(v * 0.87)); };
        const auto dark = [&](int x, int y) { return qGray(shot.pixel(at(x), at(y))) < 128; };
        // The column rules across row 5, the frame's left and bottom, a row's rule.
        for (const int x : {72, 224, 624, 684, 792, 900})
            QVERIFY2(dark(x, 212), qPrintable(QString::number(x)));
        QVERIFY(dark(400, 584));
        QVERIFY(dark(400, 176));
        QVERIFY(!dark(400, 178));
        // The summary's rules.
        QVERIFY(dark(300, 641));
        QVERIFY(dark(288, 650));
    }

    // Drawn smaller, each of the grid's 21 rules shows across every column: no cell rounded
    // a pixel onto it hides it, and no item row runs into the row under it.
    void everyRuleOfTheGridShowsDrawnSmaller_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("0.87") << 0.87;
        QTest::newRow("0.91") << 0.91;
    }
    void everyRuleOfTheGridShowsDrawnSmaller() {
        QFETCH(double, scale);
        const DrawnAt drawnAt(scale);
        open();
        // A month with its subtotal rows banded.
        toTheMonthEnd();
        click(screen, "lblTantou");
        QTest::keyClick(screen, Qt::Key_F1);
        QVERIFY(ctl(screen, "lblGyou", 2)->isVisibleTo(screen));
        const QImage shot = screen->grab().toImage();
        const auto at = [scale](int v) { return int(std::lround(v * scale)); };
        QStringList hidden;
        for (int k = 0; k <= 20; ++k) {
            const int y = 104 + 24 * k;
            for (const int x : {424, 654, 738, 846, 930})
                if (qGray(shot.pixel(at(x), at(y))) >= 128)
                    hidden << QStringLiteral("%1 at %2").arg(y).arg(x);
        }
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(", ")));
    }

    void aStylistsMonthShownSortedChartedAndSearchedAgain() {
        open();
        QCOMPARE(screen->windowTitle(), QString("担当者別売上分析表"));
        QCOMPARE(text(screen, "lblMonthFrom") + "/" + text(screen, "lblDayFrom") + "-" +
                     text(screen, "lblMonthTo") + "/" + text(screen, "lblDayTo"),
                 QString("12/1-12/1"));
        QCOMPARE(text(screen, "lblTantouID"), QString("0"));
        // Nothing to search again or chart yet; no stylist chosen.
        QTest::keyClick(screen, Qt::Key_F2);
        QTest::keyClick(screen, Qt::Key_F3);
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(bench->msgs.texts(), QStringList{"担当者を選択してください"});

        toTheMonthEnd();
        click(screen, "lblTantou");
        QCOMPARE(text(screen, "lblTantou") + "/" + text(screen, "lblTantouID"),
                 QString("田中  一郎/1"));
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(bench->msgs.texts().size(), 1);
        QCOMPARE(figures(screen), QString("15,000 -1,200 13,800 77.5% 6名 40 | "
                                          "4,000 0 4,000 70.2% 1名 3 | "
                                          "19,000 -1,200 17,800 75.7% 7名 43 | 1名 2名 3名"));
        QCOMPARE(
            categoryGrid(screen, 9),
            (QStringList{
                "カット|カット|2|8,000|-400|42.7%", "-|" + kSubtotal + "|2|8,000|-400|42.7%",
                "カラー|カラー|1|6,000|0|33.7%", "-|" + kSubtotal + "|1|6,000|0|33.7%",
                "ヘアケア|シャンプー|1|4,000|0|22.5%", "-|" + kSubtotal + "|1|4,000|0|22.5%",
                "値引|会員割引|1||-300|-1.7%", "-|" + kSubtotal + "|1||-300|-1.7%", kBlankGrid}));
        QVERIFY(ctl(screen, "lblGyou", 2)->isVisibleTo(screen));
        QVERIFY(!ctl(screen, "lblGyou", 1)->isVisibleTo(screen));
        QCOMPARE(text(screen, "cmdF1"), QString());

        // The range, the stylist and the options no longer answer.
        click(screen, "lblSimeiKbnDsp", 1);
        staffRow = 2;
        click(screen, "lblTantou");
        bench->daysOn = 3;
        click(screen, "lblDayFrom");
        QCOMPARE(text(screen, "lblDayFrom") + "/" + text(screen, "lblTantouID"), QString("1/1"));

        // Subtotals before their items, then the classes descending.
        click(screen, "cmdSyou");
        click(screen, "cmdDai");
        QCOMPARE(categoryGrid(screen, 2),
                 (QStringList{"値引|" + kSubtotal + "|1||-300|-1.7%", "-|会員割引|1||-300|-1.7%"}));
        // The subtotals alone, ranked by the amount.
        click(screen, "ChkKeishiki");
        click(screen, "cmdKingaku");
        QCOMPARE(categoryGrid(screen, 5),
                 (QStringList{"カット|" + kSubtotal + "|2|8,000|-400|42.7%",
                              "カラー|" + kSubtotal + "|1|6,000|0|33.7%",
                              "ヘアケア|" + kSubtotal + "|1|4,000|0|22.5%",
                              "値引|" + kSubtotal + "|1||-300|-1.7%", kBlankGrid}));

        QTest::keyClick(screen, Qt::Key_F3);
        QCOMPARE(chartSeries, QString("売上合計:3 値引:3 差引合計:3"));

        // A new search keeps the range, the stylist and the options and blanks the rest.
        QTest::keyClick(screen, Qt::Key_F2);
        QCOMPARE(categoryGridRow(screen, 1), kBlankGrid);
        QCOMPARE(figures(screen).remove(' ').remove('|'), QString());
        QVERIFY(!ctl<QCheckBox>(screen, "ChkKeishiki")->isChecked());
        QVERIFY(!ctl(screen, "ChkKeishiki")->isEnabled());
        QCOMPARE(text(screen, "cmdF1") + "/" + text(screen, "cmdF2"), QString("表　　示/"));
        // Designated visits only, shares of the whole shop (23,500): the summary's shares
        // stay those of the shop's totals.
        click(screen, "lblSimeiKbnDsp", 1);
        click(screen, "lblRituKbnDsp", 1);
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(figures(screen), QString("9,000 -400 8,600 48.3% 3名 20 | "
                                          "4,000 0 4,000 70.2% 1名 3 | "
                                          "13,000 -400 12,600 53.6% 4名 23 | 1名 2名 3名"));
        QCOMPARE(categoryGridRow(screen, 1), QString("カット|カット|2|8,000|-400|32.3%"));
        QTest::keyClick(screen, Qt::Key_Escape);
        QVERIFY(screen->isUnloaded());
    }

    // 21 rows: two pages, the figures covered on the first; written as one PDF.
    void printedPageByPage() {
        for (int sid = 2; sid <= 14; ++sid) {
            addItem({.did = 1, .tid = 1, .sid = sid, .name = "カット" + QString::number(sid)});
            addSaleLine({.id = 12, .did = 1, .sid = sid, .price = 100, .staff = 1});
        }
        open();
        toTheMonthEnd();
        click(screen, "lblTantou");
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(bench->msgs.texts(), QStringList());
        QTest::keyClick(screen, Qt::Key_F4);
        const PrintDocument& doc = bench->printer.last();
        QCOMPARE(doc.title, QString("担当者別売上分析表"));
        QCOMPARE(doc.pageSize, QSizeF(297, 210));
        QCOMPARE(doc.pages.size(), 2);
        // The first grid row of each page, and whether the figures show: a dark pixel in
        // the total's amount cell.
        const QRect cell = ctl(screen, "lblSumUriage")->geometry();
        QStringList pages;
        for (const PrintPage& page : doc.pages) {
            const QImage shot = screenShotImage(page);
            const double scale = double(shot.width()) / screen->width();
            bool inked = false;
            for (int y = cell.top(); y < cell.bottom() && !inked; ++y)
                for (int x = cell.left(); x < cell.right() && !inked; ++x)
                    inked = qGray(shot.pixel(int(x * scale), int(y * scale))) < 128;
            pages << (inked ? "figures" : "covered");
        }
        QCOMPARE(pages, (QStringList{"covered", "figures"}));
        // The screen as it was: the keys back, the first rows, no title.
        QVERIFY(ctl(screen, "cmdF4")->isVisibleTo(screen));
        QVERIFY(!ctl(screen, "lblTitle")->isVisibleTo(screen));
        QVERIFY(!ctl(screen, "txtKakushi")->isVisibleTo(screen));
        QCOMPARE(categoryGridRow(screen, 1), QString("カット|カット|2|8,000|-400|39.8%"));
        // Scrolled by the bar's arrow: the class goes on, named again on the first row.
        QScrollBar* bar = ctl<QScrollBar>(screen, "VScroll1");
        for (int k = 0; k < 4; ++k)
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4));
        QCOMPARE(categoryGrid(screen, 2),
                 (QStringList{"カット|カット5|1|100|0|0.5%", "-|カット6|1|100|0|0.5%"}));
        // The subtotals alone print on one page.
        click(screen, "ChkKeishiki");
        QTest::keyClick(screen, Qt::Key_F4);
        QCOMPARE(bench->printer.last().pages.size(), 1);

        const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
        QVERIFY2(!pdfinfo.isEmpty(), "pdfinfo (poppler-utils) is missing: run scripts/setup");
        const QString pdf = bench->folder->file("staff.pdf");
        const PrintResult written = printToPdf(bench->printer.jobs[0].document, pdf);
        QVERIFY2(written.ok(), qPrintable(written.reason));
        QProcess info;
        info.start(pdfinfo, {pdf});
        QVERIFY(info.waitForFinished());
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(out.contains(QRegularExpression("Pages:\\s+2\\n")), qPrintable(out));
        QVERIFY2(out.contains(QRegularExpression("Page size:\\s+84[12](\\.\\d+)? x 595")),
                 qPrintable(out));
    }

    void refusals() {
        open();
        click(screen, "lblTantou");
        // The start after the end; then a stylist without a line in the range.
        bench->daysOn = 3;
        click(screen, "lblDayFrom");
        QTest::keyClick(screen, Qt::Key_F1);
        toTheMonthEnd();
        staffRow = 3;
        click(screen, "lblTantou");
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(bench->msgs.texts(),
                 (QStringList{"日付設定エラーです", "データは存在しませんでした"}));
        // The summary stays, in zeros; the screen stays ready for another show.
        QCOMPARE(text(screen, "lblSumKyaku") + " " + text(screen, "lblSumHiritu"),
                 QString("0名 0.0%"));
        QCOMPARE(text(screen, "cmdF1"), QString("表　　示"));
        QCOMPARE(categoryGridRow(screen, 1), kBlankGrid);
        // Nothing to print yet; without a printer, F4 says so.
        QTest::keyClick(screen, Qt::Key_F4);
        QVERIFY(bench->printer.jobs.isEmpty());
        bench->noPrinter();
        QTest::keyClick(screen, Qt::Key_F4);
        QCOMPARE(bench->msgs.texts().last(), QString("プリンタが存在しません。"));
        pressCloseBox(screen);
        QVERIFY(!screen->isUnloaded());
    }
};

QTEST_MAIN(TestFrmResult5)
#include "tst_frmResult5.moc"
