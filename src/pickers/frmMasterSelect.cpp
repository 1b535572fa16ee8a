/*
 * Shows four lookup lists side by side and lets one entry be chosen or cleared in each. The
 * constructor loads the entries, marks those handed in through the globals and sets each scroll
 * bar. From then on the mouse and the keys change a list's chosen entry or its bar, and paint
 * redraws the rows from these two. Confirming writes the four answers back to the globals and
 * leaves; ESC leaves without writing them. Index 0 to 3 means the same list throughout, so the
 * tables, the arrays and confirm must keep one order.
 */
#include "pickers/frmMasterSelect.h"

#include "common/commandrow.h"
#include "common/globals.h"
#include "common/widgets.h"

#include <QKeyEvent>
#include <algorithm>
#include <QPushButton>
#include <QScrollBar>

namespace {
constexpr int kTop = 110;
constexpr int kRowHeight = 28;
constexpr int kWidth = 170;
constexpr int kPitch = 182;

const char* const kNames[kLookupLists] = {"Area", "Job", "Tantou", "Kikkake"};
const char16_t* const kHeaders[kLookupLists] = {u"地　　　域", u"職　　　業", u"主　担　当　者",
                                                u"き っ か け"};
}  // namespace

frmMasterSelect::frmMasterSelect() {
    setObjectName(QStringLiteral("frmMasterSelect"));
    setWindowTitle(QStringLiteral("項目選択１"));
    // Four lists give a width of 16 + 4 * 182 = 744, and twelve rows a height of 110 + 12 * 28 +
    // 56 = 502.
    placeFixedSize(this, 16 + kPitch * kLookupLists, kTop + kRows * kRowHeight + 56);
    setChecksCanUnload(true);

    CommandRow keys(this, {.first = QRect(12, 20, 80, 44), .pitch = 86},
                    {{"ESC", QStringLiteral("戻　　る")},
                     {"F1", QStringLiteral("決　　定")},
                     {"F2"},
                     {"F3"},
                     {"F4"}});
    keys.button("ESC")->setToolTip(QStringLiteral("キャンセルして元の画面に戻ります"));
    keys.button("F1")->setToolTip(QStringLiteral("決定します"));
    connect(keys.button("ESC"), &QPushButton::clicked, this, [this] { leave(); });
    connect(keys.button("F1"), &QPushButton::clicked, this, [this] { confirm(); });

    // The order must match kNames and the LookupList values, because the same index picks the
    // entries to load.
    const std::array<int, kLookupLists> ids = {giPickedArea, giPickedJob, giTantou,
                                               giPickedKikkake};
    const std::array<QString, kLookupLists> names = {gsPickedArea, gsPickedJob, gsPickedStaff,
                                                     gsPickedKikkake};
    for (int i = 0; i < kLookupLists; ++i) {
        List& l = m_lists[i];
        const QString n = QString::fromLatin1(kNames[i]);
        const int x = 12 + kPitch * i;
        l.header = new QPushButton(QString::fromUtf16(kHeaders[i]), this);
        l.header->setObjectName(QStringLiteral("cmd") + n);
        place(l.header, x, kTop - 34, kWidth, 30);
        l.header->setEnabled(false);
        l.frame = QRect(x, kTop, kWidth, kRows * kRowHeight);
        // Rows count from 1 like the entries, so rows[0] stays null and must not be used.
        for (int r = 1; r <= kRows; ++r) {
            auto* b = new LabelButton(
                this, controlName(QStringLiteral("lbl") + n, r),
                controlName(QStringLiteral("lbl") + n + QStringLiteral("Kubomi"), r));
            place(b, x, kTop + (r - 1) * kRowHeight, kWidth - 22, kRowHeight - 2);
            connect(b, &LabelButton::clicked, this, [this, i, r] { clickRow(i, r); });
            l.rows[r] = b;
        }
        l.entries = loadLookupList(*gcnDB, LookupList(i), giTenpoCD);
        // The values handed in are kept beside the choice, since confirm passes both to
        // lookupAnswer.
        l.handedIn = {ids[i], names[i]};
        l.chosen = entryOfId(l.entries, ids[i]);
        const int count = int(l.entries.size());
        // The bar's value is the entry on the bottom row.
        l.bar = new QScrollBar(Qt::Vertical, this);
        l.bar->setObjectName(QStringLiteral("vsb") + n);
        place(l.bar, x + kWidth - 20, kTop, 20, kRows * kRowHeight - 2);
        l.bar->setFocusPolicy(Qt::NoFocus);
        // The lowest value is kRows, which shows entries 1 to 12. With 30 entries the bar runs
        // from 12 to 30, and 30 shows entries 19 to 30. A list of twelve or fewer has a single
        // position.
        l.bar->setRange(kRows, std::max(count, kRows));
        l.bar->setPageStep(kRows - 1);
        // A choice beyond the first page starts on the bottom row: entry 20 shows 9 to 20. The
        // value is set before the signal is connected, so the first painting is the explicit call
        // below.
        l.bar->setValue(std::max(l.chosen, kRows));
        l.bar->setEnabled(count > kRows);
        connect(l.bar, &QScrollBar::valueChanged, this, [this, i] { paint(i); });
        auto* none = new QPushButton(QStringLiteral("選 択 解 除"), this);
        none->setObjectName(QStringLiteral("cmdNo") + n);
        place(none, x, kTop + kRows * kRowHeight + 8, kWidth, 32);
        connect(none, &QPushButton::clicked, this, [this, i] { clear(i); });
        paint(i);
    }
    // The wheel scrolls the list under the pointer, which need not be the active one; outside the
    // four frames there is no bar to move.
    new WheelScroller(this, [this](const QPoint& p) -> QScrollBar* {
        for (const List& l : m_lists)
            if (l.frame.contains(p)) return l.bar;
        return nullptr;
    });
    setActive(0);
}

