#pragma once
// The hand-over values that name screens: who opened a dialog and gets its
// answer. Everything else is in globals.h, which needs no widget.
#include <QPointer>
#include <QWidget>

#include "common/globals.h"

inline QPointer<QWidget> gfrmCaller;
inline QPointer<QWidget> gfrmCaller2;
inline QPointer<QWidget> gfrmUserCaller;

// Puts every hand-over value back to its start value (tests; never the settings values).
void resetHandOverValues();
