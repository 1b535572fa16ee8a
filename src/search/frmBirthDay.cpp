/*
 * Builds one birthday condition line from a set of choosers. The era buttons, the year box, the
 * month bar and the day buttons all end in rewrite(), which turns their joint state into text for
 * the one active side label. The radio buttons decide through chooseWay() which labels are enabled
 * and which is active. Clicking the other side of a range runs the opposite way: makeActive()
 * parses that label's text back into the choosers. decide() reads the labels and not the choosers,
 * so the labels hold the answer.
 */
#include "search/frmBirthDay.h"

#include "common/era.h"
#include "common/inputmode.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/vbformat.h"
#include "common/widgets.h"
#include "search/conditiontexts.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

namespace {

constexpr quint32 kRed = 0x0000FF, kWhite = 0xFFFFFF, kGrey = 0xE0E0E0;
// Position of the Western-year button, after the five eras. Lower positions map to
// birthdayEras()[i - 1]; this one gives the year box four digits instead of two and no era
// caption.
const int kWestern = 6;

}  // namespace

frmBirthDay::frmBirthDay()
    : ConditionDialog(screen, QStringLiteral("誕生日検索"), QSize(640, 560)) {
    const QStringList& eraNames = birthdayEras();
    placeLabel(this, {}, QRect(20, 80, 80, 28), Qt::AlignLeft, QStringLiteral("年指定"));
    const QString flags[] = {{}, QStringLiteral("する"), QStringLiteral("しない")};
    for (int i = 1; i <= 2; ++i) {
        lblNenFlg[i] = choiceButton(controlName("lblNenFlg", i), controlName("lblFlgKubomi", i),
                                    flags[i], QRect(100 + (i - 1) * 84, 80, 80, 28));
        connect(lblNenFlg[i], &LabelButton::clicked, this, [this, i] { chooseFlag(i); });
    }
    placeLabel(this, {}, QRect(20, 116, 80, 28), Qt::AlignLeft, QStringLiteral("誕生年"));
    for (int i = 1; i <= kWestern; ++i) {
        lblNengou[i] = choiceButton(controlName("lblNengou", i), controlName("lblNengouBak", i),
                                    eraNames[i - 1], QRect(100 + (i - 1) * 64, 116, 60, 28));
        connect(lblNengou[i], &LabelButton::clicked, this, [this, i] { chooseEra(i); });
    }
    txtNen = new QLineEdit(this);
    txtNen->setObjectName("txtNen");
    place(txtNen, 500, 116, 60, 28);
    txtNen->setMaxLength(2);
    setInputMode(txtNen, InputMode::Digits);
    placeLabel(this, {}, QRect(564, 116, 24, 28), Qt::AlignLeft, QStringLiteral("年"));
    connect(txtNen, &QLineEdit::textChanged, this, [this] { rewrite(); });
    connect(txtNen, &QLineEdit::returnPressed, this, [this] { focusHolder()->setFocus(); });

    placeLabel(this, {}, QRect(20, 152, 80, 28), Qt::AlignLeft, QStringLiteral("誕生月"));
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName("HScroll1");
    place(HScroll1, 100, 156, 240, 20);
    HScroll1->setRange(1, 12);
    HScroll1->setFocusPolicy(Qt::NoFocus);
    // The first text must match the bar's starting value 1: in January the setValue(1) below
    // changes nothing, so no valueChanged comes to write it.
    txtMonthForm = new QLineEdit(QStringLiteral("1月生まれ"), this);
    txtMonthForm->setObjectName("txtMonthForm");
    place(txtMonthForm, 350, 152, 120, 28);
    txtMonthForm->setReadOnly(true);
    txtMonthForm->setFocusPolicy(Qt::NoFocus);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) {
        txtMonthForm->setText(QString::number(v) + QStringLiteral("月生まれ"));
        rewrite();
    });

    placeLabel(this, {}, QRect(20, 188, 80, 28), Qt::AlignLeft, QStringLiteral("誕生日"));
    for (int d = 1; d <= 31; ++d) {
        // Seven days to a row: day 9 falls in column 1 of row 1, at x = 150 and y = 218.
        lblDay[d] =
            choiceButton(controlName("lblDay", d), controlName("lblKubomi", d), QString::number(d),
                         QRect(100 + (d - 1) % 7 * 50, 188 + (d - 1) / 7 * 30, 46, 26));
        connect(lblDay[d], &LabelButton::clicked, this, [this, d] { chooseDay(d); });
    }

    const QString ways[] = {{},
                            QStringLiteral("日付指定"),
                            QStringLiteral("日付指定"),
                            QStringLiteral("月指定"),
                            QStringLiteral("月指定")};
    auto side = [this](const char* name, const QRect& r) {
        auto* l = placeLabel<ClickLabel>(this, name, r, Qt::AlignCenter);
        l->setAutoFillBackground(true);
        return l;
    };
    for (int w = 1; w <= 4; ++w) {
        optFlg[w] = new QRadioButton(ways[w], this);
        optFlg[w]->setObjectName(controlName("optFlg", w));
        place(optFlg[w], 20, 350 + (w - 1) * 34, 90, 28);
        connect(optFlg[w], &QRadioButton::clicked, this, [this, w] { chooseWay(w); });
    }
    lblDaySitei = side("lblDaySitei", QRect(120, 350, 200, 28));
    lblDaySiteiFrom = side("lblDaySiteiFrom", QRect(120, 384, 200, 28));
    lblDaySiteiTo = side("lblDaySiteiTo", QRect(350, 384, 200, 28));
    lblMonth = side("lblMonth", QRect(120, 418, 200, 28));
    lblMonthFrom = side("lblMonthFrom", QRect(120, 452, 200, 28));
    lblMonthTo = side("lblMonthTo", QRect(350, 452, 200, 28));
    placeLabel(this, {}, QRect(322, 384, 26, 28), Qt::AlignCenter, QStringLiteral("～"));
    placeLabel(this, {}, QRect(322, 452, 26, 28), Qt::AlignCenter, QStringLiteral("～"));
    // Just the from and to labels of the two ranges react to clicks; the isEnabled() check keeps
    // the labels of a way not chosen from becoming active.
    for (ClickLabel* l : {lblDaySiteiFrom, lblDaySiteiTo, lblMonthFrom, lblMonthTo})
        connect(l, &ClickLabel::clicked, this, [this, l] {
            if (l->isEnabled()) makeActive(l);
        });

    // The presets: today's era, year, month and day, one date, with year.
    mbLoading = true;
    // setChecked emits no clicked, so chooseWay() does not run here; m_active and the colours are
    // set by hand, and m_way is already 1.
    optFlg[1]->setChecked(true);
    m_active = lblDaySitei;
    paintSides();
    lblNenFlg[1]->setChosen(true);
    const QDate day = today();
    if (const Era* e = eraOf(day)) {
        const int i = int(eraNames.indexOf(e->name)) + 1;
        if (i >= 1 && i < kWestern) chooseEra(i);
    }
    // Must come after chooseEra(), which empties the year box.
    txtNen->setText(QString::number(eraYear(day)));
    HScroll1->setValue(day.month());
    chooseDay(day.day());
    mbLoading = false;
}

