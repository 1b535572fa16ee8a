/*
 * Builds the pickers' row of keys and connects ESC and F1; F2 to F4 get their captions here but no
 * action.
 */
#include "pickers/pickerkeys.h"

#include "common/globals.h"
#include "common/screen.h"

#include <QPushButton>

CommandRow pickerKeyRow(Screen* screen, const PickerKeys& keys, std::function<void()> decide,
                        std::function<void()> back) {
    CommandRow row(screen, keys.layout,
                   {{"ESC", QStringLiteral("戻　　る")},
                    {"F1", keys.f1},
                    {"F2", keys.f2},
                    {"F3", keys.f3},
                    {"F4", keys.f4}});
    if (!back) back = [screen] { leaveWithNoCustomer(screen); };
    QObject::connect(row.button("ESC"), &QPushButton::clicked, screen, std::move(back));
    row.onPress("F1", std::move(decide));
    return row;
}

void leaveWithNoCustomer(Screen* screen) {
    // Both globals are set before leave(), so an opener that resumes on it already finds them.
    glPickedUser = 0;
    gbRefresh = false;
    screen->leave();
}
