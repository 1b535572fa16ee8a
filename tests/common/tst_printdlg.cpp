// The label-printer settings over tblSysPrint.
#include "common/basTidewell.h"
#include "common/frmPrintDlg.h"
#include "common/screen.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "platform/printers.h"
#include "support/testsupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

// A fixed list in place of the desktop's printers. Its order matters: the margins test steps up
// from Office-B to reach Label-A.
const QStringList kPrinters{"Label-A", "Office-B"};

std::unique_ptr<Screen> tackScreen() {
    auto s = std::make_unique<Screen>();
    s->setObjectName("frmTackSelect");
    return s;
}

// Opens the dialog with the caller in gfrmCaller and lets drive act on it while it is shown
// modally. Both the caller and the handler must be set before showModal. The handler holds drive
// by reference, so it is taken away again before this function returns. A check that fails inside
// drive leaves only drive, and the checks after this call still run.
void openPrintDlg(QWidget* caller, const std::function<void(frmPrintDlg*)>& drive) {
    gfrmCaller = caller;
    setModalHandler([&](Screen* s) { drive(qobject_cast<frmPrintDlg*>(s)); });
    auto* dlg = new frmPrintDlg;
    dlg->showModal();
    setModalHandler(nullptr);
    gfrmCaller = nullptr;
}

// The name must be that of a QLineEdit in the dialog, as the result of findChild is used without a
// test for null.
QString text(QWidget* dlg, const char* name) { return dlg->findChild<QLineEdit*>(name)->text(); }
QString printer(QWidget* dlg) { return dlg->findChild<QComboBox*>("cboPrinter")->currentText(); }

// Gives the whole table as text, fields parted by | and rows by ;, so a second row left behind
// would show up in a comparison. A null field reads as empty, as in "Gone|1.5|".
QString storedRow() {
    Recordset rs = gcnDB->query(
        "SELECT SysPrint_Printer, SysPrint_MarginU, SysPrint_MarginL FROM tblSysPrint");
    QStringList rows;
    for (int i = 0; i < rs.recordCount(); ++i)
        rows << rs.value(i, 0).toString() + "|" + rs.value(i, 1).toString() + "|" +
                    rs.value(i, 2).toString();
    return rows.join(';');
}

}  // namespace

