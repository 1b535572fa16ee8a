// The daily report screen over a fresh database, driven by keys and clicks: its state at
// load and the keys that do nothing there, the closing-day refusals, a run day by day
// with its days stepped, its panel read and scrolled, new search, a run over the whole
// range, the date picker (To入力へ, month steps, return), and printing through the print
// dialog, one document per day, on a recording printer.
#include "common/basTidewell.h"
#include "common/placement.h"
#include "common/globals.h"
#include "common/screenfit.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "platform/printers.h"
#include "reports/ledger/contracts.h"
#include "reports/ledger/frmUriageNippou.h"
#include "support/builders.h"
#include "support/heldwork.h"
#include "support/printrecord.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

void registerLedgerScreens();

namespace {
using C = frmUriageNippouContract;
const QDate kToday(2006, 12, 3);

QString text(QWidget* s, const QString& name, int index = -1) {
    return controlText(s, name, index);
}

void sale(int id, const QDate& day, int user, qint64 price, qint64 tax, int did = 1) {
    addSaleLine({.id = id, .did = did, .tid = 1, .price = price, .tax = tax});
    addSale({.id = id,
             .date = QDateTime(day, QTime(10, 0)),
             .user = user,
             .rezi = 1,
             .goukei1 = price,
             .tax1 = tax});
}

// What the picker does when it opens: the day it chooses and the key it leaves by.
struct Pick {
    QDate day;
    Qt::Key key = Qt::Key_F1;
};
}  // namespace

class TestUriageNippou : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<ScriptedMessages> msgs;
    std::function<QDateTime()> clock;
    std::function<QStringList()> names;
    QPointer<frmUriageNippou> screen;
    QVector<Pick> picks;  // one per picker opened, in turn
    QStringList opened;   // the modal screens, by name
    std::function<void(Screen*)> onDialog;

    void drive(Screen* s) {
        opened << s->objectName();
        if (s->objectName() == frmNippouCalendarContract::screen) {
            QVERIFY(!picks.isEmpty());
            const Pick p = picks.takeFirst();
            if (p.day.isValid()) ctl<QCalendarWidget>(s, "MonthView1")->setSelectedDate(p.day);
            QTest::keyClick(s, p.key);
        } else if (onDialog) {
            onDialog(s);
        }
        if (!s->isUnloaded()) QTest::keyClick(s, Qt::Key_Escape);
    }
    // From and To through the picker: the From day, To入力へ, the To day.
    void choosePeriod(const QDate& from, const QDate& to) {
        picks = {{from, Qt::Key_F3}, {to, Qt::Key_F1}};
        click(screen, C::lblDayFrom);
        QCOMPARE(picks.size(), 0);
    }
    QScrollBar* bar() { return ctl<QScrollBar>(screen, "vsbBar"); }