// Empty for no era (0) as well as for the Western year (6), so neither puts an era name into the
// text.
QString frmBirthDay::eraCaption() const {
    return m_era >= 1 && m_era < kWestern ? birthdayEras()[m_era - 1] : QString();
}

// Writes into the active side only; the other side of a range keeps its text until makeActive()
// moves there. The last argument is true for ways 1 and 2, whose texts carry a day.
void frmBirthDay::rewrite() {
    if (!m_active) return;
    m_active->setText(
        birthdaySideText(eraCaption(), txtNen->text(), HScroll1->value(), m_day, m_way <= 2));
}

// The year is emptied because a number typed for one era does not carry over to another. clear()
// signals only when there was text, so rewrite() is also called directly. mbLoading keeps the
// constructor's call from moving the focus.
void frmBirthDay::chooseEra(int era) {
    m_era = era;
    for (int i = 1; i <= kWestern; ++i) lblNengou[i]->setChosen(i == era);
    txtNen->setMaxLength(era == kWestern ? 4 : 2);
    txtNen->clear();
    if (!mbLoading && txtNen->isEnabled()) txtNen->setFocus();
    rewrite();
}

void frmBirthDay::chooseDay(int day) {
    m_day = day;
    for (int d = 1; d <= 31; ++d) lblDay[d]->setChosen(d == day);
    rewrite();
}

