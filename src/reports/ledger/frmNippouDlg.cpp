/*
 * Collects a From and a To date and a yes-or-no choice, then has the daily report print each day
 * of the range. Clicking a date label runs pickDate(), which opens the calendar with this dialog
 * as gfrmCaller2 and lets it write the labels; print() reads those labels back and calls the
 * report once per day. Outside that call gfrmCaller2 names the dialog's opener, and pickDate() has
 * to put it back for print() to find the report.
 */
#include "reports/ledger/frmNippouDlg.h"

#include "common/basTidewell.h"
#include "common/globals.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/screenregistry.h"
#include "common/widgets.h"
#include "reports/ledger/contracts.h"

#include <QDate>
#include <QFrame>

namespace {
using D = frmNippouDlgContract;

QRect tw(int left, int top, int width, int height) {
    return QRect(twips(left), twips(top), twips(width), twips(height));
}
}  // namespace

frmNippouDlg::frmNippouDlg() {
    setObjectName(D::screen);
    setWindowTitle(QStringLiteral("売上日報"));
    setChecksCanUnload(true);
    placeFixedSize(this, twips(6630), twips(4035));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    m_keys = CommandRow(this, {.first = tw(120, 360, 1095, 735), .pitch = twips(1200)},
                        {{"ESC", QStringLiteral("戻　　る")}, {"F1", QStringLiteral("印　　刷")}});
    m_keys.onPress("ESC", [this] { leave(); });
    m_keys.onPress("F1", [this] { guarded([this] { print(); }); });

    auto* frame = new QFrame(this);
    frame->setObjectName(D::fraDate);
    place(frame, tw(600, 1620, 5415, 615));
    QLabel* call = placeLabel(frame, QStringLiteral("lblYearCall"), tw(120, 120, 5175, 360));
    setFilled(call, true, 0xFFFF80);
    // Made before the date labels so that the markers lie behind them: the From marker spans 1200
    // to 3015 twips, the From labels 1320 to 2895.
    for (const auto& [name, left] : {std::pair{D::lblFromRed, 1200}, {D::lblToRed, 3360}}) {
        QLabel* red = placeLabel(frame, name, tw(left, 120, 1815, 360));
        setFilled(red, true, 0x0000FF);
        red->hide();
    }
    placeLabel(frame, QStringLiteral("lblTaisyou"), tw(180, 180, 975, 255), Qt::AlignLeft,
               QStringLiteral("印刷日付"));
    const auto dateLabels = [&](int left, const Control& y, const Control& m, const Control& d,
                                bool from) {
        // With left at 1320 the year starts at 1320, the month at 1965 and the day at 2430, each
        // followed by its unit, 210 twips wide.
        int x = left;
        for (const auto& [label, unit, width] :
             {std::tuple{y, "年", 435}, {m, "月", 255}, {d, "日", 255}}) {
            auto* l = placeLabel<ClickLabel>(frame, label, tw(x, 180, width, 255), Qt::AlignRight);
            connect(l, &ClickLabel::clicked, this, [this, from] { pickDate(from); });
            placeLabel(frame, {}, tw(x + width, 180, 210, 255), Qt::AlignLeft,
                       QString::fromUtf8(unit));
            x += width + 210;
        }
    };
    dateLabels(1320, D::lblYearFrom, D::lblMonthFrom, D::lblDayFrom, true);
    placeLabel(frame, QStringLiteral("lblKara"), tw(3120, 180, 240, 255), Qt::AlignLeft,
               QStringLiteral("～"));
    dateLabels(3480, D::lblYearTo, D::lblMonthTo, D::lblDayTo, false);

    placeLabel(this, QStringLiteral("Label1"), tw(1200, 2580, 1935, 255), Qt::AlignLeft,
               QStringLiteral("種目別分析の印刷"));
    for (int n = 1; n <= 2; ++n) {
        auto* c = new LabelButton(this, controlName(QStringLiteral("lblPrint"), n),
                                  controlName(QStringLiteral("lblBack"), n),
                                  n == 1 ? QStringLiteral("する") : QStringLiteral("しない"));
        place(c, twips(n == 1 ? 3180 : 4320), twips(2520), twips(1155), twips(375));
        connect(c, &LabelButton::clicked, this, [this, n] { mprcSetPrintOpt(n); });
        m_choice[n] = c;
    }
    mprcSetPrintOpt(1);
}

// n is the number later passed to gprcPrintNippou; a value other than 1 counts as 2, so exactly
// one button is chosen.
void frmNippouDlg::mprcSetPrintOpt(int n) {
    m_choice[1]->setChosen(n == 1);
    m_choice[2]->setChosen(n != 1);
}

void frmNippouDlg::pickDate(bool from) {
    const QPointer<QWidget> opener = gfrmCaller2;
    QWidget* marker = ctl(this, from ? D::lblFromRed : D::lblToRed);
    gfrmCaller2 = this;
    giDateSide = from ? 0 : 1;
    // Shown before the picker opens, because a hidden From marker afterwards means that F3 was
    // pressed. If no picker could be created it stays visible and the To side is not opened.
    marker->show();
    if (Screen* picker = createScreen(frmNippouCalendarContract::screen)) picker->showModal();
    const bool toTheTo = from && !marker->isVisibleTo(this);
    marker->hide();
    // Restored before the second call, which saves gfrmCaller2 as its own opener. That call passes
    // false, so it goes no deeper.
    gfrmCaller2 = opener;
    if (toTheTo) pickDate(false);
}

void frmNippouDlg::print() {
    focusHolder()->setFocus();
    const auto day = [this](const Control& y, const Control& m, const Control& d) {
        return QDate(controlText(this, y).toInt(), controlText(this, m).toInt(),
                     controlText(this, d).toInt());
    };
    const QDate last = day(D::lblYearTo, D::lblMonthTo, D::lblDayTo);
    const int choice = m_choice[1]->isChosen() ? 1 : 2;
    QWidget* report = gfrmCaller2;
    if (report && report->objectName() == frmUriageNippouContract::screen) {
        // From 2024/2/28 to 2024/3/1 this calls the report three times, for 02/28, 02/29 and
        // 03/01. An empty or impossible date at either end, or a From after the To, prints
        // nothing.
        for (QDate d = day(D::lblYearFrom, D::lblMonthFrom, D::lblDayFrom);
             d.isValid() && d <= last; d = d.addDays(1)) {
            QString failure;
            QMetaObject::invokeMethod(report, "gprcPrintNippou", Q_RETURN_ARG(QString, failure),
                                      Q_ARG(QString, d.toString(QStringLiteral("yyyy/MM/dd"))),
                                      Q_ARG(int, choice));
            // The first failure text ends the run for the remaining days, and the dialog closes
            // all the same.
            if (!failure.isEmpty()) {
                msgBox(failure, vbOKOnly | vbExclamation);
                break;
            }
        }
    }
    leave();
}
