#pragma once
// The controls that one screen reads or writes on another, declared once by the
// screen that owns them: the writer, the screen itself and the tests' stand-ins
// all take the names from here, so a misspelt name does not build. Each subsystem's
// contracts.h holds one struct per screen that others reach; the struct lists
// every such control in `controls`. No widget header: rule code may name them.
//
//   struct frmFooContract {
//       static constexpr QLatin1StringView screen{"frmFoo"};
//       static constexpr Control lblName{"lblName"};
//       static constexpr Control lblNo{"lblNo", Control::Label, 1, 15};  // lblNo_1 .. lblNo_15
//       static constexpr Control controls[] = {lblName, lblNo};
//   };
//   setControlText(findScreen(frmFooContract::screen), frmFooContract::lblNo, text, row);
//
// This file also holds the contracts of the shared dialogs' openers and of the menu,
// which every subsystem may reach.
#include <QLatin1StringView>
#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

struct Control {
    enum Kind { Label, List, Option, Box, Button };  // Box: a text box
    const char* name = nullptr;
    Kind kind = Label;
    int first = -1;  // an array's first and last index; -1 for a single control
    int last = -1;
    operator QString() const { return QString::fromLatin1(name); }
};

// One list of the controls of several declarations (a screen reached by more than
// one dialog): joinControls({lstJyouken}, PeriodLabels::controls).
template <std::size_t... N>
constexpr std::array<Control, (N + ...)> joinControls(const Control (&... lists)[N]) {
    std::array<Control, (N + ...)> out{};
    auto at = out.begin();
    ((at = std::copy(std::begin(lists), std::end(lists), at)), ...);
    return out;
}

// The day period of an opener of the calendar on sides 0 and 1 (the customer
// search and the report screens): plain numbers, written on confirmation.
struct PeriodLabels {
    static constexpr Control lblYearFrom{"lblYearFrom"};
    static constexpr Control lblMonthFrom{"lblMonthFrom"};
    static constexpr Control lblDayFrom{"lblDayFrom"};
    static constexpr Control lblYearTo{"lblYearTo"};
    static constexpr Control lblMonthTo{"lblMonthTo"};
    static constexpr Control lblDayTo{"lblDayTo"};
    // Hidden, it asks for whole months: day 1 on the From side, the last day on the To side.
    static constexpr Control lblTukiChk{"lblTukiChk"};
    // The From marker; the calendar's F3 (To入力へ) hides it, and the opener, finding it
    // hidden, goes on to the To date.
    static constexpr Control lblFromRed{"lblFromRed"};
    static constexpr Control controls[] = {lblYearFrom, lblMonthFrom, lblDayFrom, lblYearTo,
                                           lblMonthTo,  lblDayTo,     lblTukiChk, lblFromRed};
};

// The month period of the year-and-month chooser's opener, and its From marker as above.
struct MonthPeriodLabels {
    static constexpr Control lblYearFrom = PeriodLabels::lblYearFrom;
    static constexpr Control lblMonthFrom = PeriodLabels::lblMonthFrom;
    static constexpr Control lblYearTo = PeriodLabels::lblYearTo;
    static constexpr Control lblMonthTo = PeriodLabels::lblMonthTo;
    static constexpr Control lblFromRed = PeriodLabels::lblFromRed;
    static constexpr Control controls[] = {lblYearFrom, lblMonthFrom, lblYearTo, lblMonthTo,
                                           lblFromRed};
};

// The menu: a screen leaves "1" to "4" in lblMenuJump before it unloads, and the
// menu then opens page 1 and presses that main button.
struct frmMainContract {
    static constexpr QLatin1StringView screen{"frmMain"};
    static constexpr Control lblMenuJump{"lblMenuJump"};
    static constexpr Control controls[] = {lblMenuJump};
};
