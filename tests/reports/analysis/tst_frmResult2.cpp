// The period and staff summary screen over the week's sales: each report mode's show, the
// options of the staff summary, the sorts with the total row last, the chart, the print,
// the weekday question and a new search.
#include "common/messages.h"
#include "common/screenfit.h"
#include "common/widgets.h"
#include "reports/analysis/contracts.h"
#include "reports/analysis/frmChart.h"
#include "reports/analysis/frmResult1.h"
#include "reports/analysis/frmResult2.h"
#include "reports/analysis/reportbench.h"
#include "reports/analysis/salesfixture.h"
#include "support/heldwork.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QFontInfo>
#include <QLegend>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QValueAxis>
#include <QPointer>

namespace {
QString text(QWidget* s, const QString& name, int index = -1) {
    return controlText(s, name, index);
}
// Grid row i: heading, 分類１ 計, 合計 計, 比率, 客数.
QString gridRow(QWidget* s, int i) {
    return QStringList{text(s, "lblHed", i), text(s, "lblGKei", i), text(s, "lblKei", i),
                       text(s, "lblHiritu", i), text(s, "lblKyakusuu", i)}
        .join('|');
}
QStringList grid(QWidget* s, int rows) {
    QStringList out;
    for (int i = 1; i <= rows; ++i) out << gridRow(s, i);
    return out;
}
// The resizes and moves a window is sent while it is watched.
class WindowChanges : public QObject {
public:
    explicit WindowChanges(QWidget* window) : m_window(window) { window->installEventFilter(this); }
    QStringList seen;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == m_window && e->type() == QEvent::Resize)
            seen << QStringLiteral("resized to %1x%2")
                        .arg(static_cast<QResizeEvent*>(e)->size().width())
                        .arg(static_cast<QResizeEvent*>(e)->size().height());
        if (o == m_window && e->type() == QEvent::Move)
            seen << QStringLiteral("moved to %1,%2")
                        .arg(static_cast<QMoveEvent*>(e)->pos().x())
                        .arg(static_cast<QMoveEvent*>(e)->pos().y());
        return false;
    }

private:
    QWidget* m_window;
};
}  // namespace

class TestFrmResult2 : public QObject {
    Q_OBJECT
    std::unique_ptr<ReportBench> bench;
    ScriptedMessages* msgs = nullptr;
    RecordingPrinter* printer = nullptr;
    QPointer<frmResult2> screen;
    QPointer<Screen> other;  // another report of the same sales
    ChartModel charted;
    QString chartSeries;

    void open(int mode) {
        giResultMode = quint8(mode);
        screen = new frmResult2;
        screen->showModeless();
        verifyContract(screen, frmResult2Contract::controls);
    }
    void toTheWeekEnd() {
        bench->daysOn = 6;
        click(screen, "lblDayTo");
    }

private slots:
    void init() {
        bench = std::make_unique<ReportBench>(kWeek.from);
        msgs = &bench->msgs;
        printer = &bench->printer;
        salesFixture();
        chartSeries.clear();
        bench->onDialog = [this](Screen* s) {
            QCOMPARE(s->objectName(), QString("frmChart"));
            QCOMPARE(s->windowTitle(), QString("グラフ表示"));
            auto* view = s->findChild<QChartView*>("chtChart");
            QStringList series;
            for (QAbstractSeries* a : view->chart()->series())
                for (QBarSet* set : static_cast<QBarSeries*>(a)->barSets())
                    series << set->label() + ":" + QString::number(set->count());
            chartSeries = series.join(' ');
            QTest::keyClick(s, Qt::Key_F1);  // printed
            QTest::keyClick(s, Qt::Key_Escape);
        };
    }
    void cleanup() {
        delete screen;
        delete other;
        bench.reset();
    }

    // Drawn smaller on a small desktop, the chart's own type (its theme's) is drawn as much
    // smaller as the screen's.
    void theChartsTypeDrawnSmaller() {
        QChart theme;
        auto* themed = new QValueAxis;
        theme.addAxis(themed, Qt::AlignLeft);
        const auto pixels = [](const QFont& f) { return QFontInfo(f).pixelSize(); };
        const QList<int> full{pixels(themed->labelsFont()), pixels(themed->labelsFont()),
                              pixels(theme.legend()->font())};
        const DrawnAt drawnAt(0.87);
        open(4);
        toTheWeekEnd();
        QTest::keyClick(screen, Qt::Key_F1);
        QList<int> drawn;
        bench->onDialog = [&](Screen* s) {
            QChart* chart = s->findChild<QChartView*>("chtChart")->chart();
            for (QAbstractAxis* axis : chart->axes()) drawn << pixels(axis->labelsFont());
            drawn << pixels(chart->legend()->font());
            QTest::keyClick(s, Qt::Key_Escape);
        };
        QTest::keyClick(screen, Qt::Key_F3);
        QCOMPARE(drawn.size(), 3);
        for (int k = 0; k < 3; ++k)
            QVERIFY2(drawn[k] <= full[k] * 0.87 && drawn[k] > full[k] * 0.87 - 2,
                     qPrintable(QStringLiteral("%1 of %2").arg(drawn[k]).arg(full[k])));
    }

