// The customer search's condition controls, driven as a person would: a kind box opens
// its dialog, the dialog is used by clicks and keys and files its lines; the box is put
// back when nothing came; lines are edited by a double-click, deleted and cleared.
#include "common/basTidewell.h"
#include "common/globals.h"
#include "common/placement.h"
#include "common/screen.h"
#include "common/screenfit.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWheelEvent>

#include <optional>

// Drives the customer search screen through its condition boxes with simulated clicks, keys and
// wheel turns, then compares the lines in its list, the ticks and the messages shown. A test
// leaves its steps with expectDialog and clicks a box. The modal handler set in init plays those
// steps on the dialog that opens, and the click returns once that dialog has closed, so the result
// can be checked on the next line. The steps must therefore be set before the click. Data, clock
// and screen are set up anew for each test and data row.
void registerSearchScreens();

namespace {

// One action of a person on the open dialog:
//   F1, ESC, Enter, BackSpace,
//   Up, Down                    that key where the focus is
//   keys:TEXT                   characters on the keyboard where the focus is
//   type:BOX:TEXT               text typed into a box
//   dbl:NAME                    a double-click
//   bar:NAME:VALUE              a scroll bar moved there
//   wheel:NAME:DELTA            the wheel turned over the middle of a control
//   NAME                        a click
void act(Screen* s, const QString& step) {
    static const QHash<QString, Qt::Key> keys{
        {"F1", Qt::Key_F1},        {"ESC", Qt::Key_Escape},
        {"Enter", Qt::Key_Return}, {"BackSpace", Qt::Key_Backspace},
        {"Up", Qt::Key_Up},        {"Down", Qt::Key_Down}};
    // Read afresh at each step, because an earlier step may have moved the focus. With no focus
    // anywhere the keys go to the dialog itself.
    QWidget* focus =
        QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(s);
    if (keys.contains(step)) {
        QTest::keyClick(focus, keys[step]);
    } else if (step.startsWith("keys:")) {
        QTest::keyClicks(focus, step.mid(5));
    } else if (step.startsWith("type:")) {
        // The text may itself hold colons: the parts from the third on are joined again. Spaces
        // stay too, so "type:txtFree_3: 細い " types " 細い " with both its blanks.
        const QStringList parts = step.split(':');
        auto* box = ctl<QLineEdit>(s, parts[1]);
        // The click gives the box the focus, which a following key step such as Down relies on.
        QTest::mouseClick(box, Qt::LeftButton);
        type(box, parts.mid(2).join(':'));
    } else if (step.startsWith("dbl:")) {
        QWidget* w = ctl(s, step.mid(4));
        // The first click is sent by itself, so that whatever it sets off has happened before the
        // double-click arrives.
        QTest::mouseClick(w, Qt::LeftButton);
        QTest::mouseDClick(w, Qt::LeftButton);
    } else if (step.startsWith("bar:")) {
        const QStringList parts = step.split(':');
        // Set directly, without a click on the bar, so the focus stays in the box typed in last.
        // The free item rows depend on that.
        ctl<QScrollBar>(s, parts[1])->setValue(parts[2].toInt());
    } else if (step.startsWith("wheel:")) {
        const QStringList parts = step.split(':');
        QWidget* w = ctl(s, parts[1]);
        const QPoint at = w->rect().center();
        // The turn goes in as an angle, where 120 is one notch away from the person and scrolls
        // up; the pixel distance is left empty.
        QWheelEvent ev(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(),
                       QPoint(0, parts[2].toInt()), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                       false);
        // Sent to the control under the wheel, not to the one with the focus. A control that
        // ignores it passes it on to its parent, as Qt does for a real wheel.
        QApplication::sendEvent(w, &ev);
    } else if (auto* option = qobject_cast<QRadioButton*>(ctl(s, step))) {
        // On its circle and caption, where a person clicks one: a drawn-smaller caption
        // may end short of the middle of its box.
        QStyleOptionButton o;
        // initFrom copies what all widgets share, such as size, font and state, but not the
        // caption. The style measures the clickable width from the caption, so it has to be set as
        // well.
        o.initFrom(option);
        o.text = option->text();
        const QRect at =
            option->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &o, option);
        QTest::mouseClick(option, Qt::LeftButton, {}, at.center());
    } else {
        click(s, step);
    }
}

}  // namespace

