/*
 * Shows a staff list through twelve fixed rows and a scroll bar, and keeps track of which entries
 * are chosen. The bar's value is the entry in the top row, so clicks and painting both use
 * entryOfRow to get from a row to an entry number. Choices are kept by entry number and so survive
 * scrolling. A derived dialog calls loadList to fill the rows, supplies confirm, and may add to
 * the painting through paintRow.
 */
#include "pickers/stafflistdialog.h"

#include "common/basTidewell.h"
#include "common/commandrow.h"
#include "common/messages.h"
#include "common/widgets.h"
#include "common/listwidgets.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace {
constexpr int kTop = 48;
constexpr int kRowHeight = 32;
}  // namespace

StaffListDialog::StaffListDialog(const QString& name, const QString& caption, bool multiChoice,
                                 int width)
    : m_multi(multiChoice) {
    setObjectName(name);
    setWindowTitle(caption);
    placeFixedSize(this, width, kTop + kRows * kRowHeight + 72);

    auto* heading = new QPushButton(QStringLiteral("担　当　者"), this);
    heading->setObjectName(QStringLiteral("Command3"));
    place(heading, 12, 12, 240, 30);
    heading->setFocusPolicy(Qt::NoFocus);

    // Slot 0 of both arrays stays null, so a row number indexes them directly. The lambdas capture
    // r by value, which gives each label its own row.
    for (int r = 1; r <= kRows; ++r) {
        const int y = kTop + (r - 1) * kRowHeight;
        auto* kubomi = new QLabel(this);
        kubomi->setObjectName(controlName(QStringLiteral("lblTantouKubomi"), r));
        place(kubomi, 12, y, 240, kRowHeight - 4);
        kubomi->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_kubomi[r] = kubomi;
        auto* l = new ClickLabel(this);
        l->setObjectName(controlName(QStringLiteral("lblTantou"), r));
        place(l, 16, y + 2, 232, kRowHeight - 8);
        connect(l, &ClickLabel::clicked, this, [this, r] { rowClicked(r); });
        connect(l, &ClickLabel::doubleClicked, this, [this, r] { rowDoubleClicked(r); });
        m_names[r] = l;
    }

    m_bar = listScrollBar(this, QStringLiteral("vsbTantou"),
                          QRect(width - 34, kTop, 22, kRows * kRowHeight - 4), 1, 1, kRows - 1,
                          [this] { mprcDispTantou(); });

    // Five keys and four gaps of 6 between margins of 12: a width of 348 gives w = (348 - 24 - 24)
    // / 5 = 60 and a pitch of 66.
    const int w = (width - 24 - 4 * 6) / 5;
    const CommandRow keys(this,
                          {.first = QRect(12, kTop + kRows * kRowHeight + 12, w, 48),
                           .pitch = w + 6,
                           .labelHeight = 0},
                          {{"F1", QStringLiteral("決　　定")},
                           {"F2"},
                           {"F3"},
                           {"F4"},
                           {"ESC", QStringLiteral("戻　　る")}});
    connect(keys.button("F1"), &QPushButton::clicked, this,
            [this] { guarded([this] { confirm(); }); });
    connect(keys.button("ESC"), &QPushButton::clicked, this, [this] { unload(); });
}

StaffEntry StaffListDialog::entry(int k) const {
    return k >= 1 && k <= m_list.size() ? m_list[k - 1] : StaffEntry{};
}

bool StaffListDialog::isChosen(int k) const {
    if (k < 1) return false;
    // The size check covers the time before the first loadList, when m_chosen is still empty.
    return m_multi ? k < m_chosen.size() && m_chosen[k] : k == m_single;
}

QVector<int> StaffListDialog::chosenEntries() const {
    QVector<int> out;
    for (int k = 1; k <= m_list.size(); ++k)
        if (isChosen(k)) out << k;
    return out;
}

void StaffListDialog::loadList(bool currentOnly) {
    m_list = loadStaffList(*gcnDB, giTenpoCD, currentOnly);
    const int n = int(m_list.size());
    // At least 13 slots, so the blank rows under a short list have a valid index too. The new
    // vector also drops the choices made in the old list.
    m_chosen = QVector<bool>(std::max(n, kRows) + 1, false);
    m_single = 0;
    // The highest top entry puts the last one in row 12: 30 entries give a range of 1 to 19, and
    // 19 + 12 - 1 = 30. With 12 or fewer the range is 1 to 1.
    m_bar->setRange(1, n > kRows ? n - (kRows - 1) : 1);
    m_bar->setValue(1);
    // A scroll bar reports only a changed value, so a load with the bar already at 1 needs this
    // call to be painted.
    mprcDispTantou();
}

int StaffListDialog::entryOfRow(int r) const { return m_bar->value() + r - 1; }

void StaffListDialog::mprcDispTantou() {
    for (int r = 1; r <= kRows; ++r) {
        const int k = entryOfRow(r);
        const StaffEntry e = entry(k);
        ClickLabel* l = m_names[r];
        l->setText(e.name);
        // Rows past the end get the empty entry, so their text is cleared and the label disabled.
        l->setEnabled(e.id != 0);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, vbColor(e.id >= 100 ? 0x808080 : 0));
        l->setPalette(p);
        setFilled(m_kubomi[r], isChosen(k), 0xFFFF80);
        paintRow(r, k);
    }
}

void StaffListDialog::rowClicked(int r) {
    const int k = entryOfRow(r);
    // Leaving on a blank row keeps a choice from landing past the end of the list.
    if (entry(k).id == 0) return;
    if (m_multi)
        m_chosen[k] = !m_chosen[k];
    else
        m_single = k;
    mprcDispTantou();
}

void StaffListDialog::rowDoubleClicked(int r) {
    // In several-choice mode the click before it has already toggled the entry.
    if (m_multi) return;
    const int k = entryOfRow(r);
    if (entry(k).id == 0) return;
    m_single = k;
    mprcDispTantou();
    guarded([this] { confirm(); });
}
