/*
 * Lets the user choose a year and a month and writes them back to the screen in gfrmCaller2.
 * load() runs at the end of the constructor and decides through m_report whether that screen is
 * the one described by frmResult3Contract; only then are its labels read here and written in
 * confirm(). Both gfrmCaller2 and giDateSide must therefore be set before construction and stay
 * unchanged until the dialog unloads. F1 and F3 share confirm(), which differs for them only in
 * the flag passed to yearMonthAnswer().
 */
#include "common/frmYearMonth.h"

#include "common/basTidewell.h"
#include "common/dateanswer.h"
#include "common/helpers.h"
#include "common/messages.h"
#include "common/screenhelpers.h"
#include "common/services.h"
#include "common/vbformat.h"
#include "common/widgets.h"
#include "reports/ledger/contracts.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& g) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    place(l, g);
    return l;
}

}  // namespace

// In 2026 the limit is 2030; from 2031 on it moves with the current year.
int latestChoosableYear(int currentYear) { return std::max(2030, currentYear); }

// Returns 0 for a refused text, which cannot be mistaken for a year because the range starts at
// 1900. For example, 2024.5 lies within the range, but its floor is 2024, so it is refused.
int choosableYear(const QString& text, int currentYear) {
    const int latest = latestChoosableYear(currentYear);
    if (!gfunCheckNumRange(text, 1900, latest)) return 0;
    // A year has no fraction.
    const double y = parseNumber(text).value_or(0);
    return y == std::floor(y) ? int(y) : 0;
}

frmYearMonth::frmYearMonth() {
    setObjectName(QStringLiteral("frmYearMonth"));
    setWindowTitle(QStringLiteral("日付選択"));
    placeFixedSize(this, 330, 130);

    m_year = new QComboBox(this);
    m_year->setObjectName(QStringLiteral("cboYear"));
    m_year->setEditable(true);
    m_year->setInsertPolicy(QComboBox::NoInsert);
    place(m_year, 40, 20, 90, 26);
    label(this, "Label8", QStringLiteral("年"), QRect(134, 20, 24, 26));
    m_month = new QComboBox(this);
    m_month->setObjectName(QStringLiteral("cboMonth"));
    m_month->setEditable(false);
    place(m_month, 170, 20, 60, 26);
    label(this, "Label7", QStringLiteral("月"), QRect(234, 20, 24, 26));
    for (int m = 1; m <= 12; ++m) m_month->addItem(QString::number(m));

    const int by = 76;
    // Kept as a member, since load() still has to caption F3, which starts without one.
    m_keys = CommandRow(this, {.first = QRect(12, by, 58, 36), .pitch = 62, .labelHeight = 0},
                        {{"ESC", QStringLiteral("戻　　る")},
                         {"F1", QStringLiteral("決　　定")},
                         {"F2"},
                         {"F3"},
                         {"F4"}});
    QPushButton* f1 = m_keys.button("F1");
    connect(m_keys.button("ESC"), &QPushButton::clicked, this, [this] { back(); });
    connect(f1, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_keys.button("F3"), &QPushButton::clicked, this, [this] { toTheToMonth(); });

    m_year->installEventFilter(this);
    // An editable combo box and its line edit are separate objects; filtering both catches Enter
    // whichever of them receives the key.
    m_year->lineEdit()->installEventFilter(this);
    m_month->installEventFilter(this);
    setTabOrder(m_year, m_month);
    setTabOrder(m_month, f1);

    load();
}

void frmYearMonth::load() {
    const int now = today().year();
    m_year->clear();
    // Ten years ending with the current one, so 2017 to 2026 in 2026. Older or later years can
    // still be typed, within the limits of choosableYear().
    for (int y = now - 9; y <= now; ++y) m_year->addItem(QString::number(y));

    using C = frmResult3Contract;
    const QWidget* opener = gfrmCaller2;
    m_report = opener && opener->objectName() == C::screen;
    if (!m_report) return;
    const bool from = giDateSide == 0;
    if (from) {
        m_keys.setCaption("F3", QStringLiteral("To入力へ"));
    }
    m_year->setEditText(controlText(opener, from ? C::lblYearFrom : C::lblYearTo));
    const int m = m_month->findText(controlText(opener, from ? C::lblMonthFrom : C::lblMonthTo));
    // Item indexes run one below the month: a label showing 7 is found at index 6. A label text
    // that matches no item selects the current month instead.
    m_month->setCurrentIndex(m >= 0 ? m : today().month() - 1);
}

bool frmYearMonth::checkYear() {
    const int now = today().year();
    if (choosableYear(m_year->currentText(), now) != 0) return true;
    msgBox(QStringLiteral("1900年～%1年を入力してください。").arg(latestChoosableYear(now)),
           vbOKOnly | vbCritical, QStringLiteral("入力値エラー"));
    return false;
}

void frmYearMonth::confirm(bool toTheToMonth) {
    // Once the dialog is unloaded a further call does nothing, so the answer is not written a
    // second time.
    if (isUnloaded()) return;
    // The focus moves before the check, so that after a refusal the user is back in the year box.
    m_year->setFocus();
    // A refused year writes nothing, and leaves the report's marker as it was.
    if (!checkYear()) return;
    // Not 0 here, as checkYear() has just accepted the same text. Writing the number back replaces
    // the typed form with plain digits.
    const int year = choosableYear(m_year->currentText(), today().year());
    m_year->setEditText(QString::number(year));
    if (m_report)
        applyDateAnswer(gfrmCaller2, yearMonthAnswer(giDateSide, year,
                                                     m_month->currentText().toInt(), toTheToMonth));
    unload();
}

// The key moves the focus to the year box in either case, but confirms only if cmdF3 passes
// isActive(). The flag goes on to yearMonthAnswer() with the chosen month.
void frmYearMonth::toTheToMonth() {
    m_year->setFocus();
    if (isActive(ctl<QPushButton>(this, QStringLiteral("cmdF3")))) confirm(true);
}

void frmYearMonth::back() { unload(); }

// Enter steps through the dialog: from the year to the month, then to the F1 button, which it
// focuses without pressing. A refused year shows the message and keeps the focus from moving on.
// Returning true consumes the key, so neither the combo boxes nor the base class handle it as
// well.
bool frmYearMonth::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(ev)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (obj == m_month) {
                ctl(this, QStringLiteral("cmdF1"))->setFocus();
            } else if (checkYear()) {
                m_month->setFocus();
            }
            return true;
        }
    }
    return Screen::eventFilter(obj, ev);
}
