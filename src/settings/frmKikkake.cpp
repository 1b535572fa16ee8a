/*
 * Shows the shared lookup screen for the kind kikkakeKind() returns.
 */
#include "settings/frmKikkake.h"

frmKikkake::frmKikkake() : LookupScreen(kikkakeKind()) {}
