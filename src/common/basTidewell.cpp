/*
 * Clears the three screen pointers, then calls resetPlainHandOverValues for the rest.
 */
#include "common/basTidewell.h"

void resetHandOverValues() {
    gfrmCaller = nullptr;
    gfrmCaller2 = nullptr;
    gfrmUserCaller = nullptr;
    resetPlainHandOverValues();
}
