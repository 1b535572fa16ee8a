/*
 * Searches customers in up to kPasses passes, each narrowing the one before, and shows the result
 * as a sorted list. The kind boxes open dialogs for the condition lines; runPass() evaluates those
 * lines and the visit panel into WrkSurch, saves a snapshot of the pass and calls showResult(),
 * which locks the condition side. narrow() opens the next pass, undo() rebuilds the previous one
 * from its snapshot, and replaySearch() drives the same steps from a saved search. Whether a
 * result is shown is kept in cmdGo's enabled state, which the handlers ask through resultShown().
 */
#include "search/frmKokyakuSurch.h"

#include "common/basTidewell.h"
#include "common/contracts.h"
#include "common/placement.h"
#include "common/frmCalendar.h"
#include "common/globals.h"
#include "common/listwidgets.h"
#include "common/longwork.h"
#include "common/messages.h"
#include "common/screenregistry.h"
#include "common/widgets.h"
#include "pickers/frmMenuTantou.h"
#include "pickers/frmTantouSelect.h"
#include "search/conditionparse.h"
#include "search/conditiontexts.h"
#include "search/contracts.h"
#include "search/frmSurchJyoukenGet.h"
#include "search/frmSurchJyoukenSet.h"
#include "search/searchrun.h"
#include "common/services.h"
#include "common/vbformat.h"
#include "data/connection.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <optional>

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
    placeFixedSize(this, 1016, 736);
    setChecksCanUnload(true);
    m_keys = CommandRow(this, {.first = QRect(8, 684, 76, 44), .pitch = 84, .pointSize = 9},
                        {{"ESC", QStringLiteral("メ ニ ュ ーへ 戻 る")},
                         {"F1"},
                         {"F2"},
                         {"F3"},
                         {"F4"},
                         {"F5"},
                         {"F6"},
                         {"F7", QStringLiteral("条件呼出")},
                         {"F8"},
                         {"F9", QStringLiteral("売上\nｶﾙﾃ登録")},
                         {"F10", QStringLiteral("集計表\nグラフ")},
                         {"F11", QStringLiteral("初期登録\n特殊処理")}});
    connect(m_keys.button("ESC"), &QPushButton::clicked, this, [this] { leaveTo({}); });
    m_keys.onPress("F1", [this] { handOffToMail(); });
    m_keys.onPress("F2", [this] { narrow(); });
    m_keys.onPress("F3", [this] { toggleAllTicks(); });
    m_keys.onPress("F4", [this] {
        // The caption decides what the key does: 再検索 starts over from the first pass, another text
        // clears only the current one, and a blank one does nothing.
        const QString caption = m_keys.button("F4")->text();
        if (caption.trimmed().isEmpty()) return;
        reset(caption == QStringLiteral("再検索"));
    });
    m_keys.onPress("F5", [this] { undo(); });
    m_keys.onPress("F7", [this] { replaySearch(); });
    m_keys.onPress("F8", [this] { saveSearch(); });
    m_keys.onPress("F9", [this] { leaveTo(QStringLiteral("1")); });
    m_keys.onPress("F10", [this] { leaveTo(QStringLiteral("3")); });
    m_keys.onPress("F11", [this] { leaveTo(QStringLiteral("4")); });

    // The kind boxes, in four columns.
    Frame2 = new QGroupBox(QStringLiteral("条件指定：1回目"), this);
    Frame2->setObjectName("Frame2");
    place(Frame2, 8, 4, 452, 236);
    for (const ConditionKind& k : conditionKinds()) {
        // Kinds 21 to 23 are the free items and take their captions from gsFreeName[0] to [2]; the
        // others have fixed captions.
        auto* box = new QCheckBox(k.index >= 21 && k.index <= 23 ? gsFreeName[k.index - 21]
                                                                 : QString::fromUtf16(k.caption),
                                  Frame2);
        box->setObjectName(controlName("ChkJyouken", k.index));
        // As wide as its caption: the caption is what takes the click.
        place(box, 10 + k.index % 4 * 110, 22 + k.index / 4 * 30,
              std::min(106, box->sizeHint().width()), 26);
        const int i = k.index;
        // Only the user's clicks open dialogs; the screen's own changes go by setChecked.
        connect(box, &QCheckBox::clicked, this, [this, i] { kindClicked(i); });
        ChkJyouken[i] = box;
    }

    lstJyouken = new QListWidget(this);
    lstJyouken->setObjectName(C::lstJyouken);
    place(lstJyouken, 468, 10, 400, 186);
    connect(lstJyouken, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const QString line = item->text();
        const int k = conditionKindOfLine(line);
        // Conditions cannot change while a result is shown, and a line of no known kind has no
        // dialog to open.
        if (resultShown() || k < 0) return;
        // The kind's dialog opens empty; its 決定 replaces the line.
        giRow = -1;
        // Holds the line to be replaced, where a click on a kind box passes an empty text. giRow
        // at -1 keeps restoreKindBox() from touching a box afterwards.
        gsCondition = line;
        gbResort = false;
        openKindDialog(k);
    });
    cmdClear = new QPushButton(QStringLiteral("条件全消去"), this);
    cmdClear->setObjectName("cmdClear");
    place(cmdClear, 876, 10, 132, 40);
    connect(cmdClear, &QPushButton::clicked, this, [this] { clearLines(); });
    cmdDelete = new QPushButton(QStringLiteral(" 条件一行 削除"), this);
    cmdDelete->setObjectName("cmdDelete");
    place(cmdDelete, 876, 56, 132, 40);
    connect(cmdDelete, &QPushButton::clicked, this, [this] { deleteLine(); });

    optJyouken[0] = new QRadioButton(QStringLiteral("条件に一致する顧客を検索"), this);
    optJyouken[1] = new QRadioButton(QStringLiteral("条件に一致しない顧客を検索"), this);
    for (int i = 0; i < 2; ++i) {
        optJyouken[i]->setObjectName(controlName("optJyouken", i));
        // Both above the visit-presence panel at 244.
        place(optJyouken[i], 468, 198 + i * 22, 230, 22);
    }
    optJyouken[0]->setChecked(true);
    cmdGo = new QPushButton(QStringLiteral("検索実行"), this);
    cmdGo->setObjectName("cmdGo");
    place(cmdGo, 876, 196, 132, 44);
    connect(cmdGo, &QPushButton::clicked, this, [this] {
        focusHolder()->setFocus();
        runPass(true);
    });

    // The visit-presence panel "来店有無".
    auto* Frame1 = new QGroupBox(QStringLiteral("来店有無"), this);
    Frame1->setObjectName("Frame1");
    place(Frame1, 8, 244, 1000, 60);
    auto check = [Frame1](const char* name, const QString& caption, int x, int w) {
        auto* b = new QCheckBox(caption, Frame1);
        b->setObjectName(name);
        place(b, x, 24, std::min(w, b->sizeHint().width()), 26);
        return b;
    };
    ChkRaitenTrue = check("ChkRaitenTrue", QStringLiteral("有"), 10, 44);
    ChkRaitenFalse = check("ChkRaitenFalse", QStringLiteral("無"), 474, 44);
    ChkRaitenEmpty = check("ChkRaitenEmpty", QStringLiteral("指定しない"), 888, 104);
    ChkRaitenEmpty->setChecked(true);
    for (QCheckBox* b : {ChkRaitenTrue, ChkRaitenFalse, ChkRaitenEmpty})
        connect(b, &QCheckBox::clicked, this, [this, b] { panelClicked(b); });

    // The dates of 有, chosen through the calendar; the red markers show the side.
    const char* dateNames[] = {"lblYearFrom", "lblMonthFrom", "lblDayFrom",
                               "lblYearTo",   "lblMonthTo",   "lblDayTo"};
    const char* units[] = {"年", "月", "日", "年", "月", "日"};
    const char* unitNames[] = {"Label7", "Label9", "Label11", "Label13", "Label16", "Label18"};
    // Labels 0 to 2 are the from date and 3 to 5 the to date, each as year, month, day;
    // panelSettings(), setPanel() and fillBlankDates() rely on this order. The to side stands 20
    // further right to make room for the ～.
    for (int i = 0; i < 6; ++i) {
        const int x = 60 + i * 64 + (i >= 3 ? 20 : 0);
        auto* l =
            placeLabel<ClickLabel>(Frame1, dateNames[i], QRect(x, 24, 40, 26), Qt::AlignCenter);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        m_dateLabels[i] = l;
        connect(l, &ClickLabel::clicked, this, [this, i] { chooseDate(i >= 3); });
        m_dateControls << l
                       << placeLabel(Frame1, unitNames[i], QRect(x + 42, 24, 18, 26), Qt::AlignLeft,
                                     QString::fromUtf8(units[i]));
    }
    m_dateControls << placeLabel(Frame1, "Label12", QRect(250, 24, 20, 26), Qt::AlignCenter,
                                 QStringLiteral("～"));
    lblFromRed = placeLabel(Frame1, C::lblFromRed, QRect(56, 50, 182, 4));
    lblFromRed->setStyleSheet("background: red");
    lblFromRed->hide();
    lblToRed = placeLabel(Frame1, "lblToRed", QRect(268, 50, 182, 4));
    lblToRed->setStyleSheet("background: red");
    lblToRed->hide();
    lblTukiChk = placeLabel(Frame1, C::lblTukiChk, QRect(464, 24, 1, 1));

    txtMonthCount = new QLineEdit(QStringLiteral("1"), Frame1);
    txtMonthCount->setObjectName("txtMonthCount");
    place(txtMonthCount, 524, 24, 36, 26);
    txtMonthCount->setMaxLength(2);
    txtMonthCount->setReadOnly(true);
    HScroll1 = new QScrollBar(Qt::Horizontal, Frame1);
    HScroll1->setObjectName("HScroll1");
    place(HScroll1, 562, 26, 120, 22);
    HScroll1->setRange(1, 99);
    HScroll1->setFocusPolicy(Qt::NoFocus);
    // Moved by the user while a result is shown, the bar goes back to the count shown.
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) {
        // Setting the bar back signals once more, but then its value equals the count shown, so
        // the second setValue() changes nothing and the loop ends. mbClickGuard lets setPanel()
        // through while a result is shown.
        if (mbClickGuard || !resultShown())
            txtMonthCount->setText(QString::number(v));
        else
            HScroll1->setValue(txtMonthCount->text().toInt());
    });
    ChkKan = check("ChkKan", QStringLiteral("間"), 730, 44);
    ChkIjyou = check("ChkIjyou", QStringLiteral("以上"), 774, 56);
    ChkKan->setChecked(true);
    for (QCheckBox* b : {ChkKan, ChkIjyou})
        connect(b, &QCheckBox::clicked, this, [this, b] { monthModeClicked(b); });
    m_monthControls << txtMonthCount << HScroll1 << ChkKan << ChkIjyou
                    << placeLabel(Frame1, "Label19", QRect(686, 24, 40, 26), Qt::AlignLeft,
                                  QStringLiteral("ヶ月"))
                    << placeLabel<CaptionLabel>(Frame1, "Label20", QRect(830, 24, 56, 26),
                                                Qt::AlignLeft, QStringLiteral("来店無し"));
    // Comes after both control lists are filled, since it walks them to enable the half that fits
    // the ticked box.
    enablePanel();

    // Counts, share and the chart of the passes: each pass's count against all customers,
    // its bar from the 0% rule to at most the 100% rule.
    constexpr int chartTop = 308, chartPitch = 16;
    for (int p = 1; p <= kPasses; ++p) {
        const int y = chartTop + (p - 1) * chartPitch;
        lblChartKaisuu[p] =
            placeLabel(this, controlName("lblChartKaisuu", p), QRect(4, y, 62, 16), Qt::AlignLeft,
                       QString(QChar(u"１２３４５"[p - 1])) + QStringLiteral("回目"));
        lblChart[p] =
            placeLabel(this, controlName("lblChart", p), QRect(kChartZero + 1, y + 3, 0, 9));
        lblChart[p]->setStyleSheet("background: #3060c0");
        lblChartKekka[p] =
            placeLabel(this, controlName("lblChartKekka", p), QRect(kChartFull + 4, y, 130, 16));
        for (QLabel* l : {lblChartKaisuu[p], lblChart[p], lblChartKekka[p]}) l->hide();
    }
    for (auto [name, x] : {std::pair{"lin0", kChartZero}, std::pair{"lin100", kChartFull}}) {
        auto* rule = new QFrame(this);
        rule->setObjectName(name);
        rule->setFrameStyle(QFrame::VLine | QFrame::Plain);
        place(rule, x, chartTop - 2, 1, kPasses * chartPitch + 2);
    }
    placeLabel(this, {}, QRect(430, 310, 60, 24), Qt::AlignLeft, QStringLiteral("該当者"));
    lblKekka = placeLabel(this, "lblKekka", QRect(490, 310, 100, 24), Qt::AlignRight,
                          QStringLiteral("0人"));
    Label10 = placeLabel(this, "Label10", QRect(430, 338, 160, 24), Qt::AlignLeft,
                         QStringLiteral("全顧客に対する割合"));
    lblHiritu = placeLabel<FigureLabel>(this, "lblHiritu", QRect(590, 338, 80, 24), Qt::AlignRight,
                                        QStringLiteral("0.0%"));
    lblUserKei = placeLabel(this, "lblUserKei", QRect(0, 0, 1, 1));
    lblUserKei->hide();
    lblShiborikomi = placeLabel(this, "lblShiborikomi", QRect(700, 310, 120, 24), Qt::AlignLeft,
                                QStringLiteral("絞込み検索中"));
    lblShibori1 = placeLabel(this, "lblShibori1", QRect(680, 338, 140, 24), Qt::AlignLeft,
                             QStringLiteral("絞込み前の検索結果"));
    lblShiboriKekka = placeLabel(this, "lblShiboriKekka", QRect(820, 338, 100, 24), Qt::AlignRight);
    for (QLabel* l : {lblShiborikomi, lblShibori1, lblShiboriKekka}) l->hide();

    // The list: header buttons that sort, nine rows, the bar and the totals.
    struct Column {
        const char* cell;
        const char* caption;
        int x, w;
        Qt::Alignment align;
    };
    // The order is shared: position c here is also the index into resultOrders(), m_sortButtons
    // and m_cells, and the column number paintRows() reads. A column moved here has to move in all
    // of them.
    static const Column columns[12] = {
        {"lblID", "会員番号", 30, 62, Qt::AlignRight},
        {"lblName", "お客様名", 94, 150, Qt::AlignLeft},
        {"lblTantou", "主担当", 246, 70, Qt::AlignLeft},
        {"lblOld", "年齢", 318, 40, Qt::AlignRight},
        {"lblTel", "TEL", 360, 108, Qt::AlignLeft},
        {"lblRireki", "履歴", 470, 40, Qt::AlignCenter},
        {"lblSyousai", "詳細", 512, 40, Qt::AlignCenter},
        {"lblFirst", "初回来店日", 554, 82, Qt::AlignCenter},
        {"lblLast", "最終来店日", 638, 82, Qt::AlignCenter},
        {"lblKingaku", "金　額", 722, 90, Qt::AlignRight},
        {"lblRaitenSuu", "来店回数", 814, 62, Qt::AlignRight},
        {"lblPoint", "ポイント", 878, 74, Qt::AlignRight},
    };
    constexpr int headerTop = 400, rowTop = 426, rowHeight = 24;
    for (int c = 0; c < 12; ++c) {
        auto* b = new QPushButton(QString::fromUtf8(columns[c].caption), this);
        b->setObjectName(resultOrders()[c].button);
        place(b, columns[c].x, headerTop, columns[c].w, 24);
        b->setFocusPolicy(Qt::NoFocus);
        setBackColour(b, 0xEFEFEF);
        connect(b, &QPushButton::clicked, this, [this, c] { sortBy(c); });
        m_sortButtons[c] = b;
    }
    for (int i = 1; i <= kRows; ++i) {
        const int y = rowTop + (i - 1) * rowHeight;
        ChkCheck[i] = new QCheckBox(this);
        ChkCheck[i]->setObjectName(controlName("ChkCheck", i));
        place(ChkCheck[i], 8, y, 20, rowHeight - 2);
        ChkCheck[i]->setEnabled(false);
        connect(ChkCheck[i], &QCheckBox::clicked, this, [this, i](bool on) {
            // An empty first cell means the row shows no customer, so there is no number to update
            // by.
            if (mbPainting || m_cells[i][0]->text().isEmpty()) return;
            guardedSave([&] {
                gcnDB->exec(
                    QStringLiteral("UPDATE WrkSurch SET WSurch_Check = ? WHERE WSurch_ID = ?"),
                    {on ? -1 : 0, m_cells[i][0]->text().toInt()});
            });
            // The rows are read again, so that the box shows what the table holds even if the
            // update did not go through.
            paintRows();
        });
        for (int c = 0; c < 12; ++c) {
            QLabel* cell =
                c == 5 || c == 6
                    ? placeLabel<ClickLabel>(this, controlName(columns[c].cell, i),
                                             QRect(columns[c].x, y, columns[c].w, rowHeight - 2),
                                             columns[c].align)
                    // A customer's name of 40 letters, the figures: whole in their cells.
                    : placeLabel<FigureLabel>(this, controlName(columns[c].cell, i),
                                              QRect(columns[c].x, y, columns[c].w, rowHeight - 2),
                                              columns[c].align);
            if (i % 2 == 0) setBackColour(cell, 0xEFFFFF);
            m_cells[i][c] = cell;
        }
        // The casts hold because columns 5 and 6, and no others, were made as ClickLabel above.
        connect(static_cast<ClickLabel*>(m_cells[i][5]), &ClickLabel::clicked, this,
                [this, i] { openHistory(i); });
        connect(static_cast<ClickLabel*>(m_cells[i][6]), &ClickLabel::clicked, this,
                [this, i] { openCustomer(i); });
    }
    VScroll1 = listScrollBar(this, "VScroll1", QRect(956, rowTop, 18, kRows * rowHeight), 0, 0, 8,
                             [this] { paintRows(); });
    // The totals end above the key labels of the command row at 666.
    const int sumTop = rowTop + kRows * rowHeight + 2;
    // With nine rows sumTop is 426 + 216 + 2 = 644, so these labels of height 20 end at 664.
    lblKingakuSum = placeLabel(this, "lblKingakuSum", QRect(722, sumTop, 90, 20), Qt::AlignRight);
    lblRaitenSuuSum =
        placeLabel(this, "lblRaitenSuuSum", QRect(814, sumTop, 62, 20), Qt::AlignRight);
    lblPointSum = placeLabel(this, "lblPointSum", QRect(878, sumTop, 74, 20), Qt::AlignRight);

    // A new search starts from empty work tables, the room for them made ready while the
    // user sets the conditions.
    guarded([this] {
        // The highest rowid of the customer table is passed to the warmer, 0 for an empty table.
        // runPass() and undo() call m_warmer.finish() before they fill the work tables themselves.
        clearSearchWork(*gcnDB);
        m_warmer.start(gcnDB->scalar(QStringLiteral("SELECT ifnull(max(rowid), 0) FROM TblUser"))
                           .toLongLong());
    });
    for (QPushButton* b :
         {m_keys.button("F1"), m_keys.button("F2"), m_keys.button("F3"), m_keys.button("ESC")})
        b->setCursor(Qt::PointingHandCursor);
}

