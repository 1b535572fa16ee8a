// Item entry "項目入力" over a fresh database, opened for a board row (a stand-in of
// the board): what it reads of the stored sale, the register jump, the panes driven
// by clicks, the bill-line list with its scrolling and quantities, the line delete
// and the price correction with its dialog, clear-all and 戻る with its question.
#include "common/basTidewell.h"
#include "common/services.h"
#include "common/screen.h"
#include "common/screenfit.h"
#include "common/screenregistry.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "entry/billlines.h"
#include "entry/contracts.h"
#include "entry/frmKoumokuSelect.h"
#include "entry/frmTeisei.h"
#include "reception/contracts.h"
#include "reception/frmUketuke.h"
#include "support/builders.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

void registerPickerScreens();

namespace {
using B = frmUketukeContract;
constexpr int kRow = 3;
constexpr int kSale = 11;

QString text(QWidget* s, const QString& name, int index = -1) {
    return controlText(s, name, index);
}
bool enabled(QWidget* s, const QString& name, int index = -1) {
    return ctl(s, name, index)->isEnabled();
}
bool checked(QWidget* s, const QString& name, int index) {
    return ctl<QRadioButton>(s, name, index)->isChecked();
}
QScrollBar* bar(QWidget* s, const QString& name) { return ctl<QScrollBar>(s, name); }
void dblClick(QWidget* s, const QString& name, int index) {
    QTest::mouseDClick(ctl(s, name, index), Qt::LeftButton);
}
// The five rows of the list: number, item, price, tax, designation, staff, quantity.
QString listRow(QWidget* s, int r) {
    return QStringList{text(s, "lblNo", r),         text(s, "lblNyuKoumoku", r),
                       text(s, "lblNyuKingaku", r), text(s, "lblNyuTax", r),
                       text(s, "lblNyuSimei", r),   text(s, "lblNyuTantou", r),
                       text(s, "txtKosuu", r)}
        .join('|');
}
// The filled slots 0-9: "name x quantity".
QString lines() {
    QStringList out;
    for (int i = 0; i < kLineSlots; ++i)
        if (!isEmptySlot(gtMeisai[i]))
            out << QString("%1x%2").arg(gtMeisai[i].Name).arg(gtMeisai[i].Kosuu);
    return out.join(' ');
}
QString workRows() {
    return gcnDB
        ->scalar("SELECT GROUP_CONCAT(r, ' ') FROM (SELECT Nebiki_MotoMID || '>' || Nebiki_SakiMID "
                 "AS r FROM WrkNebikiWariate ORDER BY Nebiki_MotoMID, Nebiki_SakiMID)")
        .toString();
}
void wheel(QWidget* s, const QPoint& at, int delta) {
    QWheelEvent e(at, s->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(s, &e);
}
}  // namespace

class TestKoumokuSelect : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<Screen> board;
    QStringList opened;
    std::function<void(Screen*)> onOpen;
    QPointer<frmKoumokuSelect> entry;

