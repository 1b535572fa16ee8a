/*
 * Shows the customers referred by customer glID in ten fixed rows of labels, with a scroll bar
 * that sets which entry stands in the first row. The constructor lays out the rows and reads the
 * list once, so glID must be set before the screen is created. mfunDispList() redraws the rows
 * after scrolling or a choice, and m_chosen holds an entry's number in the list rather than a row.
 * showDetail() hands the answer back through glPickedUser and glID and closes the screen.
 */
#include "customers/frmSyoukai.h"

#include "common/globals.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/widgets.h"
#include "customers/contracts.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace {
constexpr int kTop = 112;
constexpr int kRowHeight = 44;
constexpr int kLeft = 12;
constexpr quint32 kChosenBack = 0xFFFFC0;
constexpr quint32 kStripe = 0xEFFFFF;

struct Column {
    const char* heading;
    const char16_t* caption;
    int width;
};
const Column kColumns[] = {{"cmdNo", u"会員番号", 90},
                           {"cmdName", u"お客様名", 190},
                           {"cmdZip", u"郵便番号", 84},
                           {"cmdAdd", u"住　　　　所", 330},
                           {"cmdTel", u"電話番号", 120}};
// Must stay the sum of the widths in kColumns, here 814: the row bands, the scroll bar and the
// window width are all placed by it.
constexpr int kWidth = 90 + 190 + 84 + 330 + 120;
}  // namespace

frmSyoukai::frmSyoukai() {
    setObjectName(frmSyoukaiContract::screen);
    setWindowTitle(QStringLiteral("紹介者一覧"));
    placeFixedSize(this, kLeft + kWidth + 24 + 12, kTop + kRows * kRowHeight + 16);
    // The close box never closes it; 詳細表示 and 戻る do.
    setChecksCanUnload(true);

    m_keys = CommandRow(this, {.first = QRect(kLeft, 24, 84, 40), .pitch = 90},
                        {{"ESC", QStringLiteral("戻　　る")},
                         {"F1", QStringLiteral("詳細表示")},
                         {"F2"},
                         {"F3"},
                         {"F4"}});
    connect(m_keys.button("ESC"), &QPushButton::clicked, this, [this] {
        focusHolder()->setFocus(Qt::OtherFocusReason);
        leave();
    });
    m_keys.onPress("F1", [this] { showDetail(); });

    int x = kLeft;
    // Holds the left edge of the five columns plus the right end of the last: 12, 102, 292, 376,
    // 706, 826. A cell's width is the difference of two neighbours.
    std::array<int, 6> left{};
    for (size_t c = 0; c < std::size(kColumns); ++c) {
        auto* h = new QPushButton(QString::fromUtf16(kColumns[c].caption), this);
        h->setObjectName(QString::fromLatin1(kColumns[c].heading));
        place(h, x, kTop - 30, kColumns[c].width, 28);
        // Headings only: the list never sorts.
        h->setEnabled(false);
        left[c] = x;
        x += kColumns[c].width;
    }
    left[5] = x;

    // A customer's name of 40 letters and an address line of 50 show whole in their cells.
    auto cell = [this](const char* name, int r, const QRect& g, Qt::Alignment a) {
        auto* l = new FigureLabel(this);
        l->setObjectName(controlName(QString::fromLatin1(name), r));
        place(l, g.adjusted(4, 0, -4, 0));
        l->setAlignment(a | Qt::AlignVCenter);
        return l;
    };
    for (int r = 1; r <= kRows; ++r) {
        const int y = kTop + (r - 1) * kRowHeight;
        const QRect whole(kLeft, y, kWidth, kRowHeight);
        if (r % 2 == 1) {
            auto* bar = new QLabel(this);
            bar->setObjectName(controlName(QStringLiteral("lblBar"), r - 1));
            place(bar, whole);
            setFilled(bar, true, kStripe);
        }
        Row& row = m_rows[r];
        // Sibling widgets stack in the order they are made: the chosen band covers the stripe, the
        // texts lie over the band, and the click label comes last so that it receives the clicks
        // for the whole row.
        row.back = new QLabel(this);
        row.back->setObjectName(controlName(QStringLiteral("lblBack"), r));
        place(row.back, whole);
        setFilled(row.back, false, kChosenBack);
        auto column = [&](int c) { return QRect(left[c], y, left[c + 1] - left[c], kRowHeight); };
        const int half = kRowHeight / 2;
        row.no = cell("lblNo", r, column(0), Qt::AlignRight);
        row.name = cell("lblName", r, column(1), Qt::AlignLeft);
        row.zip = cell("lblZip", r, column(2), Qt::AlignHCenter);
        row.add1 = cell("lblAdd1", r, column(3).adjusted(0, 0, 0, -half), Qt::AlignLeft);
        row.add2 = cell("lblAdd2", r, column(3).adjusted(0, half, 0, 0), Qt::AlignLeft);
        row.tel = cell("lblTel", r, column(4), Qt::AlignLeft);
        row.select = new ClickLabel(this);
        row.select->setObjectName(controlName(QStringLiteral("lblSelect"), r));
        place(row.select, whole);
        connect(row.select, &ClickLabel::clicked, this, [this, r] { clickRow(r); });
        connect(row.select, &ClickLabel::doubleClicked, this, [this, r] {
            clickRow(r);
            showDetail();
        });
    }

    vsbBar = listScrollBar(this, QStringLiteral("vsbBar"),
                           QRect(kLeft + kWidth + 2, kTop, 22, kRows * kRowHeight), 1, 1, 11,
                           [this] { mfunDispList(); });

    mtSyoukai = readReferrals(*gcnDB, giTenpoCD, glID);
    const int n = int(mtSyoukai.size());
    // The last position still fills all ten rows: 25 entries give a range of 1 to 16, and 16 shows
    // entries 16 to 25. Ten or fewer leave nothing to scroll.
    vsbBar->setRange(1, n > kRows ? n - (kRows - 1) : 1);
    vsbBar->setValue(1);
    // Drawn explicitly, because a bar already standing at 1 reports no change.
    mfunDispList();
}

