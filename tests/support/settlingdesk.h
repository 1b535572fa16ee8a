#pragma once
// A day at the desk for the tests that reconcile a report with the register: a fresh
// database with the receipt printer and the clock at a time of the day, and visits of
// the reception board settled as a person does it, through item entry (and the discount
// allocation) and the register driven by a script.
#include "common/basTidewell.h"
#include "common/services.h"
#include "platform/printers.h"
#include "reception/contracts.h"
#include "reception/frmUketuke.h"
#include "register/contracts.h"
#include "support/printrecord.h"
#include "support/registerscript.h"
#include "support/testsupport.h"

#include <QPointer>
#include <QTest>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

class SettlingDesk {
public:
    // What the register shows once its script has run, before its F1 commits.
    std::function<void(Screen*)> atRegisterShown;

    void open(const QDateTime& now) {
        folder = std::make_unique<TestFolder>();
        msgs = std::make_unique<ScriptedMessages>();
        printer = std::make_unique<RecordingPrinter>();
        names = setPrinterNames([] { return QStringList{"Receipt"}; });
        clock = setClock([now] { return now; });
        giTenpoCD = 1;
    }
    // The board of the day, once its visits are in the database.
    void showBoard() {
        setModalHandler([this](Screen* s) { drive(s); });
        board = new frmUketuke;
        board->showModeless();
    }
    void close() {
        delete board;
        setModalHandler(nullptr);
        setClock(clock);
        setPrinterNames(names);
        printer.reset();
        msgs.reset();
        folder.reset();
    }

    // Settles the visit on the board's row: its lines entered (tab, item), then the register.
    void settle(int row, std::initializer_list<std::pair<int, int>> lines, const QString& script) {
        const QVector<std::pair<int, int>> l(lines);
        onEntry = [l](Screen* entry) {
            for (const auto& [tab, item] : l) addEntryLine(entry, tab, item);
            QTest::keyClick(entry, Qt::Key_F1);
        };
        registerScript = script;
        click(board, frmUketukeContract::lblReziClick, row);
    }

    // Settles the row's visit again from its register cell, its lines as they are.
    void settleAgain(int row, const QString& script) {
        onEntry = {};
        registerScript = script;
        click(board, frmUketukeContract::lblReziTobiClick, row);
    }

    QPointer<frmUketuke> board;
    std::unique_ptr<ScriptedMessages> msgs;

private:
    void drive(Screen* s) {
        if (s->objectName() == frmKoumokuSelectContract::screen) {
            if (onEntry) onEntry(s);
            return;
        }
        if (allocateOverTheServices(s) || s->objectName() != frmReziContract::screen) return;
        QVERIFY(QTest::qWaitForWindowActive(s));
        atRegister(s, registerScript);
        if (s->isUnloaded()) return;
        if (atRegisterShown) atRegisterShown(s);
        atRegister(s, "F1");
    }

    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<RecordingPrinter> printer;
    std::function<QStringList()> names;
    std::function<QDateTime()> clock;
    std::function<void(Screen*)> onEntry;
    QString registerScript;
};
