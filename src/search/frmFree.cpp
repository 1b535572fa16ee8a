/*
 * Collects search texts for one of three customer items, typed or picked from the values already
 * in use, and files the lines made from them. m_texts is the real list and the ten boxes are a
 * window on it: paintTexts() fills the boxes and notes in each box's "entry" property which entry
 * it shows, and storeTexts() carries the typed text back by that number. Whatever scrolls, grows
 * or changes m_texts stores the boxes first, or typed text would be lost.
 */
#include "search/frmFree.h"

#include "common/globals.h"
#include "common/helpers.h"
#include "common/lengthmessage.h"
#include "common/placement.h"
#include "common/messages.h"
#include "common/widgets.h"
#include "data/connection.h"
#include "data/recordset.h"
#include "search/conditiontexts.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

// Clamping keeps the index into gsFreeName and the column name valid: 0 gives item 1 and 9 gives
// item 3. m_item is declared before m_title, so it is ready when m_title uses it.
frmFree::frmFree()
    : ConditionDialog(screen, gsFreeName[std::clamp<int>(giFreeNo, 1, 3) - 1], QSize(720, 420)),
      m_item(std::clamp<int>(giFreeNo, 1, 3)), m_title(gsFreeName[m_item - 1]) {
    // Each list stands in its frame under its header; a header only takes the focus
    // away, so that a box being typed in keeps its text.
    Shape1 = new QFrame(this);
    Shape1->setObjectName("Shape1");
    Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
    place(Shape1, 14, 74, 332, 320);
    Shape2 = new QFrame(this);
    Shape2->setObjectName("Shape2");
    Shape2->setFrameStyle(QFrame::Box | QFrame::Plain);
    place(Shape2, 354, 74, 348, 320);
    auto header = [this](const char* name, const QString& caption, const QRect& at) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        place(b, at);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this] { focusHolder()->setFocus(); });
    };
    header("cmdFree", m_title, QRect(20, 80, 300, 24));
    header("Command1", QStringLiteral("選択済みフリー項目"), QRect(360, 80, 260, 24));

    // Every value any customer of any shop has in the item, each once. The column is
    // one of three fixed names.
    const QString column = QStringLiteral("User_Free") + QString::number(m_item);
    // A column name cannot be bound as a parameter, so it is put into the text; arg() replaces
    // every %1 at once.
    const Recordset rs = gcnDB->query(QStringLiteral("SELECT %1 AS FreeData FROM TblUser WHERE "
                                                     "%1 IS NOT NULL AND %1 <> '' GROUP BY %1 "
                                                     "ORDER BY %1")
                                          .arg(column));
    for (int r = 0; r < rs.recordCount(); ++r) m_values << gfunNullToEmpty(rs.value(r, 0));
    for (int i = 0; i < kRows; ++i) m_texts << QString();

    for (int i = 1; i <= kRows; ++i) {
        lblSelect[i] = choiceButton(controlName("lblSelect", i), controlName("lblName", i),
                                    QString(), QRect(20, 108 + (i - 1) * 28, 300, 26));
        lblSelect[i]->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        connect(lblSelect[i], &LabelButton::clicked, this, [this, i] { pick(i); });

        txtFree[i] = new QLineEdit(this);
        txtFree[i]->setObjectName(controlName("txtFree", i));
        place(txtFree[i], 360, 108 + (i - 1) * 28, 260, 26);
        txtFree[i]->setMaxLength(40);
        txtFree[i]->installEventFilter(this);
        auto* clear = new QPushButton(QStringLiteral("ｸﾘｱ"), this);
        clear->setObjectName(controlName("cmdClear", i));
        place(clear, 624, 108 + (i - 1) * 28, 50, 26);
        clear->setFocusPolicy(Qt::NoFocus);
        connect(clear, &QPushButton::clicked, this, [this, i] {
            // The entry and the box are both emptied after this, since a later storeTexts() would
            // otherwise bring the box's old text back. With the bar at 3, box 2 is entry 3,
            // counted from 0.
            storeTexts();
            m_texts[vsbBar2->value() - 1 + i - 1].clear();
            txtFree[i]->clear();
            txtFree[i]->setFocus();
        });
    }
    auto bar = [this](const char* name, int x, int maximum) {
        auto* b = new QScrollBar(Qt::Vertical, this);
        b->setObjectName(name);
        place(b, x, 108, 18, kRows * 28);
        b->setRange(1, maximum);
        b->setSingleStep(1);
        b->setPageStep(11);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    vsbBar = bar("vsbBar", 322, std::max<int>(1, int(m_values.size()) - 9));
    connect(vsbBar, &QScrollBar::valueChanged, this, [this] { paintValues(); });
    vsbBar2 = bar("vsbBar2", 678, 1);
    // However the text list scrolls, the box being typed in keeps its text first.
    connect(vsbBar2, &QScrollBar::valueChanged, this, [this] {
        // The bar has already moved, but the boxes still carry their old entry numbers, so each
        // text goes back where it came from before paintTexts() gives out new numbers.
        storeTexts();
        paintTexts();
    });
    // The wheel scrolls the list it is over, frames included, and nothing elsewhere.
    new WheelScroller(this, [this](const QPoint& p) -> QScrollBar* {
        if (placed(Shape1).contains(p)) return vsbBar;
        if (placed(Shape2).contains(p)) return vsbBar2;
        return nullptr;
    });
    for (QFrame* f : {Shape1, Shape2}) f->lower();
    paintValues();
    paintTexts();
}

