// The allocation of a discount line, by amounts (値引金額割当) and by rates, and the
// class chooser, over a fresh database with a stand-in of item entry: the list the
// screen builds, the pad driven by clicks and keys, the confirm's rows and its
// failure sweep, the rate screen's round trip, and once end to end from item entry.
#include "common/basTidewell.h"
#include "common/screen.h"
#include "common/screenregistry.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "entry/billlines.h"
#include "entry/contracts.h"
#include "entry/frmKoumokuSelect.h"
#include "reception/contracts.h"
#include "support/builders.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QRegularExpression>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

// Plays text scripts against the discount allocation screens and compares what they show and store
// with literal strings. run() fills the header, opens the amount screen modally, and the modal
// handler passes it to drive(), which hands the steps to act(). Script, position and recorded
// strings are members, so a rate screen opened by a step continues the same script in a nested
// drive(), and the outer one resumes when it closes. The globals set in init(), such as gtMeisai,
// giMeisaiIdx and glDlgResult, must stand before a screen is created, because they are its input
// besides the header.
void registerEntryScreens();

namespace {
using W = frmNebikiWariateContract;
using E = frmKoumokuSelectContract;
constexpr int kSale = 11;
constexpr int kDiscount = 4;  // the discount line's slot

// TID and SID stay 1; DID is what varies, and it decides which class lists the line. The slot
// number is what the work table refers to as moto or saki.
void putLine(int slot, int did, const QString& name, qint32 kin, qint32 tax) {
    typMeisai& l = gtMeisai[slot];
    l.DID = qint16(did);
    l.TID = 1;
    l.SID = 1;
    l.Name = name;
    l.Kingaku = kin;
    l.Tax = tax;
}

QString text(QWidget* s, const QString& name, int index = -1) {
    return controlText(s, name, index);
}
bool checked(QWidget* s, int option) {
    return ctl<QRadioButton>(s, "optFugou", option)->isChecked();
}
// An empty string means neither option is set, the state the screens show while no field is
// chosen.
QString sign(QWidget* s) { return checked(s, 1) ? "+" : checked(s, 2) ? "-" : ""; }

// The amount screen: header, rows 1 and 2, 11 and 12 as "amount,tax", then the sign.
QString amounts(QWidget* s) {
    QStringList out{text(s, "lblNKin") + ',' + text(s, "lblNTax")};
    // Row 11 is the part taken from the total and row 12 the sum of all shares. A discount of -500
    // with no share therefore reads "-500,-25" in both, and with -300 given to row 1 they read
    // "0,0" and "-300,-15".
    for (int n : {1, 2, 11, 12}) out << text(s, "lblNebiki", n) + ',' + text(s, "lblNebikiTax", n);
    return out.join('|') + '|' + sign(s);
}
// The rate screen: the rate cells of rows 1 and 2, then the sign.
QString rates(QWidget* s) {
    return text(s, "lblNebiki", 1) + '|' + text(s, "lblNebiki", 2) + '|' + sign(s);
}
// A row of the amount screen: name, amount, tax, share, share tax.
QString row(QWidget* s, int n) {
    // Rows 11 and 12 are totals without a name label, so their name part is left empty and the
    // string begins with '|'.
    return QStringList{n <= 10 ? text(s, "lblName", n) : QString(), text(s, "lblKingaku", n),
                       text(s, "lblKingakuTax", n), text(s, "lblNebiki", n),
                       text(s, "lblNebikiTax", n)}
        .join('|');
}

// The work table: "moto>saki:amount/tax" in order.
QString work() {
    // The inner SELECT fixes the order, so the string can be compared whole. With no rows
    // GROUP_CONCAT gives NULL, which becomes an empty string.
    return gcnDB
        ->scalar("SELECT GROUP_CONCAT(r, ' ') FROM (SELECT Nebiki_MotoMID || '>' || "
                 "Nebiki_SakiMID || ':' || Nebiki_Kingaku || '/' || Nebiki_Tax AS r FROM "
                 "WrkNebikiWariate ORDER BY Nebiki_MotoMID, Nebiki_SakiMID)")
        .toString();
}

// A click on a named control, keys:TEXT typed, or Enter, F1 .. F4, ESC pressed.
void act(Screen* s, const QString& step) {
    // The focus can be in another window, such as item entry behind the modal screen. Keys sent
    // there would miss the screen under test, so its own focus holder is taken instead.
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != s) target = s->focusHolder();
    const QHash<QString, Qt::Key> keys{{"Enter", Qt::Key_Return}, {"ESC", Qt::Key_Escape},
                                       {"F1", Qt::Key_F1},        {"F2", Qt::Key_F2},
                                       {"F3", Qt::Key_F3},        {"F4", Qt::Key_F4}};
    // A step is looked up as a key name first, then as text, and otherwise taken as a control
    // name. Scripts put \r inside keys: text to press Enter in the middle of typing, so
    // "keys:499\r\r" closes the field and then confirms.
    if (keys.contains(step))
        QTest::keyClick(target, keys[step]);
    else if (step.startsWith("keys:"))
        QTest::keyClicks(target, step.mid(5));
    else
        click(s, step);
}
}  // namespace

