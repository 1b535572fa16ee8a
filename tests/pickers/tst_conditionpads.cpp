// The customer search's three condition pads, opened modally over a stand-in search
// screen and driven by clicks and keys: the lines they file into its lstJyouken, their
// messages, and what they show on the way.
#include "common/globals.h"
#include "common/screen.h"
#include "common/screenregistry.h"
#include "common/widgets.h"
#include "search/contracts.h"
#include "support/builders.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>

// Drives the telephone, member number and reading pads through the real screen code. A table row
// names the search's lines beforehand, the line being edited and a list of steps; run() sets up
// the search screen and the shared globals, and runPad() opens the pad and plays the steps from
// inside the modal handler. Afterwards the messages, the search's list and the pad's remaining
// state are compared. The pads communicate through globals such as gsCondition, gbRefresh and
// glPickedUser, so these must be set before the pad is opened.
void registerPickerScreens();

namespace {

// The customer search as the pads see it: its condition lines.
struct SearchStandIn {
    std::unique_ptr<Screen> screen = standIn<frmKokyakuSurchContract>();
    // A plain pointer into the screen, which owns the control. Members are initialised in
    // declaration order, so screen has to stay declared above list.
    QListWidget* list = ctl<QListWidget>(screen.get(), frmKokyakuSurchContract::lstJyouken);
    explicit SearchStandIn(const QStringList& lines) {
        list->addItems(lines);
        screen->showModeless();
    }
    // Reads from the top down, because the rows check positions too: a newly filed line is
    // expected first.
    QStringList lines() const {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
};

// One action of a person on the pad:
//   F1, F2, ESC, Enter, BackSpace   that key, where the focus is
//   keys:TEXT                       those characters on the keyboard, where the focus is
//   type:BOX:TEXT                   the text typed (or committed by the input method) in a box
//   dbl:NAME                        a double-click
//   NAME                            a click on that control (cmdKana_16, lblSearch_2, txtNo)
void act(Screen* s, const QString& step) {
    static const QHash<QString, Qt::Key> keys{{"F1", Qt::Key_F1},
                                              {"F2", Qt::Key_F2},
                                              {"ESC", Qt::Key_Escape},
                                              {"Enter", Qt::Key_Return},
                                              {"BackSpace", Qt::Key_Backspace}};
    // Looked up afresh for each step, since the step before may have moved the focus. When nothing
    // has it, the key goes to the screen itself.
    QWidget* focus =
        QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(s);
    // Exact key names are tried first, then the prefixes, and whatever is left is taken as a
    // control to click.
    if (keys.contains(step)) {
        QTest::keyClick(focus, keys[step]);
    } else if (step.startsWith("keys:")) {
        QTest::keyClicks(focus, step.mid(5));
    } else if (step.startsWith("type:")) {
        const QStringList parts = step.split(':');
        // The split also cuts colons inside the text, so the parts from the third on are joined
        // again: type:BOX:a:b enters a:b in BOX.
        type(ctl<QLineEdit>(s, parts[1]), parts.mid(2).join(':'));
    } else if (step.startsWith("dbl:")) {
        QTest::mouseDClick(ctl(s, step.mid(4)), Qt::LeftButton);
    } else {
        click(s, step);
    }
    // What the pad put off until the click was over (and no deletion: the opener does that).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

bool red(QWidget* s, const char* box) {
    // Visual Basic colours hold red in the lowest byte, so 0x0000FF is red. The pads mark the
    // active box by this background, which is how the readers tell which side receives the keys.
    return ctl<QLineEdit>(s, box)->palette().color(QPalette::Base) == vbColor(0x0000FF);
}

// What one opening came to.
struct Outcome {
    bool closed = false;
    QString shown;  // the pad's state after the last step, when it stayed open
};

// Opens the pad by name as the search does (gsCondition the line being edited, or
// empty) and runs the steps; shown() reads the pad after them.
Outcome runPad(const QString& name, const QString& edited, const QStringList& steps,
               const std::function<QString(Screen*)>& shown) {
    registerPickerScreens();
    // Set before the pad is created, so the pad finds the edited line whether it looks while being
    // built or while being shown.
    gsCondition = edited;
    Outcome out;
    // A QPointer turns null when the screen is deleted, so the checks below can tell a deleted pad
    // from an open one without touching freed memory.
    QPointer<Screen> pad = createScreen(name);
    // The result then says neither closed nor shown, which fails whichever outcome a row expects.
    if (!pad) return out;
    // The handler refers to locals of this function. It runs during showModal and is removed
    // before the function returns, because afterwards those references would dangle.
    setModalHandler([&](Screen* s) {
        // Qt reports a focus widget only for an active window, so keys sent earlier would miss the
        // box. A failure leaves this lambda alone, not runPad, and the outcome stays unclosed.
        QVERIFY(QTest::qWaitForWindowActive(s));
        for (const QString& step : steps) {
            act(s, step);
            // A step may close the pad before the list is finished; the remaining steps must not
            // look for controls on it.
            if (!pad || pad->isUnloaded()) break;
        }
        out.closed = !pad || pad->isUnloaded();
        // The reader needs living controls, so it runs only for a pad that stayed open.
        if (!out.closed) out.shown = shown(s);
    });
    pad->showModal();
    setModalHandler(nullptr);
    return out;
}

}  // namespace

class ConditionPadsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<ScriptedMessages> msgs;

