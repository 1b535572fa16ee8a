#include "search/frmKokyakuSurch.h"

#include "common/basTidewell.h"
#include "common/contracts.h"
#include "common/frmCalendar.h"
#include "common/globals.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/screenregistry.h"
#include "common/widgets.h"
#include "pickers/frmMenuTantou.h"
#include "pickers/frmTantouSelect.h"
#include "search/conditiontexts.h"
#include "search/contracts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

using C = frmKokyakuSurchContract;

// The kinds' dialogs: those of other subsystems that are not opened by name are made here.
Screen* kindDialog(const QString& name) {
    if (name == u"frmTantouSelect") return new frmTantouSelect;
    if (name == u"frmMenuTantou") return new frmMenuTantou;
    if (name == u"frmCalendar") return new frmCalendar;
    return createScreen(name);
}

}  // namespace

frmKokyakuSurch::frmKokyakuSurch() {
    setObjectName(C::screen);
    setWindowTitle(QStringLiteral("顧客検索"));
    setFixedSize(1016, 720);
    setChecksCanUnload(true);
    m_keys = CommandRow(this, {.first = QRect(8, 664, 76, 44), .pitch = 84, .pointSize = 9},
                        {{"ESC", QStringLiteral("メ ニ ュ ーへ 戻 る")},
                         {"F1"},
                         {"F2"},
                         {"F3"},
                         {"F4"},
                         {"F5"},
                         {"F6"},
                         {"F7", QStringLiteral("条件呼出")},
                         {"F8"},
                         {"F9", QStringLiteral("売上/ｶﾙﾃ登録")},
                         {"F10", QStringLiteral("集計表/グラフ")},
                         {"F11", QStringLiteral("初期登録/特殊処理")}});
    connect(m_keys.button("ESC"), &QPushButton::clicked, this, [this] { leaveTo({}); });
    m_keys.onPress("F9", [this] { leaveTo(QStringLiteral("1")); });
    m_keys.onPress("F10", [this] { leaveTo(QStringLiteral("3")); });
    m_keys.onPress("F11", [this] { leaveTo(QStringLiteral("4")); });

    // The kind boxes, in four columns.
    Frame2 = new QGroupBox(QStringLiteral("条件指定：1回目"), this);
    Frame2->setObjectName("Frame2");
    Frame2->setGeometry(8, 4, 452, 236);
    for (const ConditionKind& k : conditionKinds()) {
        auto* box = new QCheckBox(k.index >= 21 && k.index <= 23 ? gsFreeName[k.index - 21]
                                                                 : QString::fromUtf16(k.caption),
                                  Frame2);
        box->setObjectName(controlName("ChkJyouken", k.index));
        // As wide as its caption: the caption is what takes the click.
        box->setGeometry(10 + k.index % 4 * 110, 22 + k.index / 4 * 30,
                         std::min(106, box->sizeHint().width()), 26);
        const int i = k.index;
        // Only the user's clicks open dialogs; the screen's own changes go by setChecked.
        connect(box, &QCheckBox::clicked, this, [this, i] { kindClicked(i); });
        ChkJyouken[i] = box;
    }

    lstJyouken = new QListWidget(this);
    lstJyouken->setObjectName(C::lstJyouken);
    lstJyouken->setGeometry(468, 10, 400, 196);
    connect(lstJyouken, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const QString line = item->text();
        const int k = conditionKindOfLine(line);
        if (resultShown() || k < 0) return;
        // The kind's dialog opens empty; its 決定 replaces the line.
        giRow = -1;
        gsCondition = line;
        gbResort = false;
        openKindDialog(k);
    });
    cmdClear = new QPushButton(QStringLiteral("条件全消去"), this);
    cmdClear->setObjectName("cmdClear");
    cmdClear->setGeometry(876, 10, 132, 40);
    connect(cmdClear, &QPushButton::clicked, this, [this] { clearLines(); });
    cmdDelete = new QPushButton(QStringLiteral(" 条件一行 削除"), this);
    cmdDelete->setObjectName("cmdDelete");
    cmdDelete->setGeometry(876, 56, 132, 40);
    connect(cmdDelete, &QPushButton::clicked, this, [this] { deleteLine(); });

    optJyouken[0] = new QRadioButton(QStringLiteral("条件に一致する顧客を検索"), this);
    optJyouken[1] = new QRadioButton(QStringLiteral("条件に一致しない顧客を検索"), this);
    for (int i = 0; i < 2; ++i) {
        optJyouken[i]->setObjectName(controlName("optJyouken", i));
        optJyouken[i]->setGeometry(468, 210 + i * 22, 230, 22);
    }
    optJyouken[0]->setChecked(true);
    cmdGo = new QPushButton(QStringLiteral("検索実行"), this);
    cmdGo->setObjectName("cmdGo");
    cmdGo->setGeometry(876, 196, 132, 44);

    // The visit-presence panel "来店有無".
    auto* Frame1 = new QGroupBox(QStringLiteral("来店有無"), this);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(8, 244, 1000, 60);
    auto check = [Frame1](const char* name, const QString& caption, int x, int w) {
        auto* b = new QCheckBox(caption, Frame1);
        b->setObjectName(name);
        b->setGeometry(x, 24, std::min(w, b->sizeHint().width()), 26);
        return b;
    };
    ChkRaitenTrue = check("ChkRaitenTrue", QStringLiteral("有"), 10, 44);
    ChkRaitenFalse = check("ChkRaitenFalse", QStringLiteral("無"), 474, 44);
    ChkRaitenEmpty = check("ChkRaitenEmpty", QStringLiteral("指定しない"), 880, 110);
    ChkRaitenEmpty->setChecked(true);
    for (QCheckBox* b : {ChkRaitenTrue, ChkRaitenFalse, ChkRaitenEmpty})
        connect(b, &QCheckBox::clicked, this, [this, b] { panelClicked(b); });

    // The dates of 有, chosen through the calendar; the red markers show the side.
    const char* dateNames[] = {"lblYearFrom", "lblMonthFrom", "lblDayFrom",
                               "lblYearTo",   "lblMonthTo",   "lblDayTo"};
    const char* units[] = {"年", "月", "日", "年", "月", "日"};
    const char* unitNames[] = {"Label7", "Label9", "Label11", "Label13", "Label16", "Label18"};
    for (int i = 0; i < 6; ++i) {
        const int x = 60 + i * 64 + (i >= 3 ? 20 : 0);
        auto* l =
            placeLabel<ClickLabel>(Frame1, dateNames[i], QRect(x, 24, 40, 26), Qt::AlignCenter);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        m_dateLabels[i] = l;
        m_dateControls << l
                       << placeLabel(Frame1, unitNames[i], QRect(x + 42, 24, 18, 26), Qt::AlignLeft,
                                     QString::fromUtf8(units[i]));
    }
    m_dateControls << placeLabel(Frame1, "Label12", QRect(250, 24, 20, 26), Qt::AlignCenter,
                                 QStringLiteral("～"));
    lblFromRed = placeLabel(Frame1, C::lblFromRed, QRect(56, 50, 182, 4));
    lblFromRed->setStyleSheet("background: red");
    lblToRed = placeLabel(Frame1, "lblToRed", QRect(268, 50, 182, 4));
    lblToRed->setStyleSheet("background: red");
    lblToRed->hide();
    lblTukiChk = placeLabel(Frame1, C::lblTukiChk, QRect(456, 24, 1, 1));

    txtMonthCount = new QLineEdit(QStringLiteral("1"), Frame1);
    txtMonthCount->setObjectName("txtMonthCount");
    txtMonthCount->setGeometry(524, 24, 36, 26);
    txtMonthCount->setMaxLength(2);
    txtMonthCount->setReadOnly(true);
    HScroll1 = new QScrollBar(Qt::Horizontal, Frame1);
    HScroll1->setObjectName("HScroll1");
    HScroll1->setGeometry(562, 26, 120, 22);
    HScroll1->setRange(1, 99);
    HScroll1->setFocusPolicy(Qt::NoFocus);
    connect(HScroll1, &QScrollBar::valueChanged, this,
            [this](int v) { txtMonthCount->setText(QString::number(v)); });
    ChkKan = check("ChkKan", QStringLiteral("間"), 730, 44);
    ChkIjyou = check("ChkIjyou", QStringLiteral("以上"), 774, 56);
    ChkKan->setChecked(true);
    for (QCheckBox* b : {ChkKan, ChkIjyou})
        connect(b, &QCheckBox::clicked, this, [this, b] { monthModeClicked(b); });
    m_monthControls << txtMonthCount << HScroll1 << ChkKan << ChkIjyou
                    << placeLabel(Frame1, "Label19", QRect(686, 24, 40, 26), Qt::AlignLeft,
                                  QStringLiteral("ヶ月"))
                    << placeLabel(Frame1, "Label20", QRect(832, 24, 46, 26), Qt::AlignLeft,
                                  QStringLiteral("来店無し"));
    enablePanel();
}

