#pragma once
// The master export "マスターデータ出力": the user ticks any of the sales data,
// the three catalogue classes and the customers, runs (F1), chooses the folder
// once, and the ticked outputs follow in a fixed order. An opener that sets the
// hidden lblSelect ("1" to "5") before showing the screen has that item ticked
// and the run started on the first activation.
#include "common/screen.h"

#include <array>

class LabelButton;
class QLabel;

class frmMasterOut : public Screen {
    Q_OBJECT
public:
    frmMasterOut();

    bool isTicked(int item) const { return mbKoumoku[item]; }

private:
    void onActivated();
    void toggle(int item);
    void run();
    // Writes one of items 2 to 5; false when it failed (its message shown).
    // replaced counts the characters written as 〓.
    bool writeItem(int item, int& replaced);

    std::array<LabelButton*, 6> m_items{};
    std::array<bool, 6> mbKoumoku{};
    QLabel* m_select;
    bool mbFirst = true;
    bool mbCsvOK = false;
};