QStringList frmKokyakuSurch::conditionLines() const {
    QStringList lines;
    for (int i = 0; i < lstJyouken->count(); ++i) lines << lstJyouken->item(i)->text();
    return lines;
}

void frmKokyakuSurch::setConditionLines(const QStringList& lines) {
    lstJyouken->clear();
    lstJyouken->addItems(lines);
    // No line stays current after the list is filled, so deleteLine() acts only on a line the user
    // has selected since.
    lstJyouken->setCurrentRow(-1);
}

// showResult() disables cmdGo and reset() enables it. Code that disables the button for another
// reason would make the whole screen act as if a result were shown.
bool frmKokyakuSurch::resultShown() const { return !cmdGo->isEnabled(); }

void frmKokyakuSurch::kindClicked(int k) {
    QCheckBox* box = ChkJyouken[k];
    giRow = qint16(k);
    if (resultShown()) {
        // clicked comes after the box has changed, so turning it round again undoes the click;
        // setChecked itself emits no clicked.
        box->setChecked(!box->isChecked());
        return;
    }
    if (box->isChecked()) {
        // Remembers how the box stood before the click, for restoreKindBox() to go back to.
        miChkRestore = 0;
    } else {
        // Unticking asks for a further line of the kind; the box stays ticked.
        miChkRestore = 1;
        box->setChecked(true);
    }
    gsCondition.clear();
    openKindDialog(k);
}

