// The visit history on screen: its header and columns from a fixture, the bar,
// the carte link's hand-off, and the customer screen's 来店履歴 opening it.
#include "common/basTidewell.h"
#include "common/globals.h"
#include "common/screenregistry.h"
#include "common/widgets.h"
#include "customers/userscreen.h"
#include "data/connection.h"
#include "reception/contracts.h"
#include "reception/frmRireki.h"
#include "support/builders.h"
#include "support/testsupport.h"

#include <QScreen>
#include <QScrollBar>
#include <QTest>

void registerReceptionScreens();

namespace {
using C = frmRirekiContract;

void sale(int id, const QDate& day, int hour = 10) {
    gcnDB->exec("INSERT INTO TblUriage (Uriage_TenpoCD, Uriage_ID, Uriage_Date, Uriage_User, "
                "Uriage_Rezi) VALUES (1, ?, ?, 7, 1)",
                {id, QDateTime(day, QTime(hour, 0))});
}

// Customer 7 with five settled visits, the newest on the board date (2006/12/25);
// the visit of 12/10 has seven lines and a carte.
void addVisits() {
    addStaff({.id = 1, .sei = "佐藤", .mei = "花"});
    addCustomer({.id = 7, .name = "山田 花子", .tantou = 1});
    addItem({.sid = 1, .name = "カット"});
    addProduct({.did = 2, .sid = 1, .name = "シャンプー"});
    sale(5, QDate(2006, 12, 25));
    addSaleLine({.id = 5, .renban = 1, .price = 4000, .staff = 1});
    sale(4, QDate(2006, 12, 20));
    addSaleLine(
        {.id = 4, .renban = 1, .did = 2, .price = 1500, .tax = 75, .staff = 1, .quantity = 2});
    sale(3, QDate(2006, 12, 10));
    for (int r = 1; r <= 7; ++r) addSaleLine({.id = 3, .renban = r, .price = 100 * r, .staff = 1});
    gcnDB->exec("INSERT INTO TblKarute (Karute_UriageID, Karute_User) VALUES (3, 7)");
    sale(2, QDate(2006, 12, 1));
    addSaleLine({.id = 2, .renban = 1, .price = 5000, .tax = 250, .staff = 1});
    sale(1, QDate(2006, 11, 15));
    addSaleLine({.id = 1, .renban = 1, .price = 3000, .staff = 1});
}

// A column as "date|slot 1 item|staff|amount|slot 2 item|link".
QString column(QWidget* s, int n) {
    return QStringList{controlText(s, C::cmdRaitenbi, n), controlText(s, "lblKoumoku1", n),
                       controlText(s, "lblTantou1", n),   controlText(s, "lblKingaku1", n),
                       controlText(s, "lblKoumoku2", n),  controlText(s, C::lblKarute, n)}
        .join('|');
}

// The bar's right arrow, clicked.
void scrollRight(QWidget* s) {
    auto* bar = ctl<QScrollBar>(s, "HScroll1");
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 4, bar->height() / 2));
}
void scrollLeft(QWidget* s) {
    auto* bar = ctl<QScrollBar>(s, "HScroll1");
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(4, bar->height() / 2));
}

// The board as the history's opener: row 3 shows the customer.
std::unique_ptr<Screen> board() {
    auto b = standIn<frmUketukeContract>();
    setControlText(b.get(), frmUketukeContract::lblName, "山田 花子", 3);
    setControlText(b.get(), frmUketukeContract::lblDate, "平成18年12月25日");
    gfrmCaller = b.get();
    giRow = 3;
    glID = 7;
    return b;
}

frmRireki* open() {
    auto* s = new frmRireki;
    s->showModeless();
    return s;
}
}  // namespace

class RirekiTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;

