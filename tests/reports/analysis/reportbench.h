#pragma once
// What the report screen tests share: a fresh database, scripted messages, a printer
// that records, the clock on a given day, and the calendar answered as a person does,
// walking daysOn days on with the arrow keys and confirming. Any other dialog goes to
// onDialog.
#include "common/globals.h"
#include "common/services.h"
#include "platform/printers.h"
#include "support/printrecord.h"
#include "support/testsupport.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QTest>

#include <functional>
#include <memory>

// Row i of an item summary's grid as "middle class|item|count|amount|discount|share";
// a middle class hidden under the one above is "-".
inline QString categoryGridRow(QWidget* s, int i) {
    return QStringList{ctl(s, "lblDai", i)->isVisibleTo(s) ? controlText(s, "lblDai", i) : "-",
                       controlText(s, "lblKoumoku", i),
                       controlText(s, "lblSuu", i),
                       controlText(s, "lblKingaku", i),
                       controlText(s, "lblNebiki", i),
                       controlText(s, "lblHiritu", i)}
        .join('|');
}
inline QStringList categoryGrid(QWidget* s, int rows) {
    QStringList out;
    for (int i = 1; i <= rows; ++i) out << categoryGridRow(s, i);
    return out;
}

struct ReportBench {
    std::unique_ptr<TestFolder> folder = std::make_unique<TestFolder>();
    ScriptedMessages msgs;
    RecordingPrinter printer;
    int daysOn = 0;
    std::function<void(Screen*)> onDialog;

    explicit ReportBench(const QDate& today)
        : names(setPrinterNames([] { return QStringList{"Office"}; })),
          clock(setClock([today] { return QDateTime(today, QTime(10, 0)); })) {
        giTenpoCD = 1;
        setModalHandler([this](Screen* s) {
            if (s->objectName() != "frmCalendar") {
                if (onDialog) onDialog(s);
                return;
            }
            auto* days =
                s->findChild<QCalendarWidget*>("MonthView1")->findChild<QAbstractItemView*>();
            for (int d = 0; d < daysOn; ++d) QTest::keyClick(days, Qt::Key_Right);
            QTest::keyClick(s, Qt::Key_F1);
        });
    }
    ~ReportBench() {
        setModalHandler(nullptr);
        setClock(clock);
        setPrinterNames(names);
    }
    // From now on no printer is installed.
    void noPrinter() {
        (void)setPrinterNames([] { return QStringList(); });
    }

private:
    std::function<QStringList()> names;
    std::function<QDateTime()> clock;
};
