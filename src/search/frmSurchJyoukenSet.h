#pragma once
// "検索条件保存": the search on the screen (gaSavedPasses) stored in a free slot under a title.
#include "search/savedsearchlist.h"

class QLineEdit;

class frmSurchJyoukenSet : public SavedSearchList {
public:
    static constexpr QLatin1StringView screen{"frmSurchJyoukenSet"};
    frmSurchJyoukenSet();

private:
    void rowClicked(int slot) override;
    void store();
    QLineEdit* txtTitle = nullptr;
};