// Fixture and script player in one: init() and cleanup() run around every data row, so a row can't
// see the rows or globals another one left.
class TestNebikiWariate : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> folder;
    // Collects the message boxes instead of showing them; the tests read texts and styles from it
    // afterwards.
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<Screen> entry;
    QStringList steps;
    // Index of the next step, shared by nested drive() calls; a local counter would make the rate
    // screen start the script again from the beginning.
    int at = 0;
    QStringList shots;  // "=" records the screen on top
    int writes = 0;     // "sweep" runs 決定 through the failure sweep

    // Called by the modal handler for each screen that opens. A failing QVERIFY leaves only this
    // function, not the test, so the tests compare the recorded results after showModal() has
    // returned.
    void drive(Screen* s) {
        QVERIFY(QTest::qWaitForWindowActive(s));
        // A step can close or destroy the screen; the guarded pointer turns null then, and the
        // loop ends before s is touched again.
        const QPointer<Screen> open(s);
        while (at < steps.size() && open && !open->isUnloaded()) {
            // The position moves on before the step runs, because the step may open another screen
            // whose drive() reads the following ones.
            const QString step = steps[at++];
            // The screen on top may be the amount or the rate screen; its object name picks the
            // matching format.
            if (step == "=")
                shots << (s->objectName() == W::screen ? amounts(s) : rates(s));
            else if (step == "sweep")
                writes = sweepScreenSave(
                    s, [s] { act(s, "F1"); }, *msgs);
            else
                act(s, step);
        }
    }
    // Opens the allocation of the discount in slot 4 as item entry does, runs the steps
    // on whichever of the screens is on top and answers what "=" recorded.
    QStringList run(const QStringList& script, const QString& kin = "-500",
                    const QString& tax = "-25") {
        // Script, position and recordings are reset together, since they outlive a single run.
        steps = script;
        at = 0;
        shots.clear();
        // The handler must be in place before showModal(), which doesn't return until the screen
        // is done with.
        setModalHandler([this](Screen* s) { drive(s); });
        Screen* s = createScreen(W::screen);
        setControlText(s, W::lblNebikiName, "会員割引");
        setControlText(s, W::lblNKin, kin);
        setControlText(s, W::lblNTax, tax);
        s->showModal();
        setModalHandler(nullptr);
        return shots;
    }
    // This discount's stored shares: "saki:amount/tax ...".
    void ownShares(const QString& rows) {
        // "0:-300/-15" splits at ':' and '/' into slot 0, amount -300 and tax -15. An empty string
        // adds no row, which data rows use for a discount without shares.
        for (const QString& r : rows.split(' ', Qt::SkipEmptyParts)) {
            const QStringList v = r.split(QRegularExpression("[:/]"));
            addAllocation({.sale = kSale,
                           .moto = kDiscount,
                           .saki = v[0].toInt(),
                           .kingaku = v[1].toLongLong(),
                           .tax = v[2].toLongLong(),
                           .work = true});
        }
    }