// All six sides are emptied because decide() passes one m_withYear for both texts; a side written
// under the other setting must not stay.
void frmBirthDay::chooseFlag(int flag) {
    for (ClickLabel* l :
         {lblDaySitei, lblDaySiteiFrom, lblDaySiteiTo, lblMonth, lblMonthFrom, lblMonthTo})
        l->clear();
    // Emptying a year rewrites the active side without it; an empty year box leaves
    // the sides empty.
    txtNen->clear();
    m_era = 0;
    for (int i = 1; i <= kWestern; ++i) lblNengou[i]->setChosen(false);
    for (int i = 1; i <= 2; ++i) lblNenFlg[i]->setChosen(i == flag);
    m_withYear = flag == 1;
    for (int i = 1; i <= kWestern; ++i) lblNengou[i]->setEnabled(m_withYear);
    txtNen->setEnabled(m_withYear);
    setBackColour(txtNen, m_withYear ? kWhite : kGrey);
}

// Needs m_way and m_active set beforehand. In way 2 with the from side active, from is red, to is
// white and the other four are grey and disabled.
void frmBirthDay::paintSides() {
    const std::array<ClickLabel*, 6> all{lblDaySitei, lblDaySiteiFrom, lblDaySiteiTo,
                                         lblMonth,    lblMonthFrom,    lblMonthTo};
    const std::array<int, 6> wayOf{1, 2, 2, 3, 4, 4};
    for (size_t i = 0; i < all.size(); ++i) {
        const bool on = wayOf[i] == m_way;
        all[i]->setEnabled(on);
        setBackColour(all[i], !on ? kGrey : all[i] == m_active ? kRed : kWhite);
    }
}

void frmBirthDay::chooseWay(int way) {
    for (ClickLabel* l :
         {lblDaySitei, lblDaySiteiFrom, lblDaySiteiTo, lblMonth, lblMonthFrom, lblMonthTo})
        l->clear();
    m_way = way;
    m_active = way == 1   ? lblDaySitei
               : way == 2 ? lblDaySiteiFrom
               : way == 3 ? lblMonth
                          : lblMonthFrom;
    paintSides();
    const bool dates = way <= 2;
    for (int d = 1; d <= 31; ++d) lblDay[d]->setEnabled(dates);
    if (dates) {
        chooseDay(m_day == 0 ? 1 : m_day);
    } else {
        // 0 stands for no day. Going from day 15 to a month way and back to dates therefore gives
        // day 1, not 15.
        m_day = 0;
        for (int d = 1; d <= 31; ++d) lblDay[d]->setChosen(false);
    }
    rewrite();
}

// m_active moves first, or the chooser steps below would overwrite the side being left. An empty
// side leaves the choosers alone and is filled at the next change of one of them.
void frmBirthDay::makeActive(ClickLabel* side) {
    m_active = side;
    paintSides();
    const QString text = side->text();
    if (text.isEmpty()) return;
    // The side's text back into the choosers; each step rewrites it to what it was.
    const qsizetype nen = text.indexOf(u'年');
    QString rest = text;
    if (nen >= 0) {
        // For "昭和55年3月10日" the first two letters are the era and "55" the year, leaving "3月10日"
        // for the month and day. For "1980年3月10日" the letters "19" match no era, so the Western
        // button and the whole "1980" are taken.
        const int era = int(birthdayEras().indexOf(text.left(2))) + 1;
        if (era >= 1 && era < kWestern) {
            chooseEra(era);
            txtNen->setText(text.mid(2, nen - 2));
        } else {
            chooseEra(kWestern);
            txtNen->setText(text.left(nen));
        }
        rest = text.mid(nen + 1);
    }
    const qsizetype tsuki = rest.indexOf(u'月');
    if (tsuki >= 0) HScroll1->setValue(int(vbVal(rest.left(tsuki))));
    const qsizetype hi = rest.indexOf(u'日');
    if (m_way == 2 && hi >= 0) chooseDay(int(vbVal(rest.mid(tsuki + 1, hi - tsuki - 1))));
    side->setText(text);
}

void frmBirthDay::decide() {
    focusHolder()->setFocus();
    QString from, to;
    switch (m_way) {
    case 1: from = to = lblDaySitei->text(); break;
    case 2: from = lblDaySiteiFrom->text(), to = lblDaySiteiTo->text(); break;
    case 3: from = to = lblMonth->text(); break;
    default: from = lblMonthFrom->text(), to = lblMonthTo->text(); break;
    }
    const ConditionLine c = birthdayLine(m_withYear, from, to);
    // An empty line means the texts were refused and c.message says why; file() is not reached.
    // The single ways hand over the same text as from and to.
    if (c.line.isEmpty()) {
        msgBox(c.message, vbOKOnly);
        return;
    }
    file({c.line});
}