    // The board row of the visit: its member number and name.
    void boardRow(const QString& no, const QString& name = QString()) {
        setControlText(board.get(), B::lblNo, no, kRow);
        setControlText(board.get(), B::lblName, name, kRow);
    }
    frmKoumokuSelect* open(bool waitActive = true) {
        gfrmCaller = board.get();
        giRow = kRow;
        glID = kSale;
        entry = new frmKoumokuSelect;
        entry->showModeless();
        if (waitActive && !QTest::qWaitForWindowActive(entry))
            qWarning("item entry did not become active");
        return entry;
    }
    // A service, product or discount chosen in the panes, and staff row k double-clicked.
    void add(int tab, int item, int staffRow = 1) {
        click(entry, "lblDai", tab);
        click(entry, "lblTyuu", 1);
        click(entry, "lblSyouClick", item);
        click(entry, "lblTantouClick", staffRow);
        dblClick(entry, "lblTantouClick", staffRow);
    }

private slots:
    // The staff chooser is the program's own, registered as the program registers it.
    void initTestCase() { registerPickerScreens(); }
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        giTenpoCD = 1;
        addStaff({.id = 1, .sei = "田中", .mei = "一郎"});
        addStaff({.id = 2, .sei = "鈴木", .mei = "花子"});
        addCustomer({.id = 25, .tantou = 2});
        gcnDB->exec("DELETE FROM TblTyuBunrui WHERE TBunrui_DID <= 3");
        gcnDB->exec("INSERT INTO TblTyuBunrui (TBunrui_DID, TBunrui_TID, TBunrui_Name) VALUES "
                    "(1, 1, 'カット'), (2, 1, 'ヘアケア'), (3, 1, '値引')");
        addItem({.did = 1, .sid = 1, .name = "カット", .price = 4000, .tax = 200, .sort = 1});
        addItem({.did = 1, .sid = 2, .name = "カラー", .price = 6000, .tax = 300, .sort = 2});
        addItem({.did = 2, .sid = 1, .name = "シャンプー", .price = 1500, .tax = 75, .point = 2});
        addItem({.did = 3, .sid = 1, .name = "会員割引", .price = -500, .tax = -25});
        addSale({.id = kSale, .user = 25, .rezi = std::nullopt});
        board = standIn<B>();
        board->showModeless();
        boardRow("25", "山田 花子");
        opened.clear();
        onOpen = nullptr;
        for (const char* n : {"frmRezi", "frmNebikiWariateSub"})
            registerScreen(n, [n] { return makeStandIn(n, {}).release(); });
        registerScreen(frmNebikiWariateContract::screen,
                       [] { return standIn<frmNebikiWariateContract>().release(); });
        registerScreen(frmTeisei::screen, [] { return new frmTeisei; });
        setModalHandler([this](Screen* s) {
            opened << s->objectName();
            if (onOpen) onOpen(s);
            if (!s->isUnloaded()) s->leave();
        });
    }
    void cleanup() {
        delete entry;
        setModalHandler(nullptr);
        for (const char* n : {"frmRezi", "frmNebikiWariate", "frmNebikiWariateSub", "frmTeisei"})
            registerScreen(n, {});
        board.reset();
        msgs.reset();
        folder.reset();
    }

    // ---- set-up ----

    void opensTheStoredSale() {
        gcnDB->exec("UPDATE TblUriage SET Uriage_Rezi = 1, Uriage_Simei = 1, Uriage_Card = 2000, "
                    "Uriage_Cash = 500 WHERE Uriage_ID = 11");
        gcnDB->exec(
            "INSERT OR REPLACE INTO TblTyuBunrui (TBunrui_DID, TBunrui_TID, TBunrui_Name) VALUES "
            "(4, 1, '分類１割引')");
        for (int k = 1; k <= 6; ++k)
            addSaleLine({.id = kSale,
                         .did = 1,
                         .sid = k == 6 ? 9 : 1,
                         .price = 4000,
                         .tax = 200,
                         .staff = k == 6 ? 42 : 1,
                         .simei = k % 2});
        addSaleLine({.id = kSale,
                     .renban = 11,
                     .did = 4,
                     .price = -400,
                     .tax = -20,
                     .staff = 2,
                     .reziRitu = 10});
        addAllocation({.sale = kSale, .moto = 2, .saki = 0});
        addAllocation({.sale = 99, .moto = 1, .saki = 0, .work = true});  // an earlier visit's
        open();
        QCOMPARE(entry->windowTitle(), QString("項目入力"));
        verifyContract(entry, frmKoumokuSelectContract::controls);
        QCOMPARE(text(entry, "lblName"), QString("山田 花子"));
        QCOMPARE(text(entry, "lblSyuTantou"), QString("鈴木花子"));
        QCOMPARE(text(entry, "lblSyuTanID"), QString("2"));
        QVERIFY(checked(entry, "optSyuTanSimei", 1));  // the settled sale's own
        QCOMPARE(gdKurejitto, 2000);
        QCOMPARE(gdGenkin, 500);
        QCOMPARE(workRows(), QString("2>0"));
        QCOMPARE(listRow(entry, 1), QString("1|カット|4,000|200|指名|田中|1"));
        QCOMPARE(listRow(entry, 2), QString("2|カット|4,000|200|フリー|田中|1"));
        QCOMPARE(bar(entry, "VScroll3")->maximum(), 2);
        bar(entry, "VScroll3")->setValue(2);
        // The sixth line's item and staff are gone: it stays, with empty names.
        QCOMPARE(listRow(entry, 5), QString("6||4,000|200|フリー||1"));
        // Lines entered: the visit's designation is fixed.
        QVERIFY(!enabled(entry, "optSyuTanSimei", 0));
        // The first activation empties the whole-bill discount; its rate stays.
        QVERIFY(isEmptySlot(gtMeisai[kWholeBillSlot1]));
        QCOMPARE(giReziRitu[1], qint16(10));
        QVERIFY(!gbCanUnload);
        QVERIFY(msgs->shown.isEmpty());
    }

    void opensFromTheBoardsItemCell() {
        // The real board of the sale's day, its visit on row 1 with six lines (two rows).
        const QDate day(2026, 12, 15);
        const auto clock = setClock([day] { return QDateTime(day, QTime(11, 0)); });
        gcnDB->exec("UPDATE TblUriage SET Uriage_Date = '2026-12-15T10:00:00'");
        gcnDB->exec("UPDATE TblUser SET User_Name = '山田 花子'");
        for (int k = 1; k <= 6; ++k)
            addSaleLine({.id = kSale, .did = 1, .sid = k % 2 ? 1 : 2, .price = 4000, .staff = 1});
        registerScreen(frmKoumokuSelect::screen, [] { return new frmKoumokuSelect; });
        QPointer<frmUketuke> realBoard = new frmUketuke;
        realBoard->showModeless();
        QString name, first;
        int lineTotal = 0;
        onOpen = [&](Screen* s) {
            if (s->objectName() != frmKoumokuSelect::screen) return;
            name = text(s, "lblName");
            first = listRow(s, 1);
            lineTotal = lineCount(gtMeisai);
            QTest::keyClick(s, Qt::Key_Escape);  // nothing added: closes without a question
        };
        // The continuation row opens the visit of the row above.
        click(realBoard, "lblReziClick", 2);
        QCOMPARE(opened, QStringList{"frmKoumokuSelect"});
        QCOMPARE(name, QString("山田 花子"));
        QCOMPARE(first, QString("1|カット|4,000|0|フリー|田中|1"));
        QCOMPARE(lineTotal, 6);
        QCOMPARE(int(giRow), 1);
        QVERIFY(msgs->shown.isEmpty());
        registerScreen(frmKoumokuSelect::screen, {});
        delete realBoard;
        setClock(clock);
    }

    void theRegisterCellGoesStraightToTheRegister() {
        gcnDB->exec(
            "INSERT OR REPLACE INTO TblTyuBunrui (TBunrui_DID, TBunrui_TID, TBunrui_Name) VALUES "
            "(5, 1, '分類２割引')");
        addSaleLine({.id = kSale, .did = 2, .price = 1500, .staff = 1});
        addSaleLine(
            {.id = kSale, .renban = 12, .did = 5, .price = -150, .staff = 2, .reziRitu = 10});
        qint16 seen = 0;
        onOpen = [&](Screen*) {
            seen = gtMeisai[kWholeBillSlot2].DID;
            gbBackToEntry = true;  // 訂正
        };
        gbRegisterJump = true;
        open(false);
        QCOMPARE(opened, QStringList{"frmRezi"});
        QCOMPARE(seen, qint16(5));
        QVERIFY(!gbRegisterJump);
        QVERIFY(!entry->isUnloaded());
        QCOMPARE(gtMeisai[kWholeBillSlot2].DID, qint16(0));
    }

    void aVisitWithoutItsRows_data() {
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("setup");
        QTest::newRow("walk-in, no customer row") << "0"
                                                  << "";
        QTest::newRow("no main staff") << "25"
                                       << "UPDATE TblUser SET User_Tantou = NULL";
        QTest::newRow("main staff gone") << "25"
                                         << "UPDATE TblUser SET User_Tantou = 7";
        QTest::newRow("no sale row")
            << "25"
            << "UPDATE TblUser SET User_Tantou = NULL; DELETE FROM TblUriage";
    }
    void aVisitWithoutItsRows() {
        QFETCH(QString, no);
        QFETCH(QString, setup);
        gcnDB->exec("UPDATE TblSystem SET System_UriageSimei = 1, System_UMeisaiSimei = 1");
        if (!setup.isEmpty()) gcnDB->execScript(setup);
        boardRow(no);
        open();
        QCOMPARE(text(entry, "lblSyuTantou"), QString("フリー"));
        QCOMPARE(text(entry, "lblSyuTanID"), QString("0"));
        QVERIFY(checked(entry, "optSyuTanSimei", 0));
        QVERIFY(checked(entry, "optKoumokuTanSimei", 1));
        QCOMPARE(bar(entry, "VScroll3")->maximum(), 1);
        QCOMPARE(listRow(entry, 1), QString("1||0|0|||1"));
        QVERIFY(enabled(entry, "optSyuTanSimei", 1));
        QVERIFY(msgs->shown.isEmpty());
    }

    void withoutStaffTheScreenStillOpens() {
        gcnDB->exec("DELETE FROM TblTantou");
        open();
        QCOMPARE(msgs->texts(), QStringList{"担当者が登録されていません"});
        QVERIFY(!entry->isUnloaded());
        click(entry, "lblDai", 1);
        click(entry, "lblTyuu", 1);
        click(entry, "lblSyouClick", 1);
        QVERIFY(text(entry, "lblTantou", 1).isEmpty());
    }

    void keysAndTheCloseBox() {
        open();
        for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}) QTest::keyClick(entry, Qt::Key(key));
        pressCloseBox(entry);
        QVERIFY(!entry->isUnloaded());
        QVERIFY(opened.isEmpty());
        // 決定 with no line.
        QTest::keyClick(entry, Qt::Key_F1);
        QCOMPARE(msgs->texts(), QStringList{"項目を選択してください"});
        QVERIFY(opened.isEmpty());
    }

    // ---- the panes ----

    void thePanesFollowTheChoice() {
        gcnDB->exec(
            "INSERT OR REPLACE INTO TblTyuBunrui (TBunrui_DID, TBunrui_TID, TBunrui_Name) VALUES "
            "(2, 3, 'カラー剤'), (2, 20, '物販')");
        for (int k = 1; k <= 11; ++k)
            addItem({.did = 2,
                     .tid = 20,
                     .sid = k,
                     .name = QString("品%1").arg(k),
                     .price = k == 1 ? 0 : (k == 2 ? 1200000 : 1000),
                     .tax = k == 3 ? -1000 : 50,
                     .sort = k});
        open();
        QCOMPARE(ctl(entry, "lblSyouClick", 1)->toolTip(), QString("メニューを選択してください"));
        QVERIFY(text(entry, "lblTyuu", 1).isEmpty());
        click(entry, "lblDai", 2);
        QCOMPARE(text(entry, "lblTyuu", 1), QString("ヘアケア"));
        QVERIFY(text(entry, "lblTyuu", 2).isEmpty());
        QCOMPARE(text(entry, "lblTyuu", 3), QString("カラー剤"));
        QCOMPARE(text(entry, "lblTyuu", 20), QString("物販"));
        QCOMPARE(ctl(entry, "lblTantouClick", 1)->toolTip(), QString("大分類を選択してください"));
        click(entry, "lblTyuu", 2);  // blank: nothing
        QVERIFY(text(entry, "lblSyou", 1).isEmpty());
        click(entry, "lblTyuu", 20);
        QCOMPARE(bar(entry, "VScroll1")->maximum(), 2);
        QVERIFY(text(entry, "lblSyouKingaku", 1).isEmpty());
        QCOMPARE(text(entry, "lblSyouKingaku", 2), QString("1,200,000"));
        QCOMPARE(text(entry, "lblSyouTax", 3), QString("-1,000"));
        QCOMPARE(ctl(entry, "lblTantouClick", 1)->toolTip(), QString("項目を選択してください"));
        // The staff list fills when an item is chosen; the main staff is the chosen one.
        QVERIFY(text(entry, "lblTantou", 1).isEmpty());
        QVERIFY(!enabled(entry, "imgDblClick"));
        click(entry, "lblSyouClick", 2);
        QCOMPARE(text(entry, "lblTantou", 1), QString("田中 一郎"));
        QCOMPARE(text(entry, "lblTantou", 2), QString("鈴木 花子"));
        QVERIFY(enabled(entry, "imgDblClick"));
        // The chosen item survives scrolling; the last window shows items 2 to 11.
        bar(entry, "VScroll1")->setValue(2);
        QCOMPARE(text(entry, "lblSyou", 10), QString("品11"));
        QVERIFY(static_cast<LabelButton*>(ctl(entry, "lblSyouClick", 1))->isChosen());
        // Another tab clears the middle class and the item, not the staff.
        click(entry, "lblDai", 1);
        QVERIFY(text(entry, "lblSyou", 1).isEmpty());
        QCOMPARE(text(entry, "lblTantou", 1), QString("田中 一郎"));
        QVERIFY(!static_cast<LabelButton*>(ctl(entry, "lblDai", 2))->isChosen());
    }

    void theLineDesignationFollowsTheMainStaff() {
        open();  // main staff 鈴木 (2), the visit フリー by default
        click(entry, "lblDai", 1);
        click(entry, "lblTyuu", 1);
        click(entry, "lblSyouClick", 1);
        click(entry, "lblTantouClick", 2);
        QVERIFY(enabled(entry, "optKoumokuTanSimei", 0));
        QVERIFY(checked(entry, "optKoumokuTanSimei", 0));
        click(entry, "optSyuTanSimei", 1);
        QVERIFY(checked(entry, "optKoumokuTanSimei", 1));
        QVERIFY(!enabled(entry, "optKoumokuTanSimei", 0));
        click(entry, "lblTantouClick", 1);  // another staff member: unlocked, value kept
        QVERIFY(enabled(entry, "optKoumokuTanSimei", 0));
        QVERIFY(checked(entry, "optKoumokuTanSimei", 1));
        click(entry, "lblTantouClick", 2);
        QVERIFY(!enabled(entry, "optKoumokuTanSimei", 1));
        click(entry, "optSyuTanSimei", 0);
        QVERIFY(enabled(entry, "optKoumokuTanSimei", 1));
        QCOMPARE(ctl(entry, "lblTantouClick", 1)->toolTip(), QString("ダブルクリックで決定します"));
    }

    void theWheelScrollsTheListUnderThePointer_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("at its size") << 1.0;
        QTest::newRow("drawn smaller") << 0.87;
    }
    void theWheelScrollsTheListUnderThePointer() {
        QFETCH(double, scale);
        const DrawnAt drawnAt(scale);
        for (int k = 3; k <= 13; ++k) addItem({.did = 1, .sid = k, .name = "追加", .sort = k});
        for (int id = 3; id <= 12; ++id) addStaff({.id = id, .sei = "職員"});
        open();
        click(entry, "lblDai", 1);
        click(entry, "lblTyuu", 1);
        click(entry, "lblSyouClick", 1);
        const QPoint items = ctl(entry, "lblSyouClick", 5)->geometry().center();
        const QPoint staff = ctl(entry, "lblTantouClick", 5)->geometry().center();
        wheel(entry, items, -120);
        QCOMPARE(bar(entry, "VScroll1")->value(), 2);
        QCOMPARE(bar(entry, "VScroll2")->value(), 1);
        wheel(entry, staff, -120);
        QCOMPARE(bar(entry, "VScroll2")->value(), 2);
        QCOMPARE(text(entry, "lblTantou", 1), QString("鈴木 花子"));
        wheel(entry, QPoint(2, 2), -120);  // outside the panes
        QCOMPARE(bar(entry, "VScroll1")->value(), 2);
        QCOMPARE(bar(entry, "VScroll2")->value(), 2);
    }

    void theMainStaffChange() {
        open();
        add(1, 1);
        msgs->answer(vbNo);
        QTest::mouseClick(ctl(entry, "lblSyuTantou"), Qt::LeftButton);
        QVERIFY(msgs->texts().last().startsWith("入力済み項目をすべてクリア後に主担当の変更"));
        QCOMPARE(lines(), QString("カットx1"));
        QVERIFY(opened.isEmpty());
        msgs->answer(vbYes);
        onOpen = [](Screen* chooser) {
            QVERIFY(chooser->isVisible());
            QTest::mouseDClick(ctl(chooser, "lblTantou", 1), Qt::LeftButton);  // 田中, confirmed
        };
        QTest::mouseClick(ctl(entry, "lblSyuTantou"), Qt::LeftButton);
        QCOMPARE(lines(), QString());
        QCOMPARE(opened, QStringList{"frmTantouSelect"});
        QCOMPARE(text(entry, "lblSyuTantou"), QString("田中  一郎"));
        QCOMPARE(text(entry, "lblSyuTanID"), QString("1"));
        QCOMPARE(gcnDB->scalar("SELECT User_Tantou FROM TblUser WHERE User_ID = 25").toInt(), 1);
        QVERIFY(enabled(entry, "optSyuTanSimei", 0));
        onOpen = nullptr;
        // A walk-in has no main staff to change.
        opened.clear();
        boardRow("0");
        QTest::mouseClick(ctl(entry, "lblSyuTantou"), Qt::LeftButton);
        QVERIFY(opened.isEmpty());
    }

    // ---- the bill lines ----

    void addingLines() {
        open();
        add(1, 1, 1);  // カット by 田中
        QCOMPARE(listRow(entry, 1), QString("1|カット|4,000|200|フリー|田中|1"));
        QVERIFY(!enabled(entry, "txtKosuu", 1));
        QVERIFY(!enabled(entry, "optSyuTanSimei", 0));
        // The same product by the same staff twice is one line of two.
        add(2, 1, 1);
        click(entry, "lblTantouClick", 1);
        dblClick(entry, "lblTantouClick", 1);
        QCOMPARE(lines(), QString("カットx1 シャンプーx2"));
        QCOMPARE(focused(), QString("txtKosuu_2"));
        QVERIFY(enabled(entry, "txtKosuu", 2));
        // By another staff member it is another line; services never merge.
        add(2, 1, 2);
        add(1, 1, 1);
        QCOMPARE(lines(), QString("カットx1 シャンプーx2 シャンプーx1 カットx1"));
        QCOMPARE(gtMeisai[2].TantouSei, QString("鈴木"));
        QCOMPARE(gtMeisai[0].Point, 0);
        QCOMPARE(gtMeisai[1].Point, 2);
        // The sixth line scrolls the list.
        add(1, 2, 1);
        add(2, 1, 1);  // merges into line 2, which scrolls back into view
        QCOMPARE(bar(entry, "VScroll3")->value(), 1);
        add(1, 2, 1);
        QCOMPARE(bar(entry, "VScroll3")->maximum(), 2);
        QCOMPARE(bar(entry, "VScroll3")->value(), 2);
        QCOMPARE(text(entry, "lblNo", 5), QString("6"));
        QCOMPARE(text(entry, "lblNyuKoumoku", 5), QString("カラー"));
        for (int i = 0; i < 4; ++i) add(1, 1, 1);
        QCOMPARE(lineCount(gtMeisai), 10);
        add(1, 1, 1);
        QCOMPARE(msgs->texts().last(), QString("入力件数は１０件までです。"));
        QCOMPARE(lineCount(gtMeisai), 10);
        add(2, 1, 1);  // still merges
        QCOMPARE(gtMeisai[1].Kosuu, qint16(4));
    }

    void theAddButtonAndItsGuards() {
        open();
        gcnDB->exec("UPDATE TblUser SET User_Tantou = NULL");
        delete entry;
        open();  // no staff chosen at all
        click(entry, "lblDai", 1);
        click(entry, "lblTyuu", 1);
        click(entry, "lblSyouClick", 1);
        click(entry, "imgDblClick");
        QCOMPARE(msgs->shown.last().text, QString("担当者を選択してください。"));
        QCOMPARE(msgs->shown.last().style, int(vbOKOnly | vbInformation));
        click(entry, "lblTantouClick", 1);
        click(entry, "imgDblClick");
        QCOMPARE(lines(), QString("カットx1"));
        // A double click before any item is chosen adds nothing.
        click(entry, "lblDai", 2);
        dblClick(entry, "lblTantouClick", 1);
        QCOMPARE(lines(), QString("カットx1"));
    }

    void aDiscountGoesThroughItsAllocation() {
        open();
        add(1, 1, 1);
        // Class-1 lines only: no class chooser; the allocation screen gets the item.
        QString name, kin;
        onOpen = [&](Screen* s) {
            if (s->objectName() != "frmNebikiWariate") return;
            name = text(s, "lblNebikiName");
            kin = text(s, "lblNKin");
            setControlText(entry, "lblNKin", "-400");
            setControlText(entry, "lblNTax", "-20");
            gbRefresh = true;
        };
        add(3, 1, 1);
        QCOMPARE(opened, QStringList{"frmNebikiWariate"});
        QCOMPARE(glDlgResult, 1);
        QCOMPARE(int(giMeisaiIdx), 1);
        QCOMPARE(name, QString("会員割引"));
        QCOMPARE(kin, QString("-500"));
        QCOMPARE(listRow(entry, 2), QString("2|会員割引|-400|-20|フリー|田中|1"));
        // Left with 戻る: nothing is added.
        onOpen = nullptr;
        add(3, 1, 1);
        QCOMPARE(lineCount(gtMeisai), 2);
        // With lines of both classes the class chooser is asked; cancelled, nothing opens.
        add(2, 1, 1);
        opened.clear();
        onOpen = [](Screen*) { glDlgResult = 0; };
        add(3, 1, 1);
        QCOMPARE(opened, QStringList{"frmNebikiWariateSub"});
    }

    void choosingAndScrollingTheList() {
        open();
        for (int i = 0; i < 6; ++i) add(1, 1, 1);
        bar(entry, "VScroll3")->setValue(1);
        click(entry, "lblNo", 2);
        QVERIFY(enabled(entry, "cmdGyou") && enabled(entry, "cmdTankaCng"));
        QVERIFY(ctl(entry, "lblNoColor", 2)->autoFillBackground());
        click(entry, "lblNo", 2);  // unchosen; the buttons stay
        QVERIFY(!ctl(entry, "lblNoColor", 2)->autoFillBackground());
        QVERIFY(enabled(entry, "cmdGyou"));
        click(entry, "lblNyuKoumoku", 3);
        QVERIFY(enabled(entry, "cmdGyou"));
        click(entry, "lblNyuKoumoku", 3);  // through the item cell they go off
        QVERIFY(!enabled(entry, "cmdGyou") && !enabled(entry, "cmdTankaCng"));
        click(entry, "lblNo", 1);
        bar(entry, "VScroll3")->setValue(2);
        QVERIFY(!enabled(entry, "cmdGyou"));
        QVERIFY(enabled(entry, "cmdTankaCng"));
        QCOMPARE(text(entry, "lblNo", 1), QString("2"));
        QVERIFY(!ctl(entry, "lblNoColor", 1)->autoFillBackground());
        click(entry, "cmdGyou");  // nothing chosen: the button checks
        QVERIFY(enabled(entry, "cmdTankaCng"));
        click(entry, "cmdTankaCng");
        QCOMPARE(msgs->texts().last(), QString("行を選択してください"));
        // Lines 2 to 6 shown: the key 1 picks nothing, the key 6 the sixth line's price.
        QTest::keyClick(entry, Qt::Key_1);
        QVERIFY(opened.isEmpty());
        onOpen = [](Screen* s) {
            QCOMPARE(int(giMeisaiIdx), 5);
            click(s, "cmdCancel");
        };
        QTest::keyClick(entry, Qt::Key_6);
        QCOMPARE(opened, QStringList{"frmTeisei"});
        // The wheel over the list scrolls it back.
        wheel(entry, ctl(entry, "lblNyuKoumoku", 3)->geometry().center(), 120);
        QCOMPARE(bar(entry, "VScroll3")->value(), 1);
        QCOMPARE(text(entry, "lblNo", 1), QString("1"));
    }

    // A quantity's digit shows whole in its box: the rows its glyph inks there are as many
    // as the type's glyph has.
    void aQuantityShowsWhole() {
        const QFont before = QApplication::font();
        QApplication::setFont(programFont());  // as the program runs
        open();
        QApplication::setFont(before);
        add(2, 1, 1);
        auto* box = ctl<QLineEdit>(entry, "txtKosuu", 1);
        box->setText("");
        const QImage empty = box->grab().toImage();
        box->setText("1");
        const QImage one = box->grab().toImage();
        int rows = 0, lowest = -1;
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x)
                if (one.pixel(x, y) != empty.pixel(x, y)) {
                    ++rows;
                    lowest = y;
                    break;
                }
        const int glyph = QFontMetrics(box->font()).tightBoundingRect("1").height();
        QVERIFY2(rows >= glyph, qPrintable(QString("%1 of %2 rows").arg(rows).arg(glyph)));
        // A clear row between its foot and the box's frame: a desktop's font hinting can set
        // the digit a row lower than here, and the frame then covers its foot.
        const int frame =
            box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
        QVERIFY2(lowest < box->height() - frame - 1,
                 qPrintable(QString("ink to row %1 of %2").arg(lowest).arg(box->height())));
    }

    void quantities() {
        open();
        add(2, 1, 1);
        QLineEdit* box = ctl<QLineEdit>(entry, "txtKosuu", 1);
        box->setFocus();
        QTest::keyClicks(box, "1.5x");
        QCOMPARE(box->text(), QString("1.5"));
        QCOMPARE(gtMeisai[0].Kosuu, qint16(2));
        box->setText("2.5");
        QCOMPARE(gtMeisai[0].Kosuu, qint16(2));
        box->setText("98");
        click(entry, "imgUp");
        QCOMPARE(box->text(), QString("99"));
        click(entry, "imgUp");
        QCOMPARE(box->text(), QString("99"));
        QCOMPARE(box->selectedText(), QString("99"));
        box->setText("150");
        click(entry, "imgUp");
        QCOMPARE(gtMeisai[0].Kosuu, qint16(151));
        box->setText("-99");
        click(entry, "imgDown");
        QCOMPARE(box->text(), QString("-99"));
        box->setText("");
        PicClickFocus();
        QCOMPARE(box->text(), QString("0"));
        QCOMPARE(gtMeisai[0].Kosuu, qint16(0));
        // With no quantity box in focus the arrows do nothing.
        box->setText("5");
        PicClickFocus();
        click(entry, "imgUp");
        QCOMPARE(box->text(), QString("5"));
    }

    // ---- the line delete and the price correction ----

    void deletingLinesKeepsTheAllocations() {
        open();
        add(1, 1, 1);  // 0 cut
        add(1, 2, 1);  // 1 colour
        add(2, 1, 1);  // 2 shampoo
        onOpen = [this](Screen* s) {
            if (s->objectName() != "frmNebikiWariate") return;
            setControlText(entry, "lblNKin", "-500");
            setControlText(entry, "lblNTax", "-25");
            gbRefresh = true;
        };
        onOpen = [this, first = onOpen](Screen* s) {
            if (s->objectName() == "frmNebikiWariateSub") glDlgResult = 1;
            first(s);
        };
        add(3, 1, 1);  // 3 discount over the cut and the colour
        addAllocation({.sale = kSale, .moto = 3, .saki = 0, .work = true});
        addAllocation({.sale = kSale, .moto = 3, .saki = 1, .work = true});
        add(2, 1, 2);  // 4 shampoo by 鈴木
        // The shampoo has no allocation: it goes alone and the numbers above it move down.
        addAllocation({.sale = kSale, .moto = 3, .saki = 3, .work = true});
        bar(entry, "VScroll3")->setValue(1);
        click(entry, "lblNo", 3);
        click(entry, "cmdGyou");
        QCOMPARE(lines(), QString("カットx1 カラーx1 会員割引x1 シャンプーx1"));
        QCOMPARE(workRows(), QString("2>0 2>1 2>2"));
        QVERIFY(!enabled(entry, "cmdGyou") && !enabled(entry, "cmdTankaCng"));
        // The cut has a discount: the question, No keeps everything.
        click(entry, "lblNo", 1);
        msgs->answer(vbNo);
        click(entry, "cmdGyou");
        QVERIFY(msgs->texts().last().startsWith("値引の割当が行われています。"));
        QCOMPARE(lineCount(gtMeisai), 4);
        // Yes takes the discount and every line it reaches.
        msgs->answer(vbYes);
        click(entry, "cmdGyou");
        QCOMPARE(lines(), QString("シャンプーx1"));
        QCOMPARE(workRows(), QString());
        QCOMPARE(gtMeisai[1].Kosuu, qint16(1));
        // The scroll bar keeps its range; rows past the lines show empty.
        QCOMPARE(text(entry, "lblNo", 1), QString("1"));
    }

    void aRefusedDeleteChangesNothing() {
        open();
        add(1, 1, 1);
        add(1, 2, 1);
        // The second line stands for a discount over the first.
        gtMeisai[1].DID = 3;
        addAllocation({.sale = kSale, .moto = 1, .saki = 0, .work = true});
        click(entry, "lblNo", 1);
        const int writes = sweepScreenSave(
            entry,
            [this] {
                msgs->answer(vbYes);
                click(entry, "cmdGyou");
                if (!lines().isEmpty()) QCOMPARE(lineCount(gtMeisai), 2);
            },
            *msgs);
        QCOMPARE(writes, 8);  // two slots of three statements, in one transaction
        QCOMPARE(lines(), QString());
        QCOMPARE(workRows(), QString());
    }

    void correctingAPrice() {
        open();
        add(1, 1, 1);
        add(1, 2, 1);
        // By keys: the price, Enter, the tax, Enter, 確認.
        onOpen = [](Screen* s) {
            QVERIFY(QTest::qWaitForWindowActive(s));
            QCOMPARE(s->windowTitle(), QString("金額訂正"));
            QCOMPARE(text(s, "lblKoumoku"), QString("カラー"));
            QCOMPARE(text(s, "lblKingaku"), QString("6,000"));
            QCOMPARE(text(s, "txtTax"), QString("300"));
            QLineEdit* price = ctl<QLineEdit>(s, "txtKingaku");
            QCOMPARE(QApplication::focusWidget(), price);
            price->selectAll();
            QTest::keyClicks(price, "5,5a00.5");
            QTest::keyClick(price, Qt::Key_Return);
            QCOMPARE(focused(), QString("txtTax"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
            QCOMPARE(focused(), QString("txtKingaku"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClicks(QApplication::focusWidget(), "12.5");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(focused(), QString("cmdGo"));
            QTest::keyClick(s, Qt::Key_Escape);  // no function keys here
            QVERIFY(!s->isUnloaded());
            pressCloseBox(s);
            QVERIFY(!s->isUnloaded());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        QTest::keyClick(entry, Qt::Key_2);  // the digit picks line 2's price
        QCOMPARE(opened, QStringList{"frmTeisei"});
        QCOMPARE(gtMeisai[1].Kingaku, 5500);  // 5,500.5 to the even neighbour
        QCOMPARE(gtMeisai[1].Tax, 12);
        QCOMPARE(listRow(entry, 2), QString("2|カラー|5,500|12|フリー|田中|1"));
        // A wrong price keeps the dialog; キャンセル changes nothing.
        onOpen = [this](Screen* s) {
            QVERIFY(QTest::qWaitForWindowActive(s));
            ctl<QLineEdit>(s, "txtKingaku")->setText("1000000000");
            click(s, "cmdGo");
            QVERIFY(!s->isUnloaded());
            QCOMPARE(msgs->shown.last().title, QString("入力値エラー"));
            QCOMPARE(focused(), QString("txtKingaku"));
            ctl<QLineEdit>(s, "txtKingaku")->setText("");
            ctl<QLineEdit>(s, "txtTax")->setText("x");
            click(s, "cmdGo");
            QVERIFY(msgs->shown.last().text.startsWith("消費税が正しくありません。"));
            click(s, "cmdCancel");
        };
        click(entry, "lblNyuTax", 1);
        QCOMPARE(gtMeisai[0].Kingaku, 4000);
        QCOMPARE(gtMeisai[0].Tax, 200);
        // A click on an empty row's price does nothing.
        opened.clear();
        click(entry, "lblNyuKingaku", 4);
        QVERIFY(opened.isEmpty());
    }

    void correctingADiscountGoesToItsAllocation() {
        open();
        add(2, 1, 1);  // 0 shampoo
        onOpen = [this](Screen* s) {
            if (s->objectName() != "frmNebikiWariate") return;
            setControlText(entry, "lblNKin", "-150");
            setControlText(entry, "lblNTax", "-7");
            gbRefresh = true;
        };
        add(3, 1, 1);  // 1 discount over class 2
        addAllocation({.sale = kSale, .moto = 1, .saki = 0, .dai = 2, .work = true});
        // Its allocation screen opens on its class with the line's values.
        opened.clear();
        QString kin;
        onOpen = [&](Screen* s) {
            kin = text(s, "lblNKin");
            setControlText(entry, "lblNKin", "-300");
            setControlText(entry, "lblNTax", "-15");
            gbRefresh = true;
        };
        glDlgResult = 0;
        click(entry, "lblNyuKingaku", 2);
        QCOMPARE(opened, QStringList{"frmNebikiWariate"});
        QCOMPARE(glDlgResult, 2);
        QCOMPARE(kin, QString("-150"));
        QCOMPARE(listRow(entry, 2), QString("2|会員割引|-300|-15|フリー|田中|1"));
        // Left with 戻る: nothing changes.
        onOpen = [](Screen*) {};
        click(entry, "lblNyuKingaku", 2);
        QCOMPARE(gtMeisai[1].Kingaku, -300);
        // A discount without any allocation row is settled over a class as a new one is.
        gcnDB->exec("DELETE FROM WrkNebikiWariate");
        opened.clear();
        glDlgResult = 7;  // whatever an earlier dialog left
        click(entry, "lblNyuKingaku", 2);
        QCOMPARE(glDlgResult, 2);  // class-2 lines only: no chooser
        QCOMPARE(opened, QStringList{"frmNebikiWariate"});
    }

    void anItemWithNullValuesAddsALineOfZeros() {
        gcnDB->exec("UPDATE TblSyoBunrui SET SBunrui_Kingaku = NULL, SBunrui_Tax = NULL, "
                    "SBunrui_Point = NULL, SBunrui_Satei = NULL WHERE SBunrui_DID = 1 AND "
                    "SBunrui_SID = 1");
        gcnDB->exec("UPDATE TblTantou SET Tantou_Sei = NULL WHERE Tantou_ID = 1");
        open();
        add(1, 1, 1);
        QCOMPARE(listRow(entry, 1), QString("1|カット|0|0|フリー||1"));
        QCOMPARE(gtMeisai[0].Tantou, qint16(1));
        QCOMPARE(gtMeisai[0].Point, 0);
    }

    // ---- clear-all and 戻る ----

    void backAsksOnlyAfterLinesWereAdded() {
        addSaleLine({.id = kSale, .did = 1, .price = 4000, .staff = 1});
        open();
        const QString stored = databaseDump(*gcnDB);
        QTest::keyClick(entry, Qt::Key_Escape);  // nothing added: no question
        QVERIFY(msgs->shown.isEmpty());
        QVERIFY(entry->isUnloaded());
        QVERIFY(!gbRefresh);

        open();
        add(1, 2, 1);
        msgs->answer(vbNo);
        QTest::keyClick(entry, Qt::Key_Escape);
        QCOMPARE(msgs->texts(),
                 QStringList{"入力済み項目が変更されています。\r\n登録して精算しますか？"});
        QVERIFY(entry->isUnloaded());
        QCOMPARE(databaseDump(*gcnDB), stored);

        // Yes goes on to 決定, which opens the register; the screen stays unless it commits.
        msgs->shown.clear();
        open();
        add(1, 2, 1);
        msgs->answer(vbYes);
        onOpen = [](Screen*) { gbBackToEntry = true; };
        QTest::keyClick(entry, Qt::Key_Escape);
        QCOMPARE(opened, QStringList{"frmRezi"});
        QVERIFY(!entry->isUnloaded());

        // Clear-all, then 戻る: the list is empty, so no question.
        msgs->shown.clear();
        click(entry, "cmdClear");
        QCOMPARE(lines(), QString());
        QCOMPARE(workRows(), QString());
        QTest::keyClick(entry, Qt::Key_Escape);
        QVERIFY(msgs->shown.isEmpty());
        QVERIFY(entry->isUnloaded());
    }

    void backAsksWhenTheListIsScrolledPastItsLines() {
        open();
        for (int i = 0; i < 6; ++i) add(1, 1, 1);
        // Delete lines until fewer remain than the scrolled list shows.
        for (int i = 0; i < 5; ++i) {
            click(entry, "lblNo", 1);
            click(entry, "cmdGyou");
        }
        QVERIFY(text(entry, "lblNyuKoumoku", 1).isEmpty());
        QCOMPARE(lineCount(gtMeisai), 1);
        QVERIFY(!enabled(entry, "optSyuTanSimei", 0));  // a line is still entered
        msgs->answer(vbNo);
        QTest::keyClick(entry, Qt::Key_Escape);
        QCOMPARE(msgs->shown.size(), 1);
    }

private:
    void PicClickFocus() { ctl(entry, "PicClick")->setFocus(); }
};

QTEST_MAIN(TestKoumokuSelect)
#include "tst_frmKoumokuSelect.moc"
