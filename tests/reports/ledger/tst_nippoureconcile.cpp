// The daily report against the register, to the yen: a day's visits settled through the
// real desk (the reception board, item entry, the register driven by keys and clicks, the
// commit) — a customer's visit with both whole-bill discounts and settled again with a
// card part, a walk-in left at member 0 paying partly by card, a visit with a discount
// allocated over its services whose customer is deleted afterwards — then the daily
// report run on its screen, its takings, visitors and item analysis compared with what
// the register showed and the commit stored.
#include "common/basTidewell.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/vbformat.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "entry/contracts.h"
#include "platform/printers.h"
#include "reception/contracts.h"
#include "reception/frmUketuke.h"
#include "register/contracts.h"
#include "reports/ledger/frmUriageNippou.h"
#include "support/builders.h"
#include "support/printrecord.h"
#include "support/settlingdesk.h"
#include "support/testsupport.h"

#include <QHash>
#include <QPointer>
#include <QTest>

void registerEntryScreens();
void registerRegisterScreens();
void registerLedgerScreens();

namespace {
using B = frmUketukeContract;
using E = frmKoumokuSelectContract;
const QDate kDay(2026, 12, 15);

QString text(QWidget* s, const QString& name, int index = -1) {
    return controlText(s, name, index);
}
// An amount as a label or the register shows it: "-1,200円", "(300円)", "¥11,880".
qint64 yen(QString t) {
    for (const char* mark : {",", "円", "(", ")", "¥"}) t.remove(QString::fromUtf8(mark));
    return t.toLongLong();
}
qint64 sql(const QString& query) { return gcnDB->scalar(query).toLongLong(); }
}  // namespace

class TestNippouReconcile : public QObject {
    Q_OBJECT

    SettlingDesk desk;
    // What the register showed last for each sale: its total and its card part.
    QHash<int, std::pair<qint64, qint64>> shown;
    int lastSale = 0;
    int rowOf(int sale) {
        for (int r = 1; r <= 15; ++r)
            if (text(desk.board, B::lblID, r).toInt() == sale) return r;
        return 0;
    }
    // Settles a visit of the board: its lines entered (tab, item), then the register.
    void settle(int sale, std::initializer_list<std::pair<int, int>> lines, const QString& script) {
        lastSale = sale;
        const int row = rowOf(sale);
        QVERIFY(row > 0);
        desk.settle(row, lines, script);
        QVERIFY2(shown.contains(sale), qPrintable(QString::number(sale)));
    }

private slots:
    void initTestCase() {
        registerEntryScreens();
        registerRegisterScreens();
        registerLedgerScreens();
    }
    void init() {
        desk.open(QDateTime(kDay, QTime(11, 0)));
        desk.atRegisterShown = [this](Screen* s) {
            shown[lastSale] = {yen(text(s, "lblKingaku", 13)), yen(text(s, "lblKurejitto"))};
        };
        gcnDB->exec("UPDATE TblSystem SET System_Tax = 10, System_NebikiKeta = 1, "
                    "System_NebikiSyori = 1, System_NebikiDefault = 10, System_AutoReziPrint = 0, "
                    "System_Simebi = 20, System_Sairai = 3, System_Staff = 2, "
                    "System_Gizyutusya = 2");
        addStaff({.id = 1, .sei = "田中", .mei = "一郎"});
        addStaff({.id = 2, .sei = "鈴木", .mei = "花子"});
        addCustomer({.id = 25, .name = "山田 花子", .tantou = 1});
        addCustomer({.id = 26, .name = "川村 次郎", .tantou = 2});
        gcnDB->exec("DELETE FROM TblTyuBunrui");
        gcnDB->exec("INSERT INTO TblTyuBunrui (TBunrui_DID, TBunrui_TID, TBunrui_Name) "
                    "VALUES (1, 1, 'カット'), (2, 1, 'ヘアケア'), (3, 1, '値引'), "
                    "(4, 1, '分類１割引'), (5, 1, '分類２割引')");
        addItem({.did = 1, .sid = 1, .name = "カット", .price = 4000, .tax = 400, .sort = 1});
        addItem({.did = 1, .sid = 2, .name = "カラー", .price = 6000, .tax = 600, .sort = 2});
        addItem({.did = 2, .name = "シャンプー", .price = 2000, .tax = 200, .point = 3});
        addItem({.did = 3, .name = "会員割引", .price = -1000, .tax = -100});
        // The day's visits as the board received them, still open.
        addSale(
            {.id = 11, .date = QDateTime(kDay, QTime(10, 0)), .user = 25, .rezi = std::nullopt});
        addSale(
            {.id = 12, .date = QDateTime(kDay, QTime(10, 30)), .user = 0, .rezi = std::nullopt});
        addSale(
            {.id = 13, .date = QDateTime(kDay, QTime(11, 0)), .user = 26, .rezi = std::nullopt});
        desk.showBoard();
    }
    void cleanup() {
        desk.close();
        shown.clear();
    }

