/*
 * Searches the joint-name groups with the text of a kana pad and lets one of up to thirty hits be
 * chosen. Each search runs fill, which empties the list and the choice before reading again;
 * choose marks a row, and decide writes that group's id to glID and leaves. m_chosen counts from 1
 * into m_listed, with 0 for no choice, so the two must change together.
 */
#include "mail/frmFamilySelect.h"

#include "common/globals.h"
#include "common/listwidgets.h"
#include "common/messages.h"
#include "common/widgets.h"
#include "pickers/kanapad.h"
#include "pickers/pickerkeys.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kListTop = 280, kColumnW = 220, kRowH = 28;
constexpr quint32 kChosen = 0xFFFFC0;
}  // namespace

frmFamilySelect::frmFamilySelect() {
    setObjectName(screen);
    setWindowTitle(QStringLiteral("連名グループ選択"));
    setChecksCanUnload(true);
    m_keys = pickerKeyRow(
        this, {.layout = {.first = QRect(12, 22, 96, 40), .pitch = 104}}, [this] { decide(); },
        [this] { leave(); });

    m_pad = new KanaPad(this, {.cells = false, .limitInCharacters = true});
    placeAt(m_pad, 12, 76);
    // As wide as the pad with its margins, so that its last column of keys is whole.
    placeFixedSize(this, placed(m_pad).right() + 1 + 12, kListTop + 10 * kRowH + 20);
    m_pad->searchBox()->installEventFilter(this);
    connect(m_pad, &KanaPad::searched, this, [this] { fill(); });

    for (int i = 1; i <= kRows; ++i) {
        Row& r = m_rows[i];
        // Rows run down three columns of ten: row 11 starts the second column at x 232, y 280, and
        // row 30 ends the third at x 452, y 532.
        const QRect place(12 + ((i - 1) / 10) * kColumnW, kListTop + ((i - 1) % 10) * kRowH,
                          kColumnW - 6, kRowH - 2);
        r.back = placeLabel(this, controlName(QStringLiteral("lblBack"), i), place);
        r.name = placeLabel<FigureLabel>(this, controlName(QStringLiteral("lblName"), i),
                                         place.adjusted(4, 0, -4, 0));
        r.select = placeLabel<ClickLabel>(this, controlName(QStringLiteral("lblSelect"), i), place);
        r.select->setCursor(Qt::PointingHandCursor);
        connect(r.select, &ClickLabel::clicked, this, [this, i] { choose(i); });
        connect(r.select, &ClickLabel::doubleClicked, this, [this, i] {
            choose(i);
            // choose ignores a row past the hits, so this test keeps a double click there from
            // deciding on an earlier choice.
            if (m_chosen == i) decide();
        });
    }
    m_cover = placeLabel(this, QStringLiteral("lblKakushi"),
                         QRect(12, kListTop, 3 * kColumnW, 10 * kRowH));
    setFilled(m_cover, true, 0xFFFFFF);
    m_cover->raise();

    connect(this, &Screen::activated, this, [this] {
        if (!m_loaded) {
            m_loaded = true;
            // Read on the first activation only; later ones return the focus but keep the list and
            // the choice.
            m_own = glID;
            fill();
        }
        m_pad->searchBox()->setFocus(Qt::OtherFocusReason);
    });
}

void frmFamilySelect::fill() {
    // Everything is reset before the early returns below, so an empty key or a failed search
    // leaves a covered list with no choice.
    m_cover->show();
    m_listed.clear();
    m_chosen = 0;
    for (int i = 1; i <= kRows; ++i) {
        m_rows[i].name->clear();
        setFilled(m_rows[i].back, false, 0xFFFFFF);
        m_rows[i].select->setEnabled(false);
    }
    const QString key = m_pad->searchBox()->text();
    if (key.isEmpty()) return;
    // The limit of kRows matters: the loop below indexes m_rows by hit number, and its last
    // element is 30.
    if (!guarded([&] { m_listed = searchFamilies(*gcnDB, key, m_own, kRows); })) return;
    for (int i = 1; i <= m_listed.size(); ++i) {
        m_rows[i].name->setText(m_listed[i - 1].name);
        m_rows[i].select->setEnabled(true);
    }
    if (!m_listed.isEmpty()) m_cover->hide();
    // A single hit needs no click, which is the narrowing down that the message in decide offers.
    if (m_listed.size() == 1) choose(1);
}

void frmFamilySelect::choose(int row) {
    if (row < 1 || row > m_listed.size()) return;
    for (int i = 1; i <= kRows; ++i) setFilled(m_rows[i].back, i == row, kChosen);
    m_chosen = row;
    m_keys.button("F1")->setFocus(Qt::OtherFocusReason);
}

void frmFamilySelect::decide() {
    if (m_chosen == 0) {
        msgBox(QStringLiteral("グループを選択するか、１件に絞り込んでください"),
               vbOKOnly | vbCritical);
        return;
    }
    // Rows count from 1 and the list from 0, so row 3 takes m_listed[2].
    glID = m_listed[m_chosen - 1].id;
    leave();
}

bool frmFamilySelect::eventFilter(QObject* obj, QEvent* event) {
    if (obj == m_pad->searchBox() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            decide();
            return true;
        }
    }
    return Screen::eventFilter(obj, event);
}
