#pragma once
// What other screens reach by name on item entry and its dialogs.
#include "common/contracts.h"

struct frmKoumokuSelectContract {
    static constexpr QLatin1StringView screen{"frmKoumokuSelect"};
    // The visit's customer as the board row shows it; the register reads it.
    static constexpr Control lblName{"lblName"};
    // The customer's main staff, as the staff chooser sets it: ID in decimal and name.
    static constexpr Control lblSyuTanID{"lblSyuTanID"};
    static constexpr Control lblSyuTantou{"lblSyuTantou"};
    // フリー (0) and 指名 (1) for the main staff; the staff chooser enables them.
    static constexpr Control optSyuTanSimei{"optSyuTanSimei", Control::Option, 0, 1};
    // Hidden: the discount's amount and tax as plain whole numbers, which the
    // allocation screen's confirm writes back.
    static constexpr Control lblNKin{"lblNKin"};
    static constexpr Control lblNTax{"lblNTax"};
    static constexpr Control controls[] = {lblName,        lblSyuTanID, lblSyuTantou,
                                           optSyuTanSimei, lblNKin,     lblNTax};
};

// The allocation of a discount line over the other lines (giMeisaiIdx the discount's
// slot, glDlgResult the class): item entry fills the discount's name, amount and tax
// as plain whole numbers before it shows the screen.
struct frmNebikiWariateContract {
    static constexpr QLatin1StringView screen{"frmNebikiWariate"};
    static constexpr Control lblNebikiName{"lblNebikiName"};
    static constexpr Control lblNKin{"lblNKin"};
    static constexpr Control lblNTax{"lblNTax"};
    // The rows the rate screen reads: rows 1-10 are the lines the discount can go to
    // (name, and amount and tax net of the other discounts' shares; a blank name is a
    // row without a line).
    static constexpr Control lblName{"lblName", Control::Label, 1, 10};
    static constexpr Control lblKingaku{"lblKingaku", Control::Label, 1, 10};
    static constexpr Control lblKingakuTax{"lblKingakuTax", Control::Label, 1, 10};
    // This discount's share of rows 1-10, what no line takes (11) and the total (12),
    // which the rate screen's confirm writes with lblNKin and lblNTax.
    static constexpr Control lblNebiki{"lblNebiki", Control::Label, 1, 12};
    static constexpr Control lblNebikiTax{"lblNebikiTax", Control::Label, 1, 12};
    static constexpr Control controls[] = {lblNebikiName, lblNKin,       lblNTax,   lblName,
                                           lblKingaku,    lblKingakuTax, lblNebiki, lblNebikiTax};
};

// The allocation of the same discount by rates, opened by the allocation screen's F4.
struct frmNebikiWariateRituContract {
    static constexpr QLatin1StringView screen{"frmNebikiWariateRitu"};
};

// The class chooser of a new discount: answers 1, 2 or 0 (cancelled) in glDlgResult.
struct frmNebikiWariateSubContract {
    static constexpr QLatin1StringView screen{"frmNebikiWariateSub"};
};

// The price correction of one line (giMeisaiIdx).
struct frmTeiseiContract {
    static constexpr QLatin1StringView screen{"frmTeisei"};
};