QStringList frmKokyakuSurch::conditionLines() const {
    QStringList lines;
    for (int i = 0; i < lstJyouken->count(); ++i) lines << lstJyouken->item(i)->text();
    return lines;
}

void frmKokyakuSurch::setConditionLines(const QStringList& lines) {
    lstJyouken->clear();
    lstJyouken->addItems(lines);
    lstJyouken->setCurrentRow(-1);
}

bool frmKokyakuSurch::resultShown() const { return !cmdGo->isEnabled(); }

void frmKokyakuSurch::kindClicked(int k) {
    QCheckBox* box = ChkJyouken[k];
    giRow = qint16(k);
    if (resultShown()) {
        box->setChecked(!box->isChecked());
        return;
    }
    if (box->isChecked()) {
        miChkRestore = 0;
    } else {
        // Unticking asks for a further line of the kind; the box stays ticked.
        miChkRestore = 1;
        box->setChecked(true);
    }
    gsCondition.clear();
    openKindDialog(k);
}

void frmKokyakuSurch::openKindDialog(int k) {
    gfrmCaller = this;
    gbRefresh = false;
    switch (k) {
    case 1: gbReferrerMode = false; break;
    case 5: giBunruiMode = 1; break;
    case 6: giBunruiMode = 2; break;
    case 8: giTantou = 100; break;
    case 9: giBunruiMode = 3; break;
    case 13: giSuuMode = 1; break;
    case 14:
        giDateSide = 2;
        gfrmCaller2 = this;
        break;
    case 15: giSuuMode = 2; break;
    case 16: giSuuMode = 3; break;
    case 17:
        giDateSide = 3;
        gfrmCaller2 = this;
        break;
    case 18: giSuuMode = 4; break;
    case 21:
    case 22:
    case 23: giFreeNo = quint8(k - 20); break;
    case 24: gbReferrerMode = true; break;
    default: break;
    }
    if (Screen* s = kindDialog(QString::fromLatin1(conditionKinds()[k].dialog))) {
        BusyCursor busy;
        s->showModal();
    }
    restoreKindBox();
}

