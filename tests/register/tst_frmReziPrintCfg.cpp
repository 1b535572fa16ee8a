// The receipt print settings: what it shows, its clicks, its save and its return.
#include "common/basTidewell.h"
#include "common/screenregistry.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "register/contracts.h"
#include "register/frmReziPrintCfg.h"
#include "support/testsupport.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

// Drives the receipt print settings screen and compares what its labels show with what reaches
// TblSysRezi and TblSystem. Each case that needs special data writes it before the screen opens,
// then clicks through choose() and reads the result through shown() and stored(). The two strings
// list the settings in different orders, so they can't be compared with each other. The last case
// opens the screen through the registry and does its clicks inside a modal handler.
void registerRegisterScreens();

namespace {

// The index is the settings row given to receiptChoiceCount(), so the order fixes the positions in
// shown(). Kin comes last here, while stored() has kingaku fifth.
const char* const kRowNames[] = {"Auto", "Date", "No", "Point", "Tan", "Tenpo", "Font", "Kin"};

// Per row top to bottom, the opaque backing label's index ("-" for none).
QString shown(QWidget* s) {
    QStringList out;
    for (int row = 0; row < kReceiptSettingRows; ++row) {
        QString chosen = "-";
        // A second opaque label turns the entry into "two", so a click that leaves the old choice
        // highlighted fails the comparison.
        for (int i = 0; i < receiptChoiceCount(row); ++i)
            if (ctl<QLabel>(s, QString("lbl%1Bak").arg(kRowNames[row]), i)->autoFillBackground())
                chosen = chosen == "-" ? QString::number(i) : "two";
        out << chosen;
    }
    return out.join(' ');
}

void choose(QWidget* s, const char* row, int index) {
    click(s, QString("lbl%1Select").arg(row), index);
}

// The TblSysRezi rows as "ID:date,no,point,tantou,kingaku,tenpo,font", and the auto print.
QString stored() {
    // A NULL in one column makes the whole joined row NULL, and group_concat skips it, so such a
    // row would be absent from the answer.
    return gcnDB
               ->scalar("SELECT group_concat(r, ' ') FROM (SELECT SysRezi_ID || ':' || "
                        "SysRezi_Date || ',' || SysRezi_No || ',' || SysRezi_Point || ',' || "
                        "SysRezi_Tantou || ',' || SysRezi_Kingaku || ',' || SysRezi_Tenpo || ',' "
                        "|| SysRezi_Font AS r FROM TblSysRezi ORDER BY rowid)")
               .toString() +
           " auto " + gcnDB->scalar("SELECT System_AutoReziPrint FROM TblSystem").toString();
}

frmReziPrintCfg* openSettings() {
    auto* s = new frmReziPrintCfg;
    s->showModeless();
    if (!QTest::qWaitForWindowActive(s)) qWarning("the settings did not become active");
    return s;
}

}  // namespace

class ReziPrintCfgTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<ScriptedMessages> msgs;

