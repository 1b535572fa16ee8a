// The register "内容確認" over a fresh database, opened for a board row and an item
// entry (stand-ins), driven by keys and clicks: what it shows, the amount entry and
// the whole-bill discounts as key scripts, the staff chosen first, 確認終了 and its
// refusals, the receipt's checks, 訂正, and what item entry receives back.
#include "common/basTidewell.h"
#include "common/screen.h"
#include "common/screenfit.h"
#include "common/screenregistry.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "entry/contracts.h"
#include "entry/frmKoumokuSelect.h"
#include "reception/contracts.h"
#include "register/contracts.h"
#include "register/frmRezi.h"
#include "support/builders.h"
#include "support/registerscript.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {
using B = frmUketukeContract;
using E = frmKoumokuSelectContract;
// The row is arbitrary. init() writes the visit's labels at this index on the board and open()
// hands the same index over in giRow, so the two must agree.
constexpr int kRow = 3;
// The sale that init() stores unsettled and open() names in glID. Queries for the stored amount
// tendered rely on it being there.
constexpr int kSale = 11;

// Builds one bill line. Price and tax are for one unit: the second line of bill(), 2 x 2,172 with
// a tax of 109, shows as 4,344 and 218. Fields not set here keep the defaults of typMeisai.
typMeisai line(qint16 did, const QString& name, qint32 price, qint32 tax, qint16 quantity = 1,
               qint32 point = 0) {
    typMeisai m;
    m.DID = did;
    m.Name = name;
    m.Kingaku = price;
    m.Tax = tax;
    m.Kosuu = quantity;
    m.Point = point;
    return m;
}

// An indexed control can be named either way, with the index as an argument or as a suffix:
// text(s, "lblNebiki", 1) and text(s, "lblNebiki_1") both occur below.
QString text(QWidget* s, const QString& name, int index = -1) {
    return controlText(s, name, index);
}
bool enabled(QWidget* s, const QString& name) { return ctl(s, name)->isEnabled(); }

// The total, the cash part, the amount tendered and the change.
QString amounts(QWidget* s) {
    // A blank field stays as nothing between two bars, so "14,537|14,537||" (nothing tendered, no
    // change yet) differs from "14,537|14,537|0|0".
    return QStringList{text(s, "lblKingaku", 13), text(s, "lblGenkin"), text(s, "lblNyukin"),
                       text(s, "lblTuriSen")}
        .join('|');
}

}  // namespace

// Each test, and each row of a data table, runs between init() and cleanup() on its own database.
// The bill and the payment travel in globals (gtMeisai, gdKurejitto, giReziRitu, gdNyukin), so a
// test changes those or the tables first, then calls open(), then drives the register with
// atRegister() scripts and reads its labels. What is set after open() may come too late for what
// the register reads while opening.
class TestRezi : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> folder;
    // Collects the messages the register shows, so no dialog has to be answered by hand and
    // shown() can compare them.
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<Screen> board, entry;
    // Becomes null when the register is deleted. Tests that close it therefore ask for null or
    // unloaded, in that order, since either can be the case after the last key.
    QPointer<frmRezi> rezi;
    // The print function found by init(), put back by cleanup() so that the counting one does not
    // outlive this object's test.
    ReceiptPrint previousPrint;
    // Counts calls of the print function, including those that report failure.
    int prints = 0;
    // What the replaced print function answers. aFailedPrintLeavesTheRegisterAsItWas() sets it to
    // false.
    bool printOk = true;

    // Class 1: 8,000 and 2 x 2,172; class 2: 1,500 with 3 points; 5 % tax.
    void bill() {
        // The bill is global, so all slots are emptied first; a discount left in slot 10 or 11 by
        // an earlier test would otherwise count in this one. The three lines add up to 8,000 +
        // 4,344 + 1,500 = 13,844 plus 400 + 218 + 75 = 693 tax, the 14,537 that most expected
        // amounts start from.
        for (typMeisai& m : gtMeisai) m = typMeisai{};
        gtMeisai[0] = line(1, "カット", 8000, 400);
        gtMeisai[1] = line(1, "カラー", 2172, 109, 2);
        gtMeisai[2] = line(2, "シャンプー", 1500, 75, 1, 3);
    }
    // Sets the caller, the row and the sale before the register is constructed, as the opening
    // depends on them. The returned pointer is the one kept in rezi, and cleanup() deletes it.
    frmRezi* open() {
        gfrmCaller = board.get();
        giRow = kRow;
        glID = kSale;
        rezi = new frmRezi;
        rezi->showModeless();
        // Only warns, because a desktop may refuse activation. The tests go on, but checks of the
        // focus can then fail for that reason alone.
        if (!QTest::qWaitForWindowActive(rezi)) qWarning("the register did not become active");
        return rezi;
    }
    // Joins the messages in the order shown. An empty string means that none appeared, which many
    // rows below expect.
    QString shown() const { return msgs->texts().join(" / "); }
    // The register as drawn at its own size and drawn smaller on a small desktop.
    static void atBothScales() {
        // Fills the one column "scale" for the tests that check positions, so each of them runs
        // twice.
        QTest::addColumn<double>("scale");
        QTest::newRow("at its size") << 1.0;
        QTest::newRow("drawn smaller") << 0.87;
    }

