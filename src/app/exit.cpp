#include "app/frmMain.h"

#include "common/basTidewell.h"
#include "common/services.h"
#include "data/connection.h"

bool mprcExit(frmMain& menu) {
    menu.closeMenuRows();
    gcnDB.reset();
    gbCanUnload = true;
    menu.unload();
    endProgram(0);
    return false;
}
