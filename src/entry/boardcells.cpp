/*
 * Turns the reception board's labels, buttons and boxes into plain row data and puts changed data
 * back on them. Each call builds a BoardControls index over the board's child widgets and finds
 * every control by its contract name. readBoardRows takes the snapshot; the caller changes a copy,
 * and writeBoardRows compares the two and touches only the controls whose values differ. The
 * earlier snapshot must therefore still match the screen when it is written back, or a stale
 * control is left as it is.
 */
#include "entry/boardcells.h"

#include "common/listwidgets.h"
#include "common/widgets.h"
#include "reception/contracts.h"

#include <QHash>
#include <QLabel>
#include <QPushButton>

namespace {
using B = frmUketukeContract;

// Both colours are in the order vbColor takes, with red in the lowest byte: red FF, green C0 and
// blue C0 make pink here.
constexpr quint32 kPink = 0xC0C0FF;
constexpr quint32 kWhite = 0xFFFFFF;

// The board's controls by name, looked up once: a rewrite reaches several hundred.
class BoardControls {
public:
    // findChildren searches nested containers as well. The index holds plain pointers taken at
    // this moment, so it must not outlive the board's controls, and a control created later is not
    // found. Each function builds its own for one call.
    explicit BoardControls(const QWidget* board) : m_board(board) {
        for (QWidget* w : board->findChildren<QWidget*>()) m_byName.insert(w->objectName(), w);
    }
    template <class T = QWidget> T* get(const Control& c, int row) const {
        const QString name = controlName(c, row);
        QWidget* w = m_byName.value(name);
        // A missing name and a control of the wrong type both give null after a report. The small
        // helpers below accept null, so one absent control costs its own value and the rest of the
        // row still goes through.
        T* found = qobject_cast<T*>(w);
        if (!found)
            reportMissingControl(m_board, name,
                                 w ? "a control of another kind" : "no such control");
        return found;
    }
    QLabel* label(const Control& c, int row = -1) const { return get<QLabel>(c, row); }

private:
    const QWidget* m_board;
    QHash<QString, QWidget*> m_byName;
};

QString text(const QLabel* l) { return l ? l->text() : QString(); }
bool hand(const QWidget* w) { return w && w->cursor().shape() == Qt::PointingHandCursor; }
// isHidden() asks about the control's own state. isVisible() would also be false whenever the
// board itself is not on screen, and every mark would then read as off.
bool shown(const QWidget* w) { return w && !w->isHidden(); }

void setText(QLabel* l, const QString& t) {
    if (l) l->setText(t);
}
void setHand(QWidget* w, bool on) {
    if (w) w->setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}
void setShown(QWidget* w, bool on) {
    if (w) w->setVisible(on);
}

}  // namespace

BoardRows readBoardRows(const QWidget* board, int first) {
    const BoardControls c(board);
    BoardRows out;
    out.first = first;
    // An empty or non-numeric label reads as 0 continuation rows.
    out.tobashi = text(c.label(B::Tobashi)).toInt();
    out.saisyuGyou = text(c.label(B::SaisyuGyou));
    // Rows above the first are never read and keep their default values.
    for (int r = first; r <= B::kRows; ++r) {
        BoardGridRow& row = out.rows[r];
        row.id = text(c.label(B::lblID, r));
        row.raiten = text(c.label(B::lblRaiten, r));
        row.no = text(c.label(B::lblNo, r));
        row.name = text(c.label(B::lblName, r));
        row.rireki = text(c.label(B::lblRireki, r));
        row.syousai = text(c.label(B::lblSyousai, r));
        row.rezi = text(c.label(B::lblRezi, r));
        row.reziTan = text(c.label(B::lblReziTan, r));
        row.karute = text(c.label(B::lblKarute, r));
        // Row 1 has no separator, so the test answers true without looking the control up, which
        // would report it as missing.
        row.line = r == 1 || shown(c.get(B::LineGyou, r));
        row.yoyaku = shown(c.get(B::lblYoyaku, r));
        const QWidget* del = c.get<QPushButton>(B::cmdDelete, r);
        row.deleteEnabled = del && del->isEnabled();
        row.handRaiten = hand(c.get(B::lblRaiten, r));
        row.handNo = hand(c.get(B::lblNo, r));
        row.handName = hand(c.get(B::lblName, r));
        row.handRireki = hand(c.get(B::lblRireki, r));
        row.handReziClick = hand(c.get(B::lblReziClick, r));
        row.handKarute = hand(c.get(B::lblKarute, r));
        row.handReziTobi = hand(c.get(B::lblReziTobiClick, r));
        for (int k = 0; k < 5; ++k) {
            row.koumoku[k] = text(c.label(B::lblKoumoku[k], r));
            row.tantou[k] = text(c.label(B::lblTantou[k], r));
            const QLabel* box = c.label(B::MarKoumoku[k], r);
            row.marker[k] = shown(box);
            // The colour is read even when the box is hidden, so a later write can tell whether
            // the box must be refilled before it is shown.
            row.pink[k] = box && box->palette().color(QPalette::Window) == vbColor(kPink);
        }
    }
    return out;
}

