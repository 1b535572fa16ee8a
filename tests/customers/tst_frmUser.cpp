// The customer screen driven as the front desk uses it: opened by each of its
// openers, a customer typed in with Enter alone, found again by number, changed
// and saved, and a save the database refuses leaving nothing behind.
#include "common/basTidewell.h"
#include "common/placement.h"
#include "common/screenfit.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/widgets.h"
#include "customers/contracts.h"
#include "customers/frmUser.h"
#include "customers/numbers.h"
#include "settings/contracts.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "support/builders.h"
#include "support/testsupport.h"
#include "customers/userscreen.h"
#include "customers/zipfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextCharFormat>

// Works the customer screen through real key presses, clicks and input method events, then
// compares both the boxes and the stored row. Most tests follow one path: make a TestFolder, add
// customers, open the screen through openFrom with the opener's name, unlock it with F6 when it
// came from the menu, type, and save with F1. Answers to message boxes are queued before the key
// that raises them, because the key press comes back after the message. Where a dialog opens, its
// handler has to be installed beforehand as well.
class FrmUserTest : public QObject {
    Q_OBJECT
    std::optional<ScreenDay> m_day;

private slots:
    // QtTest calls init and cleanup around every test and every data row, so each run gets a
    // ScreenDay of its own. The dates and ages expected below count from 2 May 2006.
    void init() { m_day.emplace(); }
    void cleanup() { m_day.reset(); }

    void theMenuOpensItLocked() {
        TestFolder folder;
        registerCustomerScreens();
        QVERIFY(hasScreen("frmUser"));
        Opened o = openFrom("frmMain");
        verifyContract(o.screen, frmUserContract::controls);
        QCOMPARE(o.screen->windowTitle(), QStringLiteral("お客様登録"));
        QCOMPARE(o.screen->mode(), 0);
        QCOMPARE(ctl<QCheckBox>(o.screen, controlName("chkMail", 1))->text(), "メール１");
        QCOMPARE(ctl<QCheckBox>(o.screen, controlName("chkMail", 2))->text(), "メール２");
        // Opened from the menu no customer is loaded, mode 0: the commands that find or begin one
        // are active, while those that need a customer, and the name box, are not.
        for (const char* b : {"cmdF5", "cmdNew", "cmdSurch_1", "cmdSurch_2", "cmdF9", "cmdESC"})
            QVERIFY2(active(o.screen, b), b);
        for (const char* b : {"cmdF1", "cmdF2", "cmdF3", "cmdF4"})
            QVERIFY2(!active(o.screen, b), b);
        QVERIFY(!box(o.screen, "txtName")->isEnabled());
        pressCloseBox(o.screen);
        QVERIFY(o.screen && !o.screen->isUnloaded());
    }

    void theWarmUpTouchesNoDataAndLeavesNoWindow() {
        TestFolder folder;
        verifyWarmUpLeavesNothing(&frmUser::warmUp);
    }

    // The screen made ahead reads as it opens what a new one reads: the free fields' titles
    // and lists, the shop and the postal directory, each changed after it was made. It shows
    // what a new one shows, its window shows it drawn whole (nothing of the picture written
    // ahead stays behind), and the opening after takes a new one.
    void thePreparedScreenShowsWhatANewOneShows() {
        TestFolder folder;
        ScriptedMessages msgs;
        addCustomer({.id = 3});
        // Called before the titles, the shop, the customer and the directory are changed. Whatever
        // the prepared screen had kept from this moment would then differ from the screen made
        // later.
        frmUser::prepare();
        gsFreeName = {QStringLiteral("髪質"), QString(), QStringLiteral("血液型")};
        // From here on the shop is 2, and number 3 exists in both shops. The opening must
        // therefore find 鈴木 一郎 of shop 2 and not the customer added before the preparation.
        gcnDB->exec("UPDATE TblSystem SET System_Tenpo = 2");
        addCustomer({.shop = 2, .id = 3, .name = "鈴木 一郎", .kana = "ｽｽﾞｷ ｲﾁﾛｳ"});
        gcnDB->exec("UPDATE TblUser SET User_Free1 = 'くせ毛', User_Free3 = 'A'");
        makeTestZipDirectory();
        // Writes down every child widget as its name, + or - for enabled or not, and its text; a
        // combo box adds a bar before each of its entries. Comparing two such lists finds a
        // difference in any control without naming the controls here.
        const auto texts = [](QWidget* s) {
            QStringList t;
            for (QWidget* w : s->findChildren<QWidget*>()) {
                QString v = w->objectName() + (w->isEnabled() ? "+" : "-");
                if (auto* l = qobject_cast<QLabel*>(w)) v += l->text();
                if (auto* e = qobject_cast<QLineEdit*>(w)) v += e->text();
                if (auto* b = qobject_cast<QAbstractButton*>(w)) v += b->text();
                if (auto* p = qobject_cast<QPlainTextEdit*>(w)) v += p->toPlainText();
                if (auto* c = qobject_cast<QComboBox*>(w))
                    for (int i = 0; i < c->count(); ++i) v += "|" + c->itemText(i);
                t << v;
            }
            return t;
        };
        // Opened from the board's row, then a postal code typed and looked up.
        const auto openAndLookUp = [&](QStringList& seen) {
            Opened o = openFrom("frmUketuke", 3);
            seen << texts(o.screen);
            QVERIFY2(windowShowsItDrawnAnew(o.screen), "opened");
            box(o.screen, "txtZip1")->setFocus(Qt::TabFocusReason);
            type(box(o.screen, "txtZip1"), "100");
            // Drops the selection and puts the cursor behind the last digit, so that Right has no
            // further character to pass in this box.
            box(o.screen, "txtZip1")->end(false);
            press(Qt::Key_Right);
            type(box(o.screen, "txtZip2"), "0001");
            press(Qt::Key_Return);
            seen << box(o.screen, "txtAddress1")->text();
            QVERIFY2(windowShowsItDrawnAnew(o.screen), "looked up");
            press(Qt::Key_Escape);
            // The screen is deleted by the event loop some time after Esc. It has to be gone
            // before the next opening, which must not meet the old one.
            QTRY_VERIFY(!o.screen);
        };
        QStringList shown;
        // The first opening uses the screen made ahead, the second has to make a new one, and so
        // its list is the measure.
        openAndLookUp(shown);
        QStringList expected;
        openAndLookUp(expected);
        // Guards against two lists that agree because both are empty. In "cboFree1+||くせ毛" the two
        // bars show that the list has an empty first entry and then the stored value.
        for (const char* t : {"lblUser1+髪質", "cboFree1+||くせ毛", "txtName+鈴木 一郎"})
            QVERIFY2(expected.contains(t), t);
        QCOMPARE(expected.last(), "東京都千代田区千代田");
        QCOMPARE(shown, expected);
        QCOMPARE(msgs.texts(), QStringList());
    }

