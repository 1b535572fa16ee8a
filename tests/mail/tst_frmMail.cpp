// The mail-text register and chooser, driven by keys and clicks.
#include "common/globals.h"
#include "common/messages.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "mail/frmMail.h"
#include "mail/frmMailBunSelect.h"
#include "mail/mailrows.h"
#include "support/testsupport.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {
// The screen has no parent and nothing here deletes it, so callers keep it in a QPointer and take
// either a null pointer or isUnloaded() as closed. Failing to become active is only a warning, and
// the test goes on.
template <class S> S* open() {
    auto* s = new S;
    s->showModeless();
    if (!QTest::qWaitForWindowActive(s)) qWarning("the screen did not become active");
    return s;
}

QLineEdit* title(QWidget* s) { return ctl<QLineEdit>(s, "txtTitle"); }
QPlainTextEdit* body(QWidget* s) { return ctl<QPlainTextEdit>(s, "rtxText"); }
// The key goes to whatever holds the focus inside the screen at that moment, or to the screen
// itself if nothing does, so the result depends on the focus left by the step before.
void key(QWidget* s, Qt::Key k) { QTest::keyClick(s->focusWidget() ? s->focusWidget() : s, k); }
// Selects the title and erases it with Backspace.
void eraseTitle(QWidget* s) {
    title(s)->setFocus();
    title(s)->selectAll();
    QTest::keyClick(title(s), Qt::Key_Backspace);
}
void typeBody(QWidget* s, const QString& text) {
    body(s)->setFocus();
    QTest::keyClicks(body(s), text);
}
}  // namespace

class FrmMailTest : public QObject {
    Q_OBJECT
private slots:
    void editsAndSavesTheList() {
        TestFolder folder;
        ScriptedMessages msgs;
        gcnDB->exec(
            "INSERT INTO TblMail VALUES (1, 'old', 'a'), (2, 'gone', NULL), (12, 'far', 'z')");
        QPointer<frmMail> s = open<frmMail>();
        QCOMPARE(controlText(s, "lblName", 1), QStringLiteral("old"));
        QCOMPARE(controlText(s, "lblID", 10), QStringLiteral("10"));
        QVERIFY(!title(s)->isEnabled());

        // A new slot: a body without a title is refused, then a title is given.
        click(s, "lblName", 3);
        // Choosing a slot starts an edit: the focus goes to the title, and cmdESC and the list
        // stay locked until the edit is ended, here by F1.
        QCOMPARE(focused(), QStringLiteral("txtTitle"));
        QVERIFY(!ctl<QPushButton>(s, "cmdESC")->isEnabled());
        QVERIFY(!ctl(s, "lblName", 1)->isEnabled());
        typeBody(s, "abcdef");
        key(s, Qt::Key_F1);
        QCOMPARE(msgs.texts(), QStringList{"タイトルは必須です。"});
        QCOMPARE(focused(), QStringLiteral("txtTitle"));
        type(title(s), "spring");
        key(s, Qt::Key_Return);
        QCOMPARE(focused(), QStringLiteral("rtxText"));
        // Tab goes back to the title, which keeps its caret instead of selecting.
        title(s)->setCursorPosition(2);
        key(s, Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("txtTitle"));
        QVERIFY(!title(s)->hasSelectedText());
        QCOMPARE(title(s)->cursorPosition(), 2);
        body(s)->setFocus();
        // The caret at 3 of the body and F7: the shop's placeholder goes in there.
        QTextCursor c = body(s)->textCursor();
        c.setPosition(3);
        body(s)->setTextCursor(c);
        // The placeholder has 5 characters, so the caret moves from 3 to 8, just behind it.
        key(s, Qt::Key_F7);
        QCOMPARE(body(s)->toPlainText(), QStringLiteral("abc(店舗名)def"));
        QCOMPARE(body(s)->textCursor().position(), 8);
        // A click on F6 after leaving the title with a selection from 2: inserted there,
        // the selection kept behind it.
        title(s)->setFocus();
        // This selects "rin" of "spring". The 7 inserted characters go in before it without
        // replacing it, so the cursor is expected at 2 + 7 = 9.
        title(s)->setSelection(2, 3);
        QTest::mouseClick(ctl<QPushButton>(s, "cmdF6"), Qt::LeftButton);
        QCOMPARE(title(s)->text(), QStringLiteral("sp(お客様名)様ring"));
        QCOMPARE(title(s)->cursorPosition(), 9);
        // F1 takes the edit into the list only; the table is written when the whole list is saved
        // with Escape further down.
        key(s, Qt::Key_F1);
        QCOMPARE(controlText(s, "lblName", 3), QStringLiteral("sp(お客様名)様ring"));
        QVERIFY(ctl<QPushButton>(s, "cmdESC")->isEnabled());

        // Slot 2 emptied by 削除, answered No first.
        click(s, "lblName", 2);
        msgs.answer(vbNo);
        key(s, Qt::Key_F3);
        QCOMPARE(title(s)->text(), QStringLiteral("gone"));
        msgs.answer(vbYes);
        key(s, Qt::Key_F3);
        QCOMPARE(controlText(s, "lblName", 2), QString());
        QCOMPARE(msgs.shown.last().title, QStringLiteral("削除確認"));

        // 41 units refused on Enter and on 決定; 登録せず戻る leaves the slot as it was.
        click(s, "lblName", 1);
        // Twenty full-width characters count 2 units each and the letter 1, so 20 × 2 + 1 = 41 is
        // one over the limit of 40.
        type(title(s), QString(20, QChar(0x3042)) + "a");
        key(s, Qt::Key_Return);
        QCOMPARE(msgs.shown.last().title, QStringLiteral("文字数エラー"));
        QCOMPARE(focused(), QStringLiteral("txtTitle"));
        key(s, Qt::Key_F1);
        QCOMPARE(
            msgs.shown.last().text,
            QStringLiteral(
                "タイトルの入力文字が長すぎます。\r\n40文字以内（半角換算）で入力してください。"));
        // While a slot is being edited F4 drops only that edit; with none open it closes the
        // screen, as the next test shows.
        key(s, Qt::Key_F4);
        QCOMPARE(controlText(s, "lblName", 1), QStringLiteral("old"));

        // Scrolling: the bar's value is the tenth row.
        ctl<QScrollBar>(s, "vsbBar")->setValue(99);
        QCOMPARE(controlText(s, "lblID", 1), QStringLiteral("90"));
        ctl<QScrollBar>(s, "vsbBar")->setValue(12);
        QCOMPARE(controlText(s, "lblName", 10), QStringLiteral("far"));

        // Adding slot 3 and emptying slot 2 have not reached the table yet, so it still holds the
        // inserted rows.
        QCOMPARE(mailRows(), (QStringList{"1|old|a", "2|gone|<null>", "12|far|z"}));
        // The helper is given the Escape that saves and returns the number of writes. Afterwards
        // the row of slot 2 is gone, that of slot 3 is new, and the untouched ones are as before.
        const int writes = sweepScreenSave(
            s, [&] { key(s, Qt::Key_Escape); }, msgs);
        QVERIFY(writes >= 4);
        QVERIFY(!s || s->isUnloaded());
        QCOMPARE(mailRows(),
                 (QStringList{"1|old|a", "3|sp(お客様名)様ring|abc(店舗名)def", "12|far|z"}));
    }

