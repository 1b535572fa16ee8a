// The discount and visit-motive editor: negative amounts on Enter, amounts as
// typed on leaving, their save with the sign, its own texts, F3 and the switch.
#include "common/screenregistry.h"
#include "catalogue/frmNebiki.h"
#include "common/basTidewell.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "support/builders.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {
QLineEdit* box(QWidget* s, const char* name, int i) { return ctl<QLineEdit>(s, name, i); }
// The wait matters because the later focus checks need an active window. QVERIFY cannot stand
// here, since it expands to a bare return and this function returns a pointer, so a failed wait
// just prints a warning and the test goes on.
frmNebiki* openEditor() {
    auto* s = new frmNebiki;
    s->showModeless();
    if (!QTest::qWaitForWindowActive(s)) qWarning("editor not active");
    return s;
}

// The click on the first tab label makes tab 1 current, which the amount, name and clear steps
// work on. Anything a test puts in the database for that tab has to be there before this call.
frmNebiki* openOnTab1() {
    frmNebiki* s = openEditor();
    click(s, "lblTyuu", 1);
    return s;
}
}  // namespace

// The tests drive a real editor window through its boxes, labels and keys, then compare three
// places: the text on screen, the row model and the stored tables. Enter turns an unsigned amount
// into a discount, while leaving the box, recomputing and saving take the sign as it stands.
class NebikiTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the rounding mode, the texts present beforehand, what is typed and the three
    // texts expected. With the rate of 5 set in the test, 1000 becomes -1,000 and its tax -50.
    void amountEnter_data() {
        QTest::addColumn<bool>("taxAuto");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("before");  // amount|tax|points already shown
        QTest::addColumn<QString>("typed");   // "" presses Enter on the text as it is
        QTest::addColumn<QString>("after");   // once the focus has moved on to the tax
        QTest::newRow("plain amount turns negative") << true << 0 << "||"
                                                     << "1000"
                                                     << "-1,000|-50|";
        QTest::newRow("a plus keeps it positive") << true << 0 << "||"
                                                  << "+1000"
                                                  << "1,000|50|";
        QTest::newRow("separators, turned negative") << true << 0 << "||"
                                                     << "1,500"
                                                     << "-1,500|-75|";
        // 5% of -1010 is -50.5, the half that tells the modes apart: mode 0 cuts towards zero to
        // -50, while modes 1 and 2 both go away from zero to -51. The +1010 rows mirror this with
        // 50, 51 and 51, so rounding works on the magnitude and not towards plus infinity.
        QTest::newRow("-1010 truncated") << true << 0 << "||"
                                         << "-1010"
                                         << "-1,010|-50|";
        QTest::newRow("-1010 half up") << true << 1 << "||"
                                       << "-1010"
                                       << "-1,010|-51|";
        QTest::newRow("-1010 up") << true << 2 << "||"
                                  << "-1010"
                                  << "-1,010|-51|";
        QTest::newRow("+1010 truncated") << true << 0 << "||"
                                         << "+1010"
                                         << "1,010|50|";
        QTest::newRow("+1010 half up") << true << 1 << "||"
                                       << "+1010"
                                       << "1,010|51|";
        QTest::newRow("+1010 up") << true << 2 << "||"
                                  << "+1010"
                                  << "1,010|51|";
        // Enter on an amount that is already negative must not flip it back to plus, nor change
        // its tax.
        QTest::newRow("Enter on a shown discount") << true << 0 << "-1,000|-50|"
                                                   << ""
                                                   << "-1,000|-50|";
        // Typing the value already shown counts as no change, so a deliberate plus survives a
        // second Enter although no plus sign is typed. The next row types 999 over the same 1,000
        // and does turn negative, with 49.95 cut to a tax of -49.
        QTest::newRow("same positive value stays") << true << 0 << "1,000|50|"
                                                   << "1000"
                                                   << "1,000|50|";
        QTest::newRow("another value turns negative") << true << 0 << "1,000|50|"
                                                      << "999"
                                                      << "-999|-49|";
        // Zero takes no minus sign, and the old tax of -25 is replaced by 0 instead of being left
        // behind.
        QTest::newRow("0 over a discount") << true << 0 << "-500|-25|"
                                           << "0"
                                           << "0|0|";
        // The amount is rounded to a whole number before the tax is taken: 2.5 goes to the even 2,
        // and 5% of -2 is -0.1, cut to 0. In the next row 3.5 goes to the even 4.
        QTest::newRow("half to even: 2.5") << true << 0 << "||"
                                           << "2.5"
                                           << "-2|0|";
        QTest::newRow("half to even: 3.5") << true << 0 << "||"
                                           << "3.5"
                                           << "-4|0|";
        // With the switch off, Enter still writes the tax box: the 7 that stood there becomes 0.
        QTest::newRow("auto tax off") << false << 0 << "|7|"
                                      << "1000"
                                      << "-1,000|0|";
        QTest::newRow("points are never worked out") << true << 0 << "||100"
                                                     << "1000"
                                                     << "-1,000|-50|100";
        // Typed without a sign, 100000000 fits the upper limit of 999999999, but turned negative
        // it lies one below the lower limit of -99999999. No message comes up and the focus moves
        // on, yet the amount stays without separators, while its tax is still worked out.
        QTest::newRow("a large magnitude falls below the range") << true << 0 << "||"
                                                                 << "100000000"
                                                                 << "-100000000|-5,000,000|";
        // An empty amount passes without a message and leaves the tax of 9 untouched, so blank is
        // not treated as 0 here.
        QTest::newRow("empty amount") << true << 0 << "|9|"
                                      << ""
                                      << "|9|";
    }
    void amountEnter() {
        // The QFETCH names and types must match the columns added in amountEnter_data, or the
        // fetch aborts at run time.
        QFETCH(bool, taxAuto);
        QFETCH(int, mode);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        ScriptedMessages msgs;
        TestFolder folder;
        gcnDB->exec(
            "UPDATE TblSystem SET System_Tax = 5, System_NebikiKeta = 1, System_NebikiSyori = ?, "
            "System_PointKansan = 100, System_DTaxK = ?",
            {mode, taxAuto});
        frmNebiki* s = openOnTab1();
        // split keeps empty parts, so "||" still yields three strings and the indexes 0 to 2 exist
        // for each data row.
        const QStringList was = before.split('|');
        box(s, "txtKingaku", 3)->setText(was[0]);
        box(s, "txtTax", 3)->setText(was[1]);
        box(s, "txtPoint", 3)->setText(was[2]);
        type(box(s, "txtKingaku", 3), typed);
        QTest::keyClick(box(s, "txtKingaku", 3), Qt::Key_Return);
        QVERIFY(msgs.shown.isEmpty());
        // The focus on the tax box shows that Enter accepted the amount; a refused one keeps the
        // focus, as the next test shows.
        QCOMPARE(focused(), QStringLiteral("txtTax_3"));
        const QString shown = box(s, "txtKingaku", 3)->text() + '|' + box(s, "txtTax", 3)->text() +
                              '|' + box(s, "txtPoint", 3)->text();
        QCOMPARE(shown, after);
        // The model holds the formatted text, separators included, and not a number.
        QCOMPARE(s->model().row(3).Kingaku, box(s, "txtKingaku", 3)->text());
    }

    // Unlike Enter, moving the focus away formats the amount but neither turns it negative nor
    // fills the tax.
    void leavingKeepsTheSignAndRecomputeUsesIt() {
        ScriptedMessages msgs;
        TestFolder folder;
        gcnDB->exec(
            "UPDATE TblSystem SET System_Tax = 5, System_NebikiKeta = 1, System_NebikiSyori = 0, "
            "System_DTaxK = -1");
        frmNebiki* s = openOnTab1();
        type(box(s, "txtKingaku", 1), "1500");
        box(s, "txtName", 2)->setFocus();
        QCOMPARE(box(s, "txtKingaku", 1)->text(), QStringLiteral("1,500"));
        QCOMPARE(box(s, "txtTax", 1)->text(), QString());
        // 1500.5 lies halfway and goes to the even 1500, so both rows end up with the same text.
        type(box(s, "txtKingaku", 2), "1500.5");
        box(s, "txtName", 3)->setFocus();
        QCOMPARE(box(s, "txtKingaku", 2)->text(), QStringLiteral("1,500"));
        type(box(s, "txtKingaku", 3), "x1");
        QTest::keyClick(box(s, "txtKingaku", 3), Qt::Key_Return);
        // The list holds exactly one message, so the two earlier departures raised none.
        QCOMPARE(msgs.texts(),
                 QStringList{
                     "金額が正しくありません。\r\n-99999999～999999999以内で入力してください。"});
        QCOMPARE(focused(), QStringLiteral("txtKingaku_3"));
        // The refused text is removed before F4, so the recompute meets just the valid amounts in
        // rows 1, 2 and 4.
        box(s, "txtKingaku", 3)->clear();
        box(s, "txtKingaku", 4)->setText("-2,000");
        // F4 asks before it recomputes, so the answer has to be queued before the key is sent.
        msgs.answer(vbYes);
        QTest::keyClick(s, Qt::Key_F4);
        // The sign is used as it stands: 5% of 1,500 is 75 and of -2,000 is -100. Row 1 stays
        // positive because recomputing does not apply the rule of the Enter key.
        QCOMPARE(box(s, "txtTax", 1)->text(), QStringLiteral("75"));
        QCOMPARE(box(s, "txtTax", 4)->text(), QStringLiteral("-100"));
        QCOMPARE(box(s, "txtKingaku", 4)->text(), QStringLiteral("-2,000"));
    }

    void savedAmountsKeepTheirSign_data() {
        QTest::addColumn<bool>("stored");  // a stored item on the row, or a new one
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<qint64>("storedAmount");
        QTest::addColumn<qint64>("storedTax");
        QTest::addColumn<QString>("shown");  // amount and tax after the tab is read again
        // Each case runs against a new row and a stored one, so inserting and updating must give
        // the same numbers.
        for (bool stored : {false, true}) {
            const QByteArray on = stored ? "stored: " : "new: ";
            QTest::newRow(on + "discount") << stored << "-1,000"
                                           << "-50" << qint64(-1000) << qint64(-50) << "-1,000,-50";
            QTest::newRow(on + "plus, without Enter") << stored << "+500"
                                                      << "" << qint64(500) << qint64(0) << "500,0";
            QTest::newRow(on + "separators, without Enter")
                << stored << "1,500"
                << "50" << qint64(1500) << qint64(50) << "1,500,50";
            // Saving rounds halves to even just as the boxes do: 12.5 is stored as 12 and 13.5 as
            // 14.
            QTest::newRow(on + "12.5") << stored << "12.5"
                                       << "" << qint64(12) << qint64(0) << "12,0";
            QTest::newRow(on + "13.5") << stored << "13.5"
                                       << "" << qint64(14) << qint64(0) << "14,0";
            // Blank amounts are stored as 0 and come back as "0", not as blank.
            QTest::newRow(on + "empty") << stored << ""
                                        << "" << qint64(0) << qint64(0) << "0,0";
        }
    }
    void savedAmountsKeepTheirSign() {
        QFETCH(bool, stored);
        QFETCH(QString, amount);
        QFETCH(QString, tax);
        QFETCH(qint64, storedAmount);
        QFETCH(qint64, storedTax);
        QFETCH(QString, shown);
        ScriptedMessages msgs;
        TestFolder folder;
        // The stored price of 300 and tax of 30 occur in none of the expected results, so a save
        // that wrote nothing would show up.
        if (stored)
            addItem({.did = 3, .sid = 1, .name = "紹介", .price = 300, .tax = 30, .sort = 1});
        frmNebiki* s = openOnTab1();
        if (!stored) box(s, "txtName", 1)->setText("紹介");
        // setText sends no Enter, so the save meets the raw text, such as "+500" with no tax
        // beside it.
        box(s, "txtKingaku", 1)->setText(amount);
        box(s, "txtTax", 1)->setText(tax);
        // Changing to another tab is what saves the current one; going back further down reads it
        // again from the database.
        click(s, "lblTyuu", 2);
        QVERIFY(msgs.shown.isEmpty());
        const Recordset rs = gcnDB->query("SELECT * FROM TblSyoBunrui WHERE SBunrui_DID = 3");
        // One row in either case: a stored item is updated in place and not added a second time.
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs["SBunrui_Kingaku"].toLongLong(), storedAmount);
        QCOMPARE(rs["SBunrui_Tax"].toLongLong(), storedTax);
        QCOMPARE(rs["SBunrui_Point"].toLongLong(), qint64(0));
        QCOMPARE(rs["SBunrui_Siiresaki"].toLongLong(), qint64(0));
        click(s, "lblTyuu", 1);
        QCOMPARE(box(s, "txtKingaku", 1)->text() + ',' + box(s, "txtTax", 1)->text(), shown);
    }

    void textsChecksF3AndTheSwitch() {
        ScriptedMessages msgs;
        TestFolder folder;
        ExportStandIn exportScreen;
        // The two switches start with opposite values, so a save that mixed up their columns would
        // be noticed here or at the end.
        gcnDB->exec("UPDATE TblSystem SET System_DTaxK = -1, System_GTaxK = 0");
        frmNebiki* s = openEditor();
        QCOMPARE(s->windowTitle(), QStringLiteral("値引・来店動機 小分類登録"));
        QCOMPARE(controlText(s, "lblTitle"), QStringLiteral("来店動機・値引登録"));
        QCOMPARE(controlText(s, "lblName"), QStringLiteral("項　目　名"));
        QCOMPARE(controlText(s, "Command2"), QStringLiteral("大　分　類　選　択"));
        QVERIFY(ctl<LabelButton>(s, "lblDtaxK", 1)->isChosen());
        // F3 before any tab: nothing written, the switch stored, the export of choice 4.
        click(s, "lblDtaxK", 2);
        msgs.answer(vbYes);
        QTest::keyClick(s, Qt::Key_F3);
        QCOMPARE(exportScreen.opened, QStringList{"4"});
        QCOMPARE(gcnDB->scalar("SELECT System_DTaxK FROM TblSystem").toBool(), false);

        click(s, "lblTyuu", 1);
        msgs.answer(vbYes);
        click(s, "cmdClear", 1);
        QCOMPARE(msgs.shown.last().text, QStringLiteral("値引情報を削除します。よろしいですか？"));
        // An amount without a name makes the row incomplete, so F3 stops at the check although its
        // question was answered with yes.
        box(s, "txtKingaku", 2)->setText("-100");
        msgs.answer(vbYes);
        QTest::keyClick(s, Qt::Key_F3);
        QCOMPARE(msgs.shown.last().text, QStringLiteral("項目名は必須です。"));
        box(s, "txtKingaku", 2)->clear();
        // One character over the limit of 50. F3 and Escape both refuse it, but word it
        // differently: F3 names the item, Escape does not.
        box(s, "txtName", 2)->setText(QString(51, 'a'));
        msgs.answer(vbYes);
        QTest::keyClick(s, Qt::Key_F3);
        QCOMPARE(
            msgs.shown.last().text,
            QStringLiteral(
                "項目名の入力文字が長すぎます。\r\n50文字以内（半角換算）で入力してください。"));
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(!s->isUnloaded());
        QCOMPARE(
            msgs.shown.last().text,
            QStringLiteral("入力文字が長すぎます。\r\n50文字以内（半角換算）で入力してください。"));
        QCOMPARE(msgs.shown.last().title, QStringLiteral("文字数エラー"));
        // Still the one export from the start, so neither refused F3 got as far as opening the
        // screen.
        QCOMPARE(exportScreen.opened.size(), 1);
        // Exactly 50 characters pass, and Escape then saves the row and closes, leaving one item
        // in the table.
        box(s, "txtName", 2)->setText(QString(50, 'a'));
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(s->isUnloaded());
        QCOMPARE(gcnDB->scalar("SELECT COUNT(*) FROM TblSyoBunrui WHERE SBunrui_DID = 3").toInt(),
                 1);
        // A fresh editor reads the switch from the database, so label 2 being chosen shows that
        // the off state outlived the first window.
        frmNebiki* again = openEditor();
        QVERIFY(ctl<LabelButton>(again, "lblDtaxK", 2)->isChosen());
        QCOMPARE(gcnDB->scalar("SELECT System_GTaxK FROM TblSystem").toBool(), false);
        // The handler is set through a free function and so is not bound to this scope; clearing
        // it keeps it from reaching into later tests.
        setModalHandler(nullptr);
    }
};

// The macro supplies main and runs the private slots, pairing each with its _data slot. The moc
// include below is needed because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(NebikiTest)
#include "tst_frmNebiki.moc"
