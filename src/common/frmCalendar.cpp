#include "common/frmCalendar.h"

#include "common/vbformat.h"
#include "common/basTidewell.h"
#include "common/era.h"
#include "common/helpers.h"
#include "common/screenhelpers.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/widgets.h"
#include "customers/contracts.h"
#include "reception/contracts.h"
#include "settings/contracts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>

namespace {

// A label that acts on a click and has no pressed look.
class ClickLabel : public QLabel {
public:
    ClickLabel(QWidget* parent, const QString& name, const QString& caption,
               std::function<void()> onClick)
        : QLabel(caption, parent), m_onClick(std::move(onClick)) {
        setObjectName(name);
        setAlignment(Qt::AlignCenter);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& g) {
    auto* b = functionButton(parent, QLatin1String(name), caption, g);
    b->setEnabled(!caption.isEmpty());
    return b;
}

void setOpaque(QLabel* l, bool opaque) {
    l->setAutoFillBackground(opaque);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, vbColor(0xFFFF80));
    l->setPalette(p);
}

// The day of the three number labels of a side; invalid when they hold none.
QDate dayOfLabels(const QWidget* opener, bool from) {
    using P = PeriodLabels;
    bool okY = false, okM = false, okD = false;
    const auto number = [opener](const Control& label, bool* ok) {
        return trimBlanks(controlText(opener, label)).toInt(ok);
    };
    const int y = number(from ? P::lblYearFrom : P::lblYearTo, &okY);
    const int m = number(from ? P::lblMonthFrom : P::lblMonthTo, &okM);
    const int d = number(from ? P::lblDayFrom : P::lblDayTo, &okD);
    return okY && okM && okD ? QDate(y, m, d) : QDate();
}

QDate orToday(const QDate& d) { return d.isValid() ? d : today(); }

// Enter in the heading's year box ends the typing and takes the focus to the days, where
// the day is chosen; it confirms nothing. (Left to itself, the box hides with the focus
// and hands it on to 決定, as a Tab out of the calendar would.)
class YearBoxEnter : public QObject {
public:
    explicit YearBoxEnter(QCalendarWidget* calendar) : QObject(calendar), m_calendar(calendar) {}

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(ev)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        if (auto* days =
                m_calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview")))
            days->setFocus(Qt::OtherFocusReason);
        return true;
    }

private:
    QCalendarWidget* m_calendar;
};

}  // namespace

