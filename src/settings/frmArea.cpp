/*
 * Shows the shared lookup screen for the kind areaKind() returns.
 */
#include "settings/frmArea.h"

frmArea::frmArea() : LookupScreen(areaKind()) {}