    void byWeekdaySortedChartedAndPrinted() {
        open(4);
        QCOMPARE(screen->windowTitle(), QString("曜日別売上集計表"));
        QCOMPARE(text(screen, "cmdHed"), QString("曜日"));
        QVERIFY(!ctl(screen, "lblTanKbnDsp", 0)->isVisibleTo(screen));
        // One day is not a whole week: asked, and No stops.
        msgs->answer(vbNo);
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(msgs->texts(), QStringList{"曜日の選択範囲が不適切です。続けますか？"});
        QCOMPARE(gridRow(screen, 1), QString("||||"));
        toTheWeekEnd();
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(msgs->texts().size(), 1);
        QCOMPARE(
            grid(screen, 9),
            (QStringList{"月曜日|3,740|8,140|47.4%|1", "火曜日|7,150|7,150|41.7%|1", "水曜日||||",
                         "木曜日||||", "金曜日||||", "土曜日||||", "日曜日|0|1,870|10.9%|1",
                         "合　　　　　計|10,890|17,160|100.0%|3", "||||"}));
        QVERIFY(ctl(screen, "lblGyou", 8)->isVisibleTo(screen));
        // The visits descending first; the total row stays last.
        click(screen, "cmdKei");
        click(screen, "cmdKei");
        QCOMPARE(gridRow(screen, 1), QString("月曜日|3,740|8,140|47.4%|1"));
        QCOMPARE(gridRow(screen, 8), QString("合　　　　　計|10,890|17,160|100.0%|3"));
        click(screen, "cmdHed");
        click(screen, "cmdHed");
        QCOMPARE(gridRow(screen, 1), QString("日曜日|0|1,870|10.9%|1"));

        QTest::keyClick(screen, Qt::Key_F3);
        QCOMPARE(chartSeries, QString("分類１:8 分類２:8"));
        QCOMPARE(printer->jobs.size(), 1);
        // The chart's sheet drawn as its widgets paint: the printer draws its unit, scale and
        // legend as text at its own resolution.
        const QStringList chartSheet = textsOf(drawnTexts(printer->last().pages[0]));
        for (const char* shown : {"(単位千円)", "15.0", "分類１", "分類２"})
            QVERIFY2(chartSheet.contains(QString::fromUtf8(shown)),
                     qPrintable(chartSheet.join('|')));
        QTest::keyClick(screen, Qt::Key_F4);
        QCOMPARE(printer->jobs.size(), 2);
        QCOMPARE(printer->last().pages.size(), 1);
        QCOMPARE(printer->last().title, QString("曜日別売上集計表"));

        QTest::keyClick(screen, Qt::Key_F2);
        QCOMPARE(gridRow(screen, 8), QString("||||"));
        QCOMPARE(text(screen, "cmdF3"), QString());
        QTest::keyClick(screen, Qt::Key_F3);
        QCOMPARE(printer->jobs.size(), 2);
    }

    void byMenuStaffDesignatedOfAllSales() {
        open(5);
        QCOMPARE(text(screen, "cmdHed"), QString("担当者"));
        toTheWeekEnd();
        click(screen, "lblTanKbnDsp", 1);
        click(screen, "lblSimeiKbnDsp", 1);
        click(screen, "lblRituKbnDsp", 1);
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(msgs->texts(), QStringList{"客数はのべ人数です。"});
        QCOMPARE(grid(screen, 3), (QStringList{"田中 一郎|3,740|5,720|33.3%|2",
                                               "合　　　　　計|3,740|5,720|33.3%|2", "||||"}));
        // The options hold in the result state and after a new search.
        click(screen, "lblTanKbnDsp", 0);
        QTest::keyClick(screen, Qt::Key_F2);
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(msgs->texts().size(), 2);
        QCOMPARE(gridRow(screen, 1), QString("田中 一郎|3,740|5,720|33.3%|2"));
    }