    void aCustomerIsTypedInWithEnterAloneFoundAgainAndChanged() {
        TestFolder folder;
        ScriptedMessages msgs;
        addCustomer({.id = 1});
        Opened o = openFrom("frmMain");
        press(Qt::Key_F6);
        QCOMPARE(focused(), QStringLiteral("txtID"));
        // Customer 1 exists, so the new one is offered the number 2, which the later lookups rely
        // on.
        QCOMPARE(box(o.screen, "txtID")->text(), QStringLiteral("2"));
        enterUntil("txtName");
        type(box(o.screen, "txtName"), "鈴木 一郎");
        enterUntil("txtKana");
        // Typed in hiragana, taken as the half-width katakana mode types it.
        type(box(o.screen, "txtKana"), "すずき　いちろう");
        QCOMPARE(box(o.screen, "txtKana")->text(), QStringLiteral("ｽｽﾞｷ ｲﾁﾛｳ"));
        enterUntil("txtTel");
        type(box(o.screen, "txtTel"), "090-1111-2222");
        enterUntil("picRenmei");
        press(Qt::Key_Return);
        QCOMPARE(focused(), QStringLiteral("txtBikou"));
        // The answer has to be queued first: the question appears and is answered while F1 is
        // still being handled.
        msgs.answer(vbYes);
        press(Qt::Key_F1);
        QCOMPARE(msgs.shown.value(0).text, QStringLiteral("データを登録します。よろしいですか？"));
        QCOMPARE(msgs.shown.value(0).title, QStringLiteral("更新確認"));
        QCOMPARE(stored("User_Name", 2).toString(), QStringLiteral("鈴木 一郎"));
        QCOMPARE(stored("User_Tel", 2).toString(), QStringLiteral("090-1111-2222"));
        QCOMPARE(stored("User_Kana", 2).toString(), QStringLiteral("ｽｽﾞｷ ｲﾁﾛｳ"));
        // The postal mail choice was passed with Enter alone, so 1 is the value a new customer
        // starts with.
        QCOMPARE(stored("User_DM", 2).toInt(), 1);
        // Opened from the menu, the screen stays, locked again.
        QVERIFY(o.screen && !active(o.screen, "cmdF1"));
        QCOMPARE(box(o.screen, "txtID")->text(), QString());

        // Stands in for the number entry that F8 opens and gives it the number 2. It must exist
        // before the key is pressed.
        NumberPad pad(2);
        press(Qt::Key_F8);
        QCOMPARE(o.screen->mode(), 2);
        QCOMPARE(focused(), QStringLiteral("txtID"));  // a loaded customer starts at its number
        QCOMPARE(box(o.screen, "txtName")->text(), QStringLiteral("鈴木 一郎"));
        QCOMPARE(controlText(o.screen, frmUserContract::lblFirst), QStringLiteral("来店なし"));
        QCOMPARE(controlText(o.screen, frmUserContract::lblName), QStringLiteral("鈴木 一郎"));
        type(box(o.screen, "txtName"), "鈴木 次郎");
        msgs.answer(vbYes);
        press(Qt::Key_F1);
        QCOMPARE(stored("User_Name", 2).toString(), QStringLiteral("鈴木 次郎"));
        // Still two rows, so saving the loaded customer changed its row and did not add another.
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblUser").toInt(), 2);
    }

    void aNumberWithoutACustomerChangesNothing() {
        TestFolder folder;
        ScriptedMessages msgs;
        Opened o = openFrom("frmMain");
        NumberPad pad(9);
        // The table is empty, so number 9 cannot be found; the screen must fall back to its locked
        // state and not show an empty customer as loaded.
        press(Qt::Key_F8);
        QCOMPARE(msgs.texts(), QStringList{"選択されたお客様が不正です。"});
        QCOMPARE(msgs.shown[0].title, QStringLiteral("データエラー"));
        QCOMPARE(o.screen->mode(), 0);
    }

    void aRefusedCheckKeepsWhatWasTyped() {
        TestFolder folder;
        ScriptedMessages msgs;
        Opened o = openFrom("frmMain");
        press(Qt::Key_F6);
        type(box(o.screen, "txtTel"), "03");
        msgs.answer(vbYes);
        press(Qt::Key_F1);
        // Index 1, because the confirmation comes first and the checks run after the yes. The
        // refusal then puts the focus into the faulty box, keeps the telephone number and writes
        // no row.
        QCOMPARE(msgs.shown.value(1).text, QStringLiteral("お客様名は必須です。"));
        QCOMPARE(msgs.shown.value(1).title, QStringLiteral("入力値エラー"));
        QCOMPARE(focused(), QStringLiteral("txtName"));
        QCOMPARE(box(o.screen, "txtTel")->text(), QStringLiteral("03"));
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblUser").toInt(), 0);
    }

