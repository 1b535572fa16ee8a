#pragma once
// The list of occupations.
#include "settings/lookupscreen.h"

class frmJob : public LookupScreen {
    Q_OBJECT
public:
    frmJob();
};
