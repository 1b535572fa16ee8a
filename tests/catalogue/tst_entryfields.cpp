// The entry fields of the three item editors as one table: what Enter and leaving
// do to each field, with each editor's own automatic-tax switch.
#include "common/screenregistry.h"
#include "catalogue/frmGizyutu.h"
#include "catalogue/frmNebiki.h"
#include "catalogue/frmSyouhin.h"
#include "common/basTidewell.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {
// Any name other than the first two falls through to the discounts editor, so a misspelled editor
// name in the table would quietly test frmNebiki.
ItemEditor* makeEditor(const QString& name) {
    if (name == "frmGizyutu") return new frmGizyutu;
    if (name == "frmSyouhin") return new frmSyouhin;
    return new frmNebiki;
}
}  // namespace

// Qt Test runs fields() once for each row that fields_data() adds. The rows differ in editor,
// field and typed text, while the steps and the tax settings are the same for all of them, so a
// rule shared by the editors is written once and an exception gets a row of its own.
class EntryFieldsTest : public QObject {
    Q_OBJECT
private slots:
    void fields_data() {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");     // Enter, or leaving with the mouse
        QTest::addColumn<QString>("after");  // the row's price, tax, points and stock texts
        QTest::addColumn<QString>("focus");  // after Enter
        QTest::addColumn<QString>("message");
        const QString services = "frmGizyutu", products = "frmSyouhin", discounts = "frmNebiki";
        const QString nameTooLong =
            "入力文字が長すぎます。\r\n50文字以内（半角換算）で入力してください。";
        const QString tax =
            "消費税が正しくありません。\r\n-99999999～999999999以内で入力してください。";
        const QString points =
            "ポイントが正しくありません。\r\n-99999～999999以内で入力してください。";
        const QString satei = "査定が正しくありません。\r\n-99999～999999以内で入力してください。";
        // Starts a row with its first column filled in, so the callers stream the other six in
        // column order. mid(3) drops the "frm" prefix, giving row names such as "Gizyutu: tax
        // letters".
        const auto row = [](const QString& editor, const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(editor.mid(3) + ": " + name)) << editor;
        };
        // The automatic tax is on for services and discounts, off for products.
        row(services, "price sets tax and points") << "txtKingaku"
                                                   << "1050" << true << "1,050|52|10|"
                                                   << "txtTax_4" << QString();
        // With the switch off the tax becomes 0 and not an empty text, while the points still
        // follow the price: 1050 / 100 gives 10.
        row(products, "price with its own switch off") << "txtKingaku"
                                                       << "1050" << true << "1,050|0|10|"
                                                       << "txtTax_4" << QString();
        // The sign is turned before the tax is taken: 5 % of -1050 is -52.5, cut towards zero to
        // -52.
        row(discounts, "price turns negative, no points") << "txtKingaku"
                                                          << "1050" << true << "-1,050|-52||"
                                                          << "txtTax_4" << QString();
        for (const QString& e : {services, products, discounts}) {
            // 26 full-width characters count as 52 half-width units, two above the limit of 50.
            // The name is not among the compared texts, hence "|||".
            row(e, "name too long") << "txtName" << QString(26, QChar(0x3042)) << true << "|||"
                                    << "txtName_4" << nameTooLong;
            row(e, "tax letters") << "txtTax"
                                  << "12a" << true << "|12a||"
                                  << "txtTax_4" << tax;
            // One above the upper bound 999999. The refused text stays as typed, without thousands
            // separators.
            row(e, "points above") << "txtPoint"
                                   << "1000000" << true << "||1000000|"
                                   << "txtPoint_4" << points;
            // One below the lower bound -99999. As the assessment is not among the compared texts,
            // the message and the focus carry this row.
            row(e, "assessment below") << "txtSatei"
                                       << "-100000" << true << "|||"
                                       << "txtSatei_4" << satei;
            row(e, "assessment to the next row") << "txtSatei"
                                                 << "1234.5" << true << "|||"
                                                 << "txtName_5" << QString();
            // 1234.5 lies exactly between two whole numbers and goes to the even one, 1234. The
            // focus column stays empty because it is compared after Enter only.
            row(e, "tax formatted on leaving")
                << "txtTax"
                << "1234.5" << false << "|1,234||" << QString() << QString();
        }
        // Half to even would give 1,500 here. Tax and points stay empty: leaving formats the price
        // but does not derive the other two, which Enter does.
        row(services, "price left: halves away from zero")
            << "txtKingaku"
            << "1500.5" << false << "1,501|||" << QString() << QString();
        row(products, "price left: halves away from zero")
            << "txtKingaku"
            << "1500.5" << false << "1,501|||" << QString() << QString();
        // The price also stays positive, since the minus sign comes with Enter and not with
        // leaving.
        row(discounts, "price left: halves to even, no sign rule")
            << "txtKingaku"
            << "1500.5" << false << "1,500|||" << QString() << QString();
        row(products, "stock to the next row") << "txtZaiko"
                                               << "1234" << true << "|||1,234"
                                               << "txtName_5" << QString();
        // One below -99999, like the assessment, but the message for stock names no range.
        row(products, "stock refused") << "txtZaiko"
                                       << "-100000" << true << "|||-100000"
                                       << "txtZaiko_4"
                                       << "正しい値を入力してください。";
        // Rounding halves away from zero would show 13.
        row(products, "stock left: halves to even")
            << "txtZaiko"
            << "12.5" << false << "|||12" << QString() << QString();
    }
    // Runs one table row on display row 4: type, press Enter if asked, move the focus to another
    // row, then compare messages and texts.
    void fields() {
        QFETCH(QString, editor);
        QFETCH(QString, field);
        // Must not be empty, because its first character decides between key events and insertion.
        // The whole text goes one way, so a row cannot mix ASCII and Japanese.
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(QString, after);
        QFETCH(QString, focus);
        QFETCH(QString, message);
        ScriptedMessages msgs;
        TestFolder folder;
        // Written before the editor is created, so that it opens with these settings. At 5 % and
        // 100 per point, a price of 1050 gives 52.5 tax before rounding and 10 points.
        gcnDB->exec(
            "UPDATE TblSystem SET System_Tax = 5, System_NebikiKeta = 1, System_NebikiSyori = 0, "
            "System_PointKansan = 100, System_GTaxK = -1, System_STaxK = 0, System_DTaxK = -1");
        ItemEditor* s = makeEditor(editor);
        s->showModeless();
        // Focus and key handling depend on the window being active, so typing must wait for it.
        QVERIFY(QTest::qWaitForWindowActive(s));
        QTest::mouseClick(ctl(s, "lblTyuu", 1), Qt::LeftButton);
        QLineEdit* b = ctl<QLineEdit>(s, field, 4);
        QVERIFY(b);
        b->setFocus();
        // Selecting everything makes the typed text replace the content of the box instead of
        // adding to it.
        b->selectAll();
        // Key events carry Latin-1 only; other text arrives as an input-method commit would.
        if (typed.at(0).unicode() < 0x80)
            QTest::keyClicks(b, typed);
        else
            b->insert(typed);
        // The focus is compared at once, before the next step moves it away.
        if (enter) {
            QTest::keyClick(b, Qt::Key_Return);
            QCOMPARE(focused(), focus);
        }
        // Leaving the row shows the texts as they end up.
        ctl(s, "txtName", 8)->setFocus();
        // The whole list is compared, so a refused field must report once on Enter and not a
        // second time on leaving.
        QCOMPARE(msgs.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        if (!message.isEmpty()) QCOMPARE(msgs.shown[0].style, int(vbOKOnly | vbCritical));
        QStringList texts;
        // Only the products have a stock column: look for it without asking for it.
        for (const char* name : {"txtKingaku", "txtTax", "txtPoint", "txtZaiko"}) {
            // A missing control adds an empty text, which keeps four parts in the joined string
            // for each editor.
            const auto* t = s->findChild<QLineEdit*>(controlName(name, 4));
            texts << (t ? t->text() : QString());
        }
        QCOMPARE(texts.join('|'), after);
        s->leave();
    }
};

QTEST_MAIN(EntryFieldsTest)
#include "tst_entryfields.moc"