void frmFree::paintValues() {
    for (int i = 1; i <= kRows; ++i) {
        const int p = vsbBar->value() + i - 2;
        const bool has = p >= 0 && p < m_values.size();
        lblSelect[i]->setText(has ? m_values[p] : QString());
        lblSelect[i]->setEnabled(has);
    }
}

// The boxes' texts into the entries they show; the text list scrolls only after this.
void frmFree::storeTexts() {
    // Half way through paintTexts() the boxes hold a mix of old and new texts, which must not be
    // stored.
    if (m_painting) return;
    for (int i = 1; i <= kRows; ++i) {
        const QVariant entry = txtFree[i]->property("entry");
        // A box that was never painted has no entry number and is skipped.
        const int p = entry.isValid() ? entry.toInt() : -1;
        if (p >= 0 && p < m_texts.size()) m_texts[p] = txtFree[i]->text();
    }
}

void frmFree::paintTexts() {
    m_painting = true;
    for (int i = 1; i <= kRows; ++i) {
        const int p = vsbBar2->value() - 1 + i - 1;
        txtFree[i]->setProperty("entry", p);
        txtFree[i]->setText(p < m_texts.size() ? m_texts[p] : QString());
    }
    m_painting = false;
}

void frmFree::scrollTextsTo(int value) { vsbBar2->setValue(value); }

void frmFree::grow() {
    storeTexts();
    m_texts << QString();
    // Eleven entries give a maximum of 2, where the boxes show the last ten.
    vsbBar2->setMaximum(int(m_texts.size()) - kRows + 1);
}

// Puts the value after the last entry that is not blank, so gaps further up stay: "A", blank, "B"
// takes it as the fourth entry. When the last entry is in use the list grows first.
void frmFree::pick(int row) {
    storeTexts();
    const int p = vsbBar->value() + row - 2;
    if (p < 0 || p >= m_values.size()) return;
    int k = 0;  // the entries up to the last one not blank
    for (int i = 0; i < m_texts.size(); ++i)
        if (!m_texts[i].trimmed().isEmpty()) k = i + 1;
    if (k == m_texts.size()) grow();
    m_texts[k] = m_values[p];
    // The box that shows the entry: the list scrolls to it when it is out of view. The
    // boxes are stored already, and one of them may still show the entry blank.
    const QSignalBlocker quiet(vsbBar2);
    const int m = int(m_texts.size());
    int box = 0;
    if (m <= kRows) {
        box = k + 1;
    } else if (k + 1 > m - kRows) {
        // Near the end the list scrolls fully down: with 12 entries and k = 11 the bar goes to 3
        // and the box is 12 - 3 + 1 = 10.
        scrollTextsTo(vsbBar2->maximum());
        box = k + 1 - vsbBar2->value() + 1;
    } else {
        // Further up the entry itself becomes the top row: with 25 entries and k = 4 the bar goes
        // to 5 and the entry shows in box 1.
        scrollTextsTo(k + 1);
        box = 1;
    }
    // The bar's signal is blocked here, so the boxes have to be repainted by hand.
    paintTexts();
    txtFree[box]->setFocus();
}

int frmFree::boxIndex(QObject* box) const {
    for (int i = 1; i <= kRows; ++i)
        if (txtFree[i] == box) return i;
    return 0;
}

// The arrow and Return keys are consumed by returning true; other events go on to the box. Return
// moves down only when the length check passes.
bool frmFree::eventFilter(QObject* watched, QEvent* event) {
    const int i = boxIndex(watched);
    if (i == 0) return ConditionDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) storeTexts();
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    auto down = [this, i] {
        if (i < kRows) {
            txtFree[i + 1]->setFocus();
            return;
        }
        // The list grows before it scrolls, because the bar would not go past its old maximum.
        if (vsbBar2->value() == vsbBar2->maximum()) grow();
        scrollTextsTo(vsbBar2->value() + 1);
    };
    if (key == Qt::Key_Up) {
        if (i > 1)
            txtFree[i - 1]->setFocus();
        else if (vsbBar2->value() > vsbBar2->minimum())
            scrollTextsTo(vsbBar2->value() - 1);
        return true;
    }
    if (key == Qt::Key_Down) {
        down();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!gfunCheckByteLen(txtFree[i]->text(), 0, 40)) {
            msgBox(tooLongMessage(40), vbOKOnly | vbCritical, QStringLiteral("文字数エラー"));
            txtFree[i]->setFocus();
        } else {
            down();
        }
        return true;
    }
    return false;
}

void frmFree::decide() {
    focusHolder()->setFocus();
    // The box typed in last must reach m_texts before the lines are made.
    storeTexts();
    const QStringList lines = freeConditionLines(m_item, m_title, m_texts);
    if (lines.isEmpty()) {
        msgBox(QStringLiteral("検索条件を入力してください"), vbOKOnly | vbCritical);
        return;
    }
    file(lines);
}