private slots:
    void init() {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
    }
    void cleanup() {
        // Reverse order of init().
        msgs.reset();
        folder.reset();
    }

    void showsTheStoredChoicesAndSavesTheClickedOnes() {
        // The -1 counts as on and shows as Auto choice 0, so the flag and the index run opposite
        // ways: choice 1 is saved as false.
        gcnDB->execScript("UPDATE TblSystem SET System_AutoReziPrint = -1;"
                          "UPDATE TblSysRezi SET SysRezi_Date = 1, SysRezi_Point = 1, "
                          "SysRezi_Tantou = 2, SysRezi_Kingaku = 1, SysRezi_Font = 1;");
        QPointer<frmReziPrintCfg> s = openSettings();
        QCOMPARE(s->windowTitle(), QString("レシート印刷設定"));
        QCOMPARE(controlText(s, "lblTanSelect", 1), QString("レジ担当"));
        QCOMPARE(shown(s), QString("0 1 0 1 2 0 1 1"));
        choose(s, "Auto", 1);
        choose(s, "Tan", 0);
        // Two clicks in one row: the later one must replace the earlier, leaving 1.
        choose(s, "Tan", 1);
        choose(s, "Kin", 0);
        choose(s, "Date", 1);  // the chosen one again
        QCOMPARE(shown(s), QString("1 1 0 1 1 0 1 0"));
        QCOMPARE(stored(), QString("1:1,0,1,2,1,0,1 auto true"));  // nothing until the save

        // The close box must neither close the screen nor save.
        pressCloseBox(s);
        QVERIFY(s && !s->isUnloaded());
        QVERIFY(sweepScreenSave(
                    s, [&] { QTest::keyClick(s, Qt::Key_Escape); }, *msgs) >= 5);
        // The QPointer turns null if the screen has been deleted, so both outcomes count as
        // closed.
        QVERIFY(!s || s->isUnloaded());
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(stored(), QString("1:1,0,1,1,0,0,1 auto false"));
    }

    void returningWithoutSavingLeavesBothTables() {
        // The dump covers the database, so a stray write to another table fails too.
        const QString before = databaseDump(*gcnDB);
        QPointer<frmReziPrintCfg> s = openSettings();
        choose(s, "Auto", 0);
        choose(s, "No", 1);
        // These keys must leave the screen open; F4 returns without saving, where Escape saves.
        for (Qt::Key k : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3}) QTest::keyClick(s, k);
        QVERIFY(s && !s->isUnloaded());
        QTest::keyClick(s, Qt::Key_F4);
        QVERIFY(!s || s->isUnloaded());
        QCOMPARE(databaseDump(*gcnDB), before);
    }

    void withoutARowItShowsAndKeepsWhatTheReceiptPrints() {
        gcnDB->exec("DELETE FROM TblSysRezi");
        QPointer<frmReziPrintCfg> s = openSettings();
        // With no row, each choice falls back to 0 and auto print is off, which is index 1. Saving
        // then creates the row with ID 1.
        QCOMPARE(shown(s), QString("1 0 0 0 0 0 0 0"));
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(!s || s->isUnloaded());
        QCOMPARE(stored(), QString("1:0,0,0,0,0,0,0 auto false"));
    }

    void anUnknownStoredValueShowsNoChoice() {
        // 'x', 3 and 7 match no choice of Date, Point and Tan, so those rows show "-". Saving
        // without a click writes 1, 1 and 2 in their place.
        gcnDB->execScript("DELETE FROM TblSysRezi;"
                          "INSERT INTO TblSysRezi VALUES (1, 'x', 0, 3, 7, 0, 0, 1);");
        QPointer<frmReziPrintCfg> s = openSettings();
        QCOMPARE(shown(s), QString("1 - 0 - - 0 1 0"));
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(msgs->shown.isEmpty());
        // As the receipt read them: the value-1 choice, and no staff line.
        QCOMPARE(stored(), QString("1:1,0,1,2,0,0,1 auto false"));
    }

    void theRegisterOpensItByName() {
        registerRegisterScreens();
        Screen* s = createScreen(frmReziPrintCfgContract::screen);
        QVERIFY(qobject_cast<frmReziPrintCfg*>(s));
        // Must be set before showModal(), as the handler does the user's part. A failing QVERIFY
        // inside it leaves only the lambda, so the previous handler is still put back below.
        const auto modal = setModalHandler([](Screen* dialog) {
            click(dialog, "lblAutoSelect", 0);
            QTest::keyClick(dialog, Qt::Key_Escape);
            QVERIFY(dialog->isUnloaded());
        });
        s->showModal();
        setModalHandler(modal);
        QCOMPARE(stored(), QString("1:0,0,0,0,0,0,0 auto true"));
    }
};

QTEST_MAIN(ReziPrintCfgTest)
#include "tst_frmReziPrintCfg.moc"
