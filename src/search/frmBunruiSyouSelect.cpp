/*
 * Lets the user choose middle classes, whole or by single items, and files a line for each choice.
 * A class button runs clickClass(), which may open the class through listItems(); clickItem() then
 * marks items of the open class. Rows are a window on m_items: row r shows position
 * VScroll1->value() + r - 2, in painting and clicking alike. The choices live in m_classes, so
 * they outlast a change of the open class, and decide() reads nothing else.
 */
#include "search/frmBunruiSyouSelect.h"

#include "common/globals.h"
#include "common/helpers.h"
#include "common/messages.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "search/conditiontexts.h"

#include <QPushButton>
#include <QScrollBar>

// giBunruiMode is copied once, so the caller must set it before making the dialog; the copy serves
// both queries and the condition lines.
frmBunruiSyouSelect::frmBunruiSyouSelect()
    : ConditionDialog(screen, QStringLiteral("検索項目選択"), QSize(700, 500)),
      m_mode(giBunruiMode) {
    auto header = [this](const char* name, const QString& caption, const QRect& r) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        place(b, r);
        b->setFocusPolicy(Qt::NoFocus);
    };
    header("Command2", QStringLiteral("大　分　類　選　択"), QRect(20, 80, 660, 24));
    header("Command3", QStringLiteral("項　目"), QRect(20, 262, 620, 24));

    const Recordset rs = gcnDB->query(
        QStringLiteral("SELECT TBunrui_TID, TBunrui_Name FROM TblTyuBunrui WHERE TBunrui_DID = ? "
                       "ORDER BY TBunrui_TID"),
        {m_mode});
    for (int r = 0; r < rs.recordCount(); ++r) {
        const int t = rs.value(r, 0).toInt();
        // Numbers outside 1 to 20 are skipped, and of several rows for one slot the first with a
        // name wins. A slot left without a name is disabled below.
        if (t >= 1 && t <= kClasses && m_classes[t].name.isEmpty())
            m_classes[t].name = gfunNullToEmpty(rs.value(r, 1));
    }
    for (int t = 1; t <= kClasses; ++t) {
        lblTyuu[t] = choiceButton(controlName("lblTyuu", t), controlName("lblTyuuKubomi", t),
                                  m_classes[t].name,
                                  QRect(20 + (t - 1) % 5 * 132, 108 + (t - 1) / 5 * 36, 128, 32));
        lblTyuu[t]->setEnabled(!m_classes[t].name.isEmpty());
        connect(lblTyuu[t], &LabelButton::clicked, this, [this, t] { clickClass(t); });
    }
    for (int r = 1; r <= kRows; ++r) {
        lblSyou[r] = choiceButton(controlName("lblSyouClick", r), controlName("lblSyoukubomi", r),
                                  QString(), QRect(20, 288 + (r - 1) * 20, 620, 19));
        lblSyou[r]->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        connect(lblSyou[r], &LabelButton::clicked, this, [this, r] { clickItem(r); });
    }
    VScroll1 = listScrollBar(this, "VScroll1", QRect(642, 288, 18, kRows * 20), 1, 1, 10,
                             [this] { paintItems(); });
    VScroll1->setEnabled(false);
}

void frmBunruiSyouSelect::markClass(int t) {
    const int s = m_classes[t].state;
    lblTyuu[t]->setChosen(s != 0, vbColor(s == 2 ? 0x80C0FF : 0xFFFF80));
}

// A class not chosen becomes whole and opens; a whole one is unchosen; one with some items only
// opens again with its marks kept, so it is undone item by item.
void frmBunruiSyouSelect::clickClass(int t) {
    MiddleClass& c = m_classes[t];
    if (c.name.isEmpty()) return;
    VScroll1->setEnabled(true);
    switch (c.state) {
    case 0:
        c.state = 1;
        markClass(t);
        listItems(t);
        break;
    case 1:
        // Unchoosing closes whatever list is open, another class's too.
        c.state = 0;
        markClass(t);
        VScroll1->setEnabled(false);
        miOpenTyuu = 0;
        m_items.clear();
        paintItems();
        break;
    default: listItems(t); break;
    }
}

// The chosen items are keyed by list position, so the marks fit on reopening only as long as this
// query gives the same order.
void frmBunruiSyouSelect::listItems(int t) {
    miOpenTyuu = t;
    m_items.clear();
    const Recordset rs = gcnDB->query(
        QStringLiteral("SELECT SBunrui_SID, SBunrui_Name FROM TblSyoBunrui WHERE SBunrui_DID = ? "
                       "AND SBunrui_TID = ? ORDER BY SBunrui_Sort"),
        {m_mode, t});
    for (int r = 0; r < rs.recordCount(); ++r)
        m_items.push_back({rs.value(r, 0).toInt(), gfunNullToEmpty(rs.value(r, 1))});
    const QSignalBlocker quiet(VScroll1);
    // With 25 items the range is 1 to 16, and 16 shows the last ten. Signals are blocked because
    // the rows are painted once below, even when the value was already 1.
    VScroll1->setRange(1, std::max<int>(1, int(m_items.size()) - 9));
    VScroll1->setValue(1);
    paintItems();
}

void frmBunruiSyouSelect::paintItems() {
    for (int r = 1; r <= kRows; ++r) {
        const int p = VScroll1->value() + r - 2;  // 0-based position
        const bool has = miOpenTyuu != 0 && p >= 0 && p < m_items.size();
        lblSyou[r]->setText(has ? m_items[p].name : QString());
        lblSyou[r]->setChosen(has && m_classes[miOpenTyuu].chosen.contains(p));
    }
}

void frmBunruiSyouSelect::clickItem(int r) {
    if (lblSyou[r]->text().isEmpty() || miOpenTyuu == 0) return;
    MiddleClass& c = m_classes[miOpenTyuu];
    const int p = VScroll1->value() + r - 2;
    // Set before the test, so the first item marked in a whole class narrows it to that item.
    c.state = 2;
    if (c.chosen.contains(p)) {
        c.chosen.remove(p);
        // Unmarking the last item chooses the class as a whole again.
        if (c.chosen.isEmpty()) c.state = 1;
    } else {
        c.chosen.insert(p, m_items[p]);
    }
    markClass(miOpenTyuu);
    paintItems();
}

void frmBunruiSyouSelect::decide() {
    QStringList lines;
    for (int t = 1; t <= kClasses; ++t) {
        const MiddleClass& c = m_classes[t];
        // A whole class is passed with item number 0, a single item with its own number.
        if (c.state == 1) lines << menuClassLine(m_mode, t, 0, c.name);
        if (c.state == 2)
            for (const Item& item : c.chosen)  // in list order
                lines << menuClassLine(m_mode, t, item.sid, item.name);
    }
    if (lines.isEmpty()) {
        msgBox(QStringLiteral("選択されていません"), vbOKOnly);
        return;
    }
    file(lines);
}
