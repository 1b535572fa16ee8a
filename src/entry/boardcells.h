#pragma once
// The reception board's rows read into a BoardRows and written back, through the names
// its contract declares (reception/contracts.h), so that item entry never needs the
// board's class.
#include "entry/boardrewrite.h"

class QWidget;

// Rows `first` to 15 of the board, with its continuation count and bottom-row mark.
BoardRows readBoardRows(const QWidget* board, int first);
// Writes what differs between two readings of the same rows.
void writeBoardRows(QWidget* board, const BoardRows& before, const BoardRows& after);