// After the kind's dialog: a dialog that filed nothing leaves the box as it was before
// the click (unticked for a first line, ticked for a further one).
void frmKokyakuSurch::restoreKindBox() {
    if (giRow >= 0 && giRow < qint16(ChkJyouken.size()) && !gbRefresh && !resultShown())
        ChkJyouken[giRow]->setChecked(miChkRestore == 1);
    giRow = -1;
    gbRefresh = false;
    gbCanUnload = false;
    miChkRestore = 0;
}

void frmKokyakuSurch::panelClicked(QCheckBox* clicked) {
    if (resultShown()) {
        clicked->setChecked(!clicked->isChecked());
        return;
    }
    for (QCheckBox* b : {ChkRaitenTrue, ChkRaitenFalse, ChkRaitenEmpty})
        b->setChecked(b == clicked);
    enablePanel();
}

void frmKokyakuSurch::monthModeClicked(QCheckBox* clicked) {
    if (resultShown()) {
        clicked->setChecked(!clicked->isChecked());
        return;
    }
    ChkKan->setChecked(clicked == ChkKan);
    ChkIjyou->setChecked(clicked == ChkIjyou);
}

void frmKokyakuSurch::enablePanel() {
    for (QWidget* w : m_dateControls) w->setEnabled(ChkRaitenTrue->isChecked());
    for (QWidget* w : m_monthControls) w->setEnabled(ChkRaitenFalse->isChecked());
}

void frmKokyakuSurch::untickKinds() {
    for (QCheckBox* b : ChkJyouken) b->setChecked(false);
}

void frmKokyakuSurch::tickKindsOfLines() {
    for (const QString& line : conditionLines()) {
        const int k = conditionKindOfLine(line);
        if (k >= 0) ChkJyouken[k]->setChecked(true);
    }
}

void frmKokyakuSurch::clearLines() {
    focusHolder()->setFocus();
    untickKinds();
    setConditionLines(linesOfEarlierPasses(conditionLines()));
    miChkRestore = 0;
}

void frmKokyakuSurch::deleteLine() {
    focusHolder()->setFocus();
    QListWidgetItem* item = lstJyouken->currentItem();
    if (item && item->text().startsWith(u'○')) return;
    if (!item || !item->isSelected()) {
        msgBox(QStringLiteral("条件を選択してください"), vbOKOnly | vbCritical);
        return;
    }
    const QString key = item->text().left(2);
    const int k = conditionKindOfLine(item->text());
    delete lstJyouken->takeItem(lstJyouken->row(item));
    lstJyouken->setCurrentRow(-1);
    for (const QString& l : conditionLines())
        if (l.left(2) == key) return;
    if (k >= 0) ChkJyouken[k]->setChecked(false);
}

void frmKokyakuSurch::leaveTo(const QString& jump) {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    if (!jump.isEmpty())
        if (Screen* menu = menuScreen()) setControlText(menu, frmMainContract::lblMenuJump, jump);
    leave();
}