    // The columns every pad's table has; "shown" is the pad after the steps when it stays
    // open, "lines" the search's list afterwards.
    static void columns() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("shown");  // empty: the pad closed
        QTest::addColumn<QStringList>("lines");
    }
    // The fetch macros read the current row of the running test, so they work in this helper too.
    // A failed comparison only returns from here, so callers make this their last call.
    void run(const QString& name, const std::function<QString(Screen*)>& read) {
        QFETCH(QStringList, before);
        QFETCH(QString, edited);
        QFETCH(QStringList, steps);
        QFETCH(QString, shown);
        // The search screen must exist before the pad opens, because the pad files its line into
        // this screen's list.
        SearchStandIn search(before);
        gbRefresh = false;  // as the search clears it on each activation
        gbCanUnload = false;
        const Outcome out = runPad(name, edited, steps, read);
        QTEST(msgs->texts(), "messages");
        // Refusals are expected as critical boxes with just an OK button, so the person is told
        // something and asked nothing.
        for (const Message& m : msgs->shown) QCOMPARE(m.style, int(vbOKOnly | vbCritical));
        QTEST(search.lines(), "lines");
        QCOMPARE(out.shown, shown);
        // An empty expected state stands for a closed pad. That is unambiguous because the readers
        // passed to run() join their parts with bars, so an open pad with empty boxes still gives
        // some text.
        QCOMPARE(out.closed, shown.isEmpty());
        QCOMPARE(gbCanUnload, false);  // set for the pad's own unload only
        // 決定 files a line and says so (what 戻る leaves: returnHandsOver).
        if (out.closed && search.lines() != before) QVERIFY(gbRefresh);
    }

private slots:
    // Runs before each data row, not once per table, so rows share neither customers nor messages.
    // Shop 1 is made current, which turns the customers added with shop 2 into another shop's.
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        giTenpoCD = 1;
    }
    void cleanup() {
        // Torn down in the reverse order of init: the message script goes before the folder.
        msgs.reset();
        folder.reset();
    }

    // 戻る files nothing; the telephone pad also leaves every hand-over value as it was,
    // so the search sees the gbRefresh it set before opening it.
    void returnHandsOver_data() {
        QTest::addColumn<QString>("pad");
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<int>("picked");
        QTest::newRow("frmTel") << "frmTel" << true << 42;
        // This pad and the next clear both values even when left by ESC, whereas the telephone pad
        // keeps the true and the 42 set beforehand.
        QTest::newRow("frmNoSelect2") << "frmNoSelect2" << false << 0;
        QTest::newRow("frmNameSelect4") << "frmNameSelect4" << false << 0;
    }
    void returnHandsOver() {
        QFETCH(QString, pad);
        SearchStandIn search({"主担当が「1:姓  名」"});
        gbRefresh = true;
        glPickedUser = 42;
        // The steps must end with the pad closed: the reader passed here is empty, and calling an
        // empty std::function throws.
        QVERIFY(runPad(pad, "", {"keys:1", "ESC"}, {}).closed);
        QTEST(gbRefresh, "refresh");
        QTEST(int(glPickedUser), "picked");
        QCOMPARE(search.lines(), QStringList{"主担当が「1:姓  名」"});
    }

    // ---- frmTel ----

    void telephonePad_data() {
        columns();
        const QStringList none, noLines;
        const QString closed;
        // The expected state also shows the starting point: an empty number with the three fields
        // switched on.
        QTest::newRow("決定 at once")
            << none << "" << QStringList{"F1"} << QStringList{"電話番号を入力してください"}
            << "|TEL1,TEL2,携帯" << noLines;
        QTest::newRow("keyed, all fields")
            << QStringList{"初回来店日が「2006/01/01以後」"} << ""
            << QStringList{"cmd0", "cmd3", "cmdH", "cmd1", "cmd2", "cmd3", "cmd4", "cmdF1"} << none
            << closed
            << QStringList{"電話番号が「03-1234」（すべて）", "初回来店日が「2006/01/01以後」"};
        QTest::newRow("TEL2 and 携帯 off")
            << none << "" << QStringList{"lblSearch_2", "lblSearch_3", "keys:0312", "Enter"} << none
            << closed << QStringList{"電話番号が「0312」（TEL1）"};
        // Clicking a field label toggles it, so three clicks from the starting state leave none
        // chosen. The refusal keeps the pad open with the number intact.
        QTest::newRow("no field") << none << ""
                                  << QStringList{"lblSearch_1", "lblSearch_2", "lblSearch_3",
                                                 "keys:1", "F1"}
                                  << QStringList{"検索する電話番号を選択してください。"} << "1|"
                                  << noLines;
        QTest::newRow("a toggle twice")
            << none << "" << QStringList{"lblSearch_1", "lblSearch_1", "keys:5", "F1"} << none
            << closed << QStringList{"電話番号が「5」（すべて）"};
        // Letters are dropped while digits, brackets and the hyphen pass. Nothing keyed before
        // BackSpace remains in the expected text, unlike cmdBack in the next row, which takes one
        // character: 03 becomes 0, then 6 and the bracket give 06(.
        QTest::newRow("the keyboard: signs yes, other keys no")
            << none << ""
            << QStringList{"keys:x(03)a-9c7", "BackSpace", "keys:(03)1-2", "F2", "keys:Z"} << none
            << "(03)1-2|TEL1,TEL2,携帯" << noLines;
        QTest::newRow("← and AC") << none << ""
                                  << QStringList{"cmd0", "cmd3", "cmdBack", "cmd6", "cmdKakko1"}
                                  << none << "06(|TEL1,TEL2,携帯" << noLines;
        // The edited line's fields are not loaded: switching off the first and third leaves TEL2,
        // which works only from all three on. The line for 9 also ends above the 主担当 line, though
        // it stood below it.
        QTest::newRow("editing a line replaces it, first")
            << QStringList{"主担当が「1:姓  名」", "電話番号が「0312」（TEL1）",
                           "電話番号が「9」（すべて）"}
            << "電話番号が「0312」（TEL1）"
            << QStringList{"keys:0313", "lblSearch_1", "lblSearch_3", "F1"} << none << closed
            << QStringList{"電話番号が「0313」（TEL2）", "電話番号が「9」（すべて）",
                           "主担当が「1:姓  名」"};
        // Filing a text already in the list moves it to the top instead of adding a second copy.
        QTest::newRow("a line already there is kept once, first")
            << QStringList{"主担当が「1:姓  名」", "電話番号が「1」（すべて）"} << ""
            << QStringList{"keys:1", "F1"} << none << closed
            << QStringList{"電話番号が「1」（すべて）", "主担当が「1:姓  名」"};
        QTest::newRow("戻る files nothing")
            << QStringList{"電話番号が「0312」（TEL1）"} << "電話番号が「0312」（TEL1）"
            << QStringList{"keys:0313", "ESC"} << none << closed
            << QStringList{"電話番号が「0312」（TEL1）"};
    }
    void telephonePad() {
        run("frmTel", [](Screen* s) {
            QStringList chosen;
            const QStringList fields{"TEL1", "TEL2", "携帯"};
            // Labels count from 1 and the list of names from 0. A chosen field is recognised by
            // the filled background of its backing label.
            for (int n = 1; n <= 3; ++n)
                if (ctl<QLabel>(s, "lblSearchBak", n)->autoFillBackground())
                    chosen << fields[n - 1];
            return ctl<QLineEdit>(s, "txtTel")->text() + "|" + chosen.join(',');
        });
    }

    // ---- frmNoSelect2 ----

    void memberPad_data() {
        columns();
        const QStringList none, noLines;
        const QString closed, free = "該当無し（空き）";
        // Customers: 1 一色, 7 七尾, 123 百二十三; another shop's 5.
        QTest::newRow("the side chosen again: the next digit replaces")
            << none << "" << QStringList{"cmd4", "cmd5", "txtNo", "cmd1", "cmd2", "cmd3"} << none
            << "123|百二十三|||from" << noLines;
        // Clicking the side again arms replacement, as in the row above, but BackSpace edits the
        // existing text and disarms it: 45 becomes 4, and the 6 is appended to give 46.
        QTest::newRow("after ← digits append")
            << none << "" << QStringList{"keys:45", "txtName", "BackSpace", "keys:6"} << none
            << "46|" + free + "|||from" << noLines;
        QTest::newRow("AC keeps appending")
            << none << "" << QStringList{"keys:45", "cmdClear", "keys:7"} << none << "7|七尾|||from"
            << noLines;
        // The number is rewritten only when it finds a customer: 007 finds 7 and becomes 7, while
        // 0099 in the next row finds nobody and keeps its zeros.
        QTest::newRow("Enter: zeros dropped for a customer, on to the to side")
            << none << "" << QStringList{"keys:007", "cmdEnter"} << none << "7|七尾|||to"
            << noLines;
        QTest::newRow("Enter: a free number stays as keyed")
            << none << "" << QStringList{"keys:0099", "Enter"} << none << "0099|" + free + "|||to"
            << noLines;
        QTest::newRow("ten digits with zeros still find 1")
            << none << "" << QStringList{"keys:0000000001", "Enter"} << none << "1|一色|||to"
            << noLines;
        // This is 2 to the power of 32 plus 1; cut to 32 bits it would become 1 and show 一色.
        QTest::newRow("a number beyond the members is nobody")
            << none << "" << QStringList{"keys:4294967297", "Enter"} << none
            << "4294967297|" + free + "|||to" << noLines;
        QTest::newRow("another shop's customer")
            << none << "" << QStringList{"keys:5"} << none << "5|" + free + "|||from" << noLines;
        // After an order refusal neither box is red, unlike the refusals of 0 below, which leave
        // the side in use active.
        QTest::newRow("from 10 to 5")
            << none << "" << QStringList{"keys:10", "Enter", "keys:5", "Enter"}
            << QStringList{"大小関係が正しくありません"} << "10|" + free + "|5|" + free + "|"
            << noLines;
        QTest::newRow("9 to 10, as numbers")
            << none << "" << QStringList{"keys:9", "Enter", "keys:10", "Enter"} << none << closed
            << QStringList{"会員番号が「9～10」"};
        // Number 5 belongs to the other shop, so no customer is found and 05 keeps its zero. The
        // two texts therefore differ and a range is filed.
        QTest::newRow("5 to 05 is a range")
            << none << "" << QStringList{"keys:5", "Enter", "keys:05", "Enter"} << none << closed
            << QStringList{"会員番号が「5～05」"};
        QTest::newRow("from 0") << none << "" << QStringList{"keys:0", "F1"}
                                << QStringList{"未設定は顧客検索できません"}
                                << "0|" + free + "|||from" << noLines;
        QTest::newRow("to 00") << none << "" << QStringList{"keys:7", "Enter", "keys:00", "F1"}
                               << QStringList{"未設定は顧客検索できません"}
                               << "7|七尾|00|" + free + "|to" << noLines;
        QTest::newRow("from only") << none << "" << QStringList{"keys:123", "Enter", "Enter"}
                                   << none << closed << QStringList{"会員番号が「123以上」"};
        // Enter on an empty from side is no error; it moves on, which makes an upper limit alone
        // possible.
        QTest::newRow("to only") << none << "" << QStringList{"Enter", "keys:50", "F1"} << none
                                 << closed << QStringList{"会員番号が「50以下」"};
        QTest::newRow("one number, with its name")
            << none << "" << QStringList{"keys:123", "Enter", "keys:123", "cmdF1"} << none << closed
            << QStringList{"会員番号が「123」･･･百二十三"};
        // The 7 keyed afterwards lands in the to box, which proves that F1 only moved to the other
        // side and raised no message.
        QTest::newRow("決定 on an empty from side is Enter")
            << none << "" << QStringList{"F1", "keys:7"} << none << "||7|七尾|to" << noLines;
        // Going back to the from side acts as a confirmation, so with 100 entered and the to side
        // empty the line is filed and the pad closes.
        QTest::newRow("the from side chosen from the to side confirms it")
            << none << "" << QStringList{"keys:100", "Enter", "txtNo"} << none << closed
            << QStringList{"会員番号が「100以上」"};
        // The same click with both sides empty is refused, but the switch of side still happens,
        // so the 7 goes into the from box.
        QTest::newRow("and when that stops, the from side is active")
            << none << "" << QStringList{"Enter", "txtName", "keys:7"}
            << QStringList{"会員番号を指定してください"} << "7|七尾|||from" << noLines;
        QTest::newRow("the to side chosen by a click")
            << none << "" << QStringList{"keys:7", "txtName2", "keys:123"} << none
            << "7|七尾|123|百二十三|to" << noLines;
        QTest::newRow("editing a line replaces it")
            << QStringList{"主担当が「1:姓  名」", "会員番号が「1～99」"} << "会員番号が「1～99」"
            << QStringList{"keys:5", "Enter", "Enter"} << none << closed
            << QStringList{"会員番号が「5以上」", "主担当が「1:姓  名」"};
        QTest::newRow("戻る files nothing")
            << QStringList{"会員番号が「1～99」"} << "会員番号が「1～99」"
            << QStringList{"keys:5", "ESC"} << none << closed << QStringList{"会員番号が「1～99」"};
    }
    void memberPad() {
        addCustomer({.id = 1, .name = "一色"});
        addCustomer({.id = 7, .name = "七尾"});
        addCustomer({.id = 123, .name = "百二十三"});
        // Number 5 exists only in shop 2, so the pad has to call it free for shop 1.
        addCustomer({.shop = 2, .id = 5, .name = "他店"});
        run("frmNoSelect2", [](Screen* s) {
            QStringList texts;
            for (const char* box : {"txtNo", "txtName", "txtNo2", "txtName2"})
                texts << ctl<QLineEdit>(s, box)->text();
            // The last part names the red side, or stays empty when neither is red, as after an
            // order refusal.
            texts << (red(s, "txtNo") ? "from" : red(s, "txtNo2") ? "to" : "");
            return texts.join('|');
        });
    }

    // ---- frmNameSelect4 ----

    void kanaPad_data() {
        columns();
        const QStringList none, noLines;
        const QString closed;
        const QString order = "大小関係が正しくありません";
        // Readings: 1 ﾀﾅｶ, 2 ﾀﾆ, 3 ｻﾄｳ, 4 ｻｲﾄｳ, 5 ｶ_ﾄ, 6 ｶｷﾄ, 7 ABE.
        QTest::newRow("from only, on the pad")
            << none << "" << QStringList{"cmdKana_11", "F1"} << none << closed
            << QStringList{"ふりがなが「ｻ以降」"};
        QTest::newRow("to only") << none << "" << QStringList{"txtFilter2", "cmdKana_16", "cmdF1"}
                                 << none << closed << QStringList{"ふりがなが「ﾀ以前」"};
        QTest::newRow("the same reading")
            << none << "" << QStringList{"type:txtFilter:ﾀﾅｶ", "type:txtFilter2:ﾀﾅｶ", "F1"} << none
            << closed << QStringList{"ふりがなが「ﾀﾅｶ」"};
        // The key cmdKana_1 gives A after cmdAbc and ｱ after cmdAbc is pressed again. The mode is
        // a toggle that survives the change of box, hence the second press.
        QTest::newRow("a letter before a kana")
            << none << ""
            << QStringList{"cmdAbc", "cmdKana_1", "txtFilter2", "cmdAbc", "cmdKana_1", "F1"} << none
            << closed << QStringList{"ふりがなが「A～ｱ」"};
        QTest::newRow("a blank") << none << "" << QStringList{"cmdSpace", "F1"} << none << closed
                                 << QStringList{"ふりがなが「 以降」"};
        QTest::newRow("both empty")
            << none << "" << QStringList{"F1"} << QStringList{"ふりがなを入力してください"}
            << "|||||PicFocus1" << noLines;
        // A refusal turns off both boxes and moves the focus to PicFocus1. The three clicks that
        // follow must therefore leave ｻ and ｶ unchanged.
        QTest::newRow("from after to: no box active, the keys do nothing")
            << none << "" << QStringList{"type:txtFilter:ｻ", "type:txtFilter2:ｶ", "F1",
                                         "cmdKana_1",        "cmdBack",           "cmdClear"}
            << QStringList{order} << "ｻ|ｶ||||PicFocus1" << noLines;
        QTest::newRow("a longer text after its beginning")
            << none << "" << QStringList{"type:txtFilter:ﾀﾅｶ", "type:txtFilter2:ﾀﾅ", "F1"}
            << QStringList{order} << "ﾀﾅｶ|ﾀﾅ||||PicFocus1" << noLines;
        QTest::newRow("the list follows the red box")
            << none << "" << QStringList{"cmdKana_16"} << none << "ﾀ||from|1,2||txtFilter"
            << noLines;
        // The to box has no text yet, so the list must be empty rather than keep the matches for
        // ﾀ; the from text itself stays.
        QTest::newRow("choosing the other box empties it")
            << none << "" << QStringList{"cmdKana_16", "txtFilter2"} << none << "ﾀ||to|||txtFilter2"
            << noLines;
        // Customer 4 comes before 3 because the list is sorted by reading, not by number: ｻｲﾄｳ
        // precedes ｻﾄｳ.
        QTest::newRow("and its first key lists its own")
            << none << "" << QStringList{"cmdKana_16", "txtFilter2", "cmdKana_11"} << none
            << "ﾀ|ｻ|to|4,3||txtFilter2" << noLines;
        QTest::newRow("one match is chosen, typing goes on in the box")
            << none << "" << QStringList{"type:txtFilter:ﾀﾅ"} << none << "ﾀﾅ||from|1|1|txtFilter"
            << noLines;
        // A already matches customer 7 alone and chooses that cell. The focus must stay in the
        // box, or the B would not reach the text.
        QTest::newRow("and a key after it adds to the text")
            << none << "" << QStringList{"keys:A", "keys:B"} << none << "AB||from|7|1|txtFilter"
            << noLines;
        // In an SQL LIKE pattern an underscore matches any one character, so unescaped it would
        // list ｶｷﾄ, customer 6, beside ｶ_ﾄ.
        QTest::newRow("a typed _ is no wildcard") << none << "" << QStringList{"type:txtFilter:ｶ_"}
                                                  << none << "ｶ_||from|5|1|txtFilter" << noLines;
        QTest::newRow("the line's marks are not taken")
            << none << "" << QStringList{"type:txtFilter:ｱ「ｲ」～以〜ｳ", "type:txtFilter2:ｶ～"}
            << none << "ｱｲｳ|ｶ|to|5,6||txtFilter2" << noLines;
        // The marks delimit the readings inside the filed line. Left in the text, they would make
        // it unclear where one reading ends and the other begins.
        QTest::newRow("so what was typed is filed")
            << none << "" << QStringList{"type:txtFilter:ｱ「ｲ」", "type:txtFilter2:以ｶ", "F1"}
            << none << closed << QStringList{"ふりがなが「ｱｲ～ｶ」"};
        // The line is built from the typed ﾀ, not from the reading of the customer clicked.
        QTest::newRow("a double-click on a name confirms")
            << none << "" << QStringList{"cmdKana_16", "dbl:lblName_2"} << none << closed
            << QStringList{"ふりがなが「ﾀ以降」"};
        // The cell is still chosen, as the 2 shows, and the focus moves to cmdF1, but nothing is
        // filed and the pad stays open.
        QTest::newRow("on a telephone it does nothing")
            << none << "" << QStringList{"cmdKana_16", "dbl:lblTel_2"} << none
            << "ﾀ||from|1,2|2|cmdF1" << noLines;
        QTest::newRow("editing a line replaces it")
            << QStringList{"主担当が「1:姓  名」", "ふりがなが「ｱ～ｶ」"} << "ふりがなが「ｱ～ｶ」"
            << QStringList{"cmdKana_11", "F1"} << none << closed
            << QStringList{"ふりがなが「ｻ以降」", "主担当が「1:姓  名」"};
        QTest::newRow("戻る files nothing")
            << QStringList{"ふりがなが「ｱ～ｶ」"} << "ふりがなが「ｱ～ｶ」"
            << QStringList{"cmdKana_11", "ESC"} << none << closed
            << QStringList{"ふりがなが「ｱ～ｶ」"};
    }
    void kanaPad() {
        int id = 0;
        // Initialisers in braces are evaluated from left to right, so the name already uses the
        // raised id: the first customer is 1, named 名1.
        for (const char* kana : {"ﾀﾅｶ", "ﾀﾆ", "ｻﾄｳ", "ｻｲﾄｳ", "ｶ_ﾄ", "ｶｷﾄ", "ABE"})
            addCustomer({.id = ++id, .name = QString("名%1").arg(id), .kana = kana});
        // from | to | the red box | the customers listed | the chosen cell | the focus
        run("frmNameSelect4", [](Screen* s) {
            QStringList listed;
            // The pad has 40 cells counted from 1; those with an empty id are unused and skipped.
            for (int n = 1; n <= 40; ++n)
                if (const QString id = ctl<QLabel>(s, "lblUser_ID", n)->text(); !id.isEmpty())
                    listed << id;
            const bool covered = ctl(s, "lblKakushi")->isVisible();
            // The cover must be visible exactly when no customer is listed. A mismatch returns a
            // sentence that no row expects, so it fails the comparison of the state.
            if (covered != listed.isEmpty()) return QString("cover and list disagree");
            return QStringList{ctl<QLineEdit>(s, "txtFilter")->text(),
                               ctl<QLineEdit>(s, "txtFilter2")->text(),
                               red(s, "txtFilter")    ? "from"
                               : red(s, "txtFilter2") ? "to"
                                                      : "",
                               listed.join(','),
                               giPick ? QString::number(giPick) : QString(),
                               focused()}
                .join('|');
        });
    }
    // Even when a line is being edited, its readings are not put back into the boxes. Opening must
    // also reset the customer picked earlier, so the 42 set here has to become 0.
    void kanaPadOpensWithTheFromBoxEmptyAndFocused() {
        SearchStandIn search({"ふりがなが「ｱ～ｶ」"});
        glPickedUser = 42;
        // No steps are given, so the reader sees the pad just as it opened.
        const Outcome out = runPad("frmNameSelect4", "ふりがなが「ｱ～ｶ」", {}, [](Screen* s) {
            return QString("%1|%2|%3|%4")
                .arg(ctl<QLineEdit>(s, "txtFilter")->text(),
                     ctl<QLineEdit>(s, "txtFilter2")->text(),
                     red(s, "txtFilter") && !red(s, "txtFilter2") ? "from" : "?", focused());
        });
        QCOMPARE(out.shown, QString("||from|txtFilter"));
        QCOMPARE(glPickedUser, 0);
    }
};

// Real widgets, focus and key events need a QApplication, which this macro creates before running
// the slots.
QTEST_MAIN(ConditionPadsTest)
#include "tst_conditionpads.moc"
