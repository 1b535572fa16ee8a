// The receipt's print from the register: the page that goes to the printer, once as a
// PDF, and the receipts that cannot be printed.
#include "common/globals.h"
#include "common/screen.h"
#include "common/services.h"
#include "common/widgets.h"
#include "platform/printers.h"
#include "register/contracts.h"
#include "register/receiptprint.h"
#include "support/printrecord.h"
#include "support/testsupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

using C = frmReziContract;

constexpr double mm(double twips) { return twips * 25.4 / 1440; }

// A cash sale of two lines by a walk-in, as the register shows it.
void fillCashSale(QWidget* rezi) {
    // Index -1 goes with a label that stands alone; lblKingaku is an array, so its elements 11 to
    // 13 are named by number. The amounts agree with each other: 10,000 + 800 = 10,800, and 11,000
    // - 10,800 = 200 change. lblDate and lblReziTime hold different times, so the 14時5分 expected
    // in the PDF can come only from lblDate.
    const std::tuple<Control, int, QString> labels[] = {
        {C::lblDate, -1, "令和8年12月14日 14時5分"},
        {C::lblReziTime, -1, "14時30分"},
        {C::lblUserID, -1, "0"},
        {C::lblReziTan, -1, "レジ : 佐藤 花子"},
        {C::lblName, -1, "上 様"},
        {C::lblPoint, -1, "本日 : 10P"},
        {C::lblKingaku, 11, "¥10,000"},
        {C::lblKingaku, 12, "¥800"},
        {C::lblKingaku, 13, "¥10,800"},
        {C::lblGenkin, -1, "10,800"},
        {C::lblNyukin, -1, "11,000"},
        {C::lblTuriSen, -1, "200"},
    };
    for (const auto& [control, index, text] : labels) setControlText(rezi, control, text, index);
    // gtMeisai is global, so lines left by an earlier sale would print below the two set here.
    gtMeisai = {};
    const std::pair<QString, qint32> items[] = {{"カット", 4000}, {"カラー", 6000}};
    for (int s = 0; s < 2; ++s) {
        gtMeisai[s].DID = qint16(s + 1);
        gtMeisai[s].Name = items[s].first;
        gtMeisai[s].Kingaku = items[s].second;
        // Integer arithmetic at 8 percent: 4000 gives 320 and 6000 gives 480, together the 800 of
        // lblKingaku 12. The receipt shows each price with its tax, 4,320 and 6,480.
        gtMeisai[s].Tax = items[s].second * 8 / 100;
    }
}

// Every label's text, to see that a print leaves the register as it was.
QStringList labelTexts(const QWidget* rezi) {
    QStringList texts;
    // A control whose first index is negative is no array and is read with index -1; the others
    // are read element by element.
    for (const Control& c : C::controls)
        for (int i = c.first; i <= c.last; ++i) texts << controlText(rezi, c, c.first < 0 ? -1 : i);
    return texts;
}

}  // namespace

// Qt Test runs init before each test slot and cleanup after it, so a test starts with its own
// folder, message script, recording printer and filled register window. printReceipt reads the
// window, the global gtMeisai and the database, then hands a document to the recorder or leaves a
// message in msgs. The tests look at those two ends and at the labels, which have to stay
// unchanged.
class ReceiptPrintTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<RecordingPrinter> printer;
    std::unique_ptr<Screen> rezi;
    // The printer list that was in force before init replaced it, kept so that cleanup can put it
    // back.
    std::function<QStringList()> m_names;

