/*
 * Shows fourteen counts in two frames and returns which printable sets to print as one number. The
 * constructor lays out the frames from the kBlocks table and creates the value labels under the
 * names in kValueNames; gfunSetData later finds them by those names, so it relies on both tables
 * agreeing. It also presets the three toggles, whose values the confirm button adds up. Both
 * buttons end in answer, which calls the receiver and closes the screen.
 */
#include "mail/frmRenmeiMsg.h"

#include "common/vbformat.h"
#include "common/widgets.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr quint32 kHighlight = 0xFFFF80;

// The index is the element number in the counts given to gfunSetData. Element 0 is unused, hence
// the null entry.
const char* const kValueNames[15] = {nullptr,
                                     "lblRenmeiNinzu",
                                     "lblRenmeiGroup",
                                     "lblRenmeiHeightNinzu",
                                     "lblRenmeiHeightGroup",
                                     "lblRenmeiWidthNinzu",
                                     "lblRenmeiWidthGroup",
                                     "lblRenmeiAddNinzu",
                                     "lblRenmeiAddGroup",
                                     "lblRenmeiKobetu",
                                     "lblRenmeiKobetuWidth",
                                     "lblRenmeiKobetuAdd",
                                     "lblKobetuNinzu",
                                     "lblKobetuWidthNinzu",
                                     "lblKobetuAddNinzu"};

// One row of counts: the people's element and, in a block that counts groups, the
// groups' one. A block's only row has no caption of its own.
struct CountRow {
    const char* caption = nullptr;
    int people = 0;  // 0: no row
    int groups = 0;
};
// One block: its caption on the line of its column heads, then its rows. A block
// with a toggle (its index) has one row, and 印刷 over the toggle.
struct Block {
    int frame;  // 0 the customers registered in a group, 1 the others
    const char* caption;
    bool groups;  // a グループ数 column
    int toggle;   // -1: none
    // Rows left out of a table entry have people at 0, which ends the layout loop.
    std::array<CountRow, 3> rows;
};
// Within a frame the blocks appear from top to bottom in this order. Toggles 0, 1 and 2 sit on the
// rows of elements 1, 9 and 12, and gfunSetData repeats that pairing in its own array, so a change
// here must be made there too.
const Block kBlocks[] = {
    {0, "連名印刷可能", true, 0, {{{nullptr, 1, 2}}}},
    {0,
     "連名印刷不可",
     true,
     -1,
     {{{"縦幅オーバー", 3, 4}, {"横幅オーバー", 5, 6}, {"住所なし", 7, 8}}}},
    {0, "連名印刷不可で個別印刷可能", false, 1, {{{nullptr, 9, 0}}}},
    {0, "連名印刷不可で個別印刷不可", false, -1, {{{"横幅オーバー", 10, 0}, {"住所なし", 11, 0}}}},
    {1, "個別印刷可能", false, 2, {{{nullptr, 12, 0}}}},
    {1, "個別印刷不可", false, -1, {{{"横幅オーバー", 13, 0}, {"住所なし", 14, 0}}}},
};

// The columns inside a frame, in pixels: block captions, row captions, 人数,
// グループ数, 印刷 (the toggle's two labels).
constexpr int kCaptionX = 12, kCaptionW = 200;
constexpr int kRowX = 36, kRowW = 170;
constexpr int kPeopleX = 220, kPeopleW = 80;
constexpr int kGroupsX = 308, kGroupsW = 90;
constexpr int kPrintX = 406, kPrintW = 116, kToggleW = 56;
constexpr int kHeadH = 20, kRowH = 24, kRowPitch = 28, kBlockGap = 6;
constexpr int kFrameTop = 24;  // below the frame's caption

}  // namespace