private slots:
    void initTestCase() { registerLedgerScreens(); }
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        clock = setClock([] { return QDateTime(kToday, QTime(11, 0)); });
        names = setPrinterNames([] { return QStringList{"Office"}; });
        giTenpoCD = 1;
        gcnDB->exec("UPDATE TblSystem SET System_Staff = 3, System_Gizyutusya = 4, "
                    "System_Simebi = 25, System_Sairai = 2");
        gcnDB->exec("DELETE FROM TblTyuBunrui");
        gcnDB->exec("INSERT INTO TblTyuBunrui (TBunrui_DID, TBunrui_TID, TBunrui_Name) VALUES "
                    "(1, 1, 'カット'), (2, 1, 'ヘアケア'), (3, 1, '値引')");
        addCustomer({.id = 7, .tantou = 1});
        sale(1, {2006, 11, 28}, 7, 3000, 300);
        sale(2, {2006, 12, 1}, 7, 4000, 400);
        sale(3, {2006, 12, 1}, 0, 2000, 200, 2);
        sale(4, {2006, 12, 3}, 0, 6000, 600);
        opened.clear();
        onDialog = {};
        setModalHandler([this](Screen* s) { drive(s); });
        screen = new frmUriageNippou;
        screen->showModeless();
    }
    void cleanup() {
        delete screen;
        setModalHandler(nullptr);
        setPrinterNames(names);
        setClock(clock);
        msgs.reset();
        folder.reset();
    }

    void atLoadOnlyShowAndReturnAct() {
        QCOMPARE(text(screen, C::lblYearFrom) + '/' + text(screen, C::lblMonthFrom) + '/' +
                     text(screen, C::lblDayFrom),
                 QString("2006/12/3"));
        QCOMPARE(text(screen, C::lblDayTo), QString("3"));
        for (int n = 1; n <= 6; ++n)
            QCOMPARE(ctl<QLabel>(screen, "lblBack", n)->autoFillBackground(), n % 2 == 1);
        for (const char* k : {"cmdF2", "cmdF3", "cmdF4", "cmdF5", "cmdF6"})
            QCOMPARE(text(screen, k), QString());
        for (Qt::Key k : {Qt::Key_F2, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6})
            QTest::keyClick(screen, k);
        QCOMPARE(opened, QStringList());
        QCOMPARE(msgs->texts(), QStringList());
        QCOMPARE(text(screen, "cmdF1"), QString("表　　示"));
        // Nothing on the panel before a run: no heading, no rule over an empty row.
        QVERIFY(!ctl(screen, "lblNebiki")->isVisible());
        QVERIFY(!ctl(screen, "fraLine", 1)->isVisible());
        pressCloseBox(screen);
        QVERIFY(!screen->isUnloaded());
        QTest::keyClick(screen, Qt::Key_Escape);
        QVERIFY(screen->isUnloaded());
    }

    void aRunIsRefusedByTheClosingDay_data() {
        QTest::addColumn<int>("simebi");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("no closing day")
            << 0 << QDate(2006, 12, 1) << QDate(2006, 12, 3) << "締日を設定してください";
        QTest::newRow("wrong order")
            << 25 << QDate(2006, 12, 3) << QDate(2006, 12, 1) << "対象日付順が正しくありません。";
        QTest::newRow("across the closing day")
            << 25 << QDate(2006, 12, 20) << QDate(2006, 12, 26) << "締日をまたいで選択できません";
    }
    void aRunIsRefusedByTheClosingDay() {
        QFETCH(int, simebi);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, message);
        gcnDB->exec("UPDATE TblSystem SET System_Simebi = ?", {simebi});
        choosePeriod(from, to);
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(msgs->texts(), QStringList{message});
        QCOMPARE(text(screen, "cmdF1"), QString("表　　示"));
        QCOMPARE(text(screen, "cmdF2"), QString());
        QVERIFY(ctl<QLabel>(screen, "lblSyukei", 2)->isEnabled());
    }

    void aRunDayByDay() {
        choosePeriod({2006, 12, 1}, {2006, 12, 3});
        QCOMPARE(text(screen, C::lblDayFrom) + ' ' + text(screen, C::lblDayTo), QString("1 3"));
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(msgs->texts(), QStringList());
        QCOMPARE(screen->results().days.size(), 4);
        QCOMPARE(text(screen, "cmdF2"), QString("新規検索"));
        QCOMPARE(text(screen, "cmdF4"), QString("印　　刷"));
        QVERIFY(!ctl(screen, "cmdF5")->isEnabled());
        QVERIFY(ctl(screen, "cmdF6")->isEnabled());
        QVERIFY(!ctl<QLabel>(screen, "lblSyukei", 1)->isEnabled());

        // The first day: a customer's cut and a walk-in's products.
        QCOMPARE(text(screen, "lblDate"), QString("2006年12月1日"));
        QCOMPARE(text(screen, "lblKin1", 8), QString("6,600円"));
        QCOMPARE(text(screen, "lblKRitu1", 8), QString("100.0%"));
        QCOMPARE(text(screen, "lblKin2", 8), QString("9,900円"));  // since 26 November
        QCOMPARE(text(screen, "lblKMRitu", 8), QString("66.7%"));
        QCOMPARE(text(screen, "lblKin1", 5), QString("(2,000円)"));
        QCOMPARE(text(screen, "lblNin1", 5), QString("(1人)"));
        QCOMPARE(text(screen, "lblKRitu1", 5), QString("(30.3%)"));
        QCOMPARE(text(screen, "lblKin1", 9), QString("6,600円"));
        QCOMPARE(text(screen, "lblNin1", 9), QString());            // no count of cash payers
        QCOMPARE(text(screen, "lblKin1", 18), QString("2,200円"));  // the walk-in, free
        QCOMPARE(text(screen, "lblNin1", 19), QString("2人"));
        QCOMPARE(text(screen, "lblKRitu1", 20), QString("(0.0%)"));
        QCOMPARE(text(screen, "lblNuki1", 1), QString("2人"));
        QCOMPARE(text(screen, "lblNuki1", 5), QString("3人"));
        QCOMPARE(text(screen, "lblNuki2", 5), QString());
        QCOMPARE(text(screen, "lblKomi1", 4), QString("3,300円"));
        QCOMPARE(text(screen, "lblRitu", 1), QString("66.7%"));
        // The item analysis: カット, 値引, rule, 小計 (no count share counting people) ...
        QCOMPARE(text(screen, "lblName", 1), QString("カット"));
        QCOMPARE(text(screen, "lblKin1", 21), QString("4,400円"));
        QCOMPARE(text(screen, "lblKRitu1", 21), QString("100.0%"));
        QCOMPARE(text(screen, "lblName", 4), QString("小計"));
        QCOMPARE(text(screen, "lblNRitu1", 24), QString());
        QCOMPARE(ctl(screen, "fraLine", 1)->y(), ctl(screen, "lblName", 3)->y());
        QVERIFY(ctl(screen, "fraLine", 3)->isVisible());
        // ... the grand total on row 11 and 値引明細 on row 13.
        QCOMPARE(text(screen, "lblName", 11), QString("合計"));
        QCOMPARE(text(screen, "lblKin1", 31), QString("6,600円"));
        QCOMPARE(ctl(screen, "lblNebiki")->y(), ctl(screen, "lblName", 13)->y());
        // The scroll bar reaches the last item row.
        const int rows = int(screen->results().days[1].Bunrui.size()) - 1;
        QCOMPARE(bar()->maximum(), 16 + 3 + rows);

        // The days step to either end and no further.
        QTest::keyClick(screen, Qt::Key_F6);
        QTest::keyClick(screen, Qt::Key_F6);
        QCOMPARE(text(screen, "lblDate"), QString("2006年12月3日"));
        QCOMPARE(text(screen, "lblKin1", 8), QString("6,600円"));
        QCOMPARE(text(screen, "lblKin2", 8), QString("16,500円"));
        QVERIFY(!ctl(screen, "cmdF6")->isEnabled());
        QTest::keyClick(screen, Qt::Key_F6);
        QCOMPARE(screen->shownIndex(), 3);
        QTest::keyClick(screen, Qt::Key_F5);
        QCOMPARE(text(screen, "lblKin1", 8), QString("0円"));
        QCOMPARE(text(screen, "lblKRitu1", 8), QString("0.0%"));
        QTest::keyClick(screen, Qt::Key_F5);
        QVERIFY(!ctl(screen, "cmdF5")->isEnabled());
        QCOMPARE(screen->shownIndex(), 1);

        // The dates take no clicks while a result shows.
        click(screen, C::lblYearTo);
        QCOMPARE(opened, (QStringList{"frmNippouCalendar", "frmNippouCalendar"}));

        // The wheel: nothing above the top; a notch down is one row.
        QWidget* panel = ctl(screen, "picMove");
        const auto wheel = [&](int delta) {
            QWheelEvent e(QPointF(400, 300), screen->mapToGlobal(QPointF(400, 300)), {}, {0, delta},
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(ctl(screen, "Picture1"), &e);
        };
        wheel(120);
        QCOMPARE(bar()->value(), 0);
        wheel(-120);
        QCOMPARE(bar()->value(), 1);
        QCOMPARE(placed(panel).y(), -16);
        wheel(-120 * 100);  // past the end: nothing at all
        QCOMPARE(bar()->value(), 1);

        // New search blanks the panel and opens the choices again.
        QTest::keyClick(screen, Qt::Key_F2);
        QCOMPARE(text(screen, "lblKin1", 8), QString());
        QCOMPARE(text(screen, "lblName", 1), QString());
        QCOMPARE(text(screen, "lblNuki1", 5), QString());
        QCOMPARE(bar()->maximum(), 16);
        QCOMPARE(placed(panel).y(), 0);
        QCOMPARE(text(screen, "cmdF1"), QString("表　　示"));
        for (const char* k : {"cmdF2", "cmdF4", "cmdF5", "cmdF6"})
            QCOMPARE(text(screen, k), QString());
        QVERIFY(ctl<QLabel>(screen, "lblSyukei", 1)->isEnabled());
        QCOMPARE(text(screen, C::lblDayFrom), QString("1"));
    }

    void aRunOverTheWholeRange() {
        choosePeriod({2006, 12, 1}, {2006, 12, 3});
        click(screen, "lblSyukei", 2);
        click(screen, "lblSyukei", 4);
        QVERIFY(ctl<QLabel>(screen, "lblBack", 2)->autoFillBackground());
        QVERIFY(!ctl<QLabel>(screen, "lblBack", 1)->autoFillBackground());
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(screen->results().days.size(), 2);
        QVERIFY(ctl(screen, "fraDate")->isVisible());
        QCOMPARE(text(screen, "lblGDate"), QString("2006年12月1日～2006年12月3日"));
        QCOMPARE(text(screen, "lblKin1", 8), QString("13,200円"));
        QCOMPARE(text(screen, "lblNRitu1", 24), QString("100.0%"));  // counting lines
        QCOMPARE(text(screen, "cmdF5"), QString());
        QCOMPARE(text(screen, "cmdF6"), QString());
    }

    // A run that lasts: the progress window from half a second, the busy pointer, 表示 greyed
    // and the entry screen as it was until the figures are in.
    void aLongRunKeepsTheScreen() {
        choosePeriod({2006, 12, 1}, {2006, 12, 3});
        QCOMPARE(heldDisplay(screen), kHeldDisplay);
        QCOMPARE(text(screen, "cmdF2"), QString("新規検索"));
        QVERIFY(!ctl(screen, "cmdF1")->isEnabled());
    }

    void aCatalogueLargerThanThePanel() {
        // Sixty-two more discount classes: 78 item rows, more than the 75 the panel was made for.
        for (int t = 2; t <= 63; ++t)
            gcnDB->exec("INSERT INTO TblTyuBunrui (TBunrui_DID, TBunrui_TID, TBunrui_Name) "
                        "VALUES (3, ?, ?)",
                        {t, QStringLiteral("値引%1").arg(t)});
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(text(screen, "lblName", 76), QString("値引63"));
        QCOMPARE(text(screen, "lblName", 78), QString("合計"));
        QCOMPARE(text(screen, "lblKin1", 98), QString("0円"));
        QCOMPARE(bar()->maximum(), 16 + 3 + 78);
        QVERIFY(ctl(screen, "lblName", 78)->geometry().bottom() < ctl(screen, "picMove")->height());
    }

    // Drawn smaller on a small desktop, a run moves the panel's frames and rules, scrolls
    // the panel and adds rows to it as at full size: each at its place at the smaller scale.
    void drawnSmallerARunAsAtFullSize() {
        delete screen;
        const DrawnAt drawnAt(0.87);
        screen = new frmUriageNippou;
        screen->showModeless();
        choosePeriod({2006, 12, 1}, {2006, 12, 3});
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(msgs->texts(), QStringList());
        const auto row = [this](int i) { return ctl(screen, "lblName", i); };
        QWidget* panel = ctl(screen, "picMove");
        // The frames and rules on the rows they belong to.
        QCOMPARE(ctl(screen, "fraSairai")->geometry(),
                 scaledRect(QRect(twips(60), twips(6420), twips(13095), twips(1320)), 0.87));
        QWidget* rule = ctl(screen, "fraLine", 1);
        QCOMPARE(rule->y(), row(3)->y());
        QCOMPARE(ctl(screen, "lblNebiki")->y(), row(13)->y());
        // A rule's lines a third and two thirds down its row.
        const QImage lines = rule->grab().toImage();
        QVERIFY(qGray(lines.pixel(400, 3)) < 128);
        QVERIFY(qGray(lines.pixel(400, 7)) < 128);
        QVERIFY(qGray(lines.pixel(400, 5)) > 128);
        // Rows down and back to the top by new search.
        bar()->setValue(1);
        QCOMPARE(panel->y(), -14);  // 16 pixels at 0.87
        bar()->setValue(3);
        QCOMPARE(panel->y(), -42);
        QTest::keyClick(screen, Qt::Key_F2);
        QCOMPARE(panel->y(), 0);
        QCOMPARE(ctl(screen, "fraSairai")->y(), scaledRect(QRect(0, twips(6420), 1, 1), 0.87).y());

        // 78 item rows, three more than the panel holds at first: the rows added as the
        // first, a row's pitch further down each.
        for (int t = 2; t <= 63; ++t)
            gcnDB->exec("INSERT INTO TblTyuBunrui (TBunrui_DID, TBunrui_TID, TBunrui_Name) "
                        "VALUES (3, ?, ?)",
                        {t, QStringLiteral("値引%1").arg(t)});
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(text(screen, "lblName", 78), QString("合計"));
        for (int i : {76, 78}) {
            QCOMPARE(row(i)->x(), row(1)->x());
            QCOMPARE(row(i)->size(), row(1)->size());
            QCOMPARE(row(i)->font(), row(1)->font());
            QCOMPARE(row(i)->y(), scaledRect(placed(row(i)), 0.87).y());
        }
        QVERIFY(row(78)->geometry().bottom() < panel->height());
        QCOMPARE(panel->height(), scaledRect(placed(panel), 0.87).height());
    }

    void thePicker() {
        // Return leaves the dates; the To side offers no To入力へ.
        picks = {{QDate(2006, 1, 1), Qt::Key_Escape}};
        click(screen, C::lblMonthFrom);
        QCOMPARE(text(screen, C::lblDayFrom), QString("3"));
        QVERIFY(!ctl(screen, C::lblFromRed)->isVisible());
        QCOMPARE(opened.size(), 1);
        onDialog = {};
        bool f3 = true;
        setModalHandler([&](Screen* s) {
            f3 = ctl(s, "cmdF3")->isEnabled();
            QTest::keyClick(s, Qt::Key_F3);  // does nothing here
            QVERIFY(!s->isUnloaded());
            // 31 March and ← is the last day of February.
            ctl<QCalendarWidget>(s, "MonthView1")->setSelectedDate({2007, 3, 31});
            click(s, "cmdMae");
            QTest::keyClick(s, Qt::Key_F1);
        });
        click(screen, C::lblYearTo);
        QVERIFY(!f3);
        QCOMPARE(text(screen, C::lblYearTo) + '/' + text(screen, C::lblMonthTo) + '/' +
                     text(screen, C::lblDayTo),
                 QString("2007/2/28"));
        QVERIFY(!ctl(screen, C::lblToRed)->isVisible());
    }

    // Printed from a screen drawn smaller, the report is the one a full-size screen prints:
    // every text at its place, in its type.
    void printedAsFromAFullSizeScreen() {
        const auto printed = [this](double scale) {
            delete screen;
            const DrawnAt drawnAt(scale);
            screen = new frmUriageNippou;
            screen->showModeless();
            RecordingPrinter printer;
            choosePeriod({2006, 12, 1}, {2006, 12, 1});
            QTest::keyClick(screen, Qt::Key_F1);
            onDialog = [](Screen* d) { QTest::keyClick(d, Qt::Key_F1); };
            QTest::keyClick(screen, Qt::Key_F4);
            QVector<PrintText> texts;
            for (const PrintPage& page : printer.last().pages) texts << itemsOf<PrintText>(page);
            return texts;
        };
        const QVector<PrintText> full = printed(1.0);
        QVERIFY(full.size() > 50);
        QVERIFY(printed(0.87) == full);
    }

    void printingThroughTheDialog() {
        RecordingPrinter printer;
        choosePeriod({2006, 12, 1}, {2006, 12, 3});
        QTest::keyClick(screen, Qt::Key_F1);
        QStringList dialogDates;
        bool chosen = false;
        onDialog = [&](Screen* d) {
            dialogDates << text(d, C::lblYearFrom) + '/' + text(d, C::lblMonthFrom) + '/' +
                               text(d, C::lblDayFrom) + '-' + text(d, C::lblDayTo);
            chosen = ctl<QLabel>(d, "lblBack", 1)->autoFillBackground();
            QVERIFY(ctl(d, frmNippouDlgContract::fraDate)->isVisibleTo(d));
            QTest::keyClick(d, Qt::Key_F1);
        };
        QTest::keyClick(screen, Qt::Key_F4);
        QCOMPARE(dialogDates, QStringList{"2006/12/1-3"});
        QVERIFY(chosen);
        QCOMPARE(printer.jobs.size(), 3);  // one document a day
        QCOMPARE(printer.jobs[0].printer, QString("Office"));
        QVERIFY(findText(printer.jobs[0].document.pages[0], "2006年12月1日"));
        QVERIFY(findText(printer.jobs[2].document.pages[0], "2006年12月3日"));
        QCOMPARE(printer.jobs[0].document.pages.size(), 2);  // with the item analysis

        // しない and a narrower range: the main page of one day.
        printer.jobs.clear();
        onDialog = [&](Screen* d) {
            click(d, "lblPrint", 2);
            picks = {{QDate(2006, 12, 2), Qt::Key_F3}, {QDate(2006, 12, 2), Qt::Key_F1}};
            click(d, C::lblDayFrom);
            QCOMPARE(text(d, C::lblDayTo), QString("2"));
            QTest::keyClick(d, Qt::Key_F1);
        };
        QTest::keyClick(screen, Qt::Key_F4);
        QCOMPARE(printer.jobs.size(), 1);
        QCOMPARE(printer.jobs[0].document.pages.size(), 1);
        QVERIFY(findText(printer.jobs[0].document.pages[0], "2006年12月2日"));

        // A start after the end prints nothing; a failing printer is told once.
        printer.jobs.clear();
        onDialog = [&](Screen* d) {
            picks = {{QDate(2006, 12, 3), Qt::Key_F3}, {QDate(2006, 12, 1), Qt::Key_F1}};
            click(d, C::lblDayFrom);
            QTest::keyClick(d, Qt::Key_F1);
        };
        QTest::keyClick(screen, Qt::Key_F4);
        QCOMPARE(printer.jobs.size(), 0);
        printer.reply = {"印刷を始められません。"};
        onDialog = [&](Screen* d) { QTest::keyClick(d, Qt::Key_F1); };
        QTest::keyClick(screen, Qt::Key_F4);
        QCOMPARE(printer.jobs.size(), 1);
        QCOMPARE(msgs->texts(), QStringList{"印刷を始められません。"});

        // No printer: the message and no dialog.
        opened.clear();
        setPrinterNames([] { return QStringList(); });
        QTest::keyClick(screen, Qt::Key_F4);
        QCOMPARE(opened, QStringList());
        QCOMPARE(msgs->texts().last(), QString("プリンタが存在しません。"));
    }

    void printingTheWholeRange() {
        RecordingPrinter printer;
        choosePeriod({2006, 12, 1}, {2006, 12, 3});
        click(screen, "lblSyukei", 2);
        QTest::keyClick(screen, Qt::Key_F1);
        onDialog = [&](Screen* d) {
            QVERIFY(!ctl(d, frmNippouDlgContract::fraDate)->isVisibleTo(d));
            QTest::keyClick(d, Qt::Key_F1);
        };
        QTest::keyClick(screen, Qt::Key_F4);
        QCOMPARE(printer.jobs.size(), 1);
        QVERIFY(findText(printer.jobs[0].document.pages[0], "2006年12月1日～2006年12月3日"));
    }
};

QTEST_MAIN(TestUriageNippou)
#include "tst_frmUriageNippou.moc"