    void keysMoveAsTheShopsOldScreen_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        // Up in the first box has nowhere to go and stays. Up and Down follow the layout while
        // Enter follows the order of entry, so the same box can lead to different places, as the
        // two rows for tel 1 show.
        QTest::newRow("number, up") << "txtID" << int(Qt::Key_Up) << "txtID";
        QTest::newRow("number, down") << "txtID" << int(Qt::Key_Down) << "txtPoint";
        QTest::newRow("name, enter") << "txtName" << int(Qt::Key_Return) << "picSex";
        QTest::newRow("kana, enter") << "txtKana" << int(Qt::Key_Return) << "picDM";
        QTest::newRow("tel 1, down skips tel 2") << "txtTel" << int(Qt::Key_Down) << "txtKeitai";
        QTest::newRow("tel 1, enter") << "txtTel" << int(Qt::Key_Return) << "txtTel2";
        QTest::newRow("tel 2, up") << "txtTel2" << int(Qt::Key_Up) << "txtAddress2";
        QTest::newRow("mail 2, down") << "txtMail2" << int(Qt::Key_Down) << "picGengou";
        QTest::newRow("era, enter") << "picGengou" << int(Qt::Key_Return) << "txtY";
        QTest::newRow("year, up") << "txtY" << int(Qt::Key_Up) << "txtMail2";
        QTest::newRow("year, right") << "txtY" << int(Qt::Key_Right) << "txtM";
        QTest::newRow("month, left") << "txtM" << int(Qt::Key_Left) << "txtY";
        QTest::newRow("day, down") << "txtD" << int(Qt::Key_Down) << "txtSyoukai";
        QTest::newRow("age, right") << "txtOld" << int(Qt::Key_Right) << "txtOld";
        QTest::newRow("remarks, up at the start") << "txtBikou" << int(Qt::Key_Up) << "picRenmei";
    }
    void keysMoveAsTheShopsOldScreen() {
        TestFolder folder;
        Opened o = openFrom("frmMain");
        press(Qt::Key_F6);
        QFETCH(QString, from);
        QFETCH(int, key);
        o.screen->findChild<QWidget*>(from)->setFocus();
        press(key);
        QTEST(focused(), "to");
    }

    void enterChecksItsBox_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");  // empty: the focus moves on
        QTest::addColumn<QString>("title");
        // %1 takes the limit. Lengths count in half-width units, a full-width character being two,
        // so the limit is on units and not on characters.
        const QString tooLong =
            "入力文字が長すぎます。\r\n%1文字以内（半角換算）で入力してください。";
        QTest::newRow("number taken") << "txtID"
                                      << "1"
                                      << "入力されたお客様番号はすでに使用されています。"
                                      << "ＩＤ重複";
        QTest::newRow("number 0")
            << "txtID"
            << "0"
            << "会員番号が正しくありません。\r\n1～999999999以内で入力してください。"
            << "入力値エラー";
        QTest::newRow("number free") << "txtID"
                                     << "5"
                                     << ""
                                     << "";
        QTest::newRow("points empty")
            << "txtPoint"
            << ""
            << "ポイントが正しくありません。\r\n-99999999～999999999以内で入力してください。"
            << "入力値エラー";
        // Twenty full-width characters make 40 units and the letter one more, which passes the
        // limit of 40 by the least possible amount.
        QTest::newRow("name 41 units")
            << "txtName" << QString(20, QChar(u'あ')) + "a" << tooLong.arg(40) << "文字数エラー";
        QTest::newRow("kana 21 units")
            << "txtKana" << QString(21, 'a') << tooLong.arg(20) << "文字数エラー";
        // Seven full-width digits are just seven characters but 14 units, one over the limit of
        // 13.
        QTest::newRow("tel 14 units")
            << "txtTel" << QString(7, QChar(u'１')) << tooLong.arg(13) << "文字数エラー";
        QTest::newRow("mail 51 units")
            << "txtMail2" << QString(51, 'a') << tooLong.arg(50) << "文字数エラー";
        QTest::newRow("free item 41 units")
            << "cboFree1" << QString(41, 'a') << tooLong.arg(40) << "文字数エラー";
        QTest::newRow("month 13") << "txtM"
                                  << "13"
                                  << "月が正しくありません。\r\n1～12以内で入力してください。"
                                  << "入力値エラー";
        QTest::newRow("day 32") << "txtD"
                                << "32"
                                << "日が正しくありません。\r\n1～31以内で入力してください。"
                                << "入力値エラー";
        // With no era chosen the year box is checked as an era year, 1 to 99. The Western range is
        // covered in eraAgeAndYear.
        QTest::newRow("era year 0") << "txtY"
                                    << "0"
                                    << "年が正しくありません。\r\n1～99以内で入力してください。"
                                    << "入力値エラー";
    }
    void enterChecksItsBox() {
        TestFolder folder;
        ScriptedMessages msgs;
        addCustomer({.id = 1});
        Opened o = openFrom("frmMain");
        press(Qt::Key_F6);
        QFETCH(QString, box);
        QFETCH(QString, text);
        auto* w = o.screen->findChild<QWidget*>(box);
        // The text is set by program and not typed, because typing would already be cut at the
        // limit and Enter would find nothing to refuse. An editable combo box needs setEditText;
        // the other boxes in the table are line edits.
        if (auto* c = qobject_cast<QComboBox*>(w))
            c->setEditText(text);
        else
            static_cast<QLineEdit*>(w)->setText(text);
        w->setFocus();
        press(Qt::Key_Return);
        QFETCH(QString, message);
        QCOMPARE(msgs.shown.isEmpty() ? QString() : msgs.shown[0].text, message);
        if (message.isEmpty()) {
            QVERIFY(focused() != box);
        } else {
            QTEST(msgs.shown[0].title, "title");
            // An editable combo box can have the focus in its inner line edit, which is a child,
            // so the box itself or a descendant counts as staying.
            QCOMPARE(QApplication::focusWidget() == w ||
                         w->isAncestorOf(QApplication::focusWidget()),
                     true);
        }
    }

    void addressOneIsEnteredAtItsEnd() {
        TestFolder folder;
        Opened o = openFrom("frmMain");
        press(Qt::Key_F6);
        box(o.screen, "txtAddress1")->setText("東京都");
        box(o.screen, "txtAddress2")->setText("1-2");
        box(o.screen, "txtZip2")->setFocus();
        press(Qt::Key_Return);
        // Address 1 is entered with the cursor behind the text, position 3 after 東京都, so that
        // typing adds to an address found by postal code. Address 2 is entered with its text
        // selected, so typing replaces it.
        QTRY_VERIFY(!box(o.screen, "txtAddress1")->hasSelectedText());
        QCOMPARE(box(o.screen, "txtAddress1")->cursorPosition(), 3);
        press(Qt::Key_Return);
        QVERIFY(box(o.screen, "txtAddress2")->hasSelectedText());
    }

    void emptyingTheNameEmptiesTheKana() {
        TestFolder folder;
        Opened o = openFrom("frmMain");
        press(Qt::Key_F6);
        type(box(o.screen, "txtName"), "田中");
        type(box(o.screen, "txtKana"), "ﾀﾅｶ");
        box(o.screen, "txtName")->setFocus();
        // One Backspace empties the box because everything in it is selected, and an emptied name
        // must not leave the old reading behind.
        press(Qt::Key_Backspace);  // the whole name is selected on entering
        QCOMPARE(box(o.screen, "txtKana")->text(), QString());
    }

    // As the input method sends it: the kana composed, the conversion shown, its commit.
    void theReadingIsStoredAsTheNameStandsAndNeverAsKanji() {
        TestFolder folder;
        ScriptedMessages msgs;
        Opened o = openFrom("frmMain");
        press(Qt::Key_F6);
        QLineEdit* name = box(o.screen, "txtName");
        QLineEdit* kana = box(o.screen, "txtKana");
        // Imitates one conversion in three events: the kana as uncommitted text, the result as
        // uncommitted text with a highlighted background, and the commit. The reading can be
        // learned from the first event only, as the other two carry the kanji.
        const auto convert = [](QLineEdit* box, const QString& reading, const QString& result) {
            QInputMethodEvent composed(reading, {});
            QApplication::sendEvent(box, &composed);
            QTextCharFormat chosen;
            chosen.setBackground(Qt::darkBlue);
            QInputMethodEvent shown(result, {{QInputMethodEvent::TextFormat, 0, int(result.size()),
                                              QVariant::fromValue(QTextFormat(chosen))}});
            QApplication::sendEvent(box, &shown);
            QInputMethodEvent commit;
            commit.setCommitString(result);
            QApplication::sendEvent(box, &commit);
        };
        name->setFocus();
        convert(name, "やまだ", "山田");
        convert(name, "はなこ", "花子");
        // Puts the cursor between 山田 and 花子. The full-width space goes in there, and the reading
        // must receive its space at the matching place, not at its end.
        name->setCursorPosition(2);
        QInputMethodEvent space;  // Space with nothing composed
        space.setCommitString("　");
        QApplication::sendEvent(name, &space);
        QCOMPARE(kana->text(), QStringLiteral("ﾔﾏﾀﾞ ﾊﾅｺ"));
        // Kanji pasted into the kana box are refused at the save.
        kana->setFocus();
        kana->selectAll();
        // Pasted text has no composition before it, so no reading is known and the kanji stay in
        // the box. The save asks first, refuses then, and must leave no row with number 1.
        QGuiApplication::clipboard()->setText("山田花子");
        QTest::keyClick(kana, Qt::Key_V, Qt::ControlModifier);
        msgs.answer(vbYes);
        press(Qt::Key_F1);
        QCOMPARE(msgs.texts(), (QStringList{"データを登録します。よろしいですか？",
                                            "フリガナに漢字など使えない文字が含まれています。\r\n"
                                            "カナ・英数字で入力してください。"}));
        QCOMPARE(focused(), QStringLiteral("txtKana"));
        QVERIFY(stored("User_ID", 1).isNull());
        // A conversion in the kana box goes in as the kana typed for it.
        kana->selectAll();
        convert(kana, "やまだ", "山田");
        QCOMPARE(kana->text(), QStringLiteral("ﾔﾏﾀﾞ"));
        msgs.answer(vbYes);
        press(Qt::Key_F1);
        QCOMPARE(stored("User_Name", 1).toString(), QStringLiteral("山田　花子"));
        // The box held the pasted kanji until the conversion replaced the selection. The earlier
        // reading of the whole name does not return; the kana box is stored as it stands.
        QCOMPARE(stored("User_Kana", 1).toString(), QStringLiteral("ﾔﾏﾀﾞ"));
    }

    void numberBoxesTakeDigitsOnly() {
        TestFolder folder;
        Opened o = openFrom("frmMain");
        press(Qt::Key_F6);
        QLineEdit* id = box(o.screen, "txtID");
        id->setFocus();
        id->clear();
        // From the keys 1 and 2 are kept, giving 12. The committed full-width 3 and the pasted
        // full-width 4 and 5 arrive as half-width digits, so all three ways in pass the same
        // filter.
        QTest::keyClicks(id, "1a.-,2");
        QInputMethodEvent commit;
        commit.setCommitString("３");
        QApplication::sendEvent(id, &commit);
        QCOMPARE(id->text(), QStringLiteral("123"));
        QGuiApplication::clipboard()->setText("４５");
        QTest::keyClick(id, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(id->text(), QStringLiteral("12345"));
        // Leaving the points shows them separated.
        QLineEdit* points = box(o.screen, "txtPoint");
        points->setFocus();
        QTest::keyClicks(points, "1234");
        press(Qt::Key_Down);
        QCOMPARE(points->text(), QStringLiteral("1,234"));
    }

    // What a person sees of a choice group: its border, and its background beside the
    // entries; a chosen entry shows its fill.
    static QColor pixelOf(QWidget* screen, QWidget* w, QPoint at) {
        // Grabs the whole screen and not the widget alone, so that what lies over or behind it
        // shows too; mapTo turns the widget's point into the screen's coordinates. The lookup
        // counts image pixels, which match widget coordinates at a device pixel ratio of 1.
        const QImage shot = screen->grab().toImage();
        return shot.pixelColor(w->mapTo(screen, at));
    }
    void choiceGroupsShowTheFocusAndTabPassesThemBy_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("before");  // the box the key comes from
        QTest::addColumn<int>("key");
        QTest::newRow("sex") << "picSex"
                             << "txtName" << int(Qt::Key_Return);
        QTest::newRow("marriage") << "picMarry"
                                  << "picSex" << int(Qt::Key_Return);
        QTest::newRow("postal mail, from kana") << "picDM"
                                                << "txtKana" << int(Qt::Key_Return);
        QTest::newRow("e-mail") << "picDMMail"
                                << "picDM" << int(Qt::Key_Return);
        QTest::newRow("joint name") << "picRenmei"
                                    << "txtBikou" << int(Qt::Key_Up);
    }
    void choiceGroupsShowTheFocusAndTabPassesThemBy() {
        QFETCH(QString, group);
        QFETCH(QString, before);
        QFETCH(int, key);
        TestFolder folder;
        ScriptedMessages msgs;
        Opened o = openFrom("frmMain");
        press(Qt::Key_F6);
        auto* frame = o.screen->findChild<QFrame*>(group);
        // The labels of a group share its name behind the prefix: picSex holds the entries named
        // lblSex, so cutting three characters and adding lbl gives their name.
        QWidget* second = ctl(o.screen, "lbl" + group.mid(3), 2);
        const QPoint beside(second->x() + 3, 3);  // entry 2 is not chosen on a new number
        // Arriving by key from the named box covers the way in as well as the drawing. In the
        // joint name row Up is pressed in the still empty remarks.
        enterUntil(before);
        press(key);
        QCOMPARE(focused(), group);
        // The focus is shown by a grey background and a dark line along the top edge. After the
        // focus has moved to the remarks both points must be white again.
        QCOMPARE(pixelOf(o.screen, frame, beside), vbColor(0xE0E0E0));
        QVERIFY(pixelOf(o.screen, frame, QPoint(second->x() + 3, 0)).lightness() < 128);  // border
        ctl(o.screen, "txtBikou")->setFocus();
        QCOMPARE(pixelOf(o.screen, frame, beside), vbColor(0xFFFFFF));
        QCOMPARE(pixelOf(o.screen, frame, QPoint(second->x() + 3, 0)), vbColor(0xFFFFFF));
        // Tab goes from box to box past the groups.
        box(o.screen, "txtName")->setFocus();
        press(Qt::Key_Tab);
        // Between name and kana lie the sex and marriage groups in the order of Enter, and after
        // kana the two mail groups. Tab has to skip them all.
        QCOMPARE(focused(), QStringLiteral("txtKana"));
        press(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("txtZip1"));
    }

    void aClickedEraIsLitAtOnce() {
        TestFolder folder;
        ScriptedMessages msgs;
        Opened o = openFrom("frmMain");
        press(Qt::Key_F6);
        auto* showa = ctl<LabelButton>(o.screen, "lblGengou", 3);
        QTest::mouseClick(showa, Qt::LeftButton);
        QCOMPARE(focused(), QStringLiteral("picGengou"));
        // The clicked entry already has its fill and entry 4 beside it the grey of the focus,
        // without any further key or event. Drawing that waited for a later focus change would
        // show up here.
        QCOMPARE(pixelOf(o.screen, showa, QPoint(3, 3)), vbColor(0xFFFF00));
        QCOMPARE(pixelOf(o.screen, ctl(o.screen, "lblGengou", 4), QPoint(3, 3)), vbColor(0xE0E0E0));
    }

    void theFirstVisitIsChosenInTheCalendarAndStored() {
        TestFolder folder;
        ScriptedMessages msgs;
        Opened o = openFrom("frmMain");
        QWidget* first = ctl(o.screen, frmUserContract::lblFirst);
        QVERIFY(!first->isEnabled());  // locked
        press(Qt::Key_F6);
        QCOMPARE(controlText(o.screen, frmUserContract::lblFirst), QStringLiteral("来店なし"));
        type(box(o.screen, "txtName"), "鈴木 一郎");
        type(box(o.screen, "txtKana"), "ｽｽﾞｷ ｲﾁﾛｳ");
        QStringList seen;
        // Runs inside the click on the first visit and closes the calendar with F1. The caller has
        // to be checked here, while the calendar is open.
        const auto kept = setModalHandler([&](Screen* s) {
            seen << s->objectName();
            QVERIFY(gfrmCaller2 == o.screen.data());
            click(s, "cmdMae");  // a month back from today
            QTest::keyClick(s, Qt::Key_F1);
        });
        QTest::mouseClick(first, Qt::LeftButton);
        setModalHandler(kept);
        QCOMPARE(seen, QStringList{"frmCalendar"});
        // One month back from 2 May 2006 is 2 April, and 2006 is Heisei 18 (2006 - 1988).
        QCOMPARE(controlText(o.screen, frmUserContract::lblFirst),
                 QStringLiteral("平成18年4月2日"));
        msgs.answer(vbYes);
        press(Qt::Key_F1);
        const int id = gcnDB->scalar("SELECT MAX(User_ID) FROM TblUser").toInt();
        // The first ten characters are the date; cutting there leaves any time part out of the
        // comparison.
        QCOMPARE(stored("User_First", id).toString().left(10), QStringLiteral("2006-04-02"));
    }

    // fcitx5 and ibus stand aside for a box that answers their queries with hidden text;
    // turning the input method off for the box only would leave them composing there.
    void boxesTypedDirectlyTellTheInputMethodAndOneEnterGoesOn() {
        TestFolder folder;
        ScriptedMessages msgs;
        Opened o = openFrom("frmMain");
        press(Qt::Key_F6);
        for (const char* name :
             {"txtID", "txtPoint", "txtZip1", "txtZip2", "txtY", "txtM", "txtD", "txtOld", "txtTel",
              "txtTel2", "txtKeitai", "txtMail", "txtMail2"}) {
            // Asks the box the same two things an input method asks. It must stay enabled while
            // its hints say hidden text; a disabled box would fail the first check.
            QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImHints);
            QApplication::sendEvent(box(o.screen, name), &query);
            QVERIFY2(query.value(Qt::ImEnabled).toBool(), name);
            const auto hints = Qt::InputMethodHints(query.value(Qt::ImHints).toInt());
            QVERIFY2(hints & Qt::ImhHiddenText, name);
        }
        // Digits that an input method committed all the same are taken, and one Enter goes on.
        QLineEdit* id = box(o.screen, "txtID");
        id->setFocus();
        id->selectAll();
        // The digits stand as uncommitted text before they are committed. The single Enter
        // afterwards must move the focus on and not be used up by ending the composition.
        QInputMethodEvent preedit(QStringLiteral("７８"), {});
        QApplication::sendEvent(id, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("７８"));
        QApplication::sendEvent(id, &commit);
        press(Qt::Key_Return);
        QCOMPARE(id->text(), QStringLiteral("78"));
        QCOMPARE(focused(), QStringLiteral("txtPoint"));
        QCOMPARE(msgs.texts(), QStringList());
    }

    void boxesTakeHalfWidthUnitsWhileTyping_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // 21 full-width characters are 42 units, so the last one no longer fits into 40. The ASCII
        // row reaches the same limit with 40 characters.
        QTest::newRow("name, 21 full width")
            << "txtName" << QString(21, QChar(u'あ')) << QString(20, QChar(u'あ'));
        QTest::newRow("name, 41 ASCII") << "txtName" << QString(41, 'a') << QString(40, 'a');
        QTest::newRow("address, 26 full width")
            << "txtAddress1" << QString(26, QChar(u'東')) << QString(25, QChar(u'東'));
        // Six full-width digits take 12 of the 13 units. The one left over cannot hold a seventh,
        // so the box stops below its limit and does not split a character.
        QTest::newRow("tel, full-width digits")
            << "txtTel" << QString(7, QChar(u'０')) << QString(6, QChar(u'０'));
        // A reading counts as it is stored: ア is ｱ, ガ is ｶﾞ.
        QTest::newRow("kana, 21 katakana")
            << "txtKana" << QString(21, QChar(u'ア')) << QString(20, QChar(u'ｱ'));
        // Each ガ becomes ｶﾞ, a letter and a separate sound mark, so ten of them fill the 20 units.
        // The plain katakana above take one unit each, and 20 fit.
        QTest::newRow("kana, 11 voiced")
            << "txtKana" << QString(11, QChar(u'ガ')) << QStringLiteral("ｶﾞ").repeated(10);
    }
    void boxesTakeHalfWidthUnitsWhileTyping() {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        TestFolder folder;
        ScriptedMessages msgs;
        Opened o = openFrom("frmMain");
        press(Qt::Key_F6);
        QLineEdit* b = box(o.screen, qPrintable(name));
        type(b, typed);
        QTEST(b->text(), "kept");
        // What the program puts in is kept whole, and Enter measures it.
        if (name != "txtKana") return;
        // 11 voiced kana are 22 units as stored, so Enter refuses them although they are just 11
        // characters. Ten come to exactly 20, and Enter goes on.
        b->setText(QString(11, QChar(u'ガ')));
        b->setFocus();
        press(Qt::Key_Return);
        QCOMPARE(
            msgs.texts().value(0),
            QStringLiteral("入力文字が長すぎます。\r\n20文字以内（半角換算）で入力してください。"));
        QCOMPARE(focused(), QStringLiteral("txtKana"));
        b->setText(QString(10, QChar(u'ガ')));
        press(Qt::Key_Return);
        QCOMPARE(focused(), QStringLiteral("picDM"));
    }

    // Drawn smaller, the year box widens for 西暦 and narrows again as it is drawn.
    void yearBoxDrawnSmaller() {
        // The scale has to be in force before the screen opens and until the test ends, as the box
        // is placed again when the era changes.
        const DrawnAt drawnAt(0.87);
        TestFolder folder;
        ScriptedMessages msgs;
        Opened o = openFrom("frmMain");
        press(Qt::Key_F6);
        o.screen->findChild<QWidget*>("picGengou")->setFocus();
        press(Qt::Key_Left);
        press(Qt::Key_Left);  // 西暦
        // The box grows to the left: 5040 + 615 and 5280 + 375 both end at 5655 twips, so the
        // right edge stays and the label after it needs no move. The expected place is scaled from
        // the unscaled design and not from the drawn box, which keeps rounding errors from adding
        // up.
        QCOMPARE(box(o.screen, "txtY")->geometry(),
                 scaledRect(QRect(twips(5040), 350, twips(615), 24), 0.87));
        QTest::mouseClick(ctl<LabelButton>(o.screen, "lblGengou", 3), Qt::LeftButton);
        QCOMPARE(box(o.screen, "txtY")->geometry(),
                 scaledRect(QRect(twips(5280), 350, twips(375), 24), 0.87));
    }

    void eraAgeAndYear() {
        TestFolder folder;
        ScriptedMessages msgs;
        Opened o = openFrom("frmMain");
        press(Qt::Key_F6);
        QWidget* era = o.screen->findChild<QWidget*>("picGengou");
        era->setFocus();
        press(Qt::Key_Left);  // with no era: 明治
        QVERIFY(ctl<LabelButton>(o.screen, "lblGengou", 1)->isChosen());
        // The era choice runs round: Left from the first era arrives at the last entry, the
        // Western year, and the box becomes wide enough for four digits.
        press(Qt::Key_Left);  // round to 西暦, the wide year box
        QVERIFY(ctl<LabelButton>(o.screen, "lblGengou", 5)->isChosen());
        QCOMPARE(placed(box(o.screen, "txtY")).width(), twips(615));
        QTest::mouseClick(ctl<LabelButton>(o.screen, "lblGengou", 3), Qt::LeftButton);
        QCOMPARE(focused(), QStringLiteral("picGengou"));
        press(Qt::Key_Return);
        QTest::keyClicks(box(o.screen, "txtY"), "501");  // an era year takes two digits
        QCOMPARE(box(o.screen, "txtY")->text(), QStringLiteral("50"));
        press(Qt::Key_Return);
        QTest::keyClicks(box(o.screen, "txtM"), "5");
        press(Qt::Key_Return);
        QTest::keyClicks(box(o.screen, "txtD"), "3");
        press(Qt::Key_Return);
        QCOMPARE(focused(), QStringLiteral("txtOld"));
        // Showa 50 is 1975 and 3 May is tomorrow, so 2006 - 1975 = 31 less one. The age appears
        // once the day has been entered.
        QCOMPARE(box(o.screen, "txtOld")->text(), QStringLiteral("30"));

        // An age with month and day, the year empty: leaving the age gives the year.
        box(o.screen, "txtY")->clear();
        box(o.screen, "txtM")->setText("12");
        box(o.screen, "txtD")->setText("25");
        box(o.screen, "txtOld")->setText("40");
        press(Qt::Key_Down);
        // 2006 - 40 - 1 = 1965, since 25 December is still to come, and 1965 - 1925 is Showa 40.
        // That this equals the age is a coincidence of the numbers.
        QCOMPARE(box(o.screen, "txtY")->text(), QStringLiteral("40"));
        QVERIFY(ctl<LabelButton>(o.screen, "lblGengou", 3)->isChosen());

        // Enter checks a Western year in its range.
        QTest::mouseClick(ctl<LabelButton>(o.screen, "lblGengou", 5), Qt::LeftButton);
        // Changing to the Western year empties the box, so the era year 40 is not taken over as a
        // Western one.
        QCOMPARE(box(o.screen, "txtY")->text(), QString());
        press(Qt::Key_Return);
        QTest::keyClicks(box(o.screen, "txtY"), "1867");
        QCOMPARE(box(o.screen, "txtY")->text(), QStringLiteral("1867"));
        press(Qt::Key_Return);
        // All four digits are accepted while typing, and Enter applies the range: 1867 is one
        // below the lowest year. The single message also shows that the steps before it raised
        // none.
        QCOMPARE(msgs.texts(),
                 QStringList{"年が正しくありません。\r\n1868～2099以内で入力してください。"});
        QCOMPARE(focused(), QStringLiteral("txtY"));
    }

    void eachOpenerGetsItsState_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("escCaption");
        QTest::addColumn<bool>("escEnabled");
        QTest::addColumn<bool>("deleteActive");
        const QString menu = "メ ニ ュ ーへ 戻 る", detail = "登録せず戻　　る";
        // Customers 1 and 3 exist. This opener fills the gap with 2, while the digit picker in the
        // next row gets 4, one past the highest number.
        QTest::newRow("kana picker, lowest free")
            << "frmNameSelect" << 0 << 1 << "2" << menu << false << false;
        QTest::newRow("digit picker, new")
            << "frmNameSelect3" << 0 << 1 << "4" << menu << false << false;
        QTest::newRow("digit picker, detail")
            << "frmNameSelect3" << 3 << 2 << "3" << detail << true << false;
        QTest::newRow("board") << "frmUketuke" << 3 << 2 << "3" << detail << true << false;
        // Deleting is offered to the search alone; the other openers of a stored customer expect
        // it off.
        QTest::newRow("search") << "frmKokyakuSurch" << 3 << 2 << "3" << detail << true << true;
    }
    void eachOpenerGetsItsState() {
        TestFolder folder;
        addCustomer({.id = 1});
        addCustomer({.id = 3});
        QFETCH(QString, opener);
        QFETCH(int, id);
        glDlgResult = 1;
        Opened o = openFrom(opener, id);
        QTEST(o.screen->mode(), "mode");
        QTEST(box(o.screen, "txtID")->text(), "number");
        auto* esc = ctl<QPushButton>(o.screen, "cmdESC");
        QTEST(esc->text(), "escCaption");
        QTEST(esc->isEnabled(), "escEnabled");
        QTEST(active(o.screen, "cmdF4"), "deleteActive");
        QVERIFY(!active(o.screen, "cmdSurch_1") && !active(o.screen, "cmdSurch_2"));
        // ESC closes it in every state, without saving.
        press(Qt::Key_Escape);
        QTRY_VERIFY(!o.screen);
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblUser").toInt(), 2);
    }

    void aNewCustomerIsHandedToTheKanaPicker() {
        TestFolder folder;
        ScriptedMessages msgs;
        Opened o = openFrom("frmNameSelect");
        type(box(o.screen, "txtName"), "田中");
        type(box(o.screen, "txtKana"), "ﾀﾅｶ");
        press(Qt::Key_F1);
        // The table was empty, so the new customer has number 1. The picker gets the number
        // through glPickedUser and the name straight into its own box, both before the screen goes
        // away.
        QCOMPARE(glPickedUser, 1);
        QCOMPARE(controlText(o.opener.get(), frmNameSelectContract::txtShinki),
                 QStringLiteral("田中"));
        QCOMPARE(gcnDB->scalar("SELECT UserLog_Mode FROM TblUser_log WHERE UserLog_ID = 1").toInt(),
                 1);
        QTRY_VERIFY(!o.screen);  // a picker's screen serves one customer
    }

    // ＣＳＶ出力 and 一覧表示 save a customer being entered and leave it shown as stored.
    void savingBeforeOpeningHoldsTheStoredCustomer_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("deleteActive");
        // The number handed to a picker. Openers that take none expect the -1 the test puts there
        // to be untouched.
        QTest::addColumn<int>("handedBack");  // glPickedUser; -1: not written
        QTest::addColumn<QString>("opened");
        QTest::newRow("menu, new, export")
            << "frmMain" << 0 << "cmdF9" << true << -1 << "frmMasterOut 5";
        QTest::newRow("menu, new, group list")
            << "frmMain" << 0 << "cmdFamilyList" << true << -1 << "frmFamily 4";
        // With glDlgResult at 0 the kana picker's new customer gets 4, one past customer 3, where
        // the lowest free number would be 1.
        QTest::newRow("kana picker, new, export")
            << "frmNameSelect" << 0 << "cmdF9" << false << 4 << "frmMasterOut 5";
        QTest::newRow("digit picker, new, group list")
            << "frmNameSelect3" << 0 << "cmdFamilyList" << false << 4 << "frmFamily 4";
        QTest::newRow("digit picker, detail, export")
            << "frmNameSelect3" << 3 << "cmdF9" << false << 3 << "frmMasterOut 5";
        QTest::newRow("board, group list")
            << "frmUketuke" << 3 << "cmdFamilyList" << false << -1 << "frmFamily 3";
        QTest::newRow("search, export")
            << "frmKokyakuSurch" << 3 << "cmdF9" << true << -1 << "frmMasterOut 5";
    }
    void savingBeforeOpeningHoldsTheStoredCustomer() {
        TestFolder folder;
        ScriptedMessages msgs;
        addCustomer({.id = 3});
        QFETCH(QString, opener);
        QFETCH(int, id);
        QFETCH(QString, command);
        glDlgResult = 0;
        Opened o = openFrom(opener, id);
        // Set after the opening, so that a value left by loading is not taken for one written by
        // the save.
        glPickedUser = -1;  // what the load set is no hand-back
        OpenedScreens screens;
        if (opener == "frmMain") press(Qt::Key_F6);
        type(box(o.screen, "txtName"), "田中");
        type(box(o.screen, "txtKana"), "ﾀﾅｶ");
        const int number = box(o.screen, "txtID")->text().toInt();
        msgs.answer(vbYes);
        QTest::mouseClick(ctl(o.screen, command), Qt::LeftButton);
        // Drops the first line of the question, as the check is on the wording that the commands
        // share after it.
        QCOMPARE(msgs.shown.value(0).text.section("\r\n", 1),
                 QString("登録します。よろしいですか？"));
        QCOMPARE(stored("User_Name", number).toString(), QStringLiteral("田中"));
        QTEST(screens.opened.join(","), "opened");
        // Mode 2 is that of a loaded customer. The new one must be treated as stored from here on,
        // or the next save would add it a second time.
        QCOMPARE(o.screen->mode(), 2);
        QVERIFY(active(o.screen, "cmdF1") && active(o.screen, "cmdF2"));
        QTEST(active(o.screen, "cmdF4"), "deleteActive");
        for (const char* b : {"cmdF5", "cmdNew", "cmdSurch_1", "cmdSurch_2"})
            QVERIFY2(!active(o.screen, b), b);
        QTEST(glPickedUser, "handedBack");
        if (opener == "frmNameSelect")
            QCOMPARE(controlText(o.opener.get(), frmNameSelectContract::txtShinki),
                     QString("田中"));
        // A later 登録 updates that row.
        type(box(o.screen, "txtName"), "田中 二郎");
        msgs.answer(vbYes);
        press(Qt::Key_F1);
        // Opened with customer 3 there is one row; a new customer makes two. A second insert by
        // the later save would raise the count.
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblUser").toInt(), number == 3 ? 1 : 2);
        QCOMPARE(stored("User_Name", number).toString(), QStringLiteral("田中 二郎"));
    }

    void theLockedScreenExportsWithoutAsking() {
        TestFolder folder;
        ScriptedMessages msgs;
        Opened o = openFrom("frmMain");
        OpenedScreens screens;
        press(Qt::Key_F9);
        // Nothing is being entered while the screen is locked, so there is nothing to save and the
        // export opens straight away.
        QCOMPARE(msgs.texts(), QStringList{});
        QCOMPARE(screens.opened, QStringList{"frmMasterOut 5"});
    }

    void aFormerStaffMemberStaysTheMainStaff() {
        TestFolder folder;
        ScriptedMessages msgs;
        // Number 120 is the customer's main staff, and staff member 2 exists beside it as someone
        // the chooser could have put in its place.
        addStaff({.id = 120, .sei = "旧", .mei = "人"});
        addStaff({.id = 2, .sei = "佐藤"});
        addCustomer({.id = 3, .tantou = 120});
        gcnDB->exec("INSERT INTO TblArea VALUES (4, '北区', 1)");
        Opened o = openFrom("frmKokyakuSurch", 3);
        const QString former = ctl<QLabel>(o.screen, "lblTantou")->text();
        QVERIFY(!former.isEmpty());
        // Chooses an area and touches no staff entry, so the chooser closes with the staff as it
        // was given. The handler must be set before the click and put back after it.
        const auto previous = setModalHandler([](Screen* chooser) {
            QTest::mouseClick(ctl(chooser, "lblArea", 1), Qt::LeftButton);
            QTest::keyClick(chooser, Qt::Key_F1);
        });
        QTest::mouseClick(ctl(o.screen, "lblJob"), Qt::LeftButton);
        setModalHandler(previous);
        QCOMPARE(focused(), QStringLiteral("txtSyoukai"));
        QCOMPARE(ctl<QLabel>(o.screen, "lblTantou")->text(), former);
        QCOMPARE(ctl<QLabel>(o.screen, "lblArea")->text(), QStringLiteral("北区"));
        QCOMPARE(int(giTantou), 0);  // the hand-over values are reset
        msgs.answer(vbYes);
        press(Qt::Key_F1);
        // Checks the stored row as well as the label: a label kept while the number was lost would
        // pass the earlier comparison.
        QCOMPARE(stored("User_Tantou", 3).toInt(), 120);
        QCOMPARE(stored("User_Area", 3).toInt(), 4);
    }

    void theReferrerByNumberOrKana_data() {
        QTest::addColumn<QString>("typed");
        // The list opens with its first row already highlighted, so 0 takes that row by Enter
        // alone.
        QTest::addColumn<int>("downs");        // in the kana list before Enter; -1: no list
        QTest::addColumn<QString>("message");  // empty: none
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("number");  // the number box afterwards
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("shop");  // the referrer's shop stored
        QTest::newRow("number") << "5" << -1 << ""
                                << "txtSyoukaiName"
                                << "5"
                                << "佐藤 一郎" << 1;
        QTest::newRow("full-width number, narrowed") << "５" << -1 << ""
                                                     << "txtSyoukaiName"
                                                     << "5"
                                                     << "佐藤 一郎" << 1;
        // A typed number is looked for in the own shop only, and 7 belongs to shop 2. The kana
        // list further down does reach that customer, and then stores shop 2 with the number.
        QTest::newRow("another shop's number") << "7" << -1 << "お客様が存在しません。"
                                               << "txtSyoukai"
                                               << "7"
                                               << "" << 0;
        QTest::newRow("unknown number") << "8" << -1 << "お客様が存在しません。"
                                        << "txtSyoukai"
                                        << "8"
                                        << "" << 0;
        // The kana list holds every shop's customers in reading order: 他店 (ｻﾄｳ ｱ), 一郎, 二郎.
        QTest::newRow("kana, half width") << "ｻﾄ" << 2 << ""
                                          << "cboFree1"
                                          << "6"
                                          << "佐藤 二郎" << 1;
        QTest::newRow("kana, another shop's") << "ｻﾄｳ" << 0 << ""
                                              << "cboFree1"
                                              << "7"
                                              << "佐藤 他店" << 2;
        QTest::newRow("kana in hiragana") << "さとう" << 1 << ""
                                          << "cboFree1"
                                          << "5"
                                          << "佐藤 一郎" << 1;
        QTest::newRow("kana in full-width katakana") << "サトウ" << 1 << ""
                                                     << "cboFree1"
                                                     << "5"
                                                     << "佐藤 一郎" << 1;
        // 0 is no valid customer number, so it is searched for as kana and the message is the one
        // for readings.
        QTest::newRow("0 is a kana key")
            << "0" << -1 << "該当するフリガナのお客様は登録されていません。"
            << "txtSyoukai"
            << "0"
            << "" << 0;
        // Were the text put unescaped into a pattern search, % would match every customer and open
        // the list. It must be treated as an ordinary character and find nobody.
        QTest::newRow("a wildcard is no wildcard")
            << "%" << -1 << "該当するフリガナのお客様は登録されていません。"
            << "txtSyoukai"
            << "%"
            << "" << 0;
    }
    void theReferrerByNumberOrKana() {
        TestFolder folder;
        ScriptedMessages msgs;
        // Added out of reading order, so the expected positions in the list hold only if it is
        // sorted by kana.
        addCustomer({.id = 6, .name = "佐藤 二郎", .kana = "ｻﾄｳ ｼﾞﾛｳ"});
        addCustomer({.id = 5, .name = "佐藤 一郎", .kana = "ｻﾄｳ ｲﾁﾛｳ"});
        addCustomer({.shop = 2, .id = 7, .name = "佐藤 他店", .kana = "ｻﾄｳ ｱ"});
        Opened o = openFrom("frmMain");
        press(Qt::Key_F6);
        QFETCH(QString, typed);
        QFETCH(int, downs);
        box(o.screen, "txtSyoukai")->setFocus();
        type(box(o.screen, "txtSyoukai"), typed);
        press(Qt::Key_Return);
        if (downs >= 0) {
            QCOMPARE(focused(), QStringLiteral("dblSyoukai"));
            for (int i = 0; i < downs; ++i) press(Qt::Key_Down);
            press(Qt::Key_Return);
            QVERIFY(!ctl(o.screen, "dblSyoukai")->isVisible());
        }
        QFETCH(QString, message);
        QCOMPARE(msgs.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        if (!message.isEmpty()) QCOMPARE(msgs.shown[0].title, QStringLiteral("お客様データ無し"));
        QTEST(focused(), "focus");
        QTEST(box(o.screen, "txtSyoukai")->text(), "number");
        QTEST(box(o.screen, "txtSyoukaiName")->text(), "name");
        // The refused rows end here; the rest saves the customer and reads back who referred it.
        if (!message.isEmpty()) return;
        type(box(o.screen, "txtName"), "田中");
        type(box(o.screen, "txtKana"), "ﾀﾅｶ");
        msgs.answer(vbYes);
        press(Qt::Key_F1);
        const int id =
            gcnDB->scalar("SELECT MAX(User_ID) FROM TblUser WHERE User_TenpoCD = 1").toInt();
        QFETCH(QString, number);
        QCOMPARE(stored("User_Syoukai", id).toString(), halfWidthDigits(number));
        QTEST(stored("User_SyoukaiTenpo", id).toInt(), "shop");
    }

    void anUnchangedReferrerIsNotLookedUpAgain() {
        TestFolder folder;
        ScriptedMessages msgs;
        addCustomer({.id = 5, .name = "佐藤 一郎"});
        Opened o = openFrom("frmMain");
        press(Qt::Key_F6);
        box(o.screen, "txtSyoukai")->setFocus();
        type(box(o.screen, "txtSyoukai"), "5");
        press(Qt::Key_Return);
        // The name is altered by hand, so a second lookup would give itself away by writing 佐藤 一郎
        // back. With the number unchanged, Enter must simply go on.
        type(box(o.screen, "txtSyoukaiName"), "佐藤さん");
        box(o.screen, "txtSyoukai")->setFocus();
        press(Qt::Key_Return);
        QCOMPARE(focused(), QStringLiteral("txtSyoukaiName"));
        QCOMPARE(box(o.screen, "txtSyoukaiName")->text(), QStringLiteral("佐藤さん"));
    }

    void aRefusedSaveLeavesNothing_data() {
        QTest::addColumn<bool>("fromSearch");
        QTest::newRow("new, from the menu") << false;
        QTest::newRow("stored, from the search") << true;
    }
    void aRefusedSaveLeavesNothing() {
        TestFolder folder;
        ScriptedMessages msgs;
        QFETCH(bool, fromSearch);
        addCustomer({.id = 3});
        // The customer's name is also copied into the search result and into a reservation. Both
        // copies start with the old name, so it can be seen whether the save carried the new one
        // to them.
        gcnDB->exec("INSERT INTO WrkSurch (WSurch_ID, WSurch_Name) VALUES (3, '山田 花子')");
        gcnDB->exec("INSERT INTO TblYoyaku (Yoyaku_ID, Yoyaku_User, Yoyaku_UserName) VALUES (1, 3, "
                    "'山田 花子')");
        Opened o = openFrom(fromSearch ? "frmKokyakuSurch" : "frmMain", fromSearch ? 3 : 0);
        // The new customer needs a reading too, while the stored one already has what the checks
        // ask for and just the name is changed.
        if (!fromSearch) {
            press(Qt::Key_F6);
            type(box(o.screen, "txtKana"), "ﾀﾅｶ");
        }
        type(box(o.screen, "txtName"), "田中");
        // Gets the key press that saves as a function, so it can start the save itself, and
        // returns the number of writes. At least three are required: with fewer, hardly any point
        // inside the save would have been tried.
        const int writes = sweepScreenSave(
            o.screen, [] { press(Qt::Key_F1); }, msgs);
        QVERIFY(writes >= 3);
        // A new customer gets 4, after the existing 3. The checks from here on are on the save
        // that went through in the end.
        const int id = fromSearch ? 3 : 4;
        QCOMPARE(stored("User_Name", id).toString(), QStringLiteral("田中"));
        if (fromSearch) {
            QCOMPARE(gcnDB->scalar("SELECT WSurch_Name FROM WrkSurch").toString(),
                     QStringLiteral("田中"));
            QCOMPARE(gcnDB->scalar("SELECT Yoyaku_UserName FROM TblYoyaku").toString(),
                     QStringLiteral("田中"));
            // Tells the search screen that its rows have changed and must be read again.
            QVERIFY(gbRefresh);
        }
    }
};

QTEST_MAIN(FrmUserTest)
#include "tst_frmUser.moc"
