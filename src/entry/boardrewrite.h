#pragma once
// What a settled visit's board row shows, worked out as data: the ten item cells of its
// work row, and the board's rows from the visit's first row down as they stand after the
// visit is rewritten, with a continuation row taken or given up. No widget header; the
// board's controls are read into a BoardRows and written back from it (boardcells.h).
//
//   const BoardCells cells = boardCells(gtMeisai);
//   BoardRows rows = readBoardRows(board, giRow);        // before the commit
//   rewriteBoardRows(rows, {.sale = glID, .filled = n, .cells = cells, ...});
//   writeBoardRows(board, before, rows);                 // once the commit is stored
#include "entry/billlines.h"

#include <QString>
#include <QVariant>

#include <array>

// One item cell of a visit (1 to 10) as its work row holds it: the item text and the
// staff text under it, each Null for a cell without an item.
struct BoardCell {
    QVariant name;
    QVariant tantou;
    bool discount = false;  // a discount or whole-bill discount: the pink box
    bool filled() const { return !name.isNull(); }
};
using BoardCells = std::array<BoardCell, 10>;

// The cells of a bill: line s in cell s + 1; a whole-bill discount in the first cell no
// line takes (the second in the cell after the first's), none when the ten are taken.
BoardCells boardCells(const BillSlots& bill);
// The filled slots among the twelve: six or more take a continuation row.
int filledSlots(const BillSlots& bill);

// One grid row of the board, as far as the rewrite reads and writes it.
struct BoardGridRow {
    QString id, raiten, no, name, rireki, syousai, rezi, reziTan, karute;
    bool line = true;     // the separator above the row (rows 2 to 15)
    bool yoyaku = false;  // the reservation mark shown
    bool deleteEnabled = false;
    // The hand pointer over the cells that answer a click.
    bool handRaiten = false, handNo = false, handName = false, handRireki = false,
         handReziClick = false, handKarute = false, handReziTobi = false;
    std::array<QString, 5> koumoku, tantou;
    std::array<bool, 5> marker{};  // the box behind the item shown
    std::array<bool, 5> pink{};    // its colour: pink for a discount, else white
    bool operator==(const BoardGridRow&) const = default;
};

// The board's rows from the visit's first row to row 15, and its two hidden labels.
struct BoardRows {
    int first = 1;                        // the visit's first row (giRow), 1 to 15
    std::array<BoardGridRow, 16> rows{};  // rows[first] .. rows[15]; the others unused
    int tobashi = 0;                      // continuation rows drawn
    QString saisyuGyou;                   // "1": the board repaints only its bottom row
};

struct VisitRewrite {
    qint32 sale = 0;
    int filled = 0;  // filled bill slots
    BoardCells cells{};
    QString reziSei{};   // the register staff's family name, empty when there is none
    qint64 kingaku = 0;  // the sale with tax
};

// Rewrites the visit's rows: its item cells cleared, the continuation row below taken or
// given up (the rows below moving down or up one), the cells painted, the register staff
// and the amount. The row below counts as the visit's continuation row when it shows no
// arrival time and holds the visit's sale.
void rewriteBoardRows(BoardRows& rows, const VisitRewrite& visit);
