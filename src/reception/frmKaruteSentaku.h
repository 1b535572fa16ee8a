#pragma once
// カルテ写真選択: which of the carte's photos the photo print prints. Opened modally
// with the slots that hold a photo; those without one cannot be ticked. 印刷 hands the
// ticks back in giKarutePrint (1 for a photo to print), キャンセル hands back none.
// It has no keys, and the window's close box does not close it.
#include "common/screen.h"

#include <array>

class QCheckBox;

class frmKaruteSentaku : public Screen {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen{"frmKaruteSentaku"};
    // filled[n]: photo n + 1 is there to be printed.
    explicit frmKaruteSentaku(const std::array<bool, 3>& filled);

private:
    void onActivate();
    void print();
    void cancel();

    std::array<QCheckBox*, 3> chkPicture{};
    bool m_checked = false;
};