    // 表示 that lasts, by day, by month and by hour: the progress window from half a second,
    // the busy pointer, 表示 greyed and the entry screen as it was until the figures are in.
    void aLongDisplayKeepsTheScreen_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("日別") << 1;
        QTest::newRow("月別") << 2;
        QTest::newRow("時間別") << 3;
    }
    void aLongDisplayKeepsTheScreen() {
        QFETCH(int, mode);
        open(mode);
        QCOMPARE(heldDisplay(screen), kHeldDisplay);
        QVERIFY(!text(screen, "lblHed", 1).isEmpty());
        QVERIFY(!ctl(screen, "cmdF1")->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
    }

    void byMonthOpensOnTheMonth() {
        open(2);
        QCOMPARE(text(screen, "lblMonthFrom") + "/" + text(screen, "lblDayFrom") + "-" +
                     text(screen, "lblMonthTo") + "/" + text(screen, "lblDayTo"),
                 QString("11/1-11/30"));
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(grid(screen, 2), (QStringList{"令和8年11月|3,740|8,140|100.0%|1",
                                               "合　　　　　計|3,740|8,140|100.0%|1"}));
    }

    // A print from a screen drawn smaller is set from the window as the desktop shows it: the
    // window is neither sized nor moved for it, not even for the moment of a sheet. The keys
    // print the report (F4) or its chart (F3, then 印刷 on the chart).
    void printingLeavesTheShownWindowAlone_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("曜日別") << int(Qt::Key_F4);
        QTest::newRow("曜日別のグラフ") << int(Qt::Key_F3);
    }
    void printingLeavesTheShownWindowAlone() {
        QFETCH(int, key);
        const DrawnAt drawnAt(0.87);
        open(4);
        toTheWeekEnd();
        QTest::keyClick(screen, Qt::Key_F1);
        const auto printedFrom = [this](QWidget* window, int printKey) {
            WindowChanges changes(window);
            const QRect before = window->geometry();
            QList<QRect> during;
            const ScreenShotWatcher was = setScreenShotWatcher([&](QWidget* sheet) {
                if (sheet == window) during << window->geometry();
            });
            const int jobs = printer->jobs.size();
            QTest::keyClick(window, Qt::Key(printKey));
            setScreenShotWatcher(was);
            QCOMPARE(printer->jobs.size(), jobs + 1);
            QVERIFY(!during.isEmpty());
            for (const QRect& r : during) QCOMPARE(r, before);
            QCOMPARE(window->geometry(), before);
            QCOMPARE(changes.seen, QStringList());
        };
        if (key == Qt::Key_F4) {
            printedFrom(screen, Qt::Key_F4);
            return;
        }
        bool charted = false;
        bench->onDialog = [&](Screen* chart) {
            charted = true;
            printedFrom(chart, Qt::Key_F1);
            QTest::keyClick(chart, Qt::Key_Escape);
        };
        QTest::keyClick(screen, Qt::Key_F3);
        QVERIFY(charted);
    }

    // Printed from a screen drawn smaller, a report's sheet is the one a full-size screen
    // prints: every text in its place and type. The keys print the report (F4) or its chart
    // (F3, then 印刷 on the chart).
    void printedAsFromAFullSizeScreen_data() {
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("key");
        QTest::newRow("曜日別") << "frmResult2" << 4 << int(Qt::Key_F4);
        QTest::newRow("曜日別のグラフ") << "frmResult2" << 4 << int(Qt::Key_F3);
        QTest::newRow("分類１別") << "frmResult1" << 1 << int(Qt::Key_F4);
    }
    void printedAsFromAFullSizeScreen() {
        QFETCH(QString, report);
        QFETCH(int, mode);
        QFETCH(int, key);
        const auto printed = [&](double scale) {
            delete screen;
            delete other;
            const DrawnAt drawnAt(scale);
            giResultMode = quint8(mode);
            Screen* s = nullptr;
            if (report == "frmResult1")
                s = other = new frmResult1;
            else
                s = screen = new frmResult2;
            s->showModeless();
            bench->daysOn = 6;
            click(s, "lblDayTo");
            QTest::keyClick(s, Qt::Key_F1);
            const int jobs = printer->jobs.size();
            QTest::keyClick(s, Qt::Key(key));
            return printer->jobs.size() > jobs ? drawnTexts(printer->last().pages[0])
                                               : QVector<DrawnText>{};
        };
        const QVector<DrawnText> full = printed(1.0);
        QVERIFY(full.size() > 10);
        const QVector<DrawnText> smaller = printed(0.87);
        QCOMPARE(textsOf(smaller), textsOf(full));
        for (int i = 0; i < full.size(); ++i) {
            const QPointF off = smaller[i].at - full[i].at;
            QVERIFY2(qAbs(off.x()) < 0.01 && qAbs(off.y()) < 0.01 &&
                         qAbs(smaller[i].width - full[i].width) < 0.01,
                     qPrintable(QStringLiteral("%1 at %2,%3 (%4 wide), at full size %5,%6 (%7)")
                                    .arg(full[i].text)
                                    .arg(smaller[i].at.x())
                                    .arg(smaller[i].at.y())
                                    .arg(smaller[i].width)
                                    .arg(full[i].at.x())
                                    .arg(full[i].at.y())
                                    .arg(full[i].width)));
        }
    }
};

QTEST_MAIN(TestFrmResult2)
#include "tst_frmResult2.moc"
