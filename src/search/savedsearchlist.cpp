/*
 * Builds a fixed-size window listing the saved-search slots, a page of rows at a time, beside a
 * read-only text box. The rows are fixed labels: scrolling moves no widget, but has paint() write
 * other slots into them. Painting and clicks both go through slotOfRow(), so what is shown and
 * what is chosen agree.
 */
#include "search/savedsearchlist.h"

#include "common/globals.h"
#include "common/listwidgets.h"
#include "common/widgets.h"
#include "search/conditiondialog.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

SavedSearchList::SavedSearchList(QLatin1StringView name, const QString& title, bool freeSlots)
    : m_freeSlots(freeSlots) {
    setObjectName(name);
    setWindowTitle(title);
    placeFixedSize(this, 620, 480);
    setChecksCanUnload(true);
    // paint() shows this copy and does not read the table again.
    m_slots = loadSavedSearches(*gcnDB);
    placeLabel(this, "lblTTitle", QRect(20, 80, 300, 22), Qt::AlignLeft,
               QStringLiteral("検索条件タイトル"));
    for (int i = 1; i <= kRows; ++i) {
        lblID[i] = placeLabel<ClickLabel>(this, controlName("lblID", i),
                                          QRect(20, 104 + (i - 1) * 26, 30, 24), Qt::AlignRight);
        lblName[i] = new LabelButton(this, controlName("lblName", i), controlName("lblBack", i));
        place(lblName[i], 56, 104 + (i - 1) * 26, 250, 24);
        // The slot's number is part of its row: a click on it chooses as one on the title.
        const auto clicked = [this, i] {
            // The slot is worked out at the click, since the same row stands for another slot
            // after scrolling. The number label is never disabled itself, so the title's state
            // decides for both.
            if (lblName[i]->isEnabled()) rowClicked(slotOfRow(i));
        };
        const auto doubleClicked = [this, i] {
            if (lblName[i]->isEnabled()) rowDoubleClicked(slotOfRow(i));
        };
        connect(lblName[i], &LabelButton::clicked, this, clicked);
        connect(lblID[i], &ClickLabel::clicked, this, clicked);
        onDoubleClick(lblName[i], doubleClicked);
        connect(lblID[i], &ClickLabel::doubleClicked, this, doubleClicked);
    }
    vsbBar = listScrollBar(this, "vsbBar", QRect(308, 104, 18, kRows * 26), kRows, kSlots, 9,
                           [this] { paint(); });
    placeLabel(this, "lblBunmen", QRect(340, 80, 260, 22), Qt::AlignLeft,
               QStringLiteral("検索条件内容"));
    rtxText = new QPlainTextEdit(this);
    rtxText->setObjectName("rtxText");
    place(rtxText, 340, 104, 260, kRows * 26);
    rtxText->setReadOnly(true);
}

// The bar's value is the slot in the bottom row: at kRows, row 1 shows slot 1 and row kRows shows
// slot kRows.
int SavedSearchList::slotOfRow(int row) const { return vsbBar->value() + row - kRows; }

void SavedSearchList::paint() {
    for (int i = 1; i <= kRows; ++i) {
        const int s = slotOfRow(i);
        // value() gives an empty search for a slot not in the map, so a free slot has an empty
        // title and no entry is added.
        const QString title = m_slots.value(s).title;
        lblID[i]->setText(QString::number(s));
        lblName[i]->setText(title);
        const bool used = !title.trimmed().isEmpty();
        // With m_freeSlots only empty slots can be picked, otherwise only used ones.
        lblName[i]->setEnabled(m_freeSlots ? !used : used);
        const Qt::CursorShape pointer =
            lblName[i]->isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor;
        lblName[i]->setCursor(pointer);
        lblID[i]->setCursor(pointer);
        // Compared by slot rather than by row, so the highlight travels with its search when the
        // list scrolls.
        lblName[i]->setChosen(s == m_chosen, vbColor(0xFFFF00));
    }
}
