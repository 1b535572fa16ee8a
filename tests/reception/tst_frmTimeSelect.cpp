// The arrival-time keypad opened modally over a stand-in board and driven by clicks and
// keys: what it writes into the row, the visit's rows and the journal, and its refusals.
#include "common/basTidewell.h"
#include "common/globals.h"
#include "common/screen.h"
#include "common/screenregistry.h"
#include "common/services.h"
#include "common/widgets.h"
#include "reception/contracts.h"
#include "support/builders.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

void registerReceptionScreens();

namespace {
const QDate kDay(2026, 12, 15);
using B = frmUketukeContract;

// A click on a named control, or keys:TEXT, or F1 / ESC where the focus is.
void act(Screen* s, const QString& step) {
    QWidget* focus =
        QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(s);
    // These words and the five-character prefix "keys:" are taken first; any other step is read as
    // a control's name. Keys go to the widget focused when the step begins, so an earlier click
    // can change where they land.
    if (step == "F1")
        QTest::keyClick(focus, Qt::Key_F1);
    else if (step == "ESC")
        QTest::keyClick(focus, Qt::Key_Escape);
    else if (step == "BackSpace")
        QTest::keyClick(focus, Qt::Key_Backspace);
    else if (step.startsWith("keys:"))
        QTest::keyClicks(focus, step.mid(5));
    else
        click(s, step);
}

QString boxes(Screen* s) {
    return ctl<QLineEdit>(s, "txtAMPM")->text() + "|" + ctl<QLineEdit>(s, "txtTime1")->text() +
           "|" + ctl<QLineEdit>(s, "txtTime2")->text();
}
}  // namespace

class FrmTimeSelectTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<Screen> board;

    // Opens the keypad for row 3 (sale 12) and runs the steps; answers the boxes when it
    // stayed open, empty when it closed.
    QString run(const QStringList& steps) {
        registerReceptionScreens();
        gfrmCaller = board.get();
        giRow = 3;
        glID = 12;
        // The loop below tests this pointer after each step; a QPointer turns null if closing
        // deletes the keypad.
        QPointer<Screen> pad = createScreen("frmTimeSelect");
        QString shown;
        setModalHandler([&](Screen* s) {
            QVERIFY(QTest::qWaitForWindowActive(s));
            for (const QString& step : steps) {
                act(s, step);
                // Steps after the closing one are skipped and the answer stays empty, which is how
                // callers tell a closed keypad from an open one.
                if (!pad || pad->isUnloaded()) return;
            }
            shown = boxes(s);
            pressCloseBox(s);  // refused: it stays open until ESC
            QVERIFY(!s->isUnloaded());
            act(s, "ESC");
        });
        pad->showModal();
        // The handler holds references to this function's locals, so it must not outlive the call.
        setModalHandler(nullptr);
        return shown;
    }

