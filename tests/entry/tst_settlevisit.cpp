// Settling a visit end to end over a fresh database, every screen the real one: the
// reception board, item entry opened from the visit's row, two services, a product and
// a discount allocated over the services, then 決定 and the register driven by keys and
// clicks, its receipt on a recording printer, and what was stored and what the board
// shows held against what the register showed; all of it once under the failure sweep.
// Then the visit settled again from the board's register cell, in cash only; and 訂正.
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
#include "support/builders.h"
#include "support/registerscript.h"
#include "support/printrecord.h"
#include "support/testsupport.h"

#include <QPointer>
#include <QRadioButton>
#include <QTest>

// Declared by hand here, so the signatures must stay in step with the definitions.
void registerEntryScreens();
void registerRegisterScreens();

namespace {
using B = frmUketukeContract;
using E = frmKoumokuSelectContract;
const QDate kDay(2026, 12, 15);
// The SQL texts below contain this number as a literal 11; change them together.
constexpr int kSale = 11;

// The index -1 is for a control that is not part of an array.
QString text(QWidget* s, const QString& name, int index = -1) {
    return controlText(s, name, index);
}
QString sql(const QString& query) { return gcnDB->scalar(query).toString(); }

// What the register showed just before 確認終了.
struct Shown {
    // The texts are kept exactly as displayed, so they can be compared with the board and the
    // receipt; yen turns one into a number for comparing with the database.
    QString staff, rows, subtotal, tax, total, rate, discount, discountTax, card, cash, tendered,
        change, points;
    qint64 yen(const QString& t) const { return labelAmount(t); }
};
// Reads up to ten line rows and stops at the first without a name, so it relies on the rows being
// filled without gaps. The subtotal, tax and total are the indexes 11 to 13 of the same label
// array.
Shown readRegister(QWidget* r) {
    QStringList rows;
    for (int n = 1; n <= 10 && !text(r, "lblSyou", n).isEmpty(); ++n)
        rows << text(r, "lblSyou", n) + ' ' + text(r, "lblKosuu", n) + ' ' +
                    text(r, "lblKingaku", n) + ' ' + text(r, "lblTax", n);
    // The values are assigned by position, in the order of Shown's members. All of them are
    // strings, so the compiler would not notice two that were swapped.
    return {text(r, "lblReziTan"),     rows.join(", "),
            text(r, "lblKingaku", 11), text(r, "lblKingaku", 12),
            text(r, "lblKingaku", 13), text(r, "lblRitu", 1),
            text(r, "lblNebiki", 1),   text(r, "lblNebikiTax", 1),
            text(r, "lblKurejitto"),   text(r, "lblGenkin"),
            text(r, "lblNyukin"),      text(r, "lblTuriSen"),
            text(r, "lblPoint")};
}

// The sale: "Rezi|Goukei1|Goukei2|Goukei3|Tax1|Tax2|Tax3|Point|Card|Cash|Turisen|Simei".
QString storedSale() {
    // Card and cash are cast to integers so that they read "5000", not "5000.0", and can be
    // compared with QString::number.
    return sql("SELECT Uriage_Rezi || '|' || Uriage_Goukei1 || '|' || Uriage_Goukei2 || '|' || "
               "Uriage_Goukei3 || '|' || Uriage_Tax1 || '|' || Uriage_Tax2 || '|' || Uriage_Tax3 "
               "|| '|' || Uriage_Point || '|' || CAST(Uriage_Card AS INTEGER) || '|' || "
               "CAST(Uriage_Cash AS INTEGER) || '|' || Uriage_Turisen || '|' || Uriage_Simei FROM "
               "TblUriage WHERE Uriage_ID = 11");
}
// The lines: "Renban DID Kingaku/Tax Tantou G:GNebiki/GNebikiTax S:SNebiki/SNebikiTax Rritu".
QString storedLines() {
    // Sorted in the inner query so that the joined text follows Renban.
    return sql("SELECT group_concat(r, ', ') FROM (SELECT UMeisai_Renban || ' ' || UMeisai_DID || "
               "' ' || UMeisai_Kingaku || '/' || UMeisai_Tax || ' ' || UMeisai_Tantou || ' G:' || "
               "UMeisai_GNebiki || '/' || UMeisai_GNebikiTax || ' S:' || UMeisai_SNebiki || '/' || "
               "UMeisai_SNebikiTax || ' R' || UMeisai_ReziRitu AS r FROM TblUriageMeisai WHERE "
               "UMeisai_ID = 11 "
               "ORDER BY UMeisai_Renban)");
}
}  // namespace

