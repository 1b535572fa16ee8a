#pragma once
// The list of areas.
#include "settings/lookupscreen.h"

class frmArea : public LookupScreen {
    Q_OBJECT
public:
    frmArea();
};
