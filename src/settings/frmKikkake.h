#pragma once
// The list of ways customers found the salon.
#include "settings/lookupscreen.h"

class frmKikkake : public LookupScreen {
    Q_OBJECT
public:
    frmKikkake();
};
