// One measured operation per run, as ./bench calls it; prints the microseconds the user
// waits for inside the program (./bench also times the whole process around it).
//   lumisalo_bench startup FOLDER                 start-up to the menu shown
//   lumisalo_bench launch FOLDER PROGRAM BAR      the program itself started on the X display
//                                                 of DISPLAY, its work area less a top bar of
//                                                 BAR pixels: the exec to the menu's first
//                                                 pixels drawn on the X server
//   lumisalo_bench masters FOLDER OUTDIR          分類１.csv, 分類２.csv, Nebiki.csv
//   lumisalo_bench users FOLDER OUT               User.csv
//   lumisalo_bench sales FOLDER OUT FROM TO       the sales file of every catalogue column
//   lumisalo_bench exit FOLDER DRIVE [pause]      the exit's backup copy and compaction, with
//                                                 the one-second pause when "pause" is given
//   lumisalo_bench photos FOLDER DRIVE           the backup's copies of the customer photos
//                                                 and the carte photos, as the exit makes them
//   lumisalo_bench keptfigures FOLDER             the kept figures checked against the sales
//                                                 as the exit's compaction does on its copy,
//                                                 and counted again when they are off
//   lumisalo_bench kana FOLDER                    the kana pad: the slowest key
//   lumisalo_bench kanafirst FOLDER               the kana pad: the first key of the process
//                                                 started as the program starts, the board's
//                                                 picker opened untimed before it
//   lumisalo_bench board FOLDER DAY               the reception board opened on DAY, painted
//   lumisalo_bench boardwork FOLDER DAY [new]     the board opened on DAY twice, the second
//                                                 opening counted by callgrind (run under
//                                                 valgrind --tool=callgrind --instr-atstart=no);
//                                                 the board the menu made ahead, or with "new"
//                                                 a board made then; prints the openings counted
//   lumisalo_bench boardscroll FOLDER DAY [painted]
//                                                 the board on DAY scrolled a row at a time to
//                                                 its end, each row painted: the work of the
//                                                 steps counted by callgrind, with "painted"
//                                                 their paints too; prints the steps
//   lumisalo_bench boarddata FOLDER DAY           its work table built and its day totals
//   lumisalo_bench boarddate FOLDER FROM TO       the board on FROM changed to TO by the
//                                                 calendar: the click to the painted board
//   lumisalo_bench customer FOLDER open|save|history
//                                                 the busiest customer's row on the board:
//                                                 its 表示 cell to the customer screen painted;
//                                                 登録 to the board painted again; its 履歴
//                                                 cell to the visit history painted
//   lumisalo_bench commit FOLDER                  the latest settled visit settled again on the
//                                                 reception board, ten lines with two discounts
//                                                 and both whole-bill discounts
//   lumisalo_bench search FOLDER                  the customer search in five passes (a kana
//                                                 range, then narrowed by visits, birthday,
//                                                 a menu item and sex): each pass's evaluation,
//                                                 result, snapshot, count, order, sums and
//                                                 the rows shown
//   lumisalo_bench visitsearch FOLDER FROM TO     a first pass by the visits of the days
//                                                 FROM..TO alone: evaluation, result, snapshot,
//                                                 count, order, sums and the rows shown
//   lumisalo_bench searchscreen FOLDER            the same five passes on the search screen
//                                                 opened from the menu and left a second for
//                                                 the conditions: 検索実行 (しぼりこみ検索
//                                                 untimed before each narrowing pass) to the
//                                                 result list painted, the five summed
//   lumisalo_bench menuopen FOLDER N              item N of the menu's 集計表・グラフ page
//                                                 clicked, to the screen it opens painted
//                                                 (counted by callgrind when run under it)
//   lumisalo_bench analysis FOLDER FROM TO        every sales summary over the days FROM..TO
//   lumisalo_bench staff FOLDER FROM TO           the staff analysis of every stylist, FROM..TO
//                                                 (category, period, staff): the slowest
//   lumisalo_bench zip FOLDER PREFIX              the lookup by code in FOLDER/Zip.mdb, with
//                                                 the candidate texts the list shows
//   lumisalo_bench yoy FOLDER FROM TO staff|class|classstaff
//                                                 the year-on-year report of the months
//                                                 FROM..TO (YYYY-MM) beside the year before,
//                                                 by main staff, by class and middle class,
//                                                 or by middle class and main staff (a group
//                                                 per middle class): 表示 to the first group
//                                                 painted
//   lumisalo_bench nippou FOLDER                  the daily report of the salon's last full
//                                                 day with its figures since the closing day:
//                                                 the run, the panel filled and painted
//                                                 (counted by callgrind when run under it)
//   lumisalo_bench saleslist FOLDER MODE FROM TO [end]
//                                                 the sales list (MODE 1) or the correction
//                                                 list (2) of the days FROM..TO as 表示 runs
//                                                 it: read and the first screenful painted;
//                                                 with "end", then the bar moved to its end
//                                                 and the last rows painted
// FOLDER is a program folder holding Lumisalo.mdb. The same functions run as in the
// program; only the dialogs around them are left out or answered at once.
#include "app/backup.h"
#include "app/compaction.h"
#include "app/restore.h"
#include "app/frmMain.h"
#include "app/japanese.h"
#include "app/schemaupgrade.h"
#include "app/screens.h"
#include "app/startup.h"
#include "common/cp932.h"
#include "common/globals.h"
#include "common/helpers.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/widgets.h"
#include "customers/zipdirectory.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "entry/boardcells.h"
#include "entry/salecommit.h"
#include "reports/analysis/salesanalysis.h"
#include "reports/analysis/staffanalysis.h"
#include "pickers/kanapad.h"
#include "reception/board.h"
#include "reception/contracts.h"
#include "reception/frmUketuke.h"
#include "common/frmCalendar.h"
#include "common/listwidgets.h"
#include "common/screen.h"
#include "common/screenregistry.h"
#include "reports/ledger/contracts.h"
#include "reports/ledger/frmResult3.h"
#include "reports/ledger/frmUriageNippou.h"
#include "reports/ledger/frmResult4.h"
#include "search/resultbuild.h"
#include "search/frmKokyakuSurch.h"
#include "search/searchrun.h"
#include "platform/drives.h"
#include "settings/csvexport.h"
#include "settings/systemrecord.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QCalendarWidget>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <valgrind/callgrind.h>
#include <xcb/xcb.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// No box may wait for an answer while the clock runs: each is told on stderr and
// answered with its default button.
struct TellingMessages : MessageService {
    int show(const Message& m) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return defaultAnswer(m.style);
    }
};

int usage() {
    std::fprintf(
        stderr,
        "usage: lumisalo_bench startup|launch|masters|users|sales|exit|kana|kanafirst|"
        "board|boardwork|boardscroll|boarddata|boarddate|customer|commit|search|visitsearch|"
        "nippou|analysis|staff|yoy|saleslist|searchscreen|menuopen|zip|upgrade|"
        "upgradesql|keptfigures|photos|restore FOLDER ...\n");
    return 2;
}

void openDatabase(const QString& folder) {
    setProgramFolder(folder);
    gsDBPath = programPath(QStringLiteral("Lumisalo.mdb"));
    gcnDB = std::make_unique<Connection>(gsDBPath);
    loadSettingsValues(*gcnDB);
}

// Microseconds since the clock started, as every subcommand prints them.
void printMicros(const QElapsedTimer& clock) {
    std::printf("%lld\n", static_cast<long long>(clock.nsecsElapsed() / 1000));
}