    void closingWithoutSavingWritesNothing() {
        TestFolder folder;
        ScriptedMessages msgs;
        gcnDB->exec("INSERT INTO TblMail VALUES (1, 'old', 'a')");
        QPointer<frmMail> s = open<frmMail>();
        click(s, "lblName", 1);
        eraseTitle(s);
        body(s)->setFocus();
        body(s)->selectAll();
        QTest::keyClick(body(s), Qt::Key_Backspace);
        key(s, Qt::Key_F1);  // both empty: the slot is emptied without a question
        QVERIFY(msgs.shown.isEmpty());
        QCOMPARE(controlText(s, "lblName", 1), QString());
        // No edit is open now, so F4 leaves the screen and the emptied slot is forgotten; row 1
        // stays in the table.
        key(s, Qt::Key_F4);
        QVERIFY(!s || s->isUnloaded());
        QCOMPARE(mailRows(), QStringList{"1|old|a"});
    }

    void theChooserHandsOverWithoutWriting() {
        TestFolder folder;
        ScriptedMessages msgs;
        gcnDB->exec("INSERT INTO TblMail VALUES (1, 'one', 'x\r\ny'), (2, 'two', NULL)");
        gsMailTitle.clear();
        gsMailText.clear();
        QPointer<frmMailBunSelect> s = open<frmMailBunSelect>();
        QVERIFY(!ctl<QPushButton>(s, "cmdF1")->isEnabled());
        click(s, "lblName", 1);
        // The stored line end is CR LF and the edit box gives LF; the text handed over at the end
        // must have CR LF again.
        QCOMPARE(body(s)->toPlainText(), QStringLiteral("x\ny"));
        type(title(s), "one!");
        click(s, "lblName", 2);  // the adjustment stays with slot 1
        QCOMPARE(controlText(s, "lblName", 1), QStringLiteral("one!"));
        // Unlike in the register, the list stays open during an edit, and moving to another slot
        // keeps what was typed.
        QVERIFY(ctl(s, "lblName", 1)->isEnabled());
        // A body without a title keeps the chooser on this slot.
        eraseTitle(s);
        typeBody(s, "b");
        click(s, "lblName", 1);
        QCOMPARE(msgs.texts(), QStringList{"タイトルは必須です。"});
        QCOMPARE(title(s)->text(), QString());
        // With a title slot 2 can be left, and slot 1 comes back with its adjusted title.
        type(title(s), "two");
        click(s, "lblName", 1);
        msgs.answer(vbNo);
        key(s, Qt::Key_Escape);
        QVERIFY(!s->isUnloaded());
        key(s, Qt::Key_F1);
        QVERIFY(!s || s->isUnloaded());
        QCOMPARE(gsMailTitle, QStringLiteral("one!"));
        QCOMPARE(gsMailText, QStringLiteral("x\r\ny"));
        // Neither the new title of slot 1 nor the body typed into slot 2 is stored; only the
        // globals carry the result.
        QCOMPARE(mailRows(), (QStringList{"1|one|x\r\ny", "2|two|<null>"}));
    }

    void theChooserEndsWithNothingChosen() {
        TestFolder folder;
        ScriptedMessages msgs;
        gsMailTitle.clear();
        QPointer<frmMailBunSelect> s = open<frmMailBunSelect>();
        click(s, "lblName", 4);  // an empty slot
        // An empty slot can be confirmed too: the chooser closes and the title handed over stays
        // empty.
        key(s, Qt::Key_F1);
        QVERIFY(!s || s->isUnloaded());
        QCOMPARE(gsMailTitle, QString());
        s = open<frmMailBunSelect>();
        msgs.answer(vbYes);
        key(s, Qt::Key_Escape);
        QVERIFY(!s || s->isUnloaded());
        QCOMPARE(msgs.shown.last().title, QStringLiteral("メール送信キャンセル"));
        QCOMPARE(gsMailTitle, QString());
    }
};

QTEST_MAIN(FrmMailTest)
#include "tst_frmMail.moc"
