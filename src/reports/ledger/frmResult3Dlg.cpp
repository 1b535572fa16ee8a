/*
 * Lets the user mark the groups to print. The marks are changed in the global gaPrintGroups
 * itself, where the caller reads them after the dialog has closed. Each change is followed by
 * mprcDispList, which redraws the rows the scroll bar stands at.
 */
#include "reports/ledger/frmResult3Dlg.h"

#include "common/globals.h"
#include "common/listwidgets.h"
#include "common/screenhelpers.h"
#include "common/widgets.h"
#include "reports/ledger/contracts.h"

#include <QScrollBar>

namespace {
constexpr int kRows = 14;
constexpr int kTop = 96;
constexpr int kRowHeight = 24;
constexpr quint32 kMarked = 0xFFFF80;
constexpr quint32 kOdd = 0xEFFFFF;
constexpr quint32 kEven = 0xFFFFFF;

// Element 0 is not a group: 4 elements mean 3 groups. An empty array counts as none rather than
// -1.
int groupCount() { return std::max(0, int(gaPrintGroups.size()) - 1); }
}  // namespace

frmResult3Dlg::frmResult3Dlg() {
    setObjectName(frmResult3DlgContract::screen);
    setWindowTitle(QStringLiteral("まとめて印刷"));
    placeFixedSize(this, 738, 450);
    setChecksCanUnload(true);
    m_keys = CommandRow(this, {.first = QRect(8, 25, 73, 49), .pitch = 75},
                        {{"ESC", QStringLiteral("戻　　る")},
                         {"F1", QStringLiteral("印　　刷")},
                         {"F2"},
                         {"F3", QStringLiteral("す べ て選　　択")},
                         {"F4", QStringLiteral("す べ て解　　除")}});
    m_keys.onPress("ESC", [this] { leave(); });
    m_keys.onPress("F1", [this] {
        // Set before leaving, because queryUnload clears the marks without it.
        mbPrint = true;
        leave();
    });
    m_keys.onPress("F3", [this] { markAll(true); });
    m_keys.onPress("F4", [this] { markAll(false); });
    for (int i = 1; i <= kRows; ++i) {
        auto* row = placeLabel<ClickLabel>(this, controlName(QStringLiteral("lblSelect"), i),
                                           QRect(24, kTop + kRowHeight * (i - 1), 681, kRowHeight));
        row->setAutoFillBackground(true);
        row->setFrameShape(QFrame::Box);
        connect(row, &ClickLabel::clicked, this, [this, i] {
            focusHolder()->setFocus();
            // The bar's value is the bottom row's number: at 20 the first line is group 7.
            const int r = vsbBar->value() + i - kRows;
            if (r > groupCount()) return;
            gaPrintGroups[r].Selected = !gaPrintGroups[r].Selected;
            mprcDispList();
        });
        m_rows << row;
        // A group's caption, a chain of the outer keys' names, shows whole, narrowed.
        m_names << placeLabel<FigureLabel>(row, controlName(QStringLiteral("lblSyukei"), i),
                                           QRect(4, 4, 673, 16));
    }
    const int n = groupCount();
    // The maximum never falls below kRows, so a short list has nothing to scroll.
    vsbBar = listScrollBar(this, QStringLiteral("vsbBar"), QRect(705, kTop, 17, kRowHeight * kRows),
                           kRows, n > kRows ? n : kRows, kRows - 1, [this] { mprcDispList(); });
    mprcDispList();
    gfunCenterForm(this);
}

void frmResult3Dlg::mprcDispList() {
    const int n = groupCount();
    for (int i = 1; i <= kRows; ++i) {
        const int r = vsbBar->value() + i - kRows;
        const bool filled = r <= n;
        m_rows[i - 1]->setEnabled(filled);
        m_names[i - 1]->setText(filled ? gaPrintGroups[r].Name : QString());
        const bool marked = filled && gaPrintGroups[r].Selected;
        QPalette pal = m_rows[i - 1]->palette();
        // A mark's colour comes first. The stripes go by the line on the screen, not by the group,
        // and so stay in place while scrolling.
        pal.setColor(QPalette::Window, vbColor(marked ? kMarked : i % 2 ? kOdd : kEven));
        m_rows[i - 1]->setPalette(pal);
    }
}

void frmResult3Dlg::markAll(bool marked) {
    for (int r = 1; r <= groupCount(); ++r) gaPrintGroups[r].Selected = marked;
    mprcDispList();
}

// Never refuses to close; it only settles which marks the caller will find.
bool frmResult3Dlg::queryUnload() {
    // Closed without 印刷: nothing is printed.
    if (!mbPrint) markAll(false);
    return true;
}
