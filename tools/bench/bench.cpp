// One measured operation per run, as ./bench calls it; prints the milliseconds it took.
//   lumisalo_bench startup FOLDER                 start-up to the menu shown
//   lumisalo_bench masters FOLDER OUTDIR          分類１.csv, 分類２.csv, Nebiki.csv
//   lumisalo_bench users FOLDER OUT               User.csv
//   lumisalo_bench sales FOLDER OUT FROM TO       the sales file of every catalogue column
//   lumisalo_bench exit FOLDER DRIVE              the exit's backup copy and compaction
//   lumisalo_bench kana FOLDER                    the kana pad: the slowest key, microseconds
//   lumisalo_bench board FOLDER                   the reception board's work table and day
//                                                 totals for the day nearest 40 visits
//   lumisalo_bench commit FOLDER                  the latest settled visit settled again on the
//                                                 reception board, ten lines with two discounts
//                                                 and both whole-bill discounts: microseconds
//   lumisalo_bench analysis FOLDER FROM TO        every sales summary over the days FROM..TO
//                                                 (category, period, staff): the slowest, ms
//   lumisalo_bench zip FOLDER PREFIX              the lookup by code in FOLDER/Zip.mdb, with
//                                                 the candidate texts the list shows
// FOLDER is a program folder holding Lumisalo.mdb. The same functions run as in the
// program; only the dialogs around them are left out.
#include "app/backup.h"
#include "app/frmMain.h"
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
#include "pickers/kanapad.h"
#include "reception/board.h"
#include "reception/contracts.h"
#include "reception/frmUketuke.h"
#include "platform/drives.h"
#include "settings/csvexport.h"
#include "settings/systemrecord.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QLineEdit>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <tuple>
#include <cstdio>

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
    std::fprintf(stderr,
                 "usage: lumisalo_bench "
                 "startup|masters|users|sales|exit|kana|board|commit|analysis|zip FOLDER ...\n");
    return 2;
}

void openDatabase(const QString& folder) {
    setProgramFolder(folder);
    gsDBPath = programPath(QStringLiteral("Lumisalo.mdb"));
    gcnDB = std::make_unique<Connection>(gsDBPath);
    loadSettingsValues(*gcnDB);
}

int startup(int argc, char** argv, const QString& folder) {
    // A named title, so that the first activation asks nothing.
    const QString ini = QDir(folder).filePath(QStringLiteral("Lumisalo.ini"));
    if (!QFile::exists(ini)) {
        QFile f(ini);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(toCp932(QStringLiteral("[AppTitle]\r\nName=ヘアーサロン　ルミ\r\n")));
    }
    QElapsedTimer clock;
    clock.start();
    // As main() does it.
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Lumisalo"));
    app.setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 10));
    TellingMessages messages;
    setMessageService(&messages);
    setProgramFolder(folder);
    registerAllScreens();
    auto* menu = new frmMain;
    if (!startUp(*menu) || programEnded()) return 1;
    menu->showModeless();
    while (!menu->windowHandle() || !menu->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    std::printf("%lld\n", clock.elapsed());
    releaseInstanceLock();
    gcnDB.reset();
    setMessageService(nullptr);
    return 0;
}

