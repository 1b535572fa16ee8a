// A receipt printed through CUPS as the shop prints it: Qt's print support hands the
// job to a scheduler of the test's own (tests/support/pdfqueue, started by CTest)
// whose cups-pdf queue writes it as a PDF, which is then read back.
#include "common/globals.h"
#include "common/screen.h"
#include "common/widgets.h"
#include "platform/printers.h"
#include "register/contracts.h"
#include "register/receiptprint.h"
#include "support/testsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

QString queueDir() { return qEnvironmentVariable("LUMISALO_CUPS_DIR"); }
QString queueName() { return qEnvironmentVariable("LUMISALO_CUPS_QUEUE"); }

// Runs a tool to its end and answers what it wrote; fails the test when it cannot.
QString run(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("!failed: ") + tool + ' ' + args.join(' ') + ": " +
               QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A PDF's words without blanks, in the characters they are typed with (a PDF may
// name 月 by its radical ⽉).
QString pageText(const QString& pdf) {
    QString text = run("pdftotext", {pdf, "-"});
    text.remove(QRegularExpression("\\s"));
    return text.normalized(QString::NormalizationForm_KC);
}

// The PDF the queue wrote once the scheduler has finished the job; empty when none
// came within the time a slow machine needs.
QString awaitPdf() {
    const QDir out(queueDir() + "/out");
    QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired()) {
        const QStringList pdfs = out.entryList({"*.pdf"}, QDir::Files);
        const bool pending = !run("lpstat", {"-o", queueName()}).trimmed().isEmpty();
        if (!pdfs.isEmpty() && !pending) return out.filePath(pdfs.first());
        QThread::msleep(200);
    }
    return {};
}

}  // namespace

class ReceiptCupsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(!queueDir().isEmpty() && !queueName().isEmpty(),
                 "run through ctest, which starts the test's print queue (tests/support/pdfqueue)");
        QVERIFY2(QFileInfo(queueDir() + "/cups.sock").exists(),
                 "the test's print queue is not running: see the output of its start");
        // Before anything asks CUPS, so that the program sees only the test's queue.
        qputenv("CUPS_SERVER", (queueDir() + "/cups.sock").toLocal8Bit());
        for (const char* tool : {"pdftotext", "pdfinfo", "lpstat"})
            QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
                     qPrintable(QString("%1 is missing: run scripts/setup").arg(tool)));
    }

    void aReceiptComesOutOfTheQueueAsPrinted() {
        TestFolder folder;
        ScriptedMessages msgs;
        QCOMPARE(currentPrinter(), queueName());
        gcnDB->exec("UPDATE TblSystem SET System_ShopName = ?", {QStringLiteral("ルミサロ美容室")});
        gtMeisai = {};
        const std::pair<QString, qint32> items[] = {{QStringLiteral("カット"), 4000},
                                                    {QStringLiteral("カラー"), 6000}};
        for (int s = 0; s < 2; ++s) {
            gtMeisai[s].DID = qint16(s + 1);
            gtMeisai[s].Name = items[s].first;
            gtMeisai[s].Kingaku = items[s].second;
            gtMeisai[s].Tax = items[s].second * 8 / 100;
        }
        const std::unique_ptr<Screen> rezi = standIn<frmReziContract>();
        const std::pair<Control, QString> labels[] = {
            {frmReziContract::lblDate, QStringLiteral("令和8年12月14日 14時5分")},
            {frmReziContract::lblUserID, "0"},
            {frmReziContract::lblName, QStringLiteral("上 様")},
            {frmReziContract::lblPoint, QStringLiteral("本日 : 10P")},
            {frmReziContract::lblGenkin, "10,800"},
            {frmReziContract::lblNyukin, "11,000"},
            {frmReziContract::lblTuriSen, "200"},
        };
        for (const auto& [control, text] : labels) setControlText(rezi.get(), control, text);
        setControlText(rezi.get(), frmReziContract::lblKingaku, QStringLiteral("¥10,000"), 11);
        setControlText(rezi.get(), frmReziContract::lblKingaku, QStringLiteral("¥800"), 12);
        setControlText(rezi.get(), frmReziContract::lblKingaku, QStringLiteral("¥10,800"), 13);

        QVERIFY(printReceipt(*rezi));
        QCOMPARE(msgs.texts(), QStringList());

        const QString pdf = awaitPdf();
        QVERIFY2(!pdf.isEmpty(), "the queue wrote no PDF within two minutes");
        // The document the scheduler was handed holds every text; the one cups-pdf made
        // again by way of PostScript keeps the Japanese words readable (its digits may
        // come out as drawings only).
        const QStringList received =
            QDir(queueDir() + "/spool").entryList({"d*"}, QDir::Files, QDir::Name);
        QCOMPARE(received.size(), 1);
        const QString sent = pageText(queueDir() + "/spool/" + received.first());
        for (const char* expected : {"領収証", "10,800", "カラー", "6,480", "ルミサロ美容室"})
            QVERIFY2(sent.contains(QString::fromUtf8(expected)),
                     qPrintable(QString("%1 was not sent: %2").arg(expected, sent)));
        const QString printed = pageText(pdf);
        for (const char* expected : {"領収証", "カラー", "ルミサロ美容室"})
            QVERIFY2(printed.contains(QString::fromUtf8(expected)),
                     qPrintable(QString("%1 is not on the page: %2").arg(expected, printed)));
        const QString info = run("pdfinfo", {pdf});
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
        // 5460 × 7950 twips are 273 × 397.5 points.
        const QRegularExpressionMatch size =
            QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(info);
        QVERIFY2(size.hasMatch(), qPrintable(info));
        QVERIFY2(qAbs(size.captured(1).toDouble() - 273) < 1.5 &&
                     qAbs(size.captured(2).toDouble() - 397.5) < 1.5,
                 qPrintable(info));
    }
};

QTEST_MAIN(ReceiptCupsTest)
#include "tst_receiptcups.moc"