private slots:
    // The folder comes first because the update of TblSystem and the window both follow it. A
    // second init without a cleanup between would store the test's own printer list in m_names and
    // lose the earlier one.
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        printer = std::make_unique<RecordingPrinter>();
        m_names = setPrinterNames([] { return QStringList{"Receipt"}; });
        gcnDB->exec("UPDATE TblSystem SET System_ShopName = ?", {QString("ルミサロ美容室")});
        rezi = standIn<frmReziContract>();
        fillCashSale(rezi.get());
    }
    // Tears down in the reverse order of init, so the window goes before the folder it was built
    // on. A repeated call does no harm to the pointers, since reset on an empty one does nothing.
    void cleanup() {
        rezi.reset();
        setPrinterNames(m_names);
        printer.reset();
        msgs.reset();
        folder.reset();
    }

    void theReceiptGoesToThePrinterOnPaperOfItsOwnSizeInTheChosenFace() {
        const QStringList before = labelTexts(rezi.get());
        QVERIFY(printReceipt(*rezi));
        QCOMPARE(msgs->texts(), QStringList());
        QCOMPARE(labelTexts(rezi.get()), before);
        QCOMPARE(printer->jobs.size(), 1);
        QCOMPARE(printer->jobs[0].printer, QString("Receipt"));
        const PrintDocument& doc = printer->last();
        QCOMPARE(doc.title, QString("領収証"));
        QCOMPARE(doc.pageSize, QSizeF(mm(5460), mm(7950)));
        QCOMPARE(doc.pages.size(), 1);
        const PrintPage& page = doc.pages[0];

        const PrintText* title = findText(page, "領　収　証");
        // findText gives a pointer, so QVERIFY has to come before the fields are read: it leaves
        // the test when the text is absent.
        QVERIFY(title);
        QCOMPARE(title->family, QString("Noto Serif CJK JP"));
        QCOMPARE(title->points, 18.0);
        QCOMPARE(title->align, PrintAlign::Centre);
        // The title is centred at 2677.5 twips, about 47.2 mm, not at the page's middle of 2730.
        // Dividing by 2.0 keeps the half twip that integer division would drop.
        QCOMPARE(title->pos.x(), mm(5355 / 2.0));
        // The row's text hangs from its label's top, raised by the room the installed
        // face keeps above the em box, so the glyphs stay between the row's rules.
        const PrintText* item = findText(page, "カラー");
        QVERIFY(item);
        QCOMPARE(item->pos.x(), mm(120));
        // A range of 60 twips, 2310 to 2370 or about 40.7 to 41.8 mm, because the exact height
        // depends on the metrics of the installed font.
        QVERIFY(item->pos.y() < mm(2370) && item->pos.y() > mm(2370 - 60));
        const PrintText* amount = findText(page, "6,480");
        QVERIFY(amount);
        QCOMPARE(amount->align, PrintAlign::Right);
        QCOMPARE(amount->pos.x(), mm(3960 + 675));
        QVERIFY(findText(page, "¥10,800-"));
        QVERIFY(findText(page, "ルミサロ美容室"));
        QCOMPARE(itemsOf<PrintRect>(page).size(), 2);
        // The frame and the columns, the row rules, and beside the items and the rows
        // left empty the pieces of the item/quantity rule (no card part: no middle one).
        QCOMPARE(itemsOf<PrintLine>(page).size(), 9 + 17 + 2);

        // The same window prints again with no reload between, so the font option has to be read
        // from the table at each print.
        gcnDB->exec("UPDATE TblSysRezi SET SysRezi_Font = 1");
        QVERIFY(printReceipt(*rezi));
        QCOMPARE(findText(printer->last().pages[0], "領　収　証")->family,
                 QString("Noto Sans CJK JP"));
    }

    void theReceiptAsAPdfHoldsItsTextsOnItsPage() {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
        // A missing tool fails the test instead of skipping it, so the PDF check cannot drop out
        // unnoticed.
        QVERIFY2(!pdftotext.isEmpty() && !pdfinfo.isEmpty(),
                 "pdftotext and pdfinfo (poppler-utils) are missing: run scripts/setup");
        QVERIFY(printReceipt(*rezi));
        const QString pdf = folder->file("receipt.pdf");
        // The document the recorder kept from printReceipt is what gets written, so the PDF has
        // the same content as the paper job.
        const PrintResult written = printToPdf(printer->last(), pdf);
        QVERIFY2(written.ok(), qPrintable(written.reason));
        QProcess info;
        info.start(pdfinfo, {pdf});
        QVERIFY(info.waitForFinished());
        const QString facts = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(facts.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(facts));
        // 5460 × 7950 twips are 273 × 397.5 points, which the PDF gives in whole points.
        QVERIFY2(facts.contains(QRegularExpression("Page size:\\s+273 x 39[78](\\.5)? pts")),
                 qPrintable(facts));
        QProcess text;
        text.start(pdftotext, {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished());
        // Form KC turns full-width letters, digits and spaces into their plain forms, so the title
        // printed with wide spaces compares as "領 収 証".
        const QStringList lines = QString::fromUtf8(text.readAllStandardOutput())
                                      .normalized(QString::NormalizationForm_KC)
                                      .split('\n');
        // Each row on a line of its own, in the order of the page.
        const QStringList expected = {"領 収 証",
                                      "令和8年12月14日 月曜日 14時5分",
                                      "上様",
                                      "今回ポイント:10P",
                                      "現金計 ¥10,800- (内消費税 ¥800-)",
                                      "お 買 い 上 げ 品 目 数量 税込金額 消費税",
                                      "カット 1 4,320 (320)",
                                      "カラー 1 6,480 (480)",
                                      "小計 10,000 消費税 800 合計御買上 10,800",
                                      "お預り 11,000 お釣り 200",
                                      "収入",
                                      "印紙",
                                      "ルミサロ美容室"};
        QStringList found;
        // Blank lines go, including one holding just the form feed that pdftotext puts after a
        // page, and simplified() shrinks the column gaps of -layout to single spaces.
        for (const QString& l : lines)
            if (!l.trimmed().isEmpty()) found << l.simplified();
        QVERIFY2(found == expected, qPrintable(found.join("\n")));
    }

    void aReceiptThatCannotBePrintedIsToldAndNothingElseChanges() {
        struct Case {
            const char* name;
            std::function<void()> arrange;
            QString message;
        };
        // arrange runs after init, so it overrides the normal setup. The second case captures this
        // and not the printer, because init makes a new RecordingPrinter for every case.
        const Case cases[] = {
            {"no printer installed", [] { setPrinterNames([] { return QStringList(); }); },
             "プリンタが存在しません。"},
            {"a job the printer refuses",
             [this] { printer->reply = {"印刷を始められません。（プリンタ Receipt）"}; },
             "印刷を始められません。（プリンタ Receipt）"},
            {"options that cannot be read", [] { gcnDB->exec("DROP TABLE TblSysRezi"); },
             "レシート印刷できませんでした"},
        };
        for (const Case& c : cases) {
            // Qt calls init once for the whole slot, so the loop renews the setup itself;
            // otherwise the dropped table or the refusing printer would carry over into the next
            // case.
            cleanup();
            init();
            c.arrange();
            const QStringList before = labelTexts(rezi.get());
            QVERIFY2(!printReceipt(*rezi), c.name);
            QCOMPARE(msgs->shown.size(), 1);
            // Compares the start alone, which leaves room for details after the message. The size
            // check above guards the access to element 0.
            QVERIFY2(msgs->texts()[0].startsWith(c.message), qPrintable(msgs->texts()[0]));
            QCOMPARE(msgs->shown[0].style, int(vbOKOnly | vbExclamation));
            QCOMPARE(labelTexts(rezi.get()), before);
            QVERIFY(!programEnded());
        }
    }
};

// QTEST_MAIN supplies the application object that the register's widgets need.
QTEST_MAIN(ReceiptPrintTest)
#include "tst_receiptprint.moc"