private slots:
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        giTenpoCD = 1;
        board = standIn<B>();
        board->showModeless();
        // The cell, the sale and the work row must all say 0:15, or the unchanged case would not
        // compare like with like.
        setControlText(board.get(), B::lblRaiten, "0:15", 3);
        addSale({.id = 12, .date = QDateTime(kDay, QTime(0, 15)), .rezi = 2});
        gcnDB->exec("INSERT INTO WrkUketuke (WUketuke_ID, WUketuke_Date) VALUES (12, ?)",
                    {QDateTime(kDay, QTime(0, 15))});
    }
    void cleanup() {
        board.reset();
        msgs.reset();
        folder.reset();
        gbTimeAmPm = false;
    }

    void keyedAndConfirmed_data() {
        QTest::addColumn<bool>("amPm");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("cell");   // the board's cell after; empty: nothing written
        QTest::addColumn<QString>("shown");  // the boxes when it stayed open
        QTest::addColumn<QStringList>("messages");
        const QString bad = "日付の形式が正しくありません";
        // Confirming an unchanged time still counts as a write: the cell column is filled, so the
        // refresh flag and one journal entry are expected.
        QTest::newRow("12-hour, unchanged")
            << true << QStringList{"cmdF1"} << "0:15" << QString() << QStringList();
        QTest::newRow("12-hour, PM 2:30 by clicks")
            << true << QStringList{"cmdClear", "cmdPM", "cmd0", "cmd2", "cmd3", "cmd0", "cmdF1"}
            << "14:30" << QString() << QStringList();
        // After 1230 the backspace leaves 12 and a single minute digit 3, which is stored as
        // 12:03; 12 PM stays hour 12.
        QTest::newRow("12-hour, the keyboard: p, digits, ←")
            << true << QStringList{"keys:cp1230", "BackSpace", "F1"} << "12:03" << QString()
            << QStringList();
        QTest::newRow("12-hour, hour 13 refused") << true << QStringList{"keys:1300", "F1"}
                                                  << QString() << "AM|13|00" << QStringList{bad};
        QTest::newRow("24-hour, 23:59")
            << false << QStringList{"keys:2359a", "F1"} << "23:59" << QString() << QStringList();
        QTest::newRow("24-hour, 24:00 refused, Enter does nothing")
            << false << QStringList{"keys:2400\r", "cmdF1"} << QString() << "|24|00"
            << QStringList{bad};
        QTest::newRow("戻る after changes writes nothing")
            << false << QStringList{"keys:1111", "ESC"} << QString() << QString() << QStringList();
    }
    void keyedAndConfirmed() {
        QFETCH(bool, amPm);
        QFETCH(QStringList, steps);
        QFETCH(QString, cell);
        QFETCH(QString, shown);
        gbTimeAmPm = amPm;
        // Starting from true shows that a refusal or a return clears the flag; starting from false
        // would prove nothing there.
        gbRefresh = true;
        const QString before = databaseDump(*gcnDB);
        QCOMPARE(run(steps), shown);
        QTEST(msgs->texts(), "messages");
        QCOMPARE(controlText(board.get(), B::lblRaiten, 3), cell.isEmpty() ? "0:15" : cell);
        QCOMPARE(gbRefresh, !cell.isEmpty());
        if (cell.isEmpty()) {
            QCOMPARE(databaseDump(*gcnDB), before);
            return;
        }
        // The cell has no leading zero but the tables do: "0:15" becomes "00:15:00".
        const QString at = QTime::fromString(cell, "H:mm").toString("HH:mm:00");
        QCOMPARE(gcnDB->scalar("SELECT WUketuke_Date || '' FROM WrkUketuke").toString(),
                 "2026-12-15 " + at);
        QCOMPARE(gcnDB->scalar("SELECT Uriage_Date || '' FROM TblUriage").toString(),
                 "2026-12-15 " + at);
        QCOMPARE(
            gcnDB->scalar("SELECT COUNT(*) FROM TblUriage_log WHERE UriageLog_Mode = 2").toInt(),
            1);  // settled: a changed entry
    }

    void theCurrentTime() {
        // 16:07:30 must appear as PM, 04 and 07, with the seconds dropped, by the g key and by the
        // button alike.
        const auto previous = setClock([] { return QDateTime(kDay, QTime(16, 7, 30)); });
        gbTimeAmPm = true;
        QCOMPARE(run({"cmdClear", "keys:g"}), "PM|04|07");
        QCOMPARE(run({"cmdClear", "cmdF4"}), "PM|04|07");
        (void)setClock(previous);
    }

    void aRefusedWriteLeavesTheRowAndTheKeypadOpen() {
        registerReceptionScreens();
        gfrmCaller = board.get();
        giRow = 3;
        glID = 12;
        std::unique_ptr<Screen> pad(createScreen("frmTimeSelect"));
        pad->show();
        QVERIFY(QTest::qWaitForWindowExposed(pad.get()));
        const int writes = sweepScreenSave(
            pad.get(),
            [&] {
                // All four digits are keyed again whenever this step runs, so it does not lean on
                // an earlier run.
                act(pad.get(), "keys:1030");
                act(pad.get(), "F1");
            },
            *msgs);
        QVERIFY(writes >= 5);
        QCOMPARE(controlText(board.get(), B::lblRaiten, 3), "10:30");
    }
};

QTEST_MAIN(FrmTimeSelectTest)
#include "tst_frmTimeSelect.moc"
