// The summaries agree with the register to the yen. Two visits are settled through the
// real desk (the board, item entry, the allocation of a discount, the register with a
// whole-bill discount on each class, the commit); then every summary's totals, with and
// without tax, are held against what the register showed and what the commit stored.
#include "common/basTidewell.h"
#include "common/globals.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/vbformat.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "entry/contracts.h"
#include "platform/printers.h"
#include "reception/contracts.h"
#include "reception/frmUketuke.h"
#include "register/contracts.h"
#include "reports/analysis/salesanalysis.h"
#include "support/builders.h"
#include "support/printrecord.h"
#include "support/settlingdesk.h"
#include "support/testsupport.h"

#include <QPointer>
#include <QTest>

void registerEntryScreens();
void registerRegisterScreens();

namespace {
using B = frmUketukeContract;
using E = frmKoumokuSelectContract;
const QDate kDay(2026, 12, 15);
const SalesPeriod kThatDay{kDay, kDay};

qint64 sum(const QString& column) {
    return gcnDB->scalar("SELECT SUM(" + column + ") FROM TblUriage WHERE Uriage_Rezi IS NOT NULL")
        .toLongLong();
}
// The total row of WrkResult2: Kin Tax Goukei GKei SKei.
QVector<qint64> totalRow() {
    const Recordset rs = gcnDB->query(
        "SELECT Result2_Kin, Result2_Tax, Result2_Goukei, Result2_GKei, Result2_SKei FROM "
        "WrkResult2 WHERE Result2_Kei = 2");
    QVector<qint64> out;
    for (int c = 0; c < 5; ++c) out << rs.value(0, c).toLongLong();
    return out;
}
qint64 staffRowsGoukei() {
    return gcnDB->scalar("SELECT SUM(Result2_Goukei) FROM WrkResult2 WHERE Result2_Kei = 1")
        .toLongLong();
}
}  // namespace

class TestReconcile : public QObject {
    Q_OBJECT

    SettlingDesk desk;
    QStringList totals;  // what the register showed as each visit's total

private slots:
    void initTestCase() {
        registerEntryScreens();
        registerRegisterScreens();
    }
    void init() {
        desk.open(QDateTime(kDay, QTime(18, 0)));
        desk.atRegisterShown = [this](Screen* s) { totals << controlText(s, "lblKingaku", 13); };
        gcnDB->exec("UPDATE TblSystem SET System_Tax = 10, System_NebikiKeta = 1, "
                    "System_NebikiSyori = 1, System_NebikiDefault = 10, System_AutoReziPrint = 0");
        addStaff({.id = 1, .sei = "田中", .mei = "一郎"});
        addStaff({.id = 2, .sei = "鈴木", .mei = "花子"});
        addCustomer({.id = 25, .name = "山田 花子", .tantou = 1});
        addCustomer({.id = 26, .name = "川村 京子", .tantou = 2});
        gcnDB->exec("INSERT OR REPLACE INTO TblTyuBunrui (TBunrui_DID, TBunrui_TID, TBunrui_Name) "
                    "VALUES (1, 1, 'カット'), (2, 1, 'ヘアケア'), (3, 1, '値引')");
        addItem({.did = 1, .sid = 1, .name = "カット", .price = 4000, .tax = 400, .sort = 1});
        addItem({.did = 1, .sid = 2, .name = "カラー", .price = 6000, .tax = 600, .sort = 2});
        addItem({.did = 2, .name = "シャンプー", .price = 2180, .tax = 218, .point = 3});
        addItem({.did = 3, .name = "会員割引", .price = -1000, .tax = -100});
        addSale(
            {.id = 11, .date = QDateTime(kDay, QTime(10, 0)), .user = 25, .rezi = std::nullopt});
        addSale(
            {.id = 12, .date = QDateTime(kDay, QTime(14, 30)), .user = 26, .rezi = std::nullopt});
        desk.showBoard();
    }
    void cleanup() {
        desk.close();
        totals.clear();
    }

    void everyTotalAgreesWithTheRegister() {
        // Two services, a product and a discount spread over the services, 10 % off the
        // services at the register, paid partly by card.
        desk.settle(1, {{1, 1}, {1, 2}, {2, 1}, {3, 1}}, "staff2 chk1 E F7b card 5000 E 10000 E");
        // Two bottles, 10 % off the products, whose tax does not divide evenly.
        desk.settle(2, {{2, 1}, {2, 1}}, "staff1 chk2 E F7b 10000 E");
        QCOMPARE(desk.msgs->texts(), QStringList());
        QCOMPARE(totals.size(), 2);
        QCOMPARE(
            gcnDB->scalar("SELECT COUNT(*) FROM TblUriage WHERE Uriage_Rezi IS NOT NULL").toInt(),
            2);
        // The register's totals are what the commit stored.
        const qint64 taken = labelAmount(totals[0]) + labelAmount(totals[1]);
        const qint64 amount = sum("Uriage_Goukei1");
        const qint64 tax = sum("Uriage_Tax1");
        QCOMPARE(amount + tax, taken);
        QVERIFY(gcnDB->scalar("SELECT COUNT(*) FROM TblUriageMeisai WHERE UMeisai_DID IN (4, 5)")
                    .toInt() == 2);

        // The two classes' summaries add up to the whole sales, with tax and without.
        for (bool withTax : {false, true}) {
            const CategoryTotals services = fillCategorySummary(*gcnDB, 1, 1, kThatDay, withTax);
            const CategoryTotals products = fillCategorySummary(*gcnDB, 1, 2, kThatDay, withTax);
            const qint64 whole = withTax ? taken : amount;
            QCOMPARE(services.whole, whole);
            QCOMPARE(products.whole, whole);
            QCOMPARE(services.grand + products.grand, whole);
            QCOMPARE(services.count, 2 + 1);  // two services and the register's discount
        }
        const qint64 services = fillCategorySummary(*gcnDB, 1, 1, kThatDay, true).grand;
        const qint64 products = taken - services;

        // Every period mode and both staff summaries: the same total row.
        const QVector<qint64> expected{amount, tax, taken, services, products};
        for (int mode = 1; mode <= 4; ++mode) {
            QVERIFY(fillPeriodSummary(*gcnDB, 1, PeriodMode(mode), kThatDay, false));
            QCOMPARE(totalRow(), expected);
            QCOMPARE(staffRowsGoukei(), taken);
        }
        for (bool menu : {false, true}) {
            QVERIFY(fillStaffSummary(*gcnDB, 1, kThatDay, {.byMenuStaff = menu}));
            QCOMPARE(totalRow(), expected);
            QCOMPARE(staffRowsGoukei(), taken);  // every line and customer has its staff
        }
    }
};

QTEST_MAIN(TestReconcile)
#include "tst_reconcile.moc"
