#pragma once
// メール文面選択: the sender's choice of one mail text, adjusted for this sending only.
// Never writes the table; 決定 hands the boxes over in gsMailTitle and gsMailText.
#include "mail/mailtextscreen.h"

class frmMailBunSelect : public MailTextScreen {
    Q_OBJECT
public:
    static inline const QString screen = QStringLiteral("frmMailBunSelect");
    frmMailBunSelect();

private:
    void rowClicked(int slot) override;
};
