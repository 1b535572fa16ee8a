#pragma once
// 分類登録: the names of the twenty middle classes of each first-level class. The
// names are written when another first-level class is chosen and when the screen closes.
#include "common/screen.h"

#include <array>

class FocusHolder;
class LabelButton;
class QLabel;
class QLineEdit;

class frmBunrui : public Screen {
    Q_OBJECT
public:
    frmBunrui();

    int shownClass() const { return miDai; }  // 0 until one is chosen
    // A click on lblDai(n).
    void lblDaiClick(int n);

protected:
    bool queryUnload() override;

private:
    // Checks the twenty names; a failure shows its message and focuses its box.
    bool checkShown();
    bool saveShown();
    static void lengthError();

    int miDai = 0;
    std::array<LabelButton*, 4> m_dai{};
    std::array<QLineEdit*, 21> m_name{};
    FocusHolder* m_focus2 = nullptr;
    FocusHolder* m_focus3 = nullptr;
};