    void theReportMatchesTheRegister() {
        // A customer's cut, colour and shampoo with both whole-bill discounts, in cash.
        settle(11, {{1, 1}, {1, 2}, {2, 1}}, "staff1 chk1 E chk2 E 30000 E");
        // A walk-in never given a customer: a cut, 3,000 yen of it by card.
        settle(12, {{1, 1}}, "staff2 F7b card 3000 E 5000 E");
        // A cut and a colour with the member discount spread over them, in cash.
        settle(13, {{1, 1}, {1, 2}, {3, 1}}, "staff1 20000 E");
        // The first visit settled again from the board's register cell, partly by card.
        lastSale = 11;
        desk.settleAgain(rowOf(11), "staff2 F7b card 5000 E 20000 E");
        QCOMPARE(desk.msgs->texts(), QStringList());
        QCOMPARE(sql("SELECT COUNT(*) FROM TblUriageTeisei"), 1);
        // The customer of the third visit is deleted since.
        gcnDB->exec("DELETE FROM TblUser WHERE User_ID = 26");

        // What the register showed and the commit stored agree.
        qint64 total = 0, card = 0;
        for (const auto& [t, c] : shown) {
            total += t;
            card += c;
        }
        QCOMPARE(total, sql("SELECT SUM(Uriage_Goukei1 + Uriage_Tax1) FROM TblUriage"));
        QCOMPARE(card, sql("SELECT SUM(CAST(Uriage_Card AS INTEGER)) FROM TblUriage"));
        QVERIFY(card > 0);

        // The daily report of the day, from its own screen.
        setModalHandler(nullptr);
        QPointer<Screen> report = createScreen("frmUriageNippou");
        QVERIFY(report);
        report->showModeless();
        QTest::keyClick(report, Qt::Key_F1);
        QCOMPARE(desk.msgs->texts(), QStringList());
        QCOMPARE(text(report, "lblDate"), QString("2026年12月15日"));
        // The takings: the total, cash and card, to the yen, walk-in and deleted customer in.
        QCOMPARE(yen(text(report, "lblKin1", 8)), total);
        QCOMPARE(yen(text(report, "lblKin1", 11)), total);
        QCOMPARE(yen(text(report, "lblKin1", 10)), card);
        QCOMPARE(yen(text(report, "lblKin1", 9)), total - card);
        QCOMPARE(text(report, "lblNin1", 8), QString("3人"));
        QCOMPARE(text(report, "lblNin1", 10), QString("2人"));
        // The classes of the total: services, their discounts and tax; products, theirs.
        qint64 parts = 0;
        for (int s : {1, 2, 3, 4, 6, 7}) parts += yen(text(report, "lblKin1", s));
        QCOMPARE(parts, total);
        QCOMPARE(yen(text(report, "lblKin1", 4)), sql("SELECT SUM(Uriage_Goukei3) FROM TblUriage"));
        // The visitors: the customer new, the walk-in and the deleted customer free.
        QCOMPARE(text(report, "lblNin1", 12), QString("1人"));
        QCOMPARE(text(report, "lblNin1", 18), QString("2人"));
        QCOMPARE(yen(text(report, "lblKin1", 12)), shown[11].first);
        QCOMPARE(yen(text(report, "lblKin1", 18)), shown[12].first + shown[13].first);
        QCOMPARE(yen(text(report, "lblKin1", 19)), total);
        QCOMPARE(text(report, "lblNin1", 19), QString("3人"));
        // The item analysis with tax: the grand total of both categories is the takings.
        int grand = 0;
        for (int i = 1; i <= 30 && grand == 0; ++i)
            if (text(report, "lblName", i) == "合計") grand = i;
        QVERIFY(grand > 0);
        QCOMPARE(yen(text(report, "lblKin1", grand + 20)), total);
        QCOMPARE(text(report, "lblNin1", grand + 20), QString("3人"));
        QCOMPARE(text(report, "lblName", 1), QString("カット"));
        QCOMPARE(text(report, "lblNin1", 21), QString("3人"));
        delete report;
    }
};

QTEST_MAIN(TestNippouReconcile)
#include "tst_nippoureconcile.moc"
