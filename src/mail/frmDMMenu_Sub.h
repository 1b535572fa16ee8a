#pragma once
// "DM要・不要選択" and "メール送信方法": the two small choices in front of the
// direct-mail menu and of e-mail sending. Each button writes its answer into a
// hand-over value and closes; neither reads or writes data.
#include "common/screen.h"

// glDMFilter: 1 必要のみ, 2 不要のみ, 0 すべて, -1 ｷｬﾝｾﾙ. Only ESC acts by key.
class frmDMMenu_Sub : public Screen {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen{"frmDMMenu_Sub"};
    frmDMMenu_Sub();
    bool functionKey(int key) override;
};

// glDlgResult: 1 直接送信, 2 メールソフトから送信, 0 ｷｬﾝｾﾙ. No key acts.
class frmMailer : public Screen {
    Q_OBJECT
public:
    static constexpr QLatin1StringView screen{"frmMailer"};
    frmMailer();
    bool functionKey(int) override { return false; }
};
