// The sales list screen over sales settled and settled again (see the fixture), driven by
// keys and clicks: the range picked on the calendar, both lists shown, the column orders,
// the subtotal view, scrolling, the printout page by page and a new search.
#include "common/basTidewell.h"
#include "common/globals.h"
#include "common/screenfit.h"
#include "common/services.h"
#include "common/widgets.h"
#include "platform/printers.h"
#include "reports/ledger/contracts.h"
#include "reports/ledger/frmResult4.h"
#include "reports/analysis/reportscreen.h"
#include "reports/ledger/saleslistfixture.h"
#include "support/heldwork.h"
#include "support/printrecord.h"
#include "support/testsupport.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

#include <cmath>

using namespace saleslist;

namespace {
QString text(QWidget* s, const QString& name, int index = -1) {
    return controlText(s, name, index);
}

// Grid row i as "date|time|member|name|staff|item|count|amount", the head as "-" when the
// row goes on with the sale above; "#" marks a subtotal band, "=" a present-state band.
QString gridRow(QWidget* s, int i) {
    QStringList f;
    if (ctl(s, "lblRaitenbi", i)->isVisibleTo(s))
        f << text(s, "lblRaitenbi", i) << text(s, "lblRaitenTime", i) << text(s, "lblNo", i)
          << text(s, "lblName", i);
    else
        f << "-";
    f << text(s, "lblTantou", i) << text(s, "lblKoumoku", i) << text(s, "lblKosuu", i)
      << text(s, "lblKingaku", i);
    QString row = f.join('|');
    if (ctl(s, "lblGyou", i)->isVisibleTo(s)) row += "#";
    if (ctl(s, "lblGyou2", i)->isVisibleTo(s)) row += "=";
    return row.replace(kReziSubtotal, "レジ小計");
}
QStringList grid(QWidget* s, int rows) {
    QStringList out;
    for (int i = 1; i <= rows; ++i) out << gridRow(s, i);
    return out;
}
const QString kBlank = "|||||||";

// Dark pixels of a printed screen in the totals area.
int totalsInk(const PrintDocument& doc, int page) {
    const QImage img = screenShotImage(doc.pages[page]);
    int n = 0;
    for (int y = 664; y < 712; ++y)
        for (int x = 44; x < 628; ++x) n += qGray(img.pixel(x, y)) < 128;
    return n;
}
}  // namespace

class TestFrmResult4 : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<RecordingPrinter> printer;
    std::function<QStringList()> names;
    std::function<QDateTime()> clock;
    QPointer<frmResult4> screen;
    int daysOn = 0;  // what the calendar does: arrow right that many days, then 決定

    // Opened from the menu's entry, the range 1 to 3 December picked on the calendar.
    void open(int mode) {
        giResultMode = quint8(mode);
        screen = new frmResult4;
        screen->showModeless();
        verifyContract(screen, frmResult4Contract::controls);
        daysOn = 2;
        click(screen, "lblDayTo");
        QCOMPARE(text(screen, "lblMonthTo") + "/" + text(screen, "lblDayTo"), QString("12/3"));
    }

