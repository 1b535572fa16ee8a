// The year-on-year report on the screen over three months of two years: the key chooser
// driven by clicks, the months picked, the groups paged, a row charted, a group printed
// from the first page whatever the view, the groups chosen printed at once, a cancelled
// run, Esc while the months are read, and a new search.
#include "common/basTidewell.h"
#include "common/globals.h"
#include "common/messages.h"
#include "common/screen.h"
#include "common/screenfit.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/widgets.h"
#include "platform/printers.h"
#include "reports/ledger/contracts.h"
#include "reports/ledger/frmJoken.h"
#include "reports/ledger/frmResult3.h"
#include "reports/ledger/yoyfixture.h"
#include "support/heldwork.h"
#include "support/printrecord.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPointer>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <future>

void registerLedgerScreens();

namespace {
QString text(QWidget* s, const QString& name, int index = -1) {
    return controlText(s, name, index);
}
// A list entry clicked as a person would.
void pick(QWidget* s, const QString& list, const QString& entry) {
    auto* l = ctl<QListWidget>(s, list);
    const auto found = l->findItems(entry, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(entry));
    l->scrollToItem(found[0]);
    QCoreApplication::processEvents();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(found[0]).center());
}
QStringList entries(QWidget* s, const QString& list) {
    QStringList out;
    auto* l = ctl<QListWidget>(s, list);
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}
// Row block i: name, then 前年度 / 当年度 / 前年比 of the first three months.
QString block(QWidget* s, int i) {
    QStringList out{text(s, "lblName", i)};
    for (const char* line : {"lblMae", "lblNow", "lblRitu"}) {
        QStringList cells;
        for (int m = 1; m <= 3; ++m) cells << text(s, QString(line) + QString::number(i), m);
        out << cells.join(',');
    }
    return out.join('|');
}
QColor backOf(QWidget* s, int i) {
    return ctl(s, "lblSelect", i)->palette().color(QPalette::Window);
}
// The names of the widgets painted in a window of the given name while it lives.
class PaintedIn : public QObject {
public:
    explicit PaintedIn(const QString& window) : m_window(window) { qApp->installEventFilter(this); }
    QStringList names() const { return m_names; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            if (auto* w = qobject_cast<QWidget*>(o);
                w && w->window()->objectName() == m_window && !m_names.contains(w->objectName()))
                m_names << w->objectName();
        return false;
    }

private:
    QString m_window;
    QStringList m_names;
};
}  // namespace

class TestFrmResult3 : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<RecordingPrinter> printer;
    std::function<QStringList()> names;
    std::function<QDateTime()> clock;
    QPointer<frmResult3> screen;
    // What each dialog does when it opens.
    std::function<void(Screen*)> onJoken, onGroups, onMonth;
    QStringList chartShown;

    void open() {
        screen = new frmResult3;
        screen->showModeless();
        verifyContract(screen, frmResult3Contract::controls);
    }
    // The chain chosen in the key chooser: the inner key first into the box, then the
    // outer keys in order into the list.
    void choose(const QString& inner, const QStringList& outer) {
        onJoken = [=](Screen* d) {
            pick(d, "lstList", inner);
            click(d, "cmdAdd");
            for (const QString& k : outer) {
                pick(d, "lstList", k);
                click(d, "cmdAdd");
            }
            QTest::keyClick(d, Qt::Key_F1);
        };
        QTest::keyClick(screen, Qt::Key_F2);
    }
    // January to March 2025, the first month confirmed with To入力へ.
    void firstQuarter() {
        QList<std::pair<int, int>> months{{1, Qt::Key_F3}, {3, Qt::Key_F1}};
        onMonth = [months](Screen* d) mutable {
            const auto [month, key] = months.takeFirst();
            ctl<QComboBox>(d, "cboYear")->setEditText("2025");
            ctl<QComboBox>(d, "cboMonth")->setCurrentIndex(month - 1);
            QTest::keyClick(d, Qt::Key(key));
        };
        click(screen, "lblMonthFrom");
    }

