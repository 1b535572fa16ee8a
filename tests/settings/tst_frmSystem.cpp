// The settings screen driven as the owner uses it: tabs, fields, choices, the
// save with its checks, the cascade, the mail password and the backup drive.
#include "app/frmMain.h"
#include "app/startup.h"
#include "settings/systemrecord.h"
#include "common/basTidewell.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "platform/drives.h"
#include "settings/frmSystem.h"
#include "settings/mailsecret.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Only the menu test calls this, before it starts the menu, so that the menu's button can find the
// screen by name. The other tests construct frmSystem directly and need no registration.
void registerSettingsScreens();

namespace {

// The key that the in-memory key source hands to the screen. The tests also seal and open mail
// passwords with it themselves, so both sides must use the same 32 bytes.
const QByteArray kKey(32, '\x33');

// Maps a field to the number its tab label and its page frame share. QHash::value gives 0 for a
// name that is not listed, and the tabs tested here run from 1 to 10, so a field needs its entry
// here before type() or the Enter test can use it.
const QHash<QString, int> kPageOf = {
    {"txtName", 1},       {"txtAddress1", 1},    {"txtAddress2", 1}, {"txtTel", 1},
    {"txtFax", 1},        {"txtMail", 1},        {"txtTax", 2},      {"txtPoint", 2},
    {"txtPOP3", 3},       {"txtSMTP", 3},        {"txtMailUser", 3}, {"txtMailPath", 3},
    {"txtFree1", 5},      {"txtFree2", 5},       {"txtFree3", 5},    {"txtCycle", 6},
    {"txtNebikiritu", 8}, {"cboHasuu", 8},       {"txtStaff", 9},    {"txtGizyutusya", 9},
    {"cboSimebi", 9},     {"txtRaitenKaisuu", 9}};

// Reads one column straight from the settings table, past the screen, so a check sees what was
// really stored. A column name cannot be bound as an SQL parameter, hence the pasted text; pass
// column names from the test source only. SQL NULL comes back as a null QVariant, which the tests
// tell apart from 0.
QVariant stored(const char* column) {
    return gcnDB->scalar(QString("SELECT %1 FROM TblSystem").arg(column));
}

// Types as the keyboard would; characters beyond ASCII arrive as key events with their text.
void typeInto(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        // keyClick takes a plain char, which holds ASCII but not kana or full-width digits. Those
        // go the other way, as hand-made events.
        if (c.unicode() < 0x80) {
            QTest::keyClick(w, char(c.unicode()));
            continue;
        }
        // No key code fits such a character, so the event carries Key_unknown, and the text in it
        // is what the line edit inserts. Press and release are sent directly, so the character has
        // been handled before the next one starts.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// A click on an option's round mark, as a person clicks it.
void clickOption(QRadioButton* o) {
    // Without a position mouseClick aims at the middle of the widget, which on a wide option is
    // far from the mark. Eight pixels in at half the height stays at the left end, where the mark
    // is drawn.
    QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(8, o->height() / 2));
}

}  // namespace

class FrmSystemTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;
    // Collects the message boxes the screen raises, with text, title and style, so that tests can
    // compare them. Tests check the whole list, so one box too many fails as well as a missing
    // one.
    std::unique_ptr<ScriptedMessages> msgs;
    // Counts requests to end the program. The failed store test reads it to prove that a database
    // error leaves the program running.
    std::unique_ptr<EndRecorder> end;
    // Owns the key source. The program gets only the raw pointer through setMailKeySource, so this
    // object must live until that pointer has been taken back.
    std::unique_ptr<MemoryMailKey> key;

    // Gives a guarded pointer because a closed screen deletes itself later through the event loop.
    // After a save or F4 the pointer may be null or may still point at an unloaded screen, hence
    // the checks of the form !s || s->isUnloaded().
    QPointer<frmSystem> open() {
        auto* s = new frmSystem;
        s->showModeless();
        // Focus checks need an active window. A window that does not become active gives only a
        // warning here, so a focus failure later in the same test may have its cause in this step.
        if (!QTest::qWaitForWindowActive(s)) qWarning("not active");
        return s;
    }

    // Goes through a real click on the tab label, so the screen's own page change and focus move
    // run, as they would for the owner.
    void clickTab(frmSystem* s, int n) {
        QTest::mouseClick(ctl<QLabel>(s, "lblBunrui", n), Qt::LeftButton);
    }

    // Goes to the field's page, enters the field and types over its text.
    void type(frmSystem* s, const QString& name, const QString& text) {
        // The page has to be in front first: a field on a hidden page cannot take the focus, and
        // leaving the previous field is part of what is tested.
        clickTab(s, kPageOf.value(name));
        auto* e = ctl<QLineEdit>(s, name);
        // QVERIFY returns from this helper only. The calling test goes on, though the failure is
        // already recorded.
        QVERIFY(e);
        e->setFocus(Qt::TabFocusReason);
        e->selectAll();
        // Typing an empty text would send no key and leave the old content selected. Delete
        // removes the selection, so the field is emptied by an edit the screen can notice.
        if (text.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            typeInto(e, text);
    }

private slots:
    // Qt Test runs this before each test function and again for each row of a data table, so rows
    // never see each other's database, messages or key state.
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        end = std::make_unique<EndRecorder>();
        key = std::make_unique<MemoryMailKey>(kKey);
        // Must be set before a screen opens, because the screen asks for the key while it loads
        // the mail password.
        setMailKeySource(key.get());
        // Two made-up drives, one with a label and one without. Their order matters to the tests
        // that pick by position: 0 is /media/a and 1 is /media/b, as long as the screen adds no
        // entry of its own in front.
        setDriveLister([] { return QList<Drive>{{"/media/a", "USB"}, {"/media/b", ""}}; });
    }

    // Runs after a failed test too. The key source is taken back before the key object is
    // destroyed, otherwise the program would keep a dangling pointer; the message recorder goes
    // last, so a box raised during the teardown still has somewhere to go.
    void cleanup() {
        folder.reset();
        setMailKeySource(nullptr);
        setDriveLister(nullptr);
        key.reset();
        end.reset();
        msgs.reset();
    }

    void loadShowsTheRow() {
        // The values are picked so that each conversion shows: 1500 gets a separator, a staff
        // count of 0 shows as blank, 99 is a closing day with a name of its own, and 100 is found
        // by its place in the rounding list.
        gcnDB->exec("UPDATE TblSystem SET System_ShopName = '美容室花', System_Tax = 8, "
                    "System_PointKansan = 1500, System_NebikiDefault = 5, System_Cycle = 7, "
                    "System_NebikiKeta = 100, System_NebikiSyori = 2, System_Staff = 0, "
                    "System_Gizyutusya = 3, System_Simebi = 99, System_Sairai = 0, "
                    "System_PrintTaxK = 1, System_UriageSimei = 1, System_UMeisaiSimei = 0");
        auto s = open();
        QCOMPARE(controlText(s, "txtName"), QStringLiteral("美容室花"));
        QCOMPARE(controlText(s, "txtTax"), QStringLiteral("8"));
        QCOMPARE(controlText(s, "txtPoint"), QStringLiteral("1,500"));
        QCOMPARE(controlText(s, "txtNebikiritu"), QStringLiteral("5"));
        QCOMPARE(controlText(s, "txtCycle"), QStringLiteral("7"));
        // A count of 0 shows as an empty box, not as "0". The way back is in
        // emptyBoxesStoreNullOrZero, where an empty box stores 0.
        QCOMPARE(controlText(s, "txtStaff"), QString());
        QCOMPARE(controlText(s, "txtGizyutusya"), QStringLiteral("3"));
        // The column holds the unit itself while the box works with positions: 100 is entry 2, and
        // the save test shows that entry 3 is 1000.
        QCOMPARE(ctl<QComboBox>(s, "cboHasuu")->currentIndex(), 2);
        // 99 stands for the end of the month, so the list shows the word and not the number.
        QCOMPARE(ctl<QComboBox>(s, "cboSimebi")->currentText(), QStringLiteral("月末"));
        QCOMPARE(ctl<QComboBox>(s, "cboSimebi")->count(), 6);
        // This pair counts from 0 in the table: the stored 1 is button 2. The rounding pair below
        // counts from 1, so there the stored 2 is button 2. Mixing the two up would shift the
        // choice by one.
        QVERIFY(ctl<LabelButton>(s, "lblPrintK", 2)->isChosen());
        QVERIFY(!ctl<LabelButton>(s, "lblPrintK", 1)->isChosen());
        QVERIFY(ctl<LabelButton>(s, "lblHasuu", 2)->isChosen());
        // One column holds two things, the split choice and the visit count. 0 means no split,
        // which is button 2, and it turns the count box off and grey; a count above 0 is button 1.
        QVERIFY(ctl<LabelButton>(s, "lblSairai", 2)->isChosen());
        QVERIFY(ctl<LabelButton>(s, "lblTimeK", 2)->isChosen());
        auto* raiten = ctl<QLineEdit>(s, "txtRaitenKaisuu");
        QVERIFY(!raiten->isEnabled());
        QCOMPARE(raiten->palette().color(QPalette::Base), vbColor(0xE0E0E0));
        // The options count from 0, like their stored values: 1 checks option 1, 0 checks option
        // 0. The checked one also carries its own background colour.
        QVERIFY(ctl<QRadioButton>(s, "optSyuTanSimei", 1)->isChecked());
        QVERIFY(ctl<QRadioButton>(s, "optKoumokuTanSimei", 0)->isChecked());
        QCOMPARE(ctl<QRadioButton>(s, "optSyuTanSimei", 1)->palette().color(QPalette::Window),
                 vbColor(0xFFFFC0));
        // No page and no tab until the user picks one; the time notation's tab is blank and off.
        for (int n = 1; n <= 10; ++n) {
            QVERIFY(!ctl<QFrame>(s, "picFrame", n)->isVisible());
            QVERIFY(!ctl<LabelButton>(s, "lblBunrui", n)->isChosen());
        }
        QVERIFY(!ctl<QLabel>(s, "lblBunrui", 10)->isEnabled());
        QVERIFY(controlText(s, "lblBunrui", 10).isEmpty());
        // The shop code sits in a box the owner never sees. It holds 1, the code to which the save
        // moves rows that carry another one.
        QVERIFY(!ctl<QWidget>(s, "txtTenpoID")->isVisible());
        QCOMPARE(controlText(s, "txtTenpoID"), QStringLiteral("1"));
    }

    void tabsShowOnePageAndFocusItsField() {
        auto s = open();
        clickTab(s, 3);
        QVERIFY(ctl<QFrame>(s, "picFrame", 3)->isVisible());
        QVERIFY(ctl<LabelButton>(s, "lblBunrui", 3)->isChosen());
        QCOMPARE(focused(), QStringLiteral("txtPOP3"));
        clickTab(s, 9);
        // Showing page 9 must hide page 3 and release its tab; without this a frame could stay
        // visible underneath.
        QVERIFY(!ctl<QFrame>(s, "picFrame", 3)->isVisible());
        QVERIFY(!ctl<LabelButton>(s, "lblBunrui", 3)->isChosen());
        QCOMPARE(focused(), QStringLiteral("txtStaff"));
        // The backup page moves no focus to a field; the hidden box lets go of it.
        clickTab(s, 4);
        QVERIFY(ctl<QFrame>(s, "picFrame", 4)->isVisible());
        QCOMPARE(focused(), QStringLiteral("PicFocus1"));
        // Tab 10 is disabled, so the click has no effect and the backup page stays in front.
        clickTab(s, 10);
        QVERIFY(ctl<QFrame>(s, "picFrame", 4)->isVisible());
        QVERIFY(!ctl<QFrame>(s, "picFrame", 10)->isVisible());
    }

    // Each row gives the field, the text typed into it, the key pressed, the message expected
    // (empty for none) and the field that has the focus afterwards. A refused text keeps the focus
    // where it was.
    void enterUpAndDown_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const int enter = Qt::Key_Return, up = Qt::Key_Up, down = Qt::Key_Down;
        const QString longText = "入力文字が長すぎます。",
                      badValue = "正しい値を入力してください。";
        QTest::newRow("name ok") << "txtName"
                                 << "abc" << enter << ""
                                 << "txtAddress1";
        // Length is counted in units, two for a full-width character: 21 times あ makes 42 units
        // and is refused, though it is only 21 characters.
        QTest::newRow("name 42 units")
            << "txtName" << QString(21, QChar(0x3042)) << enter << longText << "txtName";
        // The shop page is a ring. Up from its first field lands on its last, and Enter on the
        // last lands on the first, as the next rows but one show.
        QTest::newRow("name up") << "txtName"
                                 << "" << up << ""
                                 << "txtMail";
        QTest::newRow("mail enter") << "txtMail"
                                    << "a@b" << enter << ""
                                    << "txtName";
        QTest::newRow("fax down") << "txtFax"
                                  << "" << down << ""
                                  << "txtMail";
        QTest::newRow("tax empty") << "txtTax"
                                   << "" << enter << badValue << "txtTax";
        QTest::newRow("tax ok") << "txtTax"
                                << "8" << enter << ""
                                << "txtPoint";
        // Up moves on without the check that Enter makes, so the empty tax that was refused two
        // rows above passes here. With two fields on the page, up and down from either lead to the
        // other.
        QTest::newRow("tax up") << "txtTax"
                                << "" << up << ""
                                << "txtPoint";
        // The separator the screen itself puts in must be accepted when it reads the box again.
        // The text also has to come out unchanged, since 1500 is formatted back to 1,500 on
        // leaving.
        QTest::newRow("point separators") << "txtPoint"
                                          << "1,500" << enter << ""
                                          << "txtTax";
        QTest::newRow("point too big") << "txtPoint"
                                       << "1000000" << enter << badValue << "txtPoint";
        QTest::newRow("point empty") << "txtPoint"
                                     << "" << enter << badValue << "txtPoint";
        QTest::newRow("password enter") << "txtMailPath"
                                        << "pw" << enter << ""
                                        << "txtPOP3";
        QTest::newRow("pop3 up") << "txtPOP3"
                                 << "" << up << ""
                                 << "txtMailPath";
        // On this page only Enter wraps round. Up on the first field and Down on the last stay
        // put, unlike on the shop page.
        QTest::newRow("free3 enter") << "txtFree3"
                                     << "" << enter << ""
                                     << "txtFree1";
        QTest::newRow("free1 up") << "txtFree1"
                                  << "" << up << ""
                                  << "txtFree1";
        QTest::newRow("free3 down") << "txtFree3"
                                    << "" << down << ""
                                    << "txtFree3";
        // The only field on its page, so Enter comes back to it. Enter does not check it either:
        // "ab" raises no box here, and the demand for a value comes with the save.
        QTest::newRow("cycle enter") << "txtCycle"
                                     << "ab" << enter << ""
                                     << "txtCycle";
        // An empty discount is allowed on Enter, in contrast to the empty tax and point boxes
        // above.
        QTest::newRow("discount empty") << "txtNebikiritu"
                                        << "" << enter << ""
                                        << "cboHasuu";
        // The text that is typed is "1a", so this row is about input that is not a number,
        // whatever the row is called.
        QTest::newRow("discount 100") << "txtNebikiritu"
                                      << "1a" << enter << badValue << "txtNebikiritu";
        QTest::newRow("staff empty") << "txtStaff"
                                     << "" << enter << ""
                                     << "txtGizyutusya";
        QTest::newRow("stylists") << "txtGizyutusya"
                                  << "3" << enter << ""
                                  << "cboSimebi";
        // With no split chosen the visit count box is off, so Enter skips it and goes back to the
        // top of the page. splitChoiceKeepsTheVisitCount has the other case.
        QTest::newRow("closing day, split unused") << "cboSimebi"
                                                   << "" << enter << ""
                                                   << "txtStaff";
        QTest::newRow("rounding unit") << "cboHasuu"
                                       << "" << enter << ""
                                       << "txtNebikiritu";
    }
    void enterUpAndDown() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, key);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto s = open();
        clickTab(s, kPageOf.value(field));
        QWidget* w = ctl<QWidget>(s, field);
        w->setFocus(Qt::TabFocusReason);
        // Only line edits are cleared; the two combo box rows keep their selection and type
        // nothing.
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
        if (!text.isEmpty()) typeInto(w, text);
        QTest::keyClick(w, Qt::Key(key));
        // Comparing the complete list also proves that a valid entry raises no box at all.
        QCOMPARE(msgs->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) {
            // The title depends on the kind of error: one for a wrong value, another for a text
            // that is too long.
            QCOMPARE(msgs->shown[0].title, message == "正しい値を入力してください。"
                                               ? QStringLiteral("入力値エラー")
                                               : QStringLiteral("文字数エラー"));
            QCOMPARE(msgs->shown[0].style, int(vbOKOnly | vbCritical));
        }
        QCOMPARE(focused(), focus);
        // A check or a move must not alter what was typed, also when the text was refused, so that
        // the owner can correct it.
        if (auto* e = qobject_cast<QLineEdit*>(w)) QCOMPARE(e->text(), text);
    }

    void splitChoiceKeepsTheVisitCount() {
        gcnDB->exec("UPDATE TblSystem SET System_Sairai = 3");
        auto s = open();
        auto* raiten = ctl<QLineEdit>(s, "txtRaitenKaisuu");
        // The stored 3 means two things at once: the split is on, so button 1 is chosen, and the
        // count is 3.
        QVERIFY(ctl<LabelButton>(s, "lblSairai", 1)->isChosen());
        QVERIFY(raiten->isEnabled());
        QCOMPARE(raiten->text(), QStringLiteral("3"));
        clickTab(s, 9);
        ctl<QWidget>(s, "cboSimebi")->setFocus();
        // Now that the count box is enabled it belongs to the Enter order: closing day, visit
        // count, then back to the staff count.
        QTest::keyClick(ctl<QWidget>(s, "cboSimebi"), Qt::Key_Return);
        QCOMPARE(focused(), QStringLiteral("txtRaitenKaisuu"));
        QTest::keyClick(raiten, Qt::Key_Return);
        QCOMPARE(focused(), QStringLiteral("txtStaff"));

        // Switching the split off only disables and greys the box. Its text stays, which is why 3
        // is there again when the split is switched back on.
        QTest::mouseClick(ctl<QLabel>(s, "lblSairai", 2), Qt::LeftButton);
        QVERIFY(!raiten->isEnabled());
        QCOMPARE(raiten->palette().color(QPalette::Base), vbColor(0xE0E0E0));
        QCOMPARE(focused(), QStringLiteral("txtStaff"));  // a choice moves no focus
        QTest::mouseClick(ctl<QLabel>(s, "lblSairai", 1), Qt::LeftButton);
        QVERIFY(raiten->isEnabled());
        QCOMPARE(raiten->palette().color(QPalette::Base), vbColor(0xFFFFFF));
        QCOMPARE(raiten->text(), QStringLiteral("3"));
    }

    // Covers the tidying that happens when the focus leaves by mouse, without Enter and thus
    // without a message.
    void pointIsReformattedOnLeaving_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("thousands") << "1500"
                                   << "1,500";
        // Halves go to the even neighbour: 2.5 becomes 2 while 3.5 becomes 4. Ordinary rounding up
        // would give 3 for the first.
        QTest::newRow("half down to even") << "2.5"
                                           << "2";
        QTest::newRow("half up to even") << "3.5"
                                         << "4";
        // What cannot be taken as a valid number is left exactly as typed, without even a
        // separator, so that the owner sees the wrong entry.
        QTest::newRow("no number") << "abc"
                                   << "abc";
        QTest::newRow("too big") << "1000000"
                                 << "1000000";
    }
    void pointIsReformattedOnLeaving() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        auto s = open();
        type(s, "txtPoint", typed);
        // The target is on the same page, so the focus can really move, and the mouse reason tells
        // the screen that no key was used.
        ctl<QWidget>(s, "txtTax")->setFocus(Qt::MouseFocusReason);
        QCOMPARE(controlText(s, "txtPoint"), shown);
        QVERIFY(msgs->shown.isEmpty());
    }

    void leavingAShopFieldPutsTheCaretFirst() {
        auto s = open();
        type(s, "txtMailUser", "account");
        auto* e = ctl<QLineEdit>(s, "txtMailUser");
        // The caret stands after the 7 typed letters. Leaving the field must bring it to 0, so a
        // long entry shows its beginning again.
        QCOMPARE(e->cursorPosition(), 7);
        ctl<QWidget>(s, "txtPOP3")->setFocus(Qt::MouseFocusReason);
        QCOMPARE(e->cursorPosition(), 0);
        QVERIFY(!e->hasSelectedText());
    }

    void optionClickPaintsAndLetsGoOfTheFocus() {
        auto s = open();
        clickTab(s, 7);
        auto* free = ctl<QRadioButton>(s, "optKoumokuTanSimei", 0);
        auto* named = ctl<QRadioButton>(s, "optKoumokuTanSimei", 1);
        // Both options of the pair are checked afterwards, because choosing one has to repaint the
        // other as well.
        clickOption(named);
        QVERIFY(named->isChecked());
        QCOMPARE(named->palette().color(QPalette::Window), vbColor(0xFFFFC0));
        QCOMPARE(free->palette().color(QPalette::Window), vbColor(0xFFFFFF));
        // The option does not keep the focus; it goes to the same hidden box that takes it on the
        // backup page.
        QCOMPARE(focused(), QStringLiteral("PicFocus1"));
    }

    // The screen's side of the checks: the box, then the page and the focus; nothing stored.
    void failedCheckShowsItsPage_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("page");
        QTest::newRow("tax") << "txtTax"
                             << "100"
                             << "消費税率が正しくありません。\r\n0～99以内で入力してください。"
                             << 2;
        QTest::newRow("cycle") << "txtCycle"
                               << ""
                               << "サイクル幅は必ず入力してください。" << 6;
        // The text column is unused in this row. The test stores a rounding unit of 5, which is
        // not in the list, so the combo box opens with nothing selected and the save refuses that.
        QTest::newRow("no rounding unit") << "cboHasuu"
                                          << ""
                                          << "端数処理の正しい値を選択してください。" << 8;
        QTest::newRow("visit count")
            << "txtRaitenKaisuu"
            << ""
            << "過去の来店回数が正しくありません。\r\n1～99以内で入力してください。" << 9;
    }
    void failedCheckShowsItsPage() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(int, page);
        // Both special cases need their row written before the screen opens: the unknown unit to
        // get an empty selection, and a visit count of 4 so that the count box is enabled and can
        // be emptied.
        if (field == "cboHasuu") gcnDB->exec("UPDATE TblSystem SET System_NebikiKeta = 5");
        if (field == "txtRaitenKaisuu") gcnDB->exec("UPDATE TblSystem SET System_Sairai = 4");
        auto s = open();
        if (field != "cboHasuu") type(s, field, text);
        // Typed last for two reasons: it brings page 1 to the front, so the jump to the failing
        // page can be seen, and it changes a valid field that must not be stored either.
        type(s, "txtName", "変更");
        QTest::keyClick(s, Qt::Key_Escape);
        QCOMPARE(msgs->texts(), QStringList{message});
        QCOMPARE(msgs->shown[0].style, int(vbOKOnly | vbCritical));
        QVERIFY(ctl<QFrame>(s, "picFrame", page)->isVisible());
        QVERIFY(!ctl<QFrame>(s, "picFrame", 1)->isVisible());
        QCOMPARE(focused(), field);
        QVERIFY(s && !s->isUnloaded());
        // The name was never set in the fresh row, so NULL shows that the save stopped before it
        // wrote anything.
        QVERIFY(stored("System_ShopName").isNull());
    }

    // The number boxes stand aside from the input method as it asks them; full-width
    // digits that still come (typed in its full-width mode, or committed) are a number.
    void fullWidthDigitsAreNumbers_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("committed");
        // Pairs each number box with its column, since the names do not match. With the two ways
        // of input, the 7 boxes make 14 rows.
        const QList<QPair<const char*, const char*>> boxes = {
            {"txtTax", "System_Tax"},
            {"txtPoint", "System_PointKansan"},
            {"txtCycle", "System_Cycle"},
            {"txtNebikiritu", "System_NebikiDefault"},
            {"txtStaff", "System_Staff"},
            {"txtGizyutusya", "System_Gizyutusya"},
            {"txtRaitenKaisuu", "System_Sairai"}};
        for (const auto& [field, column] : boxes)
            for (bool committed : {false, true})
                QTest::addRow("%s %s", field, committed ? "committed" : "typed")
                    << field << column << committed;
    }
    void fullWidthDigitsAreNumbers() {
        QFETCH(QString, field);
        QFETCH(QString, column);
        QFETCH(bool, committed);
        // Turns the split on, otherwise the visit count box would be disabled and could not take
        // input in its own rows.
        gcnDB->exec("UPDATE TblSystem SET System_Sairai = 4");
        auto s = open();
        // For the committed rows this only empties the box; the digits come further down, after
        // the query.
        type(s, field, committed ? "" : "１０");
        auto* e = ctl<QLineEdit>(s, field);
        // Asks the box as an input method would before it composes. The hidden text hint in the
        // answer is what keeps the input method out.
        QInputMethodQueryEvent query(Qt::ImHints);
        QApplication::sendEvent(e, &query);
        QVERIFY(Qt::InputMethodHints(query.value(Qt::ImHints).toInt()) & Qt::ImhHiddenText);
        // The leading colons are needed: inside the class the plain name finds the member that
        // goes to a page, not the free helper that puts the text in.
        if (committed) ::type(e, "１０");
        // The box itself must already hold ASCII digits, before Enter checks them and the save
        // converts them.
        QCOMPARE(e->text(), QString("10"));
        QTest::keyClick(e, Qt::Key_Return);
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->texts().join('\n')));
        // Read as double so that one comparison serves the whole-number columns and the tax column
        // alike.
        QCOMPARE(stored(qPrintable(column)).toDouble(), 10.0);
    }

    // Fills the pages field by field, saves once and compares the whole row, so a value written to
    // a neighbour's column shows up.
    void savesAFullPageSet() {
        // Seeds what the test does not type. True is written as -1 and must come back as true, and
        // some of these columns belong to other screens and must survive the save.
        gcnDB->exec(
            "UPDATE TblSystem SET System_TimeK = -1, System_PointPrint = -1, System_Tenpo = 1, "
            "System_UriageID = 77, System_PicDir = '/pics/', System_GTaxK = -1");
        auto s = open();
        // Two entries do not come back as typed: the discount .5 is rounded to the even 0, and the
        // empty second free name becomes NULL.
        const QList<QPair<QString, QString>> typed = {{"txtName", "美容室 花"},
                                                      {"txtAddress1", "東京都"},
                                                      {"txtAddress2", "１－２"},
                                                      {"txtTel", "03-1234-5678"},
                                                      {"txtFax", "03-1234-5679"},
                                                      {"txtMail", "shop@example.jp"},
                                                      {"txtTax", "8"},
                                                      {"txtPoint", "200"},
                                                      {"txtPOP3", "pop.example.jp"},
                                                      {"txtSMTP", "smtp.example.jp"},
                                                      {"txtMailUser", "shop"},
                                                      {"txtMailPath", "pa55"},
                                                      {"txtFree1", "趣味"},
                                                      {"txtFree2", ""},
                                                      {"txtFree3", "ペット"},
                                                      {"txtCycle", "10"},
                                                      {"txtNebikiritu", ".5"},
                                                      {"txtStaff", "4"},
                                                      {"txtGizyutusya", "3"}};
        for (const auto& [field, text] : typed) type(s, field, text);
        clickTab(s, 2);
        QTest::mouseClick(ctl<QLabel>(s, "lblPrintK", 2), Qt::LeftButton);
        clickTab(s, 8);
        // From here on choices are set by position but stored by value: entry 3 is the unit 1000,
        // closing day entry 2 is the 15th, drive entry 1 is /media/b.
        ctl<QComboBox>(s, "cboHasuu")->setCurrentIndex(3);
        QTest::mouseClick(ctl<QLabel>(s, "lblHasuu", 1), Qt::LeftButton);
        clickTab(s, 9);
        ctl<QComboBox>(s, "cboSimebi")->setCurrentIndex(2);
        QTest::mouseClick(ctl<QLabel>(s, "lblSairai", 1), Qt::LeftButton);
        // Has to follow the click on button 1, which enables the box.
        type(s, "txtRaitenKaisuu", "2");
        clickTab(s, 7);
        clickOption(ctl<QRadioButton>(s, "optSyuTanSimei", 1));
        clickTab(s, 4);
        ctl<QComboBox>(s, "BkDrive")->setCurrentIndex(1);

        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(msgs->shown.isEmpty());
        QVERIFY(!s || s->isUnloaded());

        const QList<QPair<const char*, QVariant>> expected = {
            {"System_ShopName", "美容室 花"},
            {"System_ShopAddress1", "東京都"},
            {"System_ShopAddress2", "１－２"},
            {"System_ShopTEL", "03-1234-5678"},
            {"System_ShopFAX", "03-1234-5679"},
            {"System_ShopMail", "shop@example.jp"},
            {"System_Tax", 8.0},
            {"System_PointKansan", 200},
            {"System_POP3", "pop.example.jp"},
            {"System_SMTP", "smtp.example.jp"},
            {"System_MailUser", "shop"},
            {"System_Tenpo", 1},
            {"System_NebikiDefault", 0},
            {"System_FreeName1", "趣味"},
            {"System_FreeName2", QVariant()},
            {"System_FreeName3", "ペット"},
            {"System_Cycle", 10},
            {"System_NebikiKeta", 1000},
            {"System_Staff", 4},
            {"System_Gizyutusya", 3},
            {"System_Simebi", 15},
            {"System_Sairai", 2},
            {"System_TimeK", true},
            {"System_PointPrint", true},
            {"System_PrintTaxK", 1},
            {"System_NebikiSyori", 1},
            {"System_BackUp", "/media/b"},
            {"System_UriageSimei", 1},
            {"System_UMeisaiSimei", 0},
            // Columns other screens own stay as they were.
            {"System_UriageID", 77},
            {"System_PicDir", "/pics/"},
            {"System_GTaxK", true}};
        for (const auto& [column, value] : expected) {
            const QVariant got = stored(column);
            // Checked before the values, because a NULL must not pass for an empty text or a 0,
            // nor the other way round.
            QVERIFY2(got.isNull() == value.isNull(), column);
            if (!value.isNull())
                QVERIFY2(got == value, qPrintable(QString("%1: %2").arg(column, got.toString())));
        }
        // Not in the table above, because the column holds sealed text: it is opened with the test
        // key and the password inside is compared.
        QCOMPARE(unprotectMailPassword(stored("System_MailPath").toString(), kKey),
                 std::optional<QString>("pa55"));
        // The settings values follow at once.
        QCOMPARE(gsFreeName[0], QStringLiteral("趣味"));
        // The NULL that was stored for the second free name reaches the global as an empty string.
        QCOMPARE(gsFreeName[1], QString());
        QCOMPARE(giPrintTaxK, quint8(1));
        QCOMPARE(gbTimeAmPm, true);
        QCOMPARE(giTenpoCD, qint16(1));
    }

    void emptyBoxesStoreNullOrZero() {
        // Starts from values that differ from the expected result, so a save that skips a column
        // cannot pass unnoticed.
        gcnDB->exec(
            "UPDATE TblSystem SET System_ShopName = 'x', System_POP3 = 'p', System_Staff = 5, "
            "System_Simebi = 7, System_FreeName1 = 'f', System_Tax = 5, System_Sairai = 9");
        auto s = open();
        QCOMPARE(ctl<QComboBox>(s, "cboSimebi")->currentIndex(), -1);  // 7 is no closing day
        // The tax and point boxes refuse to be left empty with Enter, yet the save takes them as
        // 0. The cycle is missing here because the save insists on it.
        for (const char* f :
             {"txtName", "txtPOP3", "txtStaff", "txtFree1", "txtTax", "txtPoint", "txtNebikiritu"})
            type(s, f, "");
        clickTab(s, 9);
        // Switches the split off, so 0 is stored although the box still holds the loaded 9.
        QTest::mouseClick(ctl<QLabel>(s, "lblSairai", 2), Qt::LeftButton);
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(msgs->shown.isEmpty());
        for (const char* c : {"System_ShopName", "System_POP3", "System_FreeName1"})
            QVERIFY2(stored(c).isNull(), c);
        // toInt() gives 0 for NULL as well, so the second condition is what proves that a real 0
        // was stored.
        for (const char* c : {"System_Staff", "System_Tax", "System_PointKansan",
                              "System_NebikiDefault", "System_Sairai"})
            QVERIFY2(stored(c).toInt() == 0 && !stored(c).isNull(), c);
        // With nothing selected the save leaves the column alone, so a closing day the list does
        // not know is kept and not wiped.
        QCOMPARE(stored("System_Simebi").toInt(), 7);
        QCOMPARE(gsFreeName[0], QString());
    }

    void f4AndTheCloseBoxStoreNothing() {
        gcnDB->exec("UPDATE TblSystem SET System_FreeName1 = '元'");
        // The globals were loaded before the UPDATE. Without this they would not hold 元, and the
        // comparison at the end would say nothing about the screen.
        loadSettingsValues(*gcnDB);
        auto s = open();
        type(s, "txtFree1", "新");
        clickTab(s, 2);
        QTest::mouseClick(ctl<QLabel>(s, "lblPrintK", 2), Qt::LeftButton);
        // The window's close box is ignored while the screen is open; only F4 gets out without
        // saving.
        pressCloseBox(s);
        QVERIFY(s && !s->isUnloaded());
        QTest::keyClick(s, Qt::Key_F4);
        QVERIFY(!s || s->isUnloaded());
        QCOMPARE(stored("System_FreeName1").toString(), QStringLiteral("元"));
        QCOMPARE(stored("System_PrintTaxK").toInt(), 0);
        // The globals have to stay as they were too, since only a save that went through may
        // change them.
        QCOMPARE(gsFreeName[0], QStringLiteral("元"));
        QCOMPARE(giPrintTaxK, quint8(0));
    }

    void shopCodeCascadeRunsWithTheSave() {
        // Gives the shop code 2 to the settings row and to a row in each of two other tables. The
        // save writes code 1, and these rows must follow, or they would no longer belong to the
        // shop.
        gcnDB->execScript(
            "UPDATE TblSystem SET System_Tenpo = 2;"
            "INSERT INTO TblTantou (Tantou_TenpoCD, Tantou_ID, Tantou_Sei) VALUES (2, 1, 'a');"
            "INSERT INTO TblUriageMeisai (UMeisai_TenpoCD, UMeisai_ID, UMeisai_Renban) VALUES (2, "
            "1, 1);");
        loadSettingsValues(*gcnDB);
        QCOMPARE(giTenpoCD, qint16(2));
        auto s = open();
        // Nothing was typed: the move to the new code is part of any save, not of an edit.
        QTest::keyClick(s, Qt::Key_Escape);
        QCOMPARE(stored("System_Tenpo").toInt(), 1);
        QCOMPARE(gcnDB->scalar("SELECT Tantou_TenpoCD FROM TblTantou").toInt(), 1);
        QCOMPARE(gcnDB->scalar("SELECT UMeisai_TenpoCD FROM TblUriageMeisai").toInt(), 1);
        QCOMPARE(giTenpoCD, qint16(1));
    }

    void failedStoreUndoesTheCascadeAndKeepsTheScreen() {
        // The trigger makes SQLite abort an update that names the shop name column. The error text
        // "disk" is chosen to be found again in the message.
        gcnDB->execScript(
            "UPDATE TblSystem SET System_Tenpo = 2;"
            "INSERT INTO TblTantou (Tantou_TenpoCD, Tantou_ID, Tantou_Sei) VALUES (2, 1, 'a');"
            "CREATE TRIGGER fail BEFORE UPDATE OF System_ShopName ON TblSystem "
            "BEGIN SELECT RAISE(ABORT, 'disk'); END;");
        loadSettingsValues(*gcnDB);
        auto s = open();
        type(s, "txtName", "美容室 花");
        QTest::keyClick(s, Qt::Key_Escape);
        // The box shows the screen's own sentence with the database's text in brackets behind it,
        // so the cause can be read off.
        QCOMPARE(msgs->texts(),
                 QStringList{"データの更新に失敗しました。\r\n登録できない値か、すでにあるデー"
                             "タと重なっています。（disk）"});
        QCOMPARE(msgs->shown[0].style, int(vbOKOnly | vbCritical));
        QCOMPARE(end->count, 0);
        QVERIFY(s && !s->isUnloaded());
        // The screen stays open with the typed text still in it, so the owner can try again
        // without entering it anew.
        QCOMPARE(ctl<QLineEdit>(s, "txtName")->text(), QStringLiteral("美容室 花"));
        // The staff row is back at 2 together with the settings row, which shows that both updates
        // share one transaction. The global shop code must not run ahead of them.
        QCOMPARE(gcnDB->scalar("SELECT Tantou_TenpoCD FROM TblTantou").toInt(), 2);
        QCOMPARE(stored("System_Tenpo").toInt(), 2);
        QCOMPARE(giTenpoCD, qint16(2));
    }

    void everyStatementOfTheSaveCanFail() {
        gcnDB->execScript(
            "UPDATE TblSystem SET System_Tenpo = 2;"
            "INSERT INTO TblTantou (Tantou_TenpoCD, Tantou_ID, Tantou_Sei) VALUES (2, 1, 'a');");
        loadSettingsValues(*gcnDB);
        auto s = open();
        type(s, "txtName", "美容室 花");
        // The helper gets the save as a callback and may run it repeatedly. The result must be
        // above 10, so a sweep that ends after a few steps cannot count as a pass.
        QVERIFY(sweepScreenSave(
                    s, [&] { QTest::keyClick(s, Qt::Key_Escape); }, *msgs) > 10);
        // After the sweep the save has gone through in full: the screen is closed, the name is
        // stored, and the staff row and the global have the new code.
        QVERIFY(!s || s->isUnloaded());
        QCOMPARE(stored("System_ShopName").toString(), QStringLiteral("美容室 花"));
        QCOMPARE(gcnDB->scalar("SELECT Tantou_TenpoCD FROM TblTantou").toInt(), 1);
        QCOMPARE(giTenpoCD, qint16(1));
    }

    void typedPasswordIsStoredSealed() {
        auto s = open();
        type(s, "txtMailPath", "himitsu");
        // The box masks the text with one star for each of the 7 letters; text() would give the
        // password itself.
        QCOMPARE(ctl<QLineEdit>(s, "txtMailPath")->displayText(), QStringLiteral("*******"));
        QTest::keyClick(s, Qt::Key_Escape);
        const QString v = stored("System_MailPath").toString();
        // The prefix marks a sealed value. It is how such a value differs from an old one kept as
        // plain text.
        QVERIFY(v.startsWith("LSP1:"));
        QVERIFY(!v.contains("himitsu"));
        QCOMPARE(unprotectMailPassword(v, kKey), std::optional<QString>("himitsu"));
    }

    void passwordForms_data() {
        QTest::addColumn<QString>(
            "before");  // "sealed:x" = x sealed with the key, "foreign:x" = with another
        QTest::addColumn<QString>("typed");  // "-" = not touched
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("after");  // "same", "sealed:x" or "null"
        // Saving without touching the box is enough to turn an old plain password into a sealed
        // one.
        QTest::newRow("legacy plain is read and sealed") << "oldpass"
                                                         << "-"
                                                         << "oldpass"
                                                         << "sealed:oldpass";
        // An untouched password keeps the stored text as it is, character for character; it is not
        // sealed a second time.
        QTest::newRow("sealed is read and kept") << "sealed:pw"
                                                 << "-"
                                                 << "pw"
                                                 << "same";
        QTest::newRow("sealed and changed") << "sealed:pw"
                                            << "neu"
                                            << "pw"
                                            << "sealed:neu";
        // Sealed with another key, the value cannot be opened and the box is empty. Since nobody
        // edited the box, the save must not take that for a deletion; compare the last row, where
        // emptying by hand stores NULL.
        QTest::newRow("foreign shows empty and stays") << "foreign:pw"
                                                       << "-"
                                                       << ""
                                                       << "same";
        QTest::newRow("foreign replaced by typing") << "foreign:pw"
                                                    << "neu"
                                                    << ""
                                                    << "sealed:neu";
        QTest::newRow("emptied") << "sealed:pw"
                                 << ""
                                 << "pw"
                                 << "null";
    }
    void passwordForms() {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, after);
        QString value = before;
        // Cuts off the marker, 7 characters for "sealed:" and 8 for "foreign:", and seals the
        // rest, so "sealed:pw" stores a sealed "pw".
        if (before.startsWith("sealed:")) value = protectMailPassword(before.mid(7), kKey);
        if (before.startsWith("foreign:"))
            value = protectMailPassword(before.mid(8), QByteArray(32, '\x44'));
        gcnDB->exec("UPDATE TblSystem SET System_MailPath = ?", {value});
        auto s = open();
        auto* box = ctl<QLineEdit>(s, "txtMailPath");
        QVERIFY(box->isEnabled());
        QCOMPARE(box->text(), shown);
        // "-" skips the typing altogether, while an empty text really empties the box. The save
        // treats these two cases differently.
        if (typed != "-") type(s, "txtMailPath", typed);
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(msgs->shown.isEmpty());
        const QVariant now = stored("System_MailPath");
        if (after == "same")
            QCOMPARE(now.toString(), value);
        else if (after == "null")
            QVERIFY(now.isNull());
        else {
            // The stored text must have changed and must open with the test key to the expected
            // password.
            QVERIFY(now.toString() != value);
            QCOMPARE(unprotectMailPassword(now.toString(), kKey),
                     std::optional<QString>(after.mid(7)));
        }
    }

    void passwordWaitsForTheKey() {
        // Holds the key's answer back until release(), as with a key store that answers late. It
        // must be set before the screen opens and asks.
        key->setDeferred(true);
        gcnDB->exec("UPDATE TblSystem SET System_MailPath = ?", {protectMailPassword("pw", kKey)});
        auto s = open();
        auto* box = ctl<QLineEdit>(s, "txtMailPath");
        QVERIFY(s->mailKeyPending());
        // Until the key is there the sealed value cannot be read, so the box is empty and locked:
        // nothing can be typed that the late answer would overwrite.
        QVERIFY(!box->isEnabled());
        QCOMPARE(box->text(), QString());
        key->release();
        // Checked right after release(), with no event loop in between, so the screen must fill
        // the box within the answer itself.
        QVERIFY(box->isEnabled());
        QCOMPARE(box->text(), QStringLiteral("pw"));
    }

    void withoutTheKeyTheStoredValueStays_data() {
        QTest::addColumn<bool>("available");
        // The one flag drives two settings: true is a key that exists but has not answered yet,
        // false is a source that answers at once that there is none.
        QTest::newRow("still waiting") << true;
        QTest::newRow("no key to be had") << false;
    }
    void withoutTheKeyTheStoredValueStays() {
        QFETCH(bool, available);
        key->setDeferred(available);
        key->setAvailable(available);
        gcnDB->exec("UPDATE TblSystem SET System_MailPath = 'legacy'");
        auto s = open();
        auto* box = ctl<QLineEdit>(s, "txtMailPath");
        QVERIFY(!box->isEnabled());
        // An old plain password can be shown without a key, but the box stays locked, because a
        // new one could not be sealed.
        QCOMPARE(box->text(), QStringLiteral("legacy"));
        type(s, "txtName", "店");
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(stored("System_ShopName").toString(), QStringLiteral("店"));
        // Without a key the save leaves this column alone and still stores the others. The
        // password is neither sealed nor lost.
        QCOMPARE(stored("System_MailPath").toString(), QStringLiteral("legacy"));
        // The closed screen waits for a deferred delete that only an event loop would carry out.
        // Sending those events by hand destroys it now, so that the key can answer afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!s);
        key->release();  // the screen is gone: the answer is dropped
    }

    // Covers a stored drive that is plugged in, one that is not, and none at all. The pick column
    // is a position in the list as the screen has built it.
    void backupDrive_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("pick");  // -1: left as the screen showed it
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("after");
        QTest::newRow("present") << "/media/b" << -1 << "/media/b"
                                 << "/media/b";
        QTest::newRow("present, another picked") << "/media/b" << 0 << "/media/b"
                                                 << "/media/a";
        QTest::newRow("absent stays") << "/media/usb" << -1 << "/media/usb（未接続）"
                                      << "/media/usb";
        // An absent drive gets an entry of its own at the front, marked as not connected. That
        // moves the others down by one, so position 2 is /media/b here and not position 1.
        QTest::newRow("absent, another picked") << "/media/usb" << 2 << "/media/usb（未接続）"
                                                << "/media/b";
        // A drive letter from another system is treated like any absent drive: shown, marked and
        // stored again without the mark.
        QTest::newRow("old drive letter stays") << "D:" << -1 << "D:（未接続）"
                                                << "D:";
        // Another account's stick, first in the list, is never taken for the shop's.
        QTest::newRow("none yet: none shown") << "" << -1 << ""
                                              << "";
        QTest::newRow("none yet, one picked") << "" << 1 << ""
                                              << "/media/b";
    }
    void backupDrive() {
        QFETCH(QString, before);
        QFETCH(int, pick);
        QFETCH(QString, shown);
        QFETCH(QString, after);
        gcnDB->exec("UPDATE TblSystem SET System_BackUp = ?", {before});
        auto s = open();
        auto* list = ctl<QComboBox>(s, "BkDrive");
        // For an empty column the text is empty too: the list has entries, but none is selected.
        QCOMPARE(list->currentText(), shown);
        if (pick >= 0) list->setCurrentIndex(pick);
        QTest::keyClick(s, Qt::Key_Escape);
        // A NULL reads as an empty string here, so the row without a drive accepts NULL as well as
        // an empty text.
        QCOMPARE(stored("System_BackUp").toString(), after);
    }

    void theSystemVolumeIsNoBackupDrive() {
        (void)setDriveLister([] { return QList<Drive>{{"/", ""}, {"/media/a", "USB"}}; });
        auto s = open();
        auto* list = ctl<QComboBox>(s, "BkDrive");
        // The root volume was listed first, yet only the stick is offered: a copy on the system's
        // own volume would be lost together with it.
        QCOMPARE(list->count(), 1);
        // The label follows the path in brackets for display; the save test shows that the path is
        // what gets stored.
        QCOMPARE(list->itemText(0), QStringLiteral("/media/a [USB]"));
    }

    void menuOpensItAndGetsItBack() {
        // Dropped before the new one is made, since make_unique alone would build the second
        // folder while the first still exists.
        folder.reset();
        folder = std::make_unique<TestFolder>(false);
        // This folder was made with false, so the test lays out the files that the start of the
        // program looks for: the database and the ini file.
        makeDatabase(folder->file("Lumisalo.mdb"));
        QFile ini(folder->file("Lumisalo.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[AppTitle]\r\nName=Salon\r\n");
        // Closing writes the buffered text to disk, which must happen before startUp reads the
        // file.
        ini.close();
        registerSettingsScreens();
        auto* menu = new frmMain;
        QVERIFY(startUp(*menu));
        menu->showModeless();
        // Menu button 4 changes what the command buttons mean, so the caption of button 12 is
        // checked before it is clicked.
        QTest::mouseClick(ctl<QPushButton>(menu, "MnuClick", 4), Qt::LeftButton);
        QCOMPARE(controlText(menu, "cmdClick", 12), QStringLiteral("システムマスタ"));
        QTest::mouseClick(ctl<QPushButton>(menu, "cmdClick", 12), Qt::LeftButton);
        QPointer<Screen> s = findScreen("frmSystem");
        QVERIFY(s);
        QCOMPARE(s->windowTitle(), QStringLiteral("システムマスタ"));
        // The menu hides while the screen is open and comes back when F4 closes it. It is the same
        // window, not a new one.
        QVERIFY(!menu->isVisible());
        QTest::keyClick(s, Qt::Key_F4);
        QVERIFY(!s || s->isUnloaded());
        QVERIFY(menu->isVisible());
        // The menu was made with plain new and is still open at this point, so the test deletes it
        // itself.
        delete menu;
    }
};

// Supplies main() with the QApplication that widgets need. The moc file has to be included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(FrmSystemTest)
#include "tst_frmSystem.moc"