// Each test sets up the row of tblSysPrint, opens the settings dialog through openPrintDlg, fills
// it in and presses F1 to store or Escape to leave. It then compares the table, the copy in
// gtSysPrint and the gbRefresh flag, which must change together on a store and stay untouched
// otherwise. Messages are caught by ScriptedMessages, which must exist before the dialog opens.
class PrintDlgTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        setPrinterNames([] { return kPrinters; });
    }
    void cleanup() {
        setPrinterNames(nullptr);
        // Deferred deletes normally wait for an event loop, so they are sent here by hand and
        // objects given to deleteLater go before the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void withoutARowStartsAtZeroOnTheDefault() {
        TestFolder folder;
        gcnDB->exec("DELETE FROM tblSysPrint");
        auto caller = tackScreen();
        openPrintDlg(caller.get(), [&](frmPrintDlg* dlg) {
            QCOMPARE(text(dlg, "txtMarginU"), QStringLiteral("0"));
            QCOMPARE(text(dlg, "txtMarginL"), QStringLiteral("0"));
            QCOMPARE(dlg->findChild<QComboBox*>("cboPrinter")->count(), 2);
            QCOMPARE(printer(dlg), defaultLabelPrinter(kPrinters));
            QTest::keyClick(dlg, Qt::Key_F1);
        });
        // F1 creates the missing row from what the dialog showed: the default printer and two zero
        // margins.
        QCOMPARE(storedRow(), defaultLabelPrinter(kPrinters) + "|0|0");
        QVERIFY(gbRefresh);
    }

    void aPrinterNoLongerInstalledGivesTheDefault() {
        TestFolder folder;
        gcnDB->exec("DELETE FROM tblSysPrint");
        gcnDB->exec("INSERT INTO tblSysPrint VALUES (1, 'Gone', 1.5, NULL)");
        auto caller = tackScreen();
        openPrintDlg(caller.get(), [&](frmPrintDlg* dlg) {
            QCOMPARE(text(dlg, "txtMarginU"), QStringLiteral("1.5"));
            QCOMPARE(text(dlg, "txtMarginL"), QStringLiteral("0"));
            QCOMPARE(printer(dlg), defaultLabelPrinter(kPrinters));
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QVERIFY(!gbRefresh);
        // The dialog showed the default printer and 0 for the null margin, but leaving with Escape
        // writes neither back.
        QCOMPARE(storedRow(), QStringLiteral("Gone|1.5|"));

        gcnDB->exec("UPDATE tblSysPrint SET SysPrint_Printer = 'Office-B'");
        openPrintDlg(caller.get(),
                     [&](frmPrintDlg* dlg) { QCOMPARE(printer(dlg), QStringLiteral("Office-B")); });
    }

    void margins_data() {
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("refused");  // the field named by the message; empty: stored
        // Both bounds are themselves allowed.
        QTest::newRow("the bounds pass") << "-99.99"
                                         << "99.99"
                                         << "";
        // A leading space is accepted, and the value stored is the number 2.5, not the text.
        QTest::newRow("fractions pass") << " 2.5"
                                        << "-0.25"
                                        << "";
        QTest::newRow("top too large") << "100"
                                       << "0"
                                       << "上余白";
        // Only 0.001 past the bound: the value is tested as typed, not rounded to two decimals
        // first.
        QTest::newRow("top below") << "-99.991"
                                   << "0"
                                   << "上余白";
        QTest::newRow("top empty") << ""
                                   << "0"
                                   << "上余白";
        QTest::newRow("left letters") << "0"
                                      << "abc"
                                      << "左余白";
        QTest::newRow("left empty") << "1"
                                    << ""
                                    << "左余白";
        // Both fields are wrong here, yet only the top margin is named, so the test stops at the
        // first bad one.
        QTest::newRow("top is tested first") << "abc"
                                             << "100"
                                             << "上余白";
    }
    void margins() {
        QFETCH(QString, top);
        QFETCH(QString, left);
        QFETCH(QString, refused);
        TestFolder folder;
        gcnDB->exec("DELETE FROM tblSysPrint");
        gcnDB->exec("INSERT INTO tblSysPrint VALUES (1, 'Office-B', 3, 4)");
        // Values unlike both the row and the input, so that a refused entry can be seen to leave
        // the copy alone.
        gtSysPrint = {"before", 7, 8};
        gbRefresh = false;
        ScriptedMessages msgs;
        auto caller = tackScreen();
        openPrintDlg(caller.get(), [&](frmPrintDlg* dlg) {
            auto* cbo = dlg->findChild<QComboBox*>("cboPrinter");
            QTest::keyClick(cbo, Qt::Key_Up);  // Office-B → Label-A
            dlg->findChild<QLineEdit*>("txtMarginU")->setText(top);
            dlg->findChild<QLineEdit*>("txtMarginL")->setText(left);
            QTest::keyClick(dlg, Qt::Key_F1);
            QCOMPARE(dlg->isUnloaded(), refused.isEmpty());
            if (!refused.isEmpty()) {
                QCOMPARE(
                    msgs.texts(),
                    QStringList{refused +
                                "が正しくありません。\r\n-99.99～99.99以内で入力してください。"});
                QCOMPARE(msgs.shown[0].title, QStringLiteral("入力値エラー"));
                QCOMPARE(msgs.shown[0].style, int(vbExclamation));
                auto* box =
                    dlg->findChild<QLineEdit*>(refused == "上余白" ? "txtMarginU" : "txtMarginL");
                // The refused field has its whole text selected, ready to be typed over. For an
                // empty field both sides are empty.
                QCOMPARE(box->selectedText(), box->text());
                // A refused entry leaves the dialog open, so it has to be closed here.
                QTest::keyClick(dlg, Qt::Key_Escape);
            }
        });
        if (refused.isEmpty()) {
            QVERIFY(msgs.shown.isEmpty());
            const double u = top.toDouble(), l = left.toDouble();
            QCOMPARE(storedRow(), "Label-A|" + QString::number(u) + "|" + QString::number(l));
            QCOMPARE(gtSysPrint.Printer, QStringLiteral("Label-A"));
            // The margins are compared as float: 99.99 has no exact binary form, and its float and
            // double values differ.
            QCOMPARE(gtSysPrint.MarginU, float(u));
            QCOMPARE(gtSysPrint.MarginL, float(l));
            QVERIFY(gbRefresh);
        } else {
            QCOMPARE(storedRow(), QStringLiteral("Office-B|3|4"));
            QCOMPARE(gtSysPrint.Printer, QStringLiteral("before"));
            QVERIFY(!gbRefresh);
        }
    }

    void aFailedStoreKeepsTheRowBefore() {
        TestFolder folder;
        gcnDB->exec("DELETE FROM tblSysPrint");
        gcnDB->exec("INSERT INTO tblSysPrint VALUES (1, 'Office-B', 3, 4)");
        // The trigger makes the insert fail after the old row has been deleted, so finding that
        // row again below shows that the delete was rolled back.
        gcnDB->exec("CREATE TRIGGER full BEFORE INSERT ON tblSysPrint BEGIN SELECT RAISE(ABORT, "
                    "'disk full'); END");
        gtSysPrint = {"before", 7, 8};
        ScriptedMessages msgs;
        EndRecorder end;
        auto caller = tackScreen();
        bool stayed = false;
        openPrintDlg(caller.get(), [&](frmPrintDlg* dlg) {
            QTest::keyClick(dlg, Qt::Key_F1);
            // Read while the dialog is still being driven, since it may be gone once openPrintDlg
            // returns.
            stayed = !dlg->isUnloaded();
        });
        QCOMPARE(end.count, 0);
        QVERIFY(stayed);
        QCOMPARE(msgs.shown.size(), 1);
        QVERIFY(msgs.shown[0].text.startsWith("データの更新に失敗しました。\r\n"));
        QVERIFY(msgs.shown[0].text.contains("disk full"));
        QCOMPARE(storedRow(), QStringLiteral("Office-B|3|4"));
        QCOMPARE(gtSysPrint.Printer, QStringLiteral("before"));
        QVERIFY(!gbRefresh);
    }

    void everyStatementOfTheStoreCanFail() {
        TestFolder folder;
        gcnDB->exec("DELETE FROM tblSysPrint");
        gcnDB->exec("INSERT INTO tblSysPrint VALUES (1, 'Office-B', 3, 4)");
        ScriptedMessages msgs;
        auto caller = tackScreen();
        int statements = 0;
        QString chosen;
        openPrintDlg(caller.get(), [&](frmPrintDlg* dlg) {
            chosen = printer(dlg);
            statements = sweepScreenSave(
                dlg, [&] { QTest::keyClick(dlg, Qt::Key_F1); }, msgs);
        });
        // A statement added to the store or taken from it changes this count.
        QCOMPARE(statements, 4);  // begin, delete, insert, commit
        // After the sweep the table holds exactly one row, with the printer the dialog showed and
        // the margins unchanged, so no failed attempt left a second row or lost the first.
        QCOMPARE(storedRow(), chosen + "|3|4");
        QVERIFY(gbRefresh);
    }
};

QTEST_MAIN(PrintDlgTest)
#include "tst_printdlg.moc"
