#pragma once
// "DM発行": the direct-mail menu the search opens for its ticked customers (see
// frmDMMenuContract). Each button runs one output to its end; the label buttons
// hide the menu until the label-sheet chooser shows it again.
#include "common/screen.h"

#include <functional>

class frmDMMenu : public Screen {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen{"frmDMMenu"};
    frmDMMenu();
    bool functionKey(int) override { return false; }  // the menu handles no key

private:
    void labels(bool joint);
    void mail();
};

// The e-mail senders behind 電子メール送信: method 1 directly, 2 through the mail
// program. Answers the one it replaces.
using DmMailSender = std::function<void(int method)>;
DmMailSender setDmMailSender(DmMailSender sender);

// The search's condition lines, as the customer list prints them at its head.
QStringList searchConditionLines();
