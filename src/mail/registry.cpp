// The direct-mail screens that other screens open by name.
#include "common/screenregistry.h"
#include "mail/frmFamily.h"
#include "mail/frmFamilySelect.h"

void registerMailScreens() {
    // The customer screen's 一覧表示 and, from the editor, the group picker.
    registerScreen(frmFamily::screen, [] { return new frmFamily; });
    registerScreen(frmFamilySelect::screen, [] { return new frmFamilySelect; });
}