void frmMasterSelect::paint(int list) {
    List& l = m_lists[list];
    for (int r = 1; r <= kRows; ++r) {
        // With the bar at 20, row 1 shows entry 9 and row 12 entry 20. In a short list the rows
        // past the last entry are blanked and disabled.
        const int e = l.bar->value() - kRows + r;
        const bool shown = e >= 1 && e <= l.entries.size();
        l.rows[r]->setText(shown ? l.entries[e - 1].name : QString());
        l.rows[r]->setEnabled(shown);
        l.rows[r]->setChosen(shown && e == l.chosen, vbColor(0xFFFF00));
    }
}

void frmMasterSelect::setActive(int list) {
    miActiveList = list;
    for (int i = 0; i < kLookupLists; ++i) {
        QPalette p = m_lists[i].header->palette();
        p.setColor(QPalette::Button, vbColor(i == list ? 0xC0C0FF : 0xFFFFFF));
        m_lists[i].header->setPalette(p);
    }
}

void frmMasterSelect::clickRow(int list, int row) {
    List& l = m_lists[list];
    const int e = l.bar->value() - kRows + row;
    if (e < 1 || e > l.entries.size()) return;
    l.chosen = e;
    setActive(list);
    paint(list);
}

void frmMasterSelect::clear(int list) {
    List& l = m_lists[list];
    l.chosen = 0;
    // A list never chosen from also has chosen at 0; this flag tells lookupAnswer that the entry
    // was removed on purpose.
    l.cleared = true;
    setActive(list);
    focusHolder()->setFocus(Qt::OtherFocusReason);
    // A bar already at its minimum emits no valueChanged, so the list is painted explicitly
    // afterwards.
    l.bar->setValue(l.bar->minimum());
    paint(list);
}

void frmMasterSelect::moveChoice(int step) {
    List& l = m_lists[miActiveList];
    if (step < 0) {
        // Covers both the first entry and no choice at all, so Up does not start a choice, whereas
        // Down goes from 0 to entry 1.
        if (l.chosen < 2) return;
        // The choice is on the top row, so the window moves up with it: at bar 20 that is entry 9,
        // and the bar goes to 19.
        if (l.chosen == l.bar->value() - (kRows - 1)) l.bar->setValue(l.bar->value() - 1);
        --l.chosen;
    } else {
        if (l.chosen >= l.entries.size() || l.chosen >= kLookupListMax) return;
        // The bar's value is the bottom entry, so a choice there has to scroll before it moves on.
        if (l.chosen == l.bar->value()) l.bar->setValue(l.bar->value() + 1);
        ++l.chosen;
    }
    paint(miActiveList);
}

void frmMasterSelect::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up: moveChoice(-1); break;
    case Qt::Key_Down: moveChoice(1); break;
    // Adding one less than the count steps left without going negative: from list 0 it is (0 + 3)
    // % 4 = 3.
    case Qt::Key_Left: setActive((miActiveList + kLookupLists - 1) % kLookupLists); break;
    case Qt::Key_Right: setActive((miActiveList + 1) % kLookupLists); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter walks through the lists from left to right and confirms on the last.
        if (miActiveList == kLookupLists - 1)
            confirm();
        else
            setActive(miActiveList + 1);
        break;
    default: Screen::keyPressEvent(event); return;
    }
    event->accept();
}

void frmMasterSelect::confirm() {
    std::array<LookupEntry, kLookupLists> a;
    for (int i = 0; i < kLookupLists; ++i) {
        const List& l = m_lists[i];
        a[i] = lookupAnswer(l.entries, l.chosen, l.handedIn, l.cleared);
    }
    // The globals must be filled before leave, as the caller reads its answer from them.
    giPickedArea = quint8(a[0].id);
    giPickedJob = quint8(a[1].id);
    giTantou = quint8(a[2].id);
    giPickedKikkake = quint8(a[3].id);
    gsPickedArea = a[0].name;
    gsPickedJob = a[1].name;
    gsPickedStaff = a[2].name;
    gsPickedKikkake = a[3].name;
    leave();
}