// Holds the search screen and the script for the next dialog. The helpers read and fill the
// screen's list; the tests compare that list with the tick of the kind's box.
class ConditionControlsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<ScriptedMessages> msgs;
    // Does not own the screen, and turns null if the screen is destroyed.
    QPointer<Screen> search;
    // Read by the handler while a dialog is open, and kept until the next expectDialog, so a
    // second dialog would get the same steps.
    QStringList dialogSteps;
    // Empty after expectDialog until a dialog opens, so an empty name proves that none did.
    QString dialogSeen;  // the dialog's name

    QListWidget* list() const { return ctl<QListWidget>(search, "lstJyouken"); }
    QStringList lines() const {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i) out << list()->item(i)->text();
        return out;
    }
    // k is the kind's number, the same one that the rows of dialogs_data give.
    bool ticked(int k) const { return ctl<QCheckBox>(search, "ChkJyouken", k)->isChecked(); }
    // Fills the list without going through any dialog, so a test can start from lines of its
    // choice, those of an earlier pass included.
    void setLines(const QStringList& l) {
        list()->clear();
        list()->addItems(l);
    }
    // A person's double-click on a line: its first click, then the second.
    void dblClickLine(int row) {
        // visualItemRect answers in the viewport's coordinates, so the clicks go to the viewport
        // and not to the list around it.
        const QPoint at = list()->visualItemRect(list()->item(row)).center();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
    }
    // The steps the next dialog gets; it must have closed after them.
    void expectDialog(const QStringList& steps) {
        // The name is cleared with the new steps; otherwise the last dialog's name could pass for
        // one that never opened.
        dialogSteps = steps;
        dialogSeen.clear();
    }