private slots:
    void initTestCase() { registerReceptionScreens(); }
    void init() {
        folder = std::make_unique<TestFolder>();
        giTenpoCD = 1;
        addVisits();
    }
    void cleanup() { folder.reset(); }

    // From the board: the visits before its date, four columns, the bar to the fifth.
    void theWarmUpReadsNothingAndLeavesNoWindow() { verifyWarmUpLeavesNothing(&frmRireki::warmUp); }

    void showsTheVisitsBeforeTheBoardDate() {
        const auto b = board();
        frmRireki* s = open();
        verifyContract(s, C::controls);
        QCOMPARE(controlText(s, C::lblName), QString("山田 花子"));
        QCOMPARE(controlText(s, "lblRaitenSuu"), QString("4回"));
        QCOMPARE(controlText(s, C::lblSyuTantou), QString("佐藤花"));
        const QString seven = "平成18年12月10日|カット|佐藤 花|100円|カット|表　　示";
        const QString second = "平成18年12月10日|カット|佐藤 花|600円|カット|";
        const QString first = "平成18年12月1日|カット|佐藤 花|5,250円||";
        QCOMPARE(column(s, 1), QString("平成18年12月20日|シャンプー|佐藤 花|2個 3,150円||"));
        QCOMPARE(column(s, 2), seven);
        QCOMPARE(column(s, 3), second);
        QCOMPARE(controlText(s, "lblKoumoku3", 3), QString());
        QCOMPARE(column(s, 4), first);
        QCOMPARE(controlText(s, "lblID", 3), QString("4"));  // sale 3's second column

        scrollRight(s);
        QCOMPARE(column(s, 1), seven);
        QCOMPARE(column(s, 4), QString("平成18年11月15日|カット|佐藤 花|3,000円||"));
        scrollRight(s);  // the last four columns are shown already
        QCOMPARE(column(s, 1), seven);
        scrollLeft(s);
        QCOMPARE(column(s, 2), seven);

        // Only its return closes it; the bar never holds the focus.
        pressCloseBox(s);
        QVERIFY(!s->isUnloaded());
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(s->isUnloaded());
    }

    // The carte link hands the column and its sale to the carte screen, which reads
    // the header and the date; a carte deleted there loses its link for good.
    void theCarteLinkOpensTheCarteOfItsSale() {
        const auto b = board();
        frmRireki* s = open();
        const ScreenFactory kept = registerScreen(frmKaruteContract::screen, [] {
            return makeStandIn(frmKaruteContract::screen, {}).release();
        });
        QStringList handed;
        const auto modal = setModalHandler([&](Screen* carte) {
            handed << QString("%1 %2 %3 %4 %5 %6")
                          .arg(gfrmCaller->objectName())
                          .arg(giRow)
                          .arg(glID)
                          .arg(controlText(gfrmCaller, C::cmdRaitenbi, giRow))
                          .arg(controlText(gfrmCaller, C::lblSyuTantou))
                          .arg(controlText(gfrmCaller, C::lblName));
            gcnDB->exec("DELETE FROM TblKarute WHERE Karute_UriageID = ?", {glID});
            setControlText(gfrmCaller, C::lblKarute, QString(), giRow);
            carte->leave();
        });
        click(s, C::lblKarute, 1);  // no link: nothing opens
        click(s, C::lblKarute, 2);
        setModalHandler(modal);
        registerScreen(frmKaruteContract::screen, kept);
        QCOMPARE(handed, QStringList{"frmRireki 2 3 平成18年12月10日 佐藤花 山田 花子"});
        // The opener's hand-over values are as it left them.
        QCOMPARE(gfrmCaller.data(), b.get());
        QCOMPARE(giRow, qint16(3));
        QCOMPARE(glID, 7);
        QCOMPARE(controlText(s, C::lblKarute, 2), QString());
        scrollRight(s);
        scrollLeft(s);
        QCOMPARE(controlText(s, C::lblKarute, 2), QString());
        QVERIFY(!s->isUnloaded());
    }

    // The customer screen's 来店履歴 opens the real history of its customer, with every
    // settled visit, the board date's too.
    void theCustomerScreenOpensItsCustomersHistory() {
        ScreenDay day(false);
        ScriptedMessages msgs;
        Opened o = openFrom("frmMain");
        {
            NumberPad pad(7);
            press(Qt::Key_F8);
        }
        QStringList shown;
        const auto modal = setModalHandler([&](Screen* h) {
            shown << h->objectName() << controlText(h, C::lblName) << controlText(h, "lblRaitenSuu")
                  << controlText(h, C::cmdRaitenbi, 1);
            QTest::keyClick(h, Qt::Key_Escape);
        });
        press(Qt::Key_F3);
        setModalHandler(modal);
        QCOMPARE(shown, (QStringList{"frmRireki", "山田 花子", "5回", "平成18年12月25日"}));
        QVERIFY(msgs.shown.isEmpty());
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM WrkRireki").toInt(), 6);
    }

    // The history made ahead and read at its opening shows what a new one shows, and its
    // window shows it drawn whole, opened and scrolled: nothing of the picture written
    // ahead stays behind. The opening after takes a new one.
    void thePreparedHistoryShowsWhatANewOneShows() {
        const auto b = board();
        const auto texts = [](QWidget* s) {
            QStringList t{controlText(s, "lblRaitenSuu"), controlText(s, C::lblSyuTantou)};
            for (int n = 1; n <= frmRireki::kColumns; ++n) t << column(s, n);
            return t;
        };
        QStringList expected;
        {
            std::unique_ptr<frmRireki> fresh(open());
            expected << texts(fresh.get());
            scrollRight(fresh.get());
            expected << texts(fresh.get());
        }
        frmRireki::prepare();
        std::unique_ptr<frmRireki> s(frmRireki::open());
        s->showModeless();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        QStringList shown = texts(s.get());
        QVERIFY2(windowShowsItDrawnAnew(s.get()), "opened");
        scrollRight(s.get());
        shown << texts(s.get());
        QVERIFY2(windowShowsItDrawnAnew(s.get()), "scrolled");
        QCOMPARE(shown, expected);
        std::unique_ptr<frmRireki> next(frmRireki::open());
        QVERIFY(next.get() != s.get());
        QCOMPARE(texts(next.get()), expected.mid(0, expected.size() / 2));
    }

    void aCustomerWithoutVisits() {
        addCustomer({.id = 8, .name = "新規"});
        const auto b = board();
        glID = 8;
        frmRireki* s = open();
        QCOMPARE(controlText(s, "lblRaitenSuu"), QString("0回"));
        QCOMPARE(controlText(s, C::lblSyuTantou), QString());
        for (int n = 1; n <= 4; ++n) QCOMPARE(column(s, n), QString("|||||"));
        auto* bar = ctl<QScrollBar>(s, "HScroll1");
        QCOMPARE(bar->maximum(), 1);
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM WrkRireki").toInt(), 0);
    }
};

QTEST_MAIN(RirekiTest)
#include "tst_frmRireki.moc"