private slots:
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        printer = std::make_unique<RecordingPrinter>();
        names = setPrinterNames([] { return QStringList{"Office"}; });
        clock = setClock([] { return QDateTime(kDays.from, QTime(10, 0)); });
        giTenpoCD = 1;
        giPrintTaxK = 1;
        gbTimeAmPm = false;
        salesListFixture();
        setModalHandler([this](Screen* s) {
            QVERIFY(s->objectName() == "frmCalendar");
            auto* cal = s->findChild<QCalendarWidget*>("MonthView1");
            auto* days = cal->findChild<QAbstractItemView*>();
            for (int d = 0; d < daysOn; ++d) QTest::keyClick(days, Qt::Key_Right);
            QTest::keyClick(s, Qt::Key_F1);
        });
    }
    void cleanup() {
        delete screen;
        setModalHandler(nullptr);
        setClock(clock);
        setPrinterNames(names);
        gbTimeAmPm = false;
        printer.reset();
        msgs.reset();
        folder.reset();
    }

    // Drawn smaller on a small desktop: the list's rules where its cells are drawn, and the
    // print as at full size, its sheet as large and the range moved as far.
    void drawnSmallerRulesAndPrint() {
        const DrawnAt drawnAt(0.87);
        open(1);
        QTest::keyClick(screen, Qt::Key_F1);
        const auto at = [](int v) { return int(std::lround(v * 0.87)); };
        const auto dark = [&](const QImage& shot, int x, int y) {
            return qGray(shot.pixel(at(x), at(y))) < 128;
        };
        const QImage grid = ctl(screen, "Shape2")->grab().toImage();
        for (const int x : {96, 168, 240, 352, 424, 792, 864})
            QVERIFY2(dark(grid, x, 12), qPrintable(QString::number(x)));
        QVERIFY(dark(grid, 400, 24));
        QVERIFY(!dark(grid, 400, 26));
        const QImage totals = ctl(screen, "lblSum1")->parentWidget()->grab().toImage();
        for (const int x : {112, 224, 336, 448}) QVERIFY(dark(totals, x, 12));

        QRect band;
        const ScreenShotWatcher was =
            setScreenShotWatcher([&](QWidget* s) { band = ctl(s, "lblYearCall")->geometry(); });
        QTest::keyClick(screen, Qt::Key_F4);
        setScreenShotWatcher(was);
        const auto shot = itemsOf<PrintPicture>(printer->last().pages[0]).value(0);
        QCOMPARE(qRound(shot.rect.width() * 10), 2686);
        QCOMPARE(qRound(shot.rect.height() * 10), 1886);
        // 227 to the right: as far as the range's end stays 8 inside the screen; the sheet
        // taken at full size.
        QCOMPARE(band, QRect(360 + 227, 8, 420, 56));
        QCOMPARE(ctl(screen, "lblYearCall")->geometry(), scaledRect(QRect(360, 8, 420, 56), 0.87));
    }

    // 表示 of either list that lasts: the progress window from half a second, the busy pointer,
    // 表示 greyed and the entry screen as it was until the list is read.
    void aLongDisplayKeepsTheScreen_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("売上一覧表") << 1;
        QTest::newRow("売上訂正一覧表") << 2;
    }
    void aLongDisplayKeepsTheScreen() {
        QFETCH(int, mode);
        open(mode);
        QCOMPARE(heldDisplay(screen), kHeldDisplay);
        QCOMPARE(text(screen, "cmdF2"), QString("新規検索"));
        QVERIFY(!ctl(screen, "cmdF1")->isEnabled());
    }

    // Drawn smaller, each of the list's 24 rules shows across the list: no cell rounded a
    // pixel onto it hides it.
    void everyRuleOfTheListShowsDrawnSmaller_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("0.87") << 0.87;
        QTest::newRow("0.91") << 0.91;
    }
    void everyRuleOfTheListShowsDrawnSmaller() {
        QFETCH(double, scale);
        const DrawnAt drawnAt(scale);
        open(1);
        QTest::keyClick(screen, Qt::Key_F1);
        QWidget* grid = ctl(screen, "Shape2");
        const QImage shot = grid->grab().toImage();
        const auto at = [scale](int v) { return int(std::lround(v * scale)); };
        QStringList hidden;
        // The frame's top and bottom and the rules between the rows.
        for (int k = 0; k <= 23; ++k) {
            const int y = k == 23 ? grid->height() - 1 : at(24 * k);
            for (const int x : {400, 600, 828})
                if (qGray(shot.pixel(at(x), y)) >= 128)
                    hidden << QStringLiteral("row %1 at %2").arg(k).arg(x);
        }
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(", ")));
    }

    void theSalesList() {
        open(1);
        QCOMPARE(screen->windowTitle(), QString("売上一覧表"));
        QVERIFY(!ctl(screen, "txtKakushi")->isVisibleTo(screen));
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(msgs->texts(), QStringList());
        // Every line, the walk-in's and the register's discount too, so each sale adds up.
        QCOMPARE(grid(screen, 8),
                 (QStringList{"2026/12/1|10:00|1|山田 花子|田中|カット|1|4,000",
                              "-|鈴木|シャンプー|2|4,000", "-|鈴木||1|-500",
                              "-|鈴木|レジ小計||7,500#", "2026/12/2|15:30|0||田中|カット|1|4,000",
                              "-|||1|1,000", "-|田中|レジ小計||5,000#", kBlank}));
        QCOMPARE((QStringList{text(screen, "lblRaitenSuu"), text(screen, "lblSum1"),
                              text(screen, "lblSum2"), text(screen, "lblSum4"),
                              text(screen, "lblSum3")}),
                 (QStringList{"2 名", "9,000", "4,000", "-500", "12,500"}));
        QCOMPARE(text(screen, "cmdF1"), QString());
        QCOMPARE(text(screen, "cmdF2"), QString("新規検索"));
        // The dates no longer answer.
        daysOn = 1;
        click(screen, "lblDayFrom");
        QCOMPARE(text(screen, "lblDayFrom"), QString("1"));

        // The latest visit first; each subtotal before its lines; by member, the walk-in's
        // number 0 first; the amounts within each sale.
        click(screen, "cmdRaitenbi");
        QCOMPARE(gridRow(screen, 1), QString("2026/12/2|15:30|0||田中|カット|1|4,000"));
        click(screen, "cmdSyou");
        QCOMPARE(grid(screen, 2), (QStringList{"2026/12/2|15:30|0||田中|レジ小計||5,000#",
                                               "-|田中|カット|1|4,000"}));
        click(screen, "cmdTime");
        click(screen, "cmdSuu");
        QCOMPARE(grid(screen, 4), (QStringList{"2026/12/1|10:00|1|山田 花子|鈴木|レジ小計||7,500#",
                                               "-|鈴木|シャンプー|2|4,000", "-|田中|カット|1|4,000",
                                               "-|鈴木||1|-500"}));
        // Staff or item bring the lines back in their order.
        click(screen, "cmdTantou");
        QCOMPARE(grid(screen, 2), (QStringList{"2026/12/1|10:00|1|山田 花子|田中|カット|1|4,000",
                                               "-|鈴木|シャンプー|2|4,000"}));

        // The subtotals alone, ranked by the amount, then the other way.
        click(screen, "ChkKeishiki");
        QCOMPARE(grid(screen, 3),
                 (QStringList{"2026/12/1|10:00|1|山田 花子|鈴木|レジ小計||7,500#",
                              "2026/12/2|15:30|0||田中|レジ小計||5,000#", kBlank}));
        QCOMPARE(screen->findChild<QScrollBar*>("VScroll1")->maximum(), 2);
        click(screen, "cmdKingaku");
        click(screen, "cmdKingaku");
        QCOMPARE(gridRow(screen, 1), QString("2026/12/2|15:30|0||田中|レジ小計||5,000#"));
        click(screen, "ChkKeishiki");
        QCOMPARE(gridRow(screen, 4), QString("-|鈴木|レジ小計||7,500#"));

        // A new search: everything blank, the dates answer again from the range they hold.
        QTest::keyClick(screen, Qt::Key_F2);
        QCOMPARE(grid(screen, 1), QStringList{kBlank});
        QCOMPARE(text(screen, "lblSum3") + text(screen, "lblRaitenSuu"), QString());
        QVERIFY(!ctl(screen, "ChkKeishiki")->isEnabled());
        QCOMPARE(text(screen, "cmdF1"), QString("表　　示"));
        QCOMPARE(text(screen, "cmdF4"), QString());
        daysOn = 1;
        click(screen, "lblDayFrom");
        QCOMPARE(text(screen, "lblDayFrom"), QString("2"));
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(gridRow(screen, 1), QString("2026/12/2|15:30|0||田中|カット|1|4,000"));
        QTest::keyClick(screen, Qt::Key_Escape);
        QVERIFY(screen->isUnloaded());
    }

    void theCorrectionList() {
        gbTimeAmPm = true;
        open(2);
        QCOMPARE(screen->windowTitle(), QString("売上一覧表"));
        QCOMPARE(text(screen, "cmdRaitenbi"), QString("売上日/訂正日"));
        QCOMPARE(text(screen, "cmdTime"), QString("訂正時間"));
        QVERIFY(ctl(screen, "txtKakushi")->isVisibleTo(screen));
        QTest::keyClick(screen, Qt::Key_F1);
        // Each version at its correction time, the sale as it is now banded, without a
        // time; a walk-in's version; the deleted sale's present state with its date alone.
        const QStringList first{"2026/12/1|PM06:00|1|山田 花子|田中|カット|1|4,000",
                                "-|鈴木|レジ小計||4,000",
                                "2026/12/1||1|山田 花子|田中|カット|1|4,000=",
                                "-|鈴木|シャンプー|2|4,000=",
                                "-|鈴木||1|-500=",
                                "-|鈴木|レジ小計||7,500=",
                                "2026/12/3|AM09:00|0||田中|カット|1|4,000",
                                "-|田中|レジ小計||4,000"};
        QCOMPARE(grid(screen, 8), first);
        QCOMPARE(grid(screen, 23).mid(18),
                 (QStringList{"2026/12/2|PM05:00|1|山田 花子|田中|カット|1|4,000",
                              "-|田中|レジ小計||4,000", "2026/12/1|||||||=", kBlank, kBlank}));
        // The column buttons do nothing here; the subtotals alone are one row a version.
        click(screen, "cmdRaitenbi");
        click(screen, "cmdKingaku");
        QCOMPARE(grid(screen, 8), first);
        click(screen, "ChkKeishiki");
        QCOMPARE(screen->findChild<QScrollBar*>("VScroll1")->maximum(), 9);
        QCOMPARE(grid(screen, 2), (QStringList{"2026/12/1|PM06:00|1|山田 花子|鈴木|レジ小計||4,000",
                                               "2026/12/1||1|山田 花子|鈴木|レジ小計||7,500="}));
        // Printed with its totals area covered throughout.
        QTest::keyClick(screen, Qt::Key_F4);
        QCOMPARE(printer->last().pages.size(), 1);
        QCOMPARE(printer->last().title, QString("売上訂正一覧表"));
        QCOMPARE(totalsInk(printer->last(), 0), 0);
        QVERIFY(ctl(screen, "txtKakushi")->isVisibleTo(screen));
    }

    void scrollsAndPrintsPageByPage() {
        // Five more sales of four lines on the 2nd: 32 rows, two pages.
        for (int k = 0; k < 5; ++k)
            settle(10 + k, at(12, 2, 11 + k), 1, 1, {kCut, kCut, kShampoo, kCut});
        open(1);
        QTest::keyClick(screen, Qt::Key_F1);
        auto* bar = screen->findChild<QScrollBar*>("VScroll1");
        QCOMPARE(bar->minimum(), 1);
        QCOMPARE(bar->maximum(), 32);
        // A sale going on from the screenful above shows its head again in the first row.
        bar->setValue(24);
        QCOMPARE(grid(screen, 2), (QStringList{"2026/12/2|14:00|1|山田 花子|田中|レジ小計||14,000#",
                                               "2026/12/2|15:00|1|山田 花子|田中|カット|1|4,000"}));
        bar->setValue(32);
        QCOMPARE(grid(screen, 2),
                 (QStringList{"2026/12/2|15:30|0||田中|レジ小計||5,000#", kBlank}));

        // Two pages of the screen at its own size on A4 landscape; the totals on the last.
        QTest::keyClick(screen, Qt::Key_F4);
        const PrintDocument doc = printer->last();
        QCOMPARE(doc.pages.size(), 2);
        QCOMPARE(doc.pageSize, QSizeF(297, 210));
        QCOMPARE(doc.title, QString("売上一覧表"));
        const auto shot = itemsOf<PrintPicture>(doc.pages[1]).value(0);
        QCOMPARE(qRound(shot.rect.width() * 10), 2686);
        QCOMPARE(qRound(shot.rect.height() * 10), 1886);
        QCOMPARE(totalsInk(doc, 0), 0);
        QVERIFY(totalsInk(doc, 1) > 0);
        // The screen as it was: keys back, the view where the user left it.
        QVERIFY(ctl(screen, "cmdF1")->isVisibleTo(screen));
        QVERIFY(!ctl(screen, "lblTitle")->isVisibleTo(screen));
        QVERIFY(!ctl(screen, "txtKakushi")->isVisibleTo(screen));
        QCOMPARE(gridRow(screen, 1), QString("2026/12/2|15:30|0||田中|レジ小計||5,000#"));

        // The same document as a PDF file: two pages.
        const QString pdf = folder->file("saleslist.pdf");
        const PrintResult written = printToPdf(doc, pdf);
        QVERIFY2(written.ok(), qPrintable(written.reason));
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is missing: run scripts/setup");
        QProcess pages;
        pages.start(pdftotext, {"-bbox", pdf, "-"});
        QVERIFY(pages.waitForFinished());
        QCOMPARE(QString::fromUtf8(pages.readAllStandardOutput()).count("<page "), 2);
    }

    void aLongListBeforeItsRestIsRead() {
        // Thirty sales of two lines on the 3rd, after the fixture's two: 97 rows.
        for (int k = 0; k < 30; ++k)
            settle(30 + k, at(12, 3, 9 + k / 6, k % 6 * 10), 1, 1, {kCut, kShampoo});
        open(1);
        QTest::keyClick(screen, Qt::Key_F1);
        auto* bar = screen->findChild<QScrollBar*>("VScroll1");
        // Painted from the first sales, with the number of rows and the totals of them all.
        QCOMPARE(bar->maximum(), 97);
        QCOMPARE(text(screen, "lblRaitenSuu"), QString("32 名"));
        QCOMPARE(text(screen, "lblSum3"), QString("192,500"));
        QCOMPARE(grid(screen, 1), QStringList{"2026/12/1|10:00|1|山田 花子|田中|カット|1|4,000"});
        // The bar's end: the last sale, read with the rest.
        bar->setValue(97);
        QCOMPARE(grid(screen, 2),
                 (QStringList{"2026/12/3|13:50|1|山田 花子|田中|レジ小計||6,000#", kBlank}));
        bar->setValue(95);
        QCOMPARE(gridRow(screen, 1), QString("2026/12/3|13:50|1|山田 花子|田中|カット|1|4,000"));

        // A sale settled between the first screenful and the rest: the list as it is now,
        // with its totals, in the order the button gives.
        QTest::keyClick(screen, Qt::Key_F2);
        QTest::keyClick(screen, Qt::Key_F1);
        settle(60, at(12, 1, 8), 2, 2, {kCut});
        click(screen, "cmdRaitenbi");
        QCOMPARE(bar->maximum(), 99);
        QCOMPARE(text(screen, "lblRaitenSuu"), QString("33 名"));
        QCOMPARE(text(screen, "lblSum3"), QString("196,500"));
        QCOMPARE(gridRow(screen, 1), QString("2026/12/3|13:50|1|山田 花子|田中|カット|1|4,000"));
        click(screen, "cmdRaitenbi");
        QCOMPARE(grid(screen, 2), (QStringList{"2026/12/1|08:00|2|佐藤 一郎|田中|カット|1|4,000",
                                               "-|鈴木|レジ小計||4,000#"}));

        // Printed whole before the rest was read: five pages, the last row on the last.
        QTest::keyClick(screen, Qt::Key_F2);
        QTest::keyClick(screen, Qt::Key_F1);
        QTest::keyClick(screen, Qt::Key_F4);
        QCOMPARE(printer->last().pages.size(), 5);
        // The subtotals alone before the rest was read: one a sale.
        QTest::keyClick(screen, Qt::Key_F2);
        QTest::keyClick(screen, Qt::Key_F1);
        click(screen, "ChkKeishiki");
        QCOMPARE(bar->maximum(), 33);
        bar->setValue(33);
        QCOMPARE(gridRow(screen, 1), QString("2026/12/3|13:50|1|山田 花子|田中|レジ小計||6,000#"));
    }

    void refusals() {
        open(1);
        // A range without settled sales, then a last day before the first: no data.
        daysOn = 9;
        click(screen, "lblDayFrom");
        daysOn = 12;
        click(screen, "lblDayTo");
        QTest::keyClick(screen, Qt::Key_F1);
        daysOn = 9;
        click(screen, "lblDayFrom");
        QCOMPARE(text(screen, "lblDayFrom") + "~" + text(screen, "lblDayTo"), QString("19~15"));
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(msgs->texts(),
                 (QStringList{"データは存在しませんでした", "データは存在しませんでした"}));
        QCOMPARE(text(screen, "cmdF1"), QString("表　　示"));
        // Nothing to print yet; without a printer, F4 says so in either state.
        QTest::keyClick(screen, Qt::Key_F4);
        QVERIFY(printer->jobs.isEmpty());
        (void)setPrinterNames([] { return QStringList(); });
        QTest::keyClick(screen, Qt::Key_F4);
        QCOMPARE(msgs->texts().last(), QString("プリンタが存在しません。"));
        pressCloseBox(screen);
        QVERIFY(!screen->isUnloaded());
    }
};

QTEST_MAIN(TestFrmResult4)
#include "tst_frmResult4.moc"