// Every key of the pad once, then the readings of a hundred customers typed key by
// key: each key is one search and the forty cells painted anew. A first pass loads
// what the first customers of a day load (the glyphs of the names shown); the second
// is timed. Prints the slowest key in microseconds, and names it on stderr.
int kana(int argc, char** argv, const QString& folder) {
    QApplication app(argc, argv);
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

// The shop's latest settled visit settled again from its board row: ten lines, two of them
// discounts allocated over the others, and both whole-bill discounts, so that the row takes
// its continuation row. The board and the bill are made untimed; the reading of the board's
// rows, the commit in its transaction and the rewritten rows are timed. Microseconds.
int commit(int argc, char** argv, const QString& folder) {
    QApplication app(argc, argv);
    TellingMessages messages;
    setMessageService(&messages);
    openDatabase(folder);
    // The last day of the salon, every other sale before it.
    const QVariant lastDay = gcnDB->scalar(
        QStringLiteral("SELECT MAX(Uriage_Date) FROM TblUriage WHERE Uriage_TenpoCD = ?"),
        {giTenpoCD});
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
    const QDate day = lastDay.toDateTime().date();
    (void)setClock([day] { return QDateTime(day, QTime(20, 0)); });
    // The visit on the board's top row, settled before when it is not yet.
    frmUketuke board;
    const int row = 1;
    const qint32 sale = controlText(&board, frmUketukeContract::lblID, row).toInt();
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
    const BoardRows before = readBoardRows(&board, row);
    const CommittedSale done = commitSale(*gcnDB, c);
    BoardRows after = before;
    rewriteBoardRows(after, {.sale = sale,
                             .filled = done.filled,
                             .cells = done.cells,
                             .reziSei = done.reziSei,
                             .kingaku = done.sums.amount + done.sums.tax});
    writeBoardRows(&board, before, after);
    const qint64 us = clock.nsecsElapsed() / 1000;
    std::fprintf(stderr, "sale %d on row %d, archive %d\n", sale, row, done.archive.value_or(0));
    std::printf("%lld\n", static_cast<long long>(us));
    gcnDB.reset();
    setMessageService(nullptr);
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
        const qint64 ms = clock.elapsed();
        std::fprintf(stderr, "%s %lld ms\n", name, static_cast<long long>(ms));
        slowest = std::max(slowest, ms);
    }
    std::printf("%lld\n", static_cast<long long>(slowest));
    gcnDB.reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const QString op = QString::fromLocal8Bit(argv[1]);
    const QString folder = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    auto arg = [&](int i) { return i < argc ? QString::fromLocal8Bit(argv[i]) : QString(); };
    if (op == QLatin1String("startup")) return startup(argc, argv, folder);
    if (op == QLatin1String("kana")) return kana(argc, argv, folder);
    if (op == QLatin1String("commit")) return commit(argc, argv, folder);
    if (op == QLatin1String("analysis") && argc == 5)
        return analysis(folder, QDate::fromString(arg(3), Qt::ISODate),
                        QDate::fromString(arg(4), Qt::ISODate));
    if (op == QLatin1String("board")) {
        // The day is chosen untimed; the build and the totals are what the board waits for.
        openDatabase(folder);
        const Recordset days = gcnDB->query(
            QStringLiteral("SELECT substr(Uriage_Date, 1, 10) AS d, COUNT(*) FROM TblUriage "
                           "WHERE Uriage_TenpoCD = ? GROUP BY d ORDER BY abs(COUNT(*) - 40), d "
                           "DESC LIMIT 1"),
            {giTenpoCD});
        if (days.recordCount() == 0) return 1;
        const QDate day = QDate::fromString(days.value(0, 0).toString(), Qt::ISODate);
        QElapsedTimer clock;
        clock.start();
        buildUketuke(*gcnDB, giTenpoCD, day);
        const DayTotals totals = dayTotals(*gcnDB, giTenpoCD, day);
        const qint64 ms = clock.elapsed();
        std::fprintf(stderr, "%s: %lld visits\n", qPrintable(day.toString(Qt::ISODate)),
                     static_cast<long long>(totals.raiten));
        std::printf("%lld\n", ms);
        gcnDB.reset();
        return 0;
    }
    if (op == QLatin1String("zip") && argc == 4) {
        // The directory is opened when the customer screen loads; Enter runs the lookup.
        const auto zip = openZipDirectory(QDir(folder).filePath(QStringLiteral("Zip.mdb")));
        if (!zip) return 1;
        QElapsedTimer clock;
        clock.start();
        QStringList texts;
        for (const ZipRow& r : lookupZip(*zip, arg(3))) texts << zipCandidateText(r);
        const qint64 ms = clock.elapsed();
        if (texts.isEmpty()) return 1;
        std::fprintf(stderr, "%lld rows\n", qlonglong(texts.size()));
        std::printf("%lld\n", ms);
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
        } else if (op == QLatin1String("exit") && argc == 4) {
            // The drive is a folder here; the pause before the rename is the Part's and
            // is left out, as it measures nothing of ours.
            const QString drive = arg(3);
            (void)setDriveLister([drive] { return QList<Drive>{{drive, QString()}}; });
            (void)setCompactionPause([](int) {});
            setProgramFolder(folder);
            const FileResult copied = copyToDrive(
                drive, programPath(QStringLiteral("Lumisalo.mdb")), QStringLiteral("Lumisalo.mdb"));
            if (!copied.ok() || !compactDatabase(folder)) return 1;
        } else {
            return usage();
        }
    } catch (const Failure& f) {
        std::fprintf(stderr, "%d %s\n", f.code(), qPrintable(f.message()));
        return 1;
    }
    std::printf("%lld\n", clock.elapsed());
    gcnDB.reset();
    return 0;
}
