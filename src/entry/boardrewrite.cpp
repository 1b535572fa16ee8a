/*
 * Works out, without touching a widget, how the board looks after a visit is rewritten. boardCells
 * spreads the bill over ten cells and filledSlots tells whether they need a second row.
 * rewriteBoardRows then clears the visit's first row, lets setContinuation insert, keep or remove
 * the row below, and paints the cells. The filled count and the cells must come from the same
 * packed bill: with a count of five or less but a sixth cell filled, that cell would land on the
 * next visit's row.
 */
#include "entry/boardrewrite.h"

#include "common/helpers.h"
#include "common/vbformat.h"
#include "reception/board.h"
#include "reception/boardrows.h"

namespace {

constexpr int kLastRow = 15;
constexpr int kRowCells = 5;

BoardCell cellOf(const typMeisai& line) {
    const bool wholeBill = line.DID == kWholeBillClass1 || line.DID == kWholeBillClass2;
    // A whole-bill discount without a main staff member has no staff text at all.
    const QString staff =
        wholeBill && trimBlanks(line.TantouSei).isEmpty() ? QString() : line.TantouSei;
    // Classes 4 and 5 borrow the text form of class 3, the ordinary discount.
    const BoardLineText text =
        boardLineText(wholeBill ? 3 : line.DID, line.TyuName, staff, line.Kosuu);
    return {.name = text.name, .tantou = text.tantou, .discount = wholeBill || line.DID == 3};
}

// The parts of a row that move with it when the rows below a visit move up or down.
void copyRow(const BoardGridRow& from, BoardGridRow& to) {
    to.id = from.id;
    to.line = from.line;
    to.raiten = from.raiten;
    to.no = from.no;
    to.name = from.name;
    to.rireki = from.rireki;
    to.syousai = from.syousai;
    to.rezi = from.rezi;
    to.reziTan = from.reziTan;
    to.yoyaku = from.yoyaku;
    to.karute = from.karute;
    to.handRaiten = from.handRaiten;
    to.handNo = from.handNo;
    to.handName = from.handName;
    to.handRireki = from.handRireki;
    to.handReziClick = from.handReziClick;
    to.handKarute = from.handKarute;
    to.koumoku = from.koumoku;
    to.tantou = from.tantou;
    to.marker = from.marker;
    to.pink = from.pink;
    // Worked out from the copied arrival text rather than copied: a continuation row has none, so
    // its delete button stays disabled wherever it moves.
    to.deleteEnabled = !to.raiten.isEmpty();
}

void clearCells(BoardGridRow& row) {
    // The pink flag is left alone: it does not show while the marker is off, and rewriteBoardRows
    // sets both together when it fills a cell.
    for (int c = 0; c < kRowCells; ++c) {
        row.koumoku[c].clear();
        row.tantou[c].clear();
        row.marker[c] = false;
    }
}

void makeContinuation(BoardGridRow& row, qint32 sale) {
    row.line = false;
    row.deleteEnabled = false;
    // The sale number with an empty arrival time is what setContinuation recognises the row by at
    // the next rewrite.
    row.id = QString::number(sale);
    for (QString* t : {&row.raiten, &row.no, &row.name, &row.rireki, &row.syousai, &row.rezi,
                       &row.reziTan, &row.karute})
        t->clear();
    row.yoyaku = false;
    row.handRaiten = row.handNo = row.handName = row.handRireki = false;
    row.handReziClick = true;
    row.handReziTobi = row.handKarute = false;
    clearCells(row);
}

void setContinuation(BoardRows& b, const VisitRewrite& v) {
    const int first = b.first;
    if (first >= kLastRow) return;
    const int below = first + 1;
    const BoardGridRow& n = b.rows[below];
    // Settled before any shifting, because n refers to the very row that the shifts overwrite.
    const bool continuation = n.raiten.isEmpty() && n.id == QString::number(v.sale);
    if (v.filled <= kRowCells) {
        if (!continuation) return;
        // Rows close up from the top so that each is read before it is overwritten: for a visit on
        // row 4, rows 6-15 move to 5-14.
        --b.tobashi;
        b.saisyuGyou = QStringLiteral("1");
        // Row 15 keeps what it showed; the board paints it again from its records.
        if (first <= kLastRow - 2)
            for (int r = below; r <= kLastRow - 1; ++r) copyRow(b.rows[r + 1], b.rows[r]);
        return;
    }
    if (!continuation) {
        // Here the rows move from the bottom up, for the same reason: for a visit on row 4, rows
        // 14-5 move to 15-6, which frees row 5.
        ++b.tobashi;
        // What row 15 showed drops off the board.
        if (first <= kLastRow - 2)
            for (int r = kLastRow - 1; r >= below; --r) copyRow(b.rows[r], b.rows[r + 1]);
    }
    // An existing continuation row is reset as well, which removes its old cells before the new
    // ones are painted.
    makeContinuation(b.rows[below], v.sale);
}

}  // namespace

BoardCells boardCells(const BillSlots& bill) {
    BoardCells cells{};
    int firstFree = 0;  // cell number, 0 while every slot so far holds a line
    for (int s = 0; s < kLineSlots; ++s) {
        if (isEmptySlot(bill[s])) {
            if (firstFree == 0) firstFree = s + 1;
            continue;
        }
        cells[s] = cellOf(bill[s]);
    }
    for (int s : {kWholeBillSlot1, kWholeBillSlot2}) {
        if (isEmptySlot(bill[s])) continue;
        // With three lines, the whole-bill discounts take cells 4 and 5. With nine, the first
        // takes cell 10 and the second finds 11 and is left out. With ten lines firstFree is still
        // 0 and neither is shown.
        if (firstFree < 1 || firstFree > kLineSlots) continue;
        cells[firstFree - 1] = cellOf(bill[s]);
        ++firstFree;
    }
    return cells;
}

int filledSlots(const BillSlots& bill) {
    int n = 0;
    for (const typMeisai& line : bill) n += isEmptySlot(line) ? 0 : 1;
    return n;
}

void rewriteBoardRows(BoardRows& b, const VisitRewrite& v) {
    BoardGridRow& first = b.rows[b.first];
    clearCells(first);
    first.yoyaku = false;
    // This must come before the painting: it moves the rows below and clears the continuation row,
    // which would wipe cells six to ten if they were already there.
    setContinuation(b, v);
    for (int k = 0; k < kLineSlots; ++k) {
        const BoardCell& cell = v.cells[k];
        if (!cell.filled()) continue;
        // Cell index 7 goes to the row below the first, column 2.
        const int r = b.first + k / kRowCells;
        if (r > kLastRow) continue;  // a visit on the last row shows its first five cells
        BoardGridRow& row = b.rows[r];
        const int c = k % kRowCells;
        row.koumoku[c] = cell.name.toString();
        row.tantou[c] = gfunNullToEmpty(cell.tantou);
        row.marker[c] = true;
        row.pink[c] = cell.discount;
    }
    first.reziTan = v.reziSei;
    first.rezi = boardAmountText(v.kingaku);
    first.handReziTobi = !first.rezi.isEmpty();
}
