// The date chooser against stand-ins of each kind of opener.
#include "common/basTidewell.h"
#include "common/placement.h"
#include "common/frmCalendar.h"
#include "common/screen.h"
#include "common/screenfit.h"
#include "common/services.h"
#include "common/widgets.h"
#include "customers/contracts.h"
#include "reception/contracts.h"
#include "reports/analysis/contracts.h"
#include "reports/ledger/contracts.h"
#include "search/contracts.h"
#include "settings/contracts.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>

#include <memory>

namespace {

// This is the 31st of a month in a leap year, so one month forward from it gives 29 February 2024.
// The rows with empty labels rely on that.
const QDate kToday(2024, 1, 31);

// Pairs a contract's screen name with its control list, ready for the table in opener(). The span
// does not own the controls; it points at the contract's static data.
template <class C> std::pair<QString, std::span<const Control>> contract() {
    return {C::screen, C::controls};
}

// A stand-in of the opener, its labels set: "name=text", "name=hidden".
std::unique_ptr<Screen> opener(const QString& name, const QStringList& labels) {
    static const QHash<QString, std::span<const Control>> contracts{
        contract<frmUriageCsvContract>(), contract<frmUketukeContract>(),
        contract<frmUserContract>(),      contract<frmKokyakuSurchContract>(),
        contract<frmResult1Contract>(),   contract<frmResult2Contract>(),
        contract<frmResult4Contract>(),   contract<frmResult5Contract>()};
    auto s = makeStandIn(name, contracts.value(name));
    for (const QString& l : labels) {
        // Only the first "=" separates, so the text may contain more of them. "lblDateTo=" sets an
        // empty caption, which is how a test expresses a date not yet chosen.
        const QString n = l.section('=', 0, 0), v = l.section('=', 1);
        auto* label = ctl<QLabel>(s.get(), n);
        // The word hides the label instead of becoming its text. The chooser reads visibility as a
        // setting: with lblTukiChk hidden, the report works in whole months.
        if (v == QLatin1String("hidden"))
            label->hide();
        else
            label->setText(v);
    }
    return s;
}

QString caption(const QWidget* w, const QString& name) {
    // The label must exist under w, because the result of findChild is used without a check.
    return w->findChild<QLabel*>(name)->text();
}

// The month heading as it reads, left to right.
QString heading(const QWidget* dlg) {
    // Looks for the buttons inside QCalendarWidget by their object name prefix. Those without
    // text, such as arrows, are left out, and isVisibleTo() judges visibility relative to the
    // dialog, whether or not the dialog itself is on screen.
    QList<QToolButton*> shown;
    for (auto* b : dlg->findChildren<QToolButton*>())
        if (b->isVisibleTo(dlg) && !b->text().isEmpty() &&
            b->objectName().startsWith("qt_calendar_"))
            shown << b;
    // Year and month can stand in either order depending on the locale. Sorting by the x position
    // within the dialog gives the order a reader sees, whatever order findChildren returns.
    std::sort(shown.begin(), shown.end(), [dlg](QToolButton* a, QToolButton* b) {
        return a->mapTo(dlg, QPoint()).x() < b->mapTo(dlg, QPoint()).x();
    });
    QString out;
    for (auto* b : shown) out += b->text().remove('&');
    return out;
}

// Opens the chooser for an opener and side and runs drive while it is open.
void openCalendar(QWidget* caller, int side, const std::function<void(frmCalendar*)>& drive) {
    // The chooser learns its opener and side from globals, so they are set before it is
    // constructed. Sides 0 and 1 are the From and To dates; 2 and 3 are the first-visit and
    // last-visit conditions of the customer search.
    gfrmCaller = caller;
    gfrmCaller2 = caller;
    giDateSide = quint8(side);
    // The handler must be in place before showModal(), since drive runs from within that call. A
    // QCOMPARE or QVERIFY that fails inside drive leaves only the lambda, and the checks after
    // openCalendar() still run.
    setModalHandler([&](Screen* s) { drive(qobject_cast<frmCalendar*>(s)); });
    auto* dlg = new frmCalendar;
    dlg->showModal();
    // The handler holds drive by reference, so it must not outlive this call.
    setModalHandler(nullptr);
}

}  // namespace

class CalendarTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // Runs before every data row, so "today" is fixed for each of them. A test that needs
        // another day sets its own clock afterwards, and cleanup() removes either one.
        setClock([] { return QDateTime(kToday, QTime(9, 30)); });
    }
    void cleanup() { setClock(nullptr); }

    // Each row opens the chooser on the given labels, goes one month forward and confirms. An
    // empty f3 means that the F3 button has no caption and is disabled.
    void answersEachOpener_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("side");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("f3");
        QTest::addColumn<QStringList>("after");  // captions after "→" and 決定
        QTest::newRow("sales CSV from")
            << "frmUriageCsv" << 0
            << QStringList{"lblDateFrom=2006年3月7日", "lblDateTo=2006年5月1日"}
            << QDate(2006, 3, 7) << ""
            << QStringList{"lblDateFrom=2006年4月7日", "lblDateTo=2006年5月1日"};
        // With nothing in the label the chooser starts from today. Only the side asked for is
        // written, so the From label stays empty.
        QTest::newRow("sales CSV to, empty")
            << "frmUriageCsv" << 1 << QStringList{"lblDateFrom=", "lblDateTo="} << kToday << ""
            << QStringList{"lblDateFrom=", "lblDateTo=2024年2月29日"};
        // This opener shows its date in Japanese era years, and the text has to be read as well as
        // written: 平成18 is 1988 + 18 = 2006.
        QTest::newRow("board") << "frmUketuke" << 0 << QStringList{"lblDate=平成18年3月7日"}
                               << QDate(2006, 3, 7) << "" << QStringList{"lblDate=平成18年4月7日"};
        // One month on from 30 April 2019 crosses into the next era, whose first year is written 元
        // and not 1.
        QTest::newRow("board into a new era")
            << "frmUketuke" << 0 << QStringList{"lblDate=平成31年4月30日"} << QDate(2019, 4, 30)
            << "" << QStringList{"lblDate=令和元年5月30日"};
        // A caption that is not a date is treated like an empty one: start from today, then
        // overwrite the text with the chosen date.
        QTest::newRow("customer, no first visit")
            << "frmUser" << 0 << QStringList{"lblFirst=来店なし"} << kToday << ""
            << QStringList{"lblFirst=令和6年2月29日"};
        // The date is spread over three labels here. lblTukiChk is visible, so the day is kept as
        // chosen, and the From side offers F3 to go on to the To date. lblDayTo is listed to show
        // that the other side is not touched.
        QTest::newRow("report from")
            << "frmResult1" << 0
            << QStringList{"lblYearFrom=2006", "lblMonthFrom=3", "lblDayFrom=7", "lblYearTo=2006",
                           "lblMonthTo=3",     "lblDayTo=31",    "lblTukiChk="}
            << QDate(2006, 3, 7) << "To入力へ"
            << QStringList{"lblYearFrom=2006", "lblMonthFrom=4", "lblDayFrom=7", "lblDayTo=31"};
        QTest::newRow("report to, empty")
            << "frmResult4" << 1 << QStringList{"lblYearTo=", "lblMonthTo=", "lblDayTo="} << kToday
            << "" << QStringList{"lblYearTo=2024", "lblMonthTo=2", "lblDayTo=29"};
        // 31 January has no counterpart in February 2006, so the day falls back to the 28th.
        QTest::newRow("search period")
            << "frmKokyakuSurch" << 1
            << QStringList{"lblYearTo=2006", "lblMonthTo=1", "lblDayTo=31"} << QDate(2006, 1, 31)
            << "" << QStringList{"lblYearTo=2006", "lblMonthTo=2", "lblDayTo=28"};
        // With whole months the chooser still starts on the 7th and steps to 7 April, but what it
        // writes is the first day of that month.
        QTest::newRow("whole months, from")
            << "frmResult2" << 0
            << QStringList{"lblYearFrom=2006", "lblMonthFrom=3", "lblDayFrom=7",
                           "lblTukiChk=hidden"}
            << QDate(2006, 3, 7) << "To入力へ"
            << QStringList{"lblYearFrom=2006", "lblMonthFrom=4", "lblDayFrom=1"};
        // The To side of a whole-month period gets the last day instead: 7 April becomes 30 April.
        QTest::newRow("whole months, to")
            << "frmResult2" << 1
            << QStringList{"lblYearTo=2006", "lblMonthTo=3", "lblDayTo=7", "lblTukiChk=hidden"}
            << QDate(2006, 3, 7) << ""
            << QStringList{"lblYearTo=2006", "lblMonthTo=4", "lblDayTo=30"};
    }
    void answersEachOpener() {
        QFETCH(QString, name);
        QFETCH(int, side);
        QFETCH(QStringList, labels);
        QFETCH(QDate, start);
        QFETCH(QString, f3);
        QFETCH(QStringList, after);
        TestFolder folder(false);
        auto caller = opener(name, labels);
        // A QPointer turns null if the dialog is deleted once it has unloaded, so it can still be
        // examined after openCalendar() returns.
        QPointer<frmCalendar> seen;
        openCalendar(caller.get(), side, [&](frmCalendar* dlg) {
            seen = dlg;
            QCOMPARE(dlg->chosenDay(), start);
            auto* f3Button = dlg->findChild<QPushButton*>("cmdF3");
            QCOMPARE(f3Button->text(), f3);
            QCOMPARE(f3Button->isEnabled(), !f3.isEmpty());
            // The label is shown for plain dates and hidden for the visit conditions, as
            // conditionLines() checks from the other side.
            QVERIFY(!dlg->findChild<QLabel*>("lblKakushi")->isHidden());
            click(dlg, "cmdAto");
            QTest::keyClick(dlg,
                            Qt::Key_F3);  // inactive unless captioned: only the From side leaves
            // One F3 press tells both cases apart: with a caption it confirms and closes, without
            // one it does nothing and F1 has to finish.
            QCOMPARE(dlg->isUnloaded(), !f3.isEmpty());
            if (!dlg->isUnloaded()) QTest::keyClick(dlg, Qt::Key_F1);
            QVERIFY(dlg->isUnloaded());
        });
        QVERIFY(seen.isNull() || seen->isUnloaded());
        QVERIFY(gbRefresh);
        QVERIFY(!gbCanUnload);  // set for the chooser's own closing only
        // Only the labels named in the row are compared, so a label that must stay unchanged has
        // to be listed with its old text.
        for (const QString& l : after)
            QCOMPARE(caption(caller.get(), l.section('=', 0, 0)), l.section('=', 1));
    }

    void monthSteps_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("presses");  // < for ←, > for →
        QTest::addColumn<QDate>("end");
        // The day is limited to the length of the target month, and a step over the end of the
        // year carries the year along.
        QTest::newRow("31 January on to February")
            << QDate(2006, 1, 31) << ">" << QDate(2006, 2, 28);
        QTest::newRow("leap February") << QDate(2008, 1, 31) << ">" << QDate(2008, 2, 29);
        QTest::newRow("31 December on to January")
            << QDate(2006, 12, 31) << ">" << QDate(2007, 1, 31);
        QTest::newRow("31 March back to February")
            << QDate(2006, 3, 31) << "<" << QDate(2006, 2, 28);
        QTest::newRow("January back to December")
            << QDate(2006, 1, 15) << "<<" << QDate(2005, 11, 15);
        // Each step starts from the day now shown, not from the day first opened: 31 January
        // becomes 28 February, and that becomes 28 March rather than 31 March.
        QTest::newRow("the day is not regained")
            << QDate(2006, 1, 31) << ">>" << QDate(2006, 3, 28);
    }
    void monthSteps() {
        QFETCH(QDate, start);
        QFETCH(QString, presses);
        QFETCH(QDate, end);
        TestFolder folder(false);
        auto caller = opener("frmResult1", {"lblYearFrom=" + QString::number(start.year()),
                                            "lblMonthFrom=" + QString::number(start.month()),
                                            "lblDayFrom=" + QString::number(start.day())});
        openCalendar(caller.get(), 0, [&](frmCalendar* dlg) {
            for (QChar c : presses) click(dlg, c == '<' ? "cmdMae" : "cmdAto");
            QCOMPARE(dlg->chosenDay(), end);
            QCOMPARE(heading(dlg), QStringLiteral("%1年%2月").arg(end.year()).arg(end.month()));
            // Stepping by mouse must leave the focus with the dialog's focus holder. Where the
            // platform has not activated the window there is no focus to check, so that case
            // passes.
            QVERIFY(dlg->focusHolder()->hasFocus() || !dlg->isActiveWindow());
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        // 戻る writes nothing.
        QCOMPARE(caption(caller.get(), "lblDayFrom"), QString::number(start.day()));
        // Escape leaves no request to refresh behind, unlike 決定 and F3, and the opener's day is
        // still the one it started with.
        QVERIFY(!gbRefresh);
        QVERIFY(!gbCanUnload);  // set for the chooser's own closing only
    }

    // A year typed into the heading, as a person types it: the year button clicked, the
    // digits, then Enter or Tab. The chosen day goes to that year (the month's last day
    // when it has not the day); Enter ends the typing and leaves the chooser open, Tab
    // leaves the calendar for 決定, which confirms the day shown.
    void aYearTypedInTheHeadingIsTheYearChosen_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("key");
        QTest::addColumn<QDate>("chosen");
        QTest::addColumn<bool>("closed");
        QTest::newRow("Enter") << QDate(2006, 3, 7) << "2010" << int(Qt::Key_Return)
                               << QDate(2010, 3, 7) << false;
        // Key_Enter is the key of the numeric pad and Key_Return the one of the main block; both
        // have to end the typing. 2011 has no 29 February, so the 28th is chosen.
        QTest::newRow("Enter on 29 February")
            << QDate(2008, 2, 29) << "2011" << int(Qt::Key_Enter) << QDate(2011, 2, 28) << false;
        QTest::newRow("Tab") << QDate(2006, 3, 7) << "2010" << int(Qt::Key_Tab) << QDate(2010, 3, 7)
                             << true;
    }
    void aYearTypedInTheHeadingIsTheYearChosen() {
        QFETCH(QDate, start);
        QFETCH(QString, year);
        QFETCH(int, key);
        QFETCH(QDate, chosen);
        QFETCH(bool, closed);
        TestFolder folder(false);
        auto caller = opener("frmResult1", {"lblYearFrom=" + QString::number(start.year()),
                                            "lblMonthFrom=" + QString::number(start.month()),
                                            "lblDayFrom=" + QString::number(start.day())});
        openCalendar(caller.get(), 0, [&](frmCalendar* dlg) {
            // Clicking the year button has to move the focus into the year field, and
            // QApplication::focusWidget() finds it only while the window is active.
            QVERIFY(QTest::qWaitForWindowActive(dlg));
            auto* yearButton = dlg->findChild<QToolButton*>("qt_calendar_yearbutton");
            QVERIFY(yearButton);
            QTest::mouseClick(yearButton, Qt::LeftButton);
            QWidget* typing = QApplication::focusWidget();
            QVERIFY(typing && typing->objectName() == "qt_calendar_yearedit");
            QTest::keyClicks(typing, year);
            // The digits take effect with this key. Enter leaves the chooser open for the checks
            // below; with Tab the focus moves on to 決定, which confirms.
            QTest::keyClick(typing, Qt::Key(key));
            // A confirmation queued by the focus comes now.
            QCoreApplication::processEvents();
            QCOMPARE(dlg->isUnloaded(), closed);
            // After Tab there is no open dialog left to inspect, so that row is judged only by the
            // captions compared at the end of the test.
            if (closed) return;
            QCOMPARE(dlg->chosenDay(), chosen);
            QCOMPARE(heading(dlg),
                     QStringLiteral("%1年%2月").arg(chosen.year()).arg(chosen.month()));
            QTest::keyClick(dlg, Qt::Key_F1);
            QVERIFY(dlg->isUnloaded());
        });
        QVERIFY(gbRefresh);
        QCOMPARE(
            caption(caller.get(), "lblYearFrom") + "/" + caption(caller.get(), "lblMonthFrom") +
                "/" + caption(caller.get(), "lblDayFrom"),
            QStringLiteral("%1/%2/%3").arg(chosen.year()).arg(chosen.month()).arg(chosen.day()));
    }

    // Digits typed into the days have no use there: the day stays, and Enter confirms it.
    void digitsTypedIntoTheDaysChangeNothing() {
        TestFolder folder(false);
        auto caller = opener("frmResult1", {"lblYearFrom=2006", "lblMonthFrom=3", "lblDayFrom=7"});
        openCalendar(caller.get(), 0, [&](frmCalendar* dlg) {
            QVERIFY(QTest::qWaitForWindowActive(dlg));
            auto* days = dlg->findChild<QTableView*>("qt_calendar_calendarview");
            QVERIFY(days);
            // QCalendarWidget normally opens a small date editor when digits are typed into its
            // day grid. The focus is put on the grid itself so that the digits arrive exactly
            // there.
            days->setFocus();
            QTest::keyClicks(days, "1231");
            // Enter confirms and unloads it; where it did not, 決定 does.
            const QPointer<frmCalendar> open(dlg);
            QTest::keyClick(days, Qt::Key_Return);
            // The pointer is tested first because Enter may already have unloaded and deleted the
            // dialog. Either way of confirming must return the 7th.
            if (open && !open->isUnloaded()) QTest::keyClick(open, Qt::Key_F1);
        });
        QVERIFY(gbRefresh);
        QCOMPARE(caption(caller.get(), "lblYearFrom") + "/" +
                     caption(caller.get(), "lblMonthFrom") + "/" +
                     caption(caller.get(), "lblDayFrom"),
                 QString("2006/3/7"));
    }

    void toTheToDateHidesTheFromMarker() {
        TestFolder folder(false);
        auto caller =
            opener("frmResult5", {"lblYearFrom=", "lblMonthFrom=", "lblDayFrom=", "lblFromRed="});
        // F3 confirms just as 決定 does and in addition hides lblFromRed. With empty labels the day
        // written is today, so the three captions joined read 2024, 1 and 31.
        openCalendar(caller.get(), 0, [&](frmCalendar* dlg) { QTest::keyClick(dlg, Qt::Key_F3); });
        QVERIFY(caller->findChild<QLabel*>("lblFromRed")->isHidden());
        QCOMPARE(caption(caller.get(), "lblYearFrom") + caption(caller.get(), "lblMonthFrom") +
                     caption(caller.get(), "lblDayFrom"),
                 QStringLiteral("2024131"));
        QVERIFY(gbRefresh);

        // 決定 leaves the marker to the opener.
        auto other =
            opener("frmResult5", {"lblYearFrom=", "lblMonthFrom=", "lblDayFrom=", "lblFromRed="});
        openCalendar(other.get(), 0, [&](frmCalendar* dlg) { QTest::keyClick(dlg, Qt::Key_F1); });
        QVERIFY(!other->findChild<QLabel*>("lblFromRed")->isHidden());
    }

    void doubleClickOnADayConfirms() {
        TestFolder folder(false);
        auto caller = opener("frmUketuke", {"lblDate=令和6年1月31日"});
        QDate chosen;
        openCalendar(caller.get(), 0, [&](frmCalendar* dlg) {
            auto* view = dlg->findChild<QTableView*>();
            QVERIFY(view);
            // A cell in the middle of the grid belongs to the month shown and not to its
            // neighbours, which fill the edges. The check on chosen.month() confirms it without
            // tying the test to a particular day.
            const QRect cell = view->visualRect(view->model()->index(3, 3));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
            // The single click only selects. The day is read now because the double click that
            // follows closes the dialog.
            chosen = dlg->chosenDay();
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
            QVERIFY(dlg->isUnloaded());
        });
        QCOMPARE(chosen.month(), 1);
        QCOMPARE(caption(caller.get(), "lblDate"),
                 QStringLiteral("令和6年1月%1日").arg(chosen.day()));
        QVERIFY(gbRefresh);
    }

    void keyboardFocusFromTheCalendarActs() {
        TestFolder folder(false);
        auto caller = opener("frmResult1", {"lblYearFrom=2006", "lblMonthFrom=3", "lblDayFrom=7"});
        openCalendar(caller.get(), 0, [&](frmCalendar* dlg) {
            QVERIFY(QTest::qWaitForWindowActive(dlg));
            auto* cal = dlg->findChild<QCalendarWidget*>("MonthView1");
            // Moving the focus by Tab from the calendar to a button counts as pressing it. The
            // calendar must therefore hold the focus first, and the reason passed to setFocus()
            // has to be the Tab one.
            cal->setFocus(Qt::OtherFocusReason);
            dlg->findChild<QPushButton*>("cmdAto")->setFocus(Qt::TabFocusReason);
            // The action may come through the event loop and not within setFocus(), so the
            // comparison is retried until 7 March has become 7 April.
            QTRY_COMPARE(dlg->chosenDay(), QDate(2006, 4, 7));
            // Focus that comes from elsewhere does not act.
            dlg->findChild<QPushButton*>("cmdMae")->setFocus(Qt::TabFocusReason);
            // Gives a queued step time to arrive. Without the wait the next check could pass
            // before the unwanted step had happened.
            QTest::qWait(20);
            QCOMPARE(dlg->chosenDay(), QDate(2006, 4, 7));
            QVERIFY(!dlg->isUnloaded());
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
    }

    // The first- and last-visit conditions of the customer search.
    void conditionLines_data() {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QStringList>("lines");
        // The two lines must equal those that conditionLines() puts into the list, because the
        // expected results are assembled from them.
        const QStringList before{"最終来店日が「2006/01/01以後」（含む）", "主担当が「1:山田」"};
        // lblMaxMin_2 chooses 以前 and lblHikaku_2 chooses 除く. A new condition goes to the head of
        // the list, ahead of the lines already there.
        QTest::newRow("first visit, before, excluded")
            << 2 << "" << QStringList{"lblMaxMin_2", "lblHikaku_2"}
            << QStringList{"初回来店日が「2006/04/01以前」（除く）", before[0], before[1]};
        // Within each pair the later click replaces the earlier one, so the result is 以後 and 含む
        // although both second choices were pressed before.
        QTest::newRow("first visit, changed mind")
            << 2 << "" << QStringList{"lblMaxMin_2", "lblMaxMin_1", "lblHikaku_2", "lblHikaku_1"}
            << QStringList{"初回来店日が「2006/04/01以後」（含む）", before[0], before[1]};
        // The edited line disappears and the new one takes its place, while the 主担当 line stays.
        // lblHikaku is not clicked, which leaves 含む, and the date is the clock's 1 April, not the
        // 1 January of the edited line.
        QTest::newRow("editing a last-visit line replaces it")
            << 3 << before[0] << QStringList{"lblMaxMin_1"}
            << QStringList{"最終来店日が「2006/04/01以後」（含む）", before[1]};
    }
    void conditionLines() {
        QFETCH(int, side);
        QFETCH(QString, edited);
        QFETCH(QStringList, clicks);
        TestFolder folder(false);
        // Replaces the clock set by init(), because the expected lines contain 2006/04/01. It has
        // to happen before the chooser opens, as that is the day it starts from.
        setClock([] { return QDateTime(QDate(2006, 4, 1), QTime(10, 0)); });
        ScriptedMessages msgs;
        auto search = standIn<frmKokyakuSurchContract>();
        auto* list = ctl<QListWidget>(search.get(), frmKokyakuSurchContract::lstJyouken);
        list->addItems({"最終来店日が「2006/01/01以後」（含む）", "主担当が「1:山田」"});
        search->showModeless();
        // Tells the chooser which list line is being edited; an empty string means a new
        // condition. It is a global like the opener and the side, so it too is set before the
        // dialog opens.
        gsCondition = edited;
        openCalendar(search.get(), side, [&](frmCalendar* dlg) {
            QVERIFY(dlg->findChild<QLabel*>("lblKakushi")->isHidden());
            QTest::keyClick(dlg, Qt::Key_F1);  // no direction yet
            // Confirming without 以後 or 以前 must show one message, keep the dialog open and leave
            // the list at two lines. The same holds when an existing line is edited: its direction
            // is not carried over.
            QCOMPARE(msgs.texts(), QStringList{"以後・以前を選択してください"});
            QCOMPARE(msgs.shown[0].style, int(vbCritical));
            QCOMPARE(msgs.shown[0].title, appTitle());
            QVERIFY(!dlg->isUnloaded());
            QCOMPARE(list->count(), 2);
            // The byte array made by toLatin1() lives until the end of the whole expression, which
            // is long enough for click() to use the pointer.
            for (const QString& c : clicks) click(dlg, c.toLatin1().constData());
            QTest::keyClick(dlg, Qt::Key_F1);
            QVERIFY(dlg->isUnloaded());
        });
        QStringList lines;
        for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
        // Compares with the "lines" column of the current row directly, which is why that column
        // has no QFETCH above.
        QTEST(lines, "lines");
        QVERIFY(gbRefresh);
    }

    void conditionCancelledLeavesTheList() {
        TestFolder folder(false);
        auto search = standIn<frmKokyakuSurchContract>();
        auto* list = ctl<QListWidget>(search.get(), frmKokyakuSurchContract::lstJyouken);
        list->addItem("主担当が「1:山田」");
        search->showModeless();
        openCalendar(search.get(), 3, [&](frmCalendar* dlg) {
            // A direction is chosen first, so F1 would now be accepted. That makes Escape alone
            // the reason why the list still has one line.
            click(dlg, "lblMaxMin_1");
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QCOMPARE(list->count(), 1);
        QVERIFY(!gbRefresh);
    }

    // On a screen drawn smaller a choice pressed sinks one pixel into its companion and
    // comes back to where it was drawn, never to the screen's own pixels.
    void choicePressedOnAScreenDrawnSmaller() {
        // The scale has to be in force before the screens are created, and it lasts until the end
        // of the test.
        const DrawnAt drawnAt(0.87);
        TestFolder folder(false);
        auto search = standIn<frmKokyakuSurchContract>();
        search->showModeless();
        openCalendar(search.get(), 3, [&](frmCalendar* dlg) {
            auto* choice = dlg->findChild<QLabel*>("lblMaxMin_1");
            // The rectangle is the label's place in the unscaled layout. Comparing with the scaled
            // one first makes sure the label really is drawn smaller before it is pressed.
            const QRect drawn = scaledRect(QRect(12, 228, 70, 26), 0.87);
            QCOMPARE(choice->geometry(), drawn);
            QTest::mousePress(choice, Qt::LeftButton, {}, QPoint(5, 5));
            // The shift is one real pixel in each direction, added after scaling and not scaled
            // itself.
            QCOMPARE(choice->geometry(), drawn.translated(1, 1));
            QTest::mouseRelease(choice, Qt::LeftButton, {}, QPoint(5, 5));
            QCOMPARE(choice->geometry(), drawn);
            // placed() still gives the unscaled place after the press and release, so the movement
            // has not altered the layout the label is drawn from.
            QCOMPARE(placed(choice), QRect(12, 228, 70, 26));
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
    }
};

// These tests show real widgets and move the focus, so a full QApplication is needed.
QTEST_MAIN(CalendarTest)
#include "tst_calendar.moc"
