#pragma once
// メール文面登録: the shop's 99 mail texts, written to the table only on 登録して戻る.
#include "mail/mailtextscreen.h"

class frmMail : public MailTextScreen {
    Q_OBJECT
public:
    static inline const QString screen = QStringLiteral("frmMail");
    frmMail();

private:
    void rowClicked(int slot) override;
    void leaveSlot();
};
