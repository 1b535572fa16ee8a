/*
 * Adds a pair of check boxes to each row of the staff list, for フリー and 指名, and files one
 * condition line per chosen staff member. The marks are stored by entry number and not by row, so
 * they survive repainting: paintRow sets a row's boxes from its entry, and ticked writes the
 * user's click back. Confirming reads the chosen entries from the base class and pairs each with
 * its mark.
 */
#include "pickers/frmMenuTantou.h"

#include "common/basTidewell.h"
#include "common/helpers.h"
#include "common/screenhelpers.h"
#include "common/messages.h"
#include "common/widgets.h"
#include "common/listwidgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr quint32 kCyan = 0xFFFF00;
quint32 rowColour(int r) { return r % 2 == 1 ? 0xEFFFFF : 0xFFFFFF; }
}  // namespace

frmMenuTantou::frmMenuTantou()
    : StaffListDialog(QStringLiteral("frmMenuTantou"), QStringLiteral("メニュー担当選択"), true,
                      450) {
    auto* heading = new QPushButton(QStringLiteral("指　名"), this);
    heading->setObjectName(QStringLiteral("Command1"));
    place(heading, 258, 12, 146, 30);
    heading->setFocusPolicy(Qt::NoFocus);
    connect(heading, &QPushButton::clicked, this,
            [this] { focusHolder()->setFocus(Qt::OtherFocusReason); });
    if (auto* names = findChild<QPushButton*>(QStringLiteral("Command3")))
        connect(names, &QPushButton::clicked, this,
                [this] { focusHolder()->setFocus(Qt::OtherFocusReason); });

    for (int r = 1; r <= kRows; ++r) {
        // The boxes take their height and position from the base class's row labels, which must
        // exist by now.
        const QRect row = placed(ctl(this, QStringLiteral("lblTantouKubomi"), r));
        for (int which = 1; which <= 2; ++which) {
            auto* c = new QCheckBox(this);
            c->setObjectName(controlName(
                which == 1 ? QStringLiteral("chkFree") : QStringLiteral("chkSimei"), r));
            place(c, which == 1 ? 258 : 332, row.y(), which == 1 ? 72 : 72, row.height());
            // clicked is the user's click only; ticks set while painting do not count.
            connect(c, &QCheckBox::clicked, this, [this, r, which] { ticked(r, which); });
            (which == 1 ? m_free : m_simei)[r] = c;
        }
    }
    // The list is loaded last, because paintRow does nothing for a row whose boxes have not been
    // made.
    loadList(false);
}

void frmMenuTantou::paintRow(int r, int k) {
    if (!m_free[r]) return;  // not built yet
    // Entry numbers start at 1, so the vector needs one element more than there are entries.
    // Growing it keeps the marks already set and gives new entries 0.
    if (m_marks.size() <= k) m_marks.resize(std::max(k + 1, entryCount() + 1));
    for (QCheckBox* c : {m_free[r], m_simei[r]}) {
        c->setText(QString());
        c->setEnabled(false);
        c->setChecked(false);
        setBackColour(c, rowColour(r));
    }
    // Someone not chosen gets two blank, disabled boxes. The stored mark is left alone and shows
    // again if that entry is chosen later.
    if (!isChosen(k)) return;
    m_free[r]->setText(QStringLiteral("フリー"));
    m_simei[r]->setText(QStringLiteral("指名"));
    m_free[r]->setEnabled(true);
    m_simei[r]->setEnabled(true);
    if (QCheckBox* c = mark(k) == 1 ? m_free[r] : mark(k) == 2 ? m_simei[r] : nullptr) {
        c->setChecked(true);
        setBackColour(c, kCyan);
    }
}

void frmMenuTantou::ticked(int r, int which) {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    QCheckBox* self = which == 1 ? m_free[r] : m_simei[r];
    QCheckBox* other = which == 1 ? m_simei[r] : m_free[r];
    // Ticking one box unticks the other, so a row has at most one mark. Unticking leaves both off,
    // which is stored as 0.
    if (self->isChecked()) {
        other->setChecked(false);
        setBackColour(other, rowColour(r));
    }
    setBackColour(self, self->isChecked() ? kCyan : rowColour(r));
    // The row is translated to the entry it shows at the moment, since the list may have scrolled.
    const int k = entryOfRow(r);
    if (m_marks.size() <= k) m_marks.resize(k + 1);
    m_marks[k] = m_free[r]->isChecked() ? 1 : m_simei[r]->isChecked() ? 2 : 0;
}

void frmMenuTantou::confirm() {
    const QVector<int> chosen = chosenEntries();
    if (chosen.isEmpty()) {
        msgBox(QStringLiteral("担当者を選択してください"), vbOKOnly | vbCritical);
        return;
    }
    // A mark is not required: someone chosen without a tick is filed with mark 0.
    for (int k : chosen) gprcSetJyouken(menuStaffLine(entry(k), mark(k)), gsCondition);
    gbRefresh = true;
    leave();
}
