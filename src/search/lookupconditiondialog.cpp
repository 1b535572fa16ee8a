/*
 * Shows a master list in twelve scrolling rows and files the entries the user marks, for three
 * kinds of condition that differ in texts, control names and list. designOf() supplies those
 * differences. The marks live in m_entries, not in the row labels, so they survive scrolling:
 * toggle() changes an entry, paint() redraws the rows from the entries at the bar's position, and
 * decide() collects the marked ones.
 */
#include "search/lookupconditiondialog.h"

#include "common/globals.h"
#include "common/messages.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "pickers/lookupchoice.h"

#include <QPushButton>
#include <QScrollBar>

namespace {

// What sets one kind apart: its screen name, caption, control names and the master list to load.
struct Design {
    QLatin1StringView screen;
    QString caption;
    QString headerName, header;
    QString row, companion, bar;
    LookupList list;
};

Design designOf(ConditionLookup kind) {
    switch (kind) {
    case ConditionLookup::Area:
        return {QLatin1StringView("frmTiku"),
                QStringLiteral("地域"),
                "Command2",
                QStringLiteral("地　　　域"),
                "lblArea",
                "lblAreaKubomi",
                "vsbArea",
                LookupList::Area};
    case ConditionLookup::Job:
        return {QLatin1StringView("frmJobSelect"),
                QStringLiteral("職業"),
                "Command1",
                QStringLiteral("職　　　業"),
                "lblJob",
                "lblJobKubomi",
                "vsbJob",
                LookupList::Job};
    // Leaves the switch for the return below, which also gives the function a result on every
    // path.
    case ConditionLookup::Kikkake: break;
    }
    return {QLatin1StringView("frmKikkakeSelect"),
            QStringLiteral("きっかけ選択"),
            "Command3",
            QStringLiteral("きっかけ"),
            "lblKikkake",
            "lblKikkakeKubomi",
            "vsbKikkake",
            LookupList::Kikkake};
}

// Top of the first row and the distance between rows, in pixels; a row is one pixel less than
// kPitch high, which leaves a gap.
constexpr int kTop = 112, kPitch = 24;

}  // namespace

LookupConditionDialog::LookupConditionDialog(ConditionLookup kind)
    : ConditionDialog(designOf(kind).screen, designOf(kind).caption, QSize(420, 430)),
      m_kind(kind) {
    const Design d = designOf(kind);
    auto* header = new QPushButton(d.header, this);
    header->setObjectName(d.headerName);
    place(header, 40, 84, 300, 26);
    header->setFocusPolicy(Qt::NoFocus);

    // Read once on opening, with every entry unmarked; scrolling works on this copy.
    for (const LookupEntry& e : loadLookupList(*gcnDB, d.list, giTenpoCD))
        m_entries.push_back({e.id, e.name, false});
    for (int r = 1; r <= kRows; ++r) {
        m_rows[r] = choiceButton(controlName(d.row, r), controlName(d.companion, r), QString(),
                                 QRect(40, kTop + (r - 1) * kPitch, 300, kPitch - 1));
        m_rows[r]->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        connect(m_rows[r], &LabelButton::clicked, this, [this, r] { toggle(r); });
        // A double-click toggles once (its first click); in きっかけ it then confirms.
        onDoubleClick(m_rows[r], [this] {
            if (m_kind == ConditionLookup::Kikkake) decide();
        });
    }
    // Never below twelve, so a short list leaves the bar no travel: 5 entries give 12, while 20
    // give 20.
    const int maximum = std::max<int>(kRows, int(m_entries.size()));
    m_bar = listScrollBar(this, d.bar, QRect(342, kTop, 18, kRows * kPitch), kRows, maximum, 11,
                          [this] { paint(); });
    m_bar->setValue(kRows);
    paint();
}

// With the bar at 15, row 1 shows position 15 - 12 + 1 = 4 and row 12 shows position 15. Positions
// count from 1, hence the n - 1 in the index.
int LookupConditionDialog::positionOf(int row) const { return m_bar->value() - kRows + row; }

void LookupConditionDialog::paint() {
    for (int r = 1; r <= kRows; ++r) {
        const int n = positionOf(r);
        // Rows past the end of a short list are blanked and disabled; with 5 entries these are
        // rows 6 to 12.
        const bool has = n >= 1 && n <= m_entries.size();
        m_rows[r]->setText(has ? m_entries[n - 1].name : QString());
        // An entry with id 0 is shown but can't be clicked.
        m_rows[r]->setEnabled(has && m_entries[n - 1].id != 0);
        m_rows[r]->setChosen(has && m_entries[n - 1].chosen, vbColor(0xFFFF00));
    }
}

void LookupConditionDialog::toggle(int row) {
    const int n = positionOf(row);
    // Checks the range again before indexing, and leaves entries without a name unmarked.
    if (n >= 1 && n <= m_entries.size() && !m_entries[n - 1].name.isEmpty())
        m_entries[n - 1].chosen = !m_entries[n - 1].chosen;
    paint();
}

void LookupConditionDialog::decide() {
    if (m_kind == ConditionLookup::Area) focusHolder()->setFocus();
    QStringList lines;
    for (const Entry& e : m_entries)
        if (e.chosen) lines << lookupConditionLine(m_kind, e.id, e.name);
    // With nothing marked, the message for this kind is shown and the dialog stays open.
    if (lines.isEmpty()) {
        msgBox(lookupNothingChosen(m_kind), vbOKOnly | vbCritical);
        return;
    }
    file(lines);
}