frmRenmeiMsg::frmRenmeiMsg() {
    setObjectName(screen);
    setWindowTitle(QStringLiteral("連名ハガキ印刷"));
    m_registered = new QGroupBox(this);
    m_registered->setObjectName(QStringLiteral("Frame1"));
    m_unregistered = new QGroupBox(this);
    m_unregistered->setObjectName(QStringLiteral("Frame2"));
    QGroupBox* const frames[2] = {m_registered, m_unregistered};

    auto text = [](QWidget* parent, const char* caption, const QRect& r, Qt::Alignment a) {
        placeLabel(parent, QString(), r, a, QString::fromUtf8(caption));
    };
    auto value = [](QWidget* parent, int element, const QRect& r) {
        QLabel* l = placeLabel(parent, QLatin1String(kValueNames[element]), r, Qt::AlignRight,
                               QStringLiteral("0"));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setIndent(4);  // the digits clear of the frame
    };
    // Each frame keeps its own running height. A block with one row adds 22 + 28 + 6 = 56 pixels,
    // so the first block of either frame moves it from 24 to 80.
    int y[2] = {kFrameTop, kFrameTop};
    for (const Block& b : kBlocks) {
        QWidget* f = frames[b.frame];
        int& top = y[b.frame];
        text(f, b.caption, QRect(kCaptionX, top, kCaptionW, kHeadH), Qt::AlignLeft);
        text(f, "人数", QRect(kPeopleX, top, kPeopleW, kHeadH), Qt::AlignCenter);
        if (b.groups)
            text(f, "グループ数", QRect(kGroupsX, top, kGroupsW, kHeadH), Qt::AlignCenter);
        if (b.toggle >= 0) text(f, "印刷", QRect(kPrintX, top, kPrintW, kHeadH), Qt::AlignCenter);
        top += kHeadH + 2;
        for (const CountRow& row : b.rows) {
            if (row.people == 0) break;
            if (row.caption) text(f, row.caption, QRect(kRowX, top, kRowW, kRowH), Qt::AlignLeft);
            value(f, row.people, QRect(kPeopleX, top, kPeopleW, kRowH));
            if (row.groups) value(f, row.groups, QRect(kGroupsX, top, kGroupsW, kRowH));
            if (b.toggle >= 0) makeToggle(f, b.toggle, QPoint(kPrintX, top));
            top += kRowPitch;
        }
        top += kBlockGap;
    }
    constexpr int kFrameX = 12, kFrameW = 536;
    place(m_registered, kFrameX, 8, kFrameW, y[0] + 4);
    // bottom() is the last pixel row inside a rectangle, so adding 9 leaves a gap of 8 between the
    // frames.
    place(m_unregistered, kFrameX, placed(m_registered).bottom() + 9, kFrameW, y[1] + 4);

    const int keysTop = placed(m_unregistered).bottom() + 11;
    auto* go = functionButton(this, QStringLiteral("cmdGo"), QStringLiteral("確    認"),
                              QRect(300, keysTop, 116, 40));
    connect(go, &QPushButton::clicked, this, [this] {
        qint32 code = 0;
        // The groups and the others chosen together give 1 + 100 = 101, and all three sets give
        // 111.
        for (const Toggle& t : m_toggles)
            if (t.on->isChosen()) code += t.value;
        answer(code);
    });
    auto* cancel = functionButton(this, QStringLiteral("cmdCancel"), QStringLiteral("キャンセル"),
                                  QRect(428, keysTop, 116, 40));
    // The receiver gets the same 0 as for a confirmation with no set chosen, so it cannot tell the
    // two apart.
    connect(cancel, &QPushButton::clicked, this, [this] { answer(0); });
    placeFixedSize(this, 560, keysTop + 40 + 10);
}

void frmRenmeiMsg::makeToggle(QWidget* parent, int index, const QPoint& at) {
    static const char* const kNames[3][2] = {{"lblRenmeiPrn", "lblRenmeiPrnBak"},
                                             {"lblRenmeiKobetuPrn", "lblRenmeiKobetuBak"},
                                             {"lblKobetuPrn", "lblKobetuPrnBak"}};
    Toggle& t = m_toggles[index];
    // Each set has a decimal digit of its own, which keeps every combination distinct in the sum.
    t.value = index == 0 ? 1 : index == 1 ? 10 : 100;
    const QString name = QLatin1String(kNames[index][0]), back = QLatin1String(kNames[index][1]);
    t.on =
        new LabelButton(parent, controlName(name, 0), controlName(back, 0), QStringLiteral("する"));
    place(t.on, at.x(), at.y(), kToggleW, kRowH);
    t.off = new LabelButton(parent, controlName(name, 1), controlName(back, 1),
                            QStringLiteral("しない"));
    // The second label is aligned to the right end of the column: it starts at 406 + 116 - 56 =
    // 466, four pixels after the first one ends.
    place(t.off, at.x() + kPrintW - kToggleW, at.y(), kToggleW, kRowH);
    connect(t.on, &LabelButton::clicked, this, [this, index] { set(m_toggles[index], true); });
    connect(t.off, &LabelButton::clicked, this, [this, index] { set(m_toggles[index], false); });
}

// Both labels change together, so after a call exactly one of the pair is marked as chosen.
void frmRenmeiMsg::set(Toggle& t, bool on) {
    t.on->setChosen(on, vbColor(kHighlight));
    t.off->setChosen(!on, vbColor(kHighlight));
}

bool frmRenmeiMsg::gfunSetData(const std::array<qint32, 15>& c) {
    // Only the people's elements are added, since the even ones up to 8 count groups. Elements 9
    // to 11 divide the jointly unprintable people again by single printing and stay out of the
    // total. The first operand is widened to 64 bits so that the sum of 32-bit counts cannot
    // overflow.
    m_registered->setTitle(QStringLiteral("連名登録されているお客様：") +
                           QString::number(qint64(c[1]) + c[3] + c[5] + c[7]) +
                           QStringLiteral("名"));
    m_unregistered->setTitle(QStringLiteral("連名登録されていないお客様：") +
                             QString::number(qint64(c[12]) + c[13] + c[14]) + QStringLiteral("名"));
    for (int e = 1; e <= 14; ++e)
        findChild<QLabel*>(QLatin1String(kValueNames[e]))->setText(formatYen(c[e]));
    const int elements[3] = {1, 9, 12};
    for (int k = 0; k < 3; ++k) {
        Toggle& t = m_toggles[k];
        // A set with somebody in it starts as chosen; for an empty one both labels are disabled,
        // so it cannot be switched on by a click.
        if (c[elements[k]] != 0) {
            set(t, true);
        } else {
            t.on->setEnabled(false);
            t.off->setEnabled(false);
        }
    }
    return true;
}

void frmRenmeiMsg::answer(qint32 code) {
    // The receiver runs before the screen leaves, and a screen without one just closes.
    if (m_receiver) m_receiver(code);
    leave();
}
