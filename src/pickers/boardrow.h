#pragma once
// A customer put on a row of the reception board by a picker (or the board itself):
// the visit's rows are stored first, and the row's cells show the customer only once
// the store has committed, so the board never shows what the database refused.
#include "pickers/boardcustomer.h"

class QWidget;

// False, after the stop message, when the database refused the store; the row and
// the tables are then as they were.
bool putOnBoardRow(QWidget* board, int row, const BoardCustomer& c);
