/*
 * Shows the shared lookup screen for the kind jobKind() returns.
 */
#include "settings/frmJob.h"

frmJob::frmJob() : LookupScreen(jobKind()) {}