// The board opens the other screens modally, and the modal handler passes each of them to drive.
// One click on the board therefore runs a whole visit, and a test sets onEntry and registerScript
// before it clicks.
class TestSettleVisit : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<RecordingPrinter> printer;
    // The functions that init replaced; cleanup puts them back so that later tests do not inherit
    // the fixed printer list and time.
    std::function<QStringList()> names;
    std::function<QDateTime()> clock;
    // Becomes null by itself when the board is deleted.
    QPointer<frmUketuke> board;
    // What the screens opened over the board do, by screen.
    std::function<void(Screen*)> onEntry;
    QString registerScript;  // up to 確認終了, which follows it
    bool printAtRegister = false;
    Shown shown;
    // Read anew each time item entry opens. It decides the Simei value expected in the stored
    // sale: 0 with the option on, 1 otherwise.
    bool freeOption = false;  // item entry's main-staff option on フリー
    // Counts each register that opens, including those of runs in which the save is made to fail.
    int registers = 0;

    // Plays the user on whichever screen has opened, told apart by object name. The allocation
    // screen is handled inside the condition itself, so that branch is empty. At the register the
    // script runs first, then the labels are read, and F1 comes last.
    void drive(Screen* s) {
        const QString name = s->objectName();
        if (name == E::screen) {
            freeOption = ctl<QRadioButton>(s, "optSyuTanSimei", 0)->isChecked();
            if (onEntry) onEntry(s);
        } else if (allocateOverTheServices(s)) {
        } else if (name == frmReziContract::screen) {
            ++registers;
            // The script sends keys, so the window has to be active before it starts.
            QVERIFY(QTest::qWaitForWindowActive(s));
            atRegister(s, registerScript);
            // A script that leaves the register itself, as with ESC, ends here: there are no
            // labels left to read and nothing to confirm.
            if (s->isUnloaded()) return;
            shown = readRegister(s);
            // The receipt is printed before F1, while the register is still open.
            if (printAtRegister) atRegister(s, "F4");
            atRegister(s, "F1");
        }
    }
    // The board's register cells of the visit's row.
    QString boardRezi() {
        // Gives the amount and the staff name of row 1, as in "¥11,000 鈴木".
        return text(board, B::lblRezi, 1).trimmed() + ' ' + text(board, B::lblReziTan, 1);
    }
    // The receipt's texts that follow the first one equal to first.
    QStringList receiptAfter(const QString& first, int count) {
        // Looks at the first page of the latest print. If the text is not found, the result is
        // "no" and that text, so the failed comparison names what was not printed.
        const QStringList texts = pageTexts(printer->last().pages[0]);
        const qsizetype at = texts.indexOf(first);
        return at < 0 ? QStringList{"no " + first} : texts.mid(at + 1, count);
    }

