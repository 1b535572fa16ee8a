#pragma once
// What other screens reach by name on the register's screens.
#include "common/contracts.h"

// The register of one visit, shown modally by item entry's 決定. The receipt reads
// these labels as the register fills them; amounts are formatted text, read back
// through gfunNullToZero.
struct frmReziContract {
    static constexpr QLatin1StringView screen{"frmRezi"};
    // Visit date and arrival time ("ggge年m月d日 h時n分"), the time the register opened.
    static constexpr Control lblDate{"lblDate"};
    static constexpr Control lblReziTime{"lblReziTime"};
    // Hidden: the member number (0 for a walk-in) and "レジ : " + the chosen staff's name.
    static constexpr Control lblUserID{"lblUserID"};
    static constexpr Control lblReziTan{"lblReziTan"};
    // The customer's name with " 様" ("上 様" for a walk-in).
    static constexpr Control lblName{"lblName"};
    // "本日 : nP", optionally followed by "　累積 : nP".
    static constexpr Control lblPoint{"lblPoint"};
    // Rows 1-10 the bill; 11 the pre-tax total, 12 the tax, 13 the total after the
    // whole-bill discounts.
    static constexpr Control lblKingaku{"lblKingaku", Control::Label, 1, 13};
    // The whole-bill discounts of class 1 and 2 and their taxes, positive amounts.
    static constexpr Control lblNebiki{"lblNebiki", Control::Label, 1, 2};
    static constexpr Control lblNebikiTax{"lblNebikiTax", Control::Label, 1, 2};
    // The card part, the cash part, the amount tendered and the change.
    static constexpr Control lblKurejitto{"lblKurejitto"};
    static constexpr Control lblGenkin{"lblGenkin"};
    static constexpr Control lblNyukin{"lblNyukin"};
    static constexpr Control lblTuriSen{"lblTuriSen"};
    // Index 0 holds the chosen receipt message's ID (empty when none).
    static constexpr Control lblReziBunID{"lblReziBunID", Control::Label, 0, 5};
    static constexpr Control controls[] = {
        lblDate,   lblReziTime,  lblUserID,    lblReziTan, lblName,   lblPoint,   lblKingaku,
        lblNebiki, lblNebikiTax, lblKurejitto, lblGenkin,  lblNyukin, lblTuriSen, lblReziBunID};
};

// The receipt print settings, opened modally by the register screen's F8. It keeps the
// automatic print in the settings row: the register reads it again afterwards
// (autoReziPrint, register/receipttables.h).
struct frmReziPrintCfgContract {
    static constexpr QLatin1StringView screen{"frmReziPrintCfg"};
};

// The receipt message master, opened by the menu; the register and the receipt read
// only its table.
struct frmReziBunContract {
    static constexpr QLatin1StringView screen{"frmReziBun"};
};
