// The mail screens that the menu and the senders open by name.
#include "common/screenregistry.h"
#include "mail/frmMail.h"
#include "mail/frmMailBunSelect.h"

void registerMailScreens() {
    registerScreen(frmMail::screen, [] { return new frmMail; });
    registerScreen(frmMailBunSelect::screen, [] { return new frmMailBunSelect; });
}
