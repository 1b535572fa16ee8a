// What the date chooser answers each kind of opener, as plain data.
#include "common/dateanswer.h"

#include <QTest>

namespace {

// "name=text" for each label, then the condition line and the From marker.
QStringList shown(const std::optional<DateAnswer>& a) {
    // A refusal gets a word of its own, so it can't be mistaken for an answer that sets nothing,
    // which gives an empty list.
    if (!a) return {"refused"};
    QStringList out;
    for (const LabelText& l : a->labels) out << QString(l.label) + '=' + l.text;
    if (!a->condition.isEmpty()) out << a->condition;
    // Added just when the flag is set, so the rows without this entry also check that the marker
    // is left alone.
    if (a->hideFromMarker) out << "hide lblFromRed";
    return out;
}

}  // namespace

// Follows a date choice from the opening screen to the texts it gets back. calendarOpener() turns
// a screen's name and a side into a kind of opener; calendarAnswer() takes that kind, the side and
// the choice made, and gives label texts, a condition line or a refusal. yearMonthAnswer() does
// the same for a month without a day. shown() flattens each answer into a list of strings, so a
// row states the whole result and an extra or missing label fails it. Openers travel through the
// tables as int and are cast back for the call.
class DateAnswerTest : public QObject {
    Q_OBJECT
private slots:
    void openers_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("opener");
        QTest::newRow("sales CSV") << "frmUriageCsv" << 2 << int(CalendarOpener::SalesCsv);
        QTest::newRow("board") << "frmUketuke" << 3 << int(CalendarOpener::Board);
        QTest::newRow("customer") << "frmUser" << 0 << int(CalendarOpener::Customer);
        QTest::newRow("report period") << "frmResult1" << 1 << int(CalendarOpener::Period);
        QTest::newRow("search period") << "frmKokyakuSurch" << 0 << int(CalendarOpener::Period);
        // Same screen name as the row above: side 0 asks for a period and side 2 for a condition,
        // so the name alone does not decide.
        QTest::newRow("search condition")
            << "frmKokyakuSurch" << 2 << int(CalendarOpener::Condition);
        // In lower case the name no longer matches the customer screen and falls to Period instead
        // of being refused.
        QTest::newRow("names compare exactly") << "frmuser" << 0 << int(CalendarOpener::Period);
    }
    void openers() {
        QFETCH(QString, name);
        QFETCH(int, side);
        // QTEST compares with the current row's column of that name, so no QFETCH is needed for
        // it.
        QTEST(int(calendarOpener(name, side)), "opener");
    }

    void answers_data() {
        QTest::addColumn<int>("opener");
        QTest::addColumn<int>("side");
        QTest::addColumn<QDate>("day");
        // For a condition 1 means on or after, 2 on or before, and 0 is refused; the other openers
        // answer with 0.
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("include");
        QTest::addColumn<bool>("wholeMonths");
        QTest::addColumn<bool>("toTheToDate");
        QTest::addColumn<QStringList>("answer");
        const QDate day(2006, 2, 7);
        const int sales = int(CalendarOpener::SalesCsv), period = int(CalendarOpener::Period),
                  condition = int(CalendarOpener::Condition);
        // Side 0 fills the From label and side 1 the To label.
        QTest::newRow("sales CSV from") << sales << 0 << day << 0 << true << false << false
                                        << QStringList{"lblDateFrom=2006年2月7日"};
        QTest::newRow("sales CSV to") << sales << 1 << day << 0 << true << false << false
                                      << QStringList{"lblDateTo=2006年2月7日"};
        // The board gets the Japanese calendar, where an era's first year is written 元 and not 1.
        QTest::newRow("board") << int(CalendarOpener::Board) << 0 << QDate(2019, 5, 1) << 0 << true
                               << false << false << QStringList{"lblDate=令和元年5月1日"};
        // 2006 is 平成18, since 平成元年 is 1989.
        QTest::newRow("customer") << int(CalendarOpener::Customer) << 1 << day << 0 << true << false
                                  << false << QStringList{"lblFirst=平成18年2月7日"};
        QTest::newRow("period from")
            << period << 0 << day << 0 << true << false << false
            << QStringList{"lblYearFrom=2006", "lblMonthFrom=2", "lblDayFrom=7"};
        // With whole months the To side moves to the month's last day: 7 February 2006 becomes the
        // 28th.
        QTest::newRow("period to, whole months")
            << period << 1 << day << 0 << true << true << false
            << QStringList{"lblYearTo=2006", "lblMonthTo=2", "lblDayTo=28"};
        // The From side moves to the 1st instead. Going on to the To date also hides the From
        // marker.
        QTest::newRow("period from, whole months, on to the To date")
            << period << 0 << day << 0 << true << true << true
            << QStringList{"lblYearFrom=2006", "lblMonthFrom=2", "lblDayFrom=1", "hide lblFromRed"};
        // A condition sets no labels and answers with one line. Side 2 names the first visit and
        // side 3 the last, and the month and day are padded to two digits, unlike in the labels.
        QTest::newRow("first visit on or after, included")
            << condition << 2 << day << 1 << true << false << false
            << QStringList{"初回来店日が「2006/02/07以後」（含む）"};
        QTest::newRow("last visit on or before, excluded")
            << condition << 3 << day << 2 << false << false << false
            << QStringList{"最終来店日が「2006/02/07以前」（除く）"};
        // Without a direction there is no condition to write, so the result is empty even though a
        // day was chosen.
        QTest::newRow("no direction")
            << condition << 2 << day << 0 << true << false << false << QStringList{"refused"};
    }
    void answers() {
        QFETCH(int, opener);
        QFETCH(int, side);
        QFETCH(QDate, day);
        QFETCH(int, direction);
        QFETCH(bool, include);
        QFETCH(bool, wholeMonths);
        QFETCH(bool, toTheToDate);
        // The values go in by position, and the last three are all bool, so swapping two of them
        // would still compile.
        const CalendarChoice choice{day, direction, include, wholeMonths, toTheToDate};
        QTEST(shown(calendarAnswer(CalendarOpener(opener), side, choice)), "answer");
    }

    void yearMonthAnswers_data() {
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("toTheToMonth");
        QTest::addColumn<QStringList>("answer");
        // A month answer has no day label on either side.
        QTest::newRow("first month")
            << 0 << false << QStringList{"lblYearFrom=1995", "lblMonthFrom=4"};
        QTest::newRow("on to the last month")
            << 0 << true << QStringList{"lblYearFrom=1995", "lblMonthFrom=4", "hide lblFromRed"};
        QTest::newRow("last month") << 1 << false << QStringList{"lblYearTo=1995", "lblMonthTo=4"};
    }
    void yearMonthAnswers() {
        QFETCH(int, side);
        QFETCH(bool, toTheToMonth);
        QTEST(shown(yearMonthAnswer(side, 1995, 4, toTheToMonth)), "answer");
    }
};

QTEST_APPLESS_MAIN(DateAnswerTest)
#include "tst_dateanswer.moc"
