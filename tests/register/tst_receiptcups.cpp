// A receipt printed through CUPS as the shop prints it, from the real register's
// レシート印刷: Qt's print support hands the job to a scheduler of the test's own
// (tests/support/pdfqueue, started by CTest) whose cups-pdf queue writes it as a PDF,
// which is then read back.
#include "common/basTidewell.h"
#include "common/globals.h"
#include "common/screen.h"
#include "common/widgets.h"
#include "platform/printers.h"
#include "entry/contracts.h"
#include "reception/contracts.h"
#include "register/contracts.h"
#include "register/frmRezi.h"
#include "support/builders.h"
#include "support/testsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QPointer>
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
        gcnDB->exec("UPDATE TblSystem SET System_Tax = 8, System_AutoReziPrint = 0");
        addStaff({.id = 1, .sei = "佐藤", .mei = "花子"});
        gtMeisai = {};
        const std::pair<QString, qint32> items[] = {{QStringLiteral("カット"), 4000},
                                                    {QStringLiteral("カラー"), 6000}};
        for (int s = 0; s < 2; ++s) {
            gtMeisai[s].DID = qint16(s + 1);
            gtMeisai[s].Name = items[s].first;
            gtMeisai[s].Kingaku = items[s].second;
            gtMeisai[s].Tax = items[s].second * 8 / 100;
            gtMeisai[s].Kosuu = 1;
        }
        // A walk-in's row on the board and item entry, behind the real register.
        const std::unique_ptr<Screen> board = standIn<frmUketukeContract>();
        board->showModeless();
        setControlText(board.get(), frmUketukeContract::lblNo, "0", 1);
        setControlText(board.get(), frmUketukeContract::lblRaiten, "14:05", 1);
        setControlText(board.get(), frmUketukeContract::lblDate, QStringLiteral("令和8年12月14日"));
        const std::unique_ptr<Screen> entry = standIn<frmKoumokuSelectContract>();
        entry->showModeless();
        gfrmCaller = board.get();
        giRow = 1;
        glID = 1;
        const QPointer<frmRezi> rezi = new frmRezi;
        rezi->showModeless();
        QVERIFY(QTest::qWaitForWindowActive(rezi));
        // The amount tendered, Enter for the change, then レシート印刷.
        QTest::keyClicks(rezi, "11000");
        QTest::keyClick(rezi, Qt::Key_Return);
        QCOMPARE(controlText(rezi, frmReziContract::lblTuriSen), QString("200"));
        // The queue outlives a run (the drawn runs print to it after): only this run's job counts.
        const QStringList earlier =
            QDir(queueDir() + "/spool").entryList({"d*"}, QDir::Files, QDir::Name);
        QTest::keyClick(rezi, Qt::Key_F4);
        QCOMPARE(msgs.texts(), QStringList());
        QVERIFY(!rezi->isUnloaded());
        delete rezi;

        const QString pdf = awaitPdf();
        QVERIFY2(!pdf.isEmpty(), "the queue wrote no PDF within two minutes");
        // The document the scheduler was handed holds every text; the one cups-pdf made
        // again by way of PostScript keeps the Japanese words readable (its digits may
        // come out as drawings only).
        QStringList received =
            QDir(queueDir() + "/spool").entryList({"d*"}, QDir::Files, QDir::Name);
        for (const QString& e : earlier) received.removeAll(e);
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