private slots:
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        giTenpoCD = 1;
        glID = kSale;
        // The tax is 5 %, so 1,000 carries 50. System_NebikiSyori 1 rounds a half up in size, and
        // theRates() also runs with 0, which truncates: 5 % of 330 is 16.5 and gives 17 or 16.
        gcnDB->exec("UPDATE TblSystem SET System_Tax = 5, System_NebikiKeta = 1, "
                    "System_NebikiSyori = 1");
        // Slots 0 to 3 are filled below. Slot 4, the discount being allocated, stays empty,
        // because its name and amounts reach the screen through the header labels.
        emptyAll(gtMeisai, 0);
        putLine(0, 1, "カット", 1000, 50);
        putLine(1, 2, "シャンプー", 1500, 75);
        putLine(2, 1, "カラー", 1080, 54);
        putLine(3, 3, "他の値引", -100, -5);
        // The other discount takes its share of the colour.
        addAllocation(
            {.sale = kSale, .moto = 3, .saki = 2, .kingaku = -100, .tax = -5, .work = true});
        giMeisaiIdx = kDiscount;
        // The class to list, as the class chooser would have answered it; class 1 covers slots 0
        // and 2.
        glDlgResult = 1;
        // Stands in for item entry and receives lblNKin and lblNTax, which confirming() reads
        // back.
        entry = standIn<E>();
        entry->showModeless();
        registerEntryScreens();
    }
    // The handler goes first, since its lambda refers to this test. The screen is destroyed while
    // the messages and the test folder still exist.
    void cleanup() {
        setModalHandler(nullptr);
        entry.reset();
        msgs.reset();
        folder.reset();
    }

    void theListOfTheClass_data() {
        QTest::addColumn<int>("dai");
        QTest::addColumn<QStringList>("rows");  // rows 1, 2, 3 and 12
        QTest::addColumn<QString>("shown");
        // The colour costs 1,080 with tax 54, but the other discount already took 100 and 5, so
        // 980 and 49 are left. Row 12 then adds up to 1,980 and 99.
        QTest::newRow("class 1, with its stored shares")
            << 1
            << QStringList{"カット|1,000|50|-300|-15", "カラー|980|49|-200|-10", "||||",
                           "|1,980|99|-500|-25"}
            << "-500,-25|-300,-15|-200,-10|0,0|-500,-25|";
        // The stored shares belong to slots 0 and 2 and the class lists only slot 1, so no share
        // appears and the whole discount is taken from the total.
        QTest::newRow("class 2, no share yet")
            << 2 << QStringList{"シャンプー|1,500|75||", "||||", "||||", "|1,500|75|-500|-25"}
            << "-500,-25|,|,|-500,-25|-500,-25|";
        // Any other class lists no line, the empty slots included.
        QTest::newRow("no class") << 0 << QStringList{"||||", "||||", "||||", "|0|0|-500|-25"}
                                  << "-500,-25|,|,|-500,-25|-500,-25|";
    }
    void theListOfTheClass() {
        QFETCH(int, dai);
        QFETCH(QStringList, rows);
        glDlgResult = dai;
        ownShares("0:-300/-15 2:-200/-10");
        // There is no WHERE, so the other discount's row moves to the class as well.
        gcnDB->exec("UPDATE WrkNebikiWariate SET Nebiki_DaiID = ?", {dai});
        QStringList got;
        // The starting values are the opposite of what a listed class should give, so a handler
        // that never ran fails the checks below.
        bool firstFieldOn = false, thirdFieldOn = true;
        steps.clear();
        // This test reads the screen directly instead of through drive(), because it needs whole
        // rows and the enabled state of fields.
        setModalHandler([&](Screen* s) {
            verifyContract(s, W::controls);
            QCOMPARE(s->windowTitle(), QString("値引金額割当"));
            for (int n : {1, 2, 3, 12}) got << row(s, n);
            firstFieldOn = ctl(s, "lblNebiki", 1)->isEnabled();
            thirdFieldOn = ctl(s, "lblNebikiTax", 3)->isEnabled();
            shots = {amounts(s)};
            // Clicks on a row without a line and on the totals choose nothing.
            click(s, "lblNebiki_3");
            click(s, "lblNebiki_11");
            QVERIFY(!checked(s, 1) && !checked(s, 2));
            pressCloseBox(s);
            QVERIFY(!s->isUnloaded());
        });
        Screen* s = createScreen(W::screen);
        setControlText(s, W::lblNKin, "-500");
        setControlText(s, W::lblNTax, "-25");
        s->showModal();
        QCOMPARE(got, rows);
        QCOMPARE(firstFieldOn, dai != 0);
        QVERIFY(!thirdFieldOn);
        // value(0) gives an empty string if nothing was recorded, so the comparison fails instead
        // of reading past the end.
        QTEST(shots.value(0), "shown");
    }

    // Each "=" yields one string, joined by " ; ". Its parts are header, row 1, row 2, row 11, row
    // 12 and the sign.
    void thePad_data() {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QString>("shown");
        // Typing changes only the field itself; its tax and the totals wait until the field is
        // closed.
        QTest::newRow("an empty field starts with －")
            << QStringList{"lblNebiki_1", "keys:1234", "="}
            << "-500,-25|-1,234,|,|-500,-25|-500,-25|-";
        QTest::newRow("← and ＋")
            << QStringList{"lblNebiki_1", "keys:1234", "cmdBack", "=", "optFugou_1", "="}
            << "-500,-25|-123,|,|-500,-25|-500,-25|- ; -500,-25|123,|,|-500,-25|-500,-25|+";
        // Ten nines are typed and nine stay, giving -999,999,999.
        QTest::newRow("a tenth digit is ignored")
            << QStringList{"lblNebiki_1", "keys:9999999999", "="}
            << "-500,-25|-999,999,999,|,|-500,-25|-500,-25|-";
        QTest::newRow("Enter works out the tax and the totals")
            << QStringList{"lblNebiki_1", "cmd3", "cmd0", "cmd0", "cmdEnter", "="}
            << "-500,-25|-300,-15|,|0,0|-300,-15|";
        // Enter on -3 works out 5 % as -0.15, shown as 0. Choosing the field again, 4 replaces the
        // -3 and 5 is appended; the total still says -3 because -45 isn't closed yet.
        QTest::newRow("the first digit replaces, later ones append")
            << QStringList{"lblNebiki_1", "keys:3\r", "lblNebiki_1", "keys:45", "="}
            << "-500,-25|-45,0|,|0,0|-3,0|-";
        // Leaving the amount field works out -15 as Enter would; the typed 14 then replaces it,
        // and row 12 follows with -14.
        QTest::newRow("a typed tax stands; choosing another field closes the last")
            << QStringList{"lblNebiki_1", "keys:300", "lblNebikiTax_1", "keys:14\r", "="}
            << "-500,-25|-300,-14|,|0,0|-300,-14|";
        QTest::newRow("clearing every share takes the discount from the total again")
            << QStringList{"lblNebiki_1", "keys:300\r", "lblNebiki_1", "cmdClear", "Enter", "="}
            << "-500,-25|,|,|-500,-25|-500,-25|";
        // The tax is set to -7 by hand. Enter on the unchanged amount leaves it there instead of
        // going back to -25, while a new amount of 1,000 works out -50.
        QTest::newRow("the amount works out its tax; an unchanged text nothing")
            << QStringList{"lblNTax", "keys:7\r", "lblNKin",     "Enter",
                           "=",       "lblNKin",  "keys:1000\r", "="}
            << "-500,-7|,|,|-500,-7|-500,-7| ; -1,000,-50|,|,|-1,000,-50|-1,000,-50|";
        QTest::newRow("C clears, c does nothing, + and - choose the sign")
            << QStringList{"lblNebiki_1", "keys:12c", "=", "keys:+", "=", "keys:C", "="}
            << "-500,-25|-12,|,|-500,-25|-500,-25|- ; -500,-25|12,|,|-500,-25|-500,-25|+ ; "
               "-500,-25|,|,|-500,-25|-500,-25|+";
        QTest::newRow("without a field the keys do nothing")
            << QStringList{"keys:12", "cmdBack", "cmdClear", "optFugou_1", "F2", "F3", "="}
            << "-500,-25|,|,|-500,-25|-500,-25|";
    }
    void thePad() {
        QFETCH(QStringList, script);
        QFETCH(QString, shown);
        QCOMPARE(run(script).join(" ; "), shown);
        // Nothing typed reaches the work table before the confirm, so only the other discount's
        // row may be there.
        QVERIFY(work().startsWith("3>2:-100/-5") && !work().contains("4>"));
    }

    void confirming_data() {
        QTest::addColumn<QString>("stored");  // this discount's rows before
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QString>("rows");    // the work table after
        QTest::addColumn<QString>("handed");  // item entry's lblNKin and lblNTax
        QTest::addColumn<QStringList>("messages");
        // The other discount's row appears in every expected table, which proves that a confirm
        // replaces only rows of slot 4.
        const QString other = "3>2:-100/-5";
        const QString mismatch = "割当てた金額の合計と値引額が一致しません。";
        QTest::newRow("shares that add up")
            << "" << QStringList{"lblNebiki_1", "keys:300\r", "lblNebiki_2", "keys:200\r", "F1"}
            << other + " 4>0:-300/-15 4>2:-200/-10"
            << "-500,-25" << QStringList();
        // The tax of the second share is changed from -10 to -9, so the taxes add up to -24
        // against -25 although the amounts agree.
        QTest::newRow("a tax 1 yen off")
            << "" << QStringList{"lblNebiki_1",    "keys:300\r", "lblNebiki_2", "keys:200\r",
                                 "lblNebikiTax_2", "keys:9",     "F1",          "="}
            << other << "," << QStringList{mismatch};
        // The first Enter closes the field, the second confirms. The tax of 499 rounds to 25 and
        // agrees, so it is the amount alone that is refused.
        QTest::newRow("an amount 1 yen off, Enter twice")
            << "" << QStringList{"lblNebiki_1", "keys:499\r\r", "="} << other << ","
            << QStringList{mismatch};
        // A discount taken from the total is stored with its own slot as target, hence 4>4.
        QTest::newRow("no share: the whole discount from the total")
            << "" << QStringList{"F1"} << other + " 4>4:-500/-25"
            << "-500,-25" << QStringList();
        QTest::newRow("a discount of nothing stores no row")
            << "" << QStringList{"lblNKin", "cmdClear", "Enter", "cmdEnter"} << other << "0,0"
            << QStringList();
        QTest::newRow("opened again, only its own rows are replaced")
            << "0:-300/-15 2:-200/-10"
            << QStringList{"lblNebiki_1", "cmdClear", "lblNebiki_2", "keys:500\r", "F1"}
            << other + " 4>2:-500/-25"
            << "-500,-25" << QStringList();
        QTest::newRow("a row of nothing is no share")
            << "0:0/0" << QStringList{"F1"} << other + " 4>4:-500/-25"
            << "-500,-25" << QStringList();
        // The first F1 takes over the rates, the second confirms the amounts. 10 % of 1,000 gives
        // -100, and the header follows it from -500 to -100, so the sums agree.
        QTest::newRow("rates, then 決定")
            << "" << QStringList{"F4", "lblNebiki_1", "keys:10", "F1", "F1"}
            << other + " 4>0:-100/-5"
            << "-100,-5" << QStringList();
        QTest::newRow("戻る after edits and rates writes nothing")
            << "0:-500/-25" << QStringList{"F4", "lblNebiki_2", "keys:10", "F1", "ESC"}
            << other + " 4>0:-500/-25"
            << "," << QStringList();
    }
    void confirming() {
        QFETCH(QString, stored);
        QFETCH(QStringList, script);
        QFETCH(QString, handed);
        ownShares(stored);
        // Set beforehand so that the rows handing nothing over must find it cleared by the screen.
        gbRefresh = true;
        run(script);
        QTEST(work(), "rows");
        QCOMPARE(text(entry.get(), "lblNKin") + ',' + text(entry.get(), "lblNTax"), handed);
        QCOMPARE(gbRefresh, handed != ",");
        QTEST(msgs->texts(), "messages");
        // A refused confirm leaves the screen open.
        QCOMPARE(shots.size(), msgs->shown.isEmpty() ? 0 : 1);
        if (!msgs->shown.isEmpty()) QCOMPARE(msgs->shown[0].style, int(vbOKOnly | vbExclamation));
    }

    // Runs a confirm with two shares through the failure sweep and then checks that the final
    // table holds each share once, with no leftovers of failed attempts.
    void theConfirmUnderTheFailureSweep() {
        run({"lblNebiki_1", "keys:300\r", "lblNebiki_2", "keys:200\r", "sweep"});
        QVERIFY(writes > 0);
        QCOMPARE(work(), QString("3>2:-100/-5 4>0:-300/-15 4>2:-200/-10"));
        // Three rows: the two shares just stored and the other discount's, all under shop 1, sale
        // 11 and class 1.
        QCOMPARE(gcnDB
                     ->scalar("SELECT COUNT(*) FROM WrkNebikiWariate WHERE Nebiki_TenpoCD = 1 "
                              "AND Nebiki_UriageID = 11 AND Nebiki_DaiID = 1")
                     .toInt(),
                 3);
        QCOMPARE(text(entry.get(), "lblNKin"), QString("-500"));
    }

    void theRates_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QString>("shown");  // what "=" recorded, then the amount screen
        QTest::newRow("-10 % on the cut")
            << 1 << ""
            << "-500,-25" << QStringList{"F4", "lblNebiki_1", "keys:10", "=", "F1", "="}
            << "-10%||- ; -100,-5|-100,-5|,|0,0|-100,-5|";
        // 33 % of 1,000 is 330 with a tax of 16.5, cut to 16; 15 % of the remaining 980 is 147
        // with 7.35, cut to 7. The header becomes their sum, -477 and -23.
        QTest::newRow("-33 %, truncated")
            << 0 << ""
            << "-500,-25"
            << QStringList{"F4", "lblNebiki_1", "keys:33", "lblNebiki_2", "keys:15", "F1", "="}
            << "-477,-23|-330,-16|-147,-7|0,0|-477,-23|";
        // With no rate left there is no sum to take over, so the header keeps -500 and the stored
        // shares are dropped from the screen.
        QTest::newRow("every rate empty: the discount from the total")
            << 1 << "0:-300/-15 2:-200/-10"
            << "-500,-25"
            << QStringList{"F4", "lblNebiki_1", "cmdClear", "lblNebiki_2", "cmdClear", "F1", "="}
            << "-500,-25|,|,|-500,-25|-500,-25|";
        // 333 of 1,000 shows as 33 %, and confirming works from that whole rate: the share becomes
        // -330, its tax of 16.5 rounds to -17, and the header follows.
        QTest::newRow("a share shows as its rate and is worked out again")
            << 1 << "0:-333/-17"
            << "-350,-17" << QStringList{"F4", "=", "cmdEnter", "="}
            << "-33%|| ; -330,-17|-330,-17|,|0,0|-330,-17|";
        // A digit that would take the rate above 100 is ignored: 1000 stops at 100, and 250 stops
        // at 25.
        QTest::newRow("the limits of a rate")
            << 1 << ""
            << "-500,-25"
            << QStringList{"F4",         "lblNebiki_1", "keys:1000", "=",       "cmdClear",
                           "optFugou_1", "keys:250",    "=",         "cmdBack", "cmdBack",
                           "=",          "Enter",       "=",         "ESC",     "="}
            << "-100%||- ; 25%||+ ; ||+ ; || ; -500,-25|,|,|-500,-25|-500,-25|";
        // 98 of the remaining 980 is 10 %. The changed sign in row 2 is lost with ESC, so the
        // amount screen still shows -98.
        QTest::newRow("choosing a cell shows its sign; 戻る writes nothing back")
            << 1 << "0:-100/-5 2:-98/-5"
            << "-198,-10" << QStringList{"F4",          "lblNebiki_2", "=",   "optFugou_1", "=",
                                         "lblNebiki_1", "=",           "ESC", "="}
            << "-10%|-10%|- ; -10%|10%|+ ; -10%|10%|- ; -198,-10|-100,-5|-98,-5|0,0|-198,-10|";
    }
    void theRates() {
        QFETCH(int, mode);
        QFETCH(QString, stored);
        QFETCH(QString, header);
        QFETCH(QStringList, script);
        gcnDB->exec("UPDATE TblSystem SET System_NebikiSyori = ?", {mode});
        ownShares(stored);
        // Taken after the mode and the stored shares are written, so that only changes made by the
        // screens would show up.
        const QString before = databaseDump(*gcnDB);
        QTEST(run(script, header.section(',', 0, 0), header.section(',', 1, 1)).join(" ; "),
              "shown");
        // The rate screen writes nothing itself.
        QCOMPARE(databaseDump(*gcnDB), before);
    }

    void theClassChooser_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("分類１") << "cmdF1" << 1;
        QTest::newRow("分類２") << "cmdF2" << 2;
        QTest::newRow("ｷｬﾝｾﾙ") << "cmdESC" << 0;
    }
    void theClassChooser() {
        QFETCH(QString, button);
        // init() leaves 1 here, which is also the answer of the first button; starting from 0
        // makes a reaction to F1 or the close box visible.
        glDlgResult = 0;
        bool stayed = false;
        QString caption;
        // The checks are kept in locals and verified after showModal(), since the handler must
        // still click the button that closes the chooser.
        setModalHandler([&](Screen* s) {
            caption = s->windowTitle();
            QTest::keyClick(s, Qt::Key_F1);  // no function keys
            pressCloseBox(s);
            stayed = !s->isUnloaded() && glDlgResult == 0;
            click(s, button);
        });
        createScreen(frmNebikiWariateSubContract::screen)->showModal();
        QVERIFY(stayed);
        QCOMPARE(caption, QString("分類選択"));
        QTEST(int(glDlgResult), "answer");
    }

    // Sells a cut and then a discount through the real item entry, and follows the changed amount
    // from the allocation back into the entered lines and the work table.
    void endToEndFromItemEntry() {
        entry.reset();  // the real item entry takes the answer
        addStaff({.id = 1, .sei = "田中"});
        addCustomer({.id = 25});
        gcnDB->exec("DELETE FROM TblTyuBunrui WHERE TBunrui_DID <= 3");
        // Classes 1 and 3 each get a single middle class, so tab and index 1 are enough for add()
        // to reach the item.
        gcnDB->exec("INSERT INTO TblTyuBunrui (TBunrui_DID, TBunrui_TID, TBunrui_Name) VALUES "
                    "(1, 1, 'カット'), (3, 1, '値引')");
        addItem({.did = 1, .sid = 1, .name = "カット", .price = 4000, .tax = 200});
        addItem({.did = 3, .sid = 1, .name = "会員割引", .price = -500, .tax = -25});
        addSale({.id = kSale, .user = 25, .rezi = std::nullopt});
        std::unique_ptr<Screen> board = standIn<frmUketukeContract>();
        board->showModeless();
        setControlText(board.get(), frmUketukeContract::lblNo, "25", 3);
        gfrmCaller = board.get();
        giRow = 3;
        QPointer<Screen> items = createScreen(E::screen);
        items->showModeless();
        QVERIFY(QTest::qWaitForWindowActive(items));
        // Picks class, middle class, item and staff in that order; the double click on the staff
        // then enters the line.
        const auto add = [&](int tab) {
            click(items, "lblDai", tab);
            click(items, "lblTyuu", 1);
            click(items, "lblSyouClick", 1);
            click(items, "lblTantouClick", 1);
            QTest::mouseDClick(ctl(items, "lblTantouClick", 1), Qt::LeftButton);
        };
        add(1);
        // The discount is lowered from 500 to 400 and given wholly to the cut, so the sums agree
        // and F1 is accepted.
        steps = {"lblNKin", "keys:400\r", "lblNebiki_1", "keys:400\r", "=", "F1"};
        at = 0;
        shots.clear();
        // Set only now, before the second add(), because entering the discount is what opens the
        // allocation.
        setModalHandler([this](Screen* s) { drive(s); });
        add(3);
        QCOMPARE(shots, QStringList{"-400,-20|-400,-20|,|0,0|-400,-20|"});
        QCOMPARE(text(items, "lblNyuKoumoku", 2), QString("会員割引"));
        QCOMPARE(text(items, "lblNyuKingaku", 2), QString("-400"));
        QCOMPARE(text(items, "lblNyuTax", 2), QString("-20"));
        // The real entry fills slots from 0, so the cut is slot 0 and the discount slot 1, while
        // the labels above count from 1.
        QCOMPARE(work(), QString("1>0:-400/-20"));
        QVERIFY(msgs->shown.isEmpty());
        delete items;
    }
};

QTEST_MAIN(TestNebikiWariate)
#include "tst_frmNebikiWariate.moc"