// The globals are set before the dialog is made, because dialogs such as frmBunruiSyouSelect and
// frmFree read theirs in the constructor. Kinds 5, 6 and 9 differ only in giBunruiMode, and kinds
// 21 to 23 become giFreeNo 1 to 3.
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
    // The table is indexed by the kind number, so each entry has to stand at the position of its
    // own index.
    if (Screen* s = kindDialog(QString::fromLatin1(conditionKinds()[k].dialog))) {
        BusyCursor busy;
        s->showModal();
    }
    // Runs even when no dialog could be made, so the box and the globals do not stay as the click
    // left them.
    restoreKindBox();
}

// After the kind's dialog: a dialog that filed nothing leaves the box as it was before
// the click (unticked for a first line, ticked for a further one).
void frmKokyakuSurch::restoreKindBox() {
    // giRow is -1 after a double click on a line, so no box changes then. After a click on a box,
    // gbRefresh still being false means nothing was filed.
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
    // The three boxes work as one choice: a click on the ticked one would untick it, but it equals
    // clicked and is ticked again.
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

// Each box ticked exactly while the current pass has a line of its kind.
void frmKokyakuSurch::tickKindsOfLines() {
    std::array<bool, 26> has{};
    for (const QString& line : conditionLines()) {
        const int k = conditionKindOfLine(line);
        if (k >= 0) has[k] = true;
    }
    for (size_t k = 0; k < has.size(); ++k) ChkJyouken[k]->setChecked(has[k]);
}

void frmKokyakuSurch::clearLines() {
    focusHolder()->setFocus();
    untickKinds();
    // Only the current pass's lines go; those of earlier passes describe rows already narrowed and
    // stay in the list.
    setConditionLines(linesOfEarlierPasses(conditionLines()));
    miChkRestore = 0;
}

void frmKokyakuSurch::deleteLine() {
    focusHolder()->setFocus();
    QListWidgetItem* item = lstJyouken->currentItem();
    // A line marked ○ belongs to an earlier pass, whose result is already the base of this one, so
    // it cannot be deleted singly.
    if (item && item->text().startsWith(u'○')) return;
    if (!item || !item->isSelected()) {
        msgBox(QStringLiteral("条件を選択してください"), vbOKOnly | vbCritical);
        return;
    }
    // Both values are read before the item is deleted. takeItem() hands the item over to the
    // caller, which is why it is deleted here.
    const QString key = item->text().left(2);
    const int k = conditionKindOfLine(item->text());
    delete lstJyouken->takeItem(lstJyouken->row(item));
    lstJyouken->setCurrentRow(-1);
    // The kind's box stays ticked while another line begins with the same two letters.
    for (const QString& l : conditionLines())
        if (l.left(2) == key) return;
    if (k >= 0) ChkJyouken[k]->setChecked(false);
}

void frmKokyakuSurch::leaveTo(const QString& jump) {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    // The number is left in a label of the menu before this screen leaves; ESC passes an empty
    // jump and leaves the label as it is.
    if (!jump.isEmpty())
        if (Screen* menu = menuScreen()) setControlText(menu, frmMainContract::lblMenuJump, jump);
    leave();
}

// ---- passes ----

PassSettings frmKokyakuSurch::panelSettings() const {
    // raiten is 1 for 有, 2 for 無 and 3 for no visit condition; kan is 2 for 以上 and itti is 2 for
    // customers who do not match. The dates are taken for 有 only, otherwise they stay empty.
    PassSettings s;
    s.raiten = ChkRaitenTrue->isChecked() ? 1 : ChkRaitenFalse->isChecked() ? 2 : 3;
    auto day = [this](int first) {
        if (m_dateLabels[first]->text().isEmpty()) return QString();
        // Zeros are filled in, so 2024, 3 and 5 give 2024/03/05; visitPanel() parses the text with
        // exactly that pattern.
        return QStringLiteral("%1/%2/%3")
            .arg(m_dateLabels[first]->text().toInt(), 4, 10, QChar(u'0'))
            .arg(m_dateLabels[first + 1]->text().toInt(), 2, 10, QChar(u'0'))
            .arg(m_dateLabels[first + 2]->text().toInt(), 2, 10, QChar(u'0'));
    };
    if (s.raiten == 1) {
        s.from = day(0);
        s.to = day(3);
    }
    s.month = txtMonthCount->text().toInt();
    s.kan = ChkIjyou->isChecked() ? 2 : 1;
    s.itti = optJyouken[1]->isChecked() ? 2 : 1;
    return s;
}

// The reverse of panelSettings(). The guard lets the month bar move while a result is shown, as in
// undo(). A raiten other than 1 or 2 falls to 指定しない, and a text without three parts leaves its
// date blank.
void frmKokyakuSurch::setPanel(const PassSettings& s) {
    mbClickGuard = true;
    ChkRaitenTrue->setChecked(s.raiten == 1);
    ChkRaitenFalse->setChecked(s.raiten == 2);
    ChkRaitenEmpty->setChecked(s.raiten != 1 && s.raiten != 2);
    for (QLabel* l : m_dateLabels) l->clear();
    auto put = [this](const QString& ymd, int first) {
        const QStringList parts = ymd.split(u'/');
        if (parts.size() != 3) return;
        for (int i = 0; i < 3; ++i)
            m_dateLabels[first + i]->setText(QString::number(parts[i].toInt()));
    };
    if (s.raiten == 1) {
        put(s.from, 0);
        put(s.to, 3);
    }
    // A saved month outside 1 to 99 is brought into the bar's range. The text is set separately,
    // because an unchanged bar value sends no signal.
    HScroll1->setValue(std::clamp(s.month, 1, 99));
    txtMonthCount->setText(QString::number(HScroll1->value()));
    ChkKan->setChecked(s.kan != 2);
    ChkIjyou->setChecked(s.kan == 2);
    optJyouken[s.itti == 2 ? 1 : 0]->setChecked(true);
    mbClickGuard = false;
    enablePanel();
}

VisitPanel frmKokyakuSurch::visitPanel() const {
    VisitPanel p;
    const PassSettings s = panelSettings();
    p.raiten = s.raiten;
    p.from = QDate::fromString(s.from, QStringLiteral("yyyy/MM/dd"));
    p.to = QDate::fromString(s.to, QStringLiteral("yyyy/MM/dd"));
    p.months = s.month;
    p.kan = s.kan;
    return p;
}

// A blank side of the 有 dates reaches as far as the search does.
void frmKokyakuSurch::fillBlankDates() {
    // Each side is judged by its year label alone and filled whole. The fillers are there for the
    // search only; blankDefaultDates() takes them off again.
    if (m_dateLabels[0]->text().isEmpty()) {
        m_dateLabels[0]->setText(QStringLiteral("1910"));
        m_dateLabels[1]->setText(QStringLiteral("12"));
        m_dateLabels[2]->setText(QStringLiteral("31"));
    }
    if (m_dateLabels[3]->text().isEmpty()) {
        m_dateLabels[3]->setText(QStringLiteral("2099"));
        m_dateLabels[4]->setText(QStringLiteral("12"));
        m_dateLabels[5]->setText(QStringLiteral("31"));
    }
}

// Knows a filled-in side by its year, 1910 or 2099, and then clears year, month and day together.
void frmKokyakuSurch::blankDefaultDates() {
    for (int first : {0, 3}) {
        const QString y = m_dateLabels[first]->text();
        if (y == u"1910" || y == u"2099")
            for (int i = 0; i < 3; ++i) m_dateLabels[first + i]->clear();
    }
}

// Returns true only when a result is shown; a missing date, a failed save and nobody found give
// false. With recall given, the caller already holds the screen and reports progress, so no
// LongWork of its own is made.
bool frmKokyakuSurch::runPass(bool showNobody, LongWork* recall) {
    if (ChkRaitenTrue->isChecked() && m_dateLabels[0]->text().isEmpty() &&
        m_dateLabels[3]->text().isEmpty()) {
        msgBox(QStringLiteral("対象年月を指定してください"), vbOKOnly | vbCritical);
        return false;
    }
    // A pass on a large shop's file takes seconds: the screen keeps what it showed until
    // the new result is there.
    std::optional<LongWork> own;
    if (!recall)
        own.emplace(QStringLiteral("検索しています．．．"), 500,
                    HeldAction{cmdGo, this, gcnDB.get()});
    fillBlankDates();
    m_warmer.finish();
    // Kept in a variable because showResult() later hides the label that tells it. isVisibleTo()
    // asks about the label itself, so the answer does not depend on the window being on screen.
    const bool narrowing = lblShiborikomi->isVisibleTo(this);
    const VisitPanel panel = visitPanel();
    bool found = false;
    auto step = [&](int done, const QString& what) {
        if (own) own->progress(done, 3, what);
    };
    {
        // The first field is true when matching customers are wanted; evaluatePass() below gets
        // the opposite of it.
        BuildInput build{!optJyouken[1]->isChecked(), panel.raiten == 1,
                         searchWindow(panel, today()), giTenpoCD, today()};
        // A narrowing pass finds among the shown rows: those of the same figures stay.
        build.keepShown = narrowing && m_rowsAsBuilt && sameFigures(m_built, build);
        PassBase base;
        // Evaluating and building run under one guardedSave(), so one answer covers both steps.
        const bool ran = guardedSave([&] {
            step(0, QStringLiteral("条件に合うお客様を探しています"));
            base = evaluatePass(
                *gcnDB, {conditionLines(), panel, narrowing, gsFreeName, today(), !build.matching});
            step(1, QStringLiteral("お客様の来店と売上を集めています"));
            found = buildResult(*gcnDB, build);
        });
        // Stands before both early returns, so the filled-in dates leave the screen after a failed
        // pass too.
        blankDefaultDates();
        if (!ran) {
            // After a failed save the rows can no longer be taken as those of m_built, so the next
            // pass must not keep any of them.
            forgetBuild();
            return false;
        }
        if (found) {
            m_built = build;
            m_rowsAsBuilt = true;
        }
        // A first pass's base set is every customer of the shop, counted as it was read.
        if (!narrowing && base.shop == giTenpoCD) m_shopCount = base.members;
    }
    if (!found) {
        // The held picture is released before the message box opens.
        own.reset();
        if (showNobody)
            msgBox(QStringLiteral("該当する顧客が見つかりませんでした。"), vbOKOnly | vbCritical);
        return false;
    }
    // Read after blankDefaultDates(), so a side the user left blank is also blank in the pass's
    // record, for undo() and for saving.
    maKaisuuJyouken[mlKaisuu] = panelSettings();
    step(2, QStringLiteral("結果を一覧にしています"));
    // undo() goes back to this pass from the snapshot, and counts its rows as the base of the
    // following pass.
    guardedSave([&] { savePassSnapshot(*gcnDB, mlKaisuu); });
    // The result replaces the picture kept meanwhile, before anything is drawn.
    own.reset();
    // A narrowing pass is shared against the pass before it ("N人").
    showResult(narrowing ? qint64(vbVal(lblShiboriKekka->text())) : shopCount());
    return true;
}

// base is the number the share is taken of: the shop's customers in a first pass, the previous
// result in a narrowing one. It is also kept in the hidden lblUserKei, from where openCustomer()
// works on after a deletion.
void frmKokyakuSurch::showResult(qint64 base) {
    const qint64 n = gcnDB->scalar(QStringLiteral("SELECT COUNT(*) FROM WrkSurch")).toLongLong();
    if (lblShiborikomi->isVisibleTo(this)) {
        // Hiding this label ends the narrowing state that runPass() and reset() read from it.
        lblShiborikomi->hide();
        Label10->setText(QStringLiteral("検索前に対する割合"));
    }
    lblUserKei->setText(QString::number(base));
    lblKekka->setText(QString::number(n) + u'人');
    lblHiritu->setText(shareText(n, base));
    // A new result starts in the first order of column 1, the name, so a click on that header next
    // gives its second order.
    msSort = QLatin1String(resultOrders()[1].first);
    for (int c = 0; c < 12; ++c) setBackColour(m_sortButtons[c], c == 1 ? 0xC0FFFF : 0xEFEFEF);
    m_keys.setCaption("F1", QStringLiteral("ＤＭ発行"));
    m_keys.setCaption("F2", mlKaisuu < kPasses ? QStringLiteral("しぼりこみ検索") : QString());
    m_keys.setCaption("F3", QStringLiteral("全てﾁｪｯｸなし"));
    m_keys.setCaption("F4", QStringLiteral("再検索"));
    m_keys.setCaption("F5", QStringLiteral("元に戻る"));
    m_keys.setCaption("F7", QString());
    m_keys.setCaption("F8", QStringLiteral("条件保存"));
    for (QWidget* w : {static_cast<QWidget*>(optJyouken[0]), static_cast<QWidget*>(optJyouken[1]),
                       static_cast<QWidget*>(cmdGo), static_cast<QWidget*>(cmdClear),
                       static_cast<QWidget*>(cmdDelete)})
        w->setEnabled(false);
    {
        const QSignalBlocker quiet(VScroll1);
        // With 20 customers the range is 1 to 12, and 12 shows rows 12 to 20. The signal is
        // blocked because m_list still holds the earlier rows until applySort() loads it.
        VScroll1->setRange(1, std::max<int>(1, int(n) - 8));
        VScroll1->setValue(1);
    }
    applySort();
    showPassChart(mlKaisuu, n);
}

// Called whenever something outside a pass may have changed the figures. The next narrowing then
// rebuilds its rows instead of keeping them, and -1 makes shopCount() count again.
void frmKokyakuSurch::forgetBuild() {
    m_rowsAsBuilt = false;
    m_shopCount = -1;
}

// All the shop's customers, counted once while nothing opened from the list could change them.
qint64 frmKokyakuSurch::shopCount() {
    if (m_shopCount < 0) m_shopCount = shopCustomerCount(*gcnDB, giTenpoCD);
    return m_shopCount;
}

void frmKokyakuSurch::showPassChart(int pass, qint64 count) {
    // Hides this pass's bar and the later ones while earlier bars stay, so going back from pass 3
    // to pass 2 removes the third.
    for (int p = pass; p <= kPasses; ++p)
        for (QLabel* l : {lblChartKaisuu[p], lblChart[p], lblChartKekka[p]}) l->hide();
    if (pass < 1 || pass > kPasses) return;
    // Against all the shop's customers, whatever the pass; no bar for a zero base.
    const qint64 all = shopCount();
    const double ratio = all > 0 ? double(count) / double(all) : 0;
    lblChartKekka[pass]->setText(QString::number(count) + QStringLiteral("人 ") +
                                 shareText(count, all));
    lblChartKaisuu[pass]->show();
    lblChartKekka[pass]->show();
    if (all > 0) {
        // The bar's share of the space between the two rules, cut to whole pixels: a ratio of 0.5
        // gives half. At least 2 pixels are drawn, even for a count of 0, and the frame is added
        // from 4.
        const int width = std::max(2, int((kChartFull - kChartZero - 1) * ratio));
        const QRect bar = placed(lblChart[pass]);
        place(lblChart[pass], QRect(bar.topLeft(), QSize(width, bar.height())));
        lblChart[pass]->setFrameShape(width >= 4 ? QFrame::Box : QFrame::NoFrame);
        lblChart[pass]->show();
    }
}

// The labels are shown first because reset(false) asks lblShiborikomi whether to keep the lines,
// and the count is copied before reset() sets lblKekka to 0人. The pass number rises last, after
// the old pass is put away.
void frmKokyakuSurch::narrow() {
    if (mlKaisuu >= kPasses || !resultShown()) return;
    for (QLabel* l : {lblShiborikomi, lblShibori1, lblShiboriKekka}) l->show();
    lblShiboriKekka->setText(lblKekka->text());
    m_keys.setCaption("F4", QStringLiteral("しぼりこみ検索"));
    reset(false);
    // reset() has just blanked the key's caption, so it is given again.
    m_keys.setCaption("F4", QStringLiteral("再検索"));
    for (const char* k : {"F5", "F7", "F8"}) m_keys.setCaption(k, QString());
    ++mlKaisuu;
    Frame2->setTitle(QStringLiteral("条件指定：%1回目").arg(mlKaisuu));
}

void frmKokyakuSurch::reset(bool full) {
    // Read before the loop below enables cmdGo, which is the very state it asks for.
    const bool wasShown = resultShown();
    for (const char* k : {"F1", "F2", "F3", "F4", "F5", "F8"}) m_keys.setCaption(k, QString());
    m_keys.setCaption("F7", QStringLiteral("条件呼出"));
    lblKekka->setText(QStringLiteral("0人"));
    lblHiritu->setText(QStringLiteral("0.0%"));
    for (QLabel* l : m_dateLabels) l->clear();
    for (QPushButton* b : m_sortButtons) setBackColour(b, 0xEFEFEF);
    m_list.clear();
    {
        const QSignalBlocker quiet(VScroll1);
        // The value 0 means no result to paintRows(), which then blanks every row and total.
        VScroll1->setRange(0, 0);
    }
    paintRows();
    untickKinds();
    if (wasShown && lblShiborikomi->isVisibleTo(this)) {
        // The lines become the earlier pass's.
        QStringList lines = conditionLines();
        // Each narrowing adds one mark, so in pass 3 the lines of pass 1 begin with ○○ and those
        // of pass 2 with ○. undo() takes one mark off again.
        for (QString& l : lines) l.prepend(u'○');
        setConditionLines(lines);
    } else {
        setConditionLines({});
    }
    for (QWidget* w : {static_cast<QWidget*>(optJyouken[0]), static_cast<QWidget*>(optJyouken[1]),
                       static_cast<QWidget*>(cmdGo), static_cast<QWidget*>(cmdClear),
                       static_cast<QWidget*>(cmdDelete)})
        w->setEnabled(true);
    optJyouken[0]->setChecked(true);
    // Has to follow the enabling above: while cmdGo was still disabled, panelClicked() would take
    // this for a click on a shown result and turn the box round.
    panelClicked(ChkRaitenEmpty);
    if (!full) return;
    m_shopCount = -1;
    mlKaisuu = 1;
    maKaisuuJyouken = {};
    // The snapshots go together with the pass records, since pass numbers start again at 1.
    guardedSave([] { gcnDB->exec(QStringLiteral("DELETE FROM WrkUserCountBak")); });
    for (QLabel* l : {lblShiborikomi, lblShibori1, lblShiboriKekka}) l->hide();
    Label10->setText(QStringLiteral("全顧客に対する割合"));
    Frame2->setTitle(QStringLiteral("条件指定：1回目"));
}

// Goes back one pass, or starts over from pass 1. In pass 3, q is 2: the lines lose one mark, the
// panel takes record 2, the rows come from snapshot 2, and the share is against the row count of
// snapshot 1.
void frmKokyakuSurch::undo() {
    if (!resultShown()) return;
    if (mlKaisuu <= 1) {
        reset(true);
        return;
    }
    const int q = mlKaisuu - 1;
    QStringList lines;
    for (const QString& l : conditionLines())
        if (l.startsWith(u'○')) lines << l.mid(1);
    setConditionLines(lines);
    setPanel(maKaisuuJyouken[q]);
    const VisitPanel panel = visitPanel();
    // The pass's snapshot, every row ticked again, whatever its match mode was.
    bool built = false;
    const BuildInput build{true, panel.raiten == 1, searchWindow(panel, today()), giTenpoCD,
                           today()};
    forgetBuild();
    // The work tables must be free of the warmer before the snapshot is put back.
    m_warmer.finish();
    if (!guardedSave([&] {
            restorePassSnapshot(*gcnDB, q);
            built = buildResult(*gcnDB, build);
        }))
        return;
    if (built) {
        m_built = build;
        m_rowsAsBuilt = true;
    }
    for (QLabel* l : m_dateLabels)
        if (l->text() == u"1910" || l->text() == u"2099") l->clear();
    // The undone pass's record is emptied, so it is not taken for a pass that still counts.
    maKaisuuJyouken[mlKaisuu] = {};
    mlKaisuu = q;
    Frame2->setTitle(QStringLiteral("条件指定：%1回目").arg(mlKaisuu));
    qint64 base = shopCount();
    if (q >= 2) {
        base = gcnDB
                   ->scalar(QStringLiteral("SELECT COUNT(*) FROM WrkUserCountBak WHERE "
                                           "WUserCountBak_CntID = ?"),
                            {q - 1})
                   .toLongLong();
        lblShiboriKekka->setText(QString::number(base) + u'人');
        Label10->setText(QStringLiteral("検索前に対する割合"));
    } else {
        for (QLabel* l : {lblShiborikomi, lblShibori1, lblShiboriKekka}) l->hide();
        Label10->setText(QStringLiteral("全顧客に対する割合"));
    }
    // A snapshot that yields no rows leaves nothing to show, so the search starts over.
    if (!built) {
        reset(true);
        return;
    }
    showResult(base);
    tickKindsOfLines();
}

void frmKokyakuSurch::toggleAllTicks() {
    // The key's caption holds the direction: while it offers to clear the ticks they are cleared,
    // otherwise set. All rows of the table change, not only the nine shown, and the caption turns
    // only after the save went through.
    const bool tick = m_keys.button("F3")->text() != QStringLiteral("全てﾁｪｯｸなし");
    if (!guardedSave([&] {
            gcnDB->exec(QStringLiteral("UPDATE WrkSurch SET WSurch_Check = ?"), {tick ? -1 : 0});
        }))
        return;
    m_keys.setCaption("F3", tick ? QStringLiteral("全てﾁｪｯｸなし") : QStringLiteral("全てﾁｪｯｸする"));
    paintRows();
}

void frmKokyakuSurch::saveSearch() {
    QVector<PassSettings> settings;
    // Passes are numbered from 1, so records 1 to mlKaisuu are taken along with the lines of all
    // passes, marked ones included.
    for (int p = 1; p <= mlKaisuu; ++p) settings << maKaisuuJyouken[p];
    gaSavedPasses = capturePasses(conditionLines(), settings);
    (new frmSurchJyoukenSet)->showModal();
}

void frmKokyakuSurch::replaySearch() {
    if (resultShown()) return;
    (new frmSurchJyoukenGet)->showModal();
    // Works on a copy, so the passes being run do not depend on the global any more.
    const QVector<SavedPass> passes = gaSavedPasses;
    if (passes.isEmpty()) return;
    // A line left out would widen the search, so a search with a line the search cannot
    // read is not run at all.
    for (const SavedPass& pass : passes)
        for (const QString& line : pass.lines)
            if (conditionLineUnreadable(line, gsFreeName)) {
                msgBox(QStringLiteral("次の条件が読み取れないため、検索条件を呼び出せません。") +
                           QStringLiteral("\r\n") + line,
                       vbOKOnly | vbCritical);
                return;
            }
    // A pass takes a moment, all of them a while on a large shop's file: the screen keeps
    // what it showed until the last pass's result is there.
    LongWork work(QStringLiteral("検索条件を呼び出しています．．．"), 500,
                  HeldAction{m_keys.button("F7"), this, gcnDB.get()});
    // Brings the screen to pass 1 with no lines, the state the first round of the loop expects.
    reset(true);
    // The reset offered 条件呼出 again: it stays held while the passes run.
    m_keys.button("F7")->setEnabled(false);
    bool found = true;
    // Each round needs the result of the one before, because narrow() does nothing unless a result
    // is shown; the loop therefore stops at the first pass that fails.
    for (int p = 0; p < passes.size() && found; ++p) {
        work.progress(p, passes.size(), QStringLiteral("%1回目の検索").arg(p + 1));
        if (p > 0) narrow();
        setPanel(passes[p].settings);
        QStringList lines = conditionLines();
        // The pass's lines go above the marked ones. Adding them one at a time at the front turns
        // their order round: A, B ends as B, A.
        for (const QString& l : passes[p].lines) lines.prepend(l);
        setConditionLines(lines);
        found = runPass(true, &work);
    }
    if (!found) {
        // The pass that found nobody stays open to be searched again, and another saved
        // search may be called instead.
        for (const char* k : {"F1", "F2", "F3", "F4", "F5", "F8"}) m_keys.setCaption(k, QString());
        m_keys.setCaption("F7", QStringLiteral("条件呼出"));
    }
    tickKindsOfLines();
}

// ---- the list ----

void frmKokyakuSurch::paintRows() {
    mbPainting = true;
    const int top = VScroll1->value();
    auto day = [](const QVariant& v) {
        // Takes a real date value or a text whose first ten letters are an ISO date; anything else
        // is shown blank.
        const QDate d = v.toDate().isValid()
                            ? v.toDate()
                            : QDate::fromString(v.toString().left(10), Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : QString();
    };
    // Only the rows shown are read, from the place of the first in the order.
    const int first = top - 1;
    const Recordset shown = top > 0 ? m_list.rows(*gcnDB, first, kRows) : Recordset();
    for (int i = 1; i <= kRows; ++i) {
        const int r = top + i - 2;
        const bool has = top > 0 && r >= 0 && r < m_list.count();
        ChkCheck[i]->setEnabled(has);
        ChkCheck[i]->setChecked(has && shown.value(r - first, 12).toBool());
        for (int c = 0; c < 12; ++c) {
            QString text;
            if (has) {
                const QVariant v = shown.value(r - first, c);
                switch (c) {
                // The word in the cell is also the switch: openHistory() opens nothing unless it
                // stands there, so a customer without history has no link.
                case 5: text = v.toBool() ? QStringLiteral("表示") : QString(); break;
                case 6: text = QStringLiteral("表示"); break;
                case 7:
                case 8: text = day(v); break;
                case 9: text = v.isNull() ? QString() : formatYen(v.toLongLong()); break;
                default: text = v.isNull() ? QString() : v.toString(); break;
                }
            }
            m_cells[i][c]->setText(text);
            if (c == 5 || c == 6)
                m_cells[i][c]->setCursor(text.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
        }
    }
    mbPainting = false;
    showSums();
}

// Every row of the result, ticked or not.
void frmKokyakuSurch::showSums() {
    if (m_list.count() == 0) {
        for (QLabel* l : {lblKingakuSum, lblRaitenSuuSum, lblPointSum}) l->clear();
        return;
    }
    lblKingakuSum->setText(formatYen(m_list.sums()[0]));
    lblRaitenSuuSum->setText(formatYen(m_list.sums()[1]));
    lblPointSum->setText(formatYen(m_list.sums()[2]));
}

void frmKokyakuSurch::sortBy(int button) {
    focusHolder()->setFocus();
    if (!resultShown()) return;
    const ResultOrder& o = resultOrders()[button];
    // The first click on a header gives its first order, the next one its second, and a third the
    // first again. A click on another header starts with that header's first order.
    msSort = msSort == QLatin1String(o.first) ? QLatin1String(o.second) : QLatin1String(o.first);
    for (int c = 0; c < 12; ++c) setBackColour(m_sortButtons[c], c == button ? 0xC0FFFF : 0xEFEFEF);
    applySort();
}

void frmKokyakuSurch::applySort() {
    BusyCursor busy;
    m_list.load(*gcnDB, msSort);
    paintRows();
}

void frmKokyakuSurch::openHistory(int row) {
    if (m_cells[row][5]->text() != QStringLiteral("表示")) return;
    gfrmCaller = this;
    giRow = qint16(row);
    gbRefresh = false;
    // The history screen may change visits and sales, so the rows no longer count as built by the
    // last pass.
    forgetBuild();
    glID = m_cells[row][0]->text().toInt();
    guarded([] {
        if (Screen* s = createScreen(QStringLiteral("frmRireki"))) s->showModal();
    });
    giRow = -1;
}

void frmKokyakuSurch::openCustomer(int row) {
    if (m_cells[row][6]->text() != QStringLiteral("表示")) return;
    gfrmUserCaller = this;
    glID = m_cells[row][0]->text().toInt();
    giRow = qint16(row);
    gbUserDeleted = false;
    gbRefresh = false;
    forgetBuild();
    guarded([] {
        if (Screen* s = createScreen(QStringLiteral("frmUser"))) s->showModal();
    });
    giRow = -1;
    // A deleted customer is taken out of the current rows and out of every pass's snapshot, so
    // that undo() does not bring the number back. The list then drops the row and reads its totals
    // again.
    if (gbUserDeleted) {
        gbUserDeleted = false;
        guardedSave([] {
            gcnDB->exec(QStringLiteral("DELETE FROM WrkSurch WHERE WSurch_ID = ?"), {glID});
            gcnDB->exec(
                QStringLiteral("DELETE FROM WrkUserCountBak WHERE WUserCountBak_UserID = ?"),
                {glID});
        });
        m_list.dropGone(*gcnDB);
        m_list.readSums(*gcnDB);
        const int n = m_list.count();
        if (n == 0) {
            reset(true);
            msgBox(QStringLiteral("検索対象データがなくなりました"), vbOKOnly);
            return;
        }
        // The count and share follow the list, against a base one smaller.
        const qint64 base = std::max<qint64>(0, lblUserKei->text().toLongLong() - 1);
        // With 40 found of 200 and one deleted, the share becomes that of 39 in 199; the base
        // never goes below 0.
        lblUserKei->setText(QString::number(base));
        lblKekka->setText(QString::number(n) + u'人');
        lblHiritu->setText(shareText(n, base));
        // The new range may move the bar, and the rows are painted once below in either case.
        const QSignalBlocker quiet(VScroll1);
        VScroll1->setRange(1, std::max(1, n - 8));
        paintRows();
        return;
    }
    // A customer changed but not deleted: the totals and the visible rows are read again, while
    // the list is not loaded anew, so the sort order stays until the next click on a header.
    if (gbRefresh && resultShown()) {
        m_list.readSums(*gcnDB);
        paintRows();
    }
    gbRefresh = false;
}

// The marker is shown while the calendar is open and doubles as its answer: still visible
// afterwards means the choice is finished. The call for the to date returns right after hiding its
// own marker, so this goes one step deep at most.
void frmKokyakuSurch::chooseDate(bool toSide) {
    if (resultShown()) return;
    gfrmCaller = this;
    gfrmCaller2 = this;
    // 0 and 1 stand for this panel's two sides; openKindDialog() uses 2 and 3 for kinds 14 and 17.
    giDateSide = toSide ? 1 : 0;
    (toSide ? lblToRed : lblFromRed)->show();
    (new frmCalendar)->showModal();
    if (toSide) {
        lblToRed->hide();
        return;
    }
    if (lblFromRed->isVisibleTo(this)) {
        lblFromRed->hide();
        return;
    }
    // The chooser's "To入力へ" hid the marker: on to the To date.
    chooseDate(true);
}

void frmKokyakuSurch::handOffToMail() {
    focusHolder()->setFocus();
    if (gcnDB->scalar(QStringLiteral("SELECT COUNT(*) FROM WrkSurch WHERE WSurch_Check <> 0"))
            .toInt() == 0) {
        msgBox(QStringLiteral("お客様が選択されていません"), vbOKOnly | vbCritical);
        return;
    }
    // The direct-mail screens are opened by name; without them there is nothing to open.
    if (!hasScreen(QStringLiteral("frmDMMenu"))) return;
    glDMFilter = 0;
    if (Screen* sub = createScreen(QStringLiteral("frmDMMenu_Sub"))) {
        // Set to -1 before the sub screen opens; if it is still -1 afterwards nothing was chosen
        // and the hand-off ends. Without that screen the filter stays 0.
        glDMFilter = -1;
        sub->showModal();
        if (glDMFilter == -1) return;
    }
    // The screens opened from here may change customers, so the next pass builds its rows and the
    // shop's count afresh.
    forgetBuild();
    const MailCounts counts = recipientCounts(*gcnDB, giTenpoCD, glDMFilter);
    if (counts.postal == 0 && counts.mail == 0) {
        msgBox(QStringLiteral("該当するお客様がいません。"), vbOKOnly | vbExclamation);
        return;
    }
    // The direct mail reads the rows in the list's order.
    if (!guardedSave([this] { m_list.storeOrder(*gcnDB); })) return;
    Screen* menu = createScreen(QStringLiteral("frmDMMenu"));
    if (!menu) return;
    setControlText(menu, QStringLiteral("lblSentaku1"),
                   QString::number(counts.postal) + QStringLiteral("名のお客様がＤＭ発行可能"));
    setControlText(menu, QStringLiteral("lblSentaku2"),
                   QString::number(counts.mail) + QStringLiteral("名のお客様がメール送信可能"));
    // Buttons whose kind of mailing has no recipient are disabled; the case of neither having one
    // has already returned above.
    if (counts.postal == 0)
        for (const char* b :
             {"cmdHagaki", "cmdTack", "cmdItiran", "cmdCSVKensaku", "cmdCSVKokyaku"})
            if (QWidget* w = ctl(menu, QString::fromLatin1(b))) w->setEnabled(false);
    if (counts.mail == 0)
        if (QWidget* w = ctl(menu, QStringLiteral("cmdMail"))) w->setEnabled(false);
    // The search comes back, with its result and ticks, when the menu closes.
    connect(menu, &Screen::unloaded, this, [this] { show(); });
    hide();
    menu->showModeless();
}
