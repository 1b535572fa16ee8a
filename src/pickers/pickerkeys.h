#pragma once
// The key row the customer pickers and the search's condition pads share: 戻る and
// 決定 (or the picker's own word for it), F2 to F4 blank unless the picker has
// commands of its own there.
#include "common/commandrow.h"

#include <functional>

class Screen;

struct PickerKeys {
    CommandRowLayout layout = {.first = QRect(12, 24, 72, 40), .pitch = 80};
    QString f1 = QStringLiteral("決　　定");
    QString f2 = {};
    QString f3 = {};
    QString f4 = {};
};

// F1 runs `decide` (after the focus went to the holder); 戻る runs `back`, by default
// leaveWithNoCustomer.
CommandRow pickerKeyRow(Screen* screen, const PickerKeys& keys, std::function<void()> decide,
                        std::function<void()> back = {});

// What 戻る leaves for the opener: no customer picked, nothing to read again.
void leaveWithNoCustomer(Screen* screen);
