#pragma once
// The daily report's print dialog "売上日報": the days to print (the report fills them
// in before it opens the dialog) and whether the item analysis pages go with them.
// 印刷 prints every day of the range in date order, each as a document of its own,
// through the report's gprcPrintNippou; a day the report holds no figures of prints
// nothing. When a day fails to print the dialog says why and prints no more.
#include "common/commandrow.h"
#include "common/screen.h"

class LabelButton;
class QLabel;

class frmNippouDlg : public Screen {
    Q_OBJECT
public:
    frmNippouDlg();

private:
    void print();
    void pickDate(bool from);
    void mprcSetPrintOpt(int n);

    CommandRow m_keys;
    LabelButton* m_choice[3]{};
};