private slots:
    void initTestCase() { registerLedgerScreens(); }
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        printer = std::make_unique<RecordingPrinter>();
        names = setPrinterNames([] { return QStringList{"Office"}; });
        clock = setClock([] { return QDateTime(QDate(2025, 4, 15), QTime(10, 0)); });
        giTenpoCD = 1;
        yoyFixture();
        chartShown.clear();
        setModalHandler([this](Screen* s) {
            const QString name = s->objectName();
            if (name == "frmJoken" && onJoken) return onJoken(s);
            if (name == "frmResult3Dlg" && onGroups) return onGroups(s);
            if (name == "frmYearMonth" && onMonth) return onMonth(s);
            if (name == "frmChart") {
                chartShown << text(s, "lblTitle") << text(s, "lblSyukei") << text(s, "txtTani");
                auto* view = s->findChild<QChartView*>("chtChart");
                for (QAbstractSeries* a : view->chart()->series())
                    for (QBarSet* set : static_cast<QBarSeries*>(a)->barSets()) {
                        QStringList values;
                        for (int i = 0; i < set->count(); ++i)
                            values << QString::number(set->at(i));
                        chartShown << set->label() + ":" + values.join(',');
                    }
            }
            QTest::keyClick(s, Qt::Key_Escape);
        });
    }
    void cleanup() {
        delete screen;
        setModalHandler(nullptr);
        onJoken = onGroups = onMonth = nullptr;
        setClock(clock);
        setPrinterNames(names);
        printer.reset();
        msgs.reset();
        folder.reset();
    }

    // Drawn smaller on a small desktop: a row block's rules between its captions and its
    // months stand where its labels are drawn.
    void aRowsRulesDrawnSmaller() {
        const DrawnAt drawnAt(0.87);
        open();
        QWidget* block = ctl(screen, "lblSelect", 1);
        const QImage shot = block->grab().toImage();
        const auto at = [](int v) { return int(std::lround(v * 0.87)); };
        // Against the block's own ground: its rules are drawn greyed before a result.
        const QRgb ground = shot.pixel(at(500), at(36));
        const auto ruled = [&](int x, int y) { return shot.pixel(at(x), at(y)) != ground; };
        for (const int x : {152, 216, 280, 920})
            QVERIFY2(ruled(x, 36), qPrintable(QString::number(x)));
        QVERIFY(ruled(500, 24));
        QVERIFY(ruled(500, 48));
        QVERIFY(!ruled(500, 50));
    }

    void keysMonthsGroupsChartAndPrint() {
        open();
        // On 15 April: the twelve months to March.
        QCOMPARE(text(screen, "lblYearFrom") + "/" + text(screen, "lblMonthFrom") + "-" +
                     text(screen, "lblYearTo") + "/" + text(screen, "lblMonthTo"),
                 QString("2024/4-2025/3"));
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(msgs->texts(), QStringList{"条件を指定してください。"});
        choose("大分類", {"性別"});
        QCOMPARE(text(screen, "lblSyukei"), QString("性別 > 大分類"));
        firstQuarter();
        QCOMPARE(text(screen, "lblMonthFrom") + "-" + text(screen, "lblMonthTo"), QString("1-3"));

        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(msgs->texts().size(), 1);
        QCOMPARE(text(screen, "cmdF1"), QString("新規検索"));
        QCOMPARE(text(screen, "lblBunrui"), QString("男性"));
        QVERIFY(!ctl(screen, "lblSyukei")->isVisibleTo(screen));
        QCOMPARE(text(screen, "lblPage"), QString("1 / 3"));
        QCOMPARE(text(screen, "cmdTitle", 0), QString("大分類"));
        QCOMPARE(text(screen, "cmdMonth", 3) + "|" + text(screen, "cmdMonth", 4), QString("3 月|"));
        QCOMPARE(block(screen, 1), QString("分類１|0,0,2|4,0,0|0.0%,0.0%,0.0%"));
        QCOMPARE(block(screen, 2), QString("分類２|0,0.3,0|1,0,0|0.0%,0.0%,0.0%"));
        QCOMPARE(block(screen, 4), QString("合　　　　　計|0,0.2,1.9|5,0,0|0.0%,0.0%,0.0%"));
        QCOMPARE(block(screen, 5), QString("|,,|,,|,,"));
        QVERIFY(!ctl(screen, "lblSelect", 5)->isEnabled());
        QCOMPARE(backOf(screen, 4), screen->palette().color(QPalette::Button));
        QVERIFY(!ctl(screen, "cmdF5")->isEnabled());

        // The groups paged: the last one has no 次.
        QTest::keyClick(screen, Qt::Key_F6);
        QTest::keyClick(screen, Qt::Key_F6);
        QCOMPARE(text(screen, "lblBunrui") + " " + text(screen, "lblPage"),
                 QString("性別指定なし 3 / 3"));
        QVERIFY(!ctl(screen, "cmdF6")->isEnabled());
        QTest::keyClick(screen, Qt::Key_F5);
        QCOMPARE(text(screen, "lblBunrui"), QString("女性"));
        QCOMPARE(block(screen, 1), QString("分類１|6,0,4.5|0,0,12.4|0.0%,0.0%,275.6%"));

        // グラフ needs a row.
        QTest::keyClick(screen, Qt::Key_F2);
        QVERIFY(chartShown.isEmpty());
        click(screen, "lblSelect", 1);
        QCOMPARE(backOf(screen, 1), vbColor(0xFFFF80));
        QTest::keyClick(screen, Qt::Key_F2);
        QCOMPARE(chartShown, (QStringList{"前年対比表", "女性 > 分類１", "(単位万円)",
                                          "当年度(2025年1月～2025年3月):0,0,12.4",
                                          "前年度(2024年1月～2024年3月):6,0,4.5"}));

        QTest::keyClick(screen, Qt::Key_F3);
        QCOMPARE(printer->jobs.size(), 1);
        QCOMPARE(printer->last().pages.size(), 1);
        QCOMPARE(printer->last().title, QString("前年対比売上集計表"));
        // Drawn as the widgets paint: the printer draws the period, the rows and the figures
        // as text at its own resolution, the period's year with its 年 just after it.
        const QVector<DrawnText> drawn = drawnTexts(printer->last().pages[0]);
        const QStringList sheet = textsOf(drawn);
        for (const char* shown : {"単位 ： 万円", "分類１", "12.4", "275.6%", "2025", "年"})
            QVERIFY2(sheet.contains(QString::fromUtf8(shown)), qPrintable(sheet.join('|')));
        // On its line (a recorded drawing plays a text in another font a little lower).
        const DrawnText& year = drawn[sheet.indexOf("2025")];
        QVERIFY(std::any_of(drawn.begin(), drawn.end(), [&](const DrawnText& t) {
            const double gap = t.at.x() - (year.at.x() + year.width);
            return t.text == "年" && qAbs(t.at.y() - year.at.y()) < 2 && gap > 0 && gap < 2;
        }));
        QVERIFY(ctl(screen, "cmdF3")->isVisible());

        // Batch: groups 1 and 3 marked, one document each; group 1 shown afterwards.
        onGroups = [](Screen* d) {
            QCOMPARE(text(d, "lblSyukei", 1) + "|" + text(d, "lblSyukei", 3) + "|" +
                         text(d, "lblSyukei", 4),
                     QString("男性|性別指定なし|"));
            QVERIFY(!ctl(d, "lblSelect", 4)->isEnabled());
            click(d, "lblSelect", 1);
            click(d, "lblSelect", 3);
            QCOMPARE(ctl(d, "lblSelect", 3)->palette().color(QPalette::Window), vbColor(0xFFFF80));
            QTest::keyClick(d, Qt::Key_F1);
        };
        QTest::keyClick(screen, Qt::Key_F4);
        QCOMPARE(printer->jobs.size(), 3);
        QCOMPARE(screen->groupNo(), 1);
        QCOMPARE(text(screen, "lblBunrui"), QString("男性"));
        QVERIFY(!ctl(screen, "cmdF5")->isEnabled());
        QVERIFY(ctl(screen, "cmdF6")->isEnabled());
        // All marked and then 戻る: nothing.
        onGroups = [](Screen* d) {
            QTest::keyClick(d, Qt::Key_F3);
            QTest::keyClick(d, Qt::Key_Escape);
        };
        QTest::keyClick(screen, Qt::Key_F4);
        QCOMPARE(printer->jobs.size(), 3);

        // 新規検索 keeps the chain, so 表示 runs again at once.
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(text(screen, "cmdF1") + "|" + text(screen, "cmdF2") + "|" + text(screen, "cmdF3"),
                 QString("表　　示|条件指定|"));
        QVERIFY(ctl(screen, "lblSyukei")->isVisibleTo(screen));
        QCOMPARE(block(screen, 1), QString("|,,|,,|,,"));
        QCOMPARE(text(screen, "cmdMonth", 1), QString());
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(text(screen, "lblBunrui"), QString("男性"));
    }

    // Eleven rows: a page and three rows. Scrolled by one row, the print still starts at
    // the first page, ends with the last row's, and gives the view back.
    void printsFromTheFirstPage() {
        open();
        choose("年代", {});
        firstQuarter();
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(text(screen, "lblBunrui"), QString());
        auto* bar = ctl<QScrollBar>(screen, "vsbBar");
        QCOMPARE(bar->minimum(), 8);
        QCOMPARE(bar->maximum(), 16);
        bar->setValue(9);
        QCOMPARE(text(screen, "lblName", 1), QString("10代"));
        QTest::keyClick(screen, Qt::Key_F3);
        QCOMPARE(printer->last().pages.size(), 2);
        QCOMPARE(bar->value(), 9);
        QCOMPARE(text(screen, "lblName", 1), QString("10代"));
        QCOMPARE(block(screen, 8), QString("80代|0,0,0|0,0,12.4|0.0%,0.0%,0.0%"));
        // A chain of one key: one group to choose, without a name of its own.
        QString offered;
        onGroups = [&offered](Screen* d) {
            offered = text(d, "lblSyukei", 1) + "|" + text(d, "lblSyukei", 2);
            QTest::keyClick(d, Qt::Key_Escape);
        };
        QTest::keyClick(screen, Qt::Key_F4);
        QCOMPARE(offered, QString("集計分類なし|"));
        // Without a printer: the message, nothing printed.
        setPrinterNames([] { return QStringList{}; });
        QTest::keyClick(screen, Qt::Key_F3);
        QCOMPARE(msgs->texts().last(), QString("プリンタが存在しません。"));
        QCOMPARE(printer->jobs.size(), 1);
    }

    // キャンセル while the figures are read: nothing shown, the screen given back; the F1
    // pressed meanwhile does nothing.
    void cancelledRun() {
        open();
        choose("職業", {});
        QPointer<Screen> splash;
        bool splashShown = false, pressed = false;
        QTimer meanwhile;  // runs while the work sees to its windows
        connect(&meanwhile, &QTimer::timeout, [&] {
            if (!pressed) {
                pressed = true;
                QTest::keyClick(screen, Qt::Key_F1);
            }
            splash = findScreen("frmSplash");
            if (!splash) return;  // not shown yet
            meanwhile.stop();
            splashShown = text(splash, "lblMsg1") == "データ集計中．．．";
            click(splash, "cmdESC");
        });
        meanwhile.start();
        QTest::keyClick(screen, Qt::Key_F1);
        meanwhile.stop();
        QVERIFY(splashShown);
        QVERIFY(!findScreen("frmSplash"));
        QCOMPARE(text(screen, "cmdF1"), QString("表　　示"));
        QCOMPARE(msgs->texts(), QStringList{"集計を中止しました。"});
        QVERIFY(ctl(screen, "fraHeader")->isEnabled());
        QVERIFY(ctl(screen, "lblYearCall")->autoFillBackground());
        // Nothing in the period: the message, the screen as it was.
        QStringList years{"2019", "2020"};
        onMonth = [years](Screen* d) mutable {
            ctl<QComboBox>(d, "cboYear")->setEditText(years.takeFirst());
            QTest::keyClick(d, Qt::Key_F1);
        };
        click(screen, "lblYearFrom");
        click(screen, "lblYearTo");
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(msgs->texts(),
                 (QStringList{"集計を中止しました。", "データは存在しませんでした"}));
        QCOMPARE(text(screen, "cmdF1"), QString("表　　示"));
    }

    // While the first month is still being read the progress window is drawn with its
    // text, bar and キャンセル, the keys greyed and the report's picture kept; キャンセル, or
    // Esc on the report or on the window, cancels: nothing shown, the screen given back;
    // the next 表示 reads afresh.
    void cancelWhileTheMonthsAreRead_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc on the report") << "Esc on the report";
        QTest::newRow("Esc on the progress window") << "Esc on the window";
        QTest::newRow("キャンセル clicked") << "click";
    }
    void cancelWhileTheMonthsAreRead() {
        QFETCH(QString, how);
        open();
        choose("職業", {});
        PaintedIn painted("frmSplash");
        std::atomic<bool> held{false};
        std::promise<void> go;
        const std::shared_future<void> going = go.get_future().share();
        // Neither side waits for ever: a month never reached (no helper connection opened)
        // fails the test instead of hanging it.
        const auto seam = setYoyPartSeam([&](int month) {
            if (month != 0) return;
            held = true;
            going.wait_for(std::chrono::seconds(60));
        });
        QStringList drawn;
        QImage began;
        QElapsedTimer waited;
        waited.start();
        QTimer whenHeld;
        whenHeld.setInterval(10);
        connect(&whenHeld, &QTimer::timeout, [&] {
            if (began.isNull()) began = shownPicture(screen);  // as the work began
            if (!held && waited.elapsed() < 60000) return;     // not reached yet
            whenHeld.stop();
            if (held) {
                Screen* splash = findScreen("frmSplash");
                drawn = painted.names();
                drawn << text(splash, "lblMsg1")
                      << text(splash, "lblNow") + "/" + text(splash, "lblTotal");
                if (const QCursor* c = QApplication::overrideCursor();
                    c && c->shape() == Qt::WaitCursor)
                    drawn << "busy pointer";
                if (!ctl(screen, "cmdF1")->isEnabled()) drawn << "key greyed";
                if (shownPicture(screen) == began) drawn << "picture kept";
                if (how == "click")
                    QTest::mouseClick(ctl<QPushButton>(splash, "cmdESC"), Qt::LeftButton);
                else
                    QTest::keyClick(how == "Esc on the window" ? static_cast<QWidget*>(splash)
                                                               : screen.data(),
                                    Qt::Key_Escape);
            }
            go.set_value();
        });
        whenHeld.start();
        QTest::keyClick(screen, Qt::Key_F1);
        whenHeld.stop();
        setYoyPartSeam(seam);
        // The count is the months read of all.
        QVERIFY2(drawn.contains("lblMsg1") && drawn.contains("prgBar") &&
                     drawn.contains("cmdESC") && drawn.contains("データ集計中．．．") &&
                     drawn.filter(QRegularExpression("^\\d+/24$")).size() == 1 &&
                     drawn.contains("busy pointer") && drawn.contains("key greyed") &&
                     drawn.contains("picture kept"),
                 qPrintable(drawn.join(' ')));
        QVERIFY(!findScreen("frmSplash"));
        QCOMPARE(msgs->texts(), QStringList{"集計を中止しました。"});
        QCOMPARE(text(screen, "cmdF1"), QString("表　　示"));
        QVERIFY(screen->result().groups.isEmpty());
        QVERIFY(ctl(screen, "fraHeader")->isEnabled());
        QTest::keyClick(screen, Qt::Key_F1);
        QCOMPARE(text(screen, "cmdF1"), QString("新規検索"));
        QCOMPARE(screen->result().groups.size(), 1);
    }

    // Esc while the records are counted, the months all read: the window shows the count
    // and its bar with it, and the counting stops there: nothing shown, the screen given back.
    void escWhileTheRecordsAreCounted() {
        open();
        choose("職業", {});
        QString counted;
        std::function<void()> whenCounting = [&] {
            Screen* splash = findScreen("frmSplash");
            // Past the months read (24, both years), the records counted.
            if (!splash || text(splash, "lblTotal").isEmpty() || text(splash, "lblTotal") == "24") {
                QMetaObject::invokeMethod(qApp, whenCounting, Qt::QueuedConnection);
                return;
            }
            // The bar's share of its whole, in records.
            const auto* bar = ctl<QProgressBar>(splash, "prgBar");
            const int total = text(splash, "lblTotal").toInt();
            counted = text(splash, "lblNow") + "/" + text(splash, "lblTotal") + " " +
                      QString::number(std::lround(double(bar->value()) * total / bar->maximum()));
            QTest::keyClick(splash, Qt::Key_Escape);
        };
        QMetaObject::invokeMethod(qApp, whenCounting, Qt::QueuedConnection);
        QTest::keyClick(screen, Qt::Key_F1);
        const QStringList parts = counted.split(QRegularExpression("[/ ]"));
        QVERIFY2(parts.size() == 3 && parts[0].toInt() > 0 && parts[0] == parts[2] &&
                     parts[0].toInt() <= parts[1].toInt(),
                 qPrintable(counted));
        QVERIFY(!findScreen("frmSplash"));
        QCOMPARE(msgs->texts(), QStringList{"集計を中止しました。"});
        QCOMPARE(text(screen, "cmdF1"), QString("表　　示"));
        QVERIFY(screen->result().groups.isEmpty());
        QVERIFY(ctl(screen, "fraHeader")->isEnabled());
    }

    // Twenty groups: the list scrolls to 20, showing groups 7 to 20 at the end.
    void groupChooserScrolls() {
        gaPrintGroups = QVector<typPrintGroup>(21);
        for (int i = 1; i <= 20; ++i) gaPrintGroups[i].Name = QString("グループ%1").arg(i);
        QPointer<Screen> d = createScreen("frmResult3Dlg");
        d->showModeless();
        auto* bar = ctl<QScrollBar>(d, "vsbBar");
        QCOMPARE(bar->minimum(), 14);
        QCOMPARE(bar->maximum(), 20);
        bar->setValue(20);
        QCOMPARE(text(d, "lblSyukei", 1) + "|" + text(d, "lblSyukei", 14),
                 QString("グループ7|グループ20"));
        click(d, "lblSelect", 14);
        QVERIFY(gaPrintGroups[20].Selected);
        QTest::keyClick(d, Qt::Key_F1);
        QVERIFY(gaPrintGroups[20].Selected);
        QVERIFY(!gaPrintGroups[19].Selected);
    }

    // The chooser on its own, over the report's chain.
    void keyChooser() {
        auto report = standIn<frmResult3Contract>();
        setControlText(report.get(), frmResult3Contract::lblSyukei, "大分類 > 中分類 > 年代");
        gfrmCaller = report.get();
        QPointer<frmJoken> d = new frmJoken;
        d->showModeless();
        QCOMPARE(entries(d, "lstBunrui"), (QStringList{"大分類", "中分類"}));
        QCOMPARE(text(d, "lblSyukei"), QString("年代"));
        click(d, "cmdAdd");
        QCOMPARE(msgs->texts(), QStringList{"選択元がありません。"});
        // Into the box: the former key goes back to its place.
        pick(d, "lstList", "地域");
        click(d, "cmdAdd");
        QCOMPARE(text(d, "lblSyukei"), QString("地域"));
        QCOMPARE(entries(d, "lstList"),
                 (QStringList{"メニュー", "年代", "職業", "性別", "主担当"}));
        pick(d, "lstList", "メニュー");
        click(d, "cmdAdd");
        QCOMPARE(entries(d, "lstBunrui"), (QStringList{"大分類", "中分類", "メニュー"}));
        QCOMPARE(ctl<QListWidget>(d, "lstBunrui")->currentRow(), 2);
        // メニュー before 中分類 is refused and the chooser stays.
        click(d, "cmdUp");
        QCOMPARE(entries(d, "lstBunrui"), (QStringList{"大分類", "メニュー", "中分類"}));
        QTest::keyClick(d, Qt::Key_F1);
        QCOMPARE(msgs->texts().last(), QString("集計分類の順序が正しくありません。"));
        QVERIFY(d && !d->isUnloaded());
        click(d, "cmdDown");
        pick(d, "lstBunrui", "中分類");
        click(d, "cmdDel");
        QCOMPARE(entries(d, "lstBunrui"), (QStringList{"大分類", "メニュー"}));
        // The box emptied asks for a key.
        click(d, "lblSyukei");
        click(d, "cmdDel");
        QCOMPARE(text(d, "lblSyukei"), QString());
        QTest::keyClick(d, Qt::Key_F1);
        QCOMPARE(msgs->texts().last(), QString("集計を選択してください。"));
        pick(d, "lstList", "性別");
        click(d, "cmdAdd");
        QTest::keyClick(d, Qt::Key_F1);
        QVERIFY(!d || d->isUnloaded());
        QCOMPARE(text(report.get(), "lblSyukei"), QString("大分類 > メニュー > 性別"));
        gfrmCaller = nullptr;
    }
};

QTEST_MAIN(TestFrmResult3)
#include "tst_frmResult3.moc"