private slots:
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        giTenpoCD = 1;
        gsFreeName = {QStringLiteral("髪質"), QStringLiteral("血液型"), QString()};
        // A fixed day, because the birthday dialog starts from today: the row "birthday as opened"
        // expects 2006年12月25日.
        setClock([] { return QDateTime(QDate(2006, 12, 25), QTime(10, 0)); });
        registerSearchScreens();
        // The masters are emptied first, so that the numbers in control names are known: lblArea_1
        // is 北 and lblArea_2 is 南. Numbers of one and of two digits are mixed to show the padding,
        // and item 12 sorts before item 4, so lblSyouClick_1 is ショート although its number is the
        // greater.
        for (const char* sql :
             {"DELETE FROM TblArea", "DELETE FROM TblJob", "DELETE FROM TblKikkake",
              "DELETE FROM TblTyuBunrui", "DELETE FROM TblSyoBunrui",
              "INSERT INTO TblArea (Area_ID, Area_Name, Area_Sort) VALUES (5, '北', 1), "
              "(12, '南', 2)",
              "INSERT INTO TblJob (Job_ID, Job_Name, Job_Sort) VALUES (3, '会社員', 1)",
              "INSERT INTO TblKikkake (Kikkake_ID, Kikkake_Name, Kikkake_Sort) VALUES (2, "
              "'紹介', 1)",
              "INSERT INTO TblTyuBunrui (TBunrui_DID, TBunrui_TID, TBunrui_Name) VALUES (1, 3, "
              "'カット'), (1, 5, 'パーマ'), (3, 2, '雑誌')",
              "INSERT INTO TblSyoBunrui (SBunrui_DID, SBunrui_TID, SBunrui_SID, SBunrui_Name, "
              "SBunrui_Sort) VALUES (1, 3, 12, 'ショート', 1), (1, 3, 4, 'ロング', 2), (3, 2, 7, "
              "'雑誌A', 1)",
              "INSERT INTO TblUser (User_TenpoCD, User_ID, User_Free1) VALUES (1, 1, '直毛'), (2, "
              "2, 'くせ毛'), (1, 3, '')"})
            gcnDB->exec(QString::fromUtf8(sql));
        search = createScreen("frmKokyakuSurch");
        search->showModeless();
        // Without an active window no control has the focus, and key steps would miss their box.
        QVERIFY(QTest::qWaitForWindowActive(search));
        setModalHandler([this](Screen* s) {
            dialogSeen = s->objectName();
            QVERIFY(QTest::qWaitForWindowActive(s));
            // A step may close the dialog and even destroy it. The guard then turns null, and the
            // remaining steps are dropped instead of reaching a dead screen.
            QPointer<Screen> guard = s;
            for (const QString& step : dialogSteps) {
                act(s, step);
                if (!guard || guard->isUnloaded()) break;
            }
            // A failure here is recorded but leaves only this handler, not the test function that
            // opened the dialog.
            QVERIFY2(!guard || guard->isUnloaded(), "the dialog stayed open");
        });
    }
    void cleanup() {
        // The handler holds this object and the clock is shared by the whole program, so both are
        // taken back before the messages and the folder go.
        setModalHandler(nullptr);
        setClock(nullptr);
        msgs.reset();
        folder.reset();
    }

    // Each kind's dialog, opened by its box for a new line: the steps, the messages on
    // the way and the lines afterwards. The box stays ticked when lines came.
    void dialogs_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("after");
        // The line that dialogs() puts in the list beforehand. A row whose dialog is cancelled
        // expects it alone.
        const QStringList before{"性別が「男性」"}, none;
        // F1 with nothing chosen only brings the message. Then both areas are filed, each new line
        // on top, so 12 stands above 5; the 5 is padded to two places.
        QTest::newRow("areas, reverse list order")
            << 3 << "frmTiku" << QStringList{"F1", "lblArea_1", "lblArea_2", "F1"}
            << QStringList{"地区を選択してください"}
            << QStringList{"地区が「12:南」", "地区が「 5:北」", "性別が「男性」"};
        // The second click takes the choice back, so F1 finds nothing and ESC has to close the
        // dialog.
        QTest::newRow("a toggle twice chooses nothing")
            << 3 << "frmTiku" << QStringList{"lblArea_1", "lblArea_1", "F1", "ESC"}
            << QStringList{"地区を選択してください"} << before;
        QTest::newRow("occupation") << 7 << "frmJobSelect" << QStringList{"lblJob_1", "F1"} << none
                                    << QStringList{"職業が「3:会社員」", "性別が「男性」"};
        QTest::newRow("how found by a double-click")
            << 19 << "frmKikkakeSelect" << QStringList{"dbl:lblKikkake_1"} << none
            << QStringList{"きっかけが「2:紹介」", "性別が「男性」"};
        // Both sexes are clicked while 男性 is already listed, and the list ends with one line of
        // each.
        QTest::newRow("sex joins its kind")
            << 4 << "frmSex" << QStringList{"lblSex_1", "lblSex_2", "F1"} << none
            << QStringList{"性別が「女性」", "性別が「男性」"};
        // The text with a % is refused and the dialog stays open; the text typed after it replaces
        // it.
        QTest::newRow("mail with a text")
            << 10 << "frmMailSelect"
            << QStringList{"lblMail_1", "type:txtAdd:50%", "F1", "type:txtAdd:abc", "F1"}
            << QStringList{"入力文字が正しくありません"}
            << QStringList{"ﾒｰﾙｱﾄﾞﾚｽが「あり：abc」", "性別が「男性」"};
        // The 5 is rubbed out and 007 keeps its zeros. F1 is refused until 以上 or 以下 is chosen, and
        // Enter then files the line as F1 does.
        QTest::newRow("visits keyed")
            << 13 << "frmSuu"
            << QStringList{"keys:5", "BackSpace", "keys:007", "F1", "lblMaxMin_2", "Enter"}
            << QStringList{"以上・以下を選択してください"}
            << QStringList{"来店回数が「007回以下」", "性別が「男性」"};
        // The pad gives 12000, and cmdBack leaves 1200. Of the six nines keyed next five fit,
        // which makes the nine digits 120099999; the sixth is dropped.
        QTest::newRow("sales on the pad, nine digits at most")
            << 16 << "frmSuu"
            << QStringList{"cmd1",    "cmd2",        "cmd0",        "cmd0", "cmd0",
                           "cmdBack", "lblMaxMin_1", "keys:999999", "F1"}
            << none << QStringList{"売上金額が「120099999円以上」", "性別が「男性」"};
        QTest::newRow("age bracket as opened") << 12 << "frmOld" << QStringList{"F1"} << none
                                               << QStringList{"年代が「20才代」", "性別が「男性」"};
        // The bars count in tens of years: 5 to 3 is refused as the wrong way round, 5 to 6
        // becomes 50～60.
        QTest::newRow("age brackets reversed")
            << 12 << "frmOld"
            << QStringList{"bar:HScroll1:5", "bar:HScroll2:3", "F1", "bar:HScroll2:6", "F1"}
            << QStringList{"大小関係が正しくありません"}
            << QStringList{"年代が「50～60才代」", "性別が「男性」"};
        QTest::newRow("ages typed")
            << 12 << "frmOld" << QStringList{"optOld", "type:txtOld:5", "type:txtOld2:40", "F1"}
            << none << QStringList{"年代が「 5～40才」", "性別が「男性」"};
        QTest::newRow("cycle") << 20 << "frmCycle"
                               << QStringList{"type:txtFrom:10", "type:txtTo:9", "F1",
                                              "type:txtTo:45", "F1"}
                               << QStringList{"大小関係が正しくありません"}
                               << QStringList{"サイクルが「10～45日」", "性別が「男性」"};
        QTest::newRow("birthday as opened")
            << 11 << "frmBirthDay" << QStringList{"F1"} << none
            << QStringList{"誕生日が「2006年12月25日」", "性別が「男性」"};
        // December to February is accepted although 12 is greater than 2: without a year the
        // months may run over the year's end.
        QTest::newRow("birthday months without year")
            << 11 << "frmBirthDay"
            << QStringList{"lblNenFlg_2", "optFlg_4",       "bar:HScroll1:12",
                           "lblMonthTo",  "bar:HScroll1:2", "F1"}
            << none << QStringList{"誕生日が「12月～02月」", "性別が「男性」"};
        // Showa 45 is 1925 + 45 = 1970. With no end chosen the line reads 以降.
        QTest::newRow("birthday in Showa, from only")
            << 11 << "frmBirthDay" << QStringList{"optFlg_2",       "lblNengou_3", "type:txtNen:45",
                                                  "bar:HScroll1:3", "lblDay_5",    "F1"}
            << none << QStringList{"誕生日が「1970年03月05日以降」", "性別が「男性」"};
        // Class and item are written in two places each: " 5 0" is class 5 with item 0, the whole
        // class, and " 312" is class 3 with item 12. lblTyuu_ controls go by the class number,
        // lblSyouClick_ controls by the place in the list.
        QTest::newRow("menu class and item")
            << 5 << "frmBunruiSyouSelect"
            << QStringList{"F1", "lblTyuu_5", "lblTyuu_3", "lblSyouClick_1", "F1"}
            << QStringList{"選択されていません"}
            << QStringList{"分１ﾒﾆｭｰが「 5 0:パーマ-大分類」", "分１ﾒﾆｭｰが「 312:ショート」",
                           "性別が「男性」"};
        // The item's second click unmarks it. Class 3 stays chosen, so the line has item 0.
        QTest::newRow("an item unmarked chooses the class whole")
            << 5 << "frmBunruiSyouSelect"
            << QStringList{"lblTyuu_3", "lblSyouClick_2", "lblSyouClick_2", "F1"} << none
            << QStringList{"分１ﾒﾆｭｰが「 3 0:カット-大分類」", "性別が「男性」"};
        QTest::newRow("visit motive")
            << 9 << "frmBunruiSyouSelect" << QStringList{"lblTyuu_2", "lblSyouClick_1", "F1"}
            << none << QStringList{"動機が「 2 7:雑誌A」", "性別が「男性」"};
        QTest::newRow("free item picked and typed")
            << 21 << "frmFree" << QStringList{"F1", "lblSelect_2", "type:txtFree_3: 細い ", "F1"}
            << QStringList{"検索条件を入力してください"}
            << QStringList{"F1髪質が「 細い 」", "F1髪質が「直毛」", "性別が「男性」"};
        // An eleventh entry is typed in box 10, and the list scrolls back while it has the
        // focus: the typed text is kept, however the list scrolled.
        const QStringList typedTwo{"F1髪質が「乙」", "F1髪質が「甲」", "性別が「男性」"};
        QTest::newRow("free item typed, then scrolled by the bar")
            << 21 << "frmFree"
            << QStringList{"type:txtFree_10:甲", "Down", "type:txtFree_10:乙", "bar:vsbBar2:1",
                           "F1"}
            << none << typedTwo;
        // After Down the boxes show entries 2 to 11, so 丙 in box 1 is entry 2. Up from there
        // scrolls back, and 甲 in entry 10 is filed above it.
        QTest::newRow("free item typed, then scrolled by the keys")
            << 21 << "frmFree"
            << QStringList{"type:txtFree_10:甲", "Down", "type:txtFree_1:丙", "Up", "F1"} << none
            << QStringList{"F1髪質が「甲」", "F1髪質が「丙」", "性別が「男性」"};
        // The turns over the button and the name must not scroll, so 乙 goes into entry 11. The
        // turn over box 5 scrolls back, so 丁 replaces 甲 in entry 10. Had an earlier turn scrolled,
        // 乙 would have been typed over 甲 and one line would be left.
        QTest::newRow("free item typed, then scrolled by the wheel over its list only")
            << 21 << "frmFree" << QStringList{"type:txtFree_10:甲", "Down",
                                              "wheel:cmdF1:120",    "wheel:lblName_3:120",
                                              "type:txtFree_10:乙", "wheel:txtFree_5:120",
                                              "type:txtFree_10:丁", "F1"}
            << none << QStringList{"F1髪質が「乙」", "F1髪質が「丁」", "性別が「男性」"};
        QTest::newRow("the same on a desktop the dialog is drawn smaller on")
            << 21 << "frmFree"
            << QStringList{"scale:0.87",           "type:txtFree_10:甲",   "Down",
                           "wheel:cmdF1:120",      "wheel:lblName_10:120", "type:txtFree_10:乙",
                           "wheel:txtFree_10:120", "type:txtFree_10:丁",   "F1"}
            << none << QStringList{"F1髪質が「乙」", "F1髪質が「丁」", "性別が「男性」"};
        // Choosing no year after an era leaves no date to file, so F1 asks for one and ESC leaves
        // the list as it was.
        QTest::newRow("birthday: an era, then no year, asks for the birthday")
            << 11 << "frmBirthDay" << QStringList{"lblNengou_3", "lblNenFlg_2", "F1", "ESC"}
            << QStringList{"誕生日を入力してください"} << before;
    }
    void dialogs() {
        QFETCH(int, kind);
        QFETCH(QStringList, steps);
        // A first step scale:F opens the dialog drawn smaller by F.
        std::optional<DrawnAt> drawnAt;
        if (steps.value(0).startsWith("scale:")) {
            // The step is taken off the list, so the dialog never gets it. The smaller scale lasts
            // as long as drawnAt, to the end of the test, and the search screen is laid out again
            // to match before its box is clicked.
            drawnAt.emplace(steps.takeFirst().mid(6).toDouble());
            relayOut(search);
        }
        setLines({"性別が「男性」"});
        expectDialog(steps);
        // The whole dialog runs inside this click: the handler plays the steps before it returns.
        click(search, "ChkJyouken", kind);
        QTEST(dialogSeen, "dialog");
        QTEST(msgs->texts(), "messages");
        QTEST(lines(), "after");
        QFETCH(QStringList, after);
        // One line was there from the start, so more than one means that the dialog filed
        // something and the box has to stay ticked.
        QCOMPARE(ticked(kind), after.size() > 1);
    }

    // The number keys are drawn in the whole pixels their own type gives at the scale, as
    // every neighbour of that type is, however the dialog is drawn.
    void digitKeysInTheirNeighboursType_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // %1 is replaced by each number from first to last: cmd0 to cmd9 here, lblDay_1 to
        // lblDay_31 below.
        QTest::newRow("visits") << 13 << "cmd%1" << 0 << 9;
        QTest::newRow("birthday") << 11 << "lblDay_%1" << 1 << 31;
    }
    void digitKeysInTheirNeighboursType() {
        QFETCH(int, kind);
        QFETCH(QString, keys);
        QFETCH(int, first);
        QFETCH(int, last);
        // QFontInfo tells the size really used for drawing, which can differ from the size the
        // font asked for.
        const auto pixels = [](const QWidget* w) { return QFontInfo(w->font()).pixelSize(); };
        QStringList wrong;
        // Takes the place of the handler from init for this test. It may hold the locals by
        // reference, because the click below returns only after the dialog has closed.
        setModalHandler([&](Screen* s) {
            QVERIFY(QTest::qWaitForWindowActive(s));
            QHash<QString, int> drawnOf;  // an own type's pixels, as its first control has them
            // Hidden controls are left out, and so are those with a style sheet of their own,
            // which may set another font.
            for (const QWidget* w : s->findChildren<QWidget*>())
                if (w->isVisible() && w->styleSheet().isEmpty())
                    drawnOf.insert(ownType(w).key(), pixels(w));
            for (int d = first; d <= last; ++d) {
                const QWidget* key = ctl(s, keys.arg(d));
                const QFont own = ownType(key);
                const int whole =
                    QFontInfo(smallerType(own, drawScale(), key->logicalDpiY())).pixelSize();
                // A key has to match both the size worked out from its own type and the size found
                // on the dialog. A type not found there reads 0 and is listed too.
                if (pixels(key) != whole || pixels(key) != drawnOf.value(own.key()))
                    wrong << QStringLiteral("%1: %2 px, its type's %3 px, neighbours' %4 px")
                                 .arg(key->objectName())
                                 .arg(pixels(key))
                                 .arg(whole)
                                 .arg(drawnOf.value(own.key()));
            }
            // Closes the dialog without filing a line, so that the click that opened it can
            // return.
            QTest::keyClick(s, Qt::Key_Escape);
        });
        click(search, "ChkJyouken", kind);
        // Checked after the dialog, so that one failure names all the keys that are off.
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }

    // The box after its dialog: a cancelled first line unticks it, a cancelled further
    // line keeps it ticked with the line, and an untick opens the dialog again.
    void kindBoxes() {
        expectDialog({"ESC"});
        click(search, "ChkJyouken", 4);
        QCOMPARE(dialogSeen, QString("frmSex"));
        QVERIFY(!ticked(4));
        expectDialog({"lblSex_1", "F1"});
        // The cancelled dialog left the box unticked, so this click ticks it anew.
        click(search, "ChkJyouken", 4);
        QVERIFY(ticked(4));
        expectDialog({"ESC"});
        click(search, "ChkJyouken", 4);  // an untick
        QCOMPARE(dialogSeen, QString("frmSex"));
        QVERIFY(ticked(4));
        QCOMPARE(lines(), QStringList{"性別が「男性」"});
    }

    // A double-click on a line opens its kind's dialog to replace it; 戻る keeps it.
    void editing() {
        setLines({"地区が「 5:北」", "性別が「男性」", "○職業が「3:会社員」"});
        expectDialog({"lblSex_2", "F1"});
        dblClickLine(1);
        QCOMPARE(dialogSeen, QString("frmSex"));
        // The replacing line goes to the top instead of the old line's place, so the next
        // double-click is on row 0.
        QCOMPARE(lines(),
                 (QStringList{"性別が「女性」", "地区が「 5:北」", "○職業が「3:会社員」"}));
        expectDialog({"ESC"});
        dblClickLine(0);
        QCOMPARE(lines(),
                 (QStringList{"性別が「女性」", "地区が「 5:北」", "○職業が「3:会社員」"}));
        // A line of an earlier pass opens nothing.
        dialogSeen.clear();
        // The steps still hold ESC, so a dialog opened by mistake would close again and be caught
        // by its name.
        dblClickLine(2);
        QCOMPARE(dialogSeen, QString());
    }

    void deletingAndClearing() {
        // Files 12:南 above 5:北; the line of an earlier pass added next is row 2.
        expectDialog({"lblArea_1", "lblArea_2", "F1"});
        click(search, "ChkJyouken", 3);
        list()->addItem("○○性別が「男性」");
        click(search, "cmdDelete");
        QCOMPARE(msgs->texts(), QStringList{"条件を選択してください"});
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualItemRect(list()->item(2)).center());
        click(search, "cmdDelete");  // an earlier pass's line: nothing
        QCOMPARE(lines().size(), 3);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualItemRect(list()->item(0)).center());
        // Takes away 12:南, the selected row, and asks nothing first.
        click(search, "cmdDelete");
        QCOMPARE(lines(), (QStringList{"地区が「 5:北」", "○○性別が「男性」"}));
        QVERIFY(ticked(3));  // one area line is left
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualItemRect(list()->item(0)).center());
        click(search, "cmdDelete");
        // The last line of its kind is gone, and the box's tick goes with it.
        QVERIFY(!ticked(3));
        expectDialog({"lblSex_1", "F1"});
        click(search, "ChkJyouken", 4);
        // Clears the lines of this pass and their ticks; the line marked ○○ stays.
        click(search, "cmdClear");
        QCOMPARE(lines(), QStringList{"○○性別が「男性」"});
        QVERIFY(!ticked(4));
        // Still the one message from deleting with nothing selected: the later deletions and the
        // clearing showed none.
        QCOMPARE(msgs->texts().size(), 1);
    }

    // Exactly one of 有, 無 and 指定しない, with the panel's controls enabled to match.
    void panel() {
        auto box = [this](const char* n) { return ctl<QCheckBox>(search, n); };
        // The panel opens on the box that sets no condition, with the year controls off.
        QVERIFY(box("ChkRaitenEmpty")->isChecked());
        QVERIFY(!ctl(search, "lblYearFrom")->isEnabled());
        click(search, "ChkRaitenFalse");
        // This choice opens the month count but not the years; ChkRaitenTrue further down does the
        // reverse, opening the years and shutting ChkKan.
        QVERIFY(ctl(search, "txtMonthCount")->isEnabled());
        QVERIFY(!ctl(search, "lblYearFrom")->isEnabled());
        click(search, "ChkRaitenFalse");  // clicking the ticked one keeps it
        QVERIFY(box("ChkRaitenFalse")->isChecked());
        QVERIFY(!box("ChkRaitenEmpty")->isChecked());
        click(search, "ChkIjyou");
        // ChkIjyou and ChkKan exclude each other as well.
        QVERIFY(box("ChkIjyou")->isChecked() && !box("ChkKan")->isChecked());
        click(search, "ChkRaitenTrue");
        QVERIFY(ctl(search, "lblYearFrom")->isEnabled());
        QVERIFY(!ctl(search, "ChkKan")->isEnabled());
        QVERIFY(!box("ChkRaitenFalse")->isChecked());
    }
};

// Brings up a QApplication, which the widgets, the focus and the simulated events need.
QTEST_MAIN(ConditionControlsTest)
#include "tst_conditioncontrols.moc"