// Until the window is on the screen and every paint it asked for is done.
void waitPainted(QWidget* w) {
    while (!w->windowHandle() || !w->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

// A press and a release of the left button in the middle of the widget, as a click.
void clickOn(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    const QPointF global = w->mapToGlobal(at);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, global, Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
}

QDate isoDay(const QString& text) { return QDate::fromString(text, Qt::ISODate); }

// A named title, so that the first activation of the menu asks nothing.
bool nameTitle(const QString& folder) {
    const QString ini = QDir(folder).filePath(QStringLiteral("Lumisalo.ini"));
    if (QFile::exists(ini)) return true;
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(toCp932(QStringLiteral("[AppTitle]\r\nName=ヘアーサロン　ルミ\r\n")));
    return true;
}

// The program as main() starts it, the clock on the evening of DAY: its font and
// translations, the start-up, and the menu shown and painted, as it is before any screen
// opens from it. Null when the start-up ended the program.
frmMain* openScreens(const QString& folder, const QDate& day) {
    QApplication::setApplicationName(QStringLiteral("Lumisalo"));
    QApplication::setFont(programFont());
    useJapanese();
    (void)setClock([day] { return QDateTime(day, QTime(20, 0)); });
    if (!nameTitle(folder)) return nullptr;
    setProgramFolder(folder);
    registerAllScreens();
    auto* menu = new frmMain;  // kept for the process, as the menu is
    if (!startUp(*menu) || programEnded()) return nullptr;
    menu->showModeless();
    waitPainted(menu);
    // The user's glance at the menu: what the program does while idle there is done.
    while (warmUpsPending()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return menu;
}

// The reception board made as the menu's 受付・入力 makes it, then shown as it shows it.
frmUketuke* makeBoard() {
    return static_cast<frmUketuke*>(createScreen(QString(frmUketukeContract::screen)));
}
void showBoard(frmUketuke* b) {
    b->setHidesMenu(true);
    b->showModeless();
}

// Lets go of what the start-up took.
void closeScreens() {
    releaseInstanceLock();
    gcnDB.reset();
    setMessageService(nullptr);
}

// The reception board opened on DAY as the menu opens it: built, sorted and painted.
int board(int argc, char** argv, const QString& folder, const QDate& day) {
    QApplication app(argc, argv);
    TellingMessages messages;
    setMessageService(&messages);
    if (!openScreens(folder, day)) return 1;
    QElapsedTimer clock;
    clock.start();
    frmUketuke* b = makeBoard();
    const qint64 built = clock.nsecsElapsed() / 1000;
    showBoard(b);
    waitPainted(b);
    printMicros(clock);
    std::fprintf(stderr, "%s: %d visits, made in %lld µs\n", qPrintable(day.toString(Qt::ISODate)),
                 b->rows().recordCount(), static_cast<long long>(built));
    delete b;
    closeScreens();
    return 0;
}

// The board opened on DAY, closed, and opened again once the menu's idle work is done: the
// second opening, made, built and painted, between callgrind's counting start and stop. The
// board is the one the menu made ahead while it waited, or with `fresh` one made then.
int boardWork(int argc, char** argv, const QString& folder, const QDate& day, bool fresh) {
    QApplication app(argc, argv);
    TellingMessages messages;
    setMessageService(&messages);
    frmMain* menu = openScreens(folder, day);
    if (!menu) return 1;
    int visits = 0;
    for (int opening = 1; opening <= 2; ++opening) {
        if (opening == 2) CALLGRIND_START_INSTRUMENTATION;
        frmUketuke* b = fresh ? new frmUketuke : makeBoard();
        showBoard(b);
        waitPainted(b);
        if (opening == 2) CALLGRIND_STOP_INSTRUMENTATION;
        visits = b->rows().recordCount();
        delete b;
        // Back on the menu, left idle there again.
        menu->showModeless();
        waitPainted(menu);
        while (warmUpsPending()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    std::fprintf(stderr, "%s: %d visits%s\n", qPrintable(day.toString(Qt::ISODate)), visits,
                 fresh ? ", a board made then" : "");
    std::printf("1\n");
    closeScreens();
    return 0;
}

// The board opened on DAY, then scrolled down a row at a time to its last visit, as a wheel or
// the bar's arrow moves it, each step painted before the next: the steps counted, the work of
// each (its rows' texts, cells shown and hidden, what Qt lays out for them) and with `painted`
// its paint too.
int boardScroll(int argc, char** argv, const QString& folder, const QDate& day, bool painted) {
    QApplication app(argc, argv);
    TellingMessages messages;
    setMessageService(&messages);
    if (!openScreens(folder, day)) return 1;
    frmUketuke* b = makeBoard();
    showBoard(b);
    waitPainted(b);
    auto* bar = b->findChild<QScrollBar*>(QStringLiteral("VScroll1"));
    if (!bar) return 1;
    int steps = 0;
    for (; bar->value() < bar->maximum(); ++steps) {
        CALLGRIND_START_INSTRUMENTATION;
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (!painted) CALLGRIND_STOP_INSTRUMENTATION;
        QCoreApplication::processEvents();
        if (painted) CALLGRIND_STOP_INSTRUMENTATION;
    }
    std::fprintf(stderr, "%s: %d visits, %d rows scrolled%s\n",
                 qPrintable(day.toString(Qt::ISODate)), b->rows().recordCount(), steps,
                 painted ? ", each painted" : "");
    std::printf("%d\n", steps);
    delete b;
    closeScreens();
    return steps > 0 ? 0 : 1;
}

// The board open on FROM, its date cell clicked and TO chosen in the calendar: from the
// calendar's 決定 to the board of TO painted.
int boardDate(int argc, char** argv, const QString& folder, const QDate& from, const QDate& to) {
    QApplication app(argc, argv);
    TellingMessages messages;
    setMessageService(&messages);
    if (!openScreens(folder, from)) return 1;
    frmUketuke* b = makeBoard();
    showBoard(b);
    waitPainted(b);
    QElapsedTimer clock;
    (void)setModalHandler([&](Screen* cal) {
        waitPainted(cal);
        cal->findChild<QCalendarWidget*>(QStringLiteral("MonthView1"))->setSelectedDate(to);
        clock.start();
        cal->findChild<QPushButton*>(QStringLiteral("cmdF1"))->click();
    });
    clickOn(b->findChild<QWidget*>(QStringLiteral("lblDate")));
    QCoreApplication::processEvents();
    printMicros(clock);
    std::fprintf(stderr, "%s: %d visits\n", qPrintable(to.toString(Qt::ISODate)),
                 b->rows().recordCount());
    (void)setModalHandler(nullptr);
    delete b;
    closeScreens();
    return 0;
}

// The busiest customer's visit on the board of DAY: its 表示 cell to the customer screen
// painted (open), the screen's 登録 answered yes to the board painted again (save), or
// its 履歴 cell to the visit history painted (history).
int customer(int argc, char** argv, const QString& folder, const QString& what, qint32 id,
             const QDate& day) {
    QApplication app(argc, argv);
    TellingMessages messages;
    setMessageService(&messages);
    if (!openScreens(folder, day)) return 1;
    frmUketuke* b = makeBoard();
    showBoard(b);
    waitPainted(b);
    // Scrolled, untimed, until the customer's row shows, as the user scrolls to it.
    int row = 0;
    auto* bar = b->findChild<QScrollBar*>(QStringLiteral("VScroll1"));
    for (int at = bar->minimum(); at <= bar->maximum() && row == 0; ++at) {
        bar->setValue(at);
        for (int n = 1; n <= 15 && row == 0; ++n)
            if (controlText(b, frmUketukeContract::lblNo, n) == QString::number(id)) row = n;
    }
    if (row == 0) return 1;
    QCoreApplication::processEvents();
    const bool history = what == QLatin1String("history");
    const bool save = what == QLatin1String("save");
    if (!history && !save && what != QLatin1String("open")) return usage();
    QElapsedTimer clock;
    qint64 us = -1;
    (void)setModalHandler([&](Screen* s) {
        waitPainted(s);
        if (!save) {
            us = clock.nsecsElapsed() / 1000;
            s->functionKey(Qt::Key_Escape);
            return;
        }
        clock.start();
        s->functionKey(Qt::Key_F1);
    });
    clock.start();
    clickOn(b->findChild<QWidget*>(controlName(
        history ? frmUketukeContract::lblRireki : frmUketukeContract::lblSyousai, row)));
    QCoreApplication::processEvents();
    if (save) us = clock.nsecsElapsed() / 1000;
    (void)setModalHandler(nullptr);
    if (us < 0) return 1;
    std::fprintf(stderr, "member %d on row %d of %s\n", id, row,
                 qPrintable(day.toString(Qt::ISODate)));
    std::printf("%lld\n", static_cast<long long>(us));
    delete b;
    closeScreens();
    return 0;
}

// The program started as main() starts it and left idle on its menu, the reception board
// opened and its カナ検索 picker shown (untimed), then the first key of the process: ア
// clicked, to the cells painted.
int kanaFirst(int argc, char** argv, const QString& folder) {
    QApplication app(argc, argv);
    TellingMessages messages;
    setMessageService(&messages);
    if (!openScreens(folder, QDate::currentDate())) return 1;
    frmUketuke* b = makeBoard();
    showBoard(b);
    waitPainted(b);
    qint64 us = -1;
    (void)setModalHandler([&](Screen* picker) {
        waitPainted(picker);
        auto* key = picker->findChild<QPushButton*>(QStringLiteral("cmdKana_1"));
        if (!key) return;
        QElapsedTimer clock;
        clock.start();
        clickOn(key);
        QCoreApplication::processEvents();
        us = clock.nsecsElapsed() / 1000;
        std::fprintf(stderr, "\"%s\": %s first\n",
                     qPrintable(picker->findChild<QLineEdit*>(QStringLiteral("txtFilter"))->text()),
                     qPrintable(picker->findChild<QLabel*>(QStringLiteral("lblName_1"))->text()));
    });
    b->functionKey(Qt::Key_F3);
    (void)setModalHandler(nullptr);
    if (us < 0) return 1;
    std::printf("%lld\n", static_cast<long long>(us));
    delete b;
    closeScreens();
    return 0;
}

int startup(int argc, char** argv, const QString& folder) {
    if (!nameTitle(folder)) return 1;
    QElapsedTimer clock;
    clock.start();
    // As main() does it.
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Lumisalo"));
    app.setFont(programFont());
    useJapanese();
    TellingMessages messages;
    setMessageService(&messages);
    setProgramFolder(folder);
    registerAllScreens();
    auto* menu = new frmMain;
    if (!startUp(*menu) || programEnded()) return 1;
    menu->showModeless();
    while (!menu->windowHandle() || !menu->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The paints still asked for, not the work the menu leaves for its idle time after them.
    QCoreApplication::sendPostedEvents();
    printMicros(clock);
    releaseInstanceLock();
    gcnDB.reset();
    setMessageService(nullptr);
    return 0;
}

// The upgrade of an earlier version's database as the start-up makes it, with its
// progress window: the copy beside the file, the objects and the kept figures. Tells on
// stderr how often the window was drawn.
int upgrade(int argc, char** argv, const QString& folder) {
    QApplication app(argc, argv);
    app.setFont(programFont());
    useJapanese();
    TellingMessages messages;
    setMessageService(&messages);
    setProgramFolder(folder);
    const QString path = programPath(QStringLiteral("Lumisalo.mdb"));
    int paints = 0;
    QElapsedTimer clock;
    clock.start();
    const UpgradeResult r = upgradeWithProgressWindow(path, &paints);
    const qint64 us = clock.nsecsElapsed() / 1000;
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(upgradeFailedText(path, r)));
        return 1;
    }
    std::fprintf(stderr, "the progress window drawn %d times\n", paints);
    std::printf("%lld\n", static_cast<long long>(us));
    setMessageService(nullptr);
    return 0;
}

// Every key of the pad once, then the readings of a hundred customers typed key by
// key: each key is one search and the forty cells painted anew. A first pass loads
// what the first customers of a day load (the glyphs of the names shown); the second
// is timed. Prints the slowest key in microseconds, and names it on stderr.
int kana(int argc, char** argv, const QString& folder) {
    QApplication app(argc, argv);
    QApplication::setFont(programFont());  // as main() does
    openDatabase(folder);
    QWidget host;
    KanaPad pad(&host);
    host.show();
    QStringList keys;
    for (int k = 1; k <= 60; ++k) {
        if (!KanaPad::kanaCaption(k).isEmpty()) keys << KanaPad::kanaInput(k);
        if (!KanaPad::letterCaption(k).isEmpty()) keys << KanaPad::letterCaption(k);
    }
    const Recordset rs = gcnDB->query(
        QStringLiteral("SELECT User_Kana FROM TblUser WHERE User_TenpoCD = ? AND User_Kana <> '' "
                       "ORDER BY User_ID % 997, User_ID LIMIT 100"),
        {giTenpoCD});
    QStringList typed;
    for (const QString& k : keys) typed << k << QString();
    for (int i = 0; i < rs.recordCount(); ++i) {
        const QString reading = gfunCutByteLen(rs.value(i, 0).toString(), KanaPad::kMaxUnits);
        for (int n = 1; n <= reading.size(); ++n) typed << reading.left(n);
        typed << QString();
    }
    auto press = [&](const QString& text) {
        pad.searchBox()->setText(text);
        QCoreApplication::processEvents();
    };
    for (const QString& text : typed) press(text);
    qint64 slowest = 0;
    QString slowestKey;
    QElapsedTimer clock;
    for (const QString& text : typed) {
        clock.start();
        press(text);
        if (const qint64 us = clock.nsecsElapsed() / 1000; us > slowest) {
            slowest = us;
            slowestKey = text;
        }
    }
    std::fprintf(stderr, "%lld keys, the slowest \"%s\"\n", static_cast<long long>(typed.size()),
                 qPrintable(slowestKey));
    std::printf("%lld\n", static_cast<long long>(slowest));
    gcnDB.reset();
    return 0;
}

// The time of the shop's latest sale, null when it has none.
QVariant lastSaleDay() {
    return gcnDB->scalar(
        QStringLiteral("SELECT MAX(Uriage_Date) FROM TblUriage WHERE Uriage_TenpoCD = ?"),
        {giTenpoCD});
}

// The shop's latest settled visit settled again from its board row: ten lines, two of them
// discounts allocated over the others, and both whole-bill discounts, so that the row takes
// its continuation row. The board and the bill are made untimed; the reading of the board's
// rows, the commit in its transaction and the rewritten rows are timed. Microseconds.
int commit(int argc, char** argv, const QString& folder, bool walkIn) {
    QApplication app(argc, argv);
    TellingMessages messages;
    setMessageService(&messages);
    openDatabase(folder);
    // The last day of the salon, every other sale before it; for a walk-in, the last day
    // a walk-in came.
    const QVariant lastDay =
        walkIn ? gcnDB->scalar(QStringLiteral("SELECT MAX(Uriage_Date) FROM TblUriage WHERE "
                                              "Uriage_TenpoCD = ? AND Uriage_User = 0"),
                               {giTenpoCD})
               : lastSaleDay();
    const Recordset staff = gcnDB->query(
        QStringLiteral("SELECT Tantou_ID, Tantou_Sei FROM TblTantou WHERE Tantou_TenpoCD = ? AND "
                       "Tantou_ID BETWEEN 1 AND 99 ORDER BY Tantou_Sort LIMIT 1"),
        {giTenpoCD});
    const Recordset items = gcnDB->query(QStringLiteral(
        "SELECT * FROM (SELECT s.SBunrui_DID, s.SBunrui_TID, s.SBunrui_SID, s.SBunrui_Kingaku, "
        "s.SBunrui_Tax, t.TBunrui_Name FROM TblSyoBunrui s JOIN TblTyuBunrui t ON "
        "t.TBunrui_DID = s.SBunrui_DID AND t.TBunrui_TID = s.SBunrui_TID WHERE s.SBunrui_DID "
        "IN (1, 2) LIMIT 8) UNION ALL SELECT * FROM (SELECT s.SBunrui_DID, s.SBunrui_TID, "
        "s.SBunrui_SID, -500, -50, t.TBunrui_Name FROM TblSyoBunrui s JOIN TblTyuBunrui t ON "
        "t.TBunrui_DID = s.SBunrui_DID AND t.TBunrui_TID = s.SBunrui_TID WHERE s.SBunrui_DID = 3 "
        "LIMIT 2)"));
    if (lastDay.isNull() || staff.recordCount() == 0 || items.recordCount() < 10) return 1;
    QDate day = lastDay.toDateTime().date();
    (void)setClock([&day] { return QDateTime(day, QTime(20, 0)); });
    // The visit on the board's top row, settled before when it is not yet; for a walk-in,
    // the first walk-in's row of the latest board that shows one.
    auto board = std::make_unique<frmUketuke>();
    int row = 1;
    auto walkInAt = [&](int r) {
        const int id = controlText(board.get(), frmUketukeContract::lblID, r).toInt();
        return id != 0 && gcnDB->scalar(QStringLiteral("SELECT Uriage_User FROM TblUriage WHERE "
                                                       "Uriage_TenpoCD = ? AND Uriage_ID = ?"),
                                        {giTenpoCD, id})
                                  .toInt() == 0;
    };
    for (int tries = 0; walkIn; ++tries) {
        row = 1;
        while (row <= 15 && !walkInAt(row)) ++row;
        if (row <= 15) break;
        if (tries == 60) return 1;
        day = day.addDays(-1);
        board = std::make_unique<frmUketuke>();
    }
    const qint32 sale = controlText(board.get(), frmUketukeContract::lblID, row).toInt();
    if (sale == 0) return 1;
    gcnDB->exec(QStringLiteral("UPDATE TblUriage SET Uriage_Rezi = ? WHERE Uriage_TenpoCD = ? AND "
                               "Uriage_ID = ? AND Uriage_Rezi IS NULL"),
                {staff.value(0, 0), giTenpoCD, sale});

    SaleCommit c{.shop = giTenpoCD,
                 .sale = sale,
                 .reziTantou = qint16(staff.value(0, 0).toInt()),
                 .cash = 50000,
                 .rates = {0, 10, 5},
                 .simei = true,
                 .now = QDateTime(day, QTime(20, 0))};
    emptyAll(c.bill, 0);
    for (int s = 0; s < kLineSlots; ++s) {
        typMeisai& l = c.bill[s];
        l.DID = qint16(items.value(s, 0).toInt());
        l.TID = qint16(items.value(s, 1).toInt());
        l.SID = qint16(items.value(s, 2).toInt());
        l.Kingaku = items.value(s, 3).toInt();
        l.Tax = items.value(s, 4).toInt();
        l.TyuName = items.value(s, 5).toString();
        l.Name = l.TyuName;
        l.Tantou = c.reziTantou;
        l.TantouSei = staff.value(0, 1).toString();
    }
    for (int s : {kWholeBillSlot1, kWholeBillSlot2}) {
        typMeisai& l = c.bill[s];
        l.DID = s == kWholeBillSlot1 ? kWholeBillClass1 : kWholeBillClass2;
        l.TID = l.SID = 1;
        l.Kingaku = -300;
        l.Tax = -30;
        l.TyuName =
            s == kWholeBillSlot1 ? QStringLiteral("分類１割引") : QStringLiteral("分類２割引");
    }
    // The first discount spread over the first two lines, the second on the whole bill.
    gcnDB->exec(QStringLiteral("DELETE FROM WrkNebikiWariate"));
    const int d1 = kLineSlots - 2;
    const int d2 = kLineSlots - 1;
    for (const auto& [moto, saki, kingaku, tax] :
         {std::tuple{d1, 0, -250, -25}, std::tuple{d1, 1, -250, -25},
          std::tuple{d2, d2, -500, -50}})
        gcnDB->exec(QStringLiteral("INSERT INTO WrkNebikiWariate VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {giTenpoCD, sale, moto, saki, c.bill[saki].DID == 2 ? 2 : 1, kingaku, tax});

    QElapsedTimer clock;
    clock.start();
    const BoardRows before = readBoardRows(board.get(), row);
    const CommittedSale done = commitSale(*gcnDB, c);
    BoardRows after = before;
    rewriteBoardRows(after, {.sale = sale,
                             .filled = done.filled,
                             .cells = done.cells,
                             .reziSei = done.reziSei,
                             .kingaku = done.sums.amount + done.sums.tax});
    writeBoardRows(board.get(), before, after);
    const qint64 us = clock.nsecsElapsed() / 1000;
    std::fprintf(stderr, "sale %d on row %d, archive %d\n", sale, row, done.archive.value_or(0));
    std::printf("%lld\n", static_cast<long long>(us));
    gcnDB.reset();
    setMessageService(nullptr);
    return 0;
}

// A report screen's range of days written into its labels, the screen shown untimed, then
// its 表示 pressed and the screen painted: the microseconds of that.
qint64 showPeriod(QApplication& app, QWidget& screen, const QDate& from, const QDate& to) {
    using C = PeriodLabels;
    for (const auto& [y, m, d, day] :
         {std::tuple{C::lblYearFrom, C::lblMonthFrom, C::lblDayFrom, from},
          {C::lblYearTo, C::lblMonthTo, C::lblDayTo, to}}) {
        setControlText(&screen, y, QString::number(day.year()));
        setControlText(&screen, m, QString::number(day.month()));
        setControlText(&screen, d, QString::number(day.day()));
    }
    screen.show();
    app.processEvents();
    auto* show = screen.findChild<QPushButton*>(QStringLiteral("cmdF1"));
    QElapsedTimer clock;
    clock.start();
    // What is timed is what callgrind counts, when run under it (--instr-atstart=no).
    CALLGRIND_START_INSTRUMENTATION;
    show->click();
    screen.repaint();
    CALLGRIND_STOP_INSTRUMENTATION;
    return clock.nsecsElapsed() / 1000;
}

// The daily report of the day before the salon's last (the last is still open), as 表示
// runs it on the screen: the settings, the aggregation of the day and of its closing
// period, the panel's labels written and painted. The screen is made untimed.
int nippou(int argc, char** argv, const QString& folder) {
    QApplication app(argc, argv);
    QApplication::setFont(programFont());  // as main() does
    TellingMessages messages;
    setMessageService(&messages);
    openDatabase(folder);
    const QVariant lastDay = lastSaleDay();
    if (lastDay.isNull()) return 1;
    const QDate day = lastDay.toDateTime().date().addDays(-1);
    int visits = 0;
    {
        frmUriageNippou screen;
        const qint64 ms = showPeriod(app, screen, day, day);  // microseconds, as every row
        if (screen.results().days.size() < 2) return 1;
        visits = int(screen.results().days[1].Ninzuu[8]);
        // Every figure of the day and of its period, and every label of the panel, in a
        // short digest, to tell two builds' figures apart.
        QCryptographicHash figures(QCryptographicHash::Sha1);
        for (const QVector<typNippou>* run : {&screen.results().days, &screen.results().months})
            for (const typNippou& n : *run) {
                QStringList cells{n.Hiduke.toString(Qt::ISODate)};
                for (const auto* column : {&n.Kingaku, &n.Ninzuu})
                    for (const double v : *column) cells << QString::number(v, 'g', 17);
                for (const auto* column : {&n.Nuki, &n.Tax, &n.Komi})
                    for (const double v : *column) cells << QString::number(v, 'g', 17);
                for (const typNippouBunrui& b : n.Bunrui)
                    cells << QStringLiteral("%1,%2,%3,%4,%5,%6")
                                 .arg(b.DID)
                                 .arg(b.TID)
                                 .arg(b.Name)
                                 .arg(b.Kingaku, 0, 'g', 17)
                                 .arg(b.Ninzuu, 0, 'g', 17)
                                 .arg(b.Syubetu);
                figures.addData(cells.join(QLatin1Char(',')).toUtf8());
            }
        QCryptographicHash labels(QCryptographicHash::Sha1);
        for (const QLabel* l : screen.findChildren<QLabel*>())
            labels.addData(
                (l->objectName() + QLatin1Char('=') + l->text() + QLatin1Char('\n')).toUtf8());
        std::fprintf(stderr, "%s: %d visits, %d since the period's start, figures %s, labels %s\n",
                     qPrintable(day.toString(Qt::ISODate)), visits,
                     int(screen.results().months[1].Ninzuu[8]),
                     figures.result().toHex().left(12).constData(),
                     labels.result().toHex().left(12).constData());
        std::printf("%lld\n", static_cast<long long>(ms));
    }
    gcnDB.reset();
    setMessageService(nullptr);
    return visits > 0 ? 0 : 1;
}

// The year-on-year report as 表示 runs it on the screen: the grouped reading of both
// years with its progress window, the first group painted. The screen is made untimed.
int yoy(int argc, char** argv, const QString& folder, const QDate& from, const QDate& to,
        const QString& by) {
    QApplication app(argc, argv);
    TellingMessages messages;
    setMessageService(&messages);
    openDatabase(folder);
    int groups = 0;
    {
        frmResult3 screen;
        using C = frmResult3Contract;
        setControlText(&screen, C::lblYearFrom, QString::number(from.year()));
        setControlText(&screen, C::lblMonthFrom, QString::number(from.month()));
        setControlText(&screen, C::lblYearTo, QString::number(to.year()));
        setControlText(&screen, C::lblMonthTo, QString::number(to.month()));
        setControlText(&screen, C::lblSyukei,
                       by == QLatin1String("staff")   ? QStringLiteral("主担当")
                       : by == QLatin1String("class") ? QStringLiteral("大分類 > 中分類")
                                                      : QStringLiteral("中分類 > 主担当"));
        screen.show();
        waitPainted(&screen);
        auto* show = screen.findChild<QPushButton*>(QStringLiteral("cmdF1"));
        QElapsedTimer clock;
        clock.start();
        show->click();
        screen.repaint();
        const qint64 us = clock.nsecsElapsed() / 1000;
        groups = int(screen.result().groups.size());
        // Every figure of every group in a short digest, to tell two builds' figures apart.
        QCryptographicHash figures(QCryptographicHash::Sha1);
        for (const YoyGroup& g : screen.result().groups) {
            figures.addData(g.name.toUtf8());
            for (const YoyRow& row : g.rows) {
                QStringList cells{row.name};
                for (int m = 0; m < kMonthColumns; ++m)
                    cells << QString::number(row.mae[m]) << QString::number(row.now[m]);
                figures.addData(cells.join(QLatin1Char(',')).toUtf8());
            }
        }
        std::fprintf(stderr, "%d groups, %d rows in the first, figures %s\n", groups,
                     groups ? int(screen.result().groups[0].rows.size()) : 0,
                     figures.result().toHex().left(12).constData());
        std::printf("%lld\n", static_cast<long long>(us));
    }
    gcnDB.reset();
    setMessageService(nullptr);
    return groups > 0 ? 0 : 1;
}

// The sales list or the correction list of a range as 表示 runs it on the screen: the
// work table emptied and filled, read back in the list's order, the first screenful
// painted. The screen is made untimed.
int salesList(int argc, char** argv, const QString& folder, int mode, const QDate& from,
              const QDate& to, bool toTheEnd) {
    QApplication app(argc, argv);
    TellingMessages messages;
    setMessageService(&messages);
    openDatabase(folder);
    int rows = 0;
    {
        giResultMode = quint8(mode);
        frmResult4 screen;
        auto* bar = screen.findChild<QScrollBar*>(QStringLiteral("VScroll1"));
        qint64 us = showPeriod(app, screen, from, to);
        if (toTheEnd) {
            // Then straight to the last row, as the bar's end does: the whole list read.
            QElapsedTimer clock;
            clock.start();
            bar->setValue(bar->maximum());
            screen.repaint();
            us += clock.nsecsElapsed() / 1000;
        }
        rows = bar->maximum();
        std::fprintf(stderr, "%d rows\n", rows);
        std::printf("%lld\n", static_cast<long long>(us));
    }
    gcnDB.reset();
    setMessageService(nullptr);
    return rows > 0 ? 0 : 1;
}

// The salon's last day with sales, read before the program starts: the day whose evening the
// rows that open screens from the menu take for today.
QDate salonLastDay(const QString& folder) {
    Connection db(QDir(folder).filePath(QStringLiteral("Lumisalo.mdb")),
                  Connection::Mode::ReadOnly);
    return isoDay(db.scalar(QStringLiteral("SELECT substr(MAX(Uriage_Date), 1, 10) FROM TblUriage"))
                      .toString());
}

// The condition lines of the five passes, the newest of each pass first: a kana range,
// then narrowed by visits, birthday, the most sold service (chosen untimed) and sex.
// Empty when the salon sold no service.
QStringList searchPasses() {
    const Recordset item = gcnDB->query(QStringLiteral(
        "SELECT m.UMeisai_TID, m.UMeisai_SID, ifnull(s.SBunrui_Name, '') FROM TblUriageMeisai m "
        "LEFT JOIN TblSyoBunrui s ON s.SBunrui_DID = 1 AND s.SBunrui_TID = m.UMeisai_TID AND "
        "s.SBunrui_SID = m.UMeisai_SID WHERE m.UMeisai_DID = 1 GROUP BY m.UMeisai_TID, "
        "m.UMeisai_SID ORDER BY COUNT(*) DESC LIMIT 1"));
    if (item.recordCount() == 0) return {};
    const QString menuLine = QStringLiteral("分１ﾒﾆｭｰが「%1%2:%3」")
                                 .arg(item.value(0, 0).toInt(), 2)
                                 .arg(item.value(0, 1).toInt(), 2)
                                 .arg(item.value(0, 2).toString());
    return {QStringLiteral("ふりがなが「ｱ～ｻ」"), QStringLiteral("来店回数が「3回以上」"),
            QStringLiteral("誕生日が「04月～09月」"), menuLine, QStringLiteral("性別が「女性」")};
}

// The program started, its menu idle, ＤＭ発行・メール送信 clicked and the search left a
// second, as the user takes at least that to set the first conditions; then each pass's
// lines filed and 検索実行 clicked, to the result list painted (しぼりこみ検索 before a
// narrowing pass is untimed). The five passes' sum; each pass and the counts on stderr.
int searchScreen(int argc, char** argv, const QString& folder) {
    QApplication app(argc, argv);
    TellingMessages messages;
    setMessageService(&messages);
    frmMain* menu = openScreens(folder, salonLastDay(folder));
    if (!menu) return 1;
    const QStringList passes = searchPasses();
    if (passes.isEmpty()) return 1;
    clickOn(menu->findChild<QWidget*>(controlName(QStringLiteral("MnuClick"), 2)));
    auto* s = static_cast<frmKokyakuSurch*>(findScreen(QStringLiteral("frmKokyakuSurch")));
    if (!s) return 1;
    waitPainted(s);
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    auto* go = s->findChild<QPushButton*>(QStringLiteral("cmdGo"));
    auto* found = s->findChild<QLabel*>(QStringLiteral("lblKekka"));
    qint64 total = 0;
    QStringList counts;
    QStringList times;
    for (int p = 1; p <= passes.size(); ++p) {
        if (p > 1) {
            s->functionKey(Qt::Key_F2);
            QCoreApplication::processEvents();
        }
        // The earlier passes' lines, marked ○ by しぼりこみ検索, under the new one.
        QStringList lines = s->conditionLines();
        lines.prepend(passes[p - 1]);
        s->setConditionLines(lines);
        QElapsedTimer clock;
        clock.start();
        clickOn(go);
        QCoreApplication::processEvents();
        const qint64 us = clock.nsecsElapsed() / 1000;
        if (!s->resultShown()) return 1;
        total += us;
        counts << found->text();
        times << QString::number(double(us) / 1000, 'f', 1);
    }
    std::fprintf(stderr, "found %s; the passes %s ms\n",
                 qPrintable(counts.join(QStringLiteral(" > "))), qPrintable(times.join(u'/')));
    std::printf("%lld\n", static_cast<long long>(total));
    delete s;
    closeScreens();
    return 0;
}

// The program started, its menu idle, 集計表・グラフ clicked and the page idle again; then
// the page's item N clicked, to the screen it opens shown and painted.
int menuOpen(int argc, char** argv, const QString& folder, int item) {
    QApplication app(argc, argv);
    TellingMessages messages;
    setMessageService(&messages);
    frmMain* menu = openScreens(folder, salonLastDay(folder));
    if (!menu) return 1;
    clickOn(menu->findChild<QWidget*>(controlName(QStringLiteral("MnuClick"), 3)));
    QCoreApplication::processEvents();
    while (warmUpsPending()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    auto* button = menu->findChild<QPushButton*>(controlName(QStringLiteral("cmdClick"), item));
    if (!button || !button->isVisible()) return 1;
    QElapsedTimer clock;
    clock.start();
    CALLGRIND_START_INSTRUMENTATION;
    clickOn(button);
    const qint64 shown = clock.nsecsElapsed() / 1000;
    const QList<Screen*> open = ::openScreens();
    Screen* s = open.isEmpty() ? nullptr : open.last();
    if (!s || s == menu) return 1;
    waitPainted(s);
    CALLGRIND_STOP_INSTRUMENTATION;
    printMicros(clock);
    std::fprintf(stderr, "%s: %s, %d widgets, made and shown in %lld µs\n",
                 qPrintable(button->text()), qPrintable(s->objectName()),
                 int(s->findChildren<QWidget*>().size()), static_cast<long long>(shown));
    delete s;
    closeScreens();
    return 0;
}

// The search's work emptied and its memory made ready, as the screen does when it opens,
// while the user sets the conditions.
void readySearch() {
    clearSearchWork(*gcnDB);
    SearchMemoryWarmer warmer;
    warmer.start(
        gcnDB->scalar(QStringLiteral("SELECT ifnull(max(rowid), 0) FROM TblUser")).toLongLong());
    warmer.awaitTouched();
}

// A first pass by the visits of the days FROM..TO alone (来店有無 有, no condition line), as
// 検索実行 runs it: evaluation, result with the window's figures, snapshot, count, order,
// sums and the rows shown.
int visitSearch(const QString& folder, const QDate& from, const QDate& to) {
    openDatabase(folder);
    readySearch();
    const QDate day = today();
    VisitPanel panel;
    panel.raiten = 1;
    panel.from = from;
    panel.to = to;
    QElapsedTimer clock;
    clock.start();
    evaluatePass(*gcnDB, {{}, panel, false, gsFreeName, day, false});
    const BuildInput build{true, true, searchWindow(panel, day), giTenpoCD, day};
    if (!buildResult(*gcnDB, build)) return 1;
    savePassSnapshot(*gcnDB, 1);
    const qint64 n = gcnDB->scalar(QStringLiteral("SELECT COUNT(*) FROM WrkSurch")).toLongLong();
    ResultList list;
    list.load(*gcnDB, QLatin1String(resultOrders()[1].first));
    list.readSums(*gcnDB);
    const Recordset rows = list.rows(*gcnDB, 0, 9);
    const qint64 us = clock.nsecsElapsed() / 1000;
    if (rows.recordCount() != std::min<qint64>(n, 9) || list.count() != n) return 1;
    std::fprintf(stderr, "found %lld customers, %lld visits in the days\n",
                 static_cast<long long>(n), static_cast<long long>(list.sums()[1]));
    std::printf("%lld\n", static_cast<long long>(us));
    gcnDB.reset();
    return 0;
}

// Every column of every row of the shown result by member number, the list's order (as
// member numbers) and its sums, in a short digest.
QString resultDigest(const ResultList& list) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    const Recordset all =
        gcnDB->query(QStringLiteral("SELECT * FROM WrkSurch ORDER BY WSurch_ID, rowid"));
    for (int r = 0; r < all.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < all.columnCount(); ++c) {
            const QVariant v = all.value(r, c);
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        h.addData(cells.join(u'|').toUtf8());
    }
    const Recordset shown = list.rows(*gcnDB, 0, list.count());
    for (int r = 0; r < shown.recordCount(); ++r)
        h.addData(shown.value(r, 0).toString().toUtf8() + ',');
    for (const qint64 s : list.sums()) h.addData(QByteArray::number(s) + ';');
    return QString::fromLatin1(h.result().toHex().left(12));
}

// The five passes of a campaign search, as the search screen runs them after 検索実行
// and しぼりこみ検索. The menu item is the most sold service, chosen untimed.
int search(const QString& folder) {
    openDatabase(folder);
    const QStringList passes = searchPasses();
    if (passes.isEmpty()) return 1;
    readySearch();
    const QDate day = today();
    const VisitPanel panel;
    QElapsedTimer clock;
    clock.start();
    QStringList counts;
    QStringList lines;
    // Each pass's steps on stderr (ms): evaluation, build, snapshot, order, list.
    QElapsedTimer step;
    auto lap = [&step] {
        const double ms = double(step.nsecsElapsed()) / 1e6;
        step.start();
        return QString::number(ms, 'f', 1);
    };
    BuildInput build{true, false, searchWindow(panel, day), giTenpoCD, day};
    ResultList list;
    QStringList digests;
    qint64 aside = 0;
    for (int p = 1; p <= passes.size(); ++p) {
        step.start();
        for (QString& l : lines) l.prepend(u'○');
        lines.prepend(passes[p - 1]);
        const PassBase base =
            evaluatePass(*gcnDB, {lines, panel, p > 1, gsFreeName, day, !build.matching});
        QStringList steps{lap()};
        // A narrowing pass keeps the shown rows, as the screen does when nothing was opened
        // from its list in between.
        build.keepShown = p > 1;
        if (!buildResult(*gcnDB, build)) return 1;
        steps << lap();
        savePassSnapshot(*gcnDB, p);
        steps << lap();
        // The count (the first pass's base set is the shop's customers, the share's and the
        // chart's base, as the screen takes it), then the list in its first order, its sums
        // and the rows shown.
        if (p == 1 &&
            (base.shop == giTenpoCD ? base.members : shopCustomerCount(*gcnDB, giTenpoCD)) == 0)
            return 1;
        const qint64 n =
            gcnDB->scalar(QStringLiteral("SELECT COUNT(*) FROM WrkSurch")).toLongLong();
        list.load(*gcnDB, QLatin1String(resultOrders()[1].first));
        steps << lap();
        const Recordset rows = list.rows(*gcnDB, 0, 9);
        steps << lap();
        if (rows.recordCount() != std::min<qint64>(n, 9) || list.count() != n) return 1;
        counts << QString::number(n);
        // Untimed: every column of every row and the list's order, to tell two builds'
        // results apart.
        QElapsedTimer untimed;
        untimed.start();
        digests << resultDigest(list);
        std::fprintf(stderr, "pass %d: eval/build/snapshot/order/list %s ms, rows %s\n", p,
                     qPrintable(steps.join(u'/')), qPrintable(digests.last()));
        aside += untimed.nsecsElapsed() / 1000;
    }
    const qint64 ms = clock.nsecsElapsed() / 1000 - aside;  // microseconds, as every row
    std::fprintf(stderr, "found %s, rows %s\n", qPrintable(counts.join(QStringLiteral(" > "))),
                 qPrintable(digests.join(u'/')));
    std::printf("%lld\n", static_cast<long long>(ms));
    gcnDB.reset();
    return 0;
}

// Each summary the analysis screens offer, over one range, as its show action runs it:
// the work table emptied and filled. The slowest one's milliseconds; each on stderr.
int analysis(const QString& folder, const QDate& from, const QDate& to) {
    openDatabase(folder);
    const SalesPeriod period{from, to};
    const std::pair<const char*, std::function<bool()>> runs[] = {
        {"services", [&] { return fillCategorySummary(*gcnDB, giTenpoCD, 1, period, true).found; }},
        {"products", [&] { return fillCategorySummary(*gcnDB, giTenpoCD, 2, period, true).found; }},
        {"by day",
         [&] { return fillPeriodSummary(*gcnDB, giTenpoCD, PeriodMode::Day, period, false); }},
        {"by month",
         [&] { return fillPeriodSummary(*gcnDB, giTenpoCD, PeriodMode::Month, period, false); }},
        {"by hour",
         [&] { return fillPeriodSummary(*gcnDB, giTenpoCD, PeriodMode::Hour, period, false); }},
        {"by weekday",
         [&] { return fillPeriodSummary(*gcnDB, giTenpoCD, PeriodMode::Weekday, period, false); }},
        {"main staff", [&] { return fillStaffSummary(*gcnDB, giTenpoCD, period, {}); }},
        {"menu staff",
         [&] { return fillStaffSummary(*gcnDB, giTenpoCD, period, {.byMenuStaff = true}); }},
    };
    qint64 slowest = 0;
    for (const auto& [name, run] : runs) {
        QElapsedTimer clock;
        clock.start();
        if (!run()) return 1;
        const qint64 us = clock.nsecsElapsed() / 1000;
        std::fprintf(stderr, "%s %lld µs\n", name, static_cast<long long>(us));
        slowest = std::max(slowest, us);
    }
    std::printf("%lld\n", static_cast<long long>(slowest));
    gcnDB.reset();
    return 0;
}

// The staff analysis's show action for the stylist with the most lines in the range,
// by main staff and by menu staff: the figures, the rows by item into the work table
// and the visits. The slower one's microseconds; each on stderr.
int staff(const QString& folder, const QDate& from, const QDate& to) {
    openDatabase(folder);
    const SalesPeriod period{from, to};
    const int id =
        gcnDB
            ->scalar(QStringLiteral("SELECT m.UMeisai_Tantou FROM TblUriage u INDEXED BY "
                                    "TblUriage_Date CROSS JOIN TblUriageMeisai m ON "
                                    "m.UMeisai_TenpoCD = u.Uriage_TenpoCD AND m.UMeisai_ID = "
                                    "u.Uriage_ID WHERE u.Uriage_Date >= ? AND u.Uriage_Date < ? "
                                    "AND u.Uriage_TenpoCD = ? GROUP BY 1 ORDER BY COUNT(*) DESC "
                                    "LIMIT 1"),
                     {from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate), giTenpoCD})
            .toInt();
    qint64 slowest = 0;
    for (const bool menu : {false, true}) {
        const StaffOptions options{.byMenuStaff = menu};
        QElapsedTimer clock;
        clock.start();
        const StaffFigures f = staffFigures(*gcnDB, giTenpoCD, id, period, options, true);
        if (!fillStaffDetail(*gcnDB, giTenpoCD, id, period, options, f.shareBase(false), true))
            return 1;
        const StaffVisits v = staffVisits(*gcnDB, giTenpoCD, id, period);
        const qint64 us = clock.nsecsElapsed() / 1000;
        std::fprintf(stderr, "%s staff %d: %lld µs, %lld visits\n", menu ? "menu" : "main", id,
                     static_cast<long long>(us), static_cast<long long>(v.visits));
        slowest = std::max(slowest, us);
    }
    std::printf("%lld\n", static_cast<long long>(slowest));
    gcnDB.reset();
    return 0;
}

// The program itself, as a user starts it: exec'd on the X display with the desktop's work
// area set on its root window, until the menu is mapped and the first of its pixels drawn
// (a line through its middle no longer black). Microseconds from the fork.
int launch(const QString& folder, const QByteArray& program, int bar) {
    if (!nameTitle(folder)) return 1;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t root = screen->root;
    const auto atom = [&](const char* name) {
        auto* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    };
    const uint32_t area[4] = {0, uint32_t(bar), screen->width_in_pixels,
                              uint32_t(screen->height_in_pixels - bar)};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL,
                        32, 4, area);
    const xcb_atom_t netName = atom("_NET_WM_NAME");
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    QElapsedTimer clock;
    clock.start();
    const pid_t child = fork();
    if (child == 0) {
        unsetenv("QT_QPA_PLATFORM");  // as in a desktop session
        setenv("LUMISALO_HOME", folder.toLocal8Bit().constData(), 1);
        execl(program.constData(), program.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto alive = [&] { return waitpid(child, nullptr, WNOHANG) == 0; };
    const auto named = [&](xcb_window_t w) {
        auto* r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, netName, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
        const bool is = r && QByteArray(static_cast<const char*>(xcb_get_property_value(r)),
                                        xcb_get_property_value_length(r))
                                 .startsWith("Main");
        std::free(r);
        return is;
    };
    xcb_window_t menu = XCB_WINDOW_NONE;
    while (menu == XCB_WINDOW_NONE && alive()) {
        xcb_generic_event_t* e = xcb_poll_for_event(c);
        if (!e) {
            usleep(200);
            continue;
        }
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const xcb_window_t w = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
            if (named(w)) menu = w;
        }
        std::free(e);
    }
    qint64 us = -1;
    if (menu != XCB_WINDOW_NONE) {
        auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, menu), nullptr);
        const uint16_t width = g ? g->width : 1, middle = g ? g->height / 2 : 0;
        std::free(g);
        while (us < 0 && alive()) {
            auto* img = xcb_get_image_reply(c,
                                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, menu, 0,
                                                          int16_t(middle), width, 1, ~0u),
                                            nullptr);
            if (img) {
                const uint8_t* p = xcb_get_image_data(img);
                const int n = xcb_get_image_data_length(img);
                if (std::any_of(p, p + n, [](uint8_t b) { return b != 0; }))
                    us = clock.nsecsElapsed() / 1000;
                std::free(img);
            }
            if (us < 0) usleep(200);
        }
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    xcb_disconnect(c);
    if (us < 0) return 1;
    std::printf("%lld\n", static_cast<long long>(us));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const QString op = QString::fromLocal8Bit(argv[1]);
    const QString folder = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    auto arg = [&](int i) { return i < argc ? QString::fromLocal8Bit(argv[i]) : QString(); };
    if (op == QLatin1String("startup")) return startup(argc, argv, folder);
    if (op == QLatin1String("launch") && argc == 5)
        return launch(folder, QByteArray(argv[3]), arg(4).toInt());
    if (op == QLatin1String("kana")) return kana(argc, argv, folder);
    if (op == QLatin1String("commit"))
        return commit(argc, argv, folder, arg(3) == QLatin1String("walkin"));
    if (op == QLatin1String("upgrade")) return upgrade(argc, argv, folder);
    if (op == QLatin1String("upgradesql")) {
        // What the upgrade of the folder's database would run, for the sqlite3 shell.
        const SchemaCheck c = [&] {
            Connection db(QDir(folder).filePath(QStringLiteral("Lumisalo.mdb")));
            return checkSchema(db);
        }();
        if (c.state != SchemaCheck::Older) return 1;
        std::printf("%s", qPrintable(upgradeScript(c)));
        return 0;
    }
    if (op == QLatin1String("nippou")) return nippou(argc, argv, folder);
    if (op == QLatin1String("search")) return search(folder);
    if (op == QLatin1String("visitsearch") && argc == 5)
        return visitSearch(folder, QDate::fromString(arg(3), Qt::ISODate),
                           QDate::fromString(arg(4), Qt::ISODate));
    if (op == QLatin1String("searchscreen")) return searchScreen(argc, argv, folder);
    if (op == QLatin1String("menuopen") && argc == 4)
        return menuOpen(argc, argv, folder, arg(3).toInt());
    if (op == QLatin1String("analysis") && argc == 5)
        return analysis(folder, QDate::fromString(arg(3), Qt::ISODate),
                        QDate::fromString(arg(4), Qt::ISODate));
    if (op == QLatin1String("staff") && argc == 5)
        return staff(folder, QDate::fromString(arg(3), Qt::ISODate),
                     QDate::fromString(arg(4), Qt::ISODate));
    if (op == QLatin1String("yoy") && argc == 6)
        return yoy(argc, argv, folder, QDate::fromString(arg(3), QStringLiteral("yyyy-MM")),
                   QDate::fromString(arg(4), QStringLiteral("yyyy-MM")), arg(5));
    if (op == QLatin1String("saleslist") &&
        (argc == 6 || (argc == 7 && arg(6) == QLatin1String("end"))))
        return salesList(argc, argv, folder, arg(3).toInt(), QDate::fromString(arg(4), Qt::ISODate),
                         QDate::fromString(arg(5), Qt::ISODate), argc == 7);
    if (op == QLatin1String("kanafirst")) return kanaFirst(argc, argv, folder);
    if (op == QLatin1String("board") && argc == 4) return board(argc, argv, folder, isoDay(arg(3)));
    if (op == QLatin1String("boardwork") &&
        (argc == 4 || (argc == 5 && arg(4) == QLatin1String("new"))))
        return boardWork(argc, argv, folder, isoDay(arg(3)), argc == 5);
    if (op == QLatin1String("boardscroll") &&
        (argc == 4 || (argc == 5 && arg(4) == QLatin1String("painted"))))
        return boardScroll(argc, argv, folder, isoDay(arg(3)), argc == 5);
    if (op == QLatin1String("boarddata") && argc == 4) {
        // The board's data alone, as the screen's opening asks for it: the work table built
        // and numbered in its transaction, and the day totals.
        openDatabase(folder);
        const QDate day = isoDay(arg(3));
        QElapsedTimer clock;
        clock.start();
        buildUketuke(*gcnDB, giTenpoCD, day);
        const DayTotals totals = dayTotals(*gcnDB, giTenpoCD, day);
        printMicros(clock);
        std::fprintf(stderr, "%s: %lld visits\n", qPrintable(day.toString(Qt::ISODate)),
                     static_cast<long long>(totals.raiten));
        gcnDB.reset();
        return 0;
    }
    if (op == QLatin1String("boarddate") && argc == 5)
        return boardDate(argc, argv, folder, isoDay(arg(3)), isoDay(arg(4)));
    if (op == QLatin1String("customer") && argc == 6)
        return customer(argc, argv, folder, arg(3), arg(4).toInt(), isoDay(arg(5)));
    if (op == QLatin1String("zip") && argc == 4) {
        // The directory is opened when the customer screen loads; Enter runs the lookup.
        const auto zip = openZipDirectory(QDir(folder).filePath(QStringLiteral("Zip.mdb")));
        if (!zip) return 1;
        QElapsedTimer clock;
        clock.start();
        QStringList texts;
        for (const ZipRow& r : lookupZip(*zip, arg(3))) texts << zipCandidateText(r);
        const qint64 us = clock.nsecsElapsed() / 1000;
        if (texts.isEmpty()) return 1;
        std::fprintf(stderr, "%lld rows\n", qlonglong(texts.size()));
        std::printf("%lld\n", static_cast<long long>(us));
        return 0;
    }

    QElapsedTimer clock;
    clock.start();
    try {
        if (op == QLatin1String("masters") && argc == 4) {
            openDatabase(folder);
            for (int cls = 1; cls <= 3; ++cls) {
                CsvFileWriter out(csvPath(arg(3), catalogueFileName(cls)), catalogueHeader(cls));
                catalogueRows(*gcnDB, cls, [&](const QStringList& row) { out.add(row); });
                out.finish();
            }
        } else if (op == QLatin1String("users") && argc == 4) {
            openDatabase(folder);
            CsvFileWriter out(arg(3), userHeader(gsFreeName));
            userRows(*gcnDB, [&](const QStringList& row) { out.add(row); });
            out.finish();
        } else if (op == QLatin1String("sales") && argc == 6) {
            openDatabase(folder);
            const QStringList names = uriageCsvNames(*gcnDB, 1);
            const QDate from = QDate::fromString(arg(4), Qt::ISODate);
            const QDate to = QDate::fromString(arg(5), Qt::ISODate);
            if (!hasSalesRows(*gcnDB, names, from, to)) return 1;
            CsvFileWriter out(arg(3), names);
            salesRows(*gcnDB, names, from, to, [&](const QStringList& row) { out.add(row); });
            out.finish();
        } else if (op == QLatin1String("keptfigures") && argc == 3) {
            // As the exit's compaction does it on its copy: the check against the sales, and
            // the recount when the figures are off.
            Connection copy(QDir(folder).filePath(QStringLiteral("Lumisalo.mdb")));
            copy.execScript(QStringLiteral("PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF;"));
            std::fprintf(stderr, "%lld customers counted again\n",
                         static_cast<long long>(recountKeptFigures(copy)));
        } else if (op == QLatin1String("photos") && argc == 4) {
            const QString drive = arg(3);
            (void)setDriveLister([drive] { return QList<Drive>{{drive, QString()}}; });
            // As the exit does it: staged, then put in place as one set.
            DriveBackup backup(drive, folder);
            for (const QString& photos :
                 {QStringLiteral("UserPicture"), QStringLiteral("KarutePicture")})
                for (const FileResult& r :
                     backup.stagePhotos(photos, plainFiles(QDir(folder).filePath(photos))))
                    if (!r.ok()) return 1;
            if (!backup.putInPlace().ok()) return 1;
        } else if (op == QLatin1String("restore") && argc == 4) {
            // As the restore screen runs it, into the folder from the drive: the database
            // copied and checked, both photo folders, put in place as one.
            const QString drive = arg(3);
            (void)setDriveLister([drive] { return QList<Drive>{{drive, QString()}}; });
            if (restoreFromDrive(drive, folder).state != RestoreResult::Done) return 1;
        } else if (op == QLatin1String("exit") && (argc == 4 || argc == 5)) {
            // The drive is a folder here. The pause before the rename is what the user
            // waits through; without "pause" it is left out, to show our own work alone.
            const QString drive = arg(3);
            (void)setDriveLister([drive] { return QList<Drive>{{drive, QString()}}; });
            if (arg(4) != QLatin1String("pause")) (void)setCompactionPause([](int) {});
            setProgramFolder(folder);
            // As the exit does it: the compacted copy is made beside the backup's copy.
            Compaction compaction(folder);
            DriveBackup backup(drive, folder);
            if (!backup.stageDatabaseAndSettings().ok() || !backup.putInPlace().ok() ||
                !compaction.finish())
                return 1;
        } else {
            return usage();
        }
    } catch (const Failure& f) {
        std::fprintf(stderr, "%d %s\n", f.code(), qPrintable(f.message()));
        return 1;
    }
    printMicros(clock);
    gcnDB.reset();
    return 0;
}
