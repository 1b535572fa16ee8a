#pragma once
// "検索条件呼出": a saved search chosen (gaSavedPasses) for the screen to replay, or deleted.
#include "search/savedsearchlist.h"

class frmSurchJyoukenGet : public SavedSearchList {
public:
    static constexpr QLatin1StringView screen{"frmSurchJyoukenGet"};
    frmSurchJyoukenGet();

private:
    void rowClicked(int slot) override;
    void rowDoubleClicked(int slot) override;
    void choose();
    void remove();
};