void writeBoardRows(QWidget* board, const BoardRows& before, const BoardRows& after) {
    const BoardControls c(board);
    if (after.tobashi != before.tobashi)
        setText(c.label(B::Tobashi), QString::number(after.tobashi));
    if (after.saisyuGyou != before.saisyuGyou) setText(c.label(B::SaisyuGyou), after.saisyuGyou);
    for (int r = after.first; r <= B::kRows; ++r) {
        const BoardGridRow& was = before.rows[r];
        const BoardGridRow& now = after.rows[r];
        // Most of the saving is here: a row equal in every field is skipped without a single
        // lookup.
        if (was == now) continue;
        // The member pointer picks the same field from both snapshots, so the comparison and the
        // written text cannot refer to different fields.
        auto writeText = [&](const Control& ctl, QString BoardGridRow::*field) {
            if (was.*field != now.*field) setText(c.label(ctl, r), now.*field);
        };
        writeText(B::lblID, &BoardGridRow::id);
        writeText(B::lblRaiten, &BoardGridRow::raiten);
        writeText(B::lblNo, &BoardGridRow::no);
        writeText(B::lblName, &BoardGridRow::name);
        writeText(B::lblRireki, &BoardGridRow::rireki);
        writeText(B::lblSyousai, &BoardGridRow::syousai);
        writeText(B::lblRezi, &BoardGridRow::rezi);
        writeText(B::lblReziTan, &BoardGridRow::reziTan);
        writeText(B::lblKarute, &BoardGridRow::karute);
        // Row 1 is left out for the same reason as in readBoardRows.
        if (r >= 2 && was.line != now.line) setShown(c.get(B::LineGyou, r), now.line);
        if (was.yoyaku != now.yoyaku) setShown(c.get(B::lblYoyaku, r), now.yoyaku);
        if (was.deleteEnabled != now.deleteEnabled)
            if (auto* del = c.get<QPushButton>(B::cmdDelete, r)) del->setEnabled(now.deleteEnabled);
        auto pointer = [&](const Control& ctl, bool BoardGridRow::*field) {
            if (was.*field != now.*field) setHand(c.get(ctl, r), now.*field);
        };
        pointer(B::lblRaiten, &BoardGridRow::handRaiten);
        pointer(B::lblNo, &BoardGridRow::handNo);
        pointer(B::lblName, &BoardGridRow::handName);
        pointer(B::lblRireki, &BoardGridRow::handRireki);
        pointer(B::lblReziClick, &BoardGridRow::handReziClick);
        pointer(B::lblKarute, &BoardGridRow::handKarute);
        pointer(B::lblReziTobiClick, &BoardGridRow::handReziTobi);
        for (int k = 0; k < 5; ++k) {
            if (was.koumoku[k] != now.koumoku[k])
                setText(c.label(B::lblKoumoku[k], r), now.koumoku[k]);
            if (was.tantou[k] != now.tantou[k]) setText(c.label(B::lblTantou[k], r), now.tantou[k]);
            QLabel* box = c.label(B::MarKoumoku[k], r);
            // Skipping is harmless to the rest of the cell, since its item and staff texts are
            // already written; only the box's visibility and colour are passed over.
            if (!box) continue;
            if (was.marker[k] != now.marker[k]) box->setVisible(now.marker[k]);
            // Visibility and colour are compared separately, because a box that stays shown can
            // change from an item to a discount.
            if (was.pink[k] != now.pink[k]) setFilled(box, true, now.pink[k] ? kPink : kWhite);
        }
    }
}
