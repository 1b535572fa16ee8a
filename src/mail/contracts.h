#pragma once
// What other screens reach by name on the direct-mail screens.
#include "common/contracts.h"

// "DM発行": the search's ＤＭ発行 opens it by name, shows it, writes the two counts
// into lblSentaku1 and lblSentaku2 ("12名のお客様がＤＭ発行可能", "3名のお客様がメール送信可能")
// and disables the buttons of a count of 0: the five single postal and file buttons
// for the first, cmdMail for the second. Unloading it shows the search again.
struct frmDMMenuContract {
    static constexpr QLatin1StringView screen{"frmDMMenu"};
    static constexpr Control lblSentaku1{"lblSentaku1"};
    static constexpr Control lblSentaku2{"lblSentaku2"};
    static constexpr Control cmdHagaki{"cmdHagaki", Control::Button};
    static constexpr Control cmdTack{"cmdTack", Control::Button};
    static constexpr Control cmdMail{"cmdMail", Control::Button};
    static constexpr Control cmdItiran{"cmdItiran", Control::Button};
    static constexpr Control cmdCSVKensaku{"cmdCSVKensaku", Control::Button};
    static constexpr Control cmdCSVKokyaku{"cmdCSVKokyaku", Control::Button};
    static constexpr Control Command1{"Command1", Control::Button};
    static constexpr Control Command2{"Command2", Control::Button};
    static constexpr Control controls[] = {lblSentaku1, lblSentaku2, cmdHagaki,     cmdTack,
                                           cmdMail,     cmdItiran,   cmdCSVKensaku, cmdCSVKokyaku,
                                           Command1,    Command2};
};

// "DM要・不要選択", shown modally before the menu: answers glDMFilter 1, 2, 0, or -1.
struct frmDMMenu_SubContract {
    static constexpr QLatin1StringView screen{"frmDMMenu_Sub"};
};
