// The mail screens that the menu, the senders and other screens open by name.
#include "common/screenregistry.h"
#include "mail/frmDMMenu.h"
#include "mail/frmDMMenu_Sub.h"
#include "mail/frmFamily.h"
#include "mail/frmFamilySelect.h"
#include "mail/frmMail.h"
#include "mail/frmMailBunSelect.h"
#include "mail/frmTack.h"
#include "mail/frmTackSelect.h"

void registerMailScreens() {
    registerScreen(frmMail::screen, [] { return new frmMail; });
    registerScreen(frmMailBunSelect::screen, [] { return new frmMailBunSelect; });
    // The customer screen's 一覧表示 and, from the editor, the group picker.
    registerScreen(frmFamily::screen, [] { return new frmFamily; });
    registerScreen(frmFamilySelect::screen, [] { return new frmFamilySelect; });
    // The search's ＤＭ発行: the filter first, then the menu.
    registerScreen(frmDMMenu_Sub::screen, [] { return new frmDMMenu_Sub; });
    registerScreen(frmDMMenu::screen, [] { return new frmDMMenu; });
    // The menu's two label buttons, and the chooser's layout editor.
    registerScreen(frmTackSelect::screen, [] { return new frmTackSelect; });
    registerScreen(frmTack::screen, [] { return new frmTack; });
}
