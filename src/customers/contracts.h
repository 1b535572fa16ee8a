#pragma once
// What other screens reach by name on the customer screen.
#include "common/contracts.h"

struct frmUserContract {
    static constexpr QLatin1StringView screen{"frmUser"};
    // The first visit, "ggge年m月d日" or "来店なし"; the calendar reads and writes it.
    static constexpr Control lblFirst{"lblFirst"};
    // The name of the customer shown (hidden); the visit history reads it.
    static constexpr Control lblName{"lblName"};
    // The postal code's two parts and the address lines; the address search fills them.
    static constexpr Control txtZip1{"txtZip1", Control::Box};
    static constexpr Control txtZip2{"txtZip2", Control::Box};
    static constexpr Control txtAddress1{"txtAddress1", Control::Box};
    static constexpr Control txtAddress2{"txtAddress2", Control::Box};
    static constexpr Control controls[] = {lblFirst, lblName,     txtZip1,
                                           txtZip2,  txtAddress1, txtAddress2};
};

// The kana picker, which the customer screen opens for a customer to load (the
// member-number pad frmNoSelect too): each answers in glPickedUser, 0 for 戻る.
struct frmNameSelectContract {
    static constexpr QLatin1StringView screen{"frmNameSelect"};
    // The name of a customer just registered from the picker; the customer screen's save writes it.
    static constexpr Control txtShinki{"txtShinki"};
    static constexpr Control controls[] = {txtShinki};
};

// The referral list, which the customer screen opens: glID in, glPickedUser out.
struct frmSyoukaiContract {
    static constexpr QLatin1StringView screen{"frmSyoukai"};
};