QCalendarWidget* monthView(QWidget* parent, const QRect& geometry) {
    auto* calendar = new QCalendarWidget(parent);
    calendar->setObjectName(QStringLiteral("MonthView1"));
    place(calendar, geometry);
    calendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Digits typed into the days would open Qt's own date typing and move the calendar to
    // whatever year they make; a year is typed in the heading.
    calendar->setDateEditEnabled(false);
    // Seven columns share the width, however narrow the calendar: none is cut off at the right.
    if (auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview")))
        days->horizontalHeader()->setMinimumSectionSize(1);
    // The chooser's month buttons lie over the calendar's month title in place of its arrows.
    for (const char* n : {"qt_calendar_prevmonth", "qt_calendar_nextmonth"})
        if (auto* t = calendar->findChild<QToolButton*>(QLatin1String(n))) t->hide();
    // The heading reads as Japanese writes a month: 2026年12月, the year first.
    auto* yearButton = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
    auto* monthButton =
        calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    if (yearButton && monthButton && yearButton->parentWidget()) {
        if (auto* bar = qobject_cast<QBoxLayout*>(yearButton->parentWidget()->layout())) {
            bar->removeWidget(yearButton);
            bar->insertWidget(bar->indexOf(monthButton), yearButton);
        }
        auto heading = [yearButton](int year) {
            yearButton->setText(QString::number(year) + QStringLiteral("年"));
        };
        heading(calendar->yearShown());
        QObject::connect(calendar, &QCalendarWidget::currentPageChanged, yearButton,
                         [heading](int year, int) { heading(year); });
    }
    if (auto* yearBox = calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit")))
        yearBox->installEventFilter(new YearBoxEnter(calendar));
    // The calendar's value is the day chosen: a year typed or a month picked in the heading
    // moves it to the month shown, as the month buttons do, so that what is confirmed is
    // the day in sight.
    QObject::connect(calendar, &QCalendarWidget::currentPageChanged, calendar,
                     [calendar](int year, int month) {
                         const QDate day = calendar->selectedDate();
                         if (day.year() == year && day.month() == month) return;
                         calendar->setSelectedDate(
                             day.addMonths((year - day.year()) * 12 + month - day.month()));
                     });
    return calendar;
}

QRect monthButtonPlace(const QCalendarWidget* calendar, int inset, int width, bool fromRight) {
    const QRect cal = placed(calendar);
    // Within the heading's height, so the weekday names under it stay in sight.
    constexpr int kTop = 2, kHeight = 24;
    const int left = fromRight ? cal.right() + 1 - inset - width : cal.left() + inset;
    return QRect(left, cal.top() + kTop, width, kHeight);
}

frmCalendar::frmCalendar() {
    setObjectName(QStringLiteral("frmCalendar"));
    setWindowTitle(QStringLiteral("Calendar"));
    setChecksCanUnload(true);
    placeFixedSize(this, 330, 330);

    m_calendar = monthView(this, QRect(12, 12, 306, 210));
    auto* mae = button(this, "cmdMae", QStringLiteral("←"),
                       monthButtonPlace(m_calendar, twips(60), 28, false));
    auto* ato = button(this, "cmdAto", QStringLiteral("→"),
                       monthButtonPlace(m_calendar, twips(75), 28, true));

    // The direction and inclusion choices, under a cover unless a condition is chosen.
    const int cy = 228;
    m_direction[1] = new LabelButton(this, QStringLiteral("lblMaxMin_1"),
                                     QStringLiteral("lblMaxMinKubomi_1"), QStringLiteral("以後"));
    m_direction[2] = new LabelButton(this, QStringLiteral("lblMaxMin_2"),
                                     QStringLiteral("lblMaxMinKubomi_2"), QStringLiteral("以前"));
    place(m_direction[1], 12, cy, 70, 26);
    place(m_direction[2], 86, cy, 70, 26);
    for (int n : {1, 2}) {
        auto* bak = new QLabel(this);
        bak->setObjectName(controlName(QStringLiteral("lblHikakuBak"), n));
        place(bak, 172 + (n - 1) * 74, cy, 70, 26);
        bak->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_inclusion[n] = bak;
        auto* cap = new ClickLabel(this, controlName(QStringLiteral("lblHikaku"), n),
                                   n == 1 ? QStringLiteral("含む") : QStringLiteral("除く"),
                                   [this, n] { chooseInclusion(n); });
        place(cap, placed(bak));
    }
    connect(m_direction[1], &LabelButton::clicked, this, [this] { chooseDirection(1); });
    connect(m_direction[2], &LabelButton::clicked, this, [this] { chooseDirection(2); });
    m_cover = new QLabel(this);
    m_cover->setObjectName(QStringLiteral("lblKakushi"));
    place(m_cover, 8, cy - 4, 314, 34);
    m_cover->setAutoFillBackground(true);
    m_cover->raise();

    const int by = 280;
    m_keys = CommandRow(this, {.first = QRect(12, by, 58, 36), .pitch = 62, .labelHeight = 0},
                        {{"ESC", QStringLiteral("戻　　る")},
                         {"F1", QStringLiteral("決　　定")},
                         {"F2"},
                         {"F3"},
                         {"F4"}});
    QPushButton* esc = m_keys.button("ESC");
    QPushButton* f1 = m_keys.button("F1");
    m_f3 = m_keys.button("F3");

    connect(esc, &QPushButton::clicked, this, [this] { back(); });
    connect(f1, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_f3, &QPushButton::clicked, this, [this] { toTheToDate(); });
    connect(mae, &QPushButton::clicked, this, [this] { stepMonth(-1); });
    connect(ato, &QPushButton::clicked, this, [this] { stepMonth(1); });
    connect(m_calendar, &QCalendarWidget::activated, this, [this] { confirm(); });

    // A button reached from the calendar by the keyboard acts at once; a mouse
    // press gives the focus and the click acts, so every press acts once.
    for (QPushButton* b : {f1, m_f3, esc, mae, ato}) b->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { m_lastFocus = now; });
    setTabOrder(m_calendar, f1);
    setTabOrder(f1, m_f3);
    setTabOrder(m_f3, esc);
    setTabOrder(esc, mae);
    setTabOrder(mae, ato);

    load();
}

void frmCalendar::load() {
    gbCanUnload = false;
    m_dir = 0;
    chooseInclusion(1);

    const QWidget* opener = gfrmCaller2;
    m_side = giDateSide;
    m_opener = calendarOpener(opener ? opener->objectName() : QString(), m_side);
    QDate start;
    switch (m_opener) {
    case CalendarOpener::SalesCsv:
        start = parseWareki(controlText(opener, m_side == 0 ? frmUriageCsvContract::lblDateFrom
                                                            : frmUriageCsvContract::lblDateTo));
        break;
    case CalendarOpener::Board:
        start = parseWareki(controlText(opener, frmUketukeContract::lblDate));
        break;
    case CalendarOpener::Customer:
        start = parseWareki(controlText(opener, frmUserContract::lblFirst));  // "来店なし": none
        break;
    case CalendarOpener::Condition: m_cover->hide(); break;
    case CalendarOpener::Period:
        start = dayOfLabels(opener, m_side == 0);
        if (m_side == 0) {
            m_keys.setCaption("F3", QStringLiteral("To入力へ"));
        }
        break;
    }
    m_calendar->setSelectedDate(orToday(start));
}

QDate frmCalendar::chosenDay() const { return m_calendar->selectedDate(); }

void frmCalendar::confirm(bool toTheToDate) {
    if (isUnloaded()) return;
    guarded([&] {
        gbRefresh = true;
        CalendarChoice choice{chosenDay(), m_dir, m_include, false, toTheToDate};
        if (m_opener == CalendarOpener::Period)
            if (const QWidget* tuki = ctl(gfrmCaller2, PeriodLabels::lblTukiChk))
                choice.wholeMonths = !tuki->isVisibleTo(gfrmCaller2);
        const std::optional<DateAnswer> answer = calendarAnswer(m_opener, m_side, choice);
        if (!answer) {
            msgBox(QStringLiteral("以後・以前を選択してください"), vbOKOnly | vbCritical);
            return;
        }
        applyDateAnswer(gfrmCaller2, *answer);
        leave();
    });
}

void frmCalendar::toTheToDate() {
    if (isActive(m_f3)) confirm(true);
}

void frmCalendar::back() {
    if (isUnloaded()) return;
    gbRefresh = false;
    leave();
}

void frmCalendar::stepMonth(int months) {
    // addMonths keeps the day, or takes the month's last day where it has none.
    m_calendar->setSelectedDate(chosenDay().addMonths(months));
    focusHolder()->setFocus();
}

void frmCalendar::chooseDirection(int n) {
    m_dir = n;
    m_direction[n]->setChosen(true);
    m_direction[3 - n]->setChosen(false);
}

void frmCalendar::chooseInclusion(int n) {
    m_include = n == 1;
    setOpaque(m_inclusion[n], true);
    setOpaque(m_inclusion[3 - n], false);
}

bool frmCalendar::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(ev)->reason();
        const bool fromCalendar =
            m_lastFocus && (m_lastFocus == m_calendar || m_calendar->isAncestorOf(m_lastFocus));
        if (fromCalendar && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
            auto* b = static_cast<QPushButton*>(obj);
            QMetaObject::invokeMethod(
                b,
                [b] {
                    if (Screen::isActive(b)) b->click();
                },
                Qt::QueuedConnection);
        }
    }
    return Screen::eventFilter(obj, ev);
}