private slots:
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        giTenpoCD = 1;
        // The expected discounts rest on these settings. The default rate of 10 % on class 1 gives
        // 1,234 from 12,344 (1,234.4 before rounding), and 5 % tax on that gives 62 (61.7 before
        // rounding). Automatic printing is off unless a test turns it on.
        gcnDB->exec("UPDATE TblSystem SET System_Tax = 5, System_NebikiKeta = 1, "
                    "System_NebikiSyori = 1, System_NebikiDefault = 10, System_AutoReziPrint = 0");
        addStaff({.id = 1, .sei = "田中", .mei = "一郎"});
        addStaff({.id = 2, .sei = "鈴木", .mei = "花子"});
        // The customer's main staff is the second member, so a register that simply took the first
        // one would be noticed.
        addCustomer({.id = 25, .tantou = 2});
        // An empty rezi leaves the sale unsettled.
        addSale({.id = kSale, .user = 25, .rezi = std::nullopt});
        board = standIn<B>();
        board->showModeless();
        setControlText(board.get(), B::lblNo, "25", kRow);
        setControlText(board.get(), B::lblRaiten, "14:05", kRow);
        setControlText(board.get(), B::lblDate, "令和8年12月15日");
        entry = standIn<E>();
        entry->showModeless();
        setControlText(entry.get(), E::lblName, "山田 花子");
        setControlText(entry.get(), E::lblSyuTanID, "2");
        bill();
        // These globals carry a payment from one opening to the next. Without the reset, the card
        // part or rate of an earlier test would come back as a sale settled before.
        gdKurejitto = 0;
        giReziRitu = {};
        gdNyukin = 0;
        prints = 0;
        printOk = true;
        // No printer is used: the function counts the call and answers printOk. It captures this
        // object, which is one more reason for cleanup() to put the previous function back.
        previousPrint = setReceiptPrint([this](const QWidget&) {
            ++prints;
            return printOk;
        });
    }
    void cleanup() {
        delete rezi;
        setReceiptPrint(previousPrint);
        entry.reset();
        board.reset();
        msgs.reset();
        folder.reset();
    }

    // ---- what it shows ----

    void opens() {
        // A second sale of the same customer with 40 points, there only for the cumulative points
        // checked below.
        addSale({.id = 12, .user = 25, .point = 40});
        gcnDB->exec("UPDATE TblUser SET User_Point = 100");
        gcnDB->exec("UPDATE TblUriage SET Uriage_Turisen = 20000 WHERE Uriage_ID = 11");
        // The three updates above have to be stored before this, as the register shows them from
        // the start.
        open();
        QCOMPARE(rezi->windowTitle(), QString("内容確認"));
        verifyContract(rezi, frmReziContract::controls);
        QCOMPARE(text(rezi, "lblName"), QString("山田 花子 様"));
        QCOMPARE(text(rezi, "lblDate"), QString("令和8年12月15日 14時5分"));
        QCOMPARE(text(rezi, "lblUserID"), QString("25"));
        // Label indexes run one above the bill's slots: index 2 shows gtMeisai[1]. Amount and tax
        // are multiplied by the quantity, 2 x 2,172 = 4,344 and 2 x 109 = 218.
        QCOMPARE(text(rezi, "lblSyou", 2) + "|" + text(rezi, "lblKosuu", 2) + "|" +
                     text(rezi, "lblKingaku", 2) + "|" + text(rezi, "lblTax", 2),
                 QString("カラー|2|4,344|218"));
        // The bill has three lines, so the fourth row stays blank.
        QCOMPARE(text(rezi, "lblSyou", 4), QString());
        QCOMPARE(text(rezi, "lblSyou", 12), QString("消費税額　5%"));
        // Index 11 is the sum before tax, 12 the tax and 13 the total.
        QCOMPARE(text(rezi, "lblKingaku", 11), QString("¥13,844"));
        QCOMPARE(text(rezi, "lblKingaku", 12), QString("¥693"));
        // The stored amount tendered shows again, the change waits for Enter.
        QCOMPARE(amounts(rezi), QString("¥14,537|14,537|20,000|"));
        // The cumulative points are 100 from the customer's row, 40 from sale 12 and the 3 of this
        // bill, 143 in all.
        QCOMPARE(text(rezi, "lblPoint"), QString("本日 : 3P　累積 : 143P"));
        // The customer's main staff is chosen; the default message too.
        QCOMPARE(text(rezi, "lblReziTan"), QString("レジ : 鈴木 花子"));
        QCOMPARE(rezi->chosenStaffPosition(), 2);
        QCOMPARE(text(rezi, "lblReziBunID", 0),
                 gcnDB->scalar("SELECT ReziBun_ID FROM TblReziBun WHERE ReziBun_Default <> 0")
                     .toString());
        // Without a card part the card rows are hidden and F7 offers them.
        QVERIFY(ctl(rezi, "lblKurejitto")->isHidden());
        QCOMPARE(text(rezi, "cmdF7"), QString("クレジット\n表示"));
        // The first Enter works out the change.
        atRegister(rezi, "E");
        // 20,000 - 14,537 = 5,463, worked out from the stored amount without typing it again.
        QCOMPARE(text(rezi, "lblTuriSen"), QString("5,463"));
        QVERIFY(msgs->shown.isEmpty());
    }

    // Customer number 0 on the board means a walk-in: a general form of address, no cumulative
    // points and no main staff. With slot 2 empty the bill has no class 2 line, so that class's
    // box and F6, which opens it, are disabled.
    void aWalkInWithoutClassTwo() {
        setControlText(board.get(), B::lblNo, "0", kRow);
        gtMeisai[2] = typMeisai{};
        open();
        QCOMPARE(text(rezi, "lblName"), QString("上 様"));
        QCOMPARE(text(rezi, "lblPoint"), QString("本日 : 0P"));
        QVERIFY(enabled(rezi, "ChkNebiki_1"));
        QVERIFY(!enabled(rezi, "ChkNebiki_2"));
        QVERIFY(!enabled(rezi, "cmdF6"));
        // No main staff: the first staff member.
        QCOMPARE(text(rezi, "lblReziTan"), QString("レジ : 田中 一郎"));
    }

    // A sale settled before: its card part and its stored discount come back, with
    // the stored amounts even where the rate would now give others.
    void aSaleSettledBefore() {
        gdKurejitto = 5000;
        // The rate alone would give 1,234 and 62 on this bill. The stored 1,000 and 50 differ on
        // purpose, so a recalculation while opening would show.
        giReziRitu[1] = 10;
        setWholeBillLine(gtMeisai[10], 1, "10", 1000, 50);
        open();
        QVERIFY(ctl<QCheckBox>(rezi, "ChkNebiki_1")->isChecked());
        QCOMPARE(text(rezi, "lblRitu", 1), QString("10"));
        QCOMPARE(text(rezi, "lblNebiki", 1) + "/" + text(rezi, "lblNebikiTax", 1),
                 QString("1000/50"));
        // The field shows the discount as a positive amount, while the bill line holds it as a
        // negative one.
        QCOMPARE(gtMeisai[10].Kingaku, -1000);
        QCOMPARE(gtMeisai[10].Name, QString("分類１:10%割引"));
        // 14,537 - 1,050 = 13,487, and less the card part of 5,000 the cash part is 8,487.
        QCOMPARE(amounts(rezi), QString("¥13,487|8,487||"));
        QVERIFY(ctl(rezi, "lblKurejitto")->isVisible());
        QCOMPARE(text(rezi, "cmdF7"), QString("金額\n再入力"));
        QVERIFY(enabled(rezi, "cmdF1"));
        // F7 starts the payment over: the blank cash part is the whole total.
        atRegister(rezi, "F7 10000 E");
        // With the card part gone, the change is measured against the total: 10,000 - 13,487 =
        // -3,487.
        QCOMPARE(amounts(rezi), QString("¥13,487||10,000|-3,487"));
    }

    // The wheel over each list moves its own bar; elsewhere nothing moves.
    void wheelOverTheLists_data() { atBothScales(); }
    void wheelOverTheLists() {
        QFETCH(double, scale);
        // Made before open() so that the register is created at this scale, and named so that it
        // lasts until the test ends; an unnamed temporary would be destroyed at once.
        const DrawnAt drawnAt(scale);
        // With the two from init() this makes twelve staff members, more than the ten rows of the
        // list, so its bar has room to move. The messages inserted next do the same for the other
        // list.
        for (int id = 3; id <= 12; ++id) addStaff({.id = id, .sei = QString("姓%1").arg(id)});
        for (int id = 2; id <= 7; ++id)
            gcnDB->exec("INSERT INTO TblReziBun (ReziBun_ID, ReziBun_Title, ReziBun_Default) "
                        "VALUES (?, ?, 0)",
                        {id, QString("文面%1").arg(id)});
        open();
        auto wheel = [this](const QString& over) {
            QWidget* w = ctl(rezi, over);
            const QPoint at = w->mapTo(rezi, w->rect().center());
            // An angle of -120 is one notch downwards. sendEvent() delivers it before returning,
            // so the bars can be read straight after the call.
            QWheelEvent e(at, rezi->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &e);
        };
        wheel("lblTantouClick_3");
        QCOMPARE(ctl<QScrollBar>(rezi, "VScroll2")->value(), 2);
        // The list has moved up by one, so its first row now shows the second staff member.
        QCOMPARE(text(rezi, "lblTantouClick", 1), QString("鈴木 花子"));
        wheel("lblReziBun_2");
        QCOMPARE(ctl<QScrollBar>(rezi, "VScroll1")->value(), 2);
        // A row of the bill belongs to neither list, so both bars must keep their values.
        wheel("lblSyou_2");
        QCOMPARE(ctl<QScrollBar>(rezi, "VScroll1")->value(), 2);
        QCOMPARE(ctl<QScrollBar>(rezi, "VScroll2")->value(), 2);
        // Scrolling keeps the choices.
        QCOMPARE(rezi->chosenStaffPosition(), 2);
        QVERIFY(!text(rezi, "lblReziBunID", 0).isEmpty());
    }

    // The settings dialog: the register reads the automatic print again afterwards,
    // and its return neither chooses the staff again nor restores anything.
    void afterTheSettings() {
        registerScreen(frmReziPrintCfgContract::screen,
                       [] { return makeStandIn(frmReziPrintCfgContract::screen, {}).release(); });
        // Takes the place of the user in the dialog: it turns automatic printing on in the table
        // and leaves. The setting is off when the register opens, so a value read only then would
        // not print.
        const auto previous = setModalHandler([](Screen* s) {
            gcnDB->exec("UPDATE TblSystem SET System_AutoReziPrint = -1");
            s->leave();
        });
        open();
        // Staff 1 is picked although the main staff is 2; if returning from the dialog chose the
        // staff again, the position would go back to 2.
        atRegister(rezi, "staff1 F8 20000 E");
        QCOMPARE(rezi->chosenStaffPosition(), 1);
        QCOMPARE(prints, 1);
        // The handler and the screen's factory apply to the whole program, so both are put back
        // for the tests that follow.
        setModalHandler(previous);
        registerScreen(frmReziPrintCfgContract::screen, {});
    }

    // The staff list's bar and the row chosen first, by the customer's main staff.
    void staffChosenFirst_data() {
        QTest::addColumn<int>("staff");
        QTest::addColumn<int>("mainStaff");
        QTest::addColumn<int>("barMax");
        QTest::addColumn<int>("barValue");
        QTest::addColumn<int>("position");
        // The list shows ten rows, so the bar ends at the number of listed staff less 9, but not
        // below 1: 10 gives 1, 11 gives 2 and 15 gives 6.
        QTest::newRow("ten staff") << 10 << 3 << 1 << 1 << 3;
        QTest::newRow("eleven staff") << 11 << 3 << 2 << 1 << 3;
        // At bar value 6 the rows are 6 to 15, so the chosen member stands in the last one.
        QTest::newRow("main staff at 15 shows last") << 15 << 15 << 6 << 6 << 15;
        // Staff 150 has a row in the table but is not in the list, so nothing is chosen and the
        // bar stays at its start.
        QTest::newRow("main staff not listed") << 15 << 150 << 6 << 1 << 0;
        QTest::newRow("main staff without a row") << 5 << 42 << 1 << 1 << 0;
    }
    void staffChosenFirst() {
        QFETCH(int, staff);
        QFETCH(int, mainStaff);
        QFETCH(int, barMax);
        QFETCH(int, barValue);
        QFETCH(int, position);
        // Removes the two members from init(), so that the number of staff is exactly the one in
        // the data row.
        gcnDB->exec("DELETE FROM TblTantou");
        for (int id = 1; id <= staff; ++id) addStaff({.id = id, .sei = QString("姓%1").arg(id)});
        // Added in every case and never counted in the expected bar: ten staff plus this one still
        // give a maximum of 1.
        addStaff({.id = 150, .sei = "元"});
        gcnDB->exec("UPDATE TblUser SET User_Tantou = ?", {mainStaff});
        open();
        QCOMPARE(ctl<QScrollBar>(rezi, "VScroll2")->maximum(), barMax);
        QCOMPARE(ctl<QScrollBar>(rezi, "VScroll2")->value(), barValue);
        QCOMPARE(rezi->chosenStaffPosition(), position);
        // Position 0 means that no staff member is chosen. Enter still works out the change, but
        // F1 is refused with a single message and the register stays open.
        if (position == 0) {
            QCOMPARE(text(rezi, "lblReziTan"), QString());
            atRegister(rezi, "E F1");
            QCOMPARE(shown(), QString("レジ担当者を選択してください"));
            QVERIFY(!rezi->isUnloaded());
        }
    }

    // ---- amount entry and discounts ----

    void keys_data() {
        // Each script runs on a freshly opened register with the 14,537 bill. E is Enter, < the
        // back key, chk1 and chk2 the discount boxes of the two classes. An empty last part of
        // "after" means that no change has been worked out yet.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("after");  // total|cash|tendered|change
        QTest::addColumn<QString>("messages");
        QTest::newRow("first digit") << "5"
                                     << "¥14,537|14,537|5|"
                                     << "";
        QTest::newRow("tendered and Enter") << "20000 E"
                                            << "¥14,537|14,537|20,000|5,463"
                                            << "";
        // Enter on a blank field means the exact amount was handed over, so the change is 0.
        QTest::newRow("blank tendered takes the cash part") << "E"
                                                            << "¥14,537|14,537|14,537|0"
                                                            << "";
        // A typed zero is not a blank: it stays 0, and the change is 0 too, without the warning
        // that -14,537 would bring.
        QTest::newRow("zero tendered") << "0 E"
                                       << "¥14,537|14,537|0|0"
                                       << "";
        // Eight nines are typed and the eighth is dropped.
        QTest::newRow("seven digits by single keys") << "99999999"
                                                     << "¥14,537|14,537|9,999,999|"
                                                     << "";
        // Six digits are still under the limit, so 00 is added whole and the amount reaches eight
        // digits, 99,999,900.
        QTest::newRow("00 past seven digits") << "999999 [00]"
                                              << "¥14,537|14,537|99,999,900|"
                                              << "";
        QTest::newRow("back") << "1000 <"
                              << "¥14,537|14,537|100|"
                              << "";
        QTest::newRow("C empties") << "1000 C"
                                   << "¥14,537|14,537||"
                                   << "";
        // Each press adds its value: 10,000 + 10,000 + 5,000 = 25,000.
        QTest::newRow("denominations") << "pad ¥10000 ¥10000 ¥5000 E"
                                       << "¥14,537|14,537|25,000|10,463"
                                       << "";
        QTest::newRow("negative change warns") << "10000 E"
                                               << "¥14,537|14,537|10,000|-4,537"
                                               << "釣銭がマイナス金額になりました";
        // The cash part is 14,537 - 5,000 = 9,537, and the change is measured against that, not
        // the total: 10,000 - 9,537 = 463.
        QTest::newRow("card part") << "F7b card 5000 E 10000 E"
                                   << "¥14,537|9,537|10,000|463"
                                   << "";
        // While the card field is open and blank the whole total counts as paid by card, so the
        // cash part is 0 even before Enter.
        QTest::newRow("blank card part takes the total") << "F7b card"
                                                         << "¥14,537|0||"
                                                         << "";
        QTest::newRow("card part equal to the total") << "F7b card 14537 E E"
                                                      << "¥14,537|0|0|0"
                                                      << "";
        // One yen too many makes the cash part -1. The message appears on Enter and no change is
        // worked out.
        QTest::newRow("card part above the total") << "F7b card 14538 E"
                                                   << "¥14,537|-1||"
                                                   << "お買い上げ合計額を超えています";
        // The discount of 1,234 and its tax of 62 both leave the total: 14,537 - 1,296 = 13,241.
        QTest::newRow("discount at the default rate") << "chk1 E 20000 E"
                                                      << "¥13,241|13,241|20,000|6,759"
                                                      << "";
        // Two steps up from 10 % make 12 %: 1,481 and 74 tax, so 14,537 - 1,555 = 12,982.
        QTest::newRow("discount rate up by +") << "chk1 + + E"
                                               << "¥12,982|12,982||"
                                               << "";
        // A typed amount gets its tax worked out as well: 1,000 and 50 make 13,487.
        QTest::newRow("discount typed") << "chk1 1000 E"
                                        << "¥13,487|13,487||"
                                        << "";
        // A tax typed by hand replaces the calculated 62: 14,537 - 1,234 - 5 = 13,298.
        QTest::newRow("discount tax typed") << "chk1 E t1 05 E"
                                            << "¥13,298|13,298||"
                                            << "";
        // The amount becomes 0 but the tax of 62 stays, which leaves 14,475.
        QTest::newRow("C on a discount amount keeps its tax") << "chk1 C E"
                                                              << "¥14,475|14,475||"
                                                              << "";
        QTest::newRow("discount off again") << "chk1 chk1 E"
                                            << "¥14,537|14,537|14,537|0"
                                            << "";
        // Class 2 adds 10 % of 1,500 = 150 and a tax of 8 (7.5 before rounding): 13,241 - 158 =
        // 13,083.
        QTest::newRow("both classes") << "chk1 E chk2 E"
                                      << "¥13,083|13,083||"
                                      << "";
        QTest::newRow("F6 commits class 1 and opens class 2") << "chk1 F6 E"
                                                              << "¥13,083|13,083||"
                                                              << "";
        // The second box has no effect while class 1 is being edited, so the total is the one with
        // class 1 alone.
        QTest::newRow("a box waits while the other class is open") << "chk1 chk2 E"
                                                                   << "¥13,241|13,241||"
                                                                   << "";
        // The card part stays at 5,000 and the discount lowers the cash part: 13,241 - 5,000 =
        // 8,241.
        QTest::newRow("discount after the card part") << "F7b card 5000 E chk1 E 10000 E"
                                                      << "¥13,241|8,241|10,000|1,759"
                                                      << "";
    }
    void keys() {
        QFETCH(QString, script);
        QFETCH(QString, after);
        QFETCH(QString, messages);
        open();
        atRegister(rezi, script);
        QCOMPARE(amounts(rezi), after);
        QCOMPARE(shown(), messages);
        QVERIFY(!rezi->isUnloaded());
    }

    void discountLines() {
        open();
        // Class 1 is committed with Enter, while class 2 is left open one step above its default
        // rate. The checks on slot 11 show that the bill line follows the rate before Enter.
        atRegister(rezi, "chk1 E chk2 +");
        QCOMPARE(gtMeisai[10].Name, QString("分類１:10%割引"));
        // A discount line carries the value 4 here, while an empty slot has 0.
        QCOMPARE(gtMeisai[10].DID, qint16(4));
        QCOMPARE(gtMeisai[10].Kingaku, -1234);
        QCOMPARE(gtMeisai[10].Tax, -62);
        QCOMPARE(text(rezi, "lblRitu", 2), QString("11"));
        QCOMPARE(gtMeisai[11].Kingaku, -165);  // 11 % of 1,500
        // Rate 0 empties the slot again.
        for (int i = 0; i < 11; ++i) atRegister(rezi, "-");
        // From 11, ten presses reach 1 and the eleventh would make 0. Only the bar itself can go
        // to 0, as the next step does.
        QCOMPARE(text(rezi, "lblRitu", 2), QString("1"));  // "-" stops at 1
        ctl<QScrollBar>(rezi, "HScroll1_2")->setValue(0);
        QCOMPARE(gtMeisai[11].DID, qint16(0));
        QCOMPARE(text(rezi, "lblNebiki", 2), QString("0"));
    }

    void theDenominationPadMovesEnter_data() { atBothScales(); }
    void theDenominationPadMovesEnter() {
        QFETCH(double, scale);
        const DrawnAt drawnAt(scale);
        open();
        // Enter keeps its left edge and its width of three 66-pixel keys with two gaps of 2, so
        // only its top differs between the two states.
        const auto enterAt = [scale](int top) {
            return scaledRect(QRect(790, top, 3 * 66 + 2 * 2, 40), scale);
        };
        QCOMPARE(ctl(rezi, "cmdEnter")->geometry(), enterAt(twips(8520)));
        atRegister(rezi, "pad");
        QVERIFY(ctl(rezi, "cmdTuuka_1")->isVisible());
        QCOMPARE(ctl(rezi, "cmdEnter")->geometry(), enterAt(twips(9240)));
        // Moved down, the key must still lie wholly inside the register, or it could not be
        // clicked.
        QVERIFY(rezi->rect().contains(ctl(rezi, "cmdEnter")->geometry()));
        atRegister(rezi, "pad");
        QCOMPARE(ctl(rezi, "cmdEnter")->geometry(), enterAt(twips(8520)));
    }

    // The amount tendered and the change stand under the card rows while they show,
    // in their places when the card rows are hidden.
    void theCardRowsMoveTheTenderAndTheChange_data() { atBothScales(); }
    void theCardRowsMoveTheTenderAndTheChange() {
        QFETCH(double, scale);
        const DrawnAt drawnAt(scale);
        open();
        // The tops of caption and value for the amount tendered, then for the change.
        const auto rows = [this] {
            QStringList tops;
            for (const char* n : {"lblSyou_14", "lblNyukin", "lblSyou_15", "lblTuriSen"})
                tops << QString::number(ctl(rezi, n)->y());
            return tops.join(' ');
        };
        // Caption and value of a row share one top, so each expected top appears twice. The tops
        // go through scaledRect() as whole rectangles, like the other positions checked here, so
        // that rounding is the same.
        const auto drawn = [scale](int tender, int change) {
            const int t = scaledRect(QRect(0, tender, 1, 24), scale).top();
            const int c = scaledRect(QRect(0, change, 1, 24), scale).top();
            return QStringList{QString::number(t), QString::number(t), QString::number(c),
                               QString::number(c)}
                .join(' ');
        };
        QVERIFY(ctl(rezi, "lblKurejitto")->isHidden());
        QCOMPARE(rows(), drawn(390, 416));
        atRegister(rezi, "F7");
        QVERIFY(ctl(rezi, "lblKurejitto")->isVisible());
        // Both rows move down by 52 pixels, twice the distance of 26 between them, which makes
        // room for the card rows.
        QCOMPARE(rows(), drawn(442, 468));
        QCOMPARE(ctl(rezi, "lblNyukin")->geometry(), scaledRect(QRect(358, 442, 206, 24), scale));
    }

    // A staff row pressed is drawn 1 pixel right and down and comes back to its place.
    void aPressedStaffRowComesBack_data() { atBothScales(); }
    void aPressedStaffRowComesBack() {
        QFETCH(double, scale);
        const DrawnAt drawnAt(scale);
        open();
        QWidget* row = ctl(rezi, "lblTantouClick", 1);
        const QRect rest = scaledRect(QRect(580, 80, 180, 22), scale);
        QCOMPARE(row->geometry(), rest);
        QTest::mousePress(row, Qt::LeftButton, {}, QPoint(10, 10));
        // The shift is one pixel at either scale; it is not scaled with the rest.
        QCOMPARE(row->geometry(), rest.translated(1, 1));
        // The row has moved by (1, 1) under the pointer, so the same spot on the screen is now (9,
        // 9) within it.
        QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(9, 9));
        QCOMPARE(row->geometry(), rest);
        // The main staff, position 2, was chosen at opening, so position 1 shows that the click
        // was taken.
        QCOMPARE(rezi->chosenStaffPosition(), 1);
    }

    // A change worked out, then cleared by a discount switched on and off: the next
    // 確認終了 works the change out again instead of confirming on the old Enter.
    void aClearedChangeIsWorkedOutAgain() {
        open();
        // Switching the discount on and off brings the total back to 14,537, yet the change worked
        // out before no longer stands and is blank.
        atRegister(rezi, "20000 E chk1 chk1");
        QCOMPARE(text(rezi, "lblTuriSen"), QString());
        atRegister(rezi, "F1");
        QVERIFY(!rezi->isUnloaded());
        QCOMPARE(shown(), QString("つり銭計算しました"));
        QCOMPARE(text(rezi, "lblTuriSen"), QString("5,463"));
        // The focus waits on the confirm button after F1 has worked out the change.
        QCOMPARE(focused(), QString("cmdF1"));
        // A plain Enter after a cleared change shows the new change and does not confirm.
        atRegister(rezi, "chk1 chk1 E");
        QVERIFY(!rezi->isUnloaded());
        QCOMPARE(text(rezi, "lblTuriSen"), QString("5,463"));
        // The change now stands, so this second Enter confirms.
        atRegister(rezi, "E");
        QVERIFY(rezi.isNull() || rezi->isUnloaded());
    }

    // A discount field clicked while the card part is too high stays open with it;
    // once the card part is committed the discount is still being edited, and
    // 確認終了 and レシート印刷 wait for it.
    void aDiscountStillOpenKeepsConfirmWaiting() {
        open();
        // With the discount the total is 13,241, so 14,000 by card is too high. Enter brings the
        // message once and the click on the discount field brings it again.
        atRegister(rezi, "chk1 E F7b card 14000 E n1");
        QCOMPARE(shown(),
                 QString("お買い上げ合計額を超えています / お買い上げ合計額を超えています"));
        // These keys still go to the card field: it is emptied, set to 1,000 and committed, while
        // the discount stays open.
        atRegister(rezi, "C 1000 E");
        QVERIFY(!enabled(rezi, "cmdF1"));
        QVERIFY(!enabled(rezi, "cmdF4"));
        // Both keys must do nothing here, not even show a message.
        atRegister(rezi, "F1 F4");
        QVERIFY(!rezi->isUnloaded());
        QCOMPARE(prints, 0);
        // Now the keys reach the discount, and committing it enables both buttons.
        atRegister(rezi, "2000 E");
        QCOMPARE(gtMeisai[10].Kingaku, -2000);
        QVERIFY(enabled(rezi, "cmdF1"));
        QVERIFY(enabled(rezi, "cmdF4"));
    }

    // ---- 確認終了 and 訂正 ----

    void confirmRefuses_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("messages");
        QTest::newRow("no amount tendered") << "F1"
                                            << "お預かり金額を入れてください";
        // F1 works out the change and says so instead of confirming, so the amount can be seen
        // before the register closes.
        QTest::newRow("change not worked out") << "20000 F1"
                                               << "つり銭計算しました";
        // 14,537 by card equals the total when entered. The discount then lowers the total to
        // 13,241, so the card part is too high only at F1.
        QTest::newRow("card part above the total after a discount")
            << "F7b card 14537 E chk1 E 20000 E F1"
            << "クレジット精算額が、お買い上げ合計額を超えています";
        QTest::newRow("confirm waits while a discount is open") << "20000 E chk1 F1"
                                                                << "";
        QTest::newRow("close box") << "close"
                                   << "";
    }
    void confirmRefuses() {
        QFETCH(QString, script);
        QFETCH(QString, messages);
        open();
        if (script == "close")
            pressCloseBox(rezi);
        else
            atRegister(rezi, script);
        QVERIFY(!rezi->isUnloaded());
        QCOMPARE(shown(), messages);
        // The table holds only sale 11, so no condition is needed. The column is null as long as
        // no amount tendered is stored.
        QCOMPARE(gcnDB->scalar("SELECT Uriage_Turisen FROM TblUriage").isNull(), true);
    }

    void aDiscountTooLargeForItsLineIsRefused() {
        // 80 % of three thousand million yen is more than a bill line's unit price holds.
        gtMeisai[0] = line(1, "カット", 1500000000, 0);
        gtMeisai[1] = line(1, "カラー", 1500000000, 0);
        open();
        atRegister(rezi, "chk1");
        // Set on the bar directly, as 70 presses of + would be needed from 10 %.
        ctl<QScrollBar>(rezi, "HScroll1_1")->setValue(80);
        QCOMPARE(text(rezi, "lblNebiki_1") + "|" + text(rezi, "lblNebikiTax_1"),
                 QString("2400000000|120000000"));
        // 3,000,001,575 with class 2 and its tax, less 2,400,000,000 and 120,000,000, leaves
        // 480,001,575. The total is still shown correctly; only the discount line cannot hold its
        // amount.
        QCOMPARE(text(rezi, "lblKingaku", 13), QString("¥480,001,575"));
        atRegister(rezi, "E E F1");
        QVERIFY(!rezi->isUnloaded());
        QCOMPARE(shown(), QString("分類１値引の金額が大きすぎるため登録できません。\r\n"
                                  "値引率を訂正してください。"));
        // init() set this to 0, so a refused confirmation hands nothing back.
        QCOMPARE(gdNyukin, 0);
    }

    void confirmHandsBackTheAmountTendered() {
        // Item entry's commit stores it with the sale; the register itself writes nothing.
        open();
        // The whole database is compared, so a write to any table would show, not just one to the
        // sale.
        const QString before = databaseDump(*gcnDB);
        atRegister(rezi, "20000 E F1");
        QVERIFY(rezi.isNull() || rezi->isUnloaded());
        QCOMPARE(gdNyukin, 20000);
        QCOMPARE(databaseDump(*gcnDB), before);
        QVERIFY(gbRefresh);
    }

    void correctEmptiesTheDiscounts() {
        // A marker value: it must still stand at the end, since 訂正 hands no payment back even
        // though a cash part had been worked out.
        gdGenkin = 777;
        open();
        atRegister(rezi, "chk1 E 20000 E ESC");
        QVERIFY(rezi.isNull() || rezi->isUnloaded());
        QVERIFY(gbBackToEntry);
        QCOMPARE(gtMeisai[10].DID, qint16(0));
        QCOMPARE(gtMeisai[10].Name, QString());
        QCOMPARE(gdGenkin, 777);
        QVERIFY(gcnDB->scalar("SELECT Uriage_Turisen FROM TblUriage").isNull());
    }

    // ---- the receipt ----

    void printChecks_data() {
        QTest::addColumn<bool>("autoPrint");
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("printed");
        QTest::addColumn<QString>("messages");
        // One message in two lines: the reason, then that the receipt was not printed.
        QTest::newRow("no amount tendered")
            << false << "F4" << 0 << "お預かり金額を入れてください\r\nレシート印刷できませんでした";
        // The first F4 works the change out and prints.
        QTest::newRow("change worked out, then printed") << false << "20000 F4" << 1 << "";
        QTest::newRow("each F4 prints") << false << "20000 F4 F4" << 2 << "";
        QTest::newRow("card part above the total")
            << false << "F7b card 14537 E chk1 E 20000 E F4" << 0
            << "クレジット精算額が、お買い上げ合計額を超えています";
        QTest::newRow("waits while a discount is open") << false << "20000 E chk1 F4" << 0 << "";
        // Without automatic printing the second Enter would confirm, as the "cash" row of
        // itemEntryReceives() shows. Here it prints again and the register stays open.
        QTest::newRow("every Enter prints, none confirms") << true << "20000 E E" << 2 << "";
        // The Enter that F4 causes already prints, so F4 must not print a second receipt.
        QTest::newRow("the printing Enter of F4 is no failure")
            << true << "20000 F4" << 1 << "つり銭計算しました";
    }
    void printChecks() {
        QFETCH(bool, autoPrint);
        QFETCH(QString, script);
        QFETCH(int, printed);
        QFETCH(QString, messages);
        // Stored before open(), as the register takes the setting when it opens.
        gcnDB->exec("UPDATE TblSystem SET System_AutoReziPrint = ?", {autoPrint ? -1 : 0});
        open();
        atRegister(rezi, script);
        QCOMPARE(prints, printed);
        QCOMPARE(shown(), messages);
        QVERIFY(!rezi->isUnloaded());
        // After a receipt the focus goes to the confirm button. Rows without a print leave it
        // unchecked.
        if (printed > 0) QCOMPARE(focused(), QString("cmdF1"));
    }

    // A stored sale opens with its amount tendered and no change: its first F4 prints.
    void aStoredSalesFirstF4Prints() {
        gcnDB->exec("UPDATE TblUriage SET Uriage_Turisen = 20000 WHERE Uriage_ID = 11");
        open();
        atRegister(rezi, "F4");
        QCOMPARE(prints, 1);
        QCOMPARE(text(rezi, "lblTuriSen"), QString("5,463"));
        QCOMPARE(shown(), QString());
        QCOMPARE(focused(), QString("cmdF1"));
    }

    void noStaffNoReceipt() {
        // Without any staff nobody can be chosen at opening. The amount and change are in order,
        // so the refusal can only come from the missing staff.
        gcnDB->exec("DELETE FROM TblTantou");
        open();
        atRegister(rezi, "20000 E F4");
        QCOMPARE(shown(), QString("レジ担当者を選択してください\r\nレシート印刷できませんでした"));
        QCOMPARE(prints, 0);
    }

    void aFailedPrintLeavesTheRegisterAsItWas() {
        printOk = false;
        open();
        atRegister(rezi, "20000 E");
        const QString before = amounts(rezi);
        atRegister(rezi, "F4");
        // The print function was called once and answered false.
        QCOMPARE(prints, 1);
        QVERIFY(!rezi->isUnloaded());
        QCOMPARE(amounts(rezi), before);
        QVERIFY(msgs->shown.isEmpty());  // the receipt's own message is the receipt's
        // After a successful print the focus would be on the confirm button; a failed one must not
        // lead the user on to it.
        QVERIFY(focused() != QString("cmdF1"));
        // Confirming still works as before.
        atRegister(rezi, "F1");
        QVERIFY(rezi.isNull() || rezi->isUnloaded());
    }

    // ---- the hand-back, through the real item entry ----

    void itemEntryReceives_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("received");  // staff card cash rates tendered back
        QTest::addColumn<QString>("slot10");    // DID Kingaku Tax Tantou TantouSei Name
        QTest::newRow("cash") << "20000 E E"
                              << "2 0 14537 0/0 20000 no"
                              << "0 0 0 0  ";
        QTest::newRow("card, discount and another staff")
            << "staff1 chk1 E F7b card 5000 E 10000 E F1"
            << "1 5000 8241 10/0 10000 no"
            << "4 -1234 -62 2 鈴木 分類１:10%割引";
        QTest::newRow("訂正") << "chk1 E 20000 E ESC"
                              << "0 0 0 0/0 0 yes"
                              << "0 0 0 0  ";
    }
    void itemEntryReceives() {
        QFETCH(QString, script);
        QFETCH(QString, received);
        QFETCH(QString, slot10);
        entry.reset();
        addItem({.did = 1, .sid = 1, .name = "カット", .price = 8000, .tax = 400});
        addItem({.did = 2, .sid = 1, .name = "シャンプー", .price = 1500, .tax = 75});
        addSaleLine({.id = kSale, .did = 1, .price = 8000, .tax = 400, .staff = 1});
        addSaleLine({.id = kSale, .did = 1, .price = 2172, .tax = 109, .staff = 1, .quantity = 2});
        // The stored lines have the same amounts as bill(), so the total is again 14,537.
        addSaleLine({.id = kSale, .did = 2, .price = 1500, .tax = 75, .staff = 1});
        registerScreen(frmRezi::screen, [] { return new frmRezi; });
        // Zeroed so that the 訂正 row can prove that the register handed back neither staff nor
        // payment.
        giReziTantou = 0;
        gdGenkin = 0;
        gdNyukin = 0;
        QString got, slot;
        bool registerOpened = false;
        // Runs in place of the modal loop, inside the key press that opens the register. The
        // results are copied here, before control returns to item entry, which may change the
        // globals as it goes on.
        const auto previous = setModalHandler([&](Screen* s) {
            // Other screens shown modally are passed over, and only the register gets the script.
            if (s->objectName() != frmRezi::screen) return;
            registerOpened = true;
            atRegister(s, script);
            // What item entry finds once the register has closed.
            const typMeisai& m = gtMeisai[10];
            got = QString("%1 %2 %3 %4/%5 %6 %7")
                      .arg(giReziTantou)
                      .arg(gdKurejitto)
                      .arg(gdGenkin)
                      .arg(giReziRitu[1])
                      .arg(giReziRitu[2])
                      .arg(gdNyukin)
                      .arg(gbBackToEntry ? "yes" : "no");
            slot = QString("%1 %2 %3 %4 %5 %6")
                       .arg(m.DID)
                       .arg(m.Kingaku)
                       .arg(m.Tax)
                       .arg(m.Tantou)
                       .arg(m.TantouSei, m.Name);
        });
        gfrmCaller = board.get();
        giRow = kRow;
        glID = kSale;
        QPointer<frmKoumokuSelect> item = new frmKoumokuSelect;
        item->showModeless();
        // Item entry has taken the customer's main staff. In the discount row the discount line
        // carries this member, 2 鈴木, although staff 1 is chosen at the register and returned in
        // giReziTantou.
        QCOMPARE(text(item, "lblSyuTanID"), QString("2"));
        QTest::keyClick(item, Qt::Key_F1);
        // Without this check a register that never opened would show up only as two empty strings.
        QVERIFY(registerOpened);
        QCOMPARE(got, received);
        QCOMPARE(slot, slot10);
        // After 訂正 the user goes back to the items, so that screen must still be open.
        if (received.endsWith("yes")) QVERIFY(!item->isUnloaded());
        setModalHandler(previous);
        registerScreen(frmRezi::screen, {});
        delete item;
    }
};

// Creates the QApplication that widgets need, then runs the private slots as tests.
QTEST_MAIN(TestRezi)
#include "tst_frmRezi.moc"
