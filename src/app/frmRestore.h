#pragma once
// The restore screen: brings the database, the settings file and the carte
// photos back from the backup drive, then ends the program.
#include "common/screen.h"

class frmRestore : public Screen {
    Q_OBJECT
public:
    frmRestore();

    // F1: the restore. After the Yes answer the program ends on every path.
    void cmdF1_Click();
    // Esc: back to the menu.
    void cmdESC_Click();
};