void frmSyoukai::mfunDispList() {
    for (int r = 1; r <= kRows; ++r) {
        // With the bar at 4, row 3 shows entry 6. Rows past the end of the list get an empty
        // Referral, which blanks their texts.
        const int k = vsbBar->value() + r - 1;
        const Row& row = m_rows[r];
        const bool shown = k >= 1 && k <= mtSyoukai.size();
        const Referral e = shown ? mtSyoukai[k - 1] : Referral{};
        row.select->setEnabled(shown);
        row.no->setText(e.no == 0 ? QString() : QString::number(e.no));
        row.name->setText(e.name);
        row.zip->setText(e.zip);
        row.add1->setText(e.add1);
        row.add2->setText(e.add2);
        row.tel->setText(e.tel);
        // The mark belongs to the entry, so it moves with it while scrolling and returns when the
        // entry comes back into view.
        setFilled(row.back, shown && k == m_chosen, kChosenBack);
    }
}

void frmSyoukai::clickRow(int row) {
    const int k = vsbBar->value() + row - 1;
    // Rows below the end of a short list have no entry to choose.
    if (k < 1 || k > mtSyoukai.size()) return;
    m_chosen = k;
    mfunDispList();
    m_keys.button("F1")->setFocus(Qt::OtherFocusReason);
}

void frmSyoukai::showDetail() {
    focusHolder()->setFocus(Qt::OtherFocusReason);
    // Testing for 0 first keeps the index m_chosen - 1 valid. An entry with number 0, shown with a
    // blank number, cannot be opened either.
    if (m_chosen == 0 || mtSyoukai[m_chosen - 1].no == 0) {
        msgBox(QStringLiteral("表示するお客様を選択してください。"), vbOKOnly | vbExclamation);
        return;
    }
    // The customer screen's number box may hold a number not stored yet: nothing to save.
    const auto name = customerName(*gcnDB, giTenpoCD, glID);
    if (!name) return;
    const int answer =
        msgBox(QStringLiteral("会員番号：") + QString::number(glID) + QStringLiteral("\r\n") +
                   *name + QStringLiteral(" 様のデータを保存します。よろしいですか？"),
               vbYesNoCancel | vbQuestion);
    // 取消, or closing the question, leaves both globals untouched and the list open.
    if (answer != vbYes && answer != vbNo) return;
    // A glID still set tells the opener to save the shown customer first; 0 tells it to go on
    // without saving.
    if (answer == vbNo) glID = 0;
    glPickedUser = mtSyoukai[m_chosen - 1].no;
    leave();
}