private slots:
    // Once for all tests, before the first board can open a screen.
    void initTestCase() {
        registerEntryScreens();
        registerRegisterScreens();
    }
    void init() {
        // The folder comes first, since the rows below go into its database.
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        printer = std::make_unique<RecordingPrinter>();
        names = setPrinterNames([] { return QStringList{"Receipt"}; });
        // One hour after the sale's own time of 10:00, so the journal date can be told from the
        // sale date.
        clock = setClock([] { return QDateTime(kDay, QTime(11, 0)); });
        giTenpoCD = 1;
        // A tax of 10 percent and a default discount rate of 10, the rate the register shows in
        // the first settling. Automatic printing is off, so a receipt is printed when the script
        // asks for it.
        gcnDB->exec("UPDATE TblSystem SET System_Tax = 10, System_NebikiKeta = 1, "
                    "System_NebikiSyori = 1, System_NebikiDefault = 10, System_AutoReziPrint = 0");
        addStaff({.id = 1, .sei = "田中", .mei = "一郎"});
        addStaff({.id = 2, .sei = "鈴木", .mei = "花子"});
        addCustomer({.id = 25, .name = "山田 花子", .tantou = 1});
        gcnDB->exec("INSERT OR REPLACE INTO TblTyuBunrui (TBunrui_DID, TBunrui_TID, TBunrui_Name) "
                    "VALUES (1, 1, 'カット'), (2, 1, 'ヘアケア'), (3, 1, '値引'), "
                    "(4, 1, '分類１割引')");
        // Each tax is a tenth of its price, which keeps the expected sums easy to follow. Just the
        // product carries points.
        addItem({.did = 1, .sid = 1, .name = "カット", .price = 4000, .tax = 400, .sort = 1});
        addItem({.did = 1, .sid = 2, .name = "カラー", .price = 6000, .tax = 600, .sort = 2});
        addItem({.did = 2, .name = "シャンプー", .price = 2000, .tax = 200, .point = 3});
        addItem({.did = 3, .name = "会員割引", .price = -1000, .tax = -100});
        // No register staff yet, so the board shows the visit as unsettled.
        addSale(
            {.id = kSale, .date = QDateTime(kDay, QTime(10, 0)), .user = 25, .rezi = std::nullopt});
        onEntry = {};
        printAtRegister = false;
        registers = 0;
        // Set before the board exists, so that no screen can open without a handler.
        setModalHandler([this](Screen* s) { drive(s); });
        board = new frmUketuke;
        board->showModeless();
        // The clicks in the tests go to row 1, so the visit has to be there.
        QCOMPARE(text(board, B::lblID, 1), QString::number(kSale));
    }
    // The board goes first, while the database and the handler it may use are still there; the
    // folder with the database goes last.
    void cleanup() {
        delete board;
        setModalHandler(nullptr);
        setClock(clock);
        setPrinterNames(names);
        printer.reset();
        msgs.reset();
        folder.reset();
    }

    void aVisitSettledAndSettledAgain() {
        // ---- the first settling, from the visit's item cell ----
        int writes = 0;
        // Enters two services, a product and the discount, then saves under the failure sweep.
        // Each attempt presses F1 and goes through the register again, so the script is replayed
        // in full every time.
        onEntry = [&](Screen* entry) {
            addEntryLine(entry, 1, 1);
            addEntryLine(entry, 1, 2);
            addEntryLine(entry, 2, 1);
            addEntryLine(entry, 3, 1);
            QCOMPARE(text(entry, "lblNyuKoumoku", 4), QString("会員割引"));
            writes = sweepScreenSave(
                entry, [entry] { QTest::keyClick(entry, Qt::Key_F1); }, *msgs);
        };
        // Pays 5000 by card and tenders 10000 for the rest. It must be set before the click,
        // because the click returns after the visit is finished.
        registerScript = "staff2 chk1 E F7b card 5000 E 10000 E";
        printAtRegister = true;
        click(board, B::lblReziClick, 1);
        QVERIFY(writes > 0);
        // One register for each failed attempt and one for the attempt that went through. What
        // shown holds is from that last one.
        QCOMPARE(registers, writes + 1);
        QCOMPARE(msgs->texts(), QStringList());

        QCOMPARE(shown.staff, QString("レジ : 鈴木 花子"));
        // The lines add up to 4000 + 6000 + 2000 - 1000 = 11000, with 1100 tax.
        QCOMPARE(shown.rows, QString("カット 1 4,000 400, カラー 1 6,000 600, シャンプー 1 2,000 "
                                     "200, 会員割引 1 -1,000 -100"));
        // The rate of 10 percent applies to the services at full price, 4000 + 6000, which gives
        // 1000 and 100 tax. The total 11000 + 1100 - 1000 - 100 is 11000 again, the same figure as
        // the subtotal by chance.
        QCOMPARE(QStringList({shown.subtotal, shown.tax, shown.rate, shown.discount,
                              shown.discountTax, shown.total}),
                 QStringList({"¥11,000", "¥1,100", "10", "1000", "100", "¥11,000"}));
        // The card takes 5000 of the 11000, so 6000 is due in cash, and 10000 - 6000 = 4000 is the
        // change.
        QCOMPARE(QStringList({shown.card, shown.cash, shown.tendered, shown.change}),
                 QStringList({"5000", "6,000", "10,000", "4,000"}));
        QCOMPARE(shown.points, QString("本日 : 3P"));

        // The sale as the register showed it: the totals less the whole-bill discount,
        // the card and cash parts, the amount tendered.
        const QString sale =
            QStringList{"2",
                        QString::number(shown.yen(shown.subtotal) - shown.yen(shown.discount)),
                        "10000",
                        "2000",
                        QString::number(shown.yen(shown.tax) - shown.yen(shown.discountTax)),
                        "1000",
                        "200",
                        "3",
                        QString::number(shown.yen(shown.card)),
                        QString::number(shown.yen(shown.cash)),
                        QString::number(shown.yen(shown.tendered)),
                        freeOption ? "0" : "1"}
                .join('|');
        QCOMPARE(storedSale(), sale);
        QCOMPARE(storedLines(), QString("1 1 4000/400 1 G:-600/-60 S:0/0 R0, "
                                        "2 1 6000/600 1 G:-400/-40 S:0/0 R0, "
                                        "3 2 2000/200 1 G:0/0 S:0/0 R0, "
                                        "4 3 -1000/-100 1 G:0/0 S:0/0 R0, "
                                        "11 4 -1000/-100 1 G:-1000/-100 S:0/0 R10"));
        // The same split as allocation rows: from slot 3, the discount, to slots 0 and 1.
        QCOMPARE(sql("SELECT group_concat(Nebiki_MotoMID || '>' || Nebiki_SakiMID || ':' || "
                     "Nebiki_DaiID || ':' || Nebiki_Kingaku || '/' || Nebiki_Tax, ' ') FROM "
                     "(SELECT * FROM TblNebikiWariate ORDER BY Nebiki_SakiMID)"),
                 QString("3>0:1:-600/-60 3>1:1:-400/-40"));
        // One entry despite all the failed attempts, so none of them left a journal row behind.
        QCOMPARE(sql("SELECT group_concat(UriageLog_ID || '|' || UriageLog_Mode || '|' || "
                     "UriageLog_Date) FROM TblUriage_log"),
                 QString("11|1|2026-12-15 11:00:00"));
        QCOMPARE(boardRezi(), shown.total + " 鈴木");

        // The receipt printed at the register: its lines, total, card part and change.
        QCOMPARE(receiptAfter("カラー", 3), QStringList({"1", "6,600", "(600)"}));
        // The receipt prints amounts with the tax included and the tax again in brackets: -1000 -
        // 100 = -1,100.
        QCOMPARE(receiptAfter("会員割引", 3), QStringList({"1", "-1,100", "(-100)"}));
        QCOMPARE(receiptAfter("値引（分類１）", 2), QStringList({"-1,100", "(-100)"}));
        // The cash part is compared with what the register displayed, not with a number of its
        // own.
        QCOMPARE(receiptAfter("クレジット精算額", 3),
                 QStringList({"5,000", "現金御買上額", shown.cash}));
        // The receipt separates the parts of a line with two ideographic spaces; the text matches
        // just with exactly these.
        const QString ideographic2 = QString(QChar(0x3000)) + QChar(0x3000);
        QVERIFY(
            pageTexts(printer->last().pages[0])
                .contains("お預り " + shown.tendered + ideographic2 + "お釣り " + shown.change));
        // Subtotal and tax are printed after the discount: 11000 - 1000 and 1100 - 100. The yen
        // sign is cut off the register's total before the search.
        QVERIFY(receiptAfter(QStringLiteral("小計 10,000") + ideographic2 + "消費税 1,000" +
                                 ideographic2 + "合計御買上",
                             1)
                    .contains(shown.total.mid(1)));

        // ---- settled again from the board's register cell, in cash only ----
        const QString first = storedSale();
        // Item entry gets no script this time, so the lines stay as stored and just the register's
        // answers change.
        onEntry = {};
        printAtRegister = false;
        // Other staff, a rate one higher and no card. 11 percent of 10000 is 1100 with 110 tax, so
        // the total is 12100 - 1210 = 10890 and the change 20000 - 10890 = 9110.
        registerScript = "staff1 n1 + E F7b 20000 E";
        click(board, B::lblReziTobiClick, 1);
        QCOMPARE(registers, writes + 2);
        QCOMPARE(msgs->texts(), QStringList());
        // Without a card amount the register leaves both the card and the cash label blank, though
        // the sale is stored with 0 and 10890.
        QCOMPARE(QStringList({shown.staff, shown.rate, shown.discount, shown.discountTax,
                              shown.total, shown.card, shown.cash, shown.tendered, shown.change}),
                 QStringList({"レジ : 田中 一郎", "11", "1100", "110", "¥10,890", "", "", "20,000",
                              "9,110"}));
        QCOMPARE(storedSale(), QString("1|9900|10000|2000|990|1000|200|3|0|10890|20000|") +
                                   (freeOption ? "0" : "1"));
        QVERIFY(storedLines().endsWith("11 4 -1100/-110 1 G:-1100/-110 S:0/0 R11"));
        // The settling before is archived, its journal entry stays.
        QCOMPARE(sql("SELECT Teisei_ID || '|' || Teisei_Rezi || '|' || Teisei_Goukei1 || '|' || "
                     "Teisei_Goukei2 || '|' || Teisei_Goukei3 || '|' || Teisei_Tax1 || '|' || "
                     "Teisei_Tax2 || '|' || Teisei_Tax3 || '|' || Teisei_Point || '|' || "
                     "Teisei_UriageID FROM TblUriageTeisei"),
                 "1|" + first.section('|', 0, 7) + "|11");
        // All five lines of the first settling: 4000 + 6000 + 2000 - 1000 - 1000 = 10000.
        QCOMPARE(sql("SELECT COUNT(*) || '|' || SUM(TMeisai_Kingaku) FROM TblUriageTeiseiMeisai "
                     "WHERE TMeisai_ID = 1"),
                 QString("5|10000"));
        QCOMPARE(sql("SELECT group_concat(TeiseiLog_ID || '|' || TeiseiLog_Mode) FROM "
                     "TblUriageTeisei_log"),
                 QString("1|1"));
        QCOMPARE(sql("SELECT group_concat(UriageLog_Mode || '|' || UriageLog_Date) FROM "
                     "TblUriage_log"),
                 QString("1|2026-12-15 11:00:00"));
        QCOMPARE(boardRezi(), shown.total + " 田中");
    }

    // Going back from the register must return to item entry with its lines intact and leave the
    // database as it was.
    void correctingAtTheRegisterWritesNothing() {
        addSaleLine({.id = kSale, .price = 4000, .tax = 400, .staff = 1});
        QString before;
        bool stayed = false;
        // The dump is taken once entry is open, so that it covers what F1 and the register do. F1
        // returns when the register has closed again, and then entry must still be loaded, slot 10
        // empty of any whole-bill discount and the first line unchanged.
        onEntry = [&](Screen* entry) {
            before = databaseDump(*gcnDB);
            QTest::keyClick(entry, Qt::Key_F1);
            stayed = !entry->isUnloaded();
            QCOMPARE(gtMeisai[10].DID, qint16(0));
            QCOMPARE(text(entry, "lblNyuKoumoku", 1), QString("カット"));
            QTest::keyClick(entry, Qt::Key_Escape);
        };
        // Ends with ESC in place of the confirmation, so drive stops before it reads the labels or
        // presses F1.
        registerScript = "chk1 E 10000 E ESC";
        click(board, B::lblReziClick, 1);
        QCOMPARE(registers, 1);
        // Checked outside the handler as well, since stayed remains false if item entry never
        // opened.
        QVERIFY(stayed);
        QCOMPARE(databaseDump(*gcnDB), before);
        QVERIFY(text(board, B::lblReziTan, 1).isEmpty());
        QCOMPARE(msgs->texts(), QStringList());
    }
};

// Unlike a test of plain functions, this one shows real windows and sends them keys, so it needs
// an application object.
QTEST_MAIN(TestSettleVisit)
#include "tst_settlevisit.moc"
